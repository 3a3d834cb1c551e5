// Collision layers: the grid, the rasterisers, the tables with their ids, the
// stream form, and the per-frame pass with its pair filter and rectangle test.

#include "CollisionTestSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// The cells whose static-segment or static-circle list holds an index.
std::set<std::pair<int, int>> CellsHolding(const CollisionGrid& grid, int32_t index, bool circles)
{
    // Walks every column and row of the grid and adds a cell to the set only when its list
    // contains the index, so each cell appears at most once.
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < grid.GetColumns(); ++i)
        for (int j = 0; j < grid.GetRows(); ++j)
        {
            // The flag picks which per-cell list is searched. Segments and circles are both
            // numbered from 1, so index 1 can name a segment in one list and a circle in the
            // other.
            const CellIndexList& list =
                circles ? grid.GetCell(i, j).staticCircles : grid.GetCell(i, j).staticLineSegments;
            if (list.Contains(index))
                cells.insert({i, j});
        }
    return cells;
}

// The shape leaves its unique_ptr here. AddObject takes it over when it succeeds. A refused shape
// stays with the caller and must be deleted, as TableBeyondItsKindsLimitRefusesWithZero does.
StaticCollisionLineSegment* NewSegment(const Vector2D& a, const Vector2D& b, uint8_t plane = 0, int32_t userId = 0)
{
    return MakeStaticSegment(a, b, userId, plane).release();
}

StaticCollisionCircle* NewCircle(const Vector2D& centre, float radius, uint8_t plane = 0, int32_t userId = 0)
{
    return MakeStaticCircle(centre, radius, userId, plane).release();
}

// Gives the mover one collision entry for the actor, then sets its type and plane. Only its own
// plane is marked collidable, so any further plane has to be switched on by the caller, as
// CloningByCode does.
DynamicObject* NewMover(CollisionActor* actor, uint8_t type = 0, uint8_t plane = 0, bool idle = false)
{
    DynamicObject* object = LUMORA_NEW DynamicObject();
    object->AddCollisionData(actor, 0, 0);
    object->SetCollisionType(type);
    object->SetZCollision(plane);
    object->SetCanCollid(plane, true);
    object->SetUpdateOnIdle(idle);
    return object;
}
} // namespace

class LayerTest : public CollisionFixture
{
protected:
    // Declared on the fixture, so it outlives the layers and engines built inside each test body
    // that hold movers made from its actors.
    ActorShelf shelf;
};

// --- grid ------------------------------------------------------------------------

TEST_F(LayerTest, DefaultGrid)
{
    // A layer built with no properties gets a 640 by 480 grid of 100-unit cells in 6 columns and 4
    // rows. That is one column and one row fewer than SetCollisionProperties gives for the same
    // size in the Rows suite.
    CollisionLayer layer;
    const CollisionGrid& grid = layer.GetGrid();
    EXPECT_EQ(Vector2D(0, 0), grid.GetOrigin());
    EXPECT_EQ(640, grid.GetWidth());
    EXPECT_EQ(480, grid.GetHeight());
    EXPECT_EQ(4, grid.GetRows());
    EXPECT_EQ(6, grid.GetColumns());
    EXPECT_EQ(100.0f, grid.GetCellSize());
    const CollisionGridCell& cell = grid.GetCell(2, 1);
    // Cell (2, 1) spans x 200 to 300 and y 100 to 200. Its edges run top, right, bottom, left, and
    // each edge ends where the next one starts, so the four close into one loop.
    EXPECT_EQ(Vector2D(200, 200), cell.top.pointA);
    EXPECT_EQ(Vector2D(300, 200), cell.top.pointB);
    EXPECT_EQ(Vector2D(200, 100), cell.left.pointA);
    EXPECT_EQ(Vector2D(200, 200), cell.left.pointB);
    EXPECT_EQ(Vector2D(300, 200), cell.right.pointA);
    EXPECT_EQ(Vector2D(300, 100), cell.right.pointB);
    EXPECT_EQ(Vector2D(300, 100), cell.bottom.pointA);
    EXPECT_EQ(Vector2D(200, 100), cell.bottom.pointB);
}

// Holds what is passed to SetCollisionProperties (origin, width, height, cellSize), followed by
// the columns, rows and cell size the grid should end with.
struct GridCase
{
    Vector2D origin;
    int32_t width, height, cellSize;
    int32_t columns, rows;
    float cell;
};

class GridPropertiesTest : public CollisionFixture, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P(GridPropertiesTest, EngineComputesRowsAndColumns)
{
    const GridCase& c = GetParam();
    CollisionEngine engine;
    engine.AddLayer();
    engine.SetCollisionProperties(0, c.origin, c.width, c.height, c.cellSize);
    const CollisionGrid& grid = engine.GetLayer(0)->GetGrid();
    EXPECT_EQ(c.columns, grid.GetColumns());
    EXPECT_EQ(c.rows, grid.GetRows());
    EXPECT_EQ(c.cell, grid.GetCellSize());
}

// Counts come out as whole cells plus one, never below one. For example, 640 / 100 gives 6 + 1 = 7
// columns and 800 / 100 gives 8 + 1 = 9. The first row also shows a requested size of 30 stored as
// 50, giving 640 / 50 = 12 + 1 = 13 columns. For height -500, -5 + 1 is negative, so one row
// remains.
INSTANTIATE_TEST_SUITE_P(Rows, GridPropertiesTest,
                         ::testing::Values(GridCase{Vector2D(0, 0), 640, 480, 30, 13, 10, 50},
                                           GridCase{Vector2D(0, 0), 640, 480, 100, 7, 5, 100},
                                           GridCase{Vector2D(-400, -300), 800, 600, 100, 9, 7, 100},
                                           // A height at or below minus a cell still leaves one row.
                                           GridCase{Vector2D(0, 0), 640, -500, 100, 7, 1, 100},
                                           GridCase{Vector2D(0, 0), -900, -900, 100, 1, 1, 100}));

TEST_F(LayerTest, CellOfDropsTheFractionAndClamps)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.SetCollisionProperties(0, Vector2D(-400, -300), 800, 600, 100);
    const CollisionGrid& grid = engine.GetLayer(0)->GetGrid();
    // Cell (0, 0) covers x -400 to -300 and y -300 to -200.
    const CollisionGridCell& first = grid.GetCell(0, 0);
    EXPECT_EQ(Vector2D(0, 100), first.top.pointA + Vector2D(0, 0));
    int32_t column = -1, row = -1;
    // CellOf subtracts the origin, divides by the cell size, drops the fraction, then clamps into
    // the grid. So -300.5 lies 99.5 past -400 and stays in column 0, while -300 lies exactly 100
    // past and falls in column 1.
    grid.CellOf(-400, -300, column, row);
    EXPECT_EQ(std::make_pair(0, 0), std::make_pair(column, row));
    grid.CellOf(-300.5f, -200.5f, column, row);
    EXPECT_EQ(std::make_pair(0, 0), std::make_pair(column, row));
    grid.CellOf(-300, -200, column, row);
    EXPECT_EQ(std::make_pair(1, 1), std::make_pair(column, row));
    // (900, 500) lies 1300 and 800 past the origin, which gives column 13 and row 8 before
    // clamping to the last column, 8, and the last row, 6.
    grid.CellOf(900, 500, column, row);
    EXPECT_EQ(std::make_pair(8, 6), std::make_pair(column, row));
    grid.CellOf(-1000, -1000, column, row);
    EXPECT_EQ(std::make_pair(0, 0), std::make_pair(column, row));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Non-finite input still yields a cell inside the grid: NaN and -1e30 go to index 0, while
    // 1e30 and infinity go to the last row.
    grid.CellOf(nan, 1e30f, column, row);
    EXPECT_EQ(std::make_pair(0, 6), std::make_pair(column, row)) << "NaN to the low end, huge to the high end";
    grid.CellOf(-1e30f, std::numeric_limits<float>::infinity(), column, row);
    EXPECT_EQ(std::make_pair(0, 6), std::make_pair(column, row));
}

TEST_F(LayerTest, GridBuildKeepsAtLeastOneCellOfSizeOne)
{
    CollisionGrid grid;
    // The zero and negative arguments are lifted to one column, one row and a cell size of 1. Any
    // point, even (50, 50) far outside the 10 by 10 area, then clamps into cell (0, 0).
    grid.Build(Vector2D(0, 0), 10, 10, 0, -3, 0);
    EXPECT_EQ(1, grid.GetRows());
    EXPECT_EQ(1, grid.GetColumns());
    EXPECT_EQ(1.0f, grid.GetCellSize());
    int32_t column = -1, row = -1;
    grid.CellOf(50, 50, column, row);
    EXPECT_EQ(std::make_pair(0, 0), std::make_pair(column, row));
}

// --- rasterisers ----------------------------------------------------------------------

struct SegmentCellsCase
{
    const char* name;
    Vector2D a, b;
    std::set<std::pair<int, int>> cells;
};

class SegmentRasteriserTest : public CollisionFixture, public ::testing::WithParamInterface<SegmentCellsCase>
{
};

// Each row adds one segment to a fresh default layer and compares the cells whose segment list
// holds index 1 with the expected set. The row's name is printed on a mismatch.
TEST_P(SegmentRasteriserTest, CellsOfTheDefaultGrid)
{
    const SegmentCellsCase& c = GetParam();
    CollisionLayer layer;
    // A fresh layer's first segment takes index 1, code 3536, which is the index CellsHolding
    // searches for.
    const uint32_t id = layer.AddObject(NewSegment(c.a, c.b), Vector2D());
    EXPECT_EQ(3536u, id);
    EXPECT_EQ(c.cells, CellsHolding(layer.GetGrid(), 1, false)) << c.name;
}

// A point on a border belongs to the higher cell, because CellOf drops the fraction. Unlike
// circles, a segment outside the grid lands in no cell, and a half-outside one lands only in the
// cells it crosses inside. The diagonal reaches x = 100 at y = 70, still in row 0, and y = 100 at
// x = 175, so it passes (0,0), (1,0), (1,1), then (2,1).
INSTANTIATE_TEST_SUITE_P(
    Rows, SegmentRasteriserTest,
    ::testing::Values(
        SegmentCellsCase{"on the border between columns 0 and 1", Vector2D(100, 10), Vector2D(100, 50), {{1, 0}}},
        SegmentCellsCase{"inside one cell", Vector2D(10, 10), Vector2D(20, 20), {{0, 0}}},
        SegmentCellsCase{"wholly outside", Vector2D(700, 10), Vector2D(900, 50), {}},
        SegmentCellsCase{"wholly below", Vector2D(10, -50), Vector2D(300, -20), {}},
        SegmentCellsCase{"diagonal", Vector2D(50, 50), Vector2D(250, 130), {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        SegmentCellsCase{"along a whole row", Vector2D(5, 150), Vector2D(595, 150),
                         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        SegmentCellsCase{"half outside", Vector2D(550, 50), Vector2D(800, 50), {{5, 0}}}));

TEST_F(LayerTest, CircleRasteriser)
{
    CollisionLayer layer;
    // Radius 0: exactly the cell of its rounded centre.
    layer.AddObject(NewCircle(Vector2D(150.2f, 250.7f), 0), Vector2D());
    // Rounding 150.2 and 250.7 gives (150, 251), which lies in column 1, row 2.
    EXPECT_EQ((std::set<std::pair<int, int>>{{1, 2}}), CellsHolding(layer.GetGrid(), 1, true));
    // Crossing the corner of four cells.
    layer.AddObject(NewCircle(Vector2D(200, 200), 10), Vector2D());
    // The circle spans 190 to 210 on each axis, which covers columns 1 and 2 and rows 1 and 2.
    EXPECT_EQ((std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}), CellsHolding(layer.GetGrid(), 2, true));
    // Only cells its circumference passes: not the cell wholly inside it.
    layer.AddObject(NewCircle(Vector2D(150, 150), 90), Vector2D());
    // The circle spans 60 to 240 on each axis, a 3 by 3 block of cells. Cell (1, 1) runs 100 to
    // 200, and its farthest corner is about 70.7 from the centre, inside radius 90. So only the
    // other 8 cells hold the circle.
    EXPECT_EQ(0u, CellsHolding(layer.GetGrid(), 3, true).count({1, 1}));
    EXPECT_EQ(8u, CellsHolding(layer.GetGrid(), 3, true).size());
    // Wholly outside: the border cells its samples clamp to.
    layer.AddObject(NewCircle(Vector2D(-300, 150), 20), Vector2D());
    // Its samples, x -320 to -280 and y 130 to 170, all clamp to column 0 and stay in row 1.
    EXPECT_EQ((std::set<std::pair<int, int>>{{0, 1}}), CellsHolding(layer.GetGrid(), 4, true));
}

TEST_F(LayerTest, ShapesAddedBeforeTheGridIsSetAreInNoCell)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddCollisionObject(NewSegment(Vector2D(10, 10), Vector2D(20, 20)), 0, Vector2D());
    engine.AddCollisionObject(NewCircle(Vector2D(50, 50), 10), 0, Vector2D());
    // Setting the properties after the shapes were added rebuilds the grid without placing those
    // shapes in it. As a result, index 1 is found in no list of either kind.
    engine.SetCollisionProperties(0, Vector2D(0, 0), 640, 480, 100);
    EXPECT_TRUE(CellsHolding(engine.GetLayer(0)->GetGrid(), 1, false).empty());
    EXPECT_TRUE(CellsHolding(engine.GetLayer(0)->GetGrid(), 1, true).empty());
}

TEST_F(LayerTest, RasterisersTakeNonFiniteShapesWithoutFault)
{
    CollisionLayer layer;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    layer.AddObject(NewSegment(Vector2D(nan, 0), Vector2D(1e30f, -1e30f)), Vector2D());
    layer.AddObject(NewCircle(Vector2D(nan, 1e30f), 5), Vector2D());
    layer.AddObject(NewCircle(Vector2D(0, 0), std::numeric_limits<float>::infinity()), Vector2D());
    // The counts include the unused slot 0: one segment reports 2, and two circles report 3.
    EXPECT_EQ(2, layer.GetStaticLineSegmentsNumber());
    EXPECT_EQ(3, layer.GetStaticCirclesNumber());
}

TEST_F(LayerTest, CellListsGrowByTenWithoutDuplicates)
{
    CollisionLayer layer;
    for (int i = 0; i < 11; ++i)
        layer.AddObject(NewSegment(Vector2D(10, 10 + float(i)), Vector2D(20, 10 + float(i))), Vector2D());
    // All eleven segments fall in cell (0, 0), each listed once. The list grows in steps of ten,
    // so eleven entries need a capacity of 20.
    const CellIndexList& list = layer.GetGrid().GetCell(0, 0).staticLineSegments;
    EXPECT_EQ(11, list.count);
    EXPECT_EQ(20u, list.capacity);
}

// --- tables and ids ------------------------------------------------------------------

TEST_F(LayerTest, FreshLayerHandsOutIdsFromIndexOne)
{
    CollisionLayer layer;
    // Each kind has its own code range, with index 1 at 9536 for movers, 536 for static circles,
    // 3536 for static segments and 8536 for tile maps. PackCollisionId adds the layer index and
    // the object's plane.
    EXPECT_EQ(9536u, layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));
    EXPECT_EQ(9537u, layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));
    EXPECT_EQ(536u, layer.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D()));
    EXPECT_EQ(537u, layer.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D()));
    EXPECT_EQ(PackCollisionId(3536, 0, 9), layer.AddObject(NewSegment(Vector2D(1, 1), Vector2D(2, 2), 9), Vector2D()));
    // The third mover takes index 3, code 9538. Its position comes from the second argument of
    // AddObject.
    EXPECT_EQ(PackCollisionId(9538, 0, 4), layer.AddObject(NewMover(shelf.Box(1, 1), 0, 4), Vector2D(7, 8)));
    EXPECT_EQ(3, layer.GetDynamicObject(3)->GetLayerIndex());
    EXPECT_EQ(Vector2D(7, 8), layer.GetDynamicObject(3)->GetPosition());

    TileMap* map = LUMORA_NEW TileMap();
    map->SetZCollision(2);
    EXPECT_EQ(PackCollisionId(8536, 0, 2), layer.AddObject(map, Vector2D(30, 40)));
    EXPECT_EQ(Vector2D(30, 40), map->GetPosition());

    MainCollisionObject unknown; // kind -1: stored nowhere
    // A refused object yields 0, which is also what the refusals below return.
    EXPECT_EQ(0u, layer.AddObject(&unknown, Vector2D()));
}

TEST_F(LayerTest, SecondLayerTakesTheNextIndex)
{
    CollisionLayer first;
    // Layer indices come from a running counter, so the order of construction decides them. The
    // index is packed into every id the layer returns.
    CollisionLayer second;
    EXPECT_EQ(0, first.GetLayerIndex());
    EXPECT_EQ(1, second.GetLayerIndex());
    EXPECT_EQ(PackCollisionId(536, 1, 0), second.AddObject(NewCircle(Vector2D(), 1), Vector2D()));
}

TEST_F(LayerTest, MovingSlotsAreReusedOldestFirstAndStaticOnesNever)
{
    CollisionLayer layer;
    for (int i = 0; i < 4; ++i)
        layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D());
    // Removing index 2 twice lists it only once, so the slot cannot later be handed out twice.
    layer.RemoveDynamicObject(2);
    layer.RemoveDynamicObject(2);
    EXPECT_EQ(std::vector<int32_t>{2}, layer.GetFreeDynamicObjects()) << "an emptied slot is listed once";
    layer.RemoveDynamicObject(4);
    // Index 2 (code 9537) first, then 4, then the next at the end.
    EXPECT_EQ(9537u, layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));
    EXPECT_EQ(9539u, layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));
    EXPECT_EQ(9540u, layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));

    for (int i = 0; i < 3; ++i)
        layer.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D());
    // A removed circle leaves a null slot that later circles skip. After circles at indices 1 to
    // 3, the next one goes to index 4, code 539.
    layer.RemoveStaticCircle(2);
    EXPECT_EQ(nullptr, layer.GetStaticCircle(2));
    EXPECT_EQ(539u, layer.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D())) << "no static slot is reused";
}

TEST_F(LayerTest, TablesGrowWhenTheCountReachesTheCapacity)
{
    CollisionLayer layer;
    for (int i = 0; i < 30; ++i)
        layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D());
    for (int i = 0; i < 12; ++i)
        layer.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D());
    // The numbers count slot 0, so 30 movers report 31 and 12 circles report 13. Slots 30 and 12
    // are reachable after the tables grew, and slot 13, past the last circle, reads null.
    EXPECT_EQ(31, layer.GetDynamicObjectsNumber());
    EXPECT_EQ(13, layer.GetStaticCirclesNumber());
    EXPECT_NE(nullptr, layer.GetDynamicObject(30));
    EXPECT_NE(nullptr, layer.GetStaticCircle(12));
    EXPECT_EQ(nullptr, layer.GetStaticCircle(13));
}

TEST_F(LayerTest, TableBeyondItsKindsLimitRefusesWithZero)
{
    CollisionLayer layer;
    // With one cell, each zero-radius circle lands in a single list while the table fills.
    layer.SetCollisionProperties(Vector2D(0, 0), 100, 100, 1, 1, 100);
    for (int i = 0; i < MaxStaticCircles; ++i)
        ASSERT_NE(0u, layer.AddObject(NewCircle(Vector2D(50, 50), 0), Vector2D()));
    EXPECT_EQ(PackCollisionId(3534, 0, 0), PackCollisionId(StaticCircleCodeBase + MaxStaticCircles, 0, 0));
    // Once MaxStaticCircles circles are held, the next circle is refused with 0. Cloning code 536
    // is refused the same way, since the copy would need a further slot.
    StaticCollisionCircle* extra = NewCircle(Vector2D(50, 50), 0);
    EXPECT_EQ(0u, layer.AddObject(extra, Vector2D())) << "index 3000 would name a static segment";
    delete extra; // refused: still the caller's
    EXPECT_EQ(0u, layer.CloneObject(536, Vector2D(), nullptr));
}

TEST_F(LayerTest, CloningByCode)
{
    CollisionLayer layer;
    // The source is a type-1 mover on plane 6, with plane 6 switched off and plane 3 on. This
    // shows which flags a clone takes from its source and which it sets itself.
    DynamicObject* source = NewMover(shelf.Box(2, 2), 1, 6);
    source->SetCanCollid(6, false);
    source->SetCanCollid(3, true);
    layer.AddObject(source, Vector2D());
    layer.AddObject(NewMover(shelf.Box(1, 1)), Vector2D());
    int owner = 0;

    // Appended: the clone's own plane becomes collidable.
    const uint32_t appended = layer.CloneObject(9536, Vector2D(5, 5), &owner);
    // The appended clone takes index 3 (9538), and the packed id carries the source's plane 6.
    EXPECT_EQ(PackCollisionId(9538, 0, 6), appended);
    DynamicObject* clone = layer.GetDynamicObject(3);
    EXPECT_TRUE(clone->GetCanCollid(6));
    EXPECT_TRUE(clone->GetCanCollid(3));
    // The pointer passed to CloneObject becomes the clone's user data.
    EXPECT_EQ(&owner, clone->GetUserData());
    EXPECT_EQ(Vector2D(5, 5), clone->GetPosition());
    EXPECT_EQ(3, clone->GetLayerIndex());

    // In a reused slot it keeps its source's table.
    layer.RemoveDynamicObject(2);
    // The freed index 2 is reused as code 9537, and there plane 6 stays off, as on the source.
    EXPECT_EQ(PackCollisionId(9537, 0, 6), layer.CloneObject(9536, Vector2D(), &owner));
    EXPECT_FALSE(layer.GetDynamicObject(2)->GetCanCollid(6));

    // Static shapes: a copy with a new running id, rasterised; position and
    // user data not used.
    layer.AddObject(NewCircle(Vector2D(10, 10), 1, 4, 70), Vector2D());
    EXPECT_EQ(PackCollisionId(537, 0, 4), layer.CloneObject(536, Vector2D(99, 99), &owner));
    // The copy takes index 2 and the next running id, 2. User id 70 comes from the source.
    EXPECT_EQ(2, layer.GetStaticCircle(2)->GetId());
    EXPECT_EQ(70, layer.GetStaticCircle(2)->GetUserId());
    EXPECT_EQ(nullptr, layer.GetStaticCircle(2)->GetUserData());
    EXPECT_EQ(1u, CellsHolding(layer.GetGrid(), 2, true).size());

    // Codes that name nothing.
    EXPECT_EQ(0u, layer.CloneObject(0, Vector2D(), nullptr));
    EXPECT_EQ(0u, layer.CloneObject(535, Vector2D(), nullptr));
    EXPECT_EQ(0u, layer.CloneObject(9535, Vector2D(), nullptr));
    EXPECT_EQ(0u, layer.CloneObject(540, Vector2D(), nullptr)) << "beyond the table";
    layer.RemoveStaticCircle(1);
    EXPECT_EQ(0u, layer.CloneObject(536, Vector2D(), nullptr)) << "an emptied slot";
    // Codes in no kind's range come back packed with layer 0 and plane 0, not 0.
    EXPECT_EQ(PackCollisionId(100, 0, 0), layer.CloneObject(100, Vector2D(), nullptr));
    EXPECT_EQ(PackCollisionId(7000, 0, 0), layer.CloneObject(7000, Vector2D(), nullptr));
}

// --- streams ----------------------------------------------------------------------------

TEST_F(LayerTest, FreshLayerStreamsTwoThousandTwoHundredFourteenBytes)
{
    CollisionLayer layer;
    // An empty layer streams 2214 bytes. An engine holding one such layer writes four bytes more.
    EXPECT_EQ(2214u, SaveBytes(layer).size());
    CollisionEngine engine;
    engine.AddLayer();
    EXPECT_EQ(2218u, SaveBytes(engine).size());
}

TEST_F(LayerTest, RemovedStaticCircleIsSavedAsAFreeSlot)
{
    CollisionLayer layer;
    for (int i = 0; i < 4; ++i)
        layer.AddObject(NewCircle(Vector2D(10.0f + 50 * float(i), 10), 5, 0, i), Vector2D());
    layer.RemoveStaticCircle(3);
    const Bytes bytes = SaveBytes(layer);
    ByteReader in(bytes);
    EXPECT_EQ(0, in.Next<int32_t>()); // moving free list
    EXPECT_EQ(1, in.Next<int32_t>()); // circle free list
    // The single entry of the circle free list is the removed index.
    EXPECT_EQ(3, in.Next<int32_t>());

    // Process-wide counters are cleared first, so the running id and layer index seen after Load
    // come from the stream alone.
    ResetProcessState();
    CollisionLayer loaded{ForLoading()};
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(nullptr, loaded.GetStaticCircle(3));
    ASSERT_NE(nullptr, loaded.GetStaticCircle(4));
    EXPECT_EQ(3, loaded.GetStaticCircle(4)->GetUserId());
    EXPECT_EQ(4, loaded.GetStaticCircle(4)->GetId());
    // Loading restores the circle running id to 5, one past the last id handed out.
    EXPECT_EQ(5, g_StaticCircleRunningId);
    // Saving the loaded layer gives back the same bytes, free slot included.
    EXPECT_EQ(bytes, SaveBytes(loaded));
}

TEST_F(LayerTest, FullLayerRoundTripsByteForByte)
{
    ActorShelf actors;
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddLayer();
    // Layer 1 gets its own grid of 60-unit cells from (-200, -100), so its shapes and movers fall
    // into cells unlike the default ones.
    engine.SetCollisionProperties(1, Vector2D(-200, -100), 800, 500, 60);
    for (int i = 0; i < 6; ++i)
    {
        engine.AddCollisionObject(NewSegment(Vector2D(float(i) * 30 - 150, -50), Vector2D(float(i) * 30, 100), uint8_t(i)),
                                  1, Vector2D());
        engine.AddCollisionObject(NewCircle(Vector2D(float(i) * 40, 20), 8, 1, i), 1, Vector2D());
        engine.AddCollisionObject(NewMover(actors.Box(5, 5), uint8_t(i % 2)), 1, Vector2D(float(i) * 25, 0));
    }
    // Removes mover index 3 and segment index 2 from layer 1, leaving a hole in each table for the
    // stream to carry.
    engine.RemoveCollisionObject(PackCollisionId(9538, 1, 0));
    engine.RemoveCollisionObject(PackCollisionId(3537, 1, 0));
    engine.GetLayer(1)->AddObject(LUMORA_NEW TileMap(), Vector2D(3, 4));
    // Three rounds of moves and updates run before saving, so the layer is saved after updates
    // rather than straight after building.
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 6; ++i)
            engine.SetObjectPosition(PackCollisionId(9536 + i, 1, 0), Vector2D(float(i) * 25, -float(frame) * 15));
        engine.Update(1.0f / 60);
    }
    const Bytes bytes = SaveBytes(engine);

    ResetProcessState();
    CollisionEngine loaded;
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_FALSE(reader.HasError());
    ASSERT_EQ(2u, loaded.GetLayerCount());
    EXPECT_EQ(bytes, SaveBytes(loaded));
    // Two loaded layers leave the counter at 2, the index the next layer would take.
    EXPECT_EQ(2, g_LayerIndexCounter);
    EXPECT_EQ(nullptr, loaded.GetCollisionObject(PackCollisionId(9538, 1, 0)));
    EXPECT_NE(nullptr, loaded.GetCollisionObject(PackCollisionId(9539, 1, 0)));
}

TEST_F(LayerTest, MalformedStreamsNeverWritePastATable)
{
    CollisionLayer layer;
    layer.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D());
    Bytes bytes = SaveBytes(layer);
    // The moving-object count (after four empty free lists and the capacity)
    // and the circle count: far beyond their tables, then negative.
    for (int32_t count : {1000000, -7, 0})
    {
        Bytes edited = bytes;
        // Byte 20 is the moving-object count: the four empty free lists take 4 bytes each, and the
        // capacity takes 4 more. Each value must still load into a layer that then accepts or
        // refuses a mover and updates.
        std::memcpy(edited.data() + 20, &count, 4);
        CollisionLayer loaded{ForLoading()};
        Core::MemoryFile reader = ReaderOf(edited);
        loaded.Load(reader);
        DynamicObject* mover = NewMover(shelf.Box(1, 1));
        if (loaded.AddObject(mover, Vector2D()) == 0)
            delete mover; // refused: a count this high leaves no room
        loaded.Update(0.016f);
    }
    // A free list naming slots that hold objects or lie beyond the table.
    Core::MemoryFile file;
    // A moving free list of three entries replaces the stream's empty one. The original's first
    // four bytes, its zero count, are skipped below.
    file.WriteValue<int32_t>(3);
    for (int32_t index : {0, 1, 500})
        file.WriteValue(index);
    Bytes rest(bytes.begin() + 4, bytes.end());
    file.Write(rest.data(), uint32_t(rest.size()));
    CollisionLayer loaded{ForLoading()};
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    loaded.Load(reader);
    // None of the entries 0, 1 or 500 is handed out, so the movers still take indices 1 and 2 in
    // order.
    EXPECT_EQ(9536u, loaded.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));
    EXPECT_EQ(9537u, loaded.AddObject(NewMover(shelf.Box(1, 1)), Vector2D()));

    // A stream cut short leaves a usable layer.
    for (size_t length : {size_t(3), size_t(30), bytes.size() / 2})
    {
        // The cuts fall at 3 bytes, inside the first count, then at 30 bytes and at half the
        // stream. Each one sets the reader's error.
        Bytes cut(bytes.begin(), bytes.begin() + long(length));
        CollisionLayer partial{ForLoading()};
        Core::MemoryFile shortReader = ReaderOf(cut);
        partial.Load(shortReader);
        EXPECT_TRUE(shortReader.HasError());
        // The partly loaded layer still accepts a circle and runs an update.
        partial.AddObject(NewCircle(Vector2D(10, 10), 1), Vector2D());
        partial.Update(0.016f);
    }
}
