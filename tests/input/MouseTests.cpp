/*
 * Checks MouseImp against the fake input source, whose window has its client area at (100, 50),
 * 800 by 600, unless a test moves it. Tests set the cursor, buttons and cursor visibility on the
 * fake, call Update, and read button records, the move flag and positions in client pixels
 * measured from the bottom-left and clamped to the window. GetState and GetChanges export a local
 * mouse. A network mouse takes everything from SetState's 28 bytes, while ApplyChanges writes its
 * header and lists into any mouse. Like the keyboard, a local mouse ignores input until an idle
 * update ends its wait.
 */
#include "FakeInputSource.h"
#include "Input_MouseImp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Input::KeyRecord;
using Input::MouseImp;
using InputTest::ScopedFakeSource;
using InputTest::RecordBytes;

// The fake's window: client area at (100, 50), 800 by 600.
class MouseTest : public ::testing::Test
{
protected:
    // A local mouse on the fake window, past its initial wait. The wait's
    // idle test remembers one position for all mice, so a new mouse may see
    // the last one's position as a move and wait one update more.
    MouseImp& Local()
    {
        m_Mouse = LUMORA_NEW MouseImp(MouseImp::LocalMode);
        m_Mouse->SetWindow(m_Source.window);
        // The loop stops as soon as the wait ends; two updates suffice because the second sees the
        // same position as the first.
        for (int i = 0; i < 2 && m_Mouse->IsWaitingForRelease(); ++i)
            m_Mouse->Update();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_FALSE(m_Mouse->IsWaitingForRelease());
        return *m_Mouse;
    }
    void TearDown() override { delete m_Mouse; }

    // Sets only the fake's screen cursor; the mouse reads it at its next Update.
    void MoveTo(int32_t x, int32_t y)
    {
        m_Source.cursorX = x;
        m_Source.cursorY = y;
    }

    ScopedFakeSource m_Fake;
    InputTest::FakeInputSource& m_Source = m_Fake.source;
    MouseImp* m_Mouse = nullptr;
};

struct PositionCase
{
    const char* name;
    int32_t screenX;
    int32_t screenY;
    int32_t x;
    int32_t y;
    // Checked separately because clamping hides the window edge: LeftOfTheWindow and a cursor on
    // the left edge both read x 0.
    bool inWindow;
};

class MousePositionTest : public MouseTest, public ::testing::WithParamInterface<PositionCase>
{
};

// x = screenX − 100 and y = 599 − (screenY − 50), each clamped to 0..799 and 0..599; Middle: (500,
// 350) → (400, 299).
TEST_P(MousePositionTest, ClientPixelsFromTheBottomLeftClamped)
{
    const PositionCase& c = GetParam();
    MouseImp& mouse = Local();
    MoveTo(c.screenX, c.screenY);
    mouse.Update();
    int32_t x = -1;
    int32_t y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.x, mouse.GetPositionX());
    EXPECT_EQ(c.y, mouse.GetPositionY());
    EXPECT_FLOAT_EQ(float(c.x), mouse.GetPosition().x);
    EXPECT_FLOAT_EQ(float(c.y), mouse.GetPosition().y);
    EXPECT_EQ(c.inWindow, mouse.IsInWindow());
}

// BelowTheWindow: screenY 700 gives 599 − 650 = −51, clamped to 0; FarOutside clamps both axes, x
// to 0 and y to 0.
INSTANTIATE_TEST_SUITE_P(
    Positions, MousePositionTest,
    ::testing::Values(PositionCase{"TopLeftPixel", 100, 50, 0, 599, true},
                      PositionCase{"BottomRightPixel", 899, 649, 799, 0, true},
                      PositionCase{"Middle", 500, 350, 400, 299, true},
                      PositionCase{"LeftOfTheWindow", 20, 300, 0, 349, false},
                      PositionCase{"BelowTheWindow", 300, 700, 200, 0, false},
                      PositionCase{"RightOfTheWindow", 900, 300, 799, 349, false},
                      PositionCase{"AboveTheWindow", 300, 49, 200, 599, false},
                      PositionCase{"FarOutside", -5000, 9000, 0, 0, false}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

// SetPosition runs the conversion backwards: client (0, 0) → screen (100, 50 + 599) = (100, 649),
// and (799, 599) → (899, 50).
TEST_F(MouseTest, SetPositionPutsTheCursorInClientPixelsFromTheBottomLeft)
{
    MouseImp& mouse = Local();
    mouse.SetPosition(0, 0);
    EXPECT_EQ(100, m_Source.cursorX);
    EXPECT_EQ(649, m_Source.cursorY);
    int32_t x = -1;
    int32_t y = -1;
    // The new position reads back at once, with no Update in between.
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);

    mouse.SetPosition(799, 599);
    EXPECT_EQ(899, m_Source.cursorX);
    EXPECT_EQ(50, m_Source.cursorY);
}

// Without a window the mouse reports (0, 0), is never in the window, and SetPosition makes no
// platform call.
TEST_F(MouseTest, WithoutAWindowThePositionIsTheOrigin)
{
    MoveTo(500, 350);
    MouseImp mouse(MouseImp::LocalMode);
    mouse.Update();
    int32_t x = -1;
    int32_t y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_FALSE(mouse.IsInWindow());
    mouse.SetPosition(10, 10);
    EXPECT_EQ(0, m_Source.setCursorCalls);

    // A handle the platform does not know counts as no window.
    mouse.SetWindow(reinterpret_cast<PAL::WindowHandle>(0x2000));
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(0, x);
    EXPECT_FALSE(mouse.IsInWindow());
}

// The left button gives the same record sequence as a held key; the fourth, idle update lists
// nothing and GetChanges returns false.
TEST_F(MouseTest, ButtonHeldTwoUpdatesThenReleased)
{
    MouseImp& mouse = Local();
    const char* expected[] = {"11110", "10100", "00001", "00000"};
    const bool down[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i)
    {
        m_Source.buttons[PAL::VK_LeftButton] = down[i];
        mouse.Update();
        Input::MouseChangeHeader header;
        Input::KeyCodeVector buttons;
        Input::KeyRecordVector records;
        bool changed = mouse.GetChanges(header, buttons, records);
        EXPECT_EQ(i < 3, changed) << i;
        EXPECT_EQ(expected[i][0] == '1', mouse.IsPressed(0)) << i;
        EXPECT_EQ(expected[i][1] == '1', mouse.IsTriggered(0)) << i;
        EXPECT_EQ(expected[i][3] == '1', mouse.IsDown(0)) << i;
        EXPECT_EQ(expected[i][4] == '1', mouse.IsUp(0)) << i;
        if (i < 3)
        {
            ASSERT_EQ(1u, buttons.size());
            EXPECT_EQ(0, buttons[0]);
            EXPECT_EQ(expected[i], RecordBytes(records[0]));
        }
    }
}

// The fake's left, middle and right buttons become indices 0, 1 and 2; any other index answers
// false.
TEST_F(MouseTest, ButtonsMapToLeftMiddleRight)
{
    MouseImp& mouse = Local();
    m_Source.buttons[PAL::VK_MiddleButton] = true;
    m_Source.buttons[PAL::VK_RightButton] = true;
    mouse.Update();
    EXPECT_FALSE(mouse.IsPressed(0));
    EXPECT_TRUE(mouse.IsPressed(1));
    EXPECT_TRUE(mouse.IsPressed(2));
    for (int32_t button : {3, -1, 100})
    {
        EXPECT_FALSE(mouse.IsPressed(button)) << button;
        EXPECT_FALSE(mouse.IsTriggered(button)) << button;
        EXPECT_FALSE(mouse.IsDown(button)) << button;
        EXPECT_FALSE(mouse.IsUp(button)) << button;
    }
    Input::MouseChangeHeader header;
    Input::KeyCodeVector buttons;
    Input::KeyRecordVector records;
    ASSERT_TRUE(mouse.GetChanges(header, buttons, records));
    // Changed buttons are listed in ascending index order.
    EXPECT_EQ((Input::KeyCodeVector{1, 2}), buttons);
}

// A move alone makes GetChanges return true, and it empties both lists even with no button to
// report; the header carries the raw screen position (10, 20), not the clamped client one.
TEST_F(MouseTest, MoveWithoutButtonsIsAChangeWithEmptyLists)
{
    MouseImp& mouse = Local();
    MoveTo(10, 20);
    mouse.Update();
    EXPECT_TRUE(mouse.IsMoved());
    Input::MouseChangeHeader header;
    Input::KeyCodeVector buttons(2, 9);
    Input::KeyRecordVector records(2);
    EXPECT_TRUE(mouse.GetChanges(header, buttons, records));
    EXPECT_TRUE(buttons.empty());
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(1, header.moved);
    EXPECT_EQ(10, header.x);
    EXPECT_EQ(20, header.y);
    EXPECT_EQ(10, header.previousX); // previous takes the sample at once
    EXPECT_EQ(20, header.previousY);

    // A second update at the same place is neither a move nor a change.
    mouse.Update();
    EXPECT_FALSE(mouse.IsMoved());
    EXPECT_FALSE(mouse.GetChanges(header, buttons, records));
}

TEST_F(MouseTest, ResetWithAButtonHeldReportsNothingUntilRelease)
{
    MouseImp& mouse = Local();
    m_Source.buttons[PAL::VK_LeftButton] = true;
    mouse.Update();
    ASSERT_TRUE(mouse.IsPressed(0));

    mouse.Reset();
    EXPECT_TRUE(mouse.IsWaitingForRelease());
    EXPECT_FALSE(mouse.IsPressed(0));
    // While the button stays down each update keeps the wait going and reports nothing.
    for (int i = 0; i < 3; ++i)
    {
        mouse.Update();
        EXPECT_FALSE(mouse.IsPressed(0)) << i;
        Input::MouseChangeHeader header;
        Input::KeyCodeVector buttons;
        Input::KeyRecordVector records;
        EXPECT_FALSE(mouse.GetChanges(header, buttons, records)) << i;
    }
    m_Source.buttons[PAL::VK_LeftButton] = false;
    mouse.Update();
    EXPECT_FALSE(mouse.IsWaitingForRelease());
    m_Source.buttons[PAL::VK_LeftButton] = true;
    mouse.Update();
    EXPECT_TRUE(mouse.IsTriggered(0));
}

// The wait's idle test compares the cursor with the position remembered at its previous check, so
// moving the cursor by code during the wait costs one more update.
TEST_F(MouseTest, SetPositionDuringTheWaitCountsAsActivity)
{
    MouseImp& mouse = Local();
    mouse.Reset();
    mouse.Update(); // idle: remembers the position, wait ends
    ASSERT_FALSE(mouse.IsWaitingForRelease());

    mouse.Reset();
    mouse.SetPosition(5, 5);
    mouse.Update(); // moved since the last idle test
    EXPECT_TRUE(mouse.IsWaitingForRelease());
    mouse.Update();
    EXPECT_FALSE(mouse.IsWaitingForRelease());
}

TEST_F(MouseTest, StateTravelsToANetworkMouseAsTwentyEightBytes)
{
    MouseImp& mouse = Local();
    MoveTo(500, 350);
    m_Source.buttons[PAL::VK_RightButton] = true;
    m_Source.cursorVisible = false;
    mouse.Update();

    const void* data = nullptr;
    uint32_t size = 0;
    mouse.GetState(data, size);
    ASSERT_EQ(28u, size);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint8_t expected[28] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0,
                                  0x90, 0x01, 0, 0, 0x2B, 0x01, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, bytes, 28));

    // The remote reads the same 28 bytes back: right button pressed and triggered, moved, inside,
    // cursor hidden, at (400, 299).
    MouseImp remote(MouseImp::NetworkMode);
    remote.SetState(data, size);
    EXPECT_TRUE(remote.IsPressed(2));
    EXPECT_TRUE(remote.IsTriggered(2));
    EXPECT_TRUE(remote.IsMoved());
    EXPECT_TRUE(remote.IsInWindow());
    EXPECT_FALSE(remote.IsCursorVisible());
    EXPECT_EQ(400, remote.GetPositionX());
    EXPECT_EQ(299, remote.GetPositionY());

    // A network mouse sends nothing and has no window.
    remote.GetState(data, size);
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, size);
    // SetWindow on a network mouse is ignored, so GetWindow stays nullptr.
    remote.SetWindow(m_Source.window);
    EXPECT_EQ(nullptr, remote.GetWindow());
}

// On a network mouse SetState accepts only a non-null payload of exactly 28 bytes; any other call
// leaves the state as it was, here unpressed at x 0.
TEST_F(MouseTest, SetStateTakesExactlyTwentyEightBytesOnANetworkMouse)
{
    uint8_t payload[29] = {};
    payload[0] = 1; // left held
    payload[16] = 7;
    MouseImp remote(MouseImp::NetworkMode);
    for (uint32_t size : {27u, 29u, 0u})
    {
        remote.SetState(payload, size);
        EXPECT_FALSE(remote.IsPressed(0)) << size;
        EXPECT_EQ(0, remote.GetPositionX()) << size;
    }
    remote.SetState(nullptr, 28);
    EXPECT_FALSE(remote.IsPressed(0));

    // A local mouse ignores SetState even with a valid 28-byte payload.
    MouseImp& local = Local();
    local.SetState(payload, 28);
    EXPECT_FALSE(local.IsPressed(0));

    // Byte 0 set to 1 and byte 16 set to 7 come back as button 0 pressed and position x 7.
    remote.SetState(payload, 28);
    EXPECT_TRUE(remote.IsPressed(0));
    EXPECT_EQ(7, remote.GetPositionX());
}

// ApplyChanges pairs buttons with records up to the shorter list and skips indices past 2: 0 gets
// the press, 5 is dropped, 2 gets the release, and 1, left without a record, stays empty. The
// screen position (300, 250) becomes client (200, 399).
TEST_F(MouseTest, ApplyChangesTakesThePositionAndTheValidButtons)
{
    MouseImp& mouse = Local();
    Input::MouseChangeHeader header = {0, 0, 1, 300, 250};
    Input::KeyCodeVector buttons = {0, 5, 2, 1};
    Input::KeyRecordVector records = {{1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {0, 0, 0, 0, 1}}; // one short
    mouse.ApplyChanges(header, buttons, records);
    EXPECT_TRUE(mouse.IsTriggered(0));
    EXPECT_FALSE(mouse.IsPressed(1));
    EXPECT_TRUE(mouse.IsUp(2));
    EXPECT_TRUE(mouse.IsMoved());
    EXPECT_EQ(200, mouse.GetPositionX());
    EXPECT_EQ(399, mouse.GetPositionY());

    // Empty lists clear every button record.
    mouse.ApplyChanges(header, Input::KeyCodeVector(), Input::KeyRecordVector());
    EXPECT_FALSE(mouse.IsMoved()); // same place as the previous change
    EXPECT_FALSE(mouse.IsPressed(0));
}

// A replay's frame hands the mouse any 32-bit screen position; the window
// may sit anywhere on the screen, partly off it too.
struct ReplayedPositionCase
{
    const char* name;
    int32_t left; // the client area's top-left corner, 800 by 600
    int32_t top;
    int32_t screenX;
    int32_t screenY;
    int32_t x;
    int32_t y;
    bool inWindow;
};

class MouseReplayedPositionTest : public MouseTest, public ::testing::WithParamInterface<ReplayedPositionCase>
{};

// Local is built after the fake window is moved; ApplyChanges hands over a raw screen position
// that is clamped like a polled one, and the difference must not wrap: OffScreenXAtTheHighestValue
// lies Max32 + 300 from the corner, beyond int32, yet reads 799.
TEST_P(MouseReplayedPositionTest, ReadsTheWindowEdgeAndWhetherItIsInside)
{
    const ReplayedPositionCase& c = GetParam();
    m_Source.left = c.left;
    m_Source.top = c.top;
    MouseImp& mouse = Local();
    const Input::MouseChangeHeader header = {0, 0, 0, c.screenX, c.screenY};
    mouse.ApplyChanges(header, Input::KeyCodeVector(), Input::KeyRecordVector());
    EXPECT_EQ(c.inWindow, mouse.IsInWindow());
    int32_t x = -1;
    int32_t y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);

    // The state a network player would send carries the same answers.
    const void* data = nullptr;
    uint32_t size = 0;
    mouse.GetState(data, size);
    ASSERT_EQ(28u, size);
    // Read decodes the bytes GetState wrote, so what a network player receives matches the local
    // answers.
    const Input::MouseState state = Input::MouseState::Read(static_cast<const uint8_t*>(data));
    EXPECT_EQ(c.x, state.x);
    EXPECT_EQ(c.y, state.y);
    EXPECT_EQ(c.inWindow ? 1 : 0, state.inWindow);
}

constexpr int32_t Min32 = INT32_MIN;
constexpr int32_t Max32 = INT32_MAX;

// OffScreenOrigin: (0 + 300, 599 − (0 + 200)) = (300, 399); FarCornerInside: Max32 − (Max32 − 799)
// = 799 and 599 − 599 = 0, both inside the window.
INSTANTIATE_TEST_SUITE_P(
    Limits, MouseReplayedPositionTest,
    ::testing::Values(
        // The window at (100, 50).
        ReplayedPositionCase{"XAtTheLowestValue", 100, 50, Min32, 100, 0, 549, false},
        ReplayedPositionCase{"YAtTheLowestValue", 100, 50, 300, Min32, 200, 599, false},
        ReplayedPositionCase{"XAtTheHighestValue", 100, 50, Max32, 100, 799, 549, false},
        ReplayedPositionCase{"YAtTheHighestValue", 100, 50, 300, Max32, 200, 0, false},
        ReplayedPositionCase{"BothAtTheLowestValue", 100, 50, Min32, Min32, 0, 599, false},
        ReplayedPositionCase{"BothAtTheHighestValue", 100, 50, Max32, Max32, 799, 0, false},
        ReplayedPositionCase{"ScreenOrigin", 100, 50, 0, 0, 0, 599, false},
        ReplayedPositionCase{"LeftEdgeInside", 100, 50, 100, 300, 0, 349, true},
        ReplayedPositionCase{"LeftEdgeOutside", 100, 50, 99, 300, 0, 349, false},
        ReplayedPositionCase{"RightEdgeInside", 100, 50, 899, 300, 799, 349, true},
        ReplayedPositionCase{"RightEdgeOutside", 100, 50, 900, 300, 799, 349, false},
        ReplayedPositionCase{"TopEdgeInside", 100, 50, 300, 50, 200, 599, true},
        ReplayedPositionCase{"TopEdgeOutside", 100, 50, 300, 49, 200, 599, false},
        ReplayedPositionCase{"BottomEdgeInside", 100, 50, 300, 649, 200, 0, true},
        ReplayedPositionCase{"BottomEdgeOutside", 100, 50, 300, 650, 200, 0, false},
        // The window at the screen's origin.
        ReplayedPositionCase{"OriginAtTheOrigin", 0, 0, 0, 0, 0, 599, true},
        ReplayedPositionCase{"OriginWindowXAtTheLowestValue", 0, 0, Min32, 0, 0, 599, false},
        // The window partly off the screen's top-left: the highest values
        // lie more than 2^31 - 1 pixels from its corner.
        ReplayedPositionCase{"OffScreenXAtTheHighestValue", -300, -200, Max32, 0, 799, 399, false},
        ReplayedPositionCase{"OffScreenYAtTheHighestValue", -300, -200, 0, Max32, 300, 0, false},
        ReplayedPositionCase{"OffScreenBothAtTheLowestValue", -300, -200, Min32, Min32, 0, 599, false},
        ReplayedPositionCase{"OffScreenOrigin", -300, -200, 0, 0, 300, 399, true},
        ReplayedPositionCase{"OffScreenLeftEdgeInside", -300, -200, -300, -200, 0, 599, true},
        ReplayedPositionCase{"OffScreenLeftEdgeOutside", -300, -200, -301, -200, 0, 599, false},
        // The window at the far right and bottom of the 32-bit range.
        ReplayedPositionCase{"FarCornerInside", Max32 - 799, Max32 - 599, Max32, Max32, 799, 0, true},
        ReplayedPositionCase{"FarCornerLowestValues", Max32 - 799, Max32 - 599, Min32, Min32, 0, 599, false}),
    [](const ::testing::TestParamInfo<ReplayedPositionCase>& info) { return std::string(info.param.name); });

// The local mouse forwards visibility to the platform; the network mouse's call leaves the fake's
// flag false.
TEST_F(MouseTest, CursorVisibilityGoesToThePlatformOnlyForTheLocalMouse)
{
    MouseImp& mouse = Local();
    mouse.SetCursorVisible(false);
    EXPECT_FALSE(m_Source.cursorVisible);
    EXPECT_FALSE(mouse.IsCursorVisible());
    MouseImp remote(MouseImp::NetworkMode);
    remote.SetCursorVisible(true);
    EXPECT_FALSE(m_Source.cursorVisible);
}

// CreateMouse sets the global mouse, a network mouse leaves it alone, and it reads nullptr once
// the last pointer is gone.
TEST_F(MouseTest, CreateFunctionsAndTheGlobalMouse)
{
    {
        Core::SmartPointer<Input::Mouse> local = Input::CreateMouse();
        EXPECT_EQ(local.Get(), Input::GetMouse());
        Core::SmartPointer<Input::Mouse> remote = Input::CreateNetworkMouse();
        EXPECT_EQ(local.Get(), Input::GetMouse());
        EXPECT_NE(remote.Get(), local.Get());
    }
    EXPECT_EQ(nullptr, Input::GetMouse());
}
} // namespace
