#pragma once
// Engine key codes (0 to 195, the engine's own numbering) and the table that
// maps each to the platform's virtual-key code, the index of the keyboard's
// records.

#include <cstdint>

namespace Input
{
const int32_t KeyCodeCount = 196;

// The table: entry i is the virtual-key code of engine code i. Built from the
// virtual-key names in ascending value, each alias counted as its own entry.
extern const uint8_t KeyTable[KeyCodeCount];

// The virtual-key code of an engine code, or -1 outside 0..195.
inline int32_t ToVirtualKey(int32_t keyCode)
{
    return (keyCode >= 0 && keyCode < KeyCodeCount) ? KeyTable[keyCode] : -1;
}

// Names of the engine codes game code uses most.
enum KeyCode : int32_t
{
    Key_LeftButton = 0,
    Key_RightButton = 1,
    Key_Cancel = 2,
    Key_MiddleButton = 3,
    Key_XButton1 = 4,
    Key_XButton2 = 5,
    Key_Backspace = 6,
    Key_Tab = 7,
    Key_Clear = 8,
    Key_Enter = 9,
    Key_Shift = 10,
    Key_Control = 11,
    Key_Alt = 12,
    Key_Pause = 13,
    Key_CapsLock = 14,
    Key_Escape = 22,
    Key_Space = 27,
    Key_PageUp = 28,
    Key_PageDown = 29,
    Key_End = 30,
    Key_Home = 31,
    Key_Left = 32,
    Key_Up = 33,
    Key_Right = 34,
    Key_Down = 35,
    Key_PrintScreen = 39,
    Key_Insert = 40,
    Key_Delete = 41,
    Key_0 = 43, // digits 0 to 9: 43 to 52
    Key_9 = 52,
    Key_A = 53, // letters A to Z: 53 to 78
    Key_Z = 78,
    Key_Numpad0 = 83, // keypad 0 to 9: 83 to 92
    Key_Numpad9 = 92,
    Key_Multiply = 93,
    Key_Add = 94,
    Key_Separator = 95,
    Key_Subtract = 96,
    Key_Decimal = 97,
    Key_Divide = 98,
    Key_F1 = 99, // F1 to F24: 99 to 122
    Key_F11 = 109,
    Key_F12 = 110,
    Key_F24 = 122,
    Key_NumLock = 123,
    Key_ScrollLock = 124,
    Key_LeftShift = 131,
    Key_RightShift = 132,
    Key_LeftControl = 133,
    Key_RightControl = 134,
    Key_LeftAlt = 135,
    Key_RightAlt = 136,
};
} // namespace Input
