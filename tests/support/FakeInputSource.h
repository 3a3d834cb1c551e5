#pragma once
// An input source the tests set up by hand: key array, toggles, cursor,
// buttons and one window's client area.

#include "Input_KeyRecord.h"
#include "PAL_InputState.h"

#include <cstring>
#include <string>

namespace InputTest
{
struct FakeInputSource : PAL::InputSource
{
    uint8_t keys[256];
    bool capsLock = false;
    bool numLock = false;
    bool buttons[7] = {};
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    bool cursorVisible = true;
    int setCursorCalls = 0;
    // The visibility passed by each SetCursorVisible call, in order.
    std::string visibilityCalls;
    // The one window the source knows.
    PAL::WindowHandle window = reinterpret_cast<PAL::WindowHandle>(0x1000);
    int32_t left = 100;
    int32_t top = 50;
    int32_t width = 800;
    int32_t height = 600;

    FakeInputSource() { std::memset(keys, 0, sizeof(keys)); }

    void SetKey(int virtualKey, bool down) { keys[virtualKey] = down ? PAL::KeyDownBit : 0; }
    void ReleaseAll()
    {
        std::memset(keys, 0, sizeof(keys));
        for (bool& b : buttons)
            b = false;
    }

    void GetKeyboardState(uint8_t out[256]) override { std::memcpy(out, keys, sizeof(keys)); }
    bool IsCapsLockOn() override { return capsLock; }
    bool IsNumLockOn() override { return numLock; }
    bool IsMouseButtonDown(int32_t virtualKey) override
    {
        return virtualKey >= 0 && virtualKey < 7 && buttons[virtualKey];
    }
    void GetCursorPosition(int32_t& x, int32_t& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    void SetCursorPosition(int32_t x, int32_t y) override
    {
        ++setCursorCalls;
        cursorX = x;
        cursorY = y;
    }
    void SetCursorVisible(bool visible) override
    {
        cursorVisible = visible;
        visibilityCalls += visible ? 'S' : 'H';
    }
    bool IsCursorVisible() override { return cursorVisible; }
    bool GetClientArea(PAL::WindowHandle handle, int32_t& l, int32_t& t, int32_t& w, int32_t& h) override
    {
        if (!handle || handle != window)
            return false;
        l = left;
        t = top;
        w = width;
        h = height;
        return true;
    }
};

// A record as five digits: held, triggered, latched, downEvent, released.
inline std::string RecordBytes(const Input::KeyRecord& r)
{
    return std::to_string(r.held) + std::to_string(r.triggered) + std::to_string(r.latched) +
           std::to_string(r.downEvent) + std::to_string(r.released);
}

// Installs a fake source for the lifetime of the object.
struct ScopedFakeSource
{
    FakeInputSource source;
    PAL::InputSource* previous;
    ScopedFakeSource() : previous(PAL::SetInputSource(&source)) {}
    ~ScopedFakeSource() { PAL::SetInputSource(previous); }
};
} // namespace InputTest
