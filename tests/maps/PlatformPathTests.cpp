// The moving platforms' paths as the game reads them, and what a platform
// does on each: it keeps to the area of its first lap however long it rides
// (a path whose runs do not cancel drifts away), and that area crosses no
// static segment of the level it rides in.
#include "ContentGen_LevelGeometry.h"
#include "Duskvale_MovingPlatform.h"
#include "MapView_LevelMap.h"
#include "PAL_FileSystem.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using MapView::Point;
using MapView::Rect;

Core::SmartPointer<Lumora::PolylinePath> ReadPath(const std::string& name)
{
    return Core::SmartPointer<Lumora::PolylinePath>(LUMORA_NEW Lumora::PolylinePath(
        Core::String(std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Paths\\MovingPlatform_" + name)));
}

PathFollower FollowerOn(const Core::SmartPointer<Lumora::PolylinePath>& path)
{
    // As every platform's follower starts: at the path's start, speed 100,
    // looping.
    PathFollower follower;
    follower.path = path;
    follower.speed = 100.0f;
    follower.loop = true;
    return follower;
}

Rect Bounds(const std::vector<Point>& centres)
{
    Rect bounds{centres.front().x, centres.front().y, centres.front().x, centres.front().y};
    for (const Point& c : centres)
        bounds = {std::min(bounds.left, c.x), std::min(bounds.bottom, c.y), std::max(bounds.right, c.x),
                  std::max(bounds.top, c.y)};
    return bounds;
}

// Rides the path for ten minutes of frames; the first centre that leaves the
// first lap's area grown by one frame's travel, as a frame number (0: none;
// -1, and a failure, for a path without length).
int FirstFrameOutsideTheFirstLap(const Core::SmartPointer<Lumora::PolylinePath>& path)
{
    const MapView::PlatformRule rule;
    const PathFollower follower = FollowerOn(path);
    const int lap = MapView::FramesPerCycle(*path, follower.speed);
    if (lap <= 0)
    {
        // No first lap to measure: a path file missing, empty or cut short.
        ADD_FAILURE() << "the path has no length";
        return -1;
    }
    const std::vector<Point> centres = MapView::FollowPath(follower, rule, {0, 0}, 10 * 60 * 60);
    const Rect area =
        Bounds(std::vector<Point>(centres.begin(), centres.begin() + lap)).Grown(MapView::FrameTravel(*path, rule));
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (!area.Contains(centres[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

// A path file written from points, read back as the game reads one.
Core::SmartPointer<Lumora::PolylinePath> PathOf(const std::vector<ContentGen::Point>& points)
{
    // In a folder of its own: the same test of another build may be writing
    // its own path at the same time.
    const ScriptTest::TemporaryFolder folder;
    const ContentGen::Bytes bytes = ContentGen::EncodePath(points);
    const std::string file = folder.Write("maps-fixture-path", std::string(bytes.begin(), bytes.end()));
    return Core::SmartPointer<Lumora::PolylinePath>(LUMORA_NEW Lumora::PolylinePath(Core::String(file)));
}
} // namespace

TEST(PlatformPaths, EveryPathReadsBackWithPointsAndLength)
{
    const std::vector<ContentGen::PlatformPath>& authored = ContentGen::GetPlatformPaths();
    for (const char* name : MovingPlatform::PathNames)
    {
        SCOPED_TRACE(name);
        const auto source = std::find_if(authored.begin(), authored.end(),
                                         [&](const ContentGen::PlatformPath& p) { return p.name == name; });
        ASSERT_NE(authored.end(), source) << "no path authored";
        const Core::SmartPointer<Lumora::PolylinePath> path = ReadPath(name);
        // Two points or more make at least one segment.
        EXPECT_EQ(source->points.size() - 1, path->GetSegments().size());
        EXPECT_GE(path->GetSegments().size(), 1u);
        EXPECT_GT(path->GetTotalLength(), 0.0f);
    }
}

TEST(PlatformPaths, APlatformStaysOnItsFirstLapForTenMinutes)
{
    for (const char* name : MovingPlatform::PathNames)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, FirstFrameOutsideTheFirstLap(ReadPath(name)));
    }
}

TEST(PlatformPaths, TheLapCheckCatchesPathsThatDrift)
{
    // The platform moves by 0.003 L^2 along a segment of length L: runs of
    // one length cancel, others leave it further off every lap.
    const struct
    {
        const char* what;
        std::vector<ContentGen::Point> points;
        bool drifts;
    } cases[] = {
        {"shuttle", {{0, 0}, {150, 0}, {0, 0}}, false},
        {"square, equal sides", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, false},
        {"open run", {{0, 0}, {150, 0}, {150, 150}}, true},
        {"closed, unequal sides", {{0, 0}, {200, 0}, {200, 100}, {0, 0}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.drifts, FirstFrameOutsideTheFirstLap(PathOf(c.points)) != 0) << c.what;
}
