#include "Duskvale_PathFollower.h"

#include <cmath>

void PathFollower::Advance(float dt, Math::Vector2D& point, Math::Vector2D& direction)
{
    // An empty path has no length to divide by and no segment to steer by:
    // the platform riding it stays at rest.
    if (!path || !(path->GetTotalLength() > 0.0f))
        return;
    position += (speed * dt) / path->GetTotalLength();
    if (position < 0.0f)
    {
        // Back past the start: the whole laps are dropped and the clock comes
        // in from the end (-0.005 becomes 0.995).
        position = loop ? position + (std::trunc(-position) + 1.0f) : 0.0f;
    }
    else if (position > 1.0f)
    {
        position = loop ? position - std::trunc(position) : 1.0f;
    }
    path->GetPointAt(position, point, direction);
    if (speed < 0.0f || (speed == 0.0f && reverseWhenStopped == 1))
        direction = Math::Vector2D(-direction.x, -direction.y);
}
