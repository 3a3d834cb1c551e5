/*
 * Keeps one collision layer: four tables of owned objects (moving objects, static circles, static
 * line segments, tile maps), addressed by index from 1 with slot 0 left empty, plus a grid of
 * cells that list those indices by cell. Adding an object stores it in its table, rasterises
 * static shapes into the cells they touch and returns a packed collision id. Removal empties a
 * slot and lists it as free. Update runs the pass in a fixed order: step preparation, tile maps,
 * grid registration, pair gathering, moving-pair tests, static and tile-map tests, then pose
 * commit. Save and Load write and read the free lists, tables, layer counters and grid, holding
 * stream values to limits before they size anything.
 */
#include "Collision_Layer.h"

#include "Collision_StreamLimits.h"
#include "Core_File.h"

#include <algorithm>
#include <cmath>

namespace Collision2D
{

namespace
{
// Growth steps of the tables and cell lists. The constructor starts the moving-object table at 25
// slots and the other three at 10. ReadTableHead uses DynamicObjectGrowth in the upper bound of
// every table's loaded capacity, not only the moving-object one.
constexpr int32_t DynamicObjectGrowth = 25;
constexpr int32_t OtherTableGrowth = 10;
constexpr uint32_t CellListGrowth = 10;
// Beyond this many cells a stream's grid is not believed.
constexpr int64_t MaxLoadedCells = 1 << 20;
// Coordinates converted to integers are first kept within this range, so that
// NaN and huge values never reach an undefined conversion.
constexpr int32_t IntegerLimit = 1 << 30;

// value with the fraction dropped, clamped in floating point to [low, high];
// NaN gives low.
int32_t TruncateClamped(double value, int32_t low, int32_t high)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, returns
    // low. The cast truncates toward zero: 2.9 gives 2, and with low at -IntegerLimit, -0.5 gives
    // 0, so a point just left of or below the origin still falls in column or row 0.
    if (!(value > double(low)))
        return low;
    // Values at or past high return before the cast, so the conversion to int32_t always receives
    // an in-range value.
    if (value >= double(high))
        return high;
    return int32_t(value);
}

// count is the table's count after an append. Example: a fresh static table of 10 slots reaching
// count 10 grows to 20. A loaded table of size 6 that was saved with capacity 40 grows to 40
// first, then by the growth step. The appends store at index count, so this keeps that slot
// present.
template <class T>
void GrowTableForCount(std::vector<T*>& table, size_t savedCapacity, int32_t count, int32_t growth)
{
    // The table always has room at index count. A loaded one first takes the
    // capacity it was saved with, as it would have held it all along.
    if (size_t(count) >= table.size())
        table.resize(table.size() < savedCapacity ? savedCapacity : table.size() + size_t(growth), nullptr);
}

// Deletes every held object and nulls its slot; the table keeps its size, and the loaders reset it
// with assign afterwards.
template <class T>
void DeleteTable(std::vector<T*>& table)
{
    for (T*& object : table)
    {
        delete object;
        object = nullptr;
    }
}

// Stream form of a free list: an i32 count, then each index as i32, in list order (oldest freed
// first).
void WriteIndexList(Core::File& file, const std::vector<int32_t>& list)
{
    file.WriteValue(int32_t(list.size()));
    for (int32_t index : list)
        file.WriteValue(index);
}

void ReadIndexList(Core::File& file, std::vector<int32_t>& list)
{
    int32_t count = 0;
    file.ReadValue(count);
    // A failed count read gives an empty list; otherwise the count passes through ClampLoadedCount
    // before it bounds the loop.
    count = file.HasError() ? 0 : ClampLoadedCount(count);
    // Entries are kept as the stream delivers them.
    list.clear();
    // Stops at the first failed read, keeping the indices read before it. No index is
    // range-checked here: ReadTableObjects only looks indices up, and TakeFreeDynamicIndex drops
    // one that names no empty slot.
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t index = 0;
        file.ReadValue(index);
        if (file.HasError())
            break;
        list.push_back(index);
    }
}

// Reads a table's capacity and count. The capacity is kept aside for the
// table to take when it grows; a count below 1 means an empty table.
int32_t ReadTableHead(Core::File& file, size_t& savedCapacity, int32_t limit)
{
    int32_t capacity = 0, count = 0;
    file.ReadValue(capacity);
    file.ReadValue(count);
    // The count is held to [1, limit + 1], the largest count an append can reach, since appends
    // stop once the count exceeds the limit. Example with the circle limit 2999: a stream count of
    // -7 gives 1 (no objects), and 5000 gives 3000.
    count = std::max(1, std::min(count, limit + 1));
    // Capacity is at least count + 1, the room a table always has at index count, and at most
    // limit + 26. Example: count 100 with a stream capacity of 5 gives 101.
    capacity = std::max(std::min(capacity, limit + DynamicObjectGrowth + 1), count + 1);
    savedCapacity = size_t(capacity);
    return count;
}

// Reads the held objects of a table: every index from 1 below the count that
// the free list does not name holds one. The table grows as the objects
// arrive; a stream that fails ends the table (and its count) after the last
// object it began.
template <class T, class Create>
void ReadTableObjects(Core::File& file, std::vector<T*>& table, int32_t& count, const std::vector<int32_t>& free,
                      Create create)
{
    // A sorted copy serves the lookups; the free list itself keeps its stream order, which
    // TakeFreeDynamicIndex relies on to reuse the oldest slot first.
    std::vector<int32_t> sortedFree(free);
    std::sort(sortedFree.begin(), sortedFree.end());
    // Slot 0 is empty, and objects are pushed in index order, so each lands at its own index.
    table.assign(1, nullptr);
    for (int32_t index = 1; index < count; ++index)
    {
        // Checked before each slot, so an object whose Load failed part way is still kept; the
        // count is cut to the first slot not reached.
        if (file.HasError())
        {
            count = index;
            break;
        }
        T* object = nullptr;
        // A slot the free list names has nothing in the stream and stays null; every other slot
        // below the count reads one object.
        if (!std::binary_search(sortedFree.begin(), sortedFree.end(), index))
        {
            object = create();
            object->Load(file);
        }
        table.push_back(object);
    }
    // Room at index count, as a table always has.
    table.push_back(nullptr);
}

template <class T>
void WriteTable(Core::File& file, const std::vector<T*>& table, size_t savedCapacity, int32_t count)
{
    // The capacity written is the larger of the live size and the capacity kept from loading, so a
    // save made after a load keeps the larger figure.
    file.WriteValue(int32_t(std::max(table.size(), savedCapacity)));
    file.WriteValue(count);
    // Only held slots are written, with no index. The reader places objects by the free list, so
    // every empty slot from 1 below the count has to be named there for the objects to land at
    // their own indices.
    for (int32_t index = 1; index < count && size_t(index) < table.size(); ++index)
        if (table[size_t(index)])
            table[size_t(index)]->Save(file);
}
} // namespace

// ---------------------------------------------------------------------------
// Cell lists

void CellIndexList::Append(int32_t index)
{
    // capacity is the list's logical room, kept apart from the size of entries. Example: capacity
    // 10 with count 10 becomes 20, and entries grows to 20.
    if (uint32_t(count) >= capacity)
    {
        capacity = std::max(capacity, uint32_t(count)) + CellListGrowth;
        entries.resize(capacity, 0);
    }
    // A loaded list holds only its counted entries: room for the capacity
    // it was saved with is made when it is needed.
    if (entries.size() <= size_t(count))
        entries.resize(std::max(size_t(capacity), size_t(count) + 1), 0);
    // Example for a loaded list with capacity 30 and count 5: entries holds only 5, so the test
    // above resizes it to 30 before slot 5 is written.
    entries[size_t(count)] = index;
    ++count;
}

bool CellIndexList::Contains(int32_t index) const
{
    // Linear search; the static Add methods call it before each append, so a shape appears at most
    // once in a cell's list.
    return std::find(begin(), end(), index) != end();
}

// ---------------------------------------------------------------------------
// Grid

void CollisionGrid::Build(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t rows,
                          int32_t columns, int32_t cellSize)
{
    // Replaces the whole grid: every cell list, dynamic and static, starts empty, so shapes
    // rasterised before are no longer listed. Rows, columns and cell size are held to at least 1;
    // width and height are only stored and do not decide the cell count.
    m_Origin = origin;
    m_Width = width;
    m_Height = height;
    m_Rows = std::max(rows, 1);
    m_Columns = std::max(columns, 1);
    m_CellSize = float(std::max(cellSize, 1));
    m_Cells.clear();
    // Cells are indexed [column][row].
    m_Cells.resize(size_t(m_Columns), std::vector<CollisionGridCell>(size_t(m_Rows)));
    const float s = m_CellSize;
    for (int32_t i = 0; i < m_Columns; ++i)
        for (int32_t j = 0; j < m_Rows; ++j)
        {
            CollisionGridCell& cell = Cell(i, j);
            // Borders are in grid coordinates, relative to m_Origin, which is how
            // RasteriseLineSegment compares them. Example with cell size 100: cell (1, 2) spans x
            // 100 to 200 and y 200 to 300.
            const float x0 = float(i) * s, x1 = float(i + 1) * s;
            const float y0 = float(j) * s, y1 = float(j + 1) * s;
            // Top runs left to right, right runs downward, bottom runs right to left and left runs
            // upward, so the four borders form one closed loop around the cell.
            cell.top = Math::LineSegment2D(Math::Vector2D(x0, y1), Math::Vector2D(x1, y1));
            cell.left = Math::LineSegment2D(Math::Vector2D(x0, y0), Math::Vector2D(x0, y1));
            cell.right = Math::LineSegment2D(Math::Vector2D(x1, y1), Math::Vector2D(x1, y0));
            cell.bottom = Math::LineSegment2D(Math::Vector2D(x1, y0), Math::Vector2D(x0, y0));
        }
}

void CollisionGrid::CellOf(float x, float y, int32_t& column, int32_t& row) const
{
    // A grid with no cells maps every point to cell (0, 0).
    if (m_Cells.empty())
    {
        column = row = 0;
        return;
    }
    // Points outside the grid land in the edge cells. Example with origin (0, 0), cell size 100
    // and 6 columns: x = -50 gives column 0, and x = 750 gives 7.5, which is clamped to 5.
    column = TruncateClamped((x - m_Origin.x) / m_CellSize, 0, m_Columns - 1);
    row = TruncateClamped((y - m_Origin.y) / m_CellSize, 0, m_Rows - 1);
}

void CollisionGrid::ClearDynamicObjects(int32_t column, int32_t row)
{
    // Only the count is reset; the entries' memory is kept for the next registration.
    // RegisterMovingObjects passes every cell of the grid.
    Cell(column, row).dynamicObjects.count = 0;
}

void CollisionGrid::AddDynamicObject(int32_t column, int32_t row, int32_t index)
{
    Cell(column, row).dynamicObjects.Append(index);
}

void CollisionGrid::ClampCell(int32_t& column, int32_t& row) const
{
    // A cell outside the grid folds onto the nearest edge cell, so a static shape lying past the
    // grid is listed in the border cells.
    column = std::max(std::min(column, m_Columns - 1), 0);
    row = std::max(std::min(row, m_Rows - 1), 0);
}

void CollisionGrid::AddStaticCircle(int32_t column, int32_t row, int32_t index)
{
    // A grid with no cells lists nothing.
    if (m_Cells.empty())
        return;
    ClampCell(column, row);
    CellIndexList& list = Cell(column, row).staticCircles;
    if (!list.Contains(index))
        list.Append(index);
}

void CollisionGrid::AddStaticLineSegment(int32_t column, int32_t row, int32_t index)
{
    if (m_Cells.empty())
        return;
    ClampCell(column, row);
    CellIndexList& list = Cell(column, row).staticLineSegments;
    if (!list.Contains(index))
        list.Append(index);
}

void CollisionGrid::ClearStaticLists(bool circles, bool lineSegments)
{
    for (auto& column : m_Cells)
        for (CollisionGridCell& cell : column)
        {
            // Counts only; the entries' memory is kept.
            if (circles)
                cell.staticCircles.count = 0;
            if (lineSegments)
                cell.staticLineSegments.count = 0;
        }
}

void CollisionGrid::RasteriseCircle(const Math::Circle2D& circle, int32_t index)
{
    // Works in grid coordinates. The circle is listed only in the cells its circumference passes
    // through, so cells wholly inside a large circle do not list it.
    const Math::Vector2D c = circle.center - m_Origin;
    const double r = circle.radius;
    const double s = m_CellSize;
    int32_t previousColumn = -1, previousRow = -1;
    // 361 samples of the circumference, one degree apart, with the angle held
    // in single precision as it advances.
    float theta = 0.0f;
    while (double(theta) < 6.283185307179586)
    {
        // Adding 0.5 before truncation rounds positive coordinates to the nearest integer. Example
        // with centre (150, 150), radius 60 and cell size 100: at angle 0, x = 210.5 truncates to
        // 210 and y to 150, giving column 2, row 1; near 90 degrees the sample gives column 1, row
        // 2.
        const int32_t x = TruncateClamped(double(c.x) + std::cos(double(theta)) * r + 0.5, -IntegerLimit, IntegerLimit);
        const int32_t y = TruncateClamped(double(c.y) + std::sin(double(theta)) * r + 0.5, -IntegerLimit, IntegerLimit);
        // Negative or too large columns and rows are passed on as they are; AddStaticCircle clamps
        // them to the edge.
        const int32_t column = TruncateClamped(double(float(x) / float(s)), -IntegerLimit, IntegerLimit);
        const int32_t row = TruncateClamped(double(float(y) / float(s)), -IntegerLimit, IntegerLimit);
        // Only a change of cell calls AddStaticCircle; a later return to an earlier cell is caught
        // by its Contains check.
        if (column != previousColumn || row != previousRow)
        {
            AddStaticCircle(column, row, index);
            previousColumn = column;
            previousRow = row;
        }
        theta = float(double(theta) + 0.01745329238474369);
    }
}

void CollisionGrid::RasteriseLineSegment(const Math::LineSegment2D& segment, int32_t index)
{
    if (m_Cells.empty())
        return;
    // Endpoints and cell borders share grid coordinates.
    const Math::Vector2D a = segment.pointA - m_Origin;
    const Math::Vector2D b = segment.pointB - m_Origin;
    const float s = m_CellSize;
    const int32_t columnA = TruncateClamped(a.x / s, -IntegerLimit, IntegerLimit);
    const int32_t rowA = TruncateClamped(a.y / s, -IntegerLimit, IntegerLimit);
    const int32_t columnB = TruncateClamped(b.x / s, -IntegerLimit, IntegerLimit);
    const int32_t rowB = TruncateClamped(b.y / s, -IntegerLimit, IntegerLimit);
    // Only cells in the endpoints' bounding box, clipped to the grid, are tested. Example with
    // cell size 100 and 6 columns: endpoint columns -3 and -1 give first 0 and last -1, so the
    // segment is dropped.
    const int32_t firstColumn = std::max(std::min(columnA, columnB), 0);
    const int32_t lastColumn = std::min(std::max(columnA, columnB), m_Columns - 1);
    const int32_t firstRow = std::max(std::min(rowA, rowB), 0);
    const int32_t lastRow = std::min(std::max(rowA, rowB), m_Rows - 1);
    if (firstColumn > lastColumn || firstRow > lastRow)
        return; // wholly beyond the grid on some side

    const Math::LineSegment2D relative(a, b);
    auto inside = [&](const Math::Vector2D& p, float left, float right, float bottom, float top) {
        return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
    };
    auto touches = [&](const Math::LineSegment2D& border) {
        const Math::Classification code = relative.TestLineSegment(border);
        return code == Math::Intersect || code == Math::Coincident;
    };
    for (int32_t i = firstColumn; i <= lastColumn; ++i)
        for (int32_t j = firstRow; j <= lastRow; ++j)
        {
            const CollisionGridCell& cell = Cell(i, j);
            const float left = float(i) * s, right = float(i + 1) * s;
            const float bottom = float(j) * s, top = float(j + 1) * s;
            // A cell takes the segment if either endpoint lies in it, edges included, so an
            // endpoint on a shared border counts for both cells. It also takes it if the segment
            // crosses or lies along one of its borders. Example with cell size 100: (50, 50) to
            // (250, 50) spans columns 0 to 2 of row 0; column 1 holds neither endpoint and is
            // decided by the border tests.
            if (inside(a, left, right, bottom, top) || inside(b, left, right, bottom, top) || touches(cell.top) ||
                touches(cell.left) || touches(cell.right) || touches(cell.bottom))
                AddStaticLineSegment(i, j, index);
        }
}

namespace
{
void WriteCellList(Core::File& file, const CellIndexList& list)
{
    // Stream form of a cell list: u32 capacity, i32 count, then the list's entries as i32.
    // ReadCellList reads back as many entries as the count names.
    file.WriteValue(list.capacity);
    file.WriteValue(list.count);
    for (int32_t index : list)
        file.WriteValue(index);
}

void ReadCellList(Core::File& file, CellIndexList& list)
{
    uint32_t capacity = 0;
    int32_t count = 0;
    file.ReadValue(capacity);
    file.ReadValue(count);
    count = file.HasError() ? 0 : ClampLoadedCount(count);
    // The capacity is kept for the next save; only the counted entries take
    // memory, so a capacity the stream does not back allocates nothing.
    list.capacity = std::max(uint32_t(ClampLoadedCount(capacity)), uint32_t(count));
    list.entries.assign(size_t(count), 0);
    list.count = count;
    for (int32_t i = 0; i < count; ++i)
        file.ReadValue(list.entries[size_t(i)]);
}
} // namespace

void CollisionGrid::Save(Core::File& file) const
{
    // Header: origin, then i32 width, height, rows and columns, then the cell size as a float.
    // Every cell follows, column by column, each as three lists and four borders.
    m_Origin.Write(file);
    file.WriteValue(m_Width);
    file.WriteValue(m_Height);
    file.WriteValue(m_Rows);
    file.WriteValue(m_Columns);
    file.WriteValue(m_CellSize);
    for (const auto& column : m_Cells)
        for (const CollisionGridCell& cell : column)
        {
            WriteCellList(file, cell.dynamicObjects);
            WriteCellList(file, cell.staticCircles);
            WriteCellList(file, cell.staticLineSegments);
            cell.top.Write(file);
            cell.left.Write(file);
            cell.right.Write(file);
            cell.bottom.Write(file);
        }
}

void CollisionGrid::Load(Core::File& file)
{
    m_Origin.Read(file);
    file.ReadValue(m_Width);
    file.ReadValue(m_Height);
    file.ReadValue(m_Rows);
    file.ReadValue(m_Columns);
    file.ReadValue(m_CellSize);
    m_Cells.clear();
    // The product is taken in 64 bits, so two large counts cannot overflow; the limit allows, for
    // example, 1024 by 1024 cells. The cell-size test is written so that NaN fails it.
    if (m_Rows < 1 || m_Columns < 1 || int64_t(m_Rows) * int64_t(m_Columns) > MaxLoadedCells || !(m_CellSize >= 1.0f) ||
        file.HasError())
    {
        // Not a grid a layer writes: keep one cell so that the pass works.
        file.SetError();
        // The fallback keeps the origin, width and height just read and gives one cell of size 100
        // with empty lists.
        Build(m_Origin, m_Width, m_Height, 1, 1, 100);
        return;
    }
    // Cells are made as the stream delivers them, so a header that names
    // more cells than follow allocates no more than the stream backs.
    for (int32_t i = 0; i < m_Columns && !file.HasError(); ++i)
    {
        m_Cells.emplace_back();
        auto& column = m_Cells.back();
        for (int32_t j = 0; j < m_Rows && !file.HasError(); ++j)
        {
            column.emplace_back();
            CollisionGridCell& cell = column.back();
            ReadCellList(file, cell.dynamicObjects);
            ReadCellList(file, cell.staticCircles);
            ReadCellList(file, cell.staticLineSegments);
            cell.top.Read(file);
            cell.left.Read(file);
            cell.right.Read(file);
            cell.bottom.Read(file);
        }
    }
    if (file.HasError())
        // Cut short: the cells read are not the grid the header names.
        Build(m_Origin, m_Width, m_Height, 1, 1, 100);
}

// ---------------------------------------------------------------------------
// Layer: construction and tables

CollisionLayer::CollisionLayer()
    : m_DynamicObjects(25, nullptr), m_StaticCircles(10, nullptr), m_StaticLineSegments(10, nullptr),
      m_TileMaps(10, nullptr), m_LayerIndex(g_LayerIndexCounter++)
{
    // The default grid covers 600 by 400: no extra row or column here.
    m_Grid.Build(Math::Vector2D(0.0f, 0.0f), 640, 480, 4, 6, 100);
}

// Takes no index from g_LayerIndexCounter and builds no grid; Load reads both, along with the
// tables.
CollisionLayer::CollisionLayer(ForLoading) {}

CollisionLayer::~CollisionLayer()
{
    // The layer owns every object its tables hold, including objects handed in through AddObject.
    DeleteTable(m_DynamicObjects);
    DeleteTable(m_StaticCircles);
    DeleteTable(m_StaticLineSegments);
    DeleteTable(m_TileMaps);
}

void CollisionLayer::PushToScript(lua_State* state)
{
    Core::Base::PushPointerToScript(state, this, "CollisionLayer");
}

void CollisionLayer::SetCollisionProperties(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t rows,
                                            int32_t columns, int32_t cellSize)
{
    // Rebuilding clears every cell list, including the static shapes already rasterised, and
    // nothing here lists them again.
    m_Grid.Build(origin, width, height, rows, columns, cellSize);
}

int32_t CollisionLayer::TakeFreeDynamicIndex()
{
    // Oldest freed first; an entry that does not name an empty slot (a
    // malformed stream) is dropped.
    while (!m_FreeDynamicObjects.empty())
    {
        // Taking from the front keeps first-in, first-out order. The test below never passes index
        // 0, so a return of 0 always means no free slot.
        const int32_t index = m_FreeDynamicObjects.front();
        m_FreeDynamicObjects.erase(m_FreeDynamicObjects.begin());
        if (index >= 1 && index < m_DynamicObjectCount && size_t(index) < m_DynamicObjects.size() &&
            !m_DynamicObjects[size_t(index)])
            return index;
    }
    return 0;
}

uint32_t CollisionLayer::PlaceDynamicObject(DynamicObject* object, const Math::Vector2D& position, bool clone)
{
    int32_t index = TakeFreeDynamicIndex();
    const bool appended = index == 0;
    if (appended)
    {
        // The cap lets the index reach MaxDynamicObjects: 9535 + 56000 = 65535, the largest code
        // bits 0-15 hold. On a return of 0 the layer has stored nothing, so the caller still owns
        // the object.
        if (m_DynamicObjectCount > MaxDynamicObjects)
            return 0;
        index = m_DynamicObjectCount++;
        GrowTableForCount(m_DynamicObjects, m_SavedDynamicObjectCapacity, m_DynamicObjectCount, DynamicObjectGrowth);
    }
    // A reused slot needs no growth, because TakeFreeDynamicIndex returns only an index below the
    // count and inside the table.
    m_DynamicObjects[size_t(index)] = object;
    object->SetLayerIndex(index);
    // An appended clone collides with its own plane; one in a reused slot
    // keeps the table copied from its source.
    if (clone && appended)
        object->SetCanCollid(object->GetZCollision(), true);
    object->SetPosition(position);
    // Example: index 3 in layer 2 on plane 1 gives code 9538, with plane 1 in bits 16-23 and layer
    // 2 in bits 24-31.
    return PackCollisionId(DynamicObjectCodeBase + index, m_LayerIndex, object->GetZCollision());
}

uint32_t CollisionLayer::AppendStaticCircle(StaticCollisionCircle* circle)
{
    // Static shapes and tile maps are always appended and never placed in freed slots, so their
    // free lists serve only the stream form.
    if (m_StaticCircleCount > MaxStaticCircles)
        return 0;
    const int32_t index = m_StaticCircleCount;
    // Stored at index count, a slot GrowTableForCount keeps present, and listed in the grid before
    // the count moves on. A circle with no geometry is stored but listed in no cell.
    m_StaticCircles[size_t(index)] = circle;
    if (circle->GetCircle())
        m_Grid.RasteriseCircle(*circle->GetCircle(), index);
    ++m_StaticCircleCount;
    GrowTableForCount(m_StaticCircles, m_SavedStaticCircleCapacity, m_StaticCircleCount, OtherTableGrowth);
    return PackCollisionId(StaticCircleCodeBase + index, m_LayerIndex, circle->GetZCollision());
}

uint32_t CollisionLayer::AppendStaticLineSegment(StaticCollisionLineSegment* segment)
{
    if (m_StaticLineSegmentCount > MaxStaticLineSegments)
        return 0;
    const int32_t index = m_StaticLineSegmentCount;
    m_StaticLineSegments[size_t(index)] = segment;
    // Same order as AppendStaticCircle; a segment with no geometry is stored but listed in no
    // cell.
    if (segment->GetLineSegment())
        m_Grid.RasteriseLineSegment(*segment->GetLineSegment(), index);
    ++m_StaticLineSegmentCount;
    GrowTableForCount(m_StaticLineSegments, m_SavedStaticLineSegmentCapacity, m_StaticLineSegmentCount,
                      OtherTableGrowth);
    return PackCollisionId(StaticLineSegmentCodeBase + index, m_LayerIndex, segment->GetZCollision());
}

uint32_t CollisionLayer::AppendTileMap(TileMap* tileMap, const Math::Vector2D& position)
{
    if (m_TileMapCount > MaxTileMaps)
        return 0;
    const int32_t index = m_TileMapCount;
    m_TileMaps[size_t(index)] = tileMap;
    // Tile maps are not put in the grid. Step 7 of Update tests each one against every moving
    // object through their bounding rectangles.
    tileMap->SetPosition(position);
    ++m_TileMapCount;
    GrowTableForCount(m_TileMaps, m_SavedTileMapCapacity, m_TileMapCount, OtherTableGrowth);
    return PackCollisionId(TileMapCodeBase + index, m_LayerIndex, tileMap->GetZCollision());
}

uint32_t CollisionLayer::AddObject(MainCollisionObject* object, const Math::Vector2D& position)
{
    // A null object, an unknown kind or a full table returns 0, and in each case the layer keeps
    // no pointer to the object.
    if (!object)
        return 0;
    // Each cast relies on the header kind matching the object's real type. position is used only
    // by moving objects and tile maps; static shapes keep their world coordinates.
    switch (object->GetKind())
    {
    case KindDynamicObject:
        return PlaceDynamicObject(static_cast<DynamicObject*>(object), position, false);
    case KindStaticCircle:
        return AppendStaticCircle(static_cast<StaticCollisionCircle*>(object));
    case KindStaticLineSegment:
        return AppendStaticLineSegment(static_cast<StaticCollisionLineSegment*>(object));
    case KindTileMap:
        return AppendTileMap(static_cast<TileMap*>(object), position);
    default:
        return 0;
    }
}

uint32_t CollisionLayer::CloneObject(int32_t code, const Math::Vector2D& position, void* userData)
{
    // code is a bare object code, as held in bits 0-15 of an id, so a value carrying layer or
    // plane bits is refused. The source is looked up in this layer's tables.
    if (code < 0 || code > 0xFFFF)
        return 0;
    const DecodedCollisionId decoded = DecodeCollisionId(uint32_t(code));
    switch (decoded.kind)
    {
    case CollisionIdKind::StaticCircle:
        // The copy constructor gives the copy a new running id and its own geometry; position and
        // userData are not used for static shapes.
        if (const StaticCollisionCircle* source = GetStaticCircle(decoded.index))
        {
            StaticCollisionCircle* copy = LUMORA_NEW StaticCollisionCircle(*source);
            const uint32_t id = AppendStaticCircle(copy);
            if (id == 0)
                delete copy;
            return id;
        }
        return 0;
    case CollisionIdKind::StaticLineSegment:
        if (const StaticCollisionLineSegment* source = GetStaticLineSegment(decoded.index))
        {
            StaticCollisionLineSegment* copy = LUMORA_NEW StaticCollisionLineSegment(*source);
            const uint32_t id = AppendStaticLineSegment(copy);
            if (id == 0)
                delete copy;
            return id;
        }
        return 0;
    case CollisionIdKind::TileMap:
        if (const TileMap* source = GetTileMap(decoded.index))
        {
            // Clone's copy takes the caller's userData. On a refusal the copy is deleted here,
            // since the layer never stored it.
            TileMap* copy = source->Clone();
            copy->SetUserData(userData);
            const uint32_t id = AppendTileMap(copy, position);
            if (id == 0)
                delete copy;
            return id;
        }
        return 0;
    case CollisionIdKind::DynamicObject:
        if (const DynamicObject* source = GetDynamicObject(decoded.index))
        {
            DynamicObject* copy = source->Clone();
            copy->SetUserData(userData);
            const uint32_t id = PlaceDynamicObject(copy, position, true);
            if (id == 0)
                delete copy;
            return id;
        }
        return 0;
    case CollisionIdKind::None:
        break;
    }
    // Codes of no kind: 0 itself and the codes of index 0 give 0; any other
    // code below 535 or of the reserved kinds comes back packed, naming
    // nothing either.
    const bool indexZero = code == StaticCircleCodeBase || code == StaticLineSegmentCodeBase ||
                           code == TileMapCodeBase || code == DynamicObjectCodeBase;
    if (code == 0 || indexZero)
        return 0;
    return PackCollisionId(code, m_LayerIndex, 0);
}

namespace
{
// Deletes the object a slot holds and lists the slot as free; an empty slot
// (or an index outside the table) changes nothing, so it is listed once.
template <class T>
void EmptySlot(std::vector<T*>& table, int32_t count, int32_t index, std::vector<int32_t>& free)
{
    if (index < 1 || index >= count || size_t(index) >= table.size() || !table[size_t(index)])
        return;
    // Nothing here takes the index out of the grid's cell lists.
    delete table[size_t(index)];
    table[size_t(index)] = nullptr;
    free.push_back(index);
}
} // namespace

void CollisionLayer::RemoveStaticCircle(int32_t index)
{
    EmptySlot(m_StaticCircles, m_StaticCircleCount, index, m_FreeStaticCircles);
}

void CollisionLayer::RemoveStaticLineSegment(int32_t index)
{
    EmptySlot(m_StaticLineSegments, m_StaticLineSegmentCount, index, m_FreeStaticLineSegments);
}

void CollisionLayer::RemoveTileMap(int32_t index)
{
    EmptySlot(m_TileMaps, m_TileMapCount, index, m_FreeTileMaps);
}

void CollisionLayer::RemoveDynamicObject(int32_t index)
{
    EmptySlot(m_DynamicObjects, m_DynamicObjectCount, index, m_FreeDynamicObjects);
}

void CollisionLayer::DeleteStaticCircles()
{
    // Each held slot is emptied as a removal empties it, so that the stream
    // form still names every empty slot in the free list.
    for (int32_t index = 1; index < m_StaticCircleCount; ++index)
        RemoveStaticCircle(index);
    // Every circle list in the grid is emptied too. The count is left as it was, so circles added
    // later are appended after the emptied slots.
    m_Grid.ClearStaticLists(true, false);
}

void CollisionLayer::DeleteStaticLineSegments()
{
    for (int32_t index = 1; index < m_StaticLineSegmentCount; ++index)
        RemoveStaticLineSegment(index);
    m_Grid.ClearStaticLists(false, true);
}

// ---------------------------------------------------------------------------
// The pass

void CollisionLayer::Update(float dt)
{
    // 1. Step preparation of every moving object.
    for (int32_t index = 1; index < m_DynamicObjectCount; ++index)
        if (DynamicObject* object = GetDynamicObject(index))
            object->PrepareStep();

    // 2. Tile maps.
    for (int32_t index = 1; index < m_TileMapCount; ++index)
        if (TileMap* tileMap = GetTileMap(index))
            tileMap->Update(dt);

    // 3 and 4. Grid reset and registration.
    RegisterMovingObjects();
    // 5. Candidate pairs from shared cells.
    GatherCandidatePairs();
    // 6. Tests between moving objects.
    TestMovingPairs();

    // 7. Static and tile-map tests.
    for (int32_t index = 1; index < m_DynamicObjectCount; ++index)
    {
        // Only objects with a current collision frame take part. Each one first meets the static
        // shapes in its registered cells, then every tile map whose plane it may collide with and
        // whose rectangle overlaps its swept rectangle.
        DynamicObject* object = GetDynamicObject(index);
        if (!object || !object->GetCurrentCollisionFrame())
            continue;
        TestStaticGeometry(*object);
        for (int32_t map = 1; map < m_TileMapCount; ++map)
        {
            TileMap* tileMap = GetTileMap(map);
            if (tileMap && object->GetCanCollid(tileMap->GetZCollision()) &&
                RectanglesOverlap(object->GetSweptBoundingRectangle(), tileMap->GetCurrentBoundingRectangle()))
                tileMap->TestDynamicObject(*object, m_LayerIndex);
        }
    }

    // 8. Every object that took part leaves with previous pose = current pose.
    for (int32_t index = 1; index < m_DynamicObjectCount; ++index)
    {
        // Objects without a frame skip the commit, as they skipped every test above.
        DynamicObject* object = GetDynamicObject(index);
        if (object && object->GetCurrentCollisionFrame())
            object->CommitPose();
    }
}

void CollisionLayer::RegisterMovingObjects()
{
    // Dynamic lists are rebuilt from nothing on each pass; static lists are left as they are.
    for (int32_t i = 0; i < m_Grid.GetColumns(); ++i)
        for (int32_t j = 0; j < m_Grid.GetRows(); ++j)
            m_Grid.ClearDynamicObjects(i, j);

    for (int32_t index = 1; index < m_DynamicObjectCount; ++index)
    {
        DynamicObject* object = GetDynamicObject(index);
        if (!object || !object->GetCurrentCollisionFrame())
            continue;
        // The swept rectangle's (left, bottom) and (right, top) corners give the first and last
        // cells. Example with cell size 100 at origin (0, 0): left 150, bottom 50, right 320 and
        // top 120 give columns 1 to 3 and rows 0 to 1, six cells.
        const LumRect& swept = object->GetSweptBoundingRectangle();
        int32_t firstColumn, firstRow, lastColumn, lastRow;
        m_Grid.CellOf(swept.left, swept.bottom, firstColumn, firstRow);
        m_Grid.CellOf(swept.right, swept.top, lastColumn, lastRow);
        // The range is kept on the object for TestStaticGeometry, which walks the same cells.
        object->SetCellRange(firstColumn, lastColumn, firstRow, lastRow);
        // Objects are registered in ascending index, so each cell's list is in index order.
        for (int32_t i = firstColumn; i <= lastColumn; ++i)
            for (int32_t j = firstRow; j <= lastRow; ++j)
                m_Grid.AddDynamicObject(i, j, index);
    }
}

void CollisionLayer::GatherCandidatePairs()
{
    for (int32_t i = 0; i < m_Grid.GetColumns(); ++i)
        for (int32_t j = 0; j < m_Grid.GetRows(); ++j)
        {
            const CellIndexList& list = m_Grid.GetCell(i, j).dynamicObjects;
            // Because each list is in index order, a always has the lower layer index. A pair
            // sharing several cells reaches AddCandidate once per shared cell in this loop.
            for (int32_t l = 0; l < list.count; ++l)
            {
                DynamicObject* a = GetDynamicObject(list.entries[size_t(l)]);
                for (int32_t m = l + 1; m < list.count && a; ++m)
                {
                    DynamicObject* b = GetDynamicObject(list.entries[size_t(m)]);
                    // Only the first object's table decides.
                    if (!b || !a->GetCanCollid(b->GetZCollision()))
                        continue;
                    if (!RectanglesOverlap(a->GetSweptBoundingRectangle(), b->GetSweptBoundingRectangle()))
                        continue;
                    // The holder: whichever moved, else whichever updates on
                    // idle, the first object first.
                    DynamicObject* holder = nullptr;
                    // Example: if a is idle without update-on-idle and b moved, b becomes the
                    // holder with a as its candidate. Two idle objects that both lack
                    // update-on-idle are not paired.
                    if (a->HasMoved())
                        holder = a;
                    else if (b->HasMoved())
                        holder = b;
                    else if (a->GetUpdateOnIdle())
                        holder = a;
                    else if (b->GetUpdateOnIdle())
                        holder = b;
                    else
                        continue;
                    holder->AddCandidate((holder == a ? b : a)->GetLayerIndex());
                }
            }
        }
}

void CollisionLayer::TestMovingPairs()
{
    for (int32_t index = 1; index < m_DynamicObjectCount; ++index)
    {
        DynamicObject* holder = GetDynamicObject(index);
        if (!holder || !holder->GetCurrentCollisionFrame())
            continue;
        for (int32_t c = 0; c < holder->GetCandidateCount(); ++c)
        {
            DynamicObject* other = GetDynamicObject(holder->GetCandidate(c));
            if (!other)
                continue;
            // A holder of collision type 0 tests rectangles against anything. Type 1 tests shapes,
            // or rectangles when the other object is type 0. A holder of any other type tests
            // nothing here.
            if (holder->GetCollisionType() == 0)
                holder->TestBoundingRectangles(*other, m_LayerIndex);
            else if (holder->GetCollisionType() == 1)
            {
                if (other->GetCollisionType() != 0)
                    holder->TestGeometry(*other, &m_LayerIndex);
                else
                    holder->TestBoundingRectangles(*other, m_LayerIndex);
            }
        }
    }
}

void CollisionLayer::ClearVisitedFlags()
{
    // Runs over every static shape of the layer once per object tested, so its cost grows with the
    // layer's static shape count.
    for (int32_t index = 1; index < m_StaticCircleCount; ++index)
        if (StaticCollisionCircle* circle = GetStaticCircle(index))
            circle->SetVisited(false);
    for (int32_t index = 1; index < m_StaticLineSegmentCount; ++index)
        if (StaticCollisionLineSegment* segment = GetStaticLineSegment(index))
            segment->SetVisited(false);
}

void CollisionLayer::TestStaticGeometry(DynamicObject& object)
{
    const bool moved = object.HasMoved();
    // An object that neither moved nor updates on idle meets no static shapes in this pass.
    if (!moved && !object.GetUpdateOnIdle())
        return;
    ClearVisitedFlags();
    // An object of collision type 0 still marks shapes visited but runs no shape test.
    const bool testsShapes = object.GetCollisionType() != 0;
    // Each static shape is offered once however many cells hold it; one the
    // object cannot collide with stays unvisited.
    auto offer = [&](auto* shape, auto test) {
        if (!shape || shape->IsVisited() || !object.GetCanCollid(shape->GetZCollision()))
            return;
        if (testsShapes)
            test(*shape);
        shape->SetVisited(true);
    };
    // The cell range comes from RegisterMovingObjects earlier in the same pass.
    for (int32_t i = object.GetFirstColumn(); i <= object.GetLastColumn(); ++i)
        for (int32_t j = object.GetFirstRow(); j <= object.GetLastRow(); ++j)
        {
            const CollisionGridCell& cell = m_Grid.GetCell(i, j);
            for (int32_t index : cell.staticCircles)
                offer(GetStaticCircle(index), [&](StaticCollisionCircle& circle) {
                    if (moved)
                        object.SweepStaticCircle(circle, m_LayerIndex);
                    else
                        object.TestStaticCircle(circle, m_LayerIndex);
                });
            for (int32_t index : cell.staticLineSegments)
                offer(GetStaticLineSegment(index), [&](StaticCollisionLineSegment& segment) {
                    if (moved)
                        object.SweepStaticLineSegment(segment, m_LayerIndex);
                    else
                        object.TestStaticLineSegment(segment, m_LayerIndex);
                });
        }
}

// ---------------------------------------------------------------------------
// Stream form

void CollisionLayer::Save(Core::File& file) const
{
    // Order: four free lists, four tables, the process-wide layer counter, this layer's index, the
    // reserved rectangle and point, then the grid; Load reads the same order. Free lists come
    // first because reading a table needs its free list to know which slots have no object.
    WriteIndexList(file, m_FreeDynamicObjects);
    WriteIndexList(file, m_FreeStaticCircles);
    WriteIndexList(file, m_FreeStaticLineSegments);
    WriteIndexList(file, m_FreeTileMaps);
    WriteTable(file, m_DynamicObjects, m_SavedDynamicObjectCapacity, m_DynamicObjectCount);
    WriteTable(file, m_StaticCircles, m_SavedStaticCircleCapacity, m_StaticCircleCount);
    WriteTable(file, m_StaticLineSegments, m_SavedStaticLineSegmentCapacity, m_StaticLineSegmentCount);
    WriteTable(file, m_TileMaps, m_SavedTileMapCapacity, m_TileMapCount);
    file.WriteValue(g_LayerIndexCounter);
    file.WriteValue(m_LayerIndex);
    m_ReservedRectangle.Save(file);
    m_ReservedPoint.Write(file);
    m_Grid.Save(file);
}

void CollisionLayer::Load(Core::File& file)
{
    ReadIndexList(file, m_FreeDynamicObjects);
    ReadIndexList(file, m_FreeStaticCircles);
    ReadIndexList(file, m_FreeStaticLineSegments);
    ReadIndexList(file, m_FreeTileMaps);

    DeleteTable(m_DynamicObjects);
    // The count may shrink inside ReadTableObjects if the stream fails part way.
    m_DynamicObjectCount = ReadTableHead(file, m_SavedDynamicObjectCapacity, MaxDynamicObjects);
    ReadTableObjects(file, m_DynamicObjects, m_DynamicObjectCount, m_FreeDynamicObjects,
                     [] { return LUMORA_NEW DynamicObject(ForLoading()); });
    // The table decides an object's index.
    for (int32_t index = 1; index < m_DynamicObjectCount; ++index)
        if (m_DynamicObjects[size_t(index)])
            m_DynamicObjects[size_t(index)]->SetLayerIndex(index);

    // Static shapes are made by their default constructors; reading replaces
    // the running ids they took.
    DeleteTable(m_StaticCircles);
    m_StaticCircleCount = ReadTableHead(file, m_SavedStaticCircleCapacity, MaxStaticCircles);
    ReadTableObjects(file, m_StaticCircles, m_StaticCircleCount, m_FreeStaticCircles,
                     [] { return LUMORA_NEW StaticCollisionCircle(); });
    DeleteTable(m_StaticLineSegments);
    m_StaticLineSegmentCount = ReadTableHead(file, m_SavedStaticLineSegmentCapacity, MaxStaticLineSegments);
    ReadTableObjects(file, m_StaticLineSegments, m_StaticLineSegmentCount, m_FreeStaticLineSegments,
                     [] { return LUMORA_NEW StaticCollisionLineSegment(); });
    DeleteTable(m_TileMaps);
    m_TileMapCount = ReadTableHead(file, m_SavedTileMapCapacity, MaxTileMaps);
    // Tile maps are made by their default constructor and filled by their own Load.
    ReadTableObjects(file, m_TileMaps, m_TileMapCount, m_FreeTileMaps, [] { return LUMORA_NEW TileMap(); });

    // Loading overwrites the process-wide counter, so the next layer constructed takes its index
    // from the stream's value.
    file.ReadValue(g_LayerIndexCounter);
    file.ReadValue(m_LayerIndex);
    m_ReservedRectangle.Load(file);
    m_ReservedPoint.Read(file);
    // The grid comes last; a grid that fails to load leaves the layer with one cell of size 100.
    m_Grid.Load(file);
}

} // namespace Collision2D
