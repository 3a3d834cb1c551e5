// The program's wiring: CreateGame builds a framework game with the game's
// values over the placeholder factory, and the frame loop's three calls run
// it frame after frame until a quit request ends the loop.

#include <gtest/gtest.h>

#include "Engine_Run.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Game.h"
#include "Lumora_Viewport.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"
#include "Physics_PhysicsEngine.h"

namespace
{

TEST(Program, RunsItsFramesAndQuitsCleanly)
{
    Math::InitializeScratch();
    {
        Core::SmartPointer<Engine::Application> application;
        CreateGame(application, "");
        ASSERT_TRUE(application);
        Lumora::Game* game = dynamic_cast<Lumora::Game*>(application.Get());
        ASSERT_NE(nullptr, game);
        EXPECT_EQ(game, Lumora::GetGame());
        EXPECT_EQ("Duskvale", game->GetTitle());
        EXPECT_EQ(Lumora::Game::GetDirectory() + "\\Resources\\GameIcon\\GameIcon.ico", game->GetIcon());
        EXPECT_DOUBLE_EQ(60.0, game->GetDesiredFrameRate());
        EXPECT_TRUE(game->IsFrameRateLocked());
        EXPECT_FLOAT_EQ(15.0f, game->GetPhysicsEngine()->GetScale());
        EXPECT_EQ(150u, game->GetPhysicsEngine()->GetAccuracy());
        EXPECT_FLOAT_EQ(1.0f, game->GetMasterVolume());

        int frames = 0;
        while (PAL::PumpMessages())
        {
            application->BeginFrame();
            application->Tick();
            application->EndFrame();
            if (++frames == 120)
                application->Exit();
        }
        EXPECT_EQ(120, frames);

        // The placeholder's level: three layers, the third far back, and a
        // screen clear.
        Lumora::Level* level = game->GetCurrentLevel();
        ASSERT_NE(nullptr, level);
        ASSERT_EQ(3u, level->GetLayersCount());
        EXPECT_FLOAT_EQ(724.264f, level->GetLayer(2)->GetZOrder());
        EXPECT_TRUE(level->GetClearBackBuffer());
        ASSERT_EQ(1u, level->GetViewportsCount());
        const Lumora::Viewport* viewport = level->GetViewport(0);
        EXPECT_EQ(800, viewport->GetWidth());
        EXPECT_EQ(600, viewport->GetHeight());
        ASSERT_NE(nullptr, viewport->GetCamera());
        EXPECT_EQ("camera0", viewport->GetCamera()->GetName());
        EXPECT_EQ(level->GetLayer(2), viewport->GetCamera()->GetLayer());
        // Frames were stepped: the time between Ticks was measured.
        EXPECT_GT(game->GetLastFrameTime(), 0.0);

        application->Shutdown();
        EXPECT_EQ(nullptr, Lumora::Engines::GetCollisionEngine());
        EXPECT_EQ(nullptr, game->GetCurrentLevel());
    }
    EXPECT_EQ(nullptr, Lumora::GetGame());
    Math::ShutdownScratch();
}

} // namespace
