/*
 * Exercises PAL::Window and the message pump against a real SDL window. WindowTest creates an 800
 * by 600 window for each test, drains the events creation queued, and resets the shared record, so
 * every test starts from a quiet queue. Callbacks installed on the window append a short name to
 * g_Calls, and veto callbacks copy g_Cancel into their cancel flag, so one ordered list shows
 * which callbacks fired and whether a request went through. Events are pushed into SDL's queue and
 * dispatched by PumpMessages, whose result says whether the loop goes on. Further suites check
 * title truncation against the X server and how X errors are reported.
 */
#include "PAL_MessagePump.h"
#include "PAL_Window.h"
#include "PlatformTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using PlatformTest::DrainEvents;
using PlatformTest::PushQuit;
using PlatformTest::PushWindowEvent;

// What the callbacks saw, in order.
std::vector<std::string> g_Calls;
// Every veto callback writes this into *cancel; true vetoes the request, so the matching done
// callback must not follow.
bool g_Cancel = false;

void Record(const std::string& call)
{
    g_Calls.push_back(call);
}

// Each request callback records its name before setting cancel, so a vetoed request still leaves a
// trace.
void OnMinimizeRequest(PAL::Window*, bool* cancel)
{
    Record("minimize?");
    *cancel = g_Cancel;
}
void OnMaximizeRequest(PAL::Window*, bool* cancel)
{
    Record("maximize?");
    *cancel = g_Cancel;
}
void OnRestoreRequest(PAL::Window*, bool* cancel)
{
    Record("restore?");
    *cancel = g_Cancel;
}
void OnCloseRequest(PAL::Window*, bool* cancel)
{
    Record("close?");
    *cancel = g_Cancel;
}
void OnMinimized(PAL::Window*) { Record("minimized"); }
void OnMaximized(PAL::Window*) { Record("maximized"); }
void OnRestored(PAL::Window*) { Record("restored"); }
void OnPaint(PAL::Window*) { Record("paint"); }
void OnDestroyed(PAL::Window*) { Record("destroyed"); }
// Records the size the event carried, so the sizing case can check that data1 and data2 arrive as
// width and height.
void OnSizing(PAL::Window*, int32_t width, int32_t height)
{
    Record("sizing " + std::to_string(width) + "x" + std::to_string(height));
}
// One callback serves both directions; the flag picks the recorded word.
void OnShown(PAL::Window*, bool shown) { Record(shown ? "shown" : "hidden"); }
void OnActivated(PAL::Window*, bool active) { Record(active ? "active" : "inactive"); }

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Window = new PAL::Window(800, 600);
        // Stops the test at once, with SDL's error text, when no window could be made; TearDown
        // still deletes the object.
        ASSERT_NE(nullptr, m_Window->GetHandle()) << SDL_GetError();
        // Creation queues window events of its own; dispatching them before the record is cleared
        // keeps them out of each test's expected calls.
        DrainEvents();
        g_Calls.clear();
        g_Cancel = false;
    }
    void TearDown() override
    {
        delete m_Window;
        // Dispatches what the deleted window left in the queue, so none of it reaches the next
        // test's window.
        DrainEvents();
    }

    // Installs every callback the event cases need, so a wrong callback firing shows up in the
    // record.
    void InstallAllCallbacks()
    {
        m_Window->SetMinimizeRequestCallback(&OnMinimizeRequest);
        m_Window->SetMaximizeRequestCallback(&OnMaximizeRequest);
        m_Window->SetRestoreRequestCallback(&OnRestoreRequest);
        m_Window->SetMinimizedCallback(&OnMinimized);
        m_Window->SetMaximizedCallback(&OnMaximized);
        m_Window->SetRestoredCallback(&OnRestored);
        m_Window->SetSizingCallback(&OnSizing);
        m_Window->SetShownCallback(&OnShown);
        m_Window->SetPaintCallback(&OnPaint);
        m_Window->SetCloseCallback(&OnCloseRequest);
        m_Window->SetDestroyedCallback(&OnDestroyed);
        m_Window->SetActivatedCallback(&OnActivated);
    }

    SDL_Window* Handle() const { return m_Window->GetHandle(); }
    Uint32 Flags() const { return SDL_GetWindowFlags(Handle()); }

    PAL::Window* m_Window = nullptr;
};

TEST_F(WindowTest, StartsHiddenForOpenGLCentredInTheUsableArea)
{
    EXPECT_TRUE(Flags() & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(Flags() & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(Flags() & SDL_WINDOW_RESIZABLE);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Handle(), &width, &height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);

    SDL_Rect area;
    ASSERT_EQ(0, SDL_GetDisplayUsableBounds(0, &area));
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(Handle(), &x, &y);
    // Centring uses integer halves of the spare room; a usable area 1920 wide starting at x 0
    // gives 0 + (1920 - 800) / 2 = 560.
    EXPECT_EQ(area.x + (area.w - 800) / 2, x);
    EXPECT_EQ(area.y + (area.h - 600) / 2, y);

    EXPECT_TRUE(m_Window->HasMinimizeBox());
    EXPECT_TRUE(m_Window->HasMaximizeBox());
    EXPECT_TRUE(m_Window->HasCaption());
    EXPECT_TRUE(m_Window->HasBorder());
    EXPECT_TRUE(m_Window->IsResizable());
    EXPECT_FALSE(m_Window->IsVisible());
    // A new window reports pixel format 0 until one is set.
    EXPECT_EQ(0, m_Window->GetPixelFormat());
    // FromHandle maps the SDL window back to the object that owns it.
    EXPECT_EQ(m_Window, PAL::Window::FromHandle(Handle()));
}

TEST_F(WindowTest, TheWindowSystemKnowsItByTheEngineClassName)
{
    EXPECT_STREQ("LUM3DRenderingWindow", PAL::WindowClassName);
    EXPECT_EQ("LUM3DRenderingWindow", PlatformTest::WindowClassOf(Handle()));
}

TEST(WindowPlacementTest, WindowThatDoesNotFitGoesToTheOrigin)
{
    SDL_Rect area = {0, 0, 0, 0};
    // Creating a window first brings SDL's video subsystem up, which SDL_GetDisplayUsableBounds
    // needs.
    PAL::Window probe(10, 10);
    ASSERT_EQ(0, SDL_GetDisplayUsableBounds(0, &area));
    // One side equal to the usable area is not strictly smaller.
    PAL::Window window(area.w, 100);
    ASSERT_NE(nullptr, window.GetHandle());
    int x = -1;
    int y = -1;
    SDL_GetWindowPosition(window.GetHandle(), &x, &y);
    // A window as wide as the usable area is not centred at all; both coordinates go to 0, not
    // just the one that does not fit.
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
}

TEST_F(WindowTest, KeepsItsStoredValues)
{
    m_Window->SetTitle("Duskvale");
    EXPECT_EQ("Duskvale", std::string(m_Window->GetTitle().c_str()));
    // The title is both kept in the object and handed to SDL.
    EXPECT_STREQ("Duskvale", SDL_GetWindowTitle(Handle()));

    m_Window->SetIcon("\\Resources\\GameIcon\\missing.ico"); // unreadable: no icon, path kept
    EXPECT_EQ("\\Resources\\GameIcon\\missing.ico", std::string(m_Window->GetIcon().c_str()));

    // 33 is only a value to store; GetPixelFormat returns whatever was set.
    m_Window->SetPixelFormat(33);
    EXPECT_EQ(33, m_Window->GetPixelFormat());

    m_Window->SetMaximizeBox(false);
    EXPECT_FALSE(m_Window->HasMaximizeBox());
}

TEST_F(WindowTest, TurningTheBorderOffKeepsTheClientArea)
{
    m_Window->SetBorder(false);
    EXPECT_FALSE(m_Window->HasBorder());
    EXPECT_TRUE(Flags() & SDL_WINDOW_BORDERLESS);
    // No border means no sizing frame either.
    EXPECT_FALSE(Flags() & SDL_WINDOW_RESIZABLE);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Handle(), &width, &height);
    // The client size stays 800 by 600 when the frame goes, so the drawing area neither shrinks
    // nor grows.
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);

    m_Window->SetBorder(true);
    EXPECT_FALSE(Flags() & SDL_WINDOW_BORDERLESS);
    // Restoring the border brings the sizing frame back as well.
    EXPECT_TRUE(Flags() & SDL_WINDOW_RESIZABLE);
}

TEST_F(WindowTest, StyleTopMostVisibilitySizeAndPosition)
{
    m_Window->SetResizable(false);
    EXPECT_FALSE(m_Window->IsResizable());
    EXPECT_FALSE(Flags() & SDL_WINDOW_RESIZABLE);

    m_Window->SetTopMost(true);
    EXPECT_TRUE(Flags() & SDL_WINDOW_ALWAYS_ON_TOP);
    m_Window->SetTopMost(false);
    EXPECT_FALSE(Flags() & SDL_WINDOW_ALWAYS_ON_TOP);

    // Shown only now; the window was created hidden.
    m_Window->SetVisible(true);
    EXPECT_TRUE(m_Window->IsVisible());
    EXPECT_TRUE(Flags() & SDL_WINDOW_SHOWN);

    m_Window->SetClientSize(640, 480);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(Handle(), &width, &height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);

    // Two different targets, so a GetPosition that returned a fixed point would fail one of the
    // checks.
    m_Window->SetPosition(0, 0);
    int32_t x = -1;
    int32_t y = -1;
    m_Window->GetPosition(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    m_Window->SetPosition(37, 21);
    m_Window->GetPosition(x, y);
    EXPECT_EQ(37, x);
    EXPECT_EQ(21, y);

    m_Window->SetVisible(false);
    EXPECT_FALSE(Flags() & SDL_WINDOW_SHOWN);
}

TEST_F(WindowTest, DestoryEndsTheWindowButKeepsTheObjectUsable)
{
    m_Window->SetDestroyedCallback(&OnDestroyed);
    m_Window->SetPixelFormat(5);
    SDL_Window* handle = Handle();
    // Ends the SDL window: the handle goes null, the pixel format resets to 0, the old handle no
    // longer maps back, and the destroyed callback fires once.
    m_Window->Destory();
    EXPECT_EQ(nullptr, m_Window->GetHandle());
    EXPECT_EQ(0, m_Window->GetPixelFormat());
    EXPECT_EQ(nullptr, PAL::Window::FromHandle(handle));
    EXPECT_EQ(std::vector<std::string>{"destroyed"}, g_Calls);

    // Without a window only the stored values change.
    m_Window->SetTitle("after");
    m_Window->SetBorder(false);
    m_Window->SetVisible(true);
    EXPECT_EQ("after", std::string(m_Window->GetTitle().c_str()));
    // IsVisible reports the stored value even with no window to show.
    EXPECT_TRUE(m_Window->IsVisible());
    int32_t x = -1;
    int32_t y = -1;
    m_Window->GetPosition(x, y);
    EXPECT_EQ(0, x);
    m_Window->Destory(); // a second time does nothing
    // Still one recorded call: the second Destory fired no destroyed callback.
    EXPECT_EQ(1u, g_Calls.size());
}

struct EventCase
{
    const char* name;
    // SDL window event id pushed to the window.
    Uint8 eventId;
    Sint32 data1;
    Sint32 data2;
    // Copied into g_Cancel, so every veto callback answers with it.
    bool cancel;
    // Expected record in order; paint entries count only for the expose event.
    std::vector<std::string> calls;
};

class WindowEventTest : public WindowTest, public ::testing::WithParamInterface<EventCase>
{
};

TEST_P(WindowEventTest, FiresTheMatchingCallbacks)
{
    const EventCase& c = GetParam();
    InstallAllCallbacks();
    g_Cancel = c.cancel;
    PushWindowEvent(Handle(), c.eventId, c.data1, c.data2);
    // Every event in this suite keeps the loop running, since the only close here is vetoed.
    EXPECT_TRUE(PAL::PumpMessages());
    // Only the pushed event's callbacks, whatever the X server adds.
    std::vector<std::string> seen;
    // Paint entries are dropped except in the expose case, as the X server may send expose events
    // of its own while the window exists.
    for (const std::string& call : g_Calls)
        if (call != "paint" || c.eventId == SDL_WINDOWEVENT_EXPOSED)
            seen.push_back(call);
    EXPECT_EQ(c.calls, seen);
}

// Each case pushes one event; a veto leaves only the request's name, and a request that goes
// through is followed by its done callback. Only a vetoed close appears here, because a close that
// goes through ends the loop and has tests of its own.
INSTANTIATE_TEST_SUITE_P(
    AllEvents, WindowEventTest,
    ::testing::Values(
        EventCase{"Minimize", SDL_WINDOWEVENT_MINIMIZED, 0, 0, false, {"minimize?", "minimized"}},
        EventCase{"MinimizeVetoed", SDL_WINDOWEVENT_MINIMIZED, 0, 0, true, {"minimize?"}},
        EventCase{"Maximize", SDL_WINDOWEVENT_MAXIMIZED, 0, 0, false, {"maximize?", "maximized"}},
        EventCase{"MaximizeVetoed", SDL_WINDOWEVENT_MAXIMIZED, 0, 0, true, {"maximize?"}},
        EventCase{"Restore", SDL_WINDOWEVENT_RESTORED, 0, 0, false, {"restore?", "restored"}},
        EventCase{"RestoreVetoed", SDL_WINDOWEVENT_RESTORED, 0, 0, true, {"restore?"}},
        EventCase{"Sizing", SDL_WINDOWEVENT_RESIZED, 640, 400, false, {"sizing 640x400"}},
        EventCase{"Shown", SDL_WINDOWEVENT_SHOWN, 0, 0, false, {"shown"}},
        EventCase{"Hidden", SDL_WINDOWEVENT_HIDDEN, 0, 0, false, {"hidden"}},
        EventCase{"Paint", SDL_WINDOWEVENT_EXPOSED, 0, 0, false, {"paint"}},
        EventCase{"CloseVetoed", SDL_WINDOWEVENT_CLOSE, 0, 0, true, {"close?"}},
        EventCase{"Activated", SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, false, {"active"}},
        EventCase{"Deactivated", SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, false, {"inactive"}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, NullVetoCallbacksDoNotCancel)
{
    m_Window->SetMinimizedCallback(&OnMinimized);
    // Only the done callback is set; with no request callback nothing cancels the minimise, so
    // minimized fires.
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(std::vector<std::string>{"minimized"}, g_Calls);
}

TEST_F(WindowTest, CancellingCloseKeepsTheLoopAndTheWindow)
{
    m_Window->SetCloseCallback(&OnCloseRequest);
    g_Cancel = true;
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(std::vector<std::string>{"close?"}, g_Calls);
    // A vetoed close leaves the window in place.
    EXPECT_NE(nullptr, m_Window->GetHandle());
}

TEST_F(WindowTest, CloseEndsTheLoopWithACallbackThatAgreesOrWithNone)
{
    m_Window->SetCloseCallback(&OnCloseRequest);
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE);
    // The close callback agreed, as g_Cancel is false, so the pump reports that the loop should
    // end.
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(std::vector<std::string>{"close?"}, g_Calls);
    EXPECT_NE(nullptr, m_Window->GetHandle()); // closing does not destroy

    // With no close callback at all, a close ends the loop as well.
    m_Window->SetCloseCallback(nullptr);
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::PumpMessages());
}

TEST_F(WindowTest, EventsOfADestroyedWindowAreDropped)
{
    InstallAllCallbacks();
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE);
    // Destroyed after the close is queued but before the pump, which must drop the event without
    // calling anything; the record is cleared because Destory itself recorded destroyed.
    m_Window->Destory();
    g_Calls.clear();
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_TRUE(g_Calls.empty());
}

TEST(MessagePumpTest, QuitStopsTheDrainAndLeavesLaterEventsQueued)
{
    PAL::Window window(320, 240);
    ASSERT_NE(nullptr, window.GetHandle());
    DrainEvents();
    g_Calls.clear();
    window.SetSizingCallback(&OnSizing);

    // The quit sits between two resizes: the first is dispatched, the quit makes PumpMessages
    // return false, and the second stays queued.
    PushWindowEvent(window.GetHandle(), SDL_WINDOWEVENT_RESIZED, 1, 1);
    PushQuit();
    PushWindowEvent(window.GetHandle(), SDL_WINDOWEVENT_RESIZED, 2, 2);

    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(std::vector<std::string>{"sizing 1x1"}, g_Calls);
    // The next pump dispatches the event left behind the quit.
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ((std::vector<std::string>{"sizing 1x1", "sizing 2x2"}), g_Calls);
}

TEST(MessagePumpTest, PostQuitEndsTheNextPumpOnce)
{
    DrainEvents();
    // A posted quit makes only the next pump return false; the one after is back to true.
    PAL::PostQuit();
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_TRUE(PAL::PumpMessages());
}

TEST_F(WindowTest, NoTextEventsAreProduced)
{
    // The window must not start SDL's text input, so keys arrive only as key events.
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// A title of `count` times `fill` followed by `tail`; `kept` bytes of it
// stay. SDL hands the X server no name that is not UTF-8.
struct TitleCase
{
    const char* name;
    std::size_t count;
    char fill;
    const char* tail;
    std::size_t kept;
    // False when the kept bytes are not UTF-8; the X server then holds no name of the kept length,
    // so only an upper bound is checked.
    bool utf8 = true;
};

class WindowTitleTest : public WindowTest, public ::testing::WithParamInterface<TitleCase>
{};

// The most bytes a title keeps.
constexpr std::size_t TitleBound = PAL::Window::MaxTitleBytes;

TEST_P(WindowTitleTest, KeepsAtMostTheBoundAndNeverSplitsACharacter)
{
    const TitleCase& c = GetParam();
    const std::string title = std::string(c.count, c.fill) + c.tail;
    m_Window->SetTitle(title);

    const std::string kept(m_Window->GetTitle().c_str(), m_Window->GetTitle().size());
    EXPECT_EQ(c.kept, kept.size());
    // The kept bytes must be the title's beginning, of exactly the expected length.
    EXPECT_TRUE(title.compare(0, c.kept, kept) == 0) << "not the title's beginning";
    // SDL receives exactly the kept bytes.
    EXPECT_EQ(kept, std::string(SDL_GetWindowTitle(Handle())));
    // What the X server holds as the window's name.
    if (c.utf8)
        EXPECT_EQ(long(c.kept), PlatformTest::WindowNameLengthOf(Handle()));
    else
        EXPECT_GE(long(TitleBound), PlatformTest::WindowNameLengthOf(Handle()));
}

// With bound B, TwoByteCharacterAcross is B-1 letters and then a two-byte character ending at B+1,
// so the whole character goes and B-1 bytes stay; FourByteCharacterAtTheEnd is B-4 letters and
// four bytes ending at B, so the character stays and only the '!' goes.
INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTitleTest,
    ::testing::Values(TitleCase{"Short", 0, 'a', "Duskvale", 8},
                      TitleCase{"ExactlyTheBound", TitleBound, 'a', "", TitleBound},
                      TitleCase{"OneByteBeyond", TitleBound + 1, 'a', "", TitleBound},
                      // e-acute, two bytes, across the bound.
                      TitleCase{"TwoByteCharacterAcross", TitleBound - 1, 'a', "\xC3\xA9", TitleBound - 1},
                      // The euro sign, three bytes, its last beyond the bound.
                      TitleCase{"ThreeByteCharacterAcross", TitleBound - 2, 'a', "\xE2\x82\xAC", TitleBound - 2},
                      // Four bytes ending at the bound, then one more.
                      TitleCase{"FourByteCharacterAtTheEnd", TitleBound - 4, 'a', "\xF0\x9F\x98\x80!", TitleBound},
                      TitleCase{"FourByteCharacterAcross", TitleBound - 1, 'a', "\xF0\x9F\x98\x80", TitleBound - 1},
                      // Continuation bytes only: no character to keep whole.
                      TitleCase{"NoCharacterAtAll", TitleBound + 8, '\x80', "", TitleBound, false},
                      // Far beyond the X server's largest request.
                      TitleCase{"SeventeenMebibytes", std::size_t(17) << 20, 'a', "", TitleBound}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// An error the X server answers with is one line on standard error, the first
// time an error of its kind comes, and the program goes on (Xlib's own
// handler would end it).
struct XErrorCase
{
    const char* name;
    PlatformTest::XRefusal refusal;
    const char* error;
    const char* request;
};

class XErrorTest : public WindowTest, public ::testing::WithParamInterface<XErrorCase>
{};

TEST_P(XErrorTest, IsReportedOnceAndTheProgramGoesOn)
{
    const XErrorCase& c = GetParam();
    ::testing::internal::CaptureStderr();
    const bool asked = PlatformTest::AskForWhatXRefuses(c.refusal);
    // Asked twice: the second error of the same kind must add no line, as the count of prefixed
    // lines checks.
    const bool askedAgain = PlatformTest::AskForWhatXRefuses(c.refusal);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Checked only after standard error is released, so a missing display does not leave the
    // capture running.
    ASSERT_TRUE(asked && askedAgain) << "no X display";

    std::size_t lines = 0;
    // Counts occurrences of the report prefix; searching again from at + 1 finds each one exactly
    // once.
    for (std::size_t at = errors.find("Lumora: X server: "); at != std::string::npos;
         at = errors.find("Lumora: X server: ", at + 1))
        ++lines;
    EXPECT_EQ(1u, lines) << errors;
    EXPECT_NE(std::string::npos, errors.find(c.error)) << errors;
    EXPECT_NE(std::string::npos, errors.find(c.request)) << errors;
    // The window's own connection still answers.
    m_Window->SetTitle("after");
    // 5 is the byte length of after, read back over the window's own connection.
    EXPECT_EQ(5, PlatformTest::WindowNameLengthOf(Handle()));
}

INSTANTIATE_TEST_SUITE_P(Refusals, XErrorTest,
                         ::testing::Values(XErrorCase{"BadWindow", PlatformTest::XRefusal::DestroyAGoneWindow,
                                                      "BadWindow", "X_DestroyWindow"},
                                           XErrorCase{"BadAtom", PlatformTest::XRefusal::DeleteAPropertyOfNoAtom,
                                                      "BadAtom", "X_DeleteProperty"}),
                         [](const ::testing::TestParamInfo<XErrorCase>& info) { return std::string(info.param.name); });
} // namespace
