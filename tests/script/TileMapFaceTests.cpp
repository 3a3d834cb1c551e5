// The script faces of the tile map, its cells and its tiles, called from Lua
// on the sample map read from its text form: 4 columns, 3 rows of 32 units,
// tile 0 with two frames (ids 7 and 8, images 0 and 1), tile 1 with one
// (id 9, image 5); cell (2, 1) uses tile 0 and cell (3, 1) tile 1.

#include "Collision_DynamicObject.h"
#include "Collision_TileMap.h"
#include "CollisionScriptFixtures.h"
#include "Lua_MethodTable.h"
#include "ScriptTestSupport.h"
#include "TileMapTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

namespace
{
using namespace Collision2D;
using Math::Vector2D;
using ScriptTest::FailingRows;
using ScriptTest::RunChunk;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets its own script state and two maps read from the same sample file. Most rows query
// and change map; other only supplies a tile from outside map.
class TileMapFaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptTest::SetObjectGlobal(state, "map", map);
        ScriptTest::SetObjectGlobal(state, "other", other);
        // The sample text goes to a file in the temporary folder, and its path becomes the Lua
        // global path, so both maps are read through the script face.
        lua_pushstring(state, folder.Write("map.txt", CollisionTest::kSampleMapText).c_str());
        lua_setfield(state, LUA_GLOBALSINDEX, "path");
        // An empty string from RunChunk means the chunk ran without error; ASSERT stops the test
        // if either read failed.
        ASSERT_EQ("", RunChunk(state, "map:ReadInformation(path) other:ReadInformation(path)"));
        ASSERT_EQ(4, map.GetColumns());
    }

    // Declared first so that the collision counters are reset before the folder, actor, maps and
    // script state are built, because members are built in declaration order.
    struct CountersAtStart
    {
        CountersAtStart() { ResetCollisionCounters(); }
    } counters;
    ScriptTest::TemporaryFolder folder;
    ScriptTest::TestActor actor{1};
    TileMap map;
    TileMap other;
    ScriptTest::ScopedScriptState scripts;
    // Taken from scripts in its initializer, so it must stay declared after scripts.
    lua_State* state = scripts.Get();
};

TEST_F(TileMapFaceTest, SizesCellsAndTilesAsTheMapHoldsThem)
{
    // Each row is a Lua condition, and the test expects FailingRows to report none of them.
    // Example for the neighbour rows: with 32-unit cells, the point (40, 40) is in cell (1, 1),
    // since 40 / 32 is 1. Its right neighbour (2, 1) uses tile 0, whose id is 7. A cell without a
    // tile reads id 255, image 0, no MyTile and index -1.
    EXPECT_THAT(
        FailingRows(state,
                    {
                        "map:Dimension() == 32 and map:Width() == 128 and map:Height() == 96",
                        "map:NumberOfRows() == 3 and map:NumberOfColumns() == 4",
                        "n(map:ReadInformation()) == 0 and not pcall(map.ReadInformation, map, {})",
                        // outside the grid: not used, and no cell
                        "map:GetCellUsed(2, 1) == true and map:GetCellUsed(0, 0) == false",
                        "map:GetCellUsed(-1, 0) == false and map:GetCellUsed(4, 0) == false",
                        "map:GetCellUsed(0, 3) == false and map:GetCellUsed(0/0, 1e300) == false",
                        "n(map:GetCell(4, 0)) == 0 and n(map:GetCell(0, -1)) == 0 and n(map:GetCell(1)) == 0",
                        "n(map:GetCell(1e300, 1)) == 0",
                        // a cell with a tile and one without
                        "map:GetCell(2, 1):Id() == 7 and map:GetCell(2, 1):MyImage() == 0",
                        "map:GetCell(3, 1):Id() == 9 and map:GetCell(3, 1):MyImage() == 5",
                        "map:GetCell(0, 0):Id() == 255 and map:GetCell(0, 0):MyImage() == 0",
                        "map:GetCell(0, 0).MyTile == nil and map:GetCell(0, 0).myTileIndex == -1",
                        "map:GetCell(2, 1).isUsed == true and map:GetCell(2, 1).myTileIndex == 0",
                        "getmetatable(map:GetCell(2, 1).MyTile) == 'Tile'",
                        "map:GetCell(3, 1).MyTile:CurrentId() == 9 and map:GetCell(3, 1).MyTile:CurrentImage() == 5",
                        "map:GetCell(2, 1).MyTile.isActivated == true",
                        // neighbour ids: direction 4 is right, 9 is no direction
                        "map:GetCollidedCellId({ X = 40, Y = 40 }, 4) == 7",
                        "map:GetCollidedCellId({ X = 40, Y = 40 }, 9) == 255",
                        "map:GetCollidedCellId({ X = 40, Y = 40 }, 4 + 2^32) == 7",
                        "n(map:GetCollidedCellId(40, 4)) == 0 and n(map:GetCollidedCellId({})) == 0",
                    }),
        IsEmpty());
    // The two results stay on the stack at 1 and 2. The checks compare them with the map's own
    // cell and tile pointers, so the script holds the map's objects, not copies.
    ASSERT_EQ("", RunChunk(state, "return map:GetCell(2, 1), map:GetCell(3, 1).MyTile", 2));
    EXPECT_EQ(map.GetCell(2, 1), Lumora::Script::ToObject<Cell>(state, 1, "Cell"));
    EXPECT_EQ(map.GetTile(1), Lumora::Script::ToObject<Tile>(state, 2, "Tile"));
}

TEST_F(TileMapFaceTest, CellAndTilePropertiesWriteTheMap)
{
    ASSERT_EQ("", RunChunk(state, "local cell = map:GetCell(1, 2)\n"
                                  "cell.isUsed = true\n"
                                  "cell.myTileIndex = 1.5\n"
                                  "map:GetCell(2, 1).MyTile.isActivated = false"));
    // myTileIndex set to 1.5 reads back 1, and isUsed set to true reads back 1.
    EXPECT_EQ(1, map.GetCell(1, 2)->isUsed);
    EXPECT_EQ(1, map.GetCell(1, 2)->myTileIndex);
    EXPECT_EQ(0, map.GetTile(0)->isActivated);
    EXPECT_TRUE(map.IsCellUsed(1, 2));
}

// A cell keeps pointing at its own map's tile; assigning a tile copies that
// tile's frames into it.
TEST_F(TileMapFaceTest, AssigningATileCopiesItsFrames)
{
    // foreign is other's tile 0, so it has frames 7 and 8, while map's tile 1 has only id 9.
    ScriptTest::SetObjectGlobal(state, "foreign", *other.GetTile(0));
    // Set as a global only to be assigned where a tile is expected.
    Math::Circle2D circle;
    ScriptTest::SetObjectGlobal(state, "circle", circle);
    ASSERT_EQ("", RunChunk(state, "map:GetCell(3, 1).MyTile = foreign\n"
                                  "map:GetCell(0, 0).MyTile = foreign\n" // a cell without a tile: nothing
                                  "map:GetCell(2, 1).MyTile = circle"));
    // The cell still points at map's tile 1, which now holds the two frames taken from foreign.
    EXPECT_EQ(map.GetTile(1), map.GetCell(3, 1)->MyTile);
    ASSERT_EQ(2, map.GetTile(1)->GetFrameCount());
    EXPECT_EQ(7, map.GetTile(1)->GetId(0));
    EXPECT_EQ(8, map.GetTile(1)->GetId(1));
    EXPECT_EQ(nullptr, map.GetCell(0, 0)->MyTile);
    // Assigning a value that is not a tile leaves cell (2, 1) on tile 0 with id 7.
    EXPECT_EQ(map.GetTile(0), map.GetCell(2, 1)->MyTile);
    EXPECT_EQ(7, map.GetCell(2, 1)->GetTileId());
}

TEST_F(TileMapFaceTest, PlacementAndRectangles)
{
    ASSERT_EQ("", RunChunk(state, "map:SetBoundingRectangle(64, 0, 128)\n" // needs all four
                                  "map:SetPosition(100)\n"
                                  "map:SetZCollision(300)"));
    // After the first chunk the rectangle is still default, a plain number leaves the position at
    // (0, 0), and z collision 300 reads back as 44.
    EXPECT_EQ(LumRect(), map.GetBoundingRectangle());
    EXPECT_EQ(Vector2D(0, 0), map.GetPosition());
    EXPECT_EQ(44, map.GetZCollision());
    ASSERT_EQ("", RunChunk(state, "map:SetBoundingRectangle(64, 0, 128, 0)\n"
                                  "map:SetPosition({ X = 100, Y = 50 })"));
    map.Update(0.0f);
    // After a zero-time Update, the current rectangle is the bounding one moved by the position
    // (100, 50). Top is 64 + 50 = 114 and left is 0 + 100 = 100; the other two, 228 and 50, are
    // 128 + 100 and 0 + 50.
    EXPECT_EQ(LumRect(114, 100, 228, 50), map.GetCurrentBoundingRectangle());
    EXPECT_THAT(FailingRows(state,
                            {
                                "map:GetBoundingRectangle().top == 64 and map:GetBoundingRectangle().right == 128",
                                "map:GetCurrentBoundingRectangle().top == 114",
                                "map:GetCurrentBoundingRectangle().left == 100",
                                "getmetatable(map:GetCurrentBoundingRectangle()) == 'LumRect'",
                            }),
                IsEmpty());
    // The copy is the script's: writing it leaves the map as it was.
    ASSERT_EQ("", RunChunk(state, "map:GetBoundingRectangle().top = 1"));
    EXPECT_EQ(64, map.GetBoundingRectangle().top);
}

TEST_F(TileMapFaceTest, NeighbourQueriesOfAMovingObject)
{
    // Bounds 20 units wide around (80, 48): the object covers cell (2, 1) and
    // its hot spot lies there.
    actor.Frame(0, 0).AddCollisionHotSpot(Vector2D(0, 0), true);
    // The object takes its collision data from the actor and is placed at (80, 48). Then its old
    // state is reset and the step prepared, in that order.
    DynamicObject object;
    object.AddCollisionData(actor.Get(), 0, 0);
    object.SetPosition(Vector2D(80, 48));
    object.ResetOldState();
    object.PrepareStep();
    ScriptTest::SetObjectGlobal(state, "object", object);
    // A bare rectangle stands where an object is expected in the last rows.
    LumRect rectangle;
    ScriptTest::SetObjectGlobal(state, "rect", rectangle);

    const auto ids = [&](const char* chunk) {
        std::vector<int> values;
        // Gives {-1} on an error or a result that is not a table, so both ElementsAre and IsEmpty
        // fail.
        if (!RunChunk(state, chunk, 1).empty() || !lua_istable(state, -1))
            return std::vector<int>{-1};
        // Reads entries 1, 2 and on, up to the first nil, converting each number to int.
        for (int key = 1;; ++key)
        {
            lua_rawgeti(state, -1, key);
            if (lua_isnil(state, -1))
                break;
            values.push_back(int(lua_tonumber(state, -1)));
            lua_pop(state, 1);
        }
        // Pops the nil that ended the loop, and then the table.
        lua_pop(state, 2);
        return values;
    };
    // Direction 5 gives three ids, all 7; direction 9, which is no direction, gives none.
    EXPECT_THAT(ids("return map:GetCollidedCellsIDWithBoundingRectangle(object, 5)"), ElementsAre(7, 7, 7));
    EXPECT_THAT(ids("return map:GetCollidedCellsIDWithBoundingRectangle(object, 9)"), IsEmpty());
    // Direction 4 is right: from the hot spot in cell (2, 1) the neighbour is (3, 1), which uses
    // tile 1, id 9.
    EXPECT_THAT(ids("return map:GetCollidedCellsIDWithHotSpots(object, 4)"), ElementsAre(9));
    // A rectangle or a map in place of the object, or a missing direction, gives no ids.
    EXPECT_THAT(FailingRows(state,
                            {
                                "n(map:GetCollidedCellsIDWithBoundingRectangle(rect, 5)) == 0",
                                "n(map:GetCollidedCellsIDWithHotSpots(map, 4)) == 0",
                                "n(map:GetCollidedCellsIDWithHotSpots(object)) == 0",
                            }),
                IsEmpty());
}
} // namespace
