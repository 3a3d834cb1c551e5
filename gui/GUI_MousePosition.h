#pragma once
// The mouse in GUI coordinates: window client pixels from the bottom-left
// corner, y up.

#include "Math_Vector2D.h"

namespace GUI
{
// The local mouse's position as floats; (0, 0) without a mouse.
Math::Vector2D GetMousePosition();
// Moves the system pointer there; the fractions are dropped.
void SetMousePosition(const Math::Vector2D& position);
} // namespace GUI
