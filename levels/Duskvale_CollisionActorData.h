#pragma once
// The collision actors of the game as data: one row per sprite animation,
// holding the animation's sheet name, its frame count, the bounding rectangle
// every frame of it carries, and the frame's shapes (an outline of four
// segments, or circles, or nothing). The rows of an actor follow one another
// in the order of the sprite's animations; actor k is the actor of index k.
//
// This header and the group headers (Duskvale_CollisionActors0.h ...
// Duskvale_CollisionActors10.h) include nothing of the engine: other programs
// (the content generator) read the table through Duskvale_CollisionActorTable.h
// without linking the game.
//
// Units: pixels of the sheet's frame at scale 1, measured from the frame's
// centre (the object's position), x to the right, y up. Only the unflipped
// shapes are data; the builder adds every shape with its mirrored variants.

#include <cstddef>
#include <cstdint>

namespace Duskvale
{

// The number of actors, and so of slots in an actor table.
constexpr int CollisionActorCount = 104;

struct ActorRect
{
    float top;
    float left;
    float right;
    float bottom;
};

struct ActorPoint
{
    float x;
    float y;
};

// A segment from `from` to `to`; the user id tells the game what was touched
// (0 floor, 1 wall, 10 the sides of pushable blocks, 11 spike covers).
struct ActorSegment
{
    ActorPoint from;
    ActorPoint to;
    int32_t userId;
};

struct ActorCircle
{
    ActorPoint centre;
    float radius;
    int32_t userId;
};

// One animation of an actor. Every one of its frames carries the same
// rectangle and the same shapes, added in the order given.
struct CollisionAnimationRow
{
    int actor;
    const char* sheet; // the sprite animation's name, also its sheet's file stem
    int frames;
    ActorRect rectangle;
    const ActorSegment* segments;
    int segmentCount;
    const ActorCircle* circles;
    int circleCount;
};

// An outline is four segments along the edges of a rectangle inside the
// bounding rectangle, in the order top, left, right, bottom: the top edge runs
// left to right, the left edge bottom to top, the right edge top to bottom and
// the bottom edge right to left.
constexpr int OutlineSegmentCount = 4;
using ActorOutline = ActorSegment[OutlineSegmentCount];

// Row makers, so that a group's table reads one animation a line.
constexpr CollisionAnimationRow Animation(int actor, const char* sheet, int frames, ActorRect rectangle)
{
    return {actor, sheet, frames, rectangle, nullptr, 0, nullptr, 0};
}

constexpr CollisionAnimationRow AnimationWithOutline(int actor, const char* sheet, int frames, ActorRect rectangle,
                                                     const ActorOutline& outline)
{
    return {actor, sheet, frames, rectangle, outline, OutlineSegmentCount, nullptr, 0};
}

template <std::size_t N>
constexpr CollisionAnimationRow AnimationWithCircles(int actor, const char* sheet, int frames, ActorRect rectangle,
                                                     const ActorCircle (&circles)[N])
{
    return {actor, sheet, frames, rectangle, nullptr, 0, circles, int(N)};
}

// Frame size of a sheet, in pixels.
struct ActorFrameSize
{
    int width;
    int height;
};

namespace ActorDataDetail
{
constexpr float Larger(float a, float b)
{
    return a > b ? a : b;
}
constexpr float Magnitude(float v)
{
    return v < 0 ? -v : v;
}
constexpr int WholeUp(float v)
{
    const int whole = int(v);
    return float(whole) < v ? whole + 1 : whole;
}
} // namespace ActorDataDetail

// The smallest frame centred on the origin that holds the rectangle: a
// centred rectangle is its own frame; an off-centre one gets room on the
// short side to mirror its long side.
constexpr ActorFrameSize CentredFrameHolding(const ActorRect& r)
{
    using namespace ActorDataDetail;
    return {2 * WholeUp(Larger(Magnitude(r.left), Magnitude(r.right))),
            2 * WholeUp(Larger(Magnitude(r.top), Magnitude(r.bottom)))};
}

} // namespace Duskvale
