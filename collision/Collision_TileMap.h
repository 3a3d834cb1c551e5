#pragma once
// A tile map as a collision-layer object: a grid of square cells over a
// rectangle of the level, placed at a position, animated once per pass and
// tested against the layer's moving objects.
//
// A cell is free or used; a used cell refers to one of the map's tiles, a
// small frame animation whose every frame carries an image number, a duration
// and a one-byte id. Contacts report the id of the tile's current frame.
//
// Grid geometry: cell (c, r) covers x from position.x + c * dimension to
// position.x + (c + 1) * dimension, and y likewise with r; rows count from
// the bottom. A world coordinate becomes a cell index by truncation toward
// zero of (coordinate - position) / dimension, so offsets between minus one
// cell and 0 also land in column or row 0.

#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core
{
class File;
}

namespace Collision2D
{

class DynamicObject;

// The id a cell without a tile reports.
constexpr uint8_t NoTileId = 255;

// Largest grid (columns times rows, a side of 0 counted as 1) a tile-map
// file or stream may ask for. A map of a long level stays far below it.
constexpr int64_t MaxTileMapCells = int64_t(1) << 20;

// One tile: a frame animation with an image number, a duration in seconds
// and an id per frame.
class Tile : public Core::Base
{
public:
    Tile() = default;

    void PushToScript(lua_State* state) override;

    // Takes n frames: current frame 0, elapsed 0, activated.
    void Init(int32_t frameCount, const int32_t* images, const float* durations, const uint8_t* ids);

    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    float GetElapsed() const { return m_Elapsed; }
    int32_t GetImage(int32_t frame) const { return m_Images[size_t(frame)]; }
    float GetDuration(int32_t frame) const { return m_Durations[size_t(frame)]; }
    uint8_t GetId(int32_t frame) const { return m_Ids[size_t(frame)]; }
    // The current frame's id and image number; NoTileId and 0 for a tile
    // without frames.
    uint8_t GetCurrentId() const;
    int32_t GetCurrentImage() const;

    // Adds dt to the elapsed time of an activated tile of two or more frames;
    // once the current frame's duration is reached, the next frame starts
    // with elapsed 0. At most one frame advances per call.
    void Animate(float dt);

    // Frame count, then per frame image, duration and id, then current
    // frame, elapsed and the activation flag.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    uint8_t isActivated = 0;

private:
    std::vector<int32_t> m_Images;
    std::vector<float> m_Durations;
    std::vector<uint8_t> m_Ids;
    int32_t m_FrameCount = 0;
    int32_t m_CurrentFrame = 0;
    float m_Elapsed = 0.0f;
};

// One cell of the grid.
class Cell : public Core::Base
{
public:
    Cell() = default;

    void PushToScript(lua_State* state) override;

    // The id of the tile's current frame; NoTileId without a tile.
    uint8_t GetTileId() const { return MyTile ? MyTile->GetCurrentId() : NoTileId; }

    Tile* MyTile = nullptr; // a tile of the same map, not owned
    uint8_t isUsed = 0;
    int32_t myTileIndex = -1; // -1: no tile
};

class TileMap : public MainCollisionObject
{
public:
    // Takes its running id from the process-wide tile-map counter.
    TileMap();
    // The copy takes a new running id and the source's sizes, plane,
    // rectangle, position and centre, with default tiles and free cells.
    TileMap(const TileMap& source);
    TileMap& operator=(const TileMap&) = delete;
    ~TileMap() override;

    void PushToScript(lua_State* state) override;

    TileMap* Clone() const;

    int32_t GetId() const { return m_RunningId; }
    uint8_t GetZCollision() const { return m_ZCollision; }
    void SetZCollision(uint8_t plane) { m_ZCollision = plane; }

    // Position of the map's origin (the lower-left corner of cell (0, 0)):
    // the given point minus the centre.
    void SetPosition(const Math::Vector2D& position);
    // Moves the centre and keeps the point the owner names where it was.
    void SetCenter(const Math::Vector2D& centre);
    const Math::Vector2D& GetPosition() const { return m_Position; }
    const Math::Vector2D& GetCenter() const { return m_Center; }

    // Relative to the map's position.
    LumRect GetBoundingRectangle() const { return m_BoundingRectangle; }
    void SetBoundingRectangle(const LumRect& rectangle) { m_BoundingRectangle = rectangle; }
    // In world coordinates; recomputed by every Update.
    const LumRect& GetCurrentBoundingRectangle() const { return m_CurrentBoundingRectangle; }
    void SetCurrentBoundingRectangle(const LumRect& rectangle) { m_CurrentBoundingRectangle = rectangle; }

    int32_t GetDimension() const { return m_Dimension; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRows() const { return m_Rows; }
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetTileCount() const { return m_TileCount; }
    // Null outside the array or the grid.
    Tile* GetTile(int32_t index);
    Cell* GetCell(int32_t column, int32_t row);
    const Cell* GetCell(int32_t column, int32_t row) const;

    bool IsValidCell(int32_t column, int32_t row) const
    {
        return column >= 0 && column < m_Columns && row >= 0 && row < m_Rows;
    }
    // False outside the grid.
    bool IsCellUsed(int32_t column, int32_t row) const;

    // Once per pass: every activated tile of two or more frames animates,
    // and the current bounding rectangle follows the position.
    void Update(float dt);

    // Reads the positional text form: columns, rows, dimension, the tiles
    // with their frames, and the used cells. The tiles and the grid are
    // replaced; position, centre, rectangles and plane stay. A file that
    // cannot be opened or does not hold a well-formed map changes nothing.
    // True when the map was read.
    bool ReadInformation(const char* path);

    // --- tests against moving objects -----------------------------------

    // The pass's test of one moving object: its bounds at both poses or its
    // hot spots, as the object's tile-map flag chooses. When the test found
    // cells, the object's open tile-map record gets the id made from 8535 +
    // the running id, the layer index and the map's plane, and is added.
    void TestDynamicObject(DynamicObject& object, uint8_t layerIndex);
    // Each writes the map's user data into the open record, adds entries to
    // it and returns true when it added any.
    bool TestBoundingRectangle(DynamicObject& object);
    bool TestHotSpots(DynamicObject& object);
    // Static entries along one edge of the current bounds (side 1 right, 2
    // left, 3 top, 6 bottom; any other side adds nothing). Sets `hit` when it
    // adds one.
    void AddEdgeContacts(DynamicObject& object, int32_t side, bool& hit);
    // The static entry (side 0) of the cell under hot spot `index`, clamped
    // into the grid. Nothing for an index outside the current frame's hot
    // spots. Sets `hit` when it adds one.
    void AddHotSpotContact(DynamicObject& object, int32_t index, bool& hit);

    // Neighbour queries; directions 1 up, 2 down, 3 left, 4 right, 5 up-right,
    // 6 down-right, 7 up-left, 8 down-left.
    //
    // The tile id of the neighbour of the cell under `point` (not clamped),
    // NoTileId when the neighbour is outside the grid, free or without a
    // tile, or for any other direction.
    uint8_t GetCollidedCellId(const Math::Vector2D& point, int32_t direction) const;
    // Empties `ids`, then appends the tile id of every used cell along the
    // edges of the object's current bounds that the direction names (for a
    // diagonal, the two edges and then their shared corner cell once more).
    void GetCollidedCellsIDWithBoundingRectangle(const DynamicObject& object, int32_t direction,
                                                 std::vector<uint8_t>& ids) const;
    // Appends, per current hot spot, its neighbour id when it is not
    // NoTileId; `ids` is not emptied first.
    void GetCollidedCellsIDWithHotSpots(const DynamicObject& object, int32_t direction,
                                        std::vector<uint8_t>& ids) const;

    // --- stream form ------------------------------------------------------

    // Header kind, the tile-map counter, the running id, the bounding
    // rectangle, the position, the plane, dimension, width, height, rows,
    // columns and tile count, the tiles, then every cell (columns outer):
    // tile index and used flag. Reading stores the counter back and keeps
    // the centre; the next Update recomputes the current rectangle.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    // Column and row ranges of a rectangle's edges.
    struct CellBox
    {
        int32_t left, right, top, bottom;
    };

    // A map without columns, rows or a positive dimension computes no cell.
    bool HasCells() const { return m_Columns > 0 && m_Rows > 0 && m_Dimension > 0; }
    int32_t ColumnOf(float x) const;
    int32_t RowOf(float y) const;
    CellBox CellsOf(const LumRect& rectangle) const;
    // The cell of a point, moved into the grid.
    void ClampedCellOf(const Math::Vector2D& point, int32_t& column, int32_t& row) const;
    // The used cell at (column, row), or null.
    const Cell* UsedCell(int32_t column, int32_t row) const;
    // Visit every used cell of one column over a range of rows, or of one row
    // over a range of columns, in ascending order. The range is clipped to
    // the grid first, so the walk costs no more than the grid is long.
    template <class Visit>
    void WalkColumn(int32_t column, int32_t firstRow, int32_t lastRow, Visit visit) const;
    template <class Visit>
    void WalkRow(int32_t row, int32_t firstColumn, int32_t lastColumn, Visit visit) const;
    // Replaces tiles and grid; cells refer to the new tiles by index.
    void AdoptContent(std::vector<Tile>&& tiles, std::vector<std::vector<Cell>>&& cells);

    std::vector<Tile> m_Tiles;
    LumRect m_CurrentBoundingRectangle;
    int32_t m_RunningId;
    LumRect m_BoundingRectangle;
    Math::Vector2D m_Position;
    Math::Vector2D m_Center;
    uint8_t m_ZCollision = 0;
    int32_t m_Dimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Rows = 0;
    int32_t m_Columns = 0;
    int32_t m_TileCount = 0;
    // [column][row]
    std::vector<std::vector<Cell>> m_Cells;
};

} // namespace Collision2D
