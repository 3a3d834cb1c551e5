#pragma once
// What a control hands the handlers of its mouse move, up and down events:
// the button and the mouse position in GUI coordinates.

#include <cstdint>

namespace GUI
{
struct MouseEventArgs
{
    enum Button : std::uint32_t
    {
        Left = 0,
        Middle = 1,
        Right = 2,
        None = 3,
    };

    MouseEventArgs(std::uint32_t button_ = None, float x_ = 0.0f, float y_ = 0.0f)
        : button(button_), unused1(0), unused2(0), x(x_), y(y_)
    {
    }

    std::uint32_t button;
    // Always 0.
    std::int32_t unused1;
    std::int32_t unused2;
    float x;
    float y;
};
} // namespace GUI
