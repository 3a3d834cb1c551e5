// An object built by the sprite creator starts where its row puts it: its
// collision object and body are not swept there from the origin on the
// first frame.

#include <gtest/gtest.h>

#include "Duskvale_ContentAnimations.h"
#include "Duskvale_MyLevelFactory.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Math_Scratch.h"

namespace
{

using namespace Duskvale;

class StepGame : public Lumora::Game
{
public:
    using Lumora::Game::Game;
    void Step(float dt) { FrameStep(dt); }
};

// One layer holding a floor from (0, 150) to (600, 150), which the line from
// the origin to (500, 300) crosses, and one object built at (500, 300).
class FloorFactory : public MyLevelFactory
{
public:
    Lumora::Level* CreateLevel(std::uint32_t) override
    {
        CreateCollisionActors();
        Lumora::Level* level = LUMORA_NEW Lumora::Level;
        Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetName("layer1");
        layer->SetCollisionProperties(Math::Vector2D(-1000.0f, -1000.0f), 2000, 2000, 100);
        level->AddLayer(layer);
        layer->AddStaticLineSegment(Math::Vector2D(0.0f, 150.0f), Math::Vector2D(600.0f, 150.0f), 0, 0);
        constexpr SpriteRow row = Sprite("probe", SpriteClass::Sprite, ListOf(PlayerAnimations),
                                         ContentPoint{500, 300}, 0, true, 1, 12)
                                      .Collision(1, true)
                                      .Body(1, false);
        const LayerBuild build{calls, collisionActors, layer, false};
        CreateSprite(row, build, slot);
        return level;
    }
    ContentCalls calls;
    ContentSlot slot;
};

TEST(ContentFirstFrame, ABodyStartsAtItsRowPositionWithoutSweepingFromTheOrigin)
{
    Math::InitializeScratch();
    {
        Core::SmartPointer<FloorFactory> factory(LUMORA_NEW FloorFactory);
        Core::SmartPointer<StepGame> game(
            LUMORA_NEW StepGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0));
        game->Tick(); // builds the level
        Lumora::GameObject* probe = factory->slot.Get();
        ASSERT_NE(nullptr, probe);
        ASSERT_NE(0u, probe->GetAttachedCollisionId());
        ASSERT_NE(0u, probe->GetPhysicsId());
        game->Step(1.0f / 60.0f);
        EXPECT_FALSE(probe->ObjectInCollision());
        EXPECT_NEAR(500.0f, probe->GetPosition().x, 1e-3f);
        EXPECT_NEAR(300.0f, probe->GetPosition().y, 1e-3f);
        Math::Vector2D velocity;
        ASSERT_TRUE(probe->GetVelocity(velocity));
        EXPECT_NEAR(0.0f, velocity.x, 1e-3f);
        EXPECT_NEAR(0.0f, velocity.y, 1e-3f);
    }
    Math::ShutdownScratch();
}

} // namespace
