// The program body's frame loop and the rendering application's window,
// renderer and frame-rate limiter. The tests link their own CreateGame.

#include "RendererTestSupport.h"

#include "Engine_RenderingApplication.h"
#include "Engine_Run.h"

#include "PAL_MessagePump.h"
#include "PAL_WindowQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    // Tallies of every Application hook the test games receive, plus destructor runs; the
    // FrameLoop fixture resets it before each test, so every expectation counts from zero.
    struct Calls
    {
        int begin = 0;
        int tick = 0;
        int end = 0;
        int shutdown = 0;
        int destroyed = 0;
    };

    // Global because the games are built inside Engine::Run through CreateGame, where a test
    // cannot hand them a reference of its own.
    Calls g_Calls;
    // The factory that CreateGame consults; when it is empty CreateGame yields null, and the
    // FrameLoop fixture clears it so a later test never reuses an earlier test's lambda.
    std::function<Engine::Application*()> g_MakeGame;

    // Records each hook in g_Calls and asks to exit during the tick whose running number equals
    // quitAtTick; the tick is counted before the comparison, so it is at least 1 there and a game
    // built with 0 never exits by itself.
    class CountingGame : public Engine::Application
    {
    public:
        explicit CountingGame(int quitAtTick) : m_QuitAtTick(quitAtTick) {}
        ~CountingGame() override { ++g_Calls.destroyed; }

        void BeginFrame() override { ++g_Calls.begin; }
        void Tick() override
        {
            ++g_Calls.tick;
            // With quitAtTick 3, ticks 1 and 2 pass and Exit is called during tick 3, which is why
            // ExitDuringAFrameEndsTheLoopAfterIt expects exactly three of each hook.
            if (g_Calls.tick == m_QuitAtTick)
                Exit();
        }
        void EndFrame() override { ++g_Calls.end; }
        void Shutdown() override { ++g_Calls.shutdown; }

    private:
        int m_QuitAtTick;
    };

    // The tests read 800, 600 and 85 back as the renderer's width, height and refresh rate;
    // fullScreen picks the start mode, and VerticalSyncGoesThroughTheRenderer sets verticalSync by
    // name after this call.
    Engine::ApplicationSettings Settings(bool fullScreen)
    {
        Engine::ApplicationSettings settings = {800, 600, 85, 0, fullScreen, false};
        return settings;
    }

    // A rendering game that asks for the window to be closed during a frame.
    class ClosingGame : public Engine::RenderingApplication
    {
    public:
        // Always starts windowed, so the close request goes to an ordinary bordered window.
        ClosingGame() : Engine::RenderingApplication(Settings(false)) {}
        ~ClosingGame() override { ++g_Calls.destroyed; }

        void Tick() override
        {
            ++g_Calls.tick;
            // Posted during the second tick; the test expects exactly two ticks, so the request
            // has to end the loop at the next message pump and not a frame later.
            if (g_Calls.tick == 2)
                PAL::PostWindowCloseRequest(GetWindow());
        }
        void Shutdown() override { ++g_Calls.shutdown; }
    };

    // Drops whatever an earlier test left in the event queue.
    void DrainEvents()
    {
        // Pumps again while PumpMessages returns false, the value CloseCallbackAsksForTheLoopToEnd
        // expects after a close request, and stops at the first true; the cap of 16 keeps the loop
        // finite if false keeps coming.
        for (int i = 0; i < 16 && !PAL::PumpMessages(); ++i)
        {
        }
    }

    // Reads the mode from whichever display is installed at the time of the call, which is why the
    // Application fixture's declaration order matters.
    Renderer::ModeRecord Desktop()
    {
        return Renderer::DisplayModes::GetCurrentDisplayMode();
    }
}

// The program body's game factory, which Engine::Run calls; the name argument is ignored, and an
// empty g_MakeGame gives a null application.
void CreateGame(Core::SmartPointer<Engine::Application>& application, const char*)
{
    application = g_MakeGame ? g_MakeGame() : nullptr;
}

class FrameLoop : public ::testing::Test
{
protected:
    // Draining here keeps a quit or close left by an earlier test from ending this test's loop
    // before its first frame.
    FrameLoop()
    {
        g_Calls = Calls();
        DrainEvents();
    }
    ~FrameLoop() override { g_MakeGame = nullptr; }
};

// The quit is posted inside the factory, so it is already queued when Run reaches its loop: no
// frame hook runs, yet Shutdown and the destructor still run exactly once and the exit code is 0.
TEST_F(FrameLoop, QuitBeforeTheFirstFrameRunsNoFrame)
{
    g_MakeGame = [] {
        PAL::PostQuit();
        return new (__FILE__, __LINE__) CountingGame(0);
    };
    EXPECT_EQ(0, Engine::Run("ignored"));
    EXPECT_EQ(0, g_Calls.begin);
    EXPECT_EQ(0, g_Calls.tick);
    EXPECT_EQ(0, g_Calls.end);
    EXPECT_EQ(1, g_Calls.shutdown);
    EXPECT_EQ(1, g_Calls.destroyed);
}

// All three hooks run three times, so an Exit made during Tick still lets that frame's EndFrame
// happen before the loop ends.
TEST_F(FrameLoop, ExitDuringAFrameEndsTheLoopAfterIt)
{
    g_MakeGame = [] { return new (__FILE__, __LINE__) CountingGame(3); };
    EXPECT_EQ(0, Engine::Run(""));
    EXPECT_EQ(3, g_Calls.begin);
    EXPECT_EQ(3, g_Calls.tick);
    EXPECT_EQ(3, g_Calls.end);
    EXPECT_EQ(1, g_Calls.shutdown);
    EXPECT_EQ(1, g_Calls.destroyed);
}

// The observer sees each frame after its end; its "stop" ends the loop there,
// and the game is still shut down and released.
TEST_F(FrameLoop, ObserverSeesEveryFrameAndCanEndTheLoop)
{
    // Passed to Run as the observer's void* context; endsAtFirstCall keeps g_Calls.end as seen by
    // the first call, and the expected 1 shows the observer runs after EndFrame.
    struct Seen
    {
        int frames = 0;
        int endsAtFirstCall = -1;
        Engine::Application* application = nullptr;
    } seen;
    g_MakeGame = [] { return new (__FILE__, __LINE__) CountingGame(0); };
    // Returning true keeps the loop going; frames is incremented before the comparison, so calls 1
    // to 3 return true (1, 2, 3 < 4) and call 4 returns false, giving exactly four frames.
    const Engine::FrameObserver observer = [](Engine::Application& application, void* context) {
        Seen& self = *static_cast<Seen*>(context);
        if (self.frames++ == 0)
            self.endsAtFirstCall = g_Calls.end;
        self.application = &application;
        return self.frames < 4;
    };
    EXPECT_EQ(0, Engine::Run("", observer, &seen));
    EXPECT_EQ(4, seen.frames);
    EXPECT_EQ(1, seen.endsAtFirstCall);
    EXPECT_NE(nullptr, seen.application);
    EXPECT_EQ(4, g_Calls.tick);
    EXPECT_EQ(4, g_Calls.end);
    EXPECT_EQ(1, g_Calls.shutdown);
    EXPECT_EQ(1, g_Calls.destroyed);
}

// g_MakeGame is empty here, so CreateGame yields null; Run must then return 1 without calling
// Shutdown on anything.
TEST_F(FrameLoop, NoGameRunsNothing)
{
    // A program without a game failed: it says so by its exit code.
    EXPECT_EQ(1, Engine::Run(nullptr));
    EXPECT_EQ(0, g_Calls.shutdown);
}

// ClosingGame asks for the close in its second tick; the test expects exactly two ticks, with
// Shutdown and destruction still run once each.
TEST_F(FrameLoop, WindowCloseEndsTheLoopAfterTheCurrentDrain)
{
    g_MakeGame = [] { return new (__FILE__, __LINE__) ClosingGame; };
    EXPECT_EQ(0, Engine::Run(""));
    EXPECT_EQ(2, g_Calls.tick);
    EXPECT_EQ(1, g_Calls.shutdown);
    EXPECT_EQ(1, g_Calls.destroyed);
}

// Rendering applications under a display system that lists only the
// desktop's own mode, so that full screen never changes the real display.
// Its desktop is the real display's mode, read before it stands in for the
// window system's: a windowed start is centred on the real screen, and a
// window that leaves a full-screen start is centred on the desktop this
// display reports, so the two agree on a screen of any size.
class Application : public ::testing::Test
{
protected:
    // The only mode offered is the real screen's current one, read before display was installed,
    // so a full-screen request needs no mode change and display.changes stays empty.
    Application()
    {
        display.desktop = screen;
        display.modes.push_back(display.desktop);
        DrainEvents();
    }

    // A display whose mode cannot be read would leave no desktop to centre on.
    void SetUp() override
    {
        // A zero width or height would leave no desktop to centre on; ASSERT in SetUp stops the
        // test before its body runs.
        ASSERT_NE(0u, screen.width);
        ASSERT_NE(0u, screen.height);
    }

    // Read through the window system's display: it comes before `display`,
    // which installs itself as it is made.
    const Renderer::ModeRecord screen = Desktop();
    // Installed as the display for each Application test; the tests edit its desktop and modes and
    // read its changes.
    RendererTest::RecordingDisplay display;
};

// Constructing the application alone publishes it and its parts through the global getters; the
// defaults expected are 1000 frames per second, a 1 ms target, a current rate of 0 before any
// frame, and an unlocked limiter.
TEST_F(Application, PublishesItselfAndItsParts)
{
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
    EXPECT_EQ(application.Get(), Engine::GetApplication());
    EXPECT_EQ(application.Get(), Engine::GetRenderingApplication());
    EXPECT_EQ(&application->GetFontCache(), Engine::GetFontCache());
    EXPECT_EQ(application->GetRenderer().Get(), Renderer::GetRenderer().Get());
    EXPECT_EQ(application->GetKeyboard().Get(), Input::GetKeyboard());
    EXPECT_EQ(application->GetMouse().Get(), Input::GetMouse());
    EXPECT_EQ(application->GetWindow().GetHandle(), application->GetMouse()->GetWindow());
    EXPECT_TRUE(application->GetAnimationImageDirectory().empty());
    // The target time is 1000 divided by the rate, in milliseconds: 1000 / 1000 gives 1.0 here,
    // and 1000 / 60 gives about 16.667 in LimiterHoldsEveryFrameToTheTargetTime.
    EXPECT_EQ(1000.0, application->GetDesiredFrameRate());
    EXPECT_EQ(1.0, application->GetTargetFrameTime());
    EXPECT_EQ(0.0, application->GetCurrentFrameRate());
    EXPECT_FALSE(application->IsFrameRateLocked());

    const Renderer::DisplayMode mode = application->GetRenderer()->GetDisplayMode();
    EXPECT_EQ(800u, mode.width);
    EXPECT_EQ(600u, mode.height);
    EXPECT_EQ(85u, mode.refreshRate);
    // The settings give no colour depth, so the test expects the desktop's.
    EXPECT_EQ(Desktop().colorBits, mode.colorBits);
    EXPECT_EQ(&application->GetWindow(), mode.window);
}

// When the smart pointer's scope ends and the application goes, every global getter must return
// null again.
TEST_F(Application, GoneApplicationIsNoLongerPublished)
{
    {
        Core::SmartPointer<Engine::RenderingApplication> application(
            new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
        ASSERT_EQ(application.Get(), Engine::GetRenderingApplication());
    }
    EXPECT_EQ(nullptr, Engine::GetApplication());
    EXPECT_EQ(nullptr, Engine::GetRenderingApplication());
    EXPECT_EQ(nullptr, Engine::GetFontCache());
}

TEST_F(Application, WindowedStartIsCentredAndNotResizable)
{
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
    Engine::RenderingWindow& window = application->GetWindow();
    std::int32_t x = -1;
    std::int32_t y = -1;
    window.GetPosition(x, y);
    const Renderer::ModeRecord desktop = Desktop();
    // Only checked when the screen is larger than the window; on a smaller screen the expected
    // centre would be negative, and nothing is asserted then.
    if (desktop.width > 800 && desktop.height > 600)
    {
        // (112, 84) on a 1024 by 768 screen, (240, 212) on 1280 by 1024.
        EXPECT_EQ(static_cast<std::int32_t>((desktop.width - 800) / 2), x);
        EXPECT_EQ(static_cast<std::int32_t>((desktop.height - 600) / 2), y);
    }
    EXPECT_TRUE(window.HasBorder());
    EXPECT_FALSE(window.IsResizable());
    EXPECT_FALSE(PAL::IsWindowResizable(window));
    EXPECT_FALSE(window.HasMaximizeBox());
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FALSE(PAL::IsWindowTopMost(window));
    EXPECT_FALSE(application->IsFullScreen());
}

// A full-screen start is expected at the origin, borderless, topmost and with an 800 by 600 client
// area, while the display records no mode change.
TEST_F(Application, FullScreenStartIsBorderlessTopmostAtTheOrigin)
{
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(true)));
    Engine::RenderingWindow& window = application->GetWindow();
    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_TRUE(display.changes.empty());
    EXPECT_FALSE(window.HasBorder());
    EXPECT_TRUE(PAL::IsWindowTopMost(window));
    std::int32_t x = -1;
    std::int32_t y = -1;
    window.GetPosition(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PAL::GetWindowClientSize(window, width, height));
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);

    // Already full screen: nothing to do.
    application->ToggleFullScreen(true);
    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_FALSE(window.HasBorder());

    // The automatic toggle always switches.
    application->AutoToggleFullScreen();
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_TRUE(window.HasBorder());
    EXPECT_FALSE(PAL::IsWindowTopMost(window));
    ASSERT_TRUE(PAL::GetWindowClientSize(window, width, height));
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);
    // A window that started full screen has no earlier place of its own: it
    // lands where a windowed start would have put it, centred.
    const Renderer::ModeRecord desktop = Desktop();
    if (desktop.width > 800 && desktop.height > 600)
    {
        window.GetPosition(x, y);
        EXPECT_EQ(static_cast<std::int32_t>((desktop.width - 800) / 2), x);
        EXPECT_EQ(static_cast<std::int32_t>((desktop.height - 600) / 2), y);
    }
    // Toggling back to full screen still records no change on the display.
    application->AutoToggleFullScreen();
    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_TRUE(display.changes.empty());
}

// The position read before going full screen must be the one the window returns to, with its
// border, its 800 by 600 client area and without topmost.
TEST_F(Application, TogglingTwiceRestoresPositionAndSize)
{
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
    Engine::RenderingWindow& window = application->GetWindow();
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    window.GetPosition(x0, y0);

    application->ToggleFullScreen(true);
    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_TRUE(application->GetRenderer()->GetDisplayMode().fullScreen);
    EXPECT_FALSE(window.HasBorder());
    std::int32_t x = -1;
    std::int32_t y = -1;
    window.GetPosition(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_TRUE(PAL::IsWindowTopMost(window));
    EXPECT_TRUE(window.IsVisible());

    application->ToggleFullScreen(false);
    EXPECT_FALSE(application->IsFullScreen());
    window.GetPosition(x, y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(y0, y);
    int width = 0;
    int height = 0;
    PAL::GetWindowClientSize(window, width, height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);
    EXPECT_TRUE(window.HasBorder());
    EXPECT_FALSE(PAL::IsWindowTopMost(window));
}

// With no mode listed, the toggle is refused: IsFullScreen stays false and the window keeps its
// border and its place.
TEST_F(Application, RefusedModeLeavesTheWindowAsItIs)
{
    display.modes.clear();
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
    Engine::RenderingWindow& window = application->GetWindow();
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    window.GetPosition(x0, y0);
    application->AutoToggleFullScreen();
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_TRUE(window.HasBorder());
    std::int32_t x = -1;
    std::int32_t y = -1;
    window.GetPosition(x, y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(y0, y);
}

// A refused full-screen start keeps the full-screen window style, borderless and topmost, while
// IsFullScreen reports false.
TEST_F(Application, FullScreenStartRefusedStaysABorderlessWindow)
{
    display.modes.clear();
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(true)));
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_FALSE(application->GetWindow().HasBorder());
    EXPECT_TRUE(PAL::IsWindowTopMost(application->GetWindow()));
}

// Locked at 60, every frame has to last at least 1000 / 60 ms, so the measured rate is at most 60;
// the 1e-9 relative slack allows for rounding in the rate computed from the time.
TEST_F(Application, LimiterHoldsEveryFrameToTheTargetTime)
{
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
    application->SetDesiredFrameRate(60.0);
    EXPECT_DOUBLE_EQ(1000.0 / 60.0, application->GetTargetFrameTime());
    application->LockFrameRate(true);
    EXPECT_TRUE(application->IsFrameRateLocked());
    for (int frame = 0; frame < 5; ++frame)
    {
        application->BeginFrame();
        application->EndFrame();
        // A lower bound only: the frame lasted at least the target time.
        EXPECT_LE(application->GetCurrentFrameRate(), 60.0 * (1.0 + 1e-9)) << frame;
        EXPECT_GT(application->GetCurrentFrameRate(), 0.0) << frame;
    }
    // Restores the default rate, which the rejected rates below must leave in place.
    application->SetDesiredFrameRate(1000.0);
    EXPECT_EQ(1.0, application->GetTargetFrameTime());
    EXPECT_EQ(1000.0, application->GetDesiredFrameRate());

    // A rate that is not positive would hold the limiter forever: it is not
    // taken, and frames still end.
    for (double rate : {0.0, -30.0, std::nan("")})
    {
        application->SetDesiredFrameRate(rate);
        EXPECT_EQ(1000.0, application->GetDesiredFrameRate()) << rate;
        EXPECT_EQ(1.0, application->GetTargetFrameTime()) << rate;
    }
    // With the kept rate of 1000, a frame still ends.
    application->BeginFrame();
    application->EndFrame();
}

// Vertical sync from the settings goes to the renderer, and SetVSync(false) changes both IsVSync
// and the renderer's display mode.
TEST_F(Application, VerticalSyncGoesThroughTheRenderer)
{
    Engine::ApplicationSettings settings = Settings(false);
    settings.verticalSync = true;
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(settings));
    EXPECT_TRUE(application->IsVSync());
    application->SetVSync(false);
    EXPECT_FALSE(application->IsVSync());
    EXPECT_FALSE(application->GetRenderer()->GetDisplayMode().verticalSync);
}

// The close callback gets the window and a cancel flag; the test expects it to clear the flag and
// queue a request that makes the next PumpMessages return false.
TEST_F(Application, CloseCallbackAsksForTheLoopToEnd)
{
    Core::SmartPointer<Engine::RenderingApplication> application(
        new (__FILE__, __LINE__) Engine::RenderingApplication(Settings(false)));
    bool cancel = true;
    Engine::RenderingApplication::OnWindowClose(&application->GetWindow(), &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(PAL::PumpMessages());
}
