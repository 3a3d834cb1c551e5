#pragma once
// The mouse device: three buttons (0 left, 1 middle, 2 right) and a cursor
// position in client pixels of a window, origin at the bottom-left corner of
// its client area. The local mouse reads the platform; network-fed mice take
// the state a remote player sends.

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Input_KeyRecord.h"
#include "Math_Vector2D.h"
#include "PAL_Window.h"

#include <cstdint>

namespace Input
{
const int32_t MouseButtonCount = 3;

// The state a remote mouse sends (network message 15), 28 bytes,
// little-endian.
struct MouseState
{
    static const uint32_t Size = 28;

    KeyRecord buttons[MouseButtonCount]; // bytes 0 to 14; byte 15 unused
    int32_t x;                           // bytes 16 to 19, client pixels from the left
    int32_t y;                           // bytes 20 to 23, client pixels from the bottom
    uint8_t inWindow;                    // byte 24
    uint8_t moved;                       // byte 25
    uint8_t cursorVisible;               // byte 26; byte 27 unused

    void Write(uint8_t* bytes) const;
    static MouseState Read(const uint8_t* bytes);
};

// The position part of one update's changes (replay recording).
struct MouseChangeHeader
{
    int32_t previousX;
    int32_t previousY;
    uint8_t moved;
    int32_t x; // screen pixels
    int32_t y;
};

class Mouse : public Core::Object
{
public:
    // Polls the platform (local mouse only).
    virtual void Update() = 0;
    // Moves the cursor to a point in client pixels (origin bottom-left);
    // nothing without a window.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual Math::Vector2D GetPosition() const = 0;
    // Client pixels from the bottom left, clamped to the client area; (0, 0)
    // without a window.
    virtual void GetPositionXY(int32_t& x, int32_t& y) const = 0;
    virtual int32_t GetPositionX() const = 0;
    virtual int32_t GetPositionY() const = 0;
    virtual bool IsInWindow() const = 0;
    virtual bool IsMoved() const = 0;
    // Held, triggered, downEvent and released byte of button 0, 1 or 2;
    // false for any other number.
    virtual bool IsPressed(int32_t button) const = 0;
    virtual bool IsTriggered(int32_t button) const = 0;
    virtual bool IsDown(int32_t button) const = 0;
    virtual bool IsUp(int32_t button) const = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual bool IsCursorVisible() const = 0;
    virtual void SetWindow(PAL::WindowHandle window) = 0;
    virtual PAL::WindowHandle GetWindow() const = 0;
    // Clears the buttons and ignores input until the mouse is idle.
    virtual void Reset() = 0;
    // Network-fed mouse: takes a 28-byte MouseState; anything else is
    // ignored.
    virtual void SetState(const void* data, uint32_t size) = 0;
    // Local mouse: the current state as a 28-byte MouseState, valid until
    // the next GetState of this mouse. Null and 0 for a network-fed mouse.
    virtual void GetState(const void*& data, uint32_t& size) = 0;
    // Fills the header; copies the button lists of the last update. Returns
    // true when buttons were listed, else whether the cursor moved.
    virtual bool GetChanges(MouseChangeHeader& header, KeyCodeVector& buttons,
                            KeyRecordVector& records) const = 0;
    virtual void ApplyChanges(const MouseChangeHeader& header, const KeyCodeVector& buttons,
                              const KeyRecordVector& records) = 0;
};

// Makes the local mouse and publishes it for GetMouse (which holds no
// reference of its own).
Core::SmartPointer<Mouse> CreateMouse();
// Makes a mouse fed by the network; nothing global changes.
Core::SmartPointer<Mouse> CreateNetworkMouse();
// The local mouse, or null.
Mouse* GetMouse();
} // namespace Input
