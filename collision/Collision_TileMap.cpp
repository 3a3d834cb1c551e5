#include "Collision_TileMap.h"

#include "Collision_DynamicObject.h"
#include "Collision_StreamLimits.h"
#include "Core_File.h"
#include "PAL_FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace Collision2D
{

namespace
{

// Cell indices stay within +-2^30: far outside any grid (MaxTileMapCells),
// and a neighbour step of one never overflows.
constexpr int32_t FarCell = int32_t(1) << 30;

// Whether a grid of these sides is within MaxTileMapCells. A grid with a
// side of 0 holds no cell, but its other side is still kept, saved and
// walked, so an empty side counts as one.
bool GridFits(int64_t columns, int64_t rows)
{
    return columns >= 0 && rows >= 0 && std::max<int64_t>(columns, 1) * std::max<int64_t>(rows, 1) <= MaxTileMapCells;
}

// Truncation toward zero of offset / dimension. The quotient is bounded in
// floating point before it is converted, so NaN, infinities and quotients
// beyond any grid give a cell outside it instead of an undefined conversion;
// every quotient within the bounds gives the plain truncation.
int32_t CellIndex(float offset, float dimension)
{
    const float quotient = offset / dimension;
    if (quotient >= float(FarCell))
        return FarCell;
    if (!(quotient > -float(FarCell)))
        return -FarCell;
    return int32_t(quotient);
}

// Normals by side code: the side of the cell the object entered through, the
// normal pointing back out towards where it came from. Corner normals are
// the sums of their two sides' normals.
Math::Vector2D NormalOf(int32_t side)
{
    switch (side)
    {
    case 1: return Math::Vector2D(-1, 0);
    case 2: return Math::Vector2D(1, 0);
    case 3: return Math::Vector2D(0, -1);
    case 6: return Math::Vector2D(0, 1);
    case 4: return Math::Vector2D(-1, -1);
    case 5: return Math::Vector2D(1, -1);
    case 7: return Math::Vector2D(-1, 1);
    case 8: return Math::Vector2D(1, 1);
    default: return Math::Vector2D(0, 0);
    }
}

// Motion between two cells as a direction code: 1 right, 2 left, plus 3 up,
// plus 6 down; 0 for none.
int32_t DirectionCode(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow)
{
    int32_t code = oldColumn < newColumn ? 1 : (oldColumn > newColumn ? 2 : 0);
    code += oldRow < newRow ? 3 : (oldRow > newRow ? 6 : 0);
    return code;
}

// The hot spots of the object's current frame that its world lists hold.
size_t HotSpotCount(const DynamicObject& object)
{
    return std::min({object.GetHotSpots().size(), object.GetPreviousHotSpots().size(),
                     object.GetCurrentHotSpots().size()});
}

TMAP_DATA NewEntry(const Cell& cell, int32_t column, int32_t row, int32_t side, int32_t hotSpot,
                   const Math::Vector2D& position, float zAngle)
{
    TMAP_DATA entry;
    entry.id = cell.GetTileId();
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    entry.position = position;
    entry.normal = NormalOf(side);
    entry.zAngle = zAngle;
    return entry;
}

TMAP_DATA_BASE StaticEntry(const Cell& cell, int32_t column, int32_t row, int32_t side, int32_t hotSpot)
{
    TMAP_DATA_BASE entry;
    entry.id = cell.GetTileId();
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    return entry;
}

// Where the object stands along its path when a hot spot's boundary
// coordinate is reached: `from` + (at - fromAlong) * across / along. With no
// motion along the axis (a hot spot carried over the line by a turn alone) or
// a quotient beyond the float range, the object's present coordinate serves.
float AlongPath(float at, float fromAlong, float along, float fromAcross, float across, float present)
{
    if (along == 0.0f)
        return present;
    const float value = fromAcross + (at - fromAlong) * across / along;
    return std::isfinite(value) ? value : present;
}

// ---------------------------------------------------------------------------
// The text reader

// Numbers are parsed as in the C locale, whatever the process locale says.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Characters of a tile-map file, without carriage returns, so that CR LF and
// LF line ends read alike.
class TextCursor
{
public:
    explicit TextCursor(std::FILE* file) : m_File(file) {}

    bool Next(char& c)
    {
        for (;;)
        {
            const int value = std::getc(m_File);
            if (value == EOF)
                return false;
            if (value == '\r')
                continue;
            c = char(value);
            return true;
        }
    }

    bool Skip(int count)
    {
        char c;
        for (; count > 0; --count)
            if (!Next(c))
                return false;
        return true;
    }

    bool SkipLine()
    {
        char c;
        do
        {
            if (!Next(c))
                return false;
        } while (c != '\n');
        return true;
    }

    // The characters before the next terminator, at most `limit` of them.
    // False at the end of the file or when the field runs longer.
    bool Field(const char* terminators, size_t limit)
    {
        m_Text.clear();
        char c;
        for (;;)
        {
            if (!Next(c))
                return false;
            if (c != '\0' && std::strchr(terminators, c))
                return true;
            if (m_Text.size() == limit)
                return false;
            m_Text.push_back(c);
        }
    }

    // The field as atoi reads it; false when its value lies outside the
    // 32-bit range.
    bool Integer(const char* terminators, size_t limit, int32_t& value)
    {
        if (!Field(terminators, limit))
            return false;
        errno = 0;
        const long long parsed = strtoll_l(m_Text.c_str(), nullptr, 10, CLocale());
        if (errno == ERANGE || parsed < std::numeric_limits<int32_t>::min() ||
            parsed > std::numeric_limits<int32_t>::max())
            return false;
        value = int32_t(parsed);
        return true;
    }

    // The field as atof reads it, stored as a float; magnitudes beyond the
    // float range become infinities.
    bool Float(const char* terminators, size_t limit, float& value)
    {
        if (!Field(terminators, limit))
            return false;
        const double parsed = strtod_l(m_Text.c_str(), nullptr, CLocale());
        if (parsed > double(FLT_MAX))
            value = std::numeric_limits<float>::infinity();
        else if (parsed < -double(FLT_MAX))
            value = -std::numeric_limits<float>::infinity();
        else
            value = float(parsed);
        return true;
    }

private:
    std::FILE* m_File;
    std::string m_Text;
};

// Longest number field of the header and tile lines, and of a used-cell entry.
constexpr size_t NumberField = 12;
constexpr size_t CellField = 19;

struct UsedCellEntry
{
    int32_t column, row, tile;
};

struct ParsedMap
{
    int32_t columns = 0, rows = 0, dimension = 0, tileCount = 0;
    std::vector<Tile> tiles;
    std::vector<UsedCellEntry> used;
};

// Labels are skipped by their lengths; every count and index is checked, and
// lists are built as the file delivers them, so a count the file does not
// back allocates nothing.
bool ParseMap(TextCursor& in, ParsedMap& map)
{
    const auto integerLine = [&](int label, int32_t& value) {
        return in.Skip(label) && in.Integer("\n", NumberField, value);
    };
    if (!integerLine(3, map.columns) || !integerLine(3, map.rows) || !integerLine(5, map.dimension) ||
        !integerLine(12, map.tileCount))
        return false;
    if (!GridFits(map.columns, map.rows) || map.dimension <= 0 || map.tileCount < 0)
        return false;
    const int64_t largest = std::numeric_limits<int32_t>::max();
    if (int64_t(map.dimension) * map.columns > largest ||
        int64_t(map.dimension) * map.rows > largest)
        return false;
    if (!in.Skip(1))
        return false;

    std::vector<int32_t> images;
    std::vector<float> durations;
    std::vector<uint8_t> ids;
    for (int32_t t = 0; t < map.tileCount; ++t)
    {
        int32_t frames = 0;
        if (!in.SkipLine() || !integerLine(5, frames) || frames < 0)
            return false;
        images.clear();
        durations.clear();
        ids.clear();
        if (!in.Skip(11))
            return false;
        for (int32_t f = 0; f < frames; ++f)
        {
            float duration = 0;
            if (!in.Float(" \n", NumberField, duration))
                return false;
            durations.push_back(duration);
        }
        if (!in.Skip(13))
            return false;
        for (int32_t f = 0; f < frames; ++f)
        {
            int32_t image = 0;
            if (!in.Integer(" \n", NumberField, image))
                return false;
            images.push_back(image);
        }
        if (!in.Skip(4))
            return false;
        for (int32_t f = 0; f < frames; ++f)
        {
            int32_t id = 0;
            if (!in.Integer(" \n", NumberField, id))
                return false;
            ids.push_back(uint8_t(id));
        }
        map.tiles.emplace_back();
        map.tiles.back().Init(frames, images.data(), durations.data(), ids.data());
        if (!in.Skip(1))
            return false;
    }

    int32_t usedCount = 0;
    if (!integerLine(12, usedCount) || usedCount < 0)
        return false;
    for (int32_t u = 0; u < usedCount; ++u)
    {
        UsedCellEntry entry{};
        if (!in.Skip(1) || !in.Integer(",", CellField, entry.column) || !in.Integer(",", CellField, entry.row) ||
            !in.Integer(")", CellField, entry.tile) || !in.Skip(1))
            return false;
        if (entry.column < 0 || entry.column >= map.columns || entry.row < 0 || entry.row >= map.rows ||
            entry.tile < 0 || entry.tile >= map.tileCount)
            return false;
        map.used.push_back(entry);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Tile and cell

void Tile::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Tile");
}

void Tile::Init(int32_t frameCount, const int32_t* images, const float* durations, const uint8_t* ids)
{
    const size_t n = frameCount > 0 ? size_t(frameCount) : 0;
    m_Images.assign(images, images + n);
    m_Durations.assign(durations, durations + n);
    m_Ids.assign(ids, ids + n);
    m_FrameCount = int32_t(n);
    m_CurrentFrame = 0;
    m_Elapsed = 0.0f;
    isActivated = 1;
}

uint8_t Tile::GetCurrentId() const
{
    return m_CurrentFrame < m_FrameCount ? m_Ids[size_t(m_CurrentFrame)] : NoTileId;
}

int32_t Tile::GetCurrentImage() const
{
    return m_CurrentFrame < m_FrameCount ? m_Images[size_t(m_CurrentFrame)] : 0;
}

void Tile::Animate(float dt)
{
    if (!isActivated || m_FrameCount < 2)
        return;
    m_Elapsed += dt;
    // The time beyond the frame's duration is dropped.
    if (m_Durations[size_t(m_CurrentFrame)] <= m_Elapsed)
    {
        m_Elapsed = 0.0f;
        m_CurrentFrame = (m_CurrentFrame + 1) % m_FrameCount;
    }
}

void Tile::Save(Core::File& file) const
{
    file.WriteValue(uint32_t(m_FrameCount));
    for (int32_t f = 0; f < m_FrameCount; ++f)
    {
        file.WriteValue(m_Images[size_t(f)]);
        file.WriteValue(m_Durations[size_t(f)]);
        file.WriteValue(m_Ids[size_t(f)]);
    }
    file.WriteValue(m_CurrentFrame);
    file.WriteValue(m_Elapsed);
    file.WriteValue(isActivated);
}

void Tile::Load(Core::File& file)
{
    uint32_t frames = 0;
    file.ReadValue(frames);
    m_Images.clear();
    m_Durations.clear();
    m_Ids.clear();
    if (file.HasError() || frames > uint32_t(MaxLoadedCount))
    {
        file.SetError();
        frames = 0;
    }
    // Frames are made as the stream delivers them.
    for (uint32_t f = 0; f < frames && !file.HasError(); ++f)
    {
        int32_t image = 0;
        float duration = 0.0f;
        uint8_t id = 0;
        file.ReadValue(image);
        file.ReadValue(duration);
        file.ReadValue(id);
        m_Images.push_back(image);
        m_Durations.push_back(duration);
        m_Ids.push_back(id);
    }
    m_FrameCount = int32_t(m_Ids.size());
    file.ReadValue(m_CurrentFrame);
    file.ReadValue(m_Elapsed);
    file.ReadValue(isActivated);
    // A saved tile shows one of its frames; any other number starts over.
    if (m_CurrentFrame < 0 || m_CurrentFrame >= std::max(m_FrameCount, int32_t(1)))
        m_CurrentFrame = 0;
}

void Cell::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Cell");
}

// ---------------------------------------------------------------------------
// Map: construction and placement

TileMap::TileMap() : m_RunningId(TakeRunningId(g_TileMapRunningId))
{
    m_Kind = KindTileMap;
}

TileMap::TileMap(const TileMap& source)
    : MainCollisionObject(source), m_RunningId(TakeRunningId(g_TileMapRunningId)), m_BoundingRectangle(source.m_BoundingRectangle),
      m_Position(source.m_Position), m_Center(source.m_Center), m_ZCollision(source.m_ZCollision),
      m_Dimension(source.m_Dimension), m_Width(source.m_Width), m_Height(source.m_Height), m_Rows(source.m_Rows),
      m_Columns(source.m_Columns), m_TileCount(source.m_TileCount)
{
    // Sizes only: the tiles' animations and the cells' contents are not
    // copied, so the clone has no used cell until its content is read.
    m_Tiles.resize(source.m_Tiles.size());
    m_Cells.resize(source.m_Cells.size());
    for (size_t c = 0; c < m_Cells.size(); ++c)
        m_Cells[c].resize(source.m_Cells[c].size());
}

TileMap::~TileMap() = default;

void TileMap::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "CollisionTileMap");
}

TileMap* TileMap::Clone() const
{
    return LUMORA_NEW TileMap(*this);
}

void TileMap::SetPosition(const Math::Vector2D& position)
{
    m_Position = position - m_Center;
}

void TileMap::SetCenter(const Math::Vector2D& centre)
{
    m_Position = m_Position + m_Center - centre;
    m_Center = centre;
}

Tile* TileMap::GetTile(int32_t index)
{
    return index >= 0 && size_t(index) < m_Tiles.size() ? &m_Tiles[size_t(index)] : nullptr;
}

Cell* TileMap::GetCell(int32_t column, int32_t row)
{
    return IsValidCell(column, row) ? &m_Cells[size_t(column)][size_t(row)] : nullptr;
}

const Cell* TileMap::GetCell(int32_t column, int32_t row) const
{
    return IsValidCell(column, row) ? &m_Cells[size_t(column)][size_t(row)] : nullptr;
}

bool TileMap::IsCellUsed(int32_t column, int32_t row) const
{
    return UsedCell(column, row) != nullptr;
}

const Cell* TileMap::UsedCell(int32_t column, int32_t row) const
{
    const Cell* cell = GetCell(column, row);
    return cell && cell->isUsed ? cell : nullptr;
}

void TileMap::Update(float dt)
{
    for (Tile& tile : m_Tiles)
        tile.Animate(dt);
    m_CurrentBoundingRectangle.top = m_BoundingRectangle.top + m_Position.y;
    m_CurrentBoundingRectangle.bottom = m_BoundingRectangle.bottom + m_Position.y;
    m_CurrentBoundingRectangle.left = m_BoundingRectangle.left + m_Position.x;
    m_CurrentBoundingRectangle.right = m_BoundingRectangle.right + m_Position.x;
}

void TileMap::AdoptContent(std::vector<Tile>&& tiles, std::vector<std::vector<Cell>>&& cells)
{
    m_Tiles = std::move(tiles);
    m_Cells = std::move(cells);
    // A cell whose index names no tile has none.
    for (auto& column : m_Cells)
        for (Cell& cell : column)
            cell.MyTile = cell.myTileIndex >= 0 && size_t(cell.myTileIndex) < m_Tiles.size()
                              ? &m_Tiles[size_t(cell.myTileIndex)]
                              : nullptr;
}

// ---------------------------------------------------------------------------
// Text form

bool TileMap::ReadInformation(const char* path)
{
    std::FILE* file = PAL::OpenFile(path, "r");
    if (!file)
        return false;
    TextCursor cursor(file);
    ParsedMap parsed;
    const bool read = ParseMap(cursor, parsed);
    std::fclose(file);
    if (!read)
        return false;

    // No column is made for a grid without rows: it holds no cell.
    std::vector<std::vector<Cell>> cells(parsed.rows > 0 ? size_t(parsed.columns) : 0,
                                         std::vector<Cell>(size_t(parsed.rows)));
    for (const UsedCellEntry& entry : parsed.used)
    {
        Cell& cell = cells[size_t(entry.column)][size_t(entry.row)];
        cell.myTileIndex = entry.tile;
        cell.isUsed = 1;
    }
    m_Columns = parsed.columns;
    m_Rows = parsed.rows;
    m_Dimension = parsed.dimension;
    m_TileCount = parsed.tileCount;
    m_Width = parsed.dimension * parsed.columns;
    m_Height = parsed.dimension * parsed.rows;
    AdoptContent(std::move(parsed.tiles), std::move(cells));
    return true;
}

// ---------------------------------------------------------------------------
// Cells of world coordinates

int32_t TileMap::ColumnOf(float x) const
{
    return CellIndex(x - m_Position.x, float(m_Dimension));
}

int32_t TileMap::RowOf(float y) const
{
    return CellIndex(y - m_Position.y, float(m_Dimension));
}

TileMap::CellBox TileMap::CellsOf(const LumRect& rectangle) const
{
    return CellBox{ColumnOf(rectangle.left), ColumnOf(rectangle.right), RowOf(rectangle.top),
                   RowOf(rectangle.bottom)};
}

void TileMap::ClampedCellOf(const Math::Vector2D& point, int32_t& column, int32_t& row) const
{
    column = ColumnOf(point.x);
    row = RowOf(point.y);
    if (column >= m_Columns)
        column = m_Columns - 1;
    if (column < 0)
        column = 0;
    if (row >= m_Rows)
        row = m_Rows - 1;
    if (row < 0)
        row = 0;
}

template <class Visit>
void TileMap::WalkColumn(int32_t column, int32_t firstRow, int32_t lastRow, Visit visit) const
{
    if (column < 0 || column >= m_Columns)
        return;
    const int32_t first = std::max(firstRow, int32_t(0));
    const int32_t last = std::min(lastRow, m_Rows - 1);
    for (int32_t row = first; row <= last; ++row)
        if (const Cell* cell = UsedCell(column, row))
            visit(column, row, *cell);
}

template <class Visit>
void TileMap::WalkRow(int32_t row, int32_t firstColumn, int32_t lastColumn, Visit visit) const
{
    if (row < 0 || row >= m_Rows)
        return;
    const int32_t first = std::max(firstColumn, int32_t(0));
    const int32_t last = std::min(lastColumn, m_Columns - 1);
    for (int32_t column = first; column <= last; ++column)
        if (const Cell* cell = UsedCell(column, row))
            visit(column, row, *cell);
}

// ---------------------------------------------------------------------------
// Tests against moving objects

void TileMap::TestDynamicObject(DynamicObject& object, uint8_t layerIndex)
{
    const bool hit =
        object.GetBoundingRectangleCheckingTileMap() ? TestBoundingRectangle(object) : TestHotSpots(object);
    if (!hit)
        return;
    CollisionResults& results = object.GetCollisionResults();
    // The record names the map by its running id, not by its table index.
    const int32_t code = int32_t(uint32_t(TileMapCodeBase) + uint32_t(m_RunningId));
    results.GetOpenTileMapContact().id = PackCollisionId(code, layerIndex, m_ZCollision);
    results.AddTileMapContact();
}

bool TileMap::TestBoundingRectangle(DynamicObject& object)
{
    TMAP_C& record = object.GetCollisionResults().GetOpenTileMapContact();
    record.otherUserData = m_UserData;
    bool hit = false;
    if (!HasCells())
        return hit;

    const LumRect current = object.GetCurrentBoundingRectangle();
    const CellBox o = CellsOf(object.GetPreviousBoundingRectangle());
    const CellBox c = CellsOf(current);
    const Math::Vector2D& p = object.GetPosition();
    const float d = float(m_Dimension);
    // Extents of the current bounds from the object's position, so that an
    // entry's position is where the object stands with that edge on the
    // boundary it crossed.
    const float eL = current.left - (p.x + m_Position.x);
    const float eR = current.right - (p.x + m_Position.x);
    const float eT = current.top - (p.y + m_Position.y);
    const float eB = current.bottom - (p.y + m_Position.y);

    int32_t k = o.right < c.right ? 1 : (o.left > c.left ? 2 : 0);
    k += o.top < c.top ? 3 : (o.bottom > c.bottom ? 6 : 0);

    const auto add = [&](int32_t side, const Math::Vector2D& position) {
        return [&record, &hit, side, position](int32_t column, int32_t row, const Cell& cell) {
            record.AddNewEntry(NewEntry(cell, column, row, side, 0, position, 0.0f));
            hit = true;
        };
    };
    const auto right = [&](int32_t first, int32_t last) {
        WalkColumn(c.right, first, last, add(1, Math::Vector2D(float(c.right) * d - eR, p.y)));
    };
    const auto left = [&](int32_t first, int32_t last) {
        WalkColumn(c.left, first, last, add(2, Math::Vector2D(float(c.left + 1) * d - eL, p.y)));
    };
    const auto top = [&](int32_t first, int32_t last) {
        WalkRow(c.top, first, last, add(3, Math::Vector2D(p.x, float(c.top) * d - eT)));
    };
    const auto bottom = [&](int32_t first, int32_t last) {
        WalkRow(c.bottom, first, last, add(6, Math::Vector2D(p.x, float(c.bottom + 1) * d - eB)));
    };

    // New entries along the edges that entered new cells; a diagonal move
    // walks the rows and columns the bounds covered before it.
    switch (k)
    {
    case 1: right(c.bottom, c.top); break;
    case 2: left(c.bottom, c.top); break;
    case 3: top(c.left, c.right); break;
    case 6: bottom(c.left, c.right); break;
    case 4: right(o.bottom, o.top); top(o.left, o.right); break;
    case 5: left(o.bottom, o.top); top(o.left, o.right); break;
    case 7: right(o.bottom, o.top); bottom(o.left, o.right); break;
    case 8: left(o.bottom, o.top); bottom(o.left, o.right); break;
    default: break;
    }

    // Static entries along the edges that did not lead the move.
    static const int32_t StaticSides[9][5] = {
        {6, 3, 2, 1, 0}, // 0
        {3, 2, 6, 0, 0}, // 1
        {3, 1, 6, 0, 0}, // 2
        {1, 2, 6, 0, 0}, // 3
        {2, 6, 0, 0, 0}, // 4
        {1, 6, 0, 0, 0}, // 5
        {3, 2, 1, 0, 0}, // 6
        {3, 2, 0, 0, 0}, // 7
        {3, 1, 0, 0, 0}, // 8
    };
    for (int32_t side : StaticSides[k])
        if (side != 0)
            AddEdgeContacts(object, side, hit);
    return hit;
}

void TileMap::AddEdgeContacts(DynamicObject& object, int32_t side, bool& hit)
{
    if (!HasCells())
        return;
    TMAP_C& record = object.GetCollisionResults().GetOpenTileMapContact();
    const CellBox c = CellsOf(object.GetCurrentBoundingRectangle());
    const auto add = [&](int32_t column, int32_t row, const Cell& cell) {
        record.AddStaticEntry(StaticEntry(cell, column, row, side, 0));
        hit = true;
    };
    switch (side)
    {
    case 1: WalkColumn(c.right, c.bottom, c.top, add); break;
    case 2: WalkColumn(c.left, c.bottom, c.top, add); break;
    case 3: WalkRow(c.top, c.left, c.right, add); break;
    case 6: WalkRow(c.bottom, c.left, c.right, add); break;
    default: break;
    }
}

bool TileMap::TestHotSpots(DynamicObject& object)
{
    TMAP_C& record = object.GetCollisionResults().GetOpenTileMapContact();
    record.otherUserData = m_UserData;
    bool hit = false;
    if (!HasCells())
        return hit;

    const size_t n = HotSpotCount(object);
    const std::vector<Math::Vector2D*>& previous = object.GetPreviousHotSpots();
    const std::vector<Math::Vector2D*>& current = object.GetCurrentHotSpots();
    const Math::Vector2D& p = object.GetPosition();
    const Math::Vector2D& o = object.GetOldPosition();
    const Math::Vector2D& motion = object.GetDisplacement();
    const float zAngle = object.GetOldOrientation();
    const float d = float(m_Dimension);

    for (size_t i = 0; i < n; ++i)
    {
        const Math::Vector2D& g = *previous[i];
        const Math::Vector2D& h = *current[i];
        const int32_t index = int32_t(i);
        int32_t oldColumn, oldRow, column, row;
        ClampedCellOf(g, oldColumn, oldRow);
        ClampedCellOf(h, column, row);
        const int32_t k = DirectionCode(oldColumn, oldRow, column, row);
        if (k == 0)
        {
            AddHotSpotContact(object, index, hit);
            continue;
        }

        // Boundaries of the new cell, as positions of the object (stored
        // form) that put the hot spot on them.
        const Math::Vector2D offset = h - p;
        const bool rightward = k == 1 || k == 4 || k == 7;
        const bool upward = k == 3 || k == 4 || k == 5;
        const float cornerX = float(rightward ? column : column + 1) * d;
        const float cornerY = float(upward ? row : row + 1) * d;
        const float x = m_Position.x + cornerX - offset.x;
        const float y = m_Position.y + cornerY - offset.y;
        const int32_t xSide = rightward ? 1 : 2;
        const int32_t ySide = upward ? 3 : 6;
        const auto add = [&](int32_t c, int32_t r, int32_t side, const Math::Vector2D& position) {
            if (const Cell* cell = UsedCell(c, r))
            {
                record.AddNewEntry(NewEntry(*cell, c, r, side, index, position, zAngle));
                hit = true;
            }
        };

        switch (k)
        {
        case 1:
        case 2: add(column, row, k, Math::Vector2D(x, p.y)); continue;
        case 3:
        case 6: add(column, row, k, Math::Vector2D(p.x, y)); continue;
        default: break;
        }

        // Diagonal: which boundary of the new cell the hot spot's path meets
        // first. The corner and the path are taken in one frame: the corner
        // in world coordinates, the path from the hot spot's previous to its
        // current world position.
        const Math::Vector2D corner(m_Position.x + cornerX, m_Position.y + cornerY);
        const Math::Vector2D path = h - g;
        const float cross = (corner.x - g.x) * path.y - (corner.y - g.y) * path.x;
        const bool crossBelowFirst = k == 4 || k == 8;
        const bool verticalFirst = crossBelowFirst ? cross < 0.0f : cross > 0.0f;
        const bool horizontalFirst = crossBelowFirst ? cross > 0.0f : cross < 0.0f;
        const Math::Vector2D xEntry(x, AlongPath(x, o.x, motion.x, o.y, motion.y, p.y));
        const Math::Vector2D yEntry(AlongPath(y, o.y, motion.y, o.x, motion.x, p.x), y);
        if (verticalFirst)
        {
            add(column, oldRow, xSide, xEntry);
            add(column, row, ySide, yEntry);
        }
        else if (horizontalFirst)
        {
            add(oldColumn, row, ySide, yEntry);
            add(column, row, xSide, xEntry);
        }
        else
            add(column, row, k, Math::Vector2D(x, y));
    }
    return hit;
}

void TileMap::AddHotSpotContact(DynamicObject& object, int32_t index, bool& hit)
{
    if (index < 0 || size_t(index) >= HotSpotCount(object) || !HasCells())
        return;
    int32_t column, row;
    ClampedCellOf(*object.GetCurrentHotSpots()[size_t(index)], column, row);
    if (const Cell* cell = UsedCell(column, row))
    {
        object.GetCollisionResults().GetOpenTileMapContact().AddStaticEntry(StaticEntry(*cell, column, row, 0, index));
        hit = true;
    }
}

// ---------------------------------------------------------------------------
// Neighbour queries

uint8_t TileMap::GetCollidedCellId(const Math::Vector2D& point, int32_t direction) const
{
    if (!HasCells())
        return NoTileId;
    int32_t column = ColumnOf(point.x);
    int32_t row = RowOf(point.y);
    switch (direction)
    {
    case 1: ++row; break;
    case 2: --row; break;
    case 3: --column; break;
    case 4: ++column; break;
    case 5: ++column, ++row; break;
    case 6: ++column, --row; break;
    case 7: --column, ++row; break;
    case 8: --column, --row; break;
    default: return NoTileId;
    }
    const Cell* cell = UsedCell(column, row);
    return cell ? cell->GetTileId() : NoTileId;
}

void TileMap::GetCollidedCellsIDWithBoundingRectangle(const DynamicObject& object, int32_t direction,
                                                       std::vector<uint8_t>& ids) const
{
    ids.clear();
    if (!HasCells())
        return;
    const CellBox c = CellsOf(object.GetCurrentBoundingRectangle());
    const auto append = [&ids](int32_t, int32_t, const Cell& cell) { ids.push_back(cell.GetTileId()); };
    const auto corner = [&](int32_t column, int32_t row) {
        if (const Cell* cell = UsedCell(column, row))
            ids.push_back(cell->GetTileId());
    };
    const bool up = direction == 1 || direction == 5 || direction == 7;
    const bool down = direction == 2 || direction == 6 || direction == 8;
    const bool leftward = direction == 3 || direction == 7 || direction == 8;
    const bool rightward = direction == 4 || direction == 5 || direction == 6;
    if (up)
        WalkRow(c.top, c.left, c.right, append);
    if (down)
        WalkRow(c.bottom, c.left, c.right, append);
    if (leftward)
        WalkColumn(c.left, c.bottom, c.top, append);
    if (rightward)
        WalkColumn(c.right, c.bottom, c.top, append);
    // A diagonal names its corner cell once more.
    if ((up || down) && (leftward || rightward))
        corner(leftward ? c.left : c.right, up ? c.top : c.bottom);
}

void TileMap::GetCollidedCellsIDWithHotSpots(const DynamicObject& object, int32_t direction,
                                              std::vector<uint8_t>& ids) const
{
    const size_t n = HotSpotCount(object);
    for (size_t i = 0; i < n; ++i)
    {
        const uint8_t id = GetCollidedCellId(*object.GetCurrentHotSpots()[i], direction);
        if (id != NoTileId)
            ids.push_back(id);
    }
}

// ---------------------------------------------------------------------------
// Stream form

void TileMap::Save(Core::File& file) const
{
    SaveHeader(file);
    file.WriteValue(g_TileMapRunningId);
    file.WriteValue(m_RunningId);
    m_BoundingRectangle.Save(file);
    m_Position.Write(file);
    file.WriteValue(m_ZCollision);
    file.WriteValue(m_Dimension);
    file.WriteValue(m_Width);
    file.WriteValue(m_Height);
    file.WriteValue(m_Rows);
    file.WriteValue(m_Columns);
    file.WriteValue(m_TileCount);
    for (const Tile& tile : m_Tiles)
        tile.Save(file);
    for (const auto& column : m_Cells)
        for (const Cell& cell : column)
        {
            file.WriteValue(cell.myTileIndex);
            file.WriteValue(cell.isUsed);
        }
}

void TileMap::Load(Core::File& file)
{
    LoadHeader(file);
    // The counter continues where it stood when the map was written.
    file.ReadValue(g_TileMapRunningId);
    file.ReadValue(m_RunningId);
    m_BoundingRectangle.Load(file);
    m_Position.Read(file);
    file.ReadValue(m_ZCollision);
    file.ReadValue(m_Dimension);
    file.ReadValue(m_Width);
    file.ReadValue(m_Height);
    file.ReadValue(m_Rows);
    file.ReadValue(m_Columns);
    file.ReadValue(m_TileCount);

    std::vector<Tile> tiles;
    std::vector<std::vector<Cell>> cells;
    if (!GridFits(m_Columns, m_Rows) || m_TileCount < 0 || m_TileCount > MaxLoadedCount)
        file.SetError();
    // Tiles and cells are made as the stream delivers them, so sizes that
    // the stream does not back allocate nothing (a grid without rows makes
    // no column).
    for (int32_t t = 0; t < m_TileCount && !file.HasError(); ++t)
    {
        tiles.emplace_back();
        tiles.back().Load(file);
    }
    for (int32_t c = 0; c < m_Columns && m_Rows > 0 && !file.HasError(); ++c)
    {
        cells.emplace_back();
        for (int32_t r = 0; r < m_Rows && !file.HasError(); ++r)
        {
            cells.back().emplace_back();
            Cell& cell = cells.back().back();
            file.ReadValue(cell.myTileIndex);
            file.ReadValue(cell.isUsed);
        }
    }
    if (file.HasError())
    {
        // Not a map a layer writes: keep it without tiles and cells.
        m_Rows = m_Columns = m_TileCount = 0;
        tiles.clear();
        cells.clear();
    }
    AdoptContent(std::move(tiles), std::move(cells));
}

} // namespace Collision2D
