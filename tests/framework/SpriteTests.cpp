// Sprites: the animation controls, copies, network synchronisation, the
// collision frame and display handed on every Tick, the viewport test and
// the stream form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_TileMap.h"
#include "Core_MemoryFile.h"
#include "DrawableTestSupport.h"
#include "Engine_RenderingApplication.h"
#include "Lumora_Circle.h"
#include "Lumora_Engines.h"
#include "Lumora_Line.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_ResourcePaths.h"
#include "Lua_MethodTable.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "SceneTestSupport.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using DrawableTest::ResourceFile;
using Lumora::Layer;
using Lumora::Sprite;
using Lumora::SpriteAnimation;
using Math::Vector2D;

using DrawableTest::Bytes;

// Two animations of three frames, "Idle" (2 x 2 sheet, one cell unused) and
// "Walk" (3 x 1), each frame shown for 0.1 s.
class SpriteFixture : public DrawableTest::DrawableFixture
{
protected:
    // Both sheets cut into 32 x 32 frames: 64 x 64 by 2 x 2, and 96 x 32 by 3 x 1. With three
    // delays, one Idle cell is never used.
    SpriteFixture()
        : idleSheet("Animations\\SpriteIdle.png", 64, 64, DrawableTest::SolidImage(64, 64, 255, 0, 0)),
          walkSheet("Animations\\SpriteWalk.png", 96, 32, DrawableTest::SolidImage(96, 32, 0, 0, 255))
    {
        const SpriteAnimation::DelayVector delays(3, 0.1f);
        idle = LUMORA_NEW SpriteAnimation(Core::String(idleSheet.Path()), 2, 2, delays);
        idle->SetName("Idle");
        walk = LUMORA_NEW SpriteAnimation(Core::String(walkSheet.Path()), 3, 1, delays);
        walk->SetName("Walk");
    }

    // Builds a new sprite on each call, with Idle at index 0 and Walk at index 1; the two
    // animations are shared by every sprite made here.
    SmartPointer<Sprite> MakeSprite() { return LUMORA_NEW Sprite(Lumora::SpriteAnimationList{idle, walk}); }

    ResourceFile idleSheet;
    ResourceFile walkSheet;
    SmartPointer<SpriteAnimation> idle;
    SmartPointer<SpriteAnimation> walk;
};

// --- construction and controls ----------------------------------------------------------

typedef SpriteFixture SpriteControls;

TEST_F(SpriteControls, TheEngineSpriteHangsUnderTheNodeWithTheAnimationsInOrder)
{
    SmartPointer<Sprite> sprite = MakeSprite();
    Engine::Sprite* engine = sprite->GetEngineSprite();
    ASSERT_NE(nullptr, engine);
    // The engine sprite is a child of the game object's scene node.
    EXPECT_EQ(sprite->GetSceneNode(), static_cast<Engine::Node*>(engine->GetParent()));
    ASSERT_EQ(2u, engine->GetAnimationsCount());
    EXPECT_EQ(idle->GetEngineAnimation(), engine->GetAnimation(0).Get());
    EXPECT_EQ(walk->GetEngineAnimation(), engine->GetAnimation(1).Get());
    // A new sprite has no collision actor, shown as -1.
    EXPECT_EQ(-1, sprite->GetCollisionActorIndex());
    EXPECT_EQ(32, sprite->GetFrameWidth(0));
    EXPECT_EQ(32, sprite->GetFrameHeight(1));
    // Asking about animation 2, past the two given, yields 0 for the frame size.
    EXPECT_EQ(0, sprite->GetFrameWidth(2));
    EXPECT_EQ(0.1f, sprite->GetFrameDelay(1, 2));
    // Frame 3 of Walk lies past its three frames and yields a delay of 0.
    EXPECT_EQ(0.0f, sprite->GetFrameDelay(1, 3));

    // Built by class name, the sprite has no animations and no engine sprite; both display colours
    // start opaque black.
    SmartPointer<Core::Object> registered(Core::CreateObject("Lumora::Sprite"));
    const Sprite* empty = dynamic_cast<Sprite*>(registered.Get());
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("Lumora::Sprite", empty->GetClassName());
    EXPECT_EQ(nullptr, empty->GetEngineSprite());
    EXPECT_EQ(Math::Color(0, 0, 0, 1), empty->GetCollisionDataColor());
    EXPECT_EQ(Math::Color(0, 0, 0, 1), empty->GetBoundingRectangleColor());
}

TEST_F(SpriteControls, ReselectingWhatIsShownNeverRestartsIt)
{
    SmartPointer<Sprite> sprite = MakeSprite();
    Engine::Sprite& engine = *sprite->GetEngineSprite();
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->Play(true);
    // With 0.1 s frames, 0.15 s passes frame 0 and lands in frame 1. The next 0.05 s stays in
    // frame 1 with the timer running.
    engine.UpdateAnimation(0.15f); // to frame 1
    engine.UpdateAnimation(0.05f); // halfway through it
    ASSERT_EQ(1u, engine.GetCurrentFrameIndex());
    // Kept so the loop can show that reselection never resets the timer.
    const float timer = engine.GetFrameTimer();
    ASSERT_GT(timer, 0.0f);

    // Both with and without force, choosing the animation already shown (by index or by name) and
    // the frame already shown keeps the frame and its timer.
    for (bool force : {false, true})
    {
        sprite->SetCurrentAnimationIndex(1, force);
        sprite->SetCurrentAnimationName("Walk", force);
        sprite->SetCurrentFrameIndex(1, force);
        EXPECT_EQ(1u, engine.GetCurrentAnimationIndex()) << force;
        EXPECT_EQ(1u, engine.GetCurrentFrameIndex()) << force;
        EXPECT_EQ(timer, engine.GetFrameTimer()) << force;
    }

    // Switching to a different animation starts it at frame 0 with a zero timer.
    sprite->SetCurrentAnimationName("Idle", false);
    EXPECT_EQ(0u, engine.GetCurrentAnimationIndex());
    EXPECT_EQ(0u, engine.GetCurrentFrameIndex());
    EXPECT_EQ(0.0f, engine.GetFrameTimer());
}

TEST_F(SpriteControls, SpeedFlipsLoopAndPlayback)
{
    SmartPointer<Sprite> sprite = MakeSprite();
    Engine::Sprite& engine = *sprite->GetEngineSprite();
    // A negative speed is stored as 0.
    sprite->SetAnimationSpeed(-1.0f);
    EXPECT_EQ(0.0f, engine.GetAnimationSpeed());
    sprite->SetAnimationSpeed(2.5f);
    EXPECT_EQ(2.5f, engine.GetAnimationSpeed());

    sprite->SetFlipHorizontal(true);
    sprite->SetFlipVertical(true);
    EXPECT_TRUE(sprite->GetFlipHorizontal());
    EXPECT_TRUE(engine.GetFlipVertical());
    sprite->SetFlipVertical(false);
    EXPECT_FALSE(sprite->GetFlipVertical());

    sprite->SetLoop(false);
    EXPECT_FALSE(engine.GetLoop());
    sprite->Play(true);
    EXPECT_TRUE(engine.IsPlaying());
    sprite->Pause();
    EXPECT_TRUE(engine.IsPaused());
    // Play(false) stops the animation, which clears both playing and paused.
    sprite->Play(false);
    EXPECT_FALSE(engine.IsPlaying());
    EXPECT_FALSE(engine.IsPaused());

    // A HUD object is drawn in screen space.
    sprite->SetHUDObject(true);
    EXPECT_TRUE(engine.GetScreenSpace());
    EXPECT_TRUE(sprite->IsHUDObject());
}

TEST_F(SpriteControls, OpacityAndColourReachThePictureAtApplyColor)
{
    SmartPointer<Sprite> sprite = MakeSprite();
    sprite->SetOpacity(0.25f);
    sprite->SetModulationColor(Math::Color(0.5f, 0.75f, 1.0f, 1.0f));
    // The sprite holds opacity and colour until ApplyColor. Before that call, the engine sprite
    // still has full opacity.
    EXPECT_EQ(1.0f, sprite->GetEngineSprite()->GetOpacity());
    sprite->ApplyColor(0.0f);
    EXPECT_EQ(0.25f, sprite->GetEngineSprite()->GetOpacity());
    EXPECT_EQ(Math::Color(0.5f, 0.75f, 1.0f, 1.0f), sprite->GetEngineSprite()->GetModulationColor());
}

TEST_F(SpriteControls, ACloneAnimatesOnItsOwn)
{
    SmartPointer<Sprite> source = MakeSprite();
    source->SetCollisionActorIndex(3);
    source->SetVisibleBoundingRectangle(true);
    source->SetCollisionDataColor(Math::Color(1, 0, 0, 1));
    source->SetCurrentAnimationIndex(1, false);
    source->SetFlipHorizontal(true);
    // Clone returns a base pointer, so it is cast back to Sprite.
    SmartPointer<Sprite> copy(static_cast<Sprite*>(source->Clone()));

    Engine::Sprite* mine = copy->GetEngineSprite();
    ASSERT_NE(nullptr, mine);
    // The copy has its own engine sprite under its own node, but shares the animation objects
    // (next check).
    EXPECT_NE(source->GetEngineSprite(), mine);
    EXPECT_EQ(copy->GetSceneNode(), static_cast<Engine::Node*>(mine->GetParent()));
    EXPECT_EQ(source->GetEngineSprite()->GetAnimation(1).Get(), mine->GetAnimation(1).Get());
    EXPECT_EQ(1u, mine->GetCurrentAnimationIndex());
    EXPECT_TRUE(copy->GetFlipHorizontal());
    EXPECT_EQ(3, copy->GetCollisionActorIndex());
    EXPECT_TRUE(copy->GetVisibleBoundingRectangle());
    EXPECT_EQ(Math::Color(1, 0, 0, 1), copy->GetCollisionDataColor());

    // Only the source plays. After 0.15 s each, the source reaches frame 1 while the copy stays at
    // 0, so the playing state is not copied.
    source->Play(true);
    source->GetEngineSprite()->UpdateAnimation(0.15f);
    copy->GetEngineSprite()->UpdateAnimation(0.15f);
    EXPECT_EQ(1u, source->GetCurrentFrameIndex());
    EXPECT_EQ(0u, copy->GetCurrentFrameIndex()) << "the copy was not told to play";
    copy->Play(true);
    // Moving the copy's frame leaves the source at frame 1.
    copy->SetCurrentFrameIndex(2, false);
    EXPECT_EQ(1u, source->GetCurrentFrameIndex());
}

// --- network -----------------------------------------------------------------------------

TEST_F(SpriteControls, ARemoteCopyShowsTheFramesItIsSentAndNoOthers)
{
    SmartPointer<Sprite> local = MakeSprite();
    local->SetCurrentAnimationName("Walk", false);
    local->SetCurrentFrameIndex(2, false);
    local->SetFlipVertical(true);
    local->SetHUDObject(true);
    local->Play(true);

    // The remote plays and is flipped horizontally, so the checks show that the sync overwrites
    // both settings.
    SmartPointer<Sprite> remote = MakeSprite();
    remote->Play(true);
    remote->SetFlipHorizontal(true);

    Lumora::NetworkFile sent;
    local->NetworkSyncSend(&sent);
    // Built from the sent bytes, as a peer receives them.
    Lumora::NetworkFile received(sent.GetData(), sent.GetSize());
    remote->NetworkSyncReceive(&received);
    EXPECT_FALSE(received.HasError());

    Engine::Sprite& engine = *remote->GetEngineSprite();
    EXPECT_EQ(1u, engine.GetCurrentAnimationIndex());
    EXPECT_EQ(2u, engine.GetCurrentFrameIndex());
    EXPECT_FALSE(engine.GetFlipHorizontal());
    EXPECT_TRUE(engine.GetFlipVertical());
    EXPECT_TRUE(engine.GetScreenSpace());
    // The local sprite plays, yet the remote copy does not: it shows only what the sync sends.
    EXPECT_FALSE(engine.IsPlaying());
    // Ten updates of 0.2 s add up to 2 s, far past the 0.1 s delays, yet the frame stays at 2.
    for (int i = 0; i < 10; ++i)
        engine.Update(0.2f);
    EXPECT_EQ(2u, engine.GetCurrentFrameIndex()) << "a remote copy waits for the next sync";
}

// The sprite's part follows the game object's in both records: the copy a
// peer builds takes the name, the first sync places it exactly, a later one
// only moves the target it eases to, and the frames arrive with each sync.
TEST_F(SpriteControls, ARemoteCopyFollowsThroughTheGameObjectsRecords)
{
    SmartPointer<Sprite> local = MakeSprite();
    local->SetName("hero");
    local->SetPosition(Vector2D(7, 8));
    SmartPointer<Sprite> remote = MakeSprite();

    Lumora::NetworkFile made;
    // NetworkSave and NetworkLoad are the records that carry the name.
    local->NetworkSave(&made);
    Lumora::NetworkFile arrived(made.GetData(), made.GetSize());
    remote->NetworkLoad(&arrived);
    EXPECT_FALSE(arrived.HasError());
    EXPECT_EQ("hero", remote->GetName());

    const struct
    {
        Vector2D position;
        std::uint32_t frame;
        Vector2D expected;
    } syncs[] = {{Vector2D(7, 8), 2, Vector2D(7, 8)}, {Vector2D(20, 30), 1, Vector2D(7, 8)}};
    for (const auto& sync : syncs)
    {
        local->SetPosition(sync.position);
        local->SetCurrentFrameIndex(sync.frame, false);
        Lumora::NetworkFile sent;
        local->NetworkSyncSend(&sent);
        Lumora::NetworkFile received(sent.GetData(), sent.GetSize());
        remote->NetworkSyncReceive(&received);
        EXPECT_FALSE(received.HasError());
        // The receiver reads exactly the bytes that were sent, so the sprite's part and the game
        // object's part line up.
        EXPECT_EQ(sent.GetSize(), received.GetBuffer().readPosition) << "every byte read";
        EXPECT_EQ(sync.expected, remote->GetPosition()) << sync.frame;
        EXPECT_EQ(sync.position, remote->GetNetworkTargetPosition()) << sync.frame;
        EXPECT_EQ(sync.frame, remote->GetCurrentFrameIndex());
    }
}

// --- collision frame and display ----------------------------------------------------------

// A moving collision object whose actor has one animation of two frames:
// frame 0 with three segments and a circle, frame 1 with one segment.
class SpriteCollision : public SpriteFixture
{
protected:
    // The layer's collision id is where the sprite's collision object goes; the actor's tree is
    // deleted by hand in the destructor.
    SpriteCollision() : layer(LUMORA_NEW Layer(0.0f)), actor(LUMORA_NEW Collision2D::CollisionActor)
    {
        Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation;
        Collision2D::CollisionFrame* three = LUMORA_NEW Collision2D::CollisionFrame;
        three->SetBoundingRectangle(Collision2D::LumRect(10, 0, 10, 0), true);
        three->AddCollisionLineSegment(Vector2D(0, 0), Vector2D(10, 0), 1, true);
        three->AddCollisionLineSegment(Vector2D(10, 0), Vector2D(10, 10), 2, true);
        three->AddCollisionLineSegment(Vector2D(10, 10), Vector2D(0, 10), 3, true);
        three->AddCollisionCircle(Vector2D(5, 5), 2.0f, 4, true);
        Collision2D::CollisionFrame* one = LUMORA_NEW Collision2D::CollisionFrame;
        one->SetBoundingRectangle(Collision2D::LumRect(4, 0, 4, 0), true);
        one->AddCollisionLineSegment(Vector2D(0, 0), Vector2D(0, 4), 5, true);
        // Frames are added in order, so index 0 has the three segments and the circle, and index 1
        // has the single segment.
        animation->AddCollisionFrame(three);
        animation->AddCollisionFrame(one);
        actor->AddCollisionAnimation(animation);

        sprite = MakeSprite();
        Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject;
        // The collision object gets the actor at animation 0, frame 0.
        moving->AddCollisionData(actor, 0, 0);
        sprite->AddCollision(moving, layer->GetCollisionId());
        sprite->SetCollisionActorIndex(0);
        // The display lines are expected at z 3.1, 0.1 above this order.
        sprite->SetZOrder(3.0f);
        layer->AddGameObject(sprite.Get());
    }

    // Releases the sprite and the layer before the actor tree is deleted, since the collision
    // object was given that actor.
    ~SpriteCollision() override
    {
        sprite.Reset();
        layer.Reset();
        Collision2D::DeleteActorTree(actor);
    }

    // One frame as the game runs it: the layer's update, then the collision
    // update that places the shapes for the frame handed over.
    void Step()
    {
        // The layer's update hands over the frame first; the collision update then places the
        // shapes for it.
        layer->Update(0.0f);
        engines.Collision().Update(0.0f);
    }

    Collision2D::DynamicObject& Moving() { return *sprite->GetCollisionObject(); }

    SmartPointer<Layer> layer;
    Collision2D::CollisionActor* actor;
    SmartPointer<Sprite> sprite;
};

TEST_F(SpriteCollision, TickHandsTheFrameAndFlipsToTheCollisionObject)
{
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(2, false);
    sprite->SetFlipHorizontal(true);
    // The layer's update alone passes animation 1, frame 2 and the flips to the collision object,
    // even though the actor has one animation of two frames.
    layer->Update(0.0f);
    EXPECT_EQ(1, Moving().GetAnimationIndex());
    EXPECT_EQ(2, Moving().GetFrameIndex());
    EXPECT_TRUE(Moving().GetHorizontalFlip());
    EXPECT_FALSE(Moving().GetVerticalFlip());

    sprite->SetFlipVertical(true);
    sprite->SetCurrentFrameIndex(0, false);
    layer->Update(0.0f);
    EXPECT_EQ(0, Moving().GetFrameIndex());
    EXPECT_TRUE(Moving().GetVerticalFlip());
}

TEST_F(SpriteCollision, ACollisionIdOfATileMapGetsNoFrame)
{
    SmartPointer<Sprite> other = MakeSprite();
    Collision2D::TileMap* map = LUMORA_NEW Collision2D::TileMap;
    // A tile map added under the layer's collision id; 0 would mean the add failed.
    const std::uint32_t id = engines.Collision().AddCollisionObject(map, layer->GetCollisionId(), Vector2D(0, 0));
    ASSERT_NE(0u, id);
    // Attaches the sprite to the tile map's id without it owning a moving object.
    other->RestoreCollisionId(id);
    ASSERT_EQ(id, other->GetAttachedCollisionId());
    other->SetCollisionActorIndex(0);
    other->SetVisibleCollisionData(true);
    layer->AddGameObject(other.Get());
    layer->Update(0.0f);
    // With a tile map under the id, no frame is handed over and no shapes are shown, even with an
    // actor index set.
    EXPECT_TRUE(other->GetCollisionDataLines().empty());
    layer->RemoveGameObject(other.Get());
    layer->Update(0.0f);
}

TEST_F(SpriteCollision, TheDisplayFollowsTheShapesOfTheCurrentFrame)
{
    sprite->SetCollisionDataColor(Math::Color(0, 1, 0, 1));
    sprite->SetVisibleCollisionData(true);
    // Steps twice before the display is checked.
    Step();
    Step();
    const Sprite::LineList& lines = sprite->GetCollisionDataLines();
    ASSERT_EQ(3u, lines.size());
    ASSERT_EQ(1u, sprite->GetCollisionDataCircles().size());
    // Counts of the display objects currently showing shapes; the lists can hold more.
    EXPECT_EQ(3, sprite->GetLinesInUse());
    EXPECT_EQ(1, sprite->GetCirclesInUse());
    const Vector2D secondStart = lines[1]->GetStartPoint();
    const Vector2D thirdEnd = lines[2]->GetEndPoint();
    // The sprite is at the origin, so segment 2 starts at (10, 0) and segment 3 ends at (0, 10),
    // exactly as the frame gives them.
    EXPECT_EQ(Vector2D(10, 0), secondStart);
    EXPECT_EQ(Vector2D(0, 10), thirdEnd);
    for (const SmartPointer<Lumora::Line>& line : lines)
    {
        EXPECT_EQ(layer.Get(), line->GetLayer());
        // 3.1 is the sprite's z order of 3 plus 0.1.
        EXPECT_FLOAT_EQ(3.1f, line->GetZOrder());
        EXPECT_EQ(Math::Color(0, 1, 0, 1), line->GetModulationColor());
    }
    const Lumora::Circle& circle = *sprite->GetCollisionDataCircles()[0];
    EXPECT_EQ(2.0f, circle.GetRadius());
    EXPECT_EQ(Vector2D(5, 5), circle.GetPosition());

    // Frame 1 has one segment: the first line follows it, the others stay.
    sprite->SetCurrentFrameIndex(1, false);
    sprite->SetPosition(50.0f, 0.0f);
    Step();
    Step();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(1, sprite->GetLinesInUse());
    EXPECT_EQ(0, sprite->GetCirclesInUse());
    EXPECT_EQ(Vector2D(50, 0), lines[0]->GetStartPoint());
    EXPECT_EQ(Vector2D(50, 4), lines[0]->GetEndPoint());
    EXPECT_EQ(secondStart, lines[1]->GetStartPoint());
    EXPECT_EQ(thirdEnd, lines[2]->GetEndPoint());
    EXPECT_EQ(Vector2D(5, 5), circle.GetPosition());

    // Hiding destroys every display object, those left unused included.
    std::vector<SmartPointer<Lumora::GameObject>> shown(lines.begin(), lines.end());
    shown.push_back(sprite->GetCollisionDataCircles()[0].Get());
    sprite->SetVisibleCollisionData(false);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(0, sprite->GetLinesInUse());
    for (const SmartPointer<Lumora::GameObject>& object : shown)
        EXPECT_TRUE(object->IsDestroyRequested());
    // After the next layer update, each destroyed object has left the layer.
    layer->Update(0.0f);
    for (const SmartPointer<Lumora::GameObject>& object : shown)
        EXPECT_EQ(nullptr, object->GetLayer());
}

TEST_F(SpriteCollision, TheBoundingRectangleIsDrawnAlongItsFourEdges)
{
    sprite->SetPosition(100.0f, 0.0f);
    sprite->SetBoundingRectangleColor(Math::Color(0, 0, 1, 1));
    sprite->SetVisibleBoundingRectangle(true);
    Step();
    Step();
    // The corners go round the rectangle and close at the first, so edge k runs from corners[k] to
    // corners[k + 1].
    const Collision2D::LumRect r = Moving().GetCurrentBoundingRectangle();
    const Vector2D corners[5] = {Vector2D(r.left, r.top), Vector2D(r.right, r.top), Vector2D(r.right, r.bottom),
                                 Vector2D(r.left, r.bottom), Vector2D(r.left, r.top)};
    std::vector<SmartPointer<Lumora::Line>> edges;
    for (int edge = 0; edge < 4; ++edge)
    {
        Lumora::Line* line = sprite->GetBoundingRectangleLine(edge);
        ASSERT_NE(nullptr, line) << edge;
        EXPECT_EQ(corners[edge], line->GetStartPoint()) << edge;
        EXPECT_EQ(corners[edge + 1], line->GetEndPoint()) << edge;
        EXPECT_EQ(Math::Color(0, 0, 1, 1), line->GetModulationColor());
        EXPECT_EQ(layer.Get(), line->GetLayer());
        edges.push_back(line);
    }
    // Corner 0 is at (100, 10): the sprite's x of 100 with the rectangle's top at 10.
    EXPECT_EQ(Vector2D(100, 10), corners[0]);
    // Only the rectangle is shown here; the shapes are not.
    EXPECT_TRUE(sprite->GetCollisionDataLines().empty()) << "the shapes are not shown";

    sprite->SetVisibleBoundingRectangle(false);
    for (int edge = 0; edge < 4; ++edge)
    {
        EXPECT_EQ(nullptr, sprite->GetBoundingRectangleLine(edge));
        // Hiding the rectangle clears the four edges and requests each line's destruction.
        EXPECT_TRUE(edges[std::size_t(edge)]->IsDestroyRequested());
    }
}

TEST_F(SpriteCollision, NothingIsShownWithoutACollisionActor)
{
    sprite->SetCollisionActorIndex(-1);
    sprite->SetVisibleCollisionData(true);
    sprite->SetVisibleBoundingRectangle(true);
    Step();
    Step();
    EXPECT_TRUE(sprite->GetCollisionDataLines().empty());
    EXPECT_EQ(nullptr, sprite->GetBoundingRectangleLine(0));
    // With no actor, nothing is drawn, yet the frame index still reaches the collision object.
    EXPECT_EQ(0u, Moving().GetFrameIndex()) << "the frame is still handed over";
}

// --- viewport test ---------------------------------------------------------------------------

class SpriteViewport : public DrawableTest::ViewFixture
{
protected:
    // One 16 x 16 cell, so the sprite is 16 units wide and high.
    SpriteViewport() : sheet("Animations\\SpriteViewport.png", 16, 16, DrawableTest::SolidImage(16, 16, 1, 1, 1))
    {
        const SpriteAnimation::DelayVector delays = {1.0f};
        sprite = LUMORA_NEW Sprite(Lumora::SpriteAnimationList{
            LUMORA_NEW SpriteAnimation(Core::String(sheet.Path()), 1, 1, delays)});
        objects->AddGameObject(sprite.Get());
    }

    ResourceFile sheet;
    SmartPointer<Sprite> sprite;
};

TEST_F(SpriteViewport, InsideOrAcrossTheEdgeCountsAsInTheView)
{
    // The view at z 0 spans x -400 to 400 and y -300 to 300; the sprite is
    // 16 units wide.
    struct Case
    {
        Vector2D position;
        bool inside;
    };
    // Half the sprite's width is 8. The inside cases lie in the view or within 8 units of its
    // edge: 395 and -405 against ±400, 305 against 300, and the corner (400, 300). The cases at
    // 420, -320 and -1000 lie farther out than that.
    const Case cases[] = {{Vector2D(0, 0), true},      {Vector2D(395, 0), true},    {Vector2D(-405, 0), true},
                          {Vector2D(0, 305), true},    {Vector2D(420, 0), false},   {Vector2D(0, -320), false},
                          {Vector2D(-1000, 0), false}, {Vector2D(400, 300), true}};
    for (const Case& c : cases)
    {
        sprite->SetPosition(c.position);
        // Drawn before each question, so the answer reflects the frame just drawn.
        Draw();
        EXPECT_EQ(c.inside, sprite->IsInViewport(viewport.Get())) << c.position.x << ", " << c.position.y;
    }

    sprite->SetPosition(Vector2D(0, 0));
    Draw();
    // With no viewport, the answer is false.
    EXPECT_FALSE(sprite->IsInViewport(nullptr));
    // A viewport with no camera sees nothing.
    SmartPointer<Lumora::Viewport> blind(LUMORA_NEW Lumora::Viewport(0, 0, 800, 600));
    EXPECT_FALSE(sprite->IsInViewport(blind.Get()));
    // A smaller viewport through the same camera sees less.
    SmartPointer<Lumora::Viewport> narrow(LUMORA_NEW Lumora::Viewport(0, 0, 100, 600));
    narrow->SetCamera(camera.Get());
    sprite->SetPosition(Vector2D(200, 0));
    Draw();
    EXPECT_TRUE(sprite->IsInViewport(viewport.Get()));
    EXPECT_FALSE(sprite->IsInViewport(narrow.Get()));
}

// --- stream form ------------------------------------------------------------------------------

class SpriteStream : public SpriteFixture
{
protected:
    // Copies of the sheets under the game's animations folder, where loaded
    // animations look for them; the originals lie elsewhere.
    SpriteStream()
        : idleCopy("Animations\\SpriteStreamIdle.png", 64, 64, DrawableTest::SolidImage(64, 64, 255, 0, 0)),
          walkCopy("Animations\\SpriteStreamWalk.png", 96, 32, DrawableTest::SolidImage(96, 32, 0, 0, 255))
    {
        // The sheets are also written to a temporary folder, and the animations are rebuilt from
        // there, replacing the base fixture's. So the saved paths differ from the copies under
        // Animations.
        const std::string folder = SceneTest::TemporaryFolder();
        SceneTest::WritePng(folder + "\\SpriteStreamIdle.png", 64, 64, DrawableTest::SolidImage(64, 64, 255, 0, 0));
        SceneTest::WritePng(folder + "\\SpriteStreamWalk.png", 96, 32, DrawableTest::SolidImage(96, 32, 0, 0, 255));
        const SpriteAnimation::DelayVector delays(3, 0.1f);
        idle = LUMORA_NEW SpriteAnimation(Core::String(folder + "\\SpriteStreamIdle.png"), 2, 2, delays);
        idle->SetName("Idle");
        walk = LUMORA_NEW SpriteAnimation(Core::String(folder + "\\SpriteStreamWalk.png"), 3, 1, delays);
        walk->SetName("Walk");
    }

    ResourceFile idleCopy;
    ResourceFile walkCopy;
};

TEST_F(SpriteStream, SaveLoadSaveGivesTheSameBytes)
{
    SmartPointer<Sprite> first = MakeSprite();
    first->SetCurrentAnimationIndex(1, false);
    first->SetCurrentFrameIndex(2, false);
    first->SetFlipHorizontal(true);
    first->SetLoop(false);
    first->SetAnimationSpeed(1.5f);
    first->Play(true);
    first->SetHUDObject(true);
    first->SetCollisionActorIndex(4);
    first->SetCollisionDataColor(Math::Color(0.5f, 0.25f, 0.125f, 1.0f));
    // A second sprite shares the first one's animations.
    SmartPointer<Sprite> second = LUMORA_NEW Sprite(Lumora::SpriteAnimationList{walk});

    // Both sprites go into one stream, and are read back in the same order.
    const Bytes bytes = DrawableTest::Saved({first.Get(), second.Get()});
    Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
    Sprite* a = nullptr;
    Sprite* b = nullptr;
    Core::ReadObject(reader, a);
    Core::ReadObject(reader, b);
    ASSERT_FALSE(reader.HasError());
    // The smart pointers take ownership of the raw pointers that ReadObject filled.
    SmartPointer<Sprite> loaded(a);
    SmartPointer<Sprite> loadedSecond(b);
    ASSERT_NE(nullptr, loaded.Get());
    ASSERT_NE(nullptr, loadedSecond.Get());

    Engine::Sprite& engine = *loaded->GetEngineSprite();
    EXPECT_EQ(loaded->GetSceneNode(), static_cast<Engine::Node*>(engine.GetParent()));
    ASSERT_EQ(2u, engine.GetAnimationsCount());
    EXPECT_EQ("Walk", engine.GetAnimation(1)->GetName());
    // Both loaded sprites share one animation object, because the stream held it only once.
    EXPECT_EQ(engine.GetAnimation(1).Get(), loadedSecond->GetEngineSprite()->GetAnimation(0).Get())
        << "an animation is written once per stream";
    // The texture is loaded from the game's Animations folder, not from the temporary folder it
    // was saved from.
    EXPECT_EQ(Lumora::GetGameDirectory() + "\\Resources\\Animations\\SpriteStreamWalk.png",
              engine.GetAnimation(1)->GetTexture()->GetFileName());
    EXPECT_EQ(1u, engine.GetCurrentAnimationIndex());
    EXPECT_EQ(2u, engine.GetCurrentFrameIndex());
    EXPECT_TRUE(engine.GetFlipHorizontal());
    EXPECT_FALSE(engine.GetFlipVertical());
    EXPECT_FALSE(engine.GetLoop());
    EXPECT_EQ(1.5f, engine.GetAnimationSpeed());
    EXPECT_TRUE(engine.IsPlaying());
    EXPECT_TRUE(engine.GetScreenSpace());
    EXPECT_EQ(4, loaded->GetCollisionActorIndex());
    EXPECT_EQ(Math::Color(0.5f, 0.25f, 0.125f, 1.0f), loaded->GetCollisionDataColor());

    // Saving the loaded pair gives the same bytes again.
    EXPECT_EQ(bytes, DrawableTest::Saved({loaded.Get(), loadedSecond.Get()}));
}

TEST_F(SpriteStream, PlaybackStateComesBackAsSaved)
{
    enum State
    {
        Playing,
        Paused,
        Stopped
    };
    for (State state : {Playing, Paused, Stopped})
    {
        SmartPointer<Sprite> sprite = MakeSprite();
        sprite->SetCurrentFrameIndex(1, false);
        // A stopped sprite gets neither Play nor Pause.
        if (state == Playing)
            sprite->Play(true);
        else if (state == Paused)
            sprite->Pause();
        const Bytes bytes = DrawableTest::Saved({sprite.Get()});
        Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
        Sprite* read = nullptr;
        Core::ReadObject(reader, read);
        SmartPointer<Sprite> loaded(read);
        ASSERT_NE(nullptr, loaded.Get());
        EXPECT_EQ(state == Playing, loaded->GetEngineSprite()->IsPlaying()) << state;
        EXPECT_EQ(state == Paused, loaded->GetEngineSprite()->IsPaused()) << state;
        // The frame comes back as 1 in every state.
        EXPECT_EQ(1u, loaded->GetCurrentFrameIndex()) << state;
    }
}

TEST_F(SpriteStream, TheAnimationFolderIsSetBeforeTheAnimationsAreRead)
{
    // Set to a wrong folder before saving. Loading sets it back to the game's Animations folder
    // before the animations are read; the 64-wide texture shows that the Idle sheet was found.
    application->SetAnimationImageDirectory("\\Nowhere");
    SmartPointer<Sprite> sprite = MakeSprite();
    const Bytes bytes = DrawableTest::Saved({sprite.Get()});
    Core::MemoryFile reader(bytes.data(), std::uint32_t(bytes.size()));
    Sprite* read = nullptr;
    Core::ReadObject(reader, read);
    SmartPointer<Sprite> loaded(read);
    EXPECT_EQ(Lumora::GetGameDirectory() + "\\Resources\\Animations", application->GetAnimationImageDirectory());
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_EQ(64, loaded->GetEngineSprite()->GetAnimation(0)->GetTexture()->GetWidth());
}

// The collision object is the engine's and its actor is not saved with it:
// the loaded sprite owns the object again and hands it the actor its index
// names in the game's collision assets, at the current animation and frame.
TEST_F(SpriteStream, TheLoadedSpriteTakesItsCollisionObjectAndActorBack)
{
    // Adds collision layer 0, which AddCollision below uses.
    engines.Collision().AddLayer();
    Collision2D::CollisionActor* actor = LUMORA_NEW Collision2D::CollisionActor;
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation;
    Collision2D::CollisionFrame* frames[3];
    for (int frame = 0; frame < 3; ++frame)
    {
        frames[frame] = LUMORA_NEW Collision2D::CollisionFrame;
        // Each frame has one segment of a different length (1, 2 or 3), so each frame can be told
        // apart.
        frames[frame]->AddCollisionLineSegment(Vector2D(0, 0), Vector2D(float(frame + 1), 0), frame, true);
        animation->AddCollisionFrame(frames[frame]);
    }
    actor->AddCollisionAnimation(animation);
    // Index 0 of the asset list is empty and index 1 is the actor.
    const Lumora::CollisionAssetList assets = {nullptr, actor};

    const struct
    {
        std::int32_t index;
        const Lumora::CollisionAssetList* assets;
        bool attached;
    } cases[] = {{1, &assets, true}, {2, &assets, false}, {-1, &assets, false}, {1, nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        Lumora::Engines::SetCollisionAssets(c.assets);
        SmartPointer<Sprite> sprite = MakeSprite();
        // Frame 2, so the attached frame must be frames[2].
        sprite->SetCurrentFrameIndex(2, false);
        sprite->SetCollisionActorIndex(c.index);
        Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject;
        sprite->AddCollision(moving, 0);
        ASSERT_NE(0u, sprite->GetCollisionId());
        const Bytes bytes = DrawableTest::Saved({sprite.Get()});
        // Cleared so that the next checks show the load wrote the sprite back as the user data.
        moving->SetUserData(nullptr);

        SmartPointer<Sprite> loaded = DrawableTest::Loaded<Sprite>(bytes);
        ASSERT_NE(nullptr, loaded.Get());
        // The loaded sprite gets the very same collision object, not a new one.
        EXPECT_EQ(moving, loaded->GetCollisionObject());
        EXPECT_EQ(static_cast<Lumora::GameObject*>(loaded.Get()), moving->GetUserData());
        EXPECT_EQ(c.attached ? actor : nullptr, moving->GetCollisionActor());
        EXPECT_EQ(c.attached ? frames[2] : nullptr, moving->GetCurrentCollisionFrame());
        // The loaded sprite is released before the original on each pass.
        loaded.Reset();
        sprite.Reset();
    }
    // Clears the asset list before the actor tree is deleted, so the engines no longer name it.
    Lumora::Engines::SetCollisionAssets(nullptr);
    Collision2D::DeleteActorTree(actor);
}

} // namespace

// --- the script table ---------------------------------------------------------------------

namespace
{

// A sprite as the script global "sprite", a viewport through the camera as
// "viewport".
class SpriteScript : public DrawableTest::ViewFixture
{
protected:
    SpriteScript()
        : idleSheet("Animations\\SpriteScriptIdle.png", 64, 64, DrawableTest::SolidImage(64, 64, 255, 0, 0)),
          walkSheet("Animations\\SpriteScriptWalk.png", 96, 32, DrawableTest::SolidImage(96, 32, 0, 0, 255))
    {
        // Three distinct delays, so frame delay reads show which frame they came from.
        const SpriteAnimation::DelayVector delays = {0.25f, 0.5f, 0.75f};
        SmartPointer<SpriteAnimation> idle(LUMORA_NEW SpriteAnimation(Core::String(idleSheet.Path()), 2, 2, delays));
        idle->SetName("Idle");
        SmartPointer<SpriteAnimation> walk(LUMORA_NEW SpriteAnimation(Core::String(walkSheet.Path()), 3, 1, delays));
        walk->SetName("Walk");
        sprite = LUMORA_NEW Sprite(Lumora::SpriteAnimationList{idle, walk});
        objects->AddGameObject(sprite.Get());
        SetGlobal("sprite", sprite.Get());
        SetGlobal("viewport", viewport.Get());
    }

    void SetGlobal(const char* name, Core::Base* object) { DrawableTest::SetGlobal(script.Get(), name, object); }

    std::string Run(const char* code) { return DrawableTest::ScriptResult(script.Get(), code); }

    ResourceFile idleSheet;
    ResourceFile walkSheet;
    ScriptTest::ScopedScriptState script;
    SmartPointer<Sprite> sprite;
};

TEST_F(SpriteScript, AnimationControls)
{
    // Two animations; Walk has three frames; both animations cut 32 x 32 frames.
    EXPECT_EQ("2 3 32 32", Run("return sprite:GetAnimationsCount() .. ' ' .. sprite:GetFramesCount(1) .. ' ' .. "
                               "sprite:GetFrameWidth(1) .. ' ' .. sprite:GetFrameHeight(0)"));
    // Frame 1 of Walk reads 0.5; frame 3 lies past the end and reads 0.
    EXPECT_EQ("0.5 0", Run("return sprite:GetFrameDelay(1, 1) .. ' ' .. sprite:GetFrameDelay(1, 3)"));
    // Without a frame argument, the method returns no values.
    EXPECT_EQ("0", Run("return select('#', sprite:GetFrameDelay(1))"));
    // An index of -1 names no animation and gives 0 frames.
    EXPECT_EQ("0", Run("return sprite:GetFramesCount(-1)"));

    // Switching to Walk by name selects index 1 at frame 0.
    EXPECT_EQ("1 Walk 0", Run("sprite:SetCurrentAnimationName('Walk'); return sprite:GetCurrentAnimationIndex() .. "
                              "' ' .. sprite:GetCurrentAnimationName() .. ' ' .. sprite:GetCurrentFrameIndex()"));
    // 2.6 is truncated to frame 2, whose delay is 0.75.
    EXPECT_EQ("2 0.75", Run("sprite:SetCurrentFrameIndex(2.6); return sprite:GetCurrentFrameIndex() .. ' ' .. "
                           "sprite:GetCurrentFrameDelay()"));
    EXPECT_EQ("0 2", Run("sprite:GoToFirstFrame(); local a = sprite:GetCurrentFrameIndex(); "
                         "sprite:GoToLastFrame(true); return a .. ' ' .. sprite:GetCurrentFrameIndex()"));
    EXPECT_EQ("0", Run("sprite:SetCurrentAnimationIndex(0, true); return sprite:GetCurrentAnimationIndex()"));

    EXPECT_EQ("true false", Run("sprite:Play(); return tostring(sprite:IsPlaying()) .. ' ' .. "
                                "tostring(sprite:IsPaused())"));
    EXPECT_EQ("false true", Run("sprite:Pause(); return tostring(sprite:IsPlaying()) .. ' ' .. "
                                "tostring(sprite:IsPaused())"));
    EXPECT_EQ("false", Run("sprite:Play(true); sprite:Stop(); return tostring(sprite:IsPlaying())"));
    EXPECT_EQ("false", Run("sprite:Play(true); sprite:Play(false); return tostring(sprite:IsPlaying())"));
    // -1 is stored as 0, as in the C++ test.
    EXPECT_EQ("0 2.5", Run("sprite:SetAnimationSpeed(-1); local a = sprite:GetAnimationSpeed(); "
                           "sprite:SetAnimationSpeed(2.5); return a .. ' ' .. sprite:GetAnimationSpeed()"));
    EXPECT_EQ("false true", Run("sprite:SetLoop(false); local a = sprite:GetLoop(); sprite:SetLoop(); "
                                "sprite:SetLoop(true); return tostring(a) .. ' ' .. tostring(sprite:GetLoop())"));
    EXPECT_EQ("false", Run("return tostring(sprite:IsEndOfAnimation())"));

    // Unlike SetName, SetFlipHorizontal with no argument clears the flip.
    EXPECT_EQ("true false", Run("sprite:SetFlipHorizontal(true); local a = sprite:GetFlipHorizontal(); "
                                "sprite:SetFlipHorizontal(); return tostring(a) .. ' ' .. "
                                "tostring(sprite:GetFlipHorizontal())"));
    EXPECT_EQ("false", Run("sprite:SetFlipVertical(true); sprite:SetFlipVertical(); "
                           "return tostring(sprite:GetFlipVertical())"));
    // A string where the frame index belongs raises a script error.
    EXPECT_NE(std::string::npos, Run("sprite:SetCurrentFrameIndex('last')").find("error"));
}

TEST_F(SpriteScript, ViewportHUDAndCollisionDisplay)
{
    Draw();
    EXPECT_EQ("true", Run("return tostring(sprite:IsInViewport(viewport))"));
    // Passing 0 gives false, as no level is being played.
    EXPECT_EQ("false", Run("return tostring(sprite:IsInViewport(0))")) << "no level is being played";
    // Passing something other than a viewport, or nothing, returns no values.
    EXPECT_EQ("0", Run("return select('#', sprite:IsInViewport(sprite))"));
    EXPECT_EQ("0", Run("return select('#', sprite:IsInViewport())"));

    // SetHUDObject with no argument leaves the flag set.
    EXPECT_EQ("true", Run("sprite:SetHUDObject(true); sprite:SetHUDObject(); return tostring(sprite:IsHUDObject())"));
    sprite->SetCollisionActorIndex(7);
    // With no argument, the index stays at 7; 2.9 is truncated to 2.
    Run("sprite:SetCollisionActorIndex()");
    EXPECT_EQ(7, sprite->GetCollisionActorIndex());
    Run("sprite:SetCollisionActorIndex(2.9)");
    EXPECT_EQ(2, sprite->GetCollisionActorIndex());

    EXPECT_EQ("true true", Run("sprite:SetVisibleCollisionData(true); sprite:SetVisibleBoundingRectangle(true); "
                               "return tostring(sprite:GetVisibleCollisionData()) .. ' ' .. "
                               "tostring(sprite:GetVisibleBoundingRectangle())"));
    // The string 'red' leaves the bounding rectangle colour at 0.25 red. The returned colour is a
    // table whose className is "Color".
    EXPECT_EQ("0.5 0.25 Color", Run("sprite:SetCollisionDataColor({R = 0.5, G = 0, B = 0, A = 1}); "
                                    "sprite:SetBoundingRectangleColor({R = 0.25, G = 0, B = 0, A = 1}); "
                                    "sprite:SetBoundingRectangleColor('red'); "
                                    "local c = sprite:GetCollisionDataColor(); "
                                    "return c.R .. ' ' .. sprite:GetBoundingRectangleColor().R .. ' ' .. c.className"));
    EXPECT_EQ(0.5f, sprite->GetCollisionDataColor().r);
}

TEST_F(SpriteScript, CloneReturnsANewSprite)
{
    sprite->SetCurrentAnimationIndex(1, false);
    lua_State* state = script.Get();
    // An empty result means the chunk ran, leaving the clone on the stack as its one result.
    ASSERT_EQ("", ScriptTest::RunChunk(state, "copy = sprite:Clone(); return copy", 1));
    Sprite* copy = Lumora::Script::ToObject<Sprite>(state, -1, "Sprite");
    // Popped after the pointer is read.
    lua_pop(state, 1);
    ASSERT_NE(nullptr, copy);
    // Nothing holds a clone until a layer takes it.
    SmartPointer<Sprite> held(copy);
    EXPECT_NE(sprite.Get(), copy);
    EXPECT_EQ(1u, copy->GetCurrentAnimationIndex());
    // The global "copy" set by the chunk still answers as a separate sprite showing Walk.
    EXPECT_EQ("1 Walk", Run("return copy:GetCurrentAnimationIndex() .. ' ' .. copy:GetCurrentAnimationName()"));
}

} // namespace
