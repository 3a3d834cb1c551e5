// The player standing on a moving platform rides it: the platform's
// velocity becomes his, so he keeps his place on it as it shuttles.

#include <gtest/gtest.h>

#include <algorithm>

#include "Duskvale_MovingPlatform.h"
#include "PlayerRoom.h"
#include "TriggerTestSupport.h"

namespace
{

using Math::Vector2D;

class PlatformRider : public PlayerTest::Room
{
};

TEST_F(PlatformRider, ThePlayerOnAShuttlingPlatformIsCarriedOutAndBack)
{
    // Every path file as the platform tests write them: "horizontalPath"
    // shuttles 200 right and back.
    TriggerTest::WritePlatformPath("horizontalPath", {Vector2D(0.0f, 0.0f), Vector2D(200.0f, 0.0f),
                                                      Vector2D(0.0f, 0.0f)});
    MovingPlatform* platform = nullptr;
    Start([&](Lumora::Layer& room) {
        Collision2D::CollisionActor* slab = PlayerTest::MakeBoxActor(150.0f, 16.0f, 0);
        game->AddCollisionAssets(slab);
        platform = LUMORA_NEW MovingPlatform(TriggerTest::OneFrameSheet());
        PlayerTest::PlaceMoving(room, platform, "moving", Vector2D(-1000.0f, -100.0f), slab);
    });
    ASSERT_NE(nullptr, platform);
    // On it, at rest, before it moves off: without its path the platform
    // waits at its start.
    Core::SmartPointer<Lumora::PolylinePath> path = platform->followers[0].path;
    platform->followers[0].path = nullptr;
    platform->SetPath("horizontalPath");
    // Put there without a sweep from where he stood.
    man->SetOldPosition(Vector2D(-1000.0f, -45.0f));
    FramesUntil([&] { return State() == "IDLE"; }, 120);
    ASSERT_EQ("IDLE", State());
    const float offset = man->GetPositionX() - platform->GetPositionX();

    const float start = platform->GetPositionX();
    platform->followers[0].path = path;
    float farthest = 0.0f;
    for (int i = 0; i < 240; ++i)
    {
        Frame();
        farthest = std::max(farthest, platform->GetPositionX() - start);
        ASSERT_NEAR(offset, man->GetPositionX() - platform->GetPositionX(), 3.0f) << i;
    }
    EXPECT_NEAR(120.0f, farthest, 2.0f);
    EXPECT_NEAR(start, platform->GetPositionX(), 2.0f);
}

} // namespace
