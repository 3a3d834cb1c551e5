#pragma once
// A clock that runs along a polyline path: `position` is the fraction of the
// path's length travelled (0 to 1) and moves at `speed` world units per
// second, wrapping at the ends when `loop` is set and stopping there
// otherwise. Each step answers the point at the clock and the direction of
// the segment it is in, as the moving platforms steer by.

#include <cstdint>

#include "Core_SmartPointer.h"
#include "Lumora_PolylinePath.h"
#include "Math_Vector2D.h"

struct PathFollower
{
    Core::SmartPointer<Lumora::PolylinePath> path;
    // With `speed` 0 and this 1, the direction is reported reversed.
    std::int32_t reverseWhenStopped = 0;
    float position = 0.0f;
    // World units per second along the path; negative runs the clock back.
    float speed = 0.0f;
    bool loop = true;

    // Moves the clock by dt seconds and gives the point at the new clock and
    // the direction (end minus start, not normalised) of its segment,
    // reversed when the clock runs back (or is stopped and asked to report
    // reversed). A follower without a path, or whose path has no length (a
    // missing file, fewer than two points, all points alike), leaves the
    // clock and both outputs as they are.
    void Advance(float dt, Math::Vector2D& point, Math::Vector2D& direction);
};
