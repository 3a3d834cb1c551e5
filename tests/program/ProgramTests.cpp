// The program's wiring: CreateGame builds the game over its level factory,
// and the frame loop's three calls run it frame after frame, from the splash
// screen, through a hot key, until a quit request ends the loop. The frames
// run on a clock the test moves, so the game's time is counted in frames
// whatever the pace of the test's thread.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "Core_AllocationFailure.h"
#include "Engine_Run.h"
#include "FakeInputSource.h"
#include "GUI_HUD.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_Game.h"
#include "Lumora_Viewport.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"
#include "Physics_PhysicsEngine.h"
#include "TestClock.h"

namespace
{

// One frame of game time: a whole number of milliseconds just past the 60 Hz
// frame the game locks its rate to, so the limiter ends a frame at once.
constexpr double FrameMs = 17.0;

TEST(Program, RunsItsFramesAndQuitsCleanly)
{
    // 120 frames are 2 s of game time, however long they take: the splash
    // screen, which moves on to the title by itself after 13 s, still shows
    // when the hot key goes down.
    const TestSupport::ManualClock clock;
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

        // Keys come from the test: Shift + '3' goes down at frame 60.
        InputTest::FakeInputSource keys;
        PAL::SetInputSource(&keys);
        const auto levelName = [&] {
            Lumora::Level* level = game->GetCurrentLevel();
            return level != nullptr ? level->GetName().ToStdString() : std::string("(none)");
        };
        int frames = 0;
        while (PAL::PumpMessages())
        {
            application->BeginFrame();
            application->Tick();
            // The frame lasts its time before the limiter looks at it.
            TestSupport::ManualClock::now += FrameMs;
            application->EndFrame();
            ++frames;
            if (frames == 1)
            {
                EXPECT_EQ("splash", levelName());
                ASSERT_NE(nullptr, GUI::HUD::GetInstance());
                EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible());
            }
            if (frames == 59)
            {
                keys.SetKey(0x10, true);
                keys.SetKey('3', true);
            }
            // Requested at frame 60, carried out at the next frame.
            if (frames == 60)
            {
                EXPECT_EQ("splash", levelName());
            }
            if (frames == 61)
            {
                EXPECT_EQ("level1", levelName());
            }
            if (frames == 120)
                application->Exit();
        }
        PAL::SetInputSource(nullptr);
        EXPECT_EQ(120, frames);

        // The frame of the level: three layers, the third far back, one
        // viewport through "camera0".
        Lumora::Level* level = game->GetCurrentLevel();
        ASSERT_NE(nullptr, level);
        EXPECT_EQ(2u, game->GetCurrentLevelIndex());
        ASSERT_EQ(3u, level->GetLayersCount());
        EXPECT_FLOAT_EQ(724.26398f, level->GetLayer(2)->GetZOrder());
        ASSERT_EQ(1u, level->GetViewportsCount());
        const Lumora::Viewport* viewport = level->GetViewport(0);
        EXPECT_EQ(800, viewport->GetWidth());
        EXPECT_EQ(600, viewport->GetHeight());
        ASSERT_NE(nullptr, viewport->GetCamera());
        EXPECT_EQ("camera0", viewport->GetCamera()->GetName());
        EXPECT_EQ(level->GetLayer(2), viewport->GetCamera()->GetLayer());
        // Frames were stepped: the time between Ticks was measured.
        EXPECT_DOUBLE_EQ(FrameMs, game->GetLastFrameTime());

        application->Shutdown();
        EXPECT_EQ(nullptr, Lumora::Engines::GetCollisionEngine());
        EXPECT_EQ(nullptr, game->GetCurrentLevel());
    }
    EXPECT_EQ(nullptr, Lumora::GetGame());
    Math::ShutdownScratch();
}

// The program body in a child process whose engine object allocation after
// the first `before` ones fails: the exit code and what it wrote on standard
// error.
struct StartUp
{
    int exitCode = -1;
    std::string errors;
};

StartUp RunWithAllocationFailure(int before)
{
    int pipeEnds[2];
    StartUp result;
    if (pipe(pipeEnds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        Core::FailObjectAllocationAfter(before);
        _exit(Engine::Run(""));
    }
    close(pipeEnds[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        result.errors.append(buffer, std::size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

TEST(Program, AnAllocationFailureWhileTheGameIsCreatedSaysWhyAndFails)
{
    // The level factory's allocation, then the game's.
    for (int before : {0, 1})
    {
        const StartUp run = RunWithAllocationFailure(before);
        EXPECT_NE(0, run.exitCode) << before;
        EXPECT_NE(std::string::npos, run.errors.find("Duskvale: the game could not be created: out of memory"))
            << before << ": " << run.errors;
    }
}

} // namespace
