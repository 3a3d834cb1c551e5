#include "GUI_MousePosition.h"

#include "Input_Mouse.h"

#include <cmath>
#include <cstdint>

namespace GUI
{
namespace
{
// Whole pixels toward zero. A position from a damaged stream (NaN, or far
// beyond any display) is held to a range the window arithmetic can still add
// to without overflowing.
std::int32_t ToPixel(float value)
{
    const float limit = float(1 << 30);
    if (std::isnan(value))
        return 0;
    if (value < -limit)
        return -(1 << 30);
    if (value > limit)
        return 1 << 30;
    return std::int32_t(value);
}
} // namespace

Math::Vector2D GetMousePosition()
{
    Input::Mouse* mouse = Input::GetMouse();
    if (mouse == nullptr)
        return Math::Vector2D();
    std::int32_t x = 0;
    std::int32_t y = 0;
    mouse->GetPositionXY(x, y);
    return Math::Vector2D(float(x), float(y));
}

void SetMousePosition(const Math::Vector2D& position)
{
    Input::Mouse* mouse = Input::GetMouse();
    if (mouse != nullptr)
        mouse->SetPosition(ToPixel(position.x), ToPixel(position.y));
}
} // namespace GUI
