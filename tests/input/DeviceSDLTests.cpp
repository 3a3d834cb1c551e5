// The devices over the real platform: SDL events through the message pump,
// and the real cursor of the X server.

#include "Input_KeyTable.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "PAL_InputState.h"
#include "PAL_MessagePump.h"
#include "PAL_Window.h"
// The event helpers of the platform layer's own tests.
#include "../platform/PlatformTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using PlatformTest::PushButton;
using PlatformTest::PushKey;

// An ASSERT in a void helper ends only the helper, so the calling test goes on even after a failed
// pump.
void Pump()
{
    ASSERT_TRUE(PAL::PumpMessages());
}

// The first pump starts the event queue. The first Update checks that the keyboard starts without
// waiting for a key to be released.
TEST(KeyboardOverSDLTest, KeyEventsThroughThePumpReachTheKeyboard)
{
    Pump(); // brings the queue up
    Input::KeyboardImp keyboard(Input::KeyboardImp::LocalMode);
    keyboard.Update();
    ASSERT_FALSE(keyboard.IsWaitingForRelease());

    // Both keys go down within one pump. After one Update, F12 counts as triggered and shift as
    // pressed, both as the generic shift key and as left shift. GetPressed reports the generic
    // Key_Shift.
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_F12, true);
    Pump();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::Key_F12));
    EXPECT_TRUE(keyboard.IsPressed(Input::Key_Shift));
    EXPECT_TRUE(keyboard.IsPressed(Input::Key_LeftShift));
    int32_t key = -1;
    ASSERT_TRUE(keyboard.GetPressed(key));
    EXPECT_EQ(Input::Key_Shift, key);

    // The keys are released in the reverse order. After the Update, both read up and no key is
    // down.
    PushKey(SDL_SCANCODE_F12, false);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    Pump();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsUp(Input::Key_F12));
    EXPECT_TRUE(keyboard.IsUp(Input::Key_Shift));
    EXPECT_FALSE(keyboard.AnyKey());
}

class MouseOverSDLTest : public ::testing::Test
{
protected:
    // The window is 800 by 600, borderless and placed at 100, 50, so its client pixels start
    // there. The loop pumps until PumpMessages returns true, without any limit. The mouse is then
    // updated at most twice to clear a wait for release.
    void SetUp() override
    {
        m_Window.reset(new PAL::Window(800, 600));
        ASSERT_NE(nullptr, m_Window->GetHandle()) << SDL_GetError();
        m_Window->SetBorder(false);
        m_Window->SetPosition(100, 50);
        m_Window->SetVisible(true);
        while (!PAL::PumpMessages())
        {
        }
        m_Mouse.reset(new MouseHolder);
        m_Mouse->mouse.SetWindow(m_Window->GetHandle());
        for (int i = 0; i < 2 && m_Mouse->mouse.IsWaitingForRelease(); ++i)
            m_Mouse->mouse.Update();
        ASSERT_FALSE(m_Mouse->mouse.IsWaitingForRelease());
    }
    // The mouse is released before the window whose handle it was given.
    void TearDown() override
    {
        m_Mouse.reset();
        m_Window.reset();
    }

    // Moves the cursor in screen coordinates, then lets Update sample it, so the reading shows
    // what the mouse takes from the platform.
    void WarpAndRead(int32_t screenX, int32_t screenY, int32_t& x, int32_t& y)
    {
        PAL::GetInputSource().SetCursorPosition(screenX, screenY);
        m_Mouse->mouse.Update();
        m_Mouse->mouse.GetPositionXY(x, y);
    }

    struct MouseHolder
    {
        Input::MouseImp mouse{Input::MouseImp::LocalMode};
    };
    std::unique_ptr<PAL::Window> m_Window;
    std::unique_ptr<MouseHolder> m_Mouse;
};

// The expected values follow x = screenX - 100 and y = 599 - (screenY - 50), held within 0 to 799
// and 0 to 599. For example, 40, 300 gives -60 held to 0, and 599 - 250 = 349. Likewise 300, 700
// gives -51 held to 0.
TEST_F(MouseOverSDLTest, WarpedCursorReadsInClientPixelsFromTheBottomLeft)
{
    const struct
    {
        const char* name;
        int32_t screenX, screenY, x, y;
        bool inWindow;
    } cases[] = {
        {"top-left pixel", 100, 50, 0, 599, true},   {"bottom-right pixel", 899, 649, 799, 0, true},
        {"left of the window", 40, 300, 0, 349, false}, {"below the window", 300, 700, 200, 0, false},
        {"right of the window", 950, 300, 799, 349, false}, {"above the window", 300, 10, 200, 599, false},
    };
    for (const auto& c : cases)
    {
        int32_t x = -1;
        int32_t y = -1;
        WarpAndRead(c.screenX, c.screenY, x, y);
        EXPECT_EQ(c.x, x) << c.name;
        EXPECT_EQ(c.y, y) << c.name;
        EXPECT_EQ(c.inWindow, m_Mouse->mouse.IsInWindow()) << c.name;
    }
}

// Client point 0, 0 is the bottom-left pixel, which is screen point 100, 649. The Update that
// follows reads the same point back.
TEST_F(MouseOverSDLTest, SetPositionMovesTheRealCursor)
{
    Input::MouseImp& mouse = m_Mouse->mouse;
    mouse.SetPosition(0, 0);
    int32_t x = -1;
    int32_t y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    int32_t screenX = 0;
    int32_t screenY = 0;
    PAL::GetInputSource().GetCursorPosition(screenX, screenY);
    EXPECT_EQ(100, screenX);
    EXPECT_EQ(649, screenY);

    mouse.Update(); // resampled from the X server
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
}

// The left button reads triggered on the first Update and pressed but no longer triggered on the
// second. Left is button 0 and right is button 2.
TEST_F(MouseOverSDLTest, ButtonEventsThroughThePumpReachTheMouse)
{
    Input::MouseImp& mouse = m_Mouse->mouse;
    PushButton(SDL_BUTTON_LEFT, true);
    Pump();
    mouse.Update();
    EXPECT_TRUE(mouse.IsTriggered(0));
    mouse.Update();
    EXPECT_TRUE(mouse.IsPressed(0));
    EXPECT_FALSE(mouse.IsTriggered(0));
    PushButton(SDL_BUTTON_LEFT, false);
    PushButton(SDL_BUTTON_RIGHT, true);
    Pump();
    mouse.Update();
    EXPECT_TRUE(mouse.IsUp(0));
    EXPECT_TRUE(mouse.IsTriggered(2));
    // The right button is released and pumped so that it is not left down.
    PushButton(SDL_BUTTON_RIGHT, false);
    Pump();
}

// Without a window, the position reads as the origin and the cursor counts as outside any window.
TEST(MouseWithoutWindowOverSDLTest, PositionIsTheOrigin)
{
    Input::MouseImp mouse(Input::MouseImp::LocalMode);
    mouse.Update();
    int32_t x = -1;
    int32_t y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_FALSE(mouse.IsInWindow());
}
} // namespace
