// The contact rules under real physics: in level four the player lands on
// "platform" without pushing it (a one-sided contact); in level one, where no
// mode rule names the pair, the same landing pushes the platform down.

#include <gtest/gtest.h>

#include "Collision_DynamicObject.h"
#include "Collision_Utilities.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "GameSound.h"
#include "Lumora_Layer.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"

namespace
{

// A square of half side `half`, its outline as four segments.
Collision2D::CollisionActor* MakeBox(float half)
{
    using Math::Vector2D;
    auto* actor = LUMORA_NEW Collision2D::CollisionActor();
    auto* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    auto* frame = LUMORA_NEW Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::LumRect(half, -half, half, -half), true);
    frame->AddCollisionLineSegment(Vector2D(half, -half), Vector2D(-half, -half), 1, true);
    frame->AddCollisionLineSegment(Vector2D(-half, -half), Vector2D(-half, half), 2, true);
    frame->AddCollisionLineSegment(Vector2D(-half, half), Vector2D(half, half), 3, true);
    frame->AddCollisionLineSegment(Vector2D(half, half), Vector2D(half, -half), 4, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

Lumora::GameObject* AddBody(Lumora::Layer& layer, Collision2D::CollisionActor* actor, const char* name,
                            const Math::Vector2D& centre, bool gravity)
{
    Lumora::GameObject* object = LUMORA_NEW Lumora::GameObject;
    object->SetName(name);
    object->SetPosition(centre);
    auto* moving = LUMORA_NEW Collision2D::DynamicObject();
    moving->SetZCollision(0);
    moving->SetCanCollid(0, true);
    moving->SetUpdateOnIdle(true);
    moving->SetCollisionType(1);
    moving->SetCollisionThickness(4.0f);
    moving->AddCollisionData(actor, 0, 0);
    object->AddCollision(moving, layer.GetCollisionId());
    object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 0.0f, Math::Vector2D()), 0);
    if (gravity)
        object->AddForce(LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    layer.AddGameObject(object);
    return object;
}

struct Landing
{
    float platformY;
    float manY;
};

// The man dropped from just above the platform in the level of that index.
Landing DropOnPlatform(std::uint32_t levelIndex)
{
    Landing result{};
    Math::InitializeScratch();
    {
        GameTest::GameSound sound;
        Core::SmartPointer<MyLevelFactory> factory(LUMORA_NEW MyLevelFactory);
        Core::SmartPointer<MyGame> game(
            LUMORA_NEW MyGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, levelIndex));
        sound.Attach(*game);
        const auto frame = [&] {
            PAL::PumpMessages();
            game->BeginFrame();
            sound.Tick(*game);
            game->EndFrame();
        };
        frame();
        EXPECT_EQ(levelIndex, game->GetCurrentLevelIndex());
        Collision2D::CollisionActor* box = MakeBox(16.0f);
        game->AddCollisionAssets(box);
        Lumora::Layer* layer = game->GetCurrentLevel()->GetLayer(1);
        Lumora::GameObject* platform = AddBody(*layer, box, "platform", Math::Vector2D(0.0f, 0.0f), false);
        Lumora::GameObject* man = AddBody(*layer, box, "man", Math::Vector2D(0.0f, 40.0f), true);
        for (int i = 0; i < 150; ++i)
            frame();
        result = {platform->GetPosition().y, man->GetPosition().y};
        game->Shutdown();
    }
    Math::ShutdownScratch();
    return result;
}

TEST(OneSidedContact, ThePlayerRestsOnTheLevelFourPlatformWithoutPushingIt)
{
    const Landing four = DropOnPlatform(5);
    EXPECT_NEAR(0.0f, four.platformY, 0.5f);
    // On top of it: the two boxes' half sides apart, within the skin.
    EXPECT_NEAR(32.0f, four.manY - four.platformY, 6.0f);

    const Landing one = DropOnPlatform(2);
    EXPECT_LT(one.platformY, -5.0f) << "an ordinary contact pushes the platform down";
}

} // namespace
