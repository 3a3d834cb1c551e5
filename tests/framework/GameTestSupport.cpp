/*
 * Builds the game and levels used by the framework tests. TestFactory creates up to count levels
 * named level<index>, each with two layers and one tracing object, and adds a box collision actor
 * to the current game before each build. TestGame and TraceLevel append their start, update,
 * post-update and contact calls to one shared Trace, so tests can read the order of calls across
 * the game and its levels. Tests hook in through onUpdate, onPostUpdate, contactRule and build.
 * MakeBoxActor and AddBox give a box-shaped collision actor and place an object with it,
 * optionally with mass and gravity.
 */
#include "GameTestSupport.h"

#include "Collision_DynamicObject.h"
#include "Collision_Utilities.h"
#include "Lumora_Layer.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"

namespace GameTest
{

void TraceLevel::OnStart()
{
    // The entry is pushed before the base call, so it precedes anything the level's own start
    // adds.
    m_Trace.push_back(std::string(GetName().c_str()) + ":OnStart");
    Level::OnStart();
}

void TraceLevel::Update(float dt)
{
    m_Trace.push_back(std::string(GetName().c_str()) + ":Update");
    Level::Update(dt);
}

Lumora::Level* TestFactory::CreateLevel(std::uint32_t index)
{
    // A refused or out-of-range index returns null before built is counted or an actor is added.
    if (refuse || index >= std::uint32_t(count))
        return nullptr;
    ++built;
    // The builders first add the game's collision actors.
    Lumora::GetGame()->AddCollisionAssets(MakeBoxActor(16.0f, 16.0f));

    TraceLevel* level = LUMORA_NEW TraceLevel(m_Trace);
    level->SetName(("level" + std::to_string(index)).c_str());
    for (const char* name : {"layer0", "layer1"})
    {
        Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetName(name);
        layer->SetCollisionProperties(Math::Vector2D(-1000.0f, -500.0f), 2000, 2000, 100);
        level->AddLayer(layer);
    }
    level->GetLayer(0)->AddGameObject(
        LUMORA_NEW FrameworkTest::TracingObject(("obj" + std::to_string(index)).c_str(), m_Trace));
    if (build)
        build(*level, index);
    // Reported after the optional build hook, so the level is complete when this runs.
    OnLevelBuilt(std::int32_t(index));
    return level;
}

bool TestFactory::GetLevelIndex(const Core::String& name, std::int32_t* index)
{
    // Scans level0 up to level(count - 1); index is written only on a match.
    for (std::int32_t i = 0; i < count; ++i)
        if (name == ("level" + std::to_string(i)).c_str())
        {
            *index = i;
            return true;
        }
    return false;
}

namespace
{
Engine::ApplicationSettings WindowedSettings()
{
    // The 800 by 600 size is the resolution the script tests expect.
    return Engine::ApplicationSettings{800, 600, 85, 0, false, false};
}
} // namespace

TestGame::TestGame(Lumora::LevelFactory* factory, Trace& trace, std::uint32_t startingLevel)
    : Lumora::Game(factory, WindowedSettings(), startingLevel), m_Trace(trace)
{
    GetPhysicsEngine()->SetScale(15.0f);
    GetPhysicsEngine()->SetAccuracy(150);
}

void TestGame::OnStart()
{
    m_Trace.push_back("game:OnStart");
}

void TestGame::Update(float dt)
{
    steps.push_back(dt);
    m_Trace.push_back("game:Update");
    if (onUpdate)
        onUpdate(*this);
}

void TestGame::PostUpdate(float /*dt*/)
{
    m_Trace.push_back("game:PostUpdate");
    if (onPostUpdate)
        onPostUpdate(*this);
}

bool TestGame::OnPhysicsContact(Lumora::GameObject* object, Lumora::GameObject* other, float* coefficient1,
                                float* coefficient2)
{
    if (traceContacts)
        m_Trace.push_back("game:Contact");
    Lumora::Game::OnPhysicsContact(object, other, coefficient1, coefficient2);
    *coefficient1 = restitution;
    *coefficient2 = friction;
    // Without a contactRule every contact is accepted.
    return contactRule ? contactRule(object, other) : true;
}

Collision2D::CollisionActor* MakeBoxActor(float a, float b)
{
    using Math::Vector2D;
    Collision2D::CollisionActor* actor = LUMORA_NEW Collision2D::CollisionActor();
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::LumRect(b, -a, a, -b), true);
    // Segments 1 to 4 run through the corners (a,-b), (-a,-b), (-a,b), (a,b), so the box spans 2a
    // by 2b around its origin.
    frame->AddCollisionLineSegment(Vector2D(a, -b), Vector2D(-a, -b), 1, true);
    frame->AddCollisionLineSegment(Vector2D(-a, -b), Vector2D(-a, b), 2, true);
    frame->AddCollisionLineSegment(Vector2D(-a, b), Vector2D(a, b), 3, true);
    frame->AddCollisionLineSegment(Vector2D(a, b), Vector2D(a, -b), 4, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

Lumora::GameObject* AddBox(Lumora::Layer& layer, Lumora::GameObject* object, Collision2D::CollisionActor* actor,
                           const Math::Vector2D& centre, float mass)
{
    object->SetPosition(centre);
    Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject();
    moving->SetZCollision(0);
    moving->SetCanCollid(0, true);
    moving->SetUpdateOnIdle(true);
    moving->SetCollisionType(1);
    moving->SetCollisionThickness(4.0f);
    moving->AddCollisionData(actor, 0, 0);
    object->AddCollision(moving, layer.GetCollisionId());
    // A mass of zero or less adds neither mass nor gravity, so the object only collides.
    if (mass > 0.0f)
    {
        object->AddPhysicalProperties(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0);
        object->AddForce(LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    }
    layer.AddGameObject(object);
    return object;
}

} // namespace GameTest
