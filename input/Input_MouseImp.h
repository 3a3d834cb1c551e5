#pragma once
// The mouse device's implementation.

#include "Input_Mouse.h"

namespace Input
{
class MouseImp : public Mouse
{
public:
    enum Mode : int32_t
    {
        LocalMode = 0,   // polls the platform
        NetworkMode = 1, // fed through SetState
    };

    explicit MouseImp(int32_t mode);
    ~MouseImp() override;

    void PushToScript(lua_State* state) override; // metatable "MouseImp"

    void Update() override;
    void SetPosition(int32_t x, int32_t y) override;
    Math::Vector2D GetPosition() const override;
    void GetPositionXY(int32_t& x, int32_t& y) const override;
    int32_t GetPositionX() const override;
    int32_t GetPositionY() const override;
    bool IsInWindow() const override;
    bool IsMoved() const override { return m_Moved != 0; }
    bool IsPressed(int32_t button) const override;
    bool IsTriggered(int32_t button) const override;
    bool IsDown(int32_t button) const override;
    bool IsUp(int32_t button) const override;
    void SetCursorVisible(bool visible) override;
    bool IsCursorVisible() const override;
    void SetWindow(PAL::WindowHandle window) override;
    PAL::WindowHandle GetWindow() const override;
    void Reset() override;
    void SetState(const void* data, uint32_t size) override;
    void GetState(const void*& data, uint32_t& size) override;
    bool GetChanges(MouseChangeHeader& header, KeyCodeVector& buttons, KeyRecordVector& records) const override;
    void ApplyChanges(const MouseChangeHeader& header, const KeyCodeVector& buttons,
                      const KeyRecordVector& records) override;

    bool IsWaitingForRelease() const { return m_WaitForRelease != 0; }

private:
    // The button's record, or null for a number outside 0..2.
    const KeyRecord* FindButton(int32_t button) const;
    // Whether the mouse moved or a button is down since the previous test
    // (while waiting for release).
    bool IsActive() const;
    // The cursor position in client pixels of the window; false without a
    // live window. In 64 bits: a position played back from a replay may lie
    // anywhere in the 32-bit range, and its distance from the window's corner
    // may not fit in 32 bits.
    bool ToClient(int64_t& x, int64_t& y, int32_t& width, int32_t& height) const;

    MouseState m_Snapshot;
    KeyRecord m_Buttons[MouseButtonCount];
    int32_t m_Mode;
    int32_t m_PreviousX;
    int32_t m_PreviousY;
    PAL::WindowHandle m_Window;
    uint8_t m_WaitForRelease;
    uint8_t m_Moved;
    int32_t m_X; // screen pixels
    int32_t m_Y;
    KeyCodeVector m_ChangedButtons;
    KeyRecordVector m_ChangedRecords;
    // GetState's 28 bytes.
    uint8_t m_StateBytes[MouseState::Size];
};
} // namespace Input
