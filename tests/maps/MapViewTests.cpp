// The maps read from the levels the real builders make: what the previews
// draw (segments, zones, start, door, backgrounds) against the authored
// sources, the backgrounds against what the camera frames, the platforms'
// sweeps against the static geometry, and the two files of a preview.
#include "ContentGen_LevelGeometry.h"
#include "MapView_Drawing.h"
#include "MapView_LevelMap.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
using MapView::LevelMap;
using MapView::MapSegment;
using MapView::Point;
using MapView::Rect;

// One scan per kind for the whole program: each runs the game.
const LevelMap& MapOf(std::uint32_t kind)
{
    static std::map<std::uint32_t, LevelMap> maps;
    auto found = maps.find(kind);
    if (found == maps.end())
        found = maps.emplace(kind, MapView::ScanLevel(kind)).first;
    return found->second;
}

const MapView::MapZone* Zone(const LevelMap& map, const std::string& name)
{
    for (const MapView::MapZone& zone : map.zones)
        if (zone.name == name)
            return &zone;
    return nullptr;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(LevelMaps, LevelOneAsItsBuildersMakeIt)
{
    const LevelMap& map = MapOf(2);
    EXPECT_EQ("level1", map.name);
    const Rect grid{-3088, -336, 999, 325};
    EXPECT_DOUBLE_EQ(grid.left, map.grid.left);
    EXPECT_DOUBLE_EQ(grid.bottom, map.grid.bottom);
    EXPECT_DOUBLE_EQ(grid.right, map.grid.right);
    EXPECT_DOUBLE_EQ(grid.top, map.grid.top);
    // Every segment of the source reached the collision layer, front and id
    // as derived.
    const std::vector<ContentGen::GeometrySegment> source =
        ContentGen::DeriveSegments(ContentGen::GetLayerGeometry(2, 1).solids);
    ASSERT_EQ(source.size(), map.segments.size());
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(source[i].a.x, map.segments[i].a.x) << i;
        EXPECT_DOUBLE_EQ(source[i].b.y, map.segments[i].b.y) << i;
        EXPECT_EQ(static_cast<std::int32_t>(source[i].id), map.segments[i].id) << i;
    }
    ASSERT_TRUE(map.hasStart);
    EXPECT_NEAR(-2963, map.start.x, 1e-3);
    ASSERT_EQ(1u, map.doors.size());
    EXPECT_NEAR(642, map.doors[0].position.x, 1e-3);
    EXPECT_NEAR(155, map.doors[0].position.y, 1e-3);
    // A zone is the trigger's picture (168 square) times its scale.
    const MapView::MapZone* pit = Zone(map, "gui_trigger7");
    ASSERT_NE(nullptr, pit);
    EXPECT_EQ("GUICaptionTrigger", pit->className);
    EXPECT_NEAR(-1441, pit->area.left, 1);
    EXPECT_NEAR(-721, pit->area.right, 1);
    EXPECT_NEAR(-324, pit->area.bottom, 1);
    EXPECT_NEAR(-196, pit->area.top, 1);
}

// The painted solids are placed through the backdrop tables: each must name
// the sheet and the place of a background the builders make.
TEST(LevelMaps, BackdropTablesAreWhereTheBuildersPutTheBackgrounds)
{
    const struct
    {
        std::uint32_t kind;
        std::vector<ContentGen::Backdrop> table;
    } levels[] = {
        {1, ContentGen::TitleBackdrops()},
        {2, ContentGen::LevelOneBackdrops()},
        {3, ContentGen::LevelTwoBackdrops()},
    };
    for (const auto& level : levels)
    {
        SCOPED_TRACE("kind " + std::to_string(level.kind));
        const LevelMap& map = MapOf(level.kind);
        ASSERT_EQ(level.table.size(), map.backdrops.size());
        for (const ContentGen::Backdrop& backdrop : level.table)
        {
            bool placed = false;
            for (const MapView::MapBackdrop& made : map.backdrops)
                placed = placed || (made.sheet == backdrop.sheet &&
                                    std::fabs((made.area.left + made.area.right) / 2 - backdrop.x) < 0.5 &&
                                    std::fabs((made.area.bottom + made.area.top) / 2 - backdrop.y) < 0.5);
            EXPECT_TRUE(placed) << backdrop.sheet;
        }
    }
}

// Where the camera can look. The title's camera stands at the origin. A
// play level's camera settles on the player plus the framing offset (100,
// 100 unless a camera zone sets another), so it frames, 400 by 300 about
// that, the player's reach: level one from the west wall (x -3030) to the
// door's corner (950), from the pit's floor (-263) to the ceiling he flips
// to (155; the offset there is -100, but it eases in from 100 while he
// rises through y 90); level two anywhere in its room (x -550 to 1030, y
// -463 to 445) with offsets from -100 to 100 on both axes but x -100 only
// east of -130.
TEST(LevelMaps, BackgroundsCoverWhatTheCameraFrames)
{
    const struct
    {
        std::uint32_t kind;
        Rect view;
    } levels[] = {
        {1, {-400, -300, 400, 300}},
        {2, {-3030 + 100 - 400, -263 + 100 - 300, 950 + 100 + 400, 90 + 100 + 300}},
        {3, {-550 + 0 - 400, -463 - 100 - 300, 1030 + 100 + 400, 445 + 100 + 300}},
    };
    for (const auto& level : levels)
    {
        SCOPED_TRACE("kind " + std::to_string(level.kind));
        const LevelMap& map = MapOf(level.kind);
        int uncovered = 0;
        Point first{0, 0};
        for (double x = level.view.left; x <= level.view.right; x += 10)
            for (double y = level.view.bottom; y <= level.view.top; y += 10)
            {
                bool covered = false;
                for (const MapView::MapBackdrop& backdrop : map.backdrops)
                    covered = covered || backdrop.area.Contains({x, y});
                if (!covered && uncovered++ == 0)
                    first = {x, y};
            }
        EXPECT_EQ(0, uncovered) << "first at " << first.x << ", " << first.y;
    }
}

TEST(PlatformSweeps, CrossingMeansThroughTheInside)
{
    const Rect box{0, 0, 100, 50};
    const struct
    {
        const char* what;
        MapSegment segment;
        bool crosses;
    } cases[] = {
        {"through", {{-10, 25}, {110, 25}, 0}, true},
        {"one end inside", {{50, 25}, {50, 200}, 1}, true},
        {"wholly inside", {{10, 10}, {20, 20}, 0}, true},
        {"along the top edge", {{-10, 50}, {110, 50}, 0}, false},
        {"touching a corner", {{100, 50}, {150, 100}, 0}, false},
        {"beside it", {{110, -10}, {110, 60}, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.crosses, MapView::SegmentCrossesRect(c.segment, box)) << c.what;
}

// The levels whose builders make moving platforms: a row per level. A level
// whose geometry is not authored yet has no static segment to cross.
TEST(PlatformSweeps, NoSweepCrossesAStaticSegment)
{
    for (std::uint32_t kind : {5u, 8u, 12u})
    {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const LevelMap& map = MapOf(kind);
        for (const MapView::MapPlatform& platform : map.platforms)
        {
            EXPECT_FALSE(platform.centres.empty()) << platform.name << " has no lap";
            int crossings = 0;
            for (const Point& c : platform.centres)
            {
                const Rect at{c.x + platform.actor.left + 0.5, c.y + platform.actor.bottom + 0.5,
                              c.x + platform.actor.right - 0.5, c.y + platform.actor.top - 0.5};
                for (const MapSegment& s : map.segments)
                    if (MapView::SegmentCrossesRect(s, at) && crossings++ == 0)
                        ADD_FAILURE() << platform.name << " on " << platform.path << " at " << c.x << ", " << c.y
                                      << " crosses " << s.a.x << "," << s.a.y << " -> " << s.b.x << "," << s.b.y;
            }
        }
    }
}

TEST(MapPreview, WritesAPictureAndADrawingWithTheTrace)
{
    // A folder of the test's own: the same test of another build (the
    // sanitizer build, another tree's) may run at the same time.
    const ScriptTest::TemporaryFolder folder;
    const std::string csv = folder.PathOf("maps-trace.csv");
    {
        std::ofstream out(csv);
        out << "frame,level,name,x,y,note\n"
            << "1,1,title,0,-162,\n"
            << "2,2,level1,-2963,-118,walk\n"
            << "3,2,level1,-2950,-118,walk\n"
            << "4,2,level1,oops,-118,\n";
    }
    const MapView::Trace trace = MapView::ReadTrace(csv, 2);
    ASSERT_EQ(2u, trace.centres.size());
    EXPECT_DOUBLE_EQ(-2950, trace.centres[1].x);
    {
        std::ofstream out(csv);
        out << "frame,level,px,py\n1,2,0,0\n";
    }
    EXPECT_THROW(MapView::ReadTrace(csv, 2), std::runtime_error);

    const std::string stem = folder.PathOf("maps-level1");
    MapView::WriteMap(MapOf(2), &trace, stem);
    const std::string png = ReadFile(stem + ".png");
    const std::string svg = ReadFile(stem + ".svg");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string("\x89PNG", 4), png.substr(0, 4));
    const MapView::Picture picture = MapView::Measure(MapOf(2));
    const auto big32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint8_t(png[at + 3]);
    };
    EXPECT_EQ(std::uint32_t(picture.width), big32(16));
    EXPECT_EQ(std::uint32_t(picture.height), big32(20));
    EXPECT_NE(std::string::npos, svg.find("<svg"));
    EXPECT_NE(std::string::npos, svg.find("width=\"" + std::to_string(picture.width)));
    EXPECT_THROW(MapView::WriteMap(MapOf(2), nullptr, folder.PathOf("no-such-folder/map")), std::runtime_error);
}
