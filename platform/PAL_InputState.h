#pragma once
// The input state the keyboard and mouse devices poll, in the platform's
// terms: a 256-byte virtual-key array (Windows virtual-key numbering, bit 7
// set while the key or button is down) kept by the message pump from key and
// mouse-button events, the Caps Lock and Num Lock toggles, and the cursor.
//
// The devices read it through an InputSource, which tests replace.

#include "PAL_Window.h"

#include <cstdint>

namespace PAL
{
// Virtual-key codes the platform layer itself names.
enum VirtualKey : uint8_t
{
    VK_LeftButton = 0x01,
    VK_RightButton = 0x02,
    VK_MiddleButton = 0x04,
    VK_XButton1 = 0x05,
    VK_XButton2 = 0x06,
    VK_Shift = 0x10,
    VK_Control = 0x11,
    VK_Alt = 0x12,
    VK_LeftShift = 0xA0,
    VK_RightShift = 0xA1,
    VK_LeftControl = 0xA2,
    VK_RightControl = 0xA3,
    VK_LeftAlt = 0xA4,
    VK_RightAlt = 0xA5,
};

// Bit of a virtual-key byte that marks the key as down.
const uint8_t KeyDownBit = 0x80;

class InputSource
{
public:
    virtual ~InputSource() {}

    // The whole virtual-key array.
    virtual void GetKeyboardState(uint8_t keys[256]) = 0;
    virtual bool IsCapsLockOn() = 0;
    virtual bool IsNumLockOn() = 0;

    // The mouse button's state right now, by virtual-key code (left 0x01,
    // right 0x02, middle 0x04, X1 0x05, X2 0x06).
    virtual bool IsMouseButtonDown(int32_t virtualKey) = 0;

    // The cursor in screen pixels.
    virtual void GetCursorPosition(int32_t& x, int32_t& y) = 0;
    virtual void SetCursorPosition(int32_t x, int32_t y) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual bool IsCursorVisible() = 0;

    // The window's client area: its top-left corner in screen pixels and its
    // size. False (outs untouched) when the handle is no live window.
    virtual bool GetClientArea(WindowHandle window, int32_t& left, int32_t& top, int32_t& width,
                               int32_t& height) = 0;
};

// The source the devices read: the one set with SetInputSource, else the
// platform's own.
InputSource& GetInputSource();
// Replaces the source; null puts the platform's own back. Returns the source
// that was set before (null for the platform's own).
InputSource* SetInputSource(InputSource* source);

// The platform's own virtual-key array as the pump keeps it.
const uint8_t* GetVirtualKeyArray();
} // namespace PAL
