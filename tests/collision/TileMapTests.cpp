// Tile maps on their own: the text reader and what it refuses, animation and
// placement, the stream form, cloning and the neighbour queries.

#include "TileMapTestSupport.h"

#include "Collision_StreamLimits.h"

#include <string>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// Returns the text with the first match of from replaced by to. A piece that is not found records
// a non-fatal failure and the text comes back unedited, so a mistyped case fails instead of
// quietly testing the untouched sample.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The map's saved form without the counter and the running id, which differ
// from map to map.
Bytes ContentBytes(const TileMap& map)
{
    const Bytes bytes = SaveBytes(map);
    // The first 12 bytes are three 32-bit values: the kind, the counter and the running id, as
    // StreamCarriesTilesFramesAndCells reads them. The kind is dropped with the other two.
    return Bytes(bytes.begin() + 12, bytes.end());
}

class TileMapTest : public CollisionFixture
{
};
} // namespace

// ---------------------------------------------------------------------------
// Reader

TEST_F(TileMapTest, ReadsTheSampleMap)
{
    // Placement, rectangles and plane are set before the read so the checks at the end can show
    // that reading leaves them alone.
    TileMap map;
    map.SetPosition(Vector2D(5, 6));
    map.SetCenter(Vector2D(1, 1));
    map.SetBoundingRectangle(LumRect(1, 2, 3, 4));
    map.SetCurrentBoundingRectangle(LumRect(5, 6, 7, 8));
    map.SetZCollision(3);
    ASSERT_TRUE(ReadMapText(map, kSampleMapText));

    EXPECT_EQ(4, map.GetColumns());
    EXPECT_EQ(3, map.GetRows());
    EXPECT_EQ(32, map.GetDimension());
    // Width and height are the cell counts times the dimension: 4 * 32 = 128 and 3 * 32 = 96.
    EXPECT_EQ(128, map.GetWidth());
    EXPECT_EQ(96, map.GetHeight());
    ASSERT_EQ(2, map.GetTileCount());

    const Tile& animated = *map.GetTile(0);
    ASSERT_EQ(2, animated.GetFrameCount());
    EXPECT_EQ(0.5f, animated.GetDuration(0));
    EXPECT_EQ(0.25f, animated.GetDuration(1));
    EXPECT_EQ(0, animated.GetImage(0));
    EXPECT_EQ(1, animated.GetImage(1));
    EXPECT_EQ(7, animated.GetId(0));
    EXPECT_EQ(8, animated.GetId(1));
    EXPECT_TRUE(animated.isActivated);
    EXPECT_EQ(0, animated.GetCurrentFrame());
    const Tile& still = *map.GetTile(1);
    ASSERT_EQ(1, still.GetFrameCount());
    EXPECT_EQ(1.0f, still.GetDuration(0));
    EXPECT_EQ(5, still.GetCurrentImage());
    EXPECT_EQ(9, still.GetCurrentId());
    // An index past the tile count gives nullptr rather than failing.
    EXPECT_EQ(nullptr, map.GetTile(2));

    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
        {
            const Cell& cell = *map.GetCell(column, row);
            // The expected tile index of each cell: tile 0 at (2, 1), tile 1 at (3, 1), and -1 for
            // every other cell.
            const int tile = row == 1 && column == 2 ? 0 : row == 1 && column == 3 ? 1 : -1;
            SCOPED_TRACE(testing::Message() << "cell " << column << ", " << row);
            EXPECT_EQ(tile >= 0, map.IsCellUsed(column, row));
            EXPECT_EQ(tile, cell.myTileIndex);
            // A used cell's MyTile points into the map's own tiles, and an unused cell's is null.
            EXPECT_EQ(tile >= 0 ? map.GetTile(tile) : nullptr, cell.MyTile);
        }
    // A cell's id is the id of its tile's current frame: tile 0 sits on frame 0 (id 7), and tile 1
    // has only frame 0 (id 9).
    EXPECT_EQ(7, map.GetCell(2, 1)->GetTileId());
    EXPECT_EQ(9, map.GetCell(3, 1)->GetTileId());
    EXPECT_EQ(NoTileId, map.GetCell(0, 0)->GetTileId());
    // One step past each of the four edges.
    for (auto outside : {std::make_pair(-1, 1), std::make_pair(4, 1), std::make_pair(2, -1), std::make_pair(2, 3)})
    {
        EXPECT_FALSE(map.IsValidCell(outside.first, outside.second));
        EXPECT_FALSE(map.IsCellUsed(outside.first, outside.second));
        EXPECT_EQ(nullptr, map.GetCell(outside.first, outside.second));
    }

    // Placement, rectangles and plane are not the reader's business.
    EXPECT_EQ(Vector2D(4, 5), map.GetPosition());
    // The position was set to (5, 6), and with the centre (1, 1) it reads back as (4, 5). This is
    // the same subtraction that PlacementAndCurrentRectangle shows.
    EXPECT_EQ(Vector2D(1, 1), map.GetCenter());
    EXPECT_EQ(LumRect(1, 2, 3, 4), map.GetBoundingRectangle());
    EXPECT_EQ(LumRect(5, 6, 7, 8), map.GetCurrentBoundingRectangle());
    EXPECT_EQ(3, map.GetZCollision());
}

TEST_F(TileMapTest, CarriageReturnsAreDropped)
{
    std::string crlf;
    // Builds a copy of the sample with a carriage return before every line feed.
    for (const char* c = kSampleMapText; *c; ++c)
    {
        if (*c == '\n')
            crlf += '\r';
        crlf += *c;
    }
    TileMap plain, windows;
    ASSERT_TRUE(ReadMapText(plain, kSampleMapText));
    ASSERT_TRUE(ReadMapText(windows, crlf));
    // Only the content bytes are compared, because two maps always differ in their counter and
    // running id.
    EXPECT_EQ(ContentBytes(plain), ContentBytes(windows));
}

TEST_F(TileMapTest, ReadingReplacesTheTilesAndTheGrid)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, kSampleMapText));
    // The second read describes 2 columns by 5 rows of 10-unit cells, one tile with id 4, and one
    // used cell at (1, 4).
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(2, 5, 10, {4}, {{1, 4, 0}})));
    EXPECT_EQ(2, map.GetColumns());
    EXPECT_EQ(5, map.GetRows());
    EXPECT_EQ(20, map.GetWidth());
    EXPECT_EQ(50, map.GetHeight());
    EXPECT_EQ(1, map.GetTileCount());
    EXPECT_FALSE(map.IsCellUsed(1, 1));
    EXPECT_EQ(4, map.GetCell(1, 4)->GetTileId());
}

// Ids are bytes: the low 8 bits of the number read.
TEST_F(TileMapTest, IdsKeepTheirLowEightBits)
{
    TileMap map;
    // Ids are 300, -1 and 255: 300 & 0xFF = 44, -1 keeps 0xFF = 255, and 255 stays 255.
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(3, 1, 8, {300, -1, 255}, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}})));
    EXPECT_EQ(44, map.GetCell(0, 0)->GetTileId());
    EXPECT_EQ(255, map.GetCell(1, 0)->GetTileId());
    EXPECT_EQ(255, map.GetCell(2, 0)->GetTileId());
}

// One edit to the sample map text, and whether the reader must still accept the edited text.
struct ReaderCase
{
    const char* name;
    const char* from; // a piece of the sample map
    const char* to;   // what it becomes
    bool read;        // whether the edited map is still read
};

class TileMapReaderTest : public CollisionFixture, public testing::WithParamInterface<ReaderCase>
{
};

// A map already read stays as it was when a file is refused.
TEST_P(TileMapReaderTest, RefusedFilesChangeNothing)
{
    const ReaderCase& c = GetParam();
    TileMap map;
    // The starting map is deliberately different from the sample. A refused read must leave its
    // saved bytes as they were, and an accepted read shows up as the sample's 4 columns.
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(2, 2, 16, {3}, {{0, 1, 0}})));
    const Bytes before = SaveBytes(map);
    // Replaced edits only the first occurrence of the piece.
    EXPECT_EQ(c.read, ReadMapText(map, Replaced(kSampleMapText, c.from, c.to)));
    if (c.read)
        EXPECT_EQ(4, map.GetColumns());
    else
        EXPECT_EQ(before, SaveBytes(map));
}

// The cases pin these limits: twelve characters per header field are accepted and thirteen are
// refused. A number past the int range is refused, and "+32x" reads as 32. A width of 4 *
// 999999999 overflows an int, and 100000 by 100000 cells exceeds the cell limit. Counts larger
// than the file backs are refused. In a cell, nineteen characters per number are accepted and
// twenty are refused, and the commas are required.
INSTANTIATE_TEST_SUITE_P(
    Fields, TileMapReaderTest,
    testing::Values(ReaderCase{"TwelveCharacterField", "X: 4\n", "X: 000000000004\n", true},
                    ReaderCase{"ThirteenCharacterField", "X: 4\n", "X: 0000000000004\n", false},
                    ReaderCase{"NumberBeyondTheIntegerRange", "X: 4\n", "X: 4294967300\n", false},
                    ReaderCase{"SignedFieldsAsAtoiReadsThem", "Dim: 32\n", "Dim: +32x\n", true},
                    ReaderCase{"NegativeColumns", "X: 4\n", "X: -4\n", false},
                    ReaderCase{"NegativeRows", "Y: 3\n", "Y: -1\n", false},
                    ReaderCase{"DimensionZero", "Dim: 32\n", "Dim: 0\n", false},
                    ReaderCase{"NegativeDimension", "Dim: 32\n", "Dim: -32\n", false},
                    ReaderCase{"WidthBeyondTheIntegerRange", "Dim: 32\n", "Dim: 999999999\n", false},
                    ReaderCase{"GridBeyondTheLimit", "X: 4\nY: 3\n", "X: 100000\nY: 100000\n", false},
                    ReaderCase{"NegativeTileCount", "Tile count: 2\n", "Tile count: -1\n", false},
                    ReaderCase{"MoreTilesThanTheFileHolds", "Tile count: 2\n", "Tile count: 9\n", false},
                    ReaderCase{"NegativeFrameCount", "Fms: 1\n", "Fms: -1\n", false},
                    ReaderCase{"MoreFramesThanTheLineHolds", "Fms: 1\n", "Fms: 2\n", false},
                    ReaderCase{"NegativeUsedCellCount", "Used cells: 2\n", "Used cells: -2\n", false},
                    ReaderCase{"MoreUsedCellsThanTheFileHolds", "Used cells: 2\n", "Used cells: 3\n", false},
                    ReaderCase{"ColumnBeyondTheGrid", "(3,1,1)", "(4,1,1)", false},
                    ReaderCase{"NegativeColumn", "(3,1,1)", "(-1,1,1)", false},
                    ReaderCase{"RowBeyondTheGrid", "(3,1,1)", "(3,3,1)", false},
                    ReaderCase{"TileIndexBeyondTheTiles", "(3,1,1)", "(3,1,2)", false},
                    ReaderCase{"NegativeTileIndex", "(3,1,1)", "(3,1,-1)", false},
                    ReaderCase{"NineteenCharacterCellNumber", "(3,1,1)", "(0000000000000000003,1,1)", true},
                    ReaderCase{"TwentyCharacterCellNumber", "(3,1,1)", "(00000000000000000003,1,1)", false},
                    ReaderCase{"CellWithoutItsComma", "(3,1,1)", "(3;1,1)", false}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST_F(TileMapTest, TruncatedFilesAndMissingFilesChangeNothing)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, kSampleMapText));
    const Bytes before = SaveBytes(map);
    const std::string text = kSampleMapText;
    // Every proper prefix, from the empty text up to one byte short of the whole, must be refused
    // and must leave the saved bytes unchanged. The ASSERT stops at the first damaged map so later
    // cuts don't report the same fault again.
    for (size_t length = 0; length < text.size(); ++length)
    {
        EXPECT_FALSE(ReadMapText(map, text.substr(0, length))) << "cut at " << length;
        ASSERT_EQ(before, SaveBytes(map)) << "cut at " << length;
    }
    // A path that does not exist and a null path are both refused without touching the map.
    EXPECT_FALSE(map.ReadInformation(TemporaryPath("no such map.txt").c_str()));
    EXPECT_FALSE(map.ReadInformation(nullptr));
    EXPECT_EQ(before, SaveBytes(map));
}

// ---------------------------------------------------------------------------
// Animation and placement

TEST_F(TileMapTest, TilesAdvanceAtMostOneFramePerUpdate)
{
    TileMap map;
    ASSERT_TRUE(ReadMapText(map, kSampleMapText));
    Tile& animated = *map.GetTile(0);
    // The durations are 0.5 and 0.25. After 0.3 the elapsed time is below 0.5, so the tile stays
    // on frame 0. At 0.6 it moves to frame 1 and elapsed becomes 0: the extra 0.1 is dropped. Then
    // 0.3 is at least 0.25, so it wraps back to frame 0 with elapsed 0.
    const std::pair<int, float> expected[] = {{0, 0.3f}, {1, 0.0f}, {0, 0.0f}};
    for (const auto& step : expected)
    {
        map.Update(0.3f);
        EXPECT_EQ(step.first, animated.GetCurrentFrame());
        EXPECT_FLOAT_EQ(step.second, animated.GetElapsed());
    }
    // The contact id follows the frame.
    map.Update(0.3f);
    EXPECT_EQ(7, map.GetCell(2, 1)->GetTileId());
    map.Update(0.3f);
    EXPECT_EQ(8, map.GetCell(2, 1)->GetTileId());

    // A whole second still moves one frame only.
    map.Update(1.0f);
    EXPECT_EQ(0, animated.GetCurrentFrame());

    // Inactive or single-frame tiles keep frame and elapsed time.
    map.Update(0.1f);
    animated.isActivated = 0;
    map.Update(5.0f);
    EXPECT_EQ(0, animated.GetCurrentFrame());
    EXPECT_FLOAT_EQ(0.1f, animated.GetElapsed());
    EXPECT_EQ(0, map.GetTile(1)->GetCurrentFrame());
    // The single-frame tile never even accumulates elapsed time.
    EXPECT_EQ(0.0f, map.GetTile(1)->GetElapsed());
}

TEST_F(TileMapTest, PlacementAndCurrentRectangle)
{
    TileMap map;
    map.SetPosition(Vector2D(100, 50));
    map.SetBoundingRectangle(LumRect(64, 0, 128, 0));
    // The current rectangle is the stored one offset by the position, computed on Update. With
    // (100, 50), y is added to the first and fourth fields and x to the middle two: 64 + 50 = 114,
    // 0 + 100 = 100, 128 + 100 = 228, 0 + 50 = 50.
    map.Update(0.0f);
    EXPECT_EQ(LumRect(114, 100, 228, 50), map.GetCurrentBoundingRectangle());
    EXPECT_EQ(LumRect(64, 0, 128, 0), map.GetBoundingRectangle());

    map.SetCenter(Vector2D(4, 2));
    map.SetPosition(Vector2D(10, 10));
    // (10, 10) minus the centre (4, 2) gives (6, 8). Clearing the centre brings back (10, 10), so
    // the centre is applied when the position is read.
    EXPECT_EQ(Vector2D(6, 8), map.GetPosition());
    map.SetCenter(Vector2D(0, 0));
    EXPECT_EQ(Vector2D(10, 10), map.GetPosition());
}

// ---------------------------------------------------------------------------
// Stream form and clones

TEST_F(TileMapTest, StreamCarriesTilesFramesAndCells)
{
    TileMap source;
    ASSERT_TRUE(ReadMapText(source, kSampleMapText));
    source.SetPosition(Vector2D(-40, 12));
    source.SetBoundingRectangle(LumRect(96, 0, 128, 0));
    source.SetZCollision(5);
    source.Update(0.3f);
    // 0.3 + 0.3 reaches frame 0's 0.5, so tile 0 is on frame 1 when saved.
    source.Update(0.3f); // tile 0 shows frame 1
    TileMap spare;       // the counter moves on to 3
    const Bytes bytes = SaveBytes(source);
    // The layout implied by the offsets below: rows at 49, columns at 53, and further sizes at 57
    // and 61. Cells run from 114 at 5 bytes each, indexed column * rows + row; 114 + 12 * 5 = 174.
    ASSERT_EQ(174u, bytes.size());
    ByteReader reader(bytes);
    EXPECT_EQ(KindTileMap, reader.Next<int32_t>());
    EXPECT_EQ(3, reader.Next<int32_t>()) << "the counter";
    EXPECT_EQ(1, reader.Next<int32_t>()) << "the running id";

    ResetProcessState();
    TileMap loaded;
    loaded.SetCenter(Vector2D(7, 7)); // the centre is not in the stream
    Core::MemoryFile file = ReaderOf(bytes);
    loaded.Load(file);
    EXPECT_FALSE(file.HasError());
    // After ResetProcessState, loading takes both the global counter (3) and the map's own id (1)
    // from the stream.
    EXPECT_EQ(3, g_TileMapRunningId);
    EXPECT_EQ(1, loaded.GetId());
    EXPECT_EQ(Vector2D(7, 7), loaded.GetCenter());
    EXPECT_EQ(Vector2D(-40, 12), loaded.GetPosition());
    EXPECT_EQ(5, loaded.GetZCollision());
    EXPECT_EQ(1, loaded.GetTile(0)->GetCurrentFrame());
    EXPECT_EQ(8, loaded.GetCell(2, 1)->GetTileId());
    // The cell's tile pointer is rebuilt from its saved index into the loaded map's own tiles.
    EXPECT_EQ(loaded.GetTile(1), loaded.GetCell(3, 1)->MyTile);
    EXPECT_EQ(bytes, SaveBytes(loaded));
    // The current rectangle is not streamed; the next update computes it.
    loaded.Update(0.0f);
    // (96 + 12, 0 - 40, 128 - 40, 0 + 12) with position (-40, 12).
    EXPECT_EQ(LumRect(108, -40, 88, 12), loaded.GetCurrentBoundingRectangle());

    TileMap fresh;
    Core::MemoryFile again = ReaderOf(bytes);
    fresh.Load(again);
    // Without SetCenter before loading, the centre stays zero.
    EXPECT_EQ(Vector2D(0, 0), fresh.GetCenter());
}

// Saved cells name tiles by index; a damaged stream must not turn an index
// into a pointer outside the tiles, nor a frame number into a read outside
// the frames.
TEST_F(TileMapTest, StreamIndicesThatNameNothing)
{
    TileMap source;
    ASSERT_TRUE(ReadMapText(source, kSampleMapText));
    Bytes bytes = SaveBytes(source);
    // Cell (3, 1) starts at 114 + (3 * 3 + 1) * 5 = 164, and its first four bytes are the tile
    // index.
    const size_t cell31 = 114 + (3 * 3 + 1) * 5;
    // That is 83: after a 4-byte field at 61 come tile 0's two 9-byte frames, and then its current
    // frame.
    const size_t tile0CurrentFrame = 61 + 4 + 2 * 9;
    // 2 is one past the two tiles, -1 is below them, and 1 << 30 is far out of range.
    for (int32_t index : {2, -1, 1 << 30})
    {
        std::memcpy(bytes.data() + cell31, &index, 4);
        const int32_t frame = index; // also out of the tile's two frames
        std::memcpy(bytes.data() + tile0CurrentFrame, &frame, 4);
        TileMap loaded;
        Core::MemoryFile file = ReaderOf(bytes);
        loaded.Load(file);
        EXPECT_FALSE(file.HasError());
        EXPECT_TRUE(loaded.IsCellUsed(3, 1));
        EXPECT_EQ(nullptr, loaded.GetCell(3, 1)->MyTile);
        EXPECT_EQ(NoTileId, loaded.GetCell(3, 1)->GetTileId());
        // The cell stays used with no tile and no id, and the bad index is kept as read.
        EXPECT_EQ(index, loaded.GetCell(3, 1)->myTileIndex) << "kept for the next save";
        // The out-of-range frame falls back to 0, and the tile still animates: 0.5 reaches frame
        // 0's duration and shows id 8.
        EXPECT_EQ(0, loaded.GetTile(0)->GetCurrentFrame());
        EXPECT_EQ(7, loaded.GetCell(2, 1)->GetTileId());
        loaded.Update(0.5f);
        EXPECT_EQ(8, loaded.GetCell(2, 1)->GetTileId());
    }
}

// Sizes the stream does not back: nothing is allocated for them, the stream
// reports the damage and the map keeps no cells.
TEST_F(TileMapTest, StreamSizesBeyondTheStream)
{
    TileMap source;
    ASSERT_TRUE(ReadMapText(source, kSampleMapText));
    const Bytes bytes = SaveBytes(source);
    struct Edit
    {
        size_t at;
        int32_t value;
    };
    // Each edit writes one size field (rows at 49, columns at 53, then 57 and 61) with a value the
    // 174-byte stream cannot back, or a negative one.
    const Edit edits[] = {{49, 2048}, {53, 2048}, {49, 1 << 21}, {49, -3}, {57, 1 << 20}, {57, -1}, {61, 1 << 30}};
    for (const Edit& edit : edits)
    {
        Bytes edited = bytes;
        std::memcpy(edited.data() + edit.at, &edit.value, 4);
        TileMap loaded;
        Core::MemoryFile file = ReaderOf(edited);
        loaded.Load(file);
        EXPECT_TRUE(file.HasError()) << edit.at << " = " << edit.value;
        EXPECT_EQ(0, loaded.GetColumns());
        EXPECT_EQ(0, loaded.GetRows());
        EXPECT_EQ(0, loaded.GetTileCount());
        EXPECT_EQ(nullptr, loaded.GetTile(0));
        // It still saves a stream that loads.
        TileMap again;
        Core::MemoryFile saved = ReaderOf(SaveBytes(loaded));
        again.Load(saved);
        EXPECT_FALSE(saved.HasError());
    }
}

// A grid with no rows (or no columns) holds no cell whatever its other side,
// but that side is still kept and walked: it is limited as if the empty side
// were one, in both readers, and makes no column.
TEST_F(TileMapTest, GridWithAnEmptySideIsLimitedByItsOtherSide)
{
    // MaxTileMapCells bounds the product, and an empty side counts as one. So limit + 1 by 0 and 0
    // by limit + 1 are both refused, as is 2000000000 by 0.
    const int32_t limit = int32_t(MaxTileMapCells);
    TileMap map;
    for (const std::string& text : {MapText(limit + 1, 0, 1, {}, {}), MapText(0, limit + 1, 1, {}, {}),
                                    MapText(2000000000, 0, 1, {}, {})})
        EXPECT_FALSE(ReadMapText(map, text));
    // Exactly the limit by zero rows is accepted, but no cell exists, so even (0, 0) gives
    // nullptr.
    ASSERT_TRUE(ReadMapText(map, MapText(limit, 0, 1, {}, {})));
    EXPECT_EQ(limit, map.GetColumns());
    EXPECT_EQ(nullptr, map.GetCell(0, 0));
    const Bytes bytes = SaveBytes(map);
    {
        TileMap loaded;
        Core::MemoryFile file = ReaderOf(bytes);
        loaded.Load(file);
        EXPECT_FALSE(file.HasError());
        EXPECT_EQ(bytes, SaveBytes(loaded));
    }
    // Rows at 49, columns at 53.
    for (int32_t columns : {limit + 1, int32_t(1) << 30})
    {
        Bytes edited = bytes;
        std::memcpy(edited.data() + 53, &columns, 4);
        TileMap loaded;
        Core::MemoryFile file = ReaderOf(edited);
        loaded.Load(file);
        EXPECT_TRUE(file.HasError()) << columns;
        EXPECT_EQ(0, loaded.GetColumns());
    }
}

TEST_F(TileMapTest, CloneTakesSizesButNoContent)
{
    TileMap source;
    ASSERT_TRUE(ReadMapText(source, kSampleMapText));
    source.SetUserData(&source);
    source.SetCenter(Vector2D(2, 3));
    source.SetPosition(Vector2D(50, 60));
    source.SetBoundingRectangle(LumRect(96, 0, 128, 0));
    source.SetZCollision(4);
    source.Update(0.6f);
    // The source has id 1, so the clone takes id 2 and the counter moves on to 3.
    std::unique_ptr<TileMap> clone(source.Clone());
    EXPECT_EQ(2, clone->GetId());
    EXPECT_EQ(3, g_TileMapRunningId);
    EXPECT_EQ(KindTileMap, clone->GetKind());
    // The user data pointer is shared, not copied.
    EXPECT_EQ(&source, clone->GetUserData());
    EXPECT_EQ(4, clone->GetColumns());
    EXPECT_EQ(3, clone->GetRows());
    EXPECT_EQ(32, clone->GetDimension());
    EXPECT_EQ(128, clone->GetWidth());
    EXPECT_EQ(96, clone->GetHeight());
    EXPECT_EQ(2, clone->GetTileCount());
    EXPECT_EQ(4, clone->GetZCollision());
    EXPECT_EQ(source.GetPosition(), clone->GetPosition());
    EXPECT_EQ(source.GetCenter(), clone->GetCenter());
    EXPECT_EQ(source.GetBoundingRectangle(), clone->GetBoundingRectangle());
    ASSERT_NE(nullptr, clone->GetTile(1));
    // The clone has the same number of tiles, but each one is empty (no frames) and inactive.
    EXPECT_EQ(0, clone->GetTile(0)->GetFrameCount());
    EXPECT_FALSE(clone->GetTile(0)->isActivated);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
        {
            EXPECT_FALSE(clone->IsCellUsed(column, row));
            // Every cell of the clone's grid exists, is unused and holds index -1.
            EXPECT_EQ(-1, clone->GetCell(column, row)->myTileIndex);
        }
    // The clone streams its own content.
    Core::MemoryFile file = ReaderOf(SaveBytes(*clone));
    TileMap loaded;
    loaded.Load(file);
    EXPECT_FALSE(file.HasError());
    EXPECT_EQ(SaveBytes(*clone), SaveBytes(loaded));
}

// ---------------------------------------------------------------------------
// Neighbour queries

// Cell (2, 2) of a map of cells of 10 at (100, 200) is ringed by eight tiles
// with ids 11 to 18; the query from inside it names each neighbour.
TEST_F(TileMapTest, NeighbourOfAPoint)
{
    TileMap map;
    map.SetPosition(Vector2D(100, 200));
    // The cells are given as (column, row, tile), and tile n has id 11 + n. Relative to (2, 2),
    // directions 1 to 8 name (0, +1), (0, -1), (-1, 0), (+1, 0), (+1, +1), (+1, -1), (-1, +1) and
    // (-1, -1).
    ASSERT_TRUE(ReadMapText(map, SingleFrameMapText(5, 5, 10, {11, 12, 13, 14, 15, 16, 17, 18},
                                                    {{2, 3, 0}, {2, 1, 1}, {1, 2, 2}, {3, 2, 3},
                                                     {3, 3, 4}, {3, 1, 5}, {1, 3, 6}, {1, 1, 7}})));
    // (125 - 100) / 10 = 2.5 and (225 - 200) / 10 = 2.5, both truncated to cell (2, 2).
    const Vector2D inside(125, 225);
    for (int direction = 1; direction <= 8; ++direction)
        EXPECT_EQ(10 + direction, map.GetCollidedCellId(inside, direction)) << "direction " << direction;
    // Direction numbers outside 1 to 8 name nothing.
    for (int direction : {0, 9, -1})
        EXPECT_EQ(NoTileId, map.GetCollidedCellId(inside, direction));
    // Free neighbours and neighbours outside the grid.
    EXPECT_EQ(NoTileId, map.GetCollidedCellId(Vector2D(105, 205), 2));
    EXPECT_EQ(NoTileId, map.GetCollidedCellId(Vector2D(105, 205), 4));
    // Cells by truncation toward zero: a point less than one cell left of
    // or below the map lies in column or row 0.
    EXPECT_EQ(13, map.GetCollidedCellId(Vector2D(95, 225), 4));
    // (195 - 200) / 10 = -0.5 truncates to row 0, so direction 1 reaches (2, 1), which holds id
    // 12.
    EXPECT_EQ(12, map.GetCollidedCellId(Vector2D(125, 195), 1));
    // (85 - 100) / 10 = -1.5 truncates to -1, which is outside the grid.
    EXPECT_EQ(NoTileId, map.GetCollidedCellId(Vector2D(85, 225), 4)) << "column -1";
}

TEST_F(TileMapTest, UsedNeighbourWithoutATile)
{
    TileMap source;
    ASSERT_TRUE(ReadMapText(source, kSampleMapText));
    Bytes bytes = SaveBytes(source);
    const int32_t none = -1;
    // The stream sets cell (3, 1)'s tile index to -1 while the cell stays marked used.
    std::memcpy(bytes.data() + 114 + (3 * 3 + 1) * 5, &none, 4);
    TileMap map;
    Core::MemoryFile file = ReaderOf(bytes);
    map.Load(file);
    ASSERT_TRUE(map.IsCellUsed(3, 1));
    // With 32-unit cells at the origin, (80, 40) is cell (2, 1). Its right neighbour (3, 1) is
    // used but has no tile, so the query answers NoTileId.
    EXPECT_EQ(NoTileId, map.GetCollidedCellId(Vector2D(80, 40), 4));
    // (40, 40) is cell (1, 1), and its right neighbour (2, 1) shows tile 0's frame 0, id 7.
    EXPECT_EQ(7, map.GetCollidedCellId(Vector2D(40, 40), 4));
}

// A map that was never read has no cells to compute.
TEST_F(TileMapTest, MapWithoutCellsAnswersNothing)
{
    TileMap map;
    for (int direction = 1; direction <= 8; ++direction)
        EXPECT_EQ(NoTileId, map.GetCollidedCellId(Vector2D(0, 0), direction));
    EXPECT_FALSE(map.IsCellUsed(0, 0));
    EXPECT_EQ(nullptr, map.GetCell(0, 0));
}
