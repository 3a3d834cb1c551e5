#pragma once
// A leaf node that draws a circle outline of line segments in the plane
// z = 0 around its origin; the framework's circle game object uses it. Not
// registered: its class name and stream form are the plain node's.
#include "Engine_LineSet.h"
#include <cstdint>

namespace Engine
{
    class Circle : public LineSet
    {
    public:
        // The outline of SetRadius (radius, step), the default colour,
        // opacity 1. The framework passes a step of 5 degrees.
        Circle(float radius, std::int32_t step);
        // Copies points, colour and opacity.
        Circle(const Circle& other);
        ~Circle() override;

        Core::Object* Clone() const override;

        // Rebuilds the outline: a point every step degrees counter-clockwise
        // from (radius, 0, 0) while the angle is at most 360, each segment
        // from the previous point (the first one of length zero). A step of 0
        // or less gives an empty outline.
        void SetRadius(float radius, std::int32_t step);
    };
}
