// The levels' authored solids, checked as the player meets them: a 20 x 70
// column of player centres flooded from each start through free space, every
// segment a barrier; the pinned places (starts, doors, zones) against it.
#include "ContentGen_LevelGeometry.h"
#include "ContentTestSupport.h"
#include "Duskvale_CollisionActorTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using ContentGen::GeometrySegment;
using ContentGen::Point;

namespace
{
constexpr double HalfWidth = 10;  // the player's column, 20 wide
constexpr double HalfHeight = 35; // and 70 high
constexpr double Step = 4;

struct Zone
{
    const char* name;
    double x, y, scaleX, scaleY; // a trigger: 168 x scale, centred on it
};

struct Restart
{
    double x, y;
    int gravity; // what the level's checkpoint records: 1 down, -1 up
};

struct Door
{
    double x, y;
    bool flipped; // hangs from a ceiling
};

struct Placement
{
    int kind;
    Point start;
    std::vector<Door> doors;
    std::vector<Zone> zones; // each must hold a centre the player can stand at
    bool startsUpsideDown = false; // under a ceiling
    std::vector<Restart> restarts; // the checkpoints' restart points

    // Where the flood starts: the start, a little off its surface.
    Point FloodStart() const { return {start.x, start.y + (startsUpsideDown ? -4 : 4)}; }
};

// The builders' positions of the authored levels (their rosters hold the same).
const std::vector<Placement>& Placements()
{
    static const std::vector<Placement> table = {
        {1, {-75, -162}, {}, {}, false, {}},
        {2,
         {-2963, -118},
         {{642, 155, true}},
         {{"gui_trigger4", -2263, -58, 1.071, 1.31},
          {"gui_trigger5", -2062, -107, 0.542, 0.679},
          {"gui_trigger6", -1327, -43, 2.696, 1.31},
          {"gui_trigger7", -1081, -260, 4.292, 0.762},
          {"bgm_trigger1", 582, -53, 3.262, 1.19},
          {"gui_trigger3", 677, 9, 2.631, 2.512},
          {"cam_trigger1", 650, 168, 3.929, 0.929}},
         false,
         {}},
        {3,
         {-468, -461},
         {{104, -58, false}},
         {{"gui_trigger3", -474, -400, 1.232, 1.113},
          {"cam_trigger1", 473, 165, 1.25, 3.893},
          {"gui_trigger1", 114, 406, 5.429, 1.214}},
         false,
         {}},
        {4,
         {-913, 275},
         {{919, -122, true}},
         {{"cam_trigger1", -739, 302, 1.607, 1.274},
          {"gui_trigger1", -550, -49, 1.232, 1.113},
          {"gui_trigger2", 421, -114, 1.232, 1.113},
          {"checkpt_trigger1", 416, -118, 1, 3.86}},
         false,
         {{416, -118, 1}}},
        {5,
         {-916, 454},
         {{2907, 353, true}},
         {{"cam_trigger3", -908, 349, 1.179, 2},
          {"checkpt_trigger2", 150, -82, 2.48, 3.86},
          {"cam_trigger1", 522, 199, 5.518, 1.048},
          {"checkpt_trigger1", 888, 217, 2.48, 3.86},
          {"sound_trigger3", 963, -87, 1.94, 0.357},
          {"cam_trigger2", 1313, -3, 3.155, 2.238},
          {"sound_trigger4", 2370, -53, 1.381, 1.762}},
         true,
         {{150, -82, 1}, {888, 217, -1}}},
        // Level five: the route's caption, music zones and checkpoints (a
        // checkpoint's zone is 100 x scale: scaled here to the 168 form).
        {6,
         {-895, -273},
         {{2413, 134, false}},
         {{"gui_trigger1", -567, -283, 1.232, 1.113},
          {"checkpt_trigger1", -234, 103, 1.48 * 100 / 168, 0.54 * 100 / 168},
          {"bgm_trigger1", -118, 146, 1, 1},
          {"bgm_trigger2", 693, 81, 5.339, 3.554},
          {"checkpt_trigger2", 1638, 33, 5.1 * 100 / 168, 1.22 * 100 / 168},
          {"bgm_trigger3", 2063, -690, 2.024, 1.589}},
         false,
         {}},
        // Level six: the checkpoint, the zone behind the first gate (40 x 160)
        // and the caption over the block.
        {7,
         {-793, 509},
         {{559, -864, false}},
         {{"checkpt_trigger1", -509, -161, 100.0 / 168, 2.24 * 100 / 168},
          {"zoneTrigger6_1", -764, -368, 40.0 / 168, 160.0 / 168},
          {"gui_trigger1", -212, -760, 0.482, 1.827}},
         false,
         {}},
        // Level seven: the zones and plates its route must touch, each as the
        // box of player centres that overlap it (its half size plus the
        // player's, over 84).
        // (Both levels start the man 35 above his floor, touching it: the
        // flood starts 2 higher.)
        {8,
         {-1268, -2515},
         {{-131, 1550, false}},
         {{"cam_trigger1", -861, 25, 5.827, 1.089},
          {"manTrigger2_3", 2899, -294, 32.0 / 84, 59.0 / 84},
          {"zoneTrigger2_5", 3637, 1795, 30.0 / 84, 115.0 / 84},
          {"checkpt_trigger3", 3647, 1739, 2.24 * 50 / 84, 2.24 * 50 / 84},
          {"checkpt_trigger4", 2147, 1429, 1.46 * 50 / 84, 2.24 * 50 / 84},
          {"checkpt_trigger1", 971, -45, 0.4 * 50 / 84, 2.24 * 50 / 84},
          {"checkpt_trigger2", 1997, -148, 0.68 * 50 / 84, 3.38 * 50 / 84}},
         false,
         {}},
        {9, {-2964, -114}, {}, {{"sound_trigger1", -2929, -43, 0.363, 1.405}, {"bgm_trigger1", -1737, -47, 14.423, 1.333}}, false, {}},
        // Level eight: zones and switches as 168-unit triggers scaled to
        // their frames; the spike triggers' columns likewise. The man stands
        // at -388, his feet on the floor at -423; the flood begins 2 higher,
        // where his column no longer touches it.
        {12,
         {-807, -386},
         {{1327, 561, false}},
         {{"zoneTrigger8_1", -806, 126, 40 / 168.0, 160 / 168.0},
          {"fallingspikeTrigger_1", 179, 451, 40 / 168.0, 470 / 168.0},
          {"fallingspikeTrigger_2", 348, 451, 40 / 168.0, 470 / 168.0},
          {"fallingspikeTrigger_3", 516, 451, 40 / 168.0, 470 / 168.0},
          {"manTrigger8_1", 916, 373, 42 / 168.0, 64 / 168.0},
          {"zoneTrigger8_2", 1095, 269, 40 / 168.0, 160 / 168.0},
          {"fallingspikeTrigger_4", 1599.5, 326, 25 / 168.0, 458 / 168.0},
          {"fallingspikeTrigger_5", 1703.5, 326, 25 / 168.0, 458 / 168.0},
          {"fallingspikeTrigger_6", 1815.5, 326, 25 / 168.0, 458 / 168.0},
          {"manTrigger8_2", 1976, 298, 42 / 168.0, 64 / 168.0}},
         false,
         {}},
    };
    return table;
}

// An object's rectangle in level coordinates.
struct Box
{
    double left, bottom, right, top;
};

// Where a restart puts the player, and the gravity the level's checkpoint
// records (-1: he rises to the ceiling). Each must be safe in both gravities.
struct SafeRestart
{
    int kind;
    const char* name;
    Point at;
    int gravity;
};

const std::vector<SafeRestart>& SafeRestarts()
{
    static const std::vector<SafeRestart> table = {
        {6, "checkpt_trigger1", {-234, 103}, 1},
        {6, "checkpt_trigger2", {1638, 33}, -1},
        {7, "checkpt_trigger1", {-509, -161}, 1},
    };
    return table;
}

// The spike strips of the levels (their actor rectangles, flips applied).
const std::vector<std::pair<int, Box>>& Spikes()
{
    static const std::vector<std::pair<int, Box>> table = {
        {6, {-980, 341, -384, 373}},  {6, {-171, -357, 235, -325}}, {6, {964, -357, 1370, -325}},
        {6, {1824, -357, 2122, -325}}, {6, {-152, 408, 168, 440}},   {6, {1132, 408, 1452, 440}},
        {6, {1976, 411, 2470, 443}},   {7, {-439, 427, -187, 459}},  {7, {-131, 427, 121, 459}},
        {7, {125, 427, 377, 459}},     {7, {-494, -265, -242, -233}}, {7, {-494, 105, -242, 137}},
        {7, {-136, -342, 260, -310}},  {7, {-131, 177, 265, 209}},   {7, {-569, -962, -243, -930}},
    };
    return table;
}

Point FrontNormal(const GeometrySegment& s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double length = std::hypot(dx, dy);
    return {-dy / length, dx / length};
}

// Does the segment touch the box [x0, x1] x [y0, y1]? (Liang-Barsky clip.)
bool SegmentTouchesBox(const GeometrySegment& s, double x0, double y0, double x1, double y1)
{
    double t0 = 0, t1 = 1;
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.a.x - x0, x1 - s.a.x, s.a.y - y0, y1 - s.a.y};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The player centres reachable from a start through free space, on a lattice.
class Reach
{
public:
    Reach(const ContentGen::LayerGeometry& layer, const std::vector<GeometrySegment>& segments, Point start)
        : m_Layer(layer), m_Segments(segments)
    {
        m_Columns = static_cast<int>((layer.grid.right - layer.grid.left) / Step) + 1;
        m_Rows = static_cast<int>((layer.grid.top - layer.grid.bottom) / Step) + 1;
        m_Reached.assign(static_cast<std::size_t>(m_Columns * m_Rows), false);
        std::vector<int> open;
        const int first = Index(start);
        if (first < 0 || !Free(first))
            return;
        m_Reached[first] = true;
        open.push_back(first);
        while (!open.empty())
        {
            const int cell = open.back();
            open.pop_back();
            const int column = cell % m_Columns, row = cell / m_Columns;
            const int neighbours[4][2] = {{column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
            for (const auto& n : neighbours)
            {
                if (n[0] < 0 || n[1] < 0 || n[0] >= m_Columns || n[1] >= m_Rows)
                    continue;
                const int next = n[1] * m_Columns + n[0];
                if (!m_Reached[next] && Free(next))
                {
                    m_Reached[next] = true;
                    open.push_back(next);
                }
            }
        }
    }

    // Is there a reached centre within two lattice steps of p?
    bool Near(Point p) const
    {
        for (double dx = -2 * Step; dx <= 2 * Step; dx += Step)
            for (double dy = -2 * Step; dy <= 2 * Step; dy += Step)
            {
                const int cell = Index({p.x + dx, p.y + dy});
                if (cell >= 0 && m_Reached[cell])
                    return true;
            }
        return false;
    }

    template <typename Visit> void ForEachReached(Visit visit) const
    {
        for (int cell = 0; cell < m_Columns * m_Rows; ++cell)
            if (m_Reached[cell])
                visit(Centre(cell));
    }

private:
    Point Centre(int cell) const
    {
        return {m_Layer.grid.left + (cell % m_Columns) * Step, m_Layer.grid.bottom + (cell / m_Columns) * Step};
    }
    int Index(Point p) const
    {
        const int column = static_cast<int>(std::lround((p.x - m_Layer.grid.left) / Step));
        const int row = static_cast<int>(std::lround((p.y - m_Layer.grid.bottom) / Step));
        if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows)
            return -1;
        return row * m_Columns + column;
    }
    bool Free(int cell) const
    {
        const Point c = Centre(cell);
        for (const GeometrySegment& s : m_Segments)
            if (SegmentTouchesBox(s, c.x - HalfWidth, c.y - HalfHeight, c.x + HalfWidth, c.y + HalfHeight))
                return false;
        return true;
    }

    const ContentGen::LayerGeometry& m_Layer;
    const std::vector<GeometrySegment>& m_Segments;
    int m_Columns = 0;
    int m_Rows = 0;
    std::vector<bool> m_Reached;
};

std::vector<GeometrySegment> SegmentsOf(int kind)
{
    return ContentGen::DeriveSegments(ContentGen::GetLayerGeometry(kind, 1).solids);
}

// A floor (normal up) or a ceiling (normal down) with id 0 whose run covers x
// from x0 to x1, at a height within [low, high].
bool Surface(const std::vector<GeometrySegment>& segments, bool floor, double x0, double x1, double low, double high)
{
    for (const GeometrySegment& s : segments)
    {
        const Point n = FrontNormal(s);
        if (s.id != 0 || (floor ? n.y < 0.9 : n.y > -0.9))
            continue;
        const double left = std::min(s.a.x, s.b.x), right = std::max(s.a.x, s.b.x);
        if (left > x0 || right < x1)
            continue;
        const double y = s.a.y + (s.b.y - s.a.y) * ((x0 + x1) / 2 - s.a.x) / (s.b.x - s.a.x);
        if (y >= low && y <= high)
            return true;
    }
    return false;
}
} // namespace

// The segments whose back the player's column can touch from reachable space.
std::vector<std::string> BacksShown(const Reach& reach, const std::vector<GeometrySegment>& segments)
{
    std::vector<std::string> shown;
    for (const GeometrySegment& s : segments)
    {
        const Point n = FrontNormal(s);
        // Behind the segment, a centre just far enough for the column to
        // touch it: reachable space there means the player meets its back.
        const double reachBack = std::fabs(n.x) * HalfWidth + std::fabs(n.y) * HalfHeight + 2 * Step;
        for (double t : {0.25, 0.5, 0.75})
        {
            const Point on{s.a.x + (s.b.x - s.a.x) * t, s.a.y + (s.b.y - s.a.y) * t};
            if (reach.Near({on.x - n.x * reachBack, on.y - n.y * reachBack}))
            {
                std::ostringstream text;
                text << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
                shown.push_back(text.str());
                break;
            }
        }
    }
    return shown;
}

TEST(LevelGeometryTests, SegmentsFaceOpenSpaceAndAreTaggedByTheirSlope)
{
    for (const Placement& level : Placements())
    {
        SCOPED_TRACE("kind " + std::to_string(level.kind));
        const ContentGen::LayerGeometry& layer = ContentGen::GetLayerGeometry(level.kind, 1);
        const std::vector<GeometrySegment> segments = SegmentsOf(level.kind);
        ASSERT_FALSE(segments.empty());
        for (const GeometrySegment& s : segments)
        {
            const bool flat = std::fabs(1 - std::fabs(FrontNormal(s).y)) < 0.1;
            EXPECT_EQ(flat ? 0u : 1u, s.id) << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
        }
        EXPECT_EQ(std::vector<std::string>{}, BacksShown(Reach(layer, segments, level.FloodStart()), segments));
    }
}

TEST(LevelGeometryTests, DerivedSegmentsFaceOutAndAReversedOneShowsItsBack)
{
    // A sloped block, wound either way: the derived edges all face out; any
    // one of them run backwards is seen from the open space above or beside.
    const ContentGen::LayerGeometry room{0, 1, {-300, -300, 300, 300}, {}};
    const std::vector<Point> block = {{-200, -200}, {-200, -100}, {0, -60}, {200, -100}, {200, -200}};
    for (const std::vector<Point>& outline : {block, std::vector<Point>(block.rbegin(), block.rend())})
    {
        const std::vector<std::vector<Point>> solids(1, outline);
        const std::vector<GeometrySegment> segments = ContentGen::DeriveSegments(solids);
        ASSERT_EQ(5u, segments.size());
        const Reach reach(room, segments, {0, 100});
        EXPECT_EQ(std::vector<std::string>{}, BacksShown(reach, segments));
        for (std::size_t i = 0; i < segments.size(); ++i)
        {
            std::vector<GeometrySegment> wrong = segments;
            std::swap(wrong[i].a, wrong[i].b);
            // The bottom edge faces the grid's floor space below the block.
            EXPECT_EQ(1u, BacksShown(Reach(room, wrong, {0, 100}), wrong).size()) << "edge " << i;
        }
    }
    // Two blocks side by side: the edge they share is dropped both ways.
    const std::vector<GeometrySegment> pair = ContentGen::DeriveSegments(
        {{{-100, -100}, {-100, 0}, {0, 0}, {0, -100}}, {{0, -100}, {0, 0}, {100, 0}, {100, -100}}});
    EXPECT_EQ(6u, pair.size());
    for (const GeometrySegment& s : pair)
        EXPECT_FALSE(s.a.x == 0 && s.b.x == 0);
}

TEST(LevelGeometryTests, StartsDoorsAndZonesSitOnReachableGround)
{
    for (const Placement& level : Placements())
    {
        SCOPED_TRACE("kind " + std::to_string(level.kind));
        const ContentGen::LayerGeometry& layer = ContentGen::GetLayerGeometry(level.kind, 1);
        const std::vector<GeometrySegment> segments = SegmentsOf(level.kind);
        for (const GeometrySegment& s : segments)
            for (const Point& p : {s.a, s.b})
            {
                EXPECT_GE(p.x, layer.grid.left);
                EXPECT_LE(p.x, layer.grid.right);
                EXPECT_GE(p.y, layer.grid.bottom);
                EXPECT_LE(p.y, layer.grid.top);
            }
        const double startSurface = level.startsUpsideDown ? level.start.y + 35 : level.start.y - 39;
        EXPECT_TRUE(Surface(segments, !level.startsUpsideDown, level.start.x - HalfWidth,
                            level.start.x + HalfWidth, startSurface, startSurface + 4));
        for (const Door& door : level.doors)
        {
            // The door is 70 high: its foot (or, flipped, its head) at 35.
            const double low = door.flipped ? door.y + 31 : door.y - 39;
            EXPECT_TRUE(Surface(segments, !door.flipped, door.x - 25, door.x + 25, low, low + 8))
                << "door at " << door.x << "," << door.y;
        }
        const Reach reach(layer, segments, level.FloodStart());
        for (const Zone& zone : level.zones)
        {
            const double halfW = 84 * zone.scaleX, halfH = 84 * zone.scaleY;
            bool standing = false;
            reach.ForEachReached([&](Point c) {
                if (standing || std::fabs(c.x - zone.x) > halfW || std::fabs(c.y - zone.y) > halfH)
                    return;
                standing = Surface(segments, true, c.x, c.x, c.y - 39, c.y - 35) ||
                           Surface(segments, false, c.x, c.x, c.y + 35, c.y + 39);
            });
            EXPECT_TRUE(standing) << zone.name;
        }
    }
}

TEST(LevelGeometryTests, EmptyLayersAndFilesInTheReadersGrammar)
{
    for (int kind = 0; kind < ContentGen::GeometryKinds; ++kind)
        for (int layer = 0; layer < ContentGen::GeometryLayers; ++layer)
        {
            const ContentGen::LayerGeometry& geometry = ContentGen::GetLayerGeometry(kind, layer);
            const bool authored = ((kind >= 1 && kind <= 9) || kind == 12) && layer == 1;
            EXPECT_EQ(authored, !geometry.solids.empty()) << kind << "/" << layer;
            const std::vector<GeometrySegment> segments = ContentGen::DeriveSegments(geometry.solids);
            const ContentTest::Bytes bytes =
                ContentTest::ReadBytes(ContentTest::HostPath(ContentGen::CollisionFileName(kind, layer)));
            std::istringstream in(std::string(bytes.begin(), bytes.end()));
            std::string heading;
            int count = -1;
            in >> heading >> count;
            ASSERT_EQ(static_cast<int>(segments.size()), count) << kind << "/" << layer;
            for (const GeometrySegment& s : segments)
            {
                float x1, y1, x2, y2, z;
                unsigned id;
                char c[5];
                in >> x1 >> c[0] >> y1 >> c[1] >> x2 >> c[2] >> y2 >> c[3] >> z >> c[4] >> id;
                EXPECT_EQ(std::string(5, ','), std::string(c, 5));
                EXPECT_EQ(s.a.x, x1);
                EXPECT_EQ(s.b.y, y2);
                EXPECT_EQ(0.0f, z);
                EXPECT_EQ(s.id, id);
            }
            int circles = -1;
            in >> heading >> circles;
            EXPECT_EQ(0, circles);
            EXPECT_FALSE(in.fail());
        }
}

// The height at which the segment crosses the vertical line at x, if it does
// (vertical segments never do).
bool CrossesAt(const GeometrySegment& s, double x, double& y)
{
    const double left = std::min(s.a.x, s.b.x), right = std::max(s.a.x, s.b.x);
    if (s.a.x == s.b.x || x < left || x > right)
        return false;
    y = s.a.y + (s.b.y - s.a.y) * (x - s.a.x) / (s.b.x - s.a.x);
    return true;
}

TEST(LevelGeometryTests, RestartsRestOnASurfaceAndMeetNoSpikeFirstEitherWay)
{
    for (const SafeRestart& restart : SafeRestarts())
    {
        SCOPED_TRACE(std::to_string(restart.kind) + " " + restart.name);
        const std::vector<GeometrySegment> segments = SegmentsOf(restart.kind);
        for (const int gravity : {1, -1})
        {
            // Along the player's column, the nearest segment in the way the
            // gravity pulls, and the nearest spike strip.
            double surface = 1e9, spike = 1e9;
            bool facesPlayer = false;
            for (const double x : {restart.at.x - HalfWidth, restart.at.x, restart.at.x + HalfWidth})
            {
                for (const GeometrySegment& s : segments)
                {
                    double y;
                    if (!CrossesAt(s, x, y))
                        continue;
                    const double distance = gravity == 1 ? restart.at.y - y : y - restart.at.y;
                    if (distance > 0 && distance < surface)
                    {
                        surface = distance;
                        facesPlayer = s.id == 0 && FrontNormal(s).y * gravity > 0.9;
                    }
                }
                for (const auto& strip : Spikes())
                {
                    const Box& b = strip.second;
                    if (strip.first != restart.kind || x < b.left || x > b.right)
                        continue;
                    const double distance = gravity == 1 ? restart.at.y - b.top : b.bottom - restart.at.y;
                    if (distance > -HalfHeight)
                        spike = std::min(spike, distance);
                }
            }
            EXPECT_TRUE(facesPlayer) << "gravity " << gravity;
            EXPECT_LT(surface, spike) << "gravity " << gravity << ": a spike before the surface";
            // Put back in the gravity the checkpoint records: on a floor he
            // rests at once; under a ceiling he rises to it through the open.
            if (gravity == restart.gravity && gravity == 1)
            {
                EXPECT_GE(surface, 35);
                EXPECT_LE(surface, 39);
            }
            if (gravity == restart.gravity && gravity == -1)
            {
                EXPECT_GE(surface, 35) << "the restart is inside the ceiling";
            }
        }
    }
}

// Level six's puzzle as the geometry must allow it: each gate closes the only
// way on (closed, what lies behind it is out of reach; open, it is reached);
// the block, once it falls, lands on the floor that leads it under the lip
// onto the plate, and with gravity turned it rises only to the lip, still
// on the plate; no reachable place is near the inert twin of the block.
TEST(LevelGeometryTests, LevelSixGatesPlateAndBlockAsThePuzzleNeeds)
{
    const ContentGen::LayerGeometry& layer = ContentGen::GetLayerGeometry(7, 1);
    const std::vector<GeometrySegment> segments = SegmentsOf(7);
    const Point start{-793, 509};
    const auto withBox = [&](const Box& b) {
        std::vector<GeometrySegment> closed = segments;
        const Point corners[4] = {{b.left, b.bottom}, {b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}};
        for (int i = 0; i < 4; ++i)
            closed.push_back({corners[i], corners[(i + 1) % 4], 1});
        return closed;
    };
    const Box gateOne{-656, -224, -606, 96}, gateTwo{313, -910, 363, -670};
    const Point zone{-764, -368}, door{559, -864};
    {
        const std::vector<GeometrySegment> closed = withBox(gateOne);
        EXPECT_FALSE(Reach(layer, closed, start).Near(zone)) << "a way round the first gate";
        EXPECT_TRUE(Reach(layer, segments, start).Near(zone));
    }
    {
        // Behind the first gate, which closes after the zone.
        const std::vector<GeometrySegment> closed = withBox(gateTwo);
        EXPECT_FALSE(Reach(layer, closed, zone).Near(door)) << "a way round the second gate";
        EXPECT_TRUE(Reach(layer, segments, zone).Near(door));
    }
    // The block falls from (-48, -893) onto a floor...
    const double blockX = -48, blockY = -893, half = 20, plateX = 379, plateTop = -1031;
    double floor = -1e9;
    for (const GeometrySegment& s : segments)
    {
        double y;
        if (CrossesAt(s, blockX, y) && y < blockY && y > floor)
            floor = y;
    }
    ASSERT_GT(floor, -1e9);
    // ...and slides along it onto the plate: nothing but that floor in the way.
    const double centreY = floor + half;
    for (const GeometrySegment& s : segments)
    {
        const bool underIt = s.a.y == floor && s.b.y == floor;
        EXPECT_TRUE(underIt || !SegmentTouchesBox(s, blockX - half, centreY - half + 1, plateX + half, centreY + half))
            << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
    }
    EXPECT_LT(centreY - half, plateTop) << "the block on that floor misses the plate";
    // Gravity turned: the block rises to the first ceiling over the plate.
    double ceiling = 1e9;
    for (const GeometrySegment& s : segments)
    {
        double y;
        if (CrossesAt(s, plateX, y) && y > centreY && y < ceiling)
            ceiling = y;
    }
    EXPECT_LT(ceiling - 2 * half, plateTop) << "risen to " << ceiling << ", the block leaves the plate";
    // The player standing on the plate is far below the second gate's way.
    EXPECT_LT(floor + 39, gateTwo.bottom);
    const Reach reach(layer, segments, start);
    reach.ForEachReached([&](Point c) {
        EXPECT_FALSE(std::fabs(c.x - 155) < 65 && std::fabs(c.y - 1269) < 100) << c.x << "," << c.y;
    });
}

// Is p inside the outline (crossings of a ray to the right)?
bool Inside(const std::vector<Point>& outline, Point p)
{
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    {
        const Point a = outline[i], b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// The camera follows the player 100 right of and 100 above him, and shows
// 800 x 600 of the layer. Wherever the player's column fits (standing on a
// floor or, gravity turned, hanging under a ceiling: the flood holds both),
// every point of that view, on a lattice of 25 units, lies inside one of the
// level's backgrounds (their frames, placed as the builders place them) or
// in rock: beyond the level's grid, or inside its solids (a few units in
// from their edges, past the stroke along them). Rock is painted in the colour the screen is cleared to,
// so where the backgrounds end in rock the screen goes on as rock.
TEST(LevelGeometryTests, BackgroundsCoverEveryViewTheCameraTakes)
{
    for (const Placement& level : Placements())
    {
        // The title's camera stands still over its one picture.
        if (level.kind == 1)
            continue;
        const std::vector<ContentGen::Backdrop> backdrops = ContentGen::BackdropsOfKind(level.kind);
        ASSERT_FALSE(backdrops.empty()) << level.kind;
        SCOPED_TRACE("kind " + std::to_string(level.kind));
        std::vector<Box> covers;
        for (const ContentGen::Backdrop& b : backdrops)
        {
            const Duskvale::CollisionAnimationRow* row = Duskvale::FindCollisionAnimationRow(b.sheet.c_str());
            ASSERT_NE(nullptr, row) << b.sheet;
            const Duskvale::ActorFrameSize size = Duskvale::CollisionActorFrameSize(row->actor);
            covers.push_back({b.x - size.width * b.scaleX / 2, b.y - size.height * b.scaleY / 2,
                              b.x + size.width * b.scaleX / 2, b.y + size.height * b.scaleY / 2});
        }
        const ContentGen::LayerGeometry& layer = ContentGen::GetLayerGeometry(level.kind, 1);
        const std::vector<GeometrySegment> segments = SegmentsOf(level.kind);
        const ContentGen::LayerGrid rockEdge = ContentGen::RockEdge(layer);
        const auto beyond = [&](double x, double y) {
            return x < rockEdge.left || x > rockEdge.right || y < rockEdge.bottom || y > rockEdge.top;
        };
        const auto rock = [&](double x, double y) {
            for (const Point p : {Point{x, y}, Point{x - 4, y - 4}, Point{x - 4, y + 4}, Point{x + 4, y - 4},
                                  Point{x + 4, y + 4}})
            {
                bool solid = beyond(p.x, p.y);
                for (const std::vector<Point>& outline : layer.solids)
                    solid = solid || Inside(outline, p);
                if (!solid)
                    return false;
            }
            return true;
        };
        const auto shown = [&](double x, double y) {
            for (const Box& b : covers)
                if (x >= b.left && x <= b.right && y >= b.bottom && y <= b.top)
                    return true;
            return beyond(x, y) || rock(x, y);
        };
        // Whether each point of a 25-unit lattice over every view is shown,
        // and the count of bare points below and left of each, so that a
        // view's bare points are counted at once.
        constexpr double Spacing = 25;
        const double x0 = std::floor((layer.grid.left - 800) / Spacing) * Spacing;
        const double y0 = std::floor((layer.grid.bottom - 600) / Spacing) * Spacing;
        const int columns = static_cast<int>((layer.grid.right + 800 - x0) / Spacing) + 2;
        const int rows = static_cast<int>((layer.grid.top + 600 - y0) / Spacing) + 2;
        std::vector<int> bareBelow(static_cast<std::size_t>((columns + 1) * (rows + 1)), 0);
        const auto at = [&](int column, int row) -> int& { return bareBelow[row * (columns + 1) + column]; };
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                at(column + 1, row + 1) = (shown(x0 + column * Spacing, y0 + row * Spacing) ? 0 : 1) +
                                          at(column, row + 1) + at(column + 1, row) - at(column, row);
        int bare = 0;
        Point firstBare{0, 0}, firstPlayer{0, 0};
        Reach(layer, segments, level.FloodStart()).ForEachReached([&](Point c) {
            // The lattice points from the view's left and bottom edges on.
            const int left = static_cast<int>(std::ceil((c.x + 100 - 400 - x0) / Spacing));
            const int bottom = static_cast<int>(std::ceil((c.y + 100 - 300 - y0) / Spacing));
            const int right = static_cast<int>(std::floor((c.x + 100 + 400 - x0) / Spacing));
            const int top = static_cast<int>(std::floor((c.y + 100 + 300 - y0) / Spacing));
            const int count = at(right + 1, top + 1) - at(left, top + 1) - at(right + 1, bottom) + at(left, bottom);
            if (count > 0 && bare++ == 0)
            {
                firstPlayer = c;
                for (int row = top; row >= bottom; --row)
                    for (int column = left; column <= right; ++column)
                        if (!shown(x0 + column * Spacing, y0 + row * Spacing))
                            firstBare = {x0 + column * Spacing, y0 + row * Spacing};
            }
        });
        EXPECT_EQ(0, bare) << bare << " views with bare points; one of the first " << firstBare.x << "," << firstBare.y << " with the player at "
                           << firstPlayer.x << "," << firstPlayer.y;
    }
}

// Rock reaches the grid's edge: where a solid stops a few units short of
// it, the sheets paint rock from the solid's edge on, so no sliver of open
// space too thin for the player shows with a rim and a lit face in the
// middle of the rock. Every edge facing a side of the grid from less than
// that width lies where the rock begins.
TEST(LevelGeometryTests, SolidsNearTheGridsEdgeMeetTheRockBeyond)
{
    for (int kind = 0; kind < ContentGen::GeometryKinds; ++kind)
    {
        const ContentGen::LayerGeometry& layer = ContentGen::GetLayerGeometry(kind, 1);
        const ContentGen::LayerGrid rock = ContentGen::RockEdge(layer);
        // The segment runs along the side at `side` and faces it (its front
        // normal along `towards`) from less than a sliver's width.
        const auto facing = [](double a, double b, double side, double towards, double normal, double edge) {
            return a == b && std::fabs(a - side) > 0 && std::fabs(a - side) < ContentGen::SliverWidth &&
                   normal * towards > 0.9 && a != edge;
        };
        for (const GeometrySegment& s : SegmentsOf(kind))
        {
            const Point n = FrontNormal(s);
            // Only edges of open space: one unit in front, no solid.
            const Point front{(s.a.x + s.b.x) / 2 + n.x, (s.a.y + s.b.y) / 2 + n.y};
            bool open = true;
            for (const std::vector<Point>& outline : layer.solids)
                open = open && !Inside(outline, front);
            if (!open)
                continue;
            EXPECT_FALSE(facing(s.a.x, s.b.x, layer.grid.left, -1, n.x, rock.left) ||
                         facing(s.a.x, s.b.x, layer.grid.right, 1, n.x, rock.right) ||
                         facing(s.a.y, s.b.y, layer.grid.bottom, -1, n.y, rock.bottom) ||
                         facing(s.a.y, s.b.y, layer.grid.top, 1, n.y, rock.top))
                << "kind " << kind << ": " << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
        }
    }
}

TEST(LevelGeometryTests, LevelSevenAndTheFinalLevelHoldTheirAnchorsRestartsAndSweeps)
{
    // Surfaces the objects stand on or press against: {kind, x0, x1, floor, low, high}.
    struct Anchor
    {
        const char* what;
        int kind;
        double x0, x1;
        bool floor;
        double low, high;
    };
    const Anchor anchors[] = {
        {"start room floor", 8, -1278, -1258, true, -2553, -2551},
        {"door floor", 8, -146, -116, true, 1514, 1516},
        {"Trigger2_4 floor", 8, 3718, 3814, true, 1210, 1228},
        {"alcove roof over Trigger2_4", 8, 3718, 3814, false, 1262, 1264},
        {"Trigger2_7 floor", 8, -35, 37, true, 1294, 1296},
        // The last block, risen to its room's roof, meets the last platform's
        // run; the low wall between its room and the plate passes both; the
        // pocket over the plate holds the block clear of the platform; the
        // lintel stops the block, not the platform, at the room's east end.
        {"roof over the last block", 8, 167, 277, false, 1431, 1433},
        {"pocket roof over Trigger2_7", 8, -35, 20, false, 1454, 1456},
        {"lintel over the last platform at the room's east end", 8, 305, 325, false, 1412, 1414},
        {"low wall's top under the last platform", 8, 60, 96, true, 1378, 1380},
        {"final level floor from start past the level's end, about x 850", 9, -2974, 870, true, -152, -150},
    };
    for (const Anchor& a : anchors)
        EXPECT_TRUE(Surface(SegmentsOf(a.kind), a.floor, a.x0, a.x1, a.low, a.high)) << a.what;

    // The checkpoints' restarts rest on a floor, and a ceiling above serves
    // a restart with gravity flipped.
    struct Restart
    {
        double x, floor;
    };
    const std::vector<GeometrySegment> seven = SegmentsOf(8);
    for (const Restart& r : {Restart{971, -80}, Restart{1997, -183}, Restart{3647, 1704}, Restart{2147, 1394}})
    {
        EXPECT_TRUE(Surface(seven, true, r.x - HalfWidth, r.x + HalfWidth, r.floor - 4, r.floor + 4)) << r.x;
        EXPECT_TRUE(Surface(seven, false, r.x - HalfWidth, r.x + HalfWidth, r.floor + 2 * HalfHeight, r.floor + 600))
            << r.x;
    }

    // Each platform's box swept along its path touches no segment.
    struct Start
    {
        const char* path;
        double x, y;
    };
    // Zones the route passes in flight (the man rising or falling through
    // them): reachable, though nowhere to stand in them. The plates are for
    // the blocks: their low alcoves keep the man out.
    const ContentGen::LayerGeometry& layer = ContentGen::GetLayerGeometry(8, 1);
    const Reach reach(layer, seven, {-1268, -2515});
    for (const Zone& zone : {Zone{"zoneTrigger2_4", 4164, 368, 30, 115}, Zone{"gui_trigger1", 4383, 1523, 117, 94},
                             Zone{"zoneTrigger2_7", 563, 1567, 30, 115}})
    {
        bool reached = false;
        reach.ForEachReached([&](Point c) {
            reached = reached || (std::fabs(c.x - zone.x) <= zone.scaleX && std::fabs(c.y - zone.y) <= zone.scaleY);
        });
        EXPECT_TRUE(reached) << zone.name;
    }
    for (const Point plate : {Point{3766, 1235}, Point{1, 1303}})
        EXPECT_FALSE(reach.Near(plate)) << plate.x;

    const Start starts[] = {{"path2_3_1", 2285, -312}, {"path2_3_2", 2772, -312}, {"path2_3_3", 3103, -312},
                            {"path2_5_1", 3282, 1880}, {"path2_5_2", 2764, 1880}, {"path2_6_1", 1772, 1377},
                            {"path2_6_2", 1802, 1727}, {"path2_6_3", 1284, 1727}, {"path2_6_4", 1344, 1381},
                            {"path2_7_1", -3, 1396}};
    std::size_t swept = 0;
    for (const ContentGen::PlatformPath& path : ContentGen::GetPlatformPaths())
        for (const Start& start : starts)
        {
            if (path.name != start.path)
                continue;
            ++swept;
            for (std::size_t i = 0; i + 1 < path.points.size(); ++i)
            {
                const Point a = path.points[i], b = path.points[i + 1];
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                for (double t = 0; t <= length; t += Step)
                {
                    const double x = start.x + a.x + (b.x - a.x) * t / length;
                    const double y = start.y + a.y + (b.y - a.y) * t / length;
                    // The platform's actor rectangle, x and y -60...60 and
                    // -15...15 (the same whichever way it is mirrored).
                    for (const GeometrySegment& s : seven)
                        EXPECT_FALSE(SegmentTouchesBox(s, x - 60, y - 15, x + 60, y + 15))
                            << start.path << " at " << x << "," << y;
                }
            }
        }
    EXPECT_EQ(std::size(starts), swept);
}

TEST(LevelGeometryTests, CheckpointRestartsRestOnReachableSurfacesInTheirGravity)
{
    for (const Placement& level : Placements())
        for (const Restart& restart : level.restarts)
        {
            SCOPED_TRACE("kind " + std::to_string(level.kind) + " restart at " + std::to_string(restart.x) + "," +
                         std::to_string(restart.y));
            const std::vector<GeometrySegment> segments = SegmentsOf(level.kind);
            const bool floor = restart.gravity > 0;
            const double surface = floor ? restart.y - 39 : restart.y + 35;
            EXPECT_TRUE(Surface(segments, floor, restart.x - HalfWidth, restart.x + HalfWidth, surface, surface + 4));
            const Reach reach(ContentGen::GetLayerGeometry(level.kind, 1), segments, level.FloodStart());
            EXPECT_TRUE(reach.Near({restart.x, restart.y + (floor ? 4 : -4)}));
        }
}

namespace
{
// A moving platform as the game moves it: its path's parameter runs at 100
// units a second over the whole path, and the body moves at 0.3 times the
// vector of the segment the parameter is on (velocity 0.02 at scale 15).
class PathRide
{
public:
    explicit PathRide(const std::vector<Point>& points) : m_Points(points)
    {
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            m_Length += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    }
    double Length() const { return m_Length; }
    // One frame; returns the distance moved.
    double Step(Point& position)
    {
        const double dt = 1.0 / 60;
        m_At = std::fmod(m_At + 100 * dt, m_Length);
        double along = m_At;
        std::size_t i = 0;
        for (; i + 2 < m_Points.size(); ++i)
        {
            const double segment = std::hypot(m_Points[i + 1].x - m_Points[i].x, m_Points[i + 1].y - m_Points[i].y);
            if (along < segment)
                break;
            along -= segment;
        }
        const double vx = 0.3 * (m_Points[i + 1].x - m_Points[i].x), vy = 0.3 * (m_Points[i + 1].y - m_Points[i].y);
        position.x += vx * dt;
        position.y += vy * dt;
        return std::hypot(vx, vy) * dt;
    }

private:
    std::vector<Point> m_Points;
    double m_Length = 0;
    double m_At = 0;
};

const ContentGen::PlatformPath& PathNamed(const std::string& name)
{
    for (const ContentGen::PlatformPath& path : ContentGen::GetPlatformPaths())
        if (path.name == name)
            return path;
    throw std::out_of_range(name);
}
} // namespace

TEST(LevelGeometryTests, PlatformSweepsStayPutAndClearOfTheLevelsSolids)
{
    // The platforms of the authored levels: where the builders put them, the
    // path their level gives them, and the half extents of the shapes they
    // collide with (the moving block's outline: 54 wide, 10 high at most).
    const struct
    {
        int kind;
        const char* path;
        Point start;
        double halfWidth, halfHeight;
    } platforms[] = {
        {5, "path4_1", {-543, -181}, 54, 10},
        {5, "path4_2", {730, 279}, 54, 10},
        {5, "path4_3", {1552, -149}, 54, 10},
        {5, "path4_4", {2431, -149}, 54, 10},
    };
    EXPECT_LT(PathRide(PathNamed("horizontalPath").points).Length(), 300.0);
    for (const auto& platform : platforms)
    {
        SCOPED_TRACE(platform.path);
        const std::vector<GeometrySegment> segments = SegmentsOf(platform.kind);
        const ContentGen::PlatformPath& path = PathNamed(platform.path);
        ASSERT_GE(path.points.size(), 2u);
        // Its first frames on the first path, until the level's start of
        // play (a tenth of a second, a frame or two late) gives it its own.
        Point at = platform.start;
        PathRide first(PathNamed("horizontalPath").points);
        for (int frame = 0; frame < 8; ++frame)
            first.Step(at);
        PathRide ride(path.points);
        ASSERT_GT(ride.Length(), 0.0);
        // The sweep of one cycle; ten minutes stay inside it, grown by one
        // frame's travel (no drift), and never touch a segment.
        const int cycle = static_cast<int>(std::ceil(ride.Length() / 100 * 60));
        double left = at.x, right = at.x, bottom = at.y, top = at.y, frameTravel = 0;
        for (int frame = 0; frame < cycle; ++frame)
        {
            frameTravel = std::max(frameTravel, ride.Step(at));
            left = std::min(left, at.x);
            right = std::max(right, at.x);
            bottom = std::min(bottom, at.y);
            top = std::max(top, at.y);
        }
        for (const GeometrySegment& s : segments)
            EXPECT_FALSE(SegmentTouchesBox(s, left - platform.halfWidth - frameTravel,
                                           bottom - platform.halfHeight - frameTravel,
                                           right + platform.halfWidth + frameTravel,
                                           top + platform.halfHeight + frameTravel))
                << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y << " touches the sweep x " << left << "..."
                << right << ", y " << bottom << "..." << top;
        for (int frame = 0; frame < 10 * 60 * 60; ++frame)
        {
            ride.Step(at);
            ASSERT_TRUE(at.x >= left - frameTravel && at.x <= right + frameTravel && at.y >= bottom - frameTravel &&
                        at.y <= top + frameTravel)
                << "drifted to " << at.x << "," << at.y << " by frame " << frame;
        }
    }
}

TEST(LevelGeometryTests, LevelEightHoldsItsSpikesBlocksAndPlatformWhereItsObjectsNeedThem)
{
    const std::vector<GeometrySegment> segments = SegmentsOf(12);
    // A falling spike (17 below its centre, 18 above) lands on a floor where
    // its centre meets its second cover, and rises back to the ceiling it
    // hangs from.
    struct Anchor
    {
        const char* what;
        double x;
        bool floor;
        double height;
    };
    const Anchor anchors[] = {
        {"spike 1 lands", 180, true, 234 - 17}, {"spike 1 hangs", 180, false, 689 + 18},
        {"spike 2 lands", 348, true, 234 - 17}, {"spike 2 hangs", 348, false, 689 + 18},
        {"spike 3 lands", 516, true, 234 - 17}, {"spike 3 hangs", 516, false, 689 + 18},
        {"spike 4 lands", 1600, true, 247 - 17}, {"spike 4 hangs", 1600, false, 511 + 18},
        {"spike 5 lands", 1704, true, 247 - 17}, {"spike 5 hangs", 1704, false, 511 + 18},
        {"spike 6 lands", 1816, true, 247 - 17}, {"spike 6 hangs", 1816, false, 511 + 18},
        // the east heavy block rises flush into the ceiling; the west ones
        // sink flush into the floor (the small one on the pit's step)
        {"big heavy block, gravity up", -104, false, 707 + 66},
        {"small heavy block, gravity down", -430, true, 216 - 38},
        {"big heavy block, gravity down", -300, true, 216 - 66},
    };
    for (const Anchor& a : anchors)
        EXPECT_TRUE(Surface(segments, a.floor, a.x - 9, a.x + 8, a.height - 2, a.height + 2)) << a.what;

    // The objects that never move stand clear of every segment: the moving
    // platform along its whole path, the gates, and the still blocks, the
    // still platform and the lone cover below the level.
    struct Box
    {
        const char* what;
        double left, bottom, right, top;
    };
    std::vector<Box> boxes = {
        {"gate8_1 above the floor", 812, 248, 840, 342}, {"gate8_2", 1476, 324, 1504, 552},
        {"heavyblock", 72 - 48, -867 - 19, 72 + 50, -867 + 19}, {"floatblock", -70 - 48, -868 - 19, -70 + 50, -868 + 19},
        {"platform", -192 - 54, -867 - 10, -192 + 53, -867 + 8}, {"falling_spikes_cover", 193 - 26, -875 - 6, 193 + 26, -875 + 6},
    };
    for (const ContentGen::PlatformPath& path : ContentGen::GetPlatformPaths())
        if (path.name == "path8_1")
            for (const Point& p : path.points)
                boxes.push_back({"platform8_1 on path8_1", 1596 + p.x - 54, 368 + p.y - 10, 1596 + p.x + 53, 368 + p.y + 8});
    for (const Box& box : boxes)
        for (const GeometrySegment& s : segments)
        {
            // A skin of 4 around the shapes.
            EXPECT_FALSE(SegmentTouchesBox(s, box.left - 4, box.bottom - 4, box.right + 4, box.top + 4))
                << box.what << " against " << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
        }
    // The path is a straight shuttle, so its sweep is the box from its
    // first to its farthest point.
    for (const ContentGen::PlatformPath& path : ContentGen::GetPlatformPaths())
        if (path.name == "path8_1")
        {
            ASSERT_GE(path.points.size(), 2u);
            double far = 0;
            for (const Point& p : path.points)
            {
                EXPECT_EQ(0, p.y);
                far = std::max(far, p.x);
            }
            for (const GeometrySegment& s : segments)
                EXPECT_FALSE(SegmentTouchesBox(s, 1596 - 58, 368 - 14, 1596 + far + 57, 368 + 12));
        }
}
