// Tile maps against moving objects: the bounding-rectangle test with its new
// and static entries, the hot-spot test with its straight, diagonal and
// corner entries, the neighbour queries of an object, and the map in the
// layer pass.

#include "TileMapTestSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"

#include <limits>
#include <sstream>
#include <string>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// Entries as text, "side@column,row" each, in list order.
template <class Entry>
std::string Cells(const std::vector<Entry>& entries, uint32_t count)
{
    std::ostringstream out;
    for (uint32_t i = 0; i < count; ++i)
        out << (i ? " " : "") << entries[i].collisionSide << "@" << entries[i].cellX << "," << entries[i].cellY;
    return out.str();
}

std::string NewCells(const TMAP_C& record)
{
    return Cells(record.newEntries, record.currentNewIdsNumber);
}

std::string StaticCells(const TMAP_C& record)
{
    return Cells(record.staticEntries, record.currentStaticIdsNumber);
}

TMAP_C& OpenRecord(Body& body)
{
    return body->GetCollisionResults().GetOpenTileMapContact();
}

// Every cell of a columns x rows map used, all with tile 0 (id 5).
std::string FullMapText(int columns, int rows, int dimension)
{
    std::vector<UsedCell> used;
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            used.push_back(UsedCell{column, row, 0});
    return SingleFrameMapText(columns, rows, dimension, {5}, used);
}

class TileMapContactTest : public CollisionFixture
{
};
} // namespace

// ---------------------------------------------------------------------------
// Bounding-rectangle test

// Cells of 32 with (1, 1) used (tile id 7) and (3, 1) used (id 9); a box
// whose right edge goes from 95 to 97 while it moves from x 50 to 52, rows 40
// to 60: its right edge enters (3, 1). The same scene away from the origin
// gives the same cells, and positions moved with it.
TEST_F(TileMapContactTest, RightEdgeEntersACell)
{
    for (const Vector2D origin : {Vector2D(0, 0), Vector2D(1000, -500)})
    {
        SCOPED_TRACE(testing::Message() << "map at " << origin);
        TileMap map;
        map.SetUserData(&map);
        map.SetPosition(origin);
        ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(6, 4, 32, {7, 9}, {{3, 1, 1}, {1, 1, 0}})));
        Body box(LumRect(10, -10, 45, -10));
        box.Attach();
        box.Move(origin + Vector2D(50, 50), origin + Vector2D(52, 50));

        OpenRecord(box).otherUserData = nullptr;
        ASSERT_TRUE(map.TestBoundingRectangle(box.Object()));
        const TMAP_C& record = OpenRecord(box);
        EXPECT_EQ(&map, record.otherUserData);
        ASSERT_EQ("1@3,1", NewCells(record));
        const TMAP_DATA& entry = record.newEntries[0];
        EXPECT_EQ(9, entry.id);
        EXPECT_EQ(Vector2D(-1, 0), entry.normal);
        EXPECT_TRUE(Near(entry.position, origin + Vector2D(51, 50)));
        EXPECT_EQ(0, entry.hotSpotIndex);
        EXPECT_EQ(0.0f, entry.zAngle);
        // Then the top, left and bottom edges where used cells lie.
        EXPECT_EQ("3@1,1 3@3,1 2@1,1 6@1,1 6@3,1", StaticCells(record));
        EXPECT_EQ(7, record.staticEntries[0].id);
        EXPECT_EQ(9, record.staticEntries[1].id);

        // Resting with the right edge inside (3, 1): static entries only, all
        // four edges, bottom first.
        box.Move(origin + Vector2D(52, 50), origin + Vector2D(52, 50));
        ASSERT_TRUE(map.TestBoundingRectangle(box.Object()));
        EXPECT_EQ("", NewCells(OpenRecord(box)));
        EXPECT_EQ("6@1,1 6@3,1 3@1,1 3@3,1 2@1,1 1@3,1", StaticCells(OpenRecord(box)));
    }
}

struct EdgeCase
{
    int k;
    float dx, dy;
    const char* newCells;
    const char* staticCells;
};

class TileMapEdgeTest : public CollisionFixture, public testing::WithParamInterface<EdgeCase>
{
};

// A 60 x 60 box on a map of cells of 32, every cell used, its left and
// bottom edges 2 above a boundary and its right and top edges 2 below one
// (columns and rows 2 to 3). A move of 4 crosses the boundary ahead on each
// axis it moves along.
TEST_P(TileMapEdgeTest, EntriesByDirection)
{
    const EdgeCase& c = GetParam();
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, FullMapText(10, 10, 32)));
    Body box(LumRect(30, -30, 30, -30));
    box.Attach();
    const Vector2D from(96, 96);
    const Vector2D to(96 + c.dx, 96 + c.dy);
    box.Move(from, to);
    ASSERT_TRUE(map.TestBoundingRectangle(box.Object()));
    const TMAP_C& record = OpenRecord(box);
    EXPECT_EQ(c.newCells, NewCells(record)) << "k = " << c.k;
    EXPECT_EQ(c.staticCells, StaticCells(record)) << "k = " << c.k;
    for (uint32_t i = 0; i < record.currentNewIdsNumber; ++i)
    {
        const TMAP_DATA& entry = record.newEntries[i];
        EXPECT_EQ(5, entry.id);
        EXPECT_EQ(NormalOfSide(entry.collisionSide), entry.normal);
        // The object's position with the entering edge on the boundary.
        const Vector2D expected = entry.collisionSide == 1   ? Vector2D(32 * entry.cellX - 30.0f, to.y)
                                  : entry.collisionSide == 2 ? Vector2D(32 * (entry.cellX + 1) + 30.0f, to.y)
                                  : entry.collisionSide == 3 ? Vector2D(to.x, 32 * entry.cellY - 30.0f)
                                                             : Vector2D(to.x, 32 * (entry.cellY + 1) + 30.0f);
        EXPECT_TRUE(Near(entry.position, expected)) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, TileMapEdgeTest,
    testing::Values(
        EdgeCase{0, 0, 0, "", "6@2,2 6@3,2 3@2,3 3@3,3 2@2,2 2@2,3 1@3,2 1@3,3"},
        EdgeCase{1, 4, 0, "1@4,2 1@4,3", "3@2,3 3@3,3 3@4,3 2@2,2 2@2,3 6@2,2 6@3,2 6@4,2"},
        EdgeCase{2, -4, 0, "2@1,2 2@1,3", "3@1,3 3@2,3 3@3,3 1@3,2 1@3,3 6@1,2 6@2,2 6@3,2"},
        EdgeCase{3, 0, 4, "3@2,4 3@3,4", "1@3,2 1@3,3 1@3,4 2@2,2 2@2,3 2@2,4 6@2,2 6@3,2"},
        EdgeCase{6, 0, -4, "6@2,1 6@3,1", "3@2,3 3@3,3 2@2,1 2@2,2 2@2,3 1@3,1 1@3,2 1@3,3"},
        // Diagonals walk the rows and columns the bounds held before.
        EdgeCase{4, 4, 4, "1@4,2 1@4,3 3@2,4 3@3,4", "2@2,2 2@2,3 2@2,4 6@2,2 6@3,2 6@4,2"},
        EdgeCase{5, -4, 4, "2@1,2 2@1,3 3@2,4 3@3,4", "1@3,2 1@3,3 1@3,4 6@1,2 6@2,2 6@3,2"},
        EdgeCase{7, 4, -4, "1@4,2 1@4,3 6@2,1 6@3,1", "3@2,3 3@3,3 3@4,3 2@2,1 2@2,2 2@2,3"},
        EdgeCase{8, -4, -4, "2@1,2 2@1,3 6@2,1 6@3,1", "3@1,3 3@2,3 3@3,3 1@3,1 1@3,2 1@3,3"}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return "k" + std::to_string(info.param.k); });

// No record without a hit, but the open record learns the map's owner.
TEST_F(TileMapContactTest, NothingMetAddsNoRecord)
{
    TileMap map;
    map.SetUserData(&map);
    ASSERT_TRUE(ReadMapText(map, kSampleMapText));
    Body box(LumRect(10, -10, 10, -10));
    box.Attach();
    box.Move(Vector2D(20, 20), Vector2D(40, 20)); // over free cells (0..1, 0)
    map.TestDynamicObject(box.Object(), 0);
    EXPECT_EQ(0, box->GetCollisionResults().tileMapCount);
    EXPECT_EQ(&map, OpenRecord(box).otherUserData);

    // Hot spots chosen, and the frame has none.
    box->SetBoundingRectangleCheckingTileMap(false);
    box.Move(Vector2D(80, 40), Vector2D(100, 40)); // bounds over the used cells
    OpenRecord(box).otherUserData = nullptr;
    map.TestDynamicObject(box.Object(), 0);
    EXPECT_EQ(0, box->GetCollisionResults().tileMapCount);
    EXPECT_EQ(&map, OpenRecord(box).otherUserData);
    EXPECT_EQ(0u, OpenRecord(box).currentNewIdsNumber + OpenRecord(box).currentStaticIdsNumber);

    // A map that was never read meets nothing.
    TileMap empty;
    box->SetBoundingRectangleCheckingTileMap(true);
    empty.TestDynamicObject(box.Object(), 0);
    EXPECT_EQ(0, box->GetCollisionResults().tileMapCount);
}

// ---------------------------------------------------------------------------
// Hot-spot test

TEST_F(TileMapContactTest, HotSpotRestingInAUsedCell)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(6, 6, 32, {7, 9}, {{3, 2, 1}})));
    Body body(LumRect(10, -10, 50, -10));
    body.Frame().AddCollisionHotSpot(Vector2D(0, 0), true);  // over free cells
    body.Frame().AddCollisionHotSpot(Vector2D(40, 0), true); // stays in (3, 2)
    body.Attach();
    body->SetBoundingRectangleCheckingTileMap(false);
    body.Move(Vector2D(60, 70), Vector2D(62, 72));
    ASSERT_TRUE(map.TestHotSpots(body.Object()));
    const TMAP_C& record = OpenRecord(body);
    EXPECT_EQ("", NewCells(record));
    ASSERT_EQ("0@3,2", StaticCells(record));
    EXPECT_EQ(9, record.staticEntries[0].id);
    EXPECT_EQ(1, record.staticEntries[0].hotSpotIndex);
}

// A hot spot beyond the map keeps testing the border cell nearest to it, also
// when it moves further out.
TEST_F(TileMapContactTest, HotSpotOutsideTheMapTestsTheBorderCell)
{
    TileMap map;
    map.SetPosition(Vector2D(-50, 20));
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(4, 3, 32, {7, 9}, {{3, 1, 1}, {0, 0, 0}})));
    struct Path
    {
        Vector2D from, to;
        const char* cells;
    };
    const Path paths[] = {{Vector2D(450, 60), Vector2D(452, 60), "0@3,1"},
                          {Vector2D(60, 60), Vector2D(650, 60), "0@3,1"},
                          {Vector2D(-150, -80), Vector2D(-150, -90), "0@0,0"},
                          {Vector2D(-60, 30), Vector2D(-60, 30), "0@0,0"}};
    for (const Path& path : paths)
    {
        Body body;
        body.Frame().AddCollisionHotSpot(Vector2D(0, 0), true);
        body.Attach();
        body.Move(path.from, path.to);
        EXPECT_TRUE(map.TestHotSpots(body.Object()));
        EXPECT_EQ("", NewCells(OpenRecord(body))) << path.from << " to " << path.to;
        EXPECT_EQ(path.cells, StaticCells(OpenRecord(body))) << path.from << " to " << path.to;
    }
}

struct HotSpotPath
{
    std::string name;
    Vector2D from, to; // the hot spot's world positions for a map at the origin
    // Expected entries: side, cell, and the object's position (hot spot at
    // the object's position, map at the origin).
    struct Entry
    {
        int side, column, row;
        Vector2D position;
    };
    std::vector<Entry> entries;
};

// The frame a path is run in: where the map lies, where the hot spot sits on
// the object, and the object's previous and current orientation (a turn moves
// a hot spot off the object's position, so only one at the position turns).
struct PathFrame
{
    Vector2D origin;
    Vector2D offset;
    float fromDegrees, toDegrees;
};

void PrintTo(const HotSpotPath& path, std::ostream* out)
{
    *out << path.name;
}

void PrintTo(const PathFrame& frame, std::ostream* out)
{
    *out << "map at " << frame.origin << ", hot spot at " << frame.offset;
}

class TileMapHotSpotPathTest : public CollisionFixture,
                               public testing::WithParamInterface<std::tuple<HotSpotPath, PathFrame>>
{
};

// Paths around the corner (96, 96) of a map of cells of 32 with every cell
// used. Diagonal paths start 6 before the corner on both axes; one ending
// (4, 2) past it meets the vertical boundary first, one ending (2, 4) past it
// the horizontal one, one ending (4, 4) past it runs through the corner.
// Away from the origin, with the hot spot off the object's position, every
// entry moves with the map and by the offset: the corner is taken in world
// coordinates against the hot spot's own path.
TEST_P(TileMapHotSpotPathTest, EntriesAlongThePath)
{
    const HotSpotPath& path = std::get<0>(GetParam());
    const PathFrame& frame = std::get<1>(GetParam());
    TileMap map;
    map.SetPosition(frame.origin);
    ASSERT_TRUE(ReadMapText(map, FullMapText(8, 8, 32)));
    Body body;
    body.Frame().AddCollisionHotSpot(frame.offset, true);
    body.Attach();
    body->SetBoundingRectangleCheckingTileMap(false);
    body.Move(frame.origin + path.from - frame.offset, frame.origin + path.to - frame.offset, frame.fromDegrees,
              frame.toDegrees);
    ASSERT_TRUE(map.TestHotSpots(body.Object()));
    const TMAP_C& record = OpenRecord(body);
    EXPECT_EQ(0u, record.currentStaticIdsNumber);
    ASSERT_EQ(path.entries.size(), size_t(record.currentNewIdsNumber)) << NewCells(record);
    for (size_t i = 0; i < path.entries.size(); ++i)
    {
        const HotSpotPath::Entry& expected = path.entries[i];
        const TMAP_DATA& entry = record.newEntries[i];
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(expected.side, entry.collisionSide);
        EXPECT_EQ(expected.column, entry.cellX);
        EXPECT_EQ(expected.row, entry.cellY);
        EXPECT_EQ(NormalOfSide(expected.side), entry.normal);
        EXPECT_TRUE(Near(entry.position, frame.origin + expected.position - frame.offset, 1e-3f));
        EXPECT_EQ(5, entry.id);
        EXPECT_EQ(0, entry.hotSpotIndex);
        EXPECT_EQ(frame.fromDegrees, entry.zAngle) << "the previous orientation";
    }
}

namespace
{
// A diagonal path towards (sx, sy) through the corner region of (96, 96).
std::vector<HotSpotPath> DiagonalPaths()
{
    std::vector<HotSpotPath> paths;
    const struct
    {
        const char* name;
        float sx, sy;
        int k;
    } directions[] = {{"RightUp", 1, 1, 4}, {"LeftUp", -1, 1, 5}, {"RightDown", 1, -1, 7}, {"LeftDown", -1, -1, 8}};
    for (const auto& d : directions)
    {
        const int oldColumn = d.sx > 0 ? 2 : 3, oldRow = d.sy > 0 ? 2 : 3;
        const int column = d.sx > 0 ? 3 : 2, row = d.sy > 0 ? 3 : 2;
        const int xSide = d.sx > 0 ? 1 : 2, ySide = d.sy > 0 ? 3 : 6;
        const Vector2D from(96 - 6 * d.sx, 96 - 6 * d.sy);
        paths.push_back(HotSpotPath{std::string(d.name) + "VerticalFirst",
                                    from,
                                    Vector2D(96 + 4 * d.sx, 96 + 2 * d.sy),
                                    {{xSide, column, oldRow, Vector2D(96, 96 - 1.2f * d.sy)},
                                     {ySide, column, row, Vector2D(96 + 1.5f * d.sx, 96)}}});
        paths.push_back(HotSpotPath{std::string(d.name) + "HorizontalFirst",
                                    from,
                                    Vector2D(96 + 2 * d.sx, 96 + 4 * d.sy),
                                    {{ySide, oldColumn, row, Vector2D(96 - 1.2f * d.sx, 96)},
                                     {xSide, column, row, Vector2D(96, 96 + 1.5f * d.sy)}}});
        paths.push_back(HotSpotPath{std::string(d.name) + "ThroughTheCorner",
                                    from,
                                    Vector2D(96 + 4 * d.sx, 96 + 4 * d.sy),
                                    {{d.k, column, row, Vector2D(96, 96)}}});
    }
    return paths;
}

std::vector<HotSpotPath> AllPaths()
{
    std::vector<HotSpotPath> paths = {
        {"Right", Vector2D(90, 80), Vector2D(100, 80), {{1, 3, 2, Vector2D(96, 80)}}},
        {"Left", Vector2D(100, 80), Vector2D(90, 80), {{2, 2, 2, Vector2D(96, 80)}}},
        {"Up", Vector2D(80, 90), Vector2D(80, 100), {{3, 2, 3, Vector2D(80, 96)}}},
        {"Down", Vector2D(80, 100), Vector2D(80, 90), {{6, 2, 2, Vector2D(80, 96)}}},
        // Only the cell reached is tested, not the one passed over.
        {"RightTwoCells", Vector2D(90, 80), Vector2D(140, 80), {{1, 4, 2, Vector2D(128, 80)}}},
    };
    for (const HotSpotPath& path : DiagonalPaths())
        paths.push_back(path);
    return paths;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Paths, TileMapHotSpotPathTest,
                         testing::Combine(testing::ValuesIn(AllPaths()),
                                          testing::Values(PathFrame{Vector2D(0, 0), Vector2D(0, 0), 10, 14},
                                                          PathFrame{Vector2D(1000, -500), Vector2D(5, 7), 0, 0})),
                         [](const testing::TestParamInfo<std::tuple<HotSpotPath, PathFrame>>& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param).origin.x == 0 ? "AtTheOrigin" : "AwayFromTheOrigin");
                         });

// A hot spot carried over a corner region by a turn alone: the object does
// not move, so the crossing point along its path falls back on its position.
TEST_F(TileMapContactTest, DiagonalCrossingByATurnAlone)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, FullMapText(8, 8, 32)));
    Body body;
    body.Frame().AddCollisionHotSpot(Vector2D(20, 0), true);
    body.Attach();
    body.Move(Vector2D(80, 80), Vector2D(80, 80), 0, 90); // (100, 80) to about (80, 100)
    ASSERT_TRUE(map.TestHotSpots(body.Object()));
    const TMAP_C& record = OpenRecord(body);
    // Left and up (k 5) with the vertical boundary x 96 first.
    ASSERT_EQ("2@2,2 3@2,3", NewCells(record));
    EXPECT_TRUE(Near(record.newEntries[0].position, Vector2D(96, 80)));
    EXPECT_TRUE(Near(record.newEntries[1].position, Vector2D(80, 76)));
    EXPECT_EQ(0.0f, record.newEntries[0].zAngle);
}

// Coordinates no cell index can hold: they land outside the grid (and a hot
// spot on its border), never in an undefined conversion.
TEST_F(TileMapContactTest, CoordinatesBeyondAnyGrid)
{
    const float huge = 1e30f, infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(4, 3, 32, {7, 9}, {{3, 1, 1}, {0, 0, 0}})));
    for (float x : {huge, -huge, infinity, -infinity, nan})
        for (int direction = 1; direction <= 8; ++direction)
            EXPECT_EQ(NoTileId, map.GetCollidedCellId(Vector2D(x, 40), direction)) << x << " " << direction;

    // A hot spot far to the right keeps testing the border cell of its row.
    struct Case
    {
        Vector2D at;
        const char* cells;
    };
    const Case cases[] = {{Vector2D(huge, 40), "0@3,1"}, {Vector2D(-huge, -huge), "0@0,0"}};
    for (const Case& c : cases)
    {
        Body body;
        body.Frame().AddCollisionHotSpot(Vector2D(0, 0), true);
        body.Attach();
        body.Move(c.at, c.at);
        map.TestHotSpots(body.Object());
        EXPECT_EQ(c.cells, StaticCells(OpenRecord(body))) << c.at;
    }

    // Bounds beyond the grid or not numbers at all: whatever the tests add
    // names a used cell of the grid.
    for (float x : {huge, infinity, nan})
        for (bool rectangles : {true, false})
        {
            Body body;
            body.Frame().AddCollisionHotSpot(Vector2D(0, 0), true);
            body.Attach();
            body->SetBoundingRectangleCheckingTileMap(rectangles);
            body.Move(Vector2D(40, 40), Vector2D(x, 40));
            map.TestDynamicObject(body.Object(), 0);
            const TMAP_C& record = body->GetCollisionResults().tileMapContacts[0];
            for (uint32_t i = 0; i < record.currentNewIdsNumber; ++i)
                EXPECT_TRUE(map.IsCellUsed(record.newEntries[i].cellX, record.newEntries[i].cellY));
            for (uint32_t i = 0; i < record.currentStaticIdsNumber; ++i)
                EXPECT_TRUE(map.IsCellUsed(record.staticEntries[i].cellX, record.staticEntries[i].cellY));
        }
}

TEST_F(TileMapContactTest, HotSpotContactOfOneIndex)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(4, 3, 32, {7, 9}, {{3, 1, 1}})));
    Body body;
    body.Frame().AddCollisionHotSpot(Vector2D(0, 0), true);
    body.Frame().AddCollisionHotSpot(Vector2D(60, 0), true);
    body.Attach();
    body.Move(Vector2D(40, 40), Vector2D(40, 40)); // hot spot 1 in (3, 1)
    for (int index : {-1, 2, 3, 1000})
    {
        bool hit = false;
        map.AddHotSpotContact(body.Object(), index, hit);
        EXPECT_FALSE(hit) << index;
    }
    EXPECT_EQ("", StaticCells(OpenRecord(body)));
    bool hit = false;
    map.AddHotSpotContact(body.Object(), 0, hit);
    EXPECT_FALSE(hit) << "a free cell";
    map.AddHotSpotContact(body.Object(), 1, hit);
    EXPECT_TRUE(hit);
    EXPECT_EQ("0@3,1", StaticCells(OpenRecord(body)));
    EXPECT_EQ(1, OpenRecord(body).staticEntries[0].hotSpotIndex);
}

// ---------------------------------------------------------------------------
// Neighbour queries of an object

// The ring of cells around (2, 2), ids 11 to 18, and a box whose current
// bounds cover columns and rows 1 to 3.
TEST_F(TileMapContactTest, CellsAlongTheEdgesOfTheBounds)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(6, 6, 32, {11, 12, 13, 14, 15, 16, 17, 18},
                                                    {{1, 3, 0}, {2, 3, 1}, {3, 3, 2}, {3, 2, 3},
                                                     {3, 1, 4}, {1, 1, 5}, {1, 2, 6}, {2, 1, 7}})));
    Body box(LumRect(30, -30, 30, -30));
    box.Attach();
    box.Move(Vector2D(0, 0), Vector2D(70, 70));
    const std::vector<std::vector<uint8_t>> expected = {
        {},
        {11, 12, 13},
        {16, 18, 15},
        {16, 17, 11},
        {15, 14, 13},
        {11, 12, 13, 15, 14, 13, 13},
        {16, 18, 15, 15, 14, 13, 15},
        {11, 12, 13, 16, 17, 11, 11},
        {16, 18, 15, 16, 17, 11, 16},
        {},
    };
    for (int direction = 0; direction <= 9; ++direction)
    {
        std::vector<uint8_t> ids = {42};
        map.GetCollidedCellsIDWithBoundingRectangle(box.Object(), direction, ids);
        EXPECT_EQ(expected[size_t(direction)], ids) << "direction " << direction;
    }
}

// For direction 5, a used cell at the top-right corner of the bounds is named
// by the top edge, the right edge and as the corner.
TEST_F(TileMapContactTest, CornerCellNamedThreeTimes)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(6, 6, 32, {9}, {{3, 3, 0}})));
    Body box(LumRect(30, -30, 30, -30));
    box.Attach();
    box.Move(Vector2D(70, 70), Vector2D(70, 70));
    std::vector<uint8_t> ids;
    map.GetCollidedCellsIDWithBoundingRectangle(box.Object(), 5, ids);
    EXPECT_EQ(std::vector<uint8_t>({9, 9, 9}), ids);
}

TEST_F(TileMapContactTest, HotSpotNeighboursAppendAndSkipFreeCells)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, kSampleMapText));
    Body body;
    body.Frame().AddCollisionHotSpot(Vector2D(0, 0), true);   // (1, 1): right is (2, 1), id 7
    body.Frame().AddCollisionHotSpot(Vector2D(0, -32), true); // (1, 0): right is free
    body.Frame().AddCollisionHotSpot(Vector2D(32, 0), true);  // (2, 1): right is (3, 1), id 9
    body.Attach();
    body.Move(Vector2D(40, 40), Vector2D(40, 40));
    std::vector<uint8_t> ids = {42};
    map.GetCollidedCellsIDWithHotSpots(body.Object(), 4, ids);
    EXPECT_EQ(std::vector<uint8_t>({42, 7, 9}), ids);
    map.GetCollidedCellsIDWithHotSpots(body.Object(), 9, ids);
    EXPECT_EQ(std::vector<uint8_t>({42, 7, 9}), ids);
}

// ---------------------------------------------------------------------------
// In the layer pass

// A box with the tile-map flag on moves right into used cell (2, 1) of the
// sample map. The map is the first of its layer's table but the third map
// made, so the contact id names it by its running id.
TEST_F(TileMapContactTest, ContactThroughThePass)
{
    ActorShelf actors;
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddLayer();
    engine.SetCollisionProperties(1, Vector2D(0, 0), 400, 300, 100);
    delete LUMORA_NEW TileMap();
    delete LUMORA_NEW TileMap();
    TileMap* map = LUMORA_NEW TileMap();
    ASSERT_EQ(3, map->GetId());
    ASSERT_TRUE(ReadMapText(*map, kSampleMapText));
    map->SetZCollision(2);
    map->SetBoundingRectangle(LumRect(96, 0, 128, 0));
    int owner = 0;
    map->SetUserData(&owner);
    const uint32_t mapId = engine.AddCollisionObject(map, 1, Vector2D(0, 0));
    EXPECT_EQ(PackCollisionId(8536, 1, 2), mapId);

    DynamicObject* box = LUMORA_NEW DynamicObject();
    box->AddCollisionData(actors.Box(10, 10), 0, 0);
    box->SetCanCollid(2, true);
    const uint32_t boxId = engine.AddCollisionObject(box, 1, Vector2D(40, 48));
    box->ResetOldState();
    engine.SetObjectPosition(boxId, Vector2D(60, 48)); // right edge 50 to 70
    engine.Update(1.0f / 60);

    const CollisionResults& results = *engine.GetCollisionResults(boxId);
    ASSERT_EQ(1, results.tileMapCount);
    const TMAP_C& record = results.tileMapContacts[0];
    EXPECT_EQ(PackCollisionId(8535 + 3, 1, 2), record.id);
    EXPECT_EQ(&owner, record.otherUserData);
    ASSERT_EQ("1@2,1", NewCells(record));
    EXPECT_EQ(7, record.newEntries[0].id);
    EXPECT_TRUE(Near(record.newEntries[0].position, Vector2D(54, 48)));
    EXPECT_TRUE(engine.ObjectInCollision(boxId));

    // The layer carries the map through a save; the loaded engine finds the
    // same contact when the box moves again.
    const Bytes bytes = SaveBytes(engine);
    ResetProcessState();
    CollisionEngine loaded;
    Core::MemoryFile file = ReaderOf(bytes);
    loaded.Load(file);
    ASSERT_FALSE(file.HasError());
    EXPECT_EQ(4, g_TileMapRunningId);
    TileMap* loadedMap = static_cast<TileMap*>(loaded.GetCollisionObject(mapId));
    ASSERT_NE(nullptr, loadedMap);
    EXPECT_EQ(3, loadedMap->GetId());
    EXPECT_TRUE(loadedMap->IsCellUsed(2, 1));
    EXPECT_EQ(bytes, SaveBytes(loaded));

    DynamicObject* loadedBox = static_cast<DynamicObject*>(loaded.GetCollisionObject(boxId));
    ASSERT_NE(nullptr, loadedBox);
    loadedBox->AddCollisionData(actors.Box(10, 10), 0, 0);
    loadedBox->SetOldPosition(Vector2D(40, 48));
    loaded.SetObjectPosition(boxId, Vector2D(60, 48));
    loaded.Update(1.0f / 60);
    const CollisionResults& again = *loaded.GetCollisionResults(boxId);
    ASSERT_EQ(1, again.tileMapCount);
    EXPECT_EQ(PackCollisionId(8535 + 3, 1, 2), again.tileMapContacts[0].id);
    EXPECT_EQ("1@2,1", NewCells(again.tileMapContacts[0]));

    // A box that cannot collide with the map's plane is not tested.
    loadedBox->SetCanCollid(2, false);
    loadedBox->SetOldPosition(Vector2D(40, 48));
    loaded.Update(1.0f / 60);
    EXPECT_EQ(0, loaded.GetCollisionResults(boxId)->tileMapCount);
}
