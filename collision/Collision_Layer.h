#pragma once
// A collision layer: everything that can collide within one layer of a level
// (moving objects, static circles and segments, tile maps), each kind in a
// 1-based table whose index goes into the objects' collision ids, and the
// uniform grid that serves as the broad phase. Static shapes are written into
// the cells they touch once, when added; moving objects into the cells of
// their swept bounds at every pass.

#include "Collision_DynamicObject.h"
#include "Collision_GeometricCollision.h"
#include "Collision_TileMap.h"
#include "Collision_Utilities.h"
#include "Math_LineSegment2D.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core
{
class File;
}

namespace Collision2D
{

// A list of table indices held by a grid cell. It grows by 10 entries when an
// entry is added to a full list and never shrinks.
struct CellIndexList
{
    uint32_t capacity = 0;
    std::vector<int32_t> entries; // the first `count` used; a loaded list may hold fewer than `capacity`
    int32_t count = 0;

    void Append(int32_t index);
    bool Contains(int32_t index) const;
    const int32_t* begin() const { return entries.data(); }
    const int32_t* end() const { return entries.data() + count; }
};

// One square cell of the grid. Its borders are relative to the grid's origin.
struct CollisionGridCell
{
    CellIndexList dynamicObjects;     // rebuilt at every pass
    CellIndexList staticCircles;      // no index twice
    CellIndexList staticLineSegments; // no index twice
    Math::LineSegment2D top;
    Math::LineSegment2D left;
    Math::LineSegment2D right;
    Math::LineSegment2D bottom;
};

class CollisionGrid
{
public:
    // Frees the cells and creates columns x rows empty ones with their
    // borders. A grid keeps at least one row, one column and a cell size of 1.
    void Build(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t rows, int32_t columns,
               int32_t cellSize);

    // The cell holding (x, y): the offsets from the origin over the cell size
    // with the fraction dropped, clamped to at least 0, then to at most the
    // last column and row. NaN lands in the first cell.
    void CellOf(float x, float y, int32_t& column, int32_t& row) const;

    void ClearDynamicObjects(int32_t column, int32_t row);
    // Appends without clamping and without looking for duplicates.
    void AddDynamicObject(int32_t column, int32_t row, int32_t index);
    // Clamp the cell into the grid and add the index unless the cell has it.
    void AddStaticCircle(int32_t column, int32_t row, int32_t index);
    void AddStaticLineSegment(int32_t column, int32_t row, int32_t index);
    // Empties every cell's static circle or segment lists (their arrays stay).
    void ClearStaticLists(bool circles, bool lineSegments);

    // Enters a static circle into the cells that its circumference passes,
    // sampled once per degree.
    void RasteriseCircle(const Math::Circle2D& circle, int32_t index);
    // Enters a static segment into the cells of its end points' range that it
    // touches; a segment wholly beyond the grid enters none.
    void RasteriseLineSegment(const Math::LineSegment2D& segment, int32_t index);

    const CollisionGridCell& GetCell(int32_t column, int32_t row) const
    {
        return m_Cells[size_t(column)][size_t(row)];
    }
    const Math::Vector2D& GetOrigin() const { return m_Origin; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRows() const { return m_Rows; }
    int32_t GetColumns() const { return m_Columns; }
    float GetCellSize() const { return m_CellSize; }

    // Origin, width, height, rows, columns, cell size; then each cell,
    // columns outer: its three lists (capacity, count, entries) and its four
    // borders.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    CollisionGridCell& Cell(int32_t column, int32_t row) { return m_Cells[size_t(column)][size_t(row)]; }
    void ClampCell(int32_t& column, int32_t& row) const;

    Math::Vector2D m_Origin;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Rows = 0;
    int32_t m_Columns = 0;
    float m_CellSize = 0.0f;
    std::vector<std::vector<CollisionGridCell>> m_Cells; // [column][row]
};

class CollisionLayer
{
public:
    // Empty tables (capacities 25, 10, 10, 10), the next layer index from the
    // process-wide counter, and the default grid: origin (0, 0), 640 x 480,
    // 4 rows and 6 columns of 100.
    CollisionLayer();
    // Tables, free lists and grid left empty, the counter untouched; Load
    // fills everything.
    explicit CollisionLayer(ForLoading);
    ~CollisionLayer();
    CollisionLayer(const CollisionLayer&) = delete;
    CollisionLayer& operator=(const CollisionLayer&) = delete;

    // Pushes a userdata holding the layer's address with the metatable
    // "CollisionLayer" (a plain member, as for the engine). The engine keeps
    // ownership.
    void PushToScript(lua_State* state);

    uint8_t GetLayerIndex() const { return m_LayerIndex; }

    // Rebuilds the grid empty: static shapes added before are in no cell.
    void SetCollisionProperties(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t rows,
                                int32_t columns, int32_t cellSize);

    // Stores the object by its kind and returns its new collision id. The
    // layer owns it from then on. 0 (and nothing stored, the caller keeps the
    // object) for a kind without a table or a full table.
    uint32_t AddObject(MainCollisionObject* object, const Math::Vector2D& position);
    // Stores a copy of the object the code names; its new id, or 0.
    uint32_t CloneObject(int32_t code, const Math::Vector2D& position, void* userData);

    void RemoveStaticCircle(int32_t index);
    void RemoveStaticLineSegment(int32_t index);
    void RemoveTileMap(int32_t index);
    void RemoveDynamicObject(int32_t index);
    // Delete every static circle or segment; their indices are not handed out
    // again and the cells' static lists are emptied, so the layer can still
    // pass, add and save.
    void DeleteStaticCircles();
    void DeleteStaticLineSegments();

    // The table's count: one more than the highest index handed out.
    int32_t GetStaticCirclesNumber() const { return m_StaticCircleCount; }
    int32_t GetStaticLineSegmentsNumber() const { return m_StaticLineSegmentCount; }
    int32_t GetDynamicObjectsNumber() const { return m_DynamicObjectCount; }
    int32_t GetTileMapsNumber() const { return m_TileMapCount; }

    // The object at a table index, or null (index 0, out of range, emptied).
    DynamicObject* GetDynamicObject(int32_t index) const { return Slot(m_DynamicObjects, m_DynamicObjectCount, index); }
    StaticCollisionCircle* GetStaticCircle(int32_t index) const
    {
        return Slot(m_StaticCircles, m_StaticCircleCount, index);
    }
    StaticCollisionLineSegment* GetStaticLineSegment(int32_t index) const
    {
        return Slot(m_StaticLineSegments, m_StaticLineSegmentCount, index);
    }
    TileMap* GetTileMap(int32_t index) const { return Slot(m_TileMaps, m_TileMapCount, index); }

    const std::vector<int32_t>& GetFreeDynamicObjects() const { return m_FreeDynamicObjects; }
    const std::vector<int32_t>& GetFreeStaticCircles() const { return m_FreeStaticCircles; }
    const CollisionGrid& GetGrid() const { return m_Grid; }

    // The per-frame pass: step preparation, tile maps, grid registration,
    // candidate pairs, pair tests, static and tile-map tests, commit.
    void Update(float dt);

    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    template <class T>
    static T* Slot(const std::vector<T*>& table, int32_t count, int32_t index)
    {
        return (index >= 1 && index < count && size_t(index) < table.size()) ? table[size_t(index)] : nullptr;
    }

    int32_t TakeFreeDynamicIndex();
    uint32_t PlaceDynamicObject(DynamicObject* object, const Math::Vector2D& position, bool clone);
    uint32_t AppendStaticCircle(StaticCollisionCircle* circle);
    uint32_t AppendStaticLineSegment(StaticCollisionLineSegment* segment);
    uint32_t AppendTileMap(TileMap* tileMap, const Math::Vector2D& position);

    void RegisterMovingObjects();
    void GatherCandidatePairs();
    void TestMovingPairs();
    void TestStaticGeometry(DynamicObject& object);
    void ClearVisitedFlags();

    std::vector<DynamicObject*> m_DynamicObjects;
    std::vector<StaticCollisionCircle*> m_StaticCircles;
    std::vector<StaticCollisionLineSegment*> m_StaticLineSegments;
    std::vector<TileMap*> m_TileMaps;
    int32_t m_DynamicObjectCount = 1;
    int32_t m_StaticCircleCount = 1;
    int32_t m_StaticLineSegmentCount = 1;
    int32_t m_TileMapCount = 1;
    uint8_t m_LayerIndex = 0;
    LumRect m_ReservedRectangle;
    Math::Vector2D m_ReservedPoint;
    std::vector<int32_t> m_FreeDynamicObjects;
    std::vector<int32_t> m_FreeStaticCircles;
    std::vector<int32_t> m_FreeStaticLineSegments;
    std::vector<int32_t> m_FreeTileMaps;
    // The table capacities are the tables' sizes, or the capacities a stream
    // gave them when larger: a loaded table holds only the entries its count
    // names and the next one, takes its saved capacity when it must grow, and
    // is saved with it.
    size_t m_SavedDynamicObjectCapacity = 0;
    size_t m_SavedStaticCircleCapacity = 0;
    size_t m_SavedStaticLineSegmentCapacity = 0;
    size_t m_SavedTileMapCapacity = 0;
    CollisionGrid m_Grid;
};

} // namespace Collision2D
