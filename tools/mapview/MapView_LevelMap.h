#pragma once
// What a level is made of, as its builders make it: the real game runs the
// level of a kind for a few frames in process, and the map is read from the
// level it built (its collision layer, its objects, its platforms), so the
// preview shows what play meets, not what the sources meant.
#include "Duskvale_PathFollower.h"
#include "Lumora_PolylinePath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MapView
{
    struct Point
    {
        double x, y;
    };

    // Level coordinates, y up.
    struct Rect
    {
        double left, bottom, right, top;
        double Width() const { return right - left; }
        double Height() const { return top - bottom; }
        bool Contains(const Point& p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
        Rect Grown(double by) const { return {left - by, bottom - by, right + by, top + by}; }
    };

    struct MapSegment
    {
        Point a, b;
        std::int32_t id;
    };

    struct MapObject
    {
        std::string name;
        std::string className;
        Point position;
        bool hasActor = false;
        Rect actor{0, 0, 0, 0}; // the actor's bounding rectangle, in the level
    };

    // A trigger's zone: its picture's size times its scale, centred on it.
    struct MapZone
    {
        std::string name;
        std::string className;
        Rect area;
    };

    // A background picture: its frame size times its scale, centred on it.
    struct MapBackdrop
    {
        std::string name;
        std::string sheet;
        Rect area;
    };

    // The centres a moving platform passes through, frame by frame, over one
    // cycle of its path, and its actor's rectangle about each.
    struct MapPlatform
    {
        std::string name;
        std::string path;
        Rect actor{0, 0, 0, 0}; // relative to the centre
        std::vector<Point> centres;
    };

    struct LevelMap
    {
        std::uint32_t kind = 0;
        std::string name;
        Rect grid{0, 0, 0, 0};
        std::vector<MapSegment> segments;
        std::vector<MapObject> objects;
        std::vector<MapZone> zones;
        std::vector<MapBackdrop> backdrops;
        std::vector<MapPlatform> platforms;
        bool hasStart = false;
        Point start{0, 0};
        std::vector<MapObject> doors;
    };

    // The seconds of one frame of the game.
    constexpr double FrameSeconds = 1.0 / 60.0;

    // How a platform rides its path: each frame its follower's clock moves
    // and the velocity becomes `velocityPerSegment` times the current
    // segment's vector, in body units that the physics scales by
    // `velocityScale` into world units a second. The position is never put
    // back on the path: a path whose runs do not cancel drifts.
    struct PlatformRule
    {
        float velocityPerSegment = 0.02f;
        float velocityScale = 15.0f;
    };

    // The centres after each of `frames` frames of 1/60 s from `start`, the
    // follower (a copy) integrated as the platform's body is.
    std::vector<Point> FollowPath(PathFollower follower, const PlatformRule& rule, Point start, int frames);
    // The frames a clock at `speed` takes for one lap of the path (0 for a
    // path without length or a clock at rest).
    int FramesPerCycle(const Lumora::PolylinePath& path, float speed);
    // The farthest one frame can move a platform on this path.
    double FrameTravel(const Lumora::PolylinePath& path, const PlatformRule& rule);

    // Runs the program's game from the level of that kind (in a window: the
    // caller provides a display) for a few frames and reads the map of the
    // level it built. Throws std::runtime_error when the game cannot run or
    // the kind builds no level.
    LevelMap ScanLevel(std::uint32_t kind);

    // Whether the segment passes through the inside of the rectangle (a
    // segment along its edge does not).
    bool SegmentCrossesRect(const MapSegment& segment, const Rect& rect);
}
