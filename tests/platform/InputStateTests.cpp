/*
 * Tests of the input layer. SDL key and mouse events are pushed and pumped, and then the keyboard
 * state from the current InputSource must show each mapped virtual key with KeyDownBit set or
 * clear. Parameterized suites cover single keys and left/right modifier pairs with their shared
 * code. Other tests cover unmapped keys, cursor position and client area, cursor visibility, and
 * replacing the global input source. Fixture tests drain pending events first, so events left by
 * earlier tests cannot change the state.
 */
#include "PAL_InputState.h"
#include "PAL_Window.h"
#include "PlatformTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using PlatformTest::DrainEvents;
using PlatformTest::PushButton;
using PlatformTest::PushKey;

bool IsDown(uint8_t virtualKey)
{
    // The state holds one byte per virtual key, and the code is used directly as the index.
    uint8_t keys[256];
    PAL::GetInputSource().GetKeyboardState(keys);
    return (keys[virtualKey] & PAL::KeyDownBit) != 0;
}

void Pump()
{
    // Every pump is expected to report true.
    EXPECT_TRUE(PAL::PumpMessages());
}

class InputStateTest : public ::testing::Test
{
protected:
    void SetUp() override { DrainEvents(); }
};

struct KeyCase
{
    const char* name;
    SDL_Scancode scancode;
    uint8_t virtualKey;
};

class ScancodeTest : public InputStateTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(ScancodeTest, KeyEventsReachTheirVirtualKey)
{
    const KeyCase& c = GetParam();
    // Press and release are pumped separately, so the state can be checked after each one.
    PushKey(c.scancode, true);
    Pump();
    EXPECT_TRUE(IsDown(c.virtualKey));
    PushKey(c.scancode, false);
    Pump();
    EXPECT_FALSE(IsDown(c.virtualKey));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScancodeTest,
    ::testing::Values(KeyCase{"A", SDL_SCANCODE_A, 0x41}, KeyCase{"Z", SDL_SCANCODE_Z, 0x5A},
                      KeyCase{"Digit5", SDL_SCANCODE_5, 0x35}, KeyCase{"Digit0", SDL_SCANCODE_0, 0x30},
                      KeyCase{"F12", SDL_SCANCODE_F12, 0x7B}, KeyCase{"Left", SDL_SCANCODE_LEFT, 0x25},
                      KeyCase{"Up", SDL_SCANCODE_UP, 0x26}, KeyCase{"Right", SDL_SCANCODE_RIGHT, 0x27},
                      KeyCase{"Down", SDL_SCANCODE_DOWN, 0x28}, KeyCase{"Keypad1", SDL_SCANCODE_KP_1, 0x61},
                      KeyCase{"Escape", SDL_SCANCODE_ESCAPE, 0x1B}, KeyCase{"Enter", SDL_SCANCODE_RETURN, 0x0D},
                      KeyCase{"Space", SDL_SCANCODE_SPACE, 0x20}, KeyCase{"Semicolon", SDL_SCANCODE_SEMICOLON, 0xBA},
                      KeyCase{"Apostrophe", SDL_SCANCODE_APOSTROPHE, 0xDE}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct ModifierCase
{
    const char* name;
    SDL_Scancode left;
    SDL_Scancode right;
    // The shared code must be down while either side is held, alongside the side-specific codes.
    uint8_t generic;
    uint8_t leftKey;
    uint8_t rightKey;
};

class ModifierTest : public InputStateTest, public ::testing::WithParamInterface<ModifierCase>
{
};

TEST_P(ModifierTest, GenericCodeIsDownWhileEitherSideIs)
{
    const ModifierCase& c = GetParam();
    PushKey(c.left, true);
    Pump();
    EXPECT_TRUE(IsDown(c.generic));
    EXPECT_TRUE(IsDown(c.leftKey));
    EXPECT_FALSE(IsDown(c.rightKey));

    // The right press and the left release go through in one pump, and the shared code stays down
    // because the right side is still held.
    PushKey(c.right, true);
    PushKey(c.left, false);
    Pump();
    EXPECT_TRUE(IsDown(c.generic)) << "the right side is still held";
    EXPECT_FALSE(IsDown(c.leftKey));
    EXPECT_TRUE(IsDown(c.rightKey));

    PushKey(c.right, false);
    Pump();
    EXPECT_FALSE(IsDown(c.generic));
    EXPECT_FALSE(IsDown(c.rightKey));
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ModifierTest,
    ::testing::Values(ModifierCase{"Shift", SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, 0x10, 0xA0, 0xA1},
                      ModifierCase{"Control", SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, 0x11, 0xA2, 0xA3},
                      ModifierCase{"Alt", SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, 0x12, 0xA4, 0xA5}),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

TEST_F(InputStateTest, MouseButtonsReachTheirVirtualKeys)
{
    // Each button is checked both through the keyboard state and through IsMouseButtonDown, using
    // the same virtual key.
    const struct
    {
        Uint8 button;
        uint8_t virtualKey;
    } cases[] = {{SDL_BUTTON_LEFT, 0x01},
                 {SDL_BUTTON_RIGHT, 0x02},
                 {SDL_BUTTON_MIDDLE, 0x04},
                 {SDL_BUTTON_X1, 0x05},
                 {SDL_BUTTON_X2, 0x06}};
    for (const auto& c : cases)
    {
        PushButton(c.button, true);
        Pump();
        EXPECT_TRUE(IsDown(c.virtualKey)) << int(c.button);
        EXPECT_TRUE(PAL::GetInputSource().IsMouseButtonDown(c.virtualKey)) << int(c.button);
        PushButton(c.button, false);
        Pump();
        EXPECT_FALSE(IsDown(c.virtualKey)) << int(c.button);
        EXPECT_FALSE(PAL::GetInputSource().IsMouseButtonDown(c.virtualKey)) << int(c.button);
    }
}

TEST_F(InputStateTest, KeysWithoutAVirtualKeyChangeNothing)
{
    uint8_t before[256];
    PAL::GetInputSource().GetKeyboardState(before);
    // This scancode has no virtual key, so all 256 bytes must stay as they were.
    PushKey(SDL_SCANCODE_POWER, true);
    Pump();
    uint8_t after[256];
    PAL::GetInputSource().GetKeyboardState(after);
    EXPECT_EQ(0, memcmp(before, after, sizeof(before)));
}

TEST_F(InputStateTest, CursorWarpsAndReadsBackInScreenPixels)
{
    PAL::Window window(200, 100); // brings the display up
    ASSERT_NE(nullptr, window.GetHandle());
    PAL::InputSource& source = PAL::GetInputSource();
    // The position set here must read back exactly.
    source.SetCursorPosition(123, 45);
    int32_t x = 0;
    int32_t y = 0;
    source.GetCursorPosition(x, y);
    EXPECT_EQ(123, x);
    EXPECT_EQ(45, y);

    int32_t left = -1;
    int32_t top = -1;
    int32_t width = 0;
    int32_t height = 0;
    // The client area's left and top must equal the window position SDL reports, and its size must
    // equal the size requested.
    ASSERT_TRUE(source.GetClientArea(window.GetHandle(), left, top, width, height));
    int wx = 0;
    int wy = 0;
    SDL_GetWindowPosition(window.GetHandle(), &wx, &wy);
    EXPECT_EQ(wx, left);
    EXPECT_EQ(wy, top);
    EXPECT_EQ(200, width);
    EXPECT_EQ(100, height);

    SDL_Window* handle = window.GetHandle();
    // After the window is destroyed, its old handle fails just as a null handle does.
    window.Destory();
    EXPECT_FALSE(source.GetClientArea(handle, left, top, width, height));
    EXPECT_FALSE(source.GetClientArea(nullptr, left, top, width, height));
}

TEST_F(InputStateTest, CursorVisibilityIsOneSwitch)
{
    PAL::Window window(200, 100);
    PAL::InputSource& source = PAL::GetInputSource();
    // Two hides followed by one show leave the cursor visible, so visibility is a single switch
    // and not a count.
    source.SetCursorVisible(false);
    source.SetCursorVisible(false);
    EXPECT_FALSE(source.IsCursorVisible());
    source.SetCursorVisible(true);
    EXPECT_TRUE(source.IsCursorVisible());
}

TEST(InputSourceTest, ReplacedSourceIsUsedUntilReset)
{
    // The fake returns fixed values, such as 0x80 for every key, so it can be told apart from the
    // default source.
    struct FakeSource : PAL::InputSource
    {
        void GetKeyboardState(uint8_t keys[256]) override { memset(keys, 0x80, 256); }
        bool IsCapsLockOn() override { return true; }
        bool IsNumLockOn() override { return true; }
        bool IsMouseButtonDown(int32_t) override { return true; }
        void GetCursorPosition(int32_t& x, int32_t& y) override { x = y = 7; }
        void SetCursorPosition(int32_t, int32_t) override {}
        void SetCursorVisible(bool) override {}
        bool IsCursorVisible() override { return false; }
        bool GetClientArea(PAL::WindowHandle, int32_t&, int32_t&, int32_t&, int32_t&) override { return false; }
    } fake;
    // SetInputSource returns the source it replaces, which is null while none has been set;
    // passing null returns the fake and brings back the default, and this must happen before the
    // local fake goes out of scope.
    EXPECT_EQ(nullptr, PAL::SetInputSource(&fake));
    EXPECT_EQ(&fake, &PAL::GetInputSource());
    EXPECT_EQ(&fake, PAL::SetInputSource(nullptr));
    EXPECT_NE(&fake, &PAL::GetInputSource());
}
} // namespace
