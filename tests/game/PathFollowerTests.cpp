// The platform's clock along its path: wrapping and stopping at the ends,
// running back, and the direction it reports.

#include <gtest/gtest.h>

#include "Duskvale_PathFollower.h"
#include "TriggerTestSupport.h"

namespace
{

using Math::Vector2D;

// Two segments of length 100 each: right, then up.
Core::SmartPointer<Lumora::PolylinePath> ElbowPath()
{
    // The file is written once, because the static is set on the first call, and every call then
    // builds a new PolylinePath from it. The path runs (0,0) to (100,0) to (100,100), two segments
    // of 100 that give a total length of 200.
    static const std::string file =
        TriggerTest::WritePathFile("elbow", {Vector2D(0.0f, 0.0f), Vector2D(100.0f, 0.0f), Vector2D(100.0f, 100.0f)});
    // Each follower gets its own path object, so no two cases share one.
    return Core::SmartPointer<Lumora::PolylinePath>(LUMORA_NEW Lumora::PolylinePath(Core::String(file)));
}

TEST(PathFollower, TheClockWrapsStopsOrRunsBackAndTheDirectionFollows)
{
    struct Case
    {
        const char* what;
        float position;
        float speed;
        bool loop;
        // This is 1 only in the "stopped, reversed" row. There, with speed 0, the reported
        // direction is the first segment negated.
        int reverseWhenStopped;
        float dt;
        // This is the expected position after one Advance, as a fraction of the path's length.
        float position2;
        // The expected direction is the current segment's own vector, (100,0) or (0,100), and it
        // is negated when the follower moves back. It is not the velocity: the rows with speed 0
        // still expect length 100.
        Vector2D direction;
    };
    // The path is 200 long: a step of 0.01 is speed 100 for 0.02 s.
    const Case cases[] = {
        {"wraps past the end", 0.995f, 100.0f, true, 0, 0.02f, 0.005f, {100.0f, 0.0f}},
        {"stops at the end", 0.995f, 100.0f, false, 0, 0.02f, 1.0f, {0.0f, 100.0f}},
        {"runs back", 0.75f, -100.0f, true, 0, 0.02f, 0.74f, {0.0f, -100.0f}},
        {"wraps past the start", 0.005f, -100.0f, true, 0, 0.02f, 0.995f, {0.0f, -100.0f}},
        {"stops at the start", 0.005f, -100.0f, false, 0, 0.02f, 0.0f, {-100.0f, 0.0f}},
        {"stopped, reversed", 0.25f, 0.0f, true, 1, 0.02f, 0.25f, {-100.0f, 0.0f}},
        {"stopped, forward", 0.25f, 0.0f, true, 0, 0.02f, 0.25f, {100.0f, 0.0f}},
        {"exactly 1 kept", 1.0f, 0.0f, true, 0, 0.02f, 1.0f, {0.0f, 100.0f}},
        {"exactly 0 kept", 0.0f, 0.0f, true, 0, 0.02f, 0.0f, {100.0f, 0.0f}},
        {"the boundary belongs to the earlier segment", 0.25f, 100.0f, true, 0, 0.5f, 0.5f, {100.0f, 0.0f}},
        {"whole laps back are dropped", 0.25f, -100.0f, true, 0, 5.0f, 0.75f, {0.0f, -100.0f}},
    };
    for (const Case& c : cases)
    {
        // Failures inside the loop are labelled with the row's text.
        SCOPED_TRACE(c.what);
        // Each row uses a fresh follower, so no row inherits an earlier position.
        PathFollower follower;
        follower.path = ElbowPath();
        follower.position = c.position;
        follower.speed = c.speed;
        follower.loop = c.loop;
        follower.reverseWhenStopped = c.reverseWhenStopped;
        Vector2D point, direction;
        // Worked example for "wraps past the end": 0.995 + 100 * 0.02 / 200 = 1.005, which wraps
        // to 0.005 on the first segment. With loop off, the same step clamps to 1.0 on the second
        // segment. For "the boundary" row, 0.25 + 100 * 0.5 / 200 lands exactly on the elbow at
        // 0.5 and still reports (100,0). For "whole laps back", 0.25 - 2.5 = -2.25, which leaves
        // 0.75.
        follower.Advance(c.dt, point, direction);
        EXPECT_NEAR(c.position2, follower.position, 1e-5f);
        EXPECT_FLOAT_EQ(c.direction.x, direction.x);
        EXPECT_FLOAT_EQ(c.direction.y, direction.y);
    }
}

TEST(PathFollower, APointOnThePathAndKeptOutputsWithoutOne)
{
    PathFollower follower;
    follower.path = ElbowPath();
    follower.speed = 100.0f;
    Vector2D point, direction;
    // From the follower's default position, 1.5 s at speed 100 covers 150 of the path's 200 units.
    // That is 50 up the second segment, so the point is (100, 50).
    follower.Advance(1.5f, point, direction);
    EXPECT_FLOAT_EQ(100.0f, point.x);
    EXPECT_FLOAT_EQ(50.0f, point.y);

    // No path, a missing file, one point, all points alike: the clock and
    // the outputs stay as they are (the platform rests).
    const std::string one = TriggerTest::WritePathFile("one", {Vector2D(3.0f, 4.0f)});
    const std::string same = TriggerTest::WritePathFile("same", {Vector2D(3.0f, 4.0f), Vector2D(3.0f, 4.0f)});
    // No test writes this name, so the path is built from a file that does not exist.
    const std::string missing = TriggerTest::TemporaryFolder() + "\\missing";
    // The four degenerate paths are a null pointer, a missing file, a single point, and two equal
    // points with zero length.
    const Core::SmartPointer<Lumora::PolylinePath> paths[] = {
        nullptr,
        LUMORA_NEW Lumora::PolylinePath(Core::String(missing)),
        LUMORA_NEW Lumora::PolylinePath(Core::String(one)),
        LUMORA_NEW Lumora::PolylinePath(Core::String(same)),
    };
    for (const auto& path : paths)
    {
        PathFollower still;
        still.path = path;
        still.speed = 100.0f;
        still.position = 0.5f;
        // The outputs are preset to zero, so the checks below see whether Advance wrote to them.
        Vector2D p(0.0f, 0.0f), d(0.0f, 0.0f);
        still.Advance(1.0f / 60.0f, p, d);
        // Speed 100 over 1/60 s would move the follower, so a position still at 0.5 shows that the
        // step was skipped.
        EXPECT_FLOAT_EQ(0.5f, still.position);
        EXPECT_FLOAT_EQ(0.0f, d.x);
        EXPECT_FLOAT_EQ(0.0f, d.y);
    }
}

} // namespace
