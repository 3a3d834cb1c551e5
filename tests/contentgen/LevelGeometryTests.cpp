// The levels' authored solids, checked as the player meets them: a 20 x 70
// column of player centres flooded from each start through free space, every
// segment a barrier; the pinned places (starts, doors, zones) against it.
#include "ContentGen_LevelGeometry.h"
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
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
};

// The builders' positions of the authored levels (their rosters hold the same).
const std::vector<Placement>& Placements()
{
    static const std::vector<Placement> table = {
        {1, {-75, -162}, {}, {}},
        {2,
         {-2963, -118},
         {{642, 155, true}},
         {{"gui_trigger4", -2263, -58, 1.071, 1.31},
          {"gui_trigger5", -2062, -107, 0.542, 0.679},
          {"gui_trigger6", -1327, -43, 2.696, 1.31},
          {"gui_trigger7", -1081, -260, 4.292, 0.762},
          {"bgm_trigger1", 582, -53, 3.262, 1.19},
          {"gui_trigger3", 677, 9, 2.631, 2.512},
          {"cam_trigger1", 650, 168, 3.929, 0.929}}},
        {3,
         {-468, -461},
         {{104, -58, false}},
         {{"gui_trigger3", -474, -400, 1.232, 1.113},
          {"cam_trigger1", 473, 165, 1.25, 3.893},
          {"gui_trigger1", 114, 406, 5.429, 1.214}}},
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
          {"manTrigger8_2", 1976, 298, 42 / 168.0, 64 / 168.0}}},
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
        EXPECT_EQ(std::vector<std::string>{}, BacksShown(Reach(layer, segments, level.start), segments));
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
        EXPECT_TRUE(Surface(segments, true, level.start.x - HalfWidth, level.start.x + HalfWidth,
                            level.start.y - 39, level.start.y - 35));
        for (const Door& door : level.doors)
        {
            // The door is 70 high: its foot (or, flipped, its head) at 35.
            const double low = door.flipped ? door.y + 31 : door.y - 39;
            EXPECT_TRUE(Surface(segments, !door.flipped, door.x - 25, door.x + 25, low, low + 8))
                << "door at " << door.x << "," << door.y;
        }
        const Reach reach(layer, segments, level.start);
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
            const bool authored = (kind == 1 || kind == 2 || kind == 3 || kind == 12) && layer == 1;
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
