/*
 * Gives scripts the tile map, its tiles and its cells: each operation takes the engine object and
 * the script's state and pushes its results, the method tables pair script names with these
 * operations, and the property tables expose fields by offset through getters and setters. The
 * three registrations at the end put each class into the list that RegisterScriptClasses walks
 * when a state is opened. A call without the arguments HasArguments asks for does nothing and
 * returns no results. Cells and tiles are pushed as the map's own objects; rectangles are pushed
 * as copies the script owns.
 */
#include "Lua_TileMapMethodTables.h"

#include "Collision_DynamicObject.h"
#include "Collision_TileMap.h"
#include "Lua_BindingHelpers.h"
#include "Lua_Marshalling.h"

#include <vector>

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using Collision2D::Cell;
using Collision2D::DynamicObject;
using Collision2D::LumRect;
using Collision2D::Tile;
using Collision2D::TileMap;

// --- "CollisionTileMap" ------------------------------------------------------

int ReadInformation(TileMap& map, lua_State* state)
{
    // The method closure has already removed the object's userdata, so position 1 holds the first
    // script argument.
    if (HasArguments(state, 1))
        map.ReadInformation(luaL_checkstring(state, 1));
    return 0;
}

int SetPosition(TileMap& map, lua_State* state)
{
    // A non-table point argument is ignored rather than raising an error.
    if (HasArguments(state, 1) && lua_istable(state, 1))
        map.SetPosition(ToPoint2D(state, 1));
    return 0;
}

int SetZCollision(TileMap& map, lua_State* state)
{
    if (HasArguments(state, 1))
        map.SetZCollision(CheckLowByte(state, 1));
    return 0;
}

// One template serves the five size getters in the table below; each int32 result is pushed as a
// Lua number.
template <int32_t (TileMap::*Get)() const>
int PushSize(TileMap& map, lua_State* state)
{
    lua_pushnumber(state, (map.*Get)());
    return 1;
}

int SetBoundingRectangle(TileMap& map, lua_State* state)
{
    if (!HasArguments(state, 4))
        return 0;
    // The four arguments are read in LumRect's constructor order: top, left, right, bottom.
    const float top = CheckFloat(state, 1);
    const float left = CheckFloat(state, 2);
    const float right = CheckFloat(state, 3);
    const float bottom = CheckFloat(state, 4);
    map.SetBoundingRectangle(LumRect(top, left, right, bottom));
    return 0;
}

int GetBoundingRectangle(TileMap& map, lua_State* state)
{
    // The script gets its own copy, so changing it does not move the map's rectangle.
    return PushScriptOwnedCopy(state, map.GetBoundingRectangle(), "LumRect");
}

int GetCurrentBoundingRectangle(TileMap& map, lua_State* state)
{
    return PushScriptOwnedCopy(state, map.GetCurrentBoundingRectangle(), "LumRect");
}

// Nothing for a cell outside the grid.
int GetCell(TileMap& map, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // Column comes first, then row, matching TileMap::GetCell.
    const int32_t column = int32_t(CheckLow32(state, 1));
    const int32_t row = int32_t(CheckLow32(state, 2));
    Cell* cell = map.GetCell(column, row);
    // A null cell, which is outside the grid, ends the call with no results, not nil.
    if (!cell)
        return 0;
    cell->PushToScript(state);
    return 1;
}

int GetCellUsed(TileMap& map, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const int32_t column = int32_t(CheckLow32(state, 1));
    const int32_t row = int32_t(CheckLow32(state, 2));
    PushBoolean(state, map.IsCellUsed(column, row));
    return 1;
}

int GetCollidedCellId(TileMap& map, lua_State* state)
{
    // Position 1 must be a point table and position 2 a direction; otherwise nothing is pushed.
    if (!HasArguments(state, 2) || !lua_istable(state, 1))
        return 0;
    const int32_t direction = int32_t(CheckLow32(state, 2));
    lua_pushinteger(state, map.GetCollidedCellId(ToPoint2D(state, 1), direction));
    return 1;
}

// The ids a neighbour query of a moving object lists, at keys 1 to n.
template <void (TileMap::*Query)(const DynamicObject&, int32_t, std::vector<uint8_t>&) const>
int GetCollidedCells(TileMap& map, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const DynamicObject* object = ToObject<DynamicObject>(state, 1, "DynamicObject");
    const int32_t direction = int32_t(CheckLow32(state, 2));
    // The direction is checked before the object, so a bad direction is reported even when
    // argument 1 is no DynamicObject.
    if (!object)
        return 0;
    // The query fills the vector; with three ids found, the script gets {[1]=a, [2]=b, [3]=c}.
    std::vector<uint8_t> ids;
    (map.*Query)(*object, direction, ids);
    return PushListTable(state, ids.size(), [&](std::size_t i) {
        lua_pushinteger(state, ids[i]);
        return true;
    });
}

// --- "Tile" ------------------------------------------------------------------

int CurrentId(Tile& tile, lua_State* state)
{
    lua_pushnumber(state, tile.GetCurrentId());
    return 1;
}

int CurrentImage(Tile& tile, lua_State* state)
{
    lua_pushnumber(state, tile.GetCurrentImage());
    return 1;
}

// --- "Cell" ------------------------------------------------------------------

int Id(Cell& cell, lua_State* state)
{
    lua_pushnumber(state, cell.GetTileId());
    return 1;
}

int MyImage(Cell& cell, lua_State* state)
{
    // A cell without a tile reports image 0 instead of failing.
    lua_pushnumber(state, cell.MyTile ? cell.MyTile->GetCurrentImage() : 0);
    return 1;
}

// The cell's tile; nothing without one.
int GetMyTile(lua_State* state, void* object)
{
    // The property's offset is 0, so the field pointer PropertyField hands over is the Cell
    // itself.
    Tile* tile = static_cast<Cell*>(object)->MyTile;
    if (!tile)
        return 0;
    tile->PushToScript(state);
    return 1;
}

// The cell's tile takes the frames, timing and activation of the tile given.
// The cell keeps pointing at its own map's tile: a tile of another map, or
// one the script got from elsewhere, is never adopted. Nothing for a cell
// without a tile or a value that is no tile.
int SetMyTile(lua_State* state, void* object)
{
    // NewIndex leaves (userdata, key, value) on the stack, so the new value is at position 3.
    Tile* own = static_cast<Cell*>(object)->MyTile;
    const Tile* given = ToObject<Tile>(state, 3, "Tile");
    // Assigning a tile to itself is skipped; otherwise the tile's contents are copied into the
    // cell's own tile.
    if (own && given && own != given)
        *own = *given;
    return 0;
}
} // namespace

const MethodTable& GetCollisionTileMapMethodTable()
{
    typedef TileMap M;
    // The tables are function-local statics, so the registrations at the end get built tables
    // whatever order the files' statics are initialised in.
    static const MethodTable table(
        "CollisionTileMap", EngineClass<M>(),
        {
            {"ReadInformation", &Bind<M, &ReadInformation>},
            {"SetPosition", &Bind<M, &SetPosition>},
            {"SetZCollision", &Bind<M, &SetZCollision>},
            {"Dimension", &Bind<M, &PushSize<&M::GetDimension>>},
            {"Width", &Bind<M, &PushSize<&M::GetWidth>>},
            {"Height", &Bind<M, &PushSize<&M::GetHeight>>},
            {"NumberOfRows", &Bind<M, &PushSize<&M::GetRows>>},
            {"NumberOfColumns", &Bind<M, &PushSize<&M::GetColumns>>},
            {"SetBoundingRectangle", &Bind<M, &SetBoundingRectangle>},
            {"GetBoundingRectangle", &Bind<M, &GetBoundingRectangle>},
            {"GetCurrentBoundingRectangle", &Bind<M, &GetCurrentBoundingRectangle>},
            {"GetCell", &Bind<M, &GetCell>},
            {"GetCellUsed", &Bind<M, &GetCellUsed>},
            {"GetCollidedCellId", &Bind<M, &GetCollidedCellId>},
            {"GetCollidedCellsIDWithBoundingRectangle",
             &Bind<M, &GetCollidedCells<&M::GetCollidedCellsIDWithBoundingRectangle>>},
            {"GetCollidedCellsIDWithHotSpots", &Bind<M, &GetCollidedCells<&M::GetCollidedCellsIDWithHotSpots>>},
        });
    return table;
}

const MethodTable& GetTileMethodTable()
{
    static const MethodTable table("Tile", EngineClass<Tile>(),
                                   {
                                       {"CurrentId", &Bind<Tile, &CurrentId>},
                                       {"CurrentImage", &Bind<Tile, &CurrentImage>},
                                   });
    return table;
}

const PropertyTable& GetTilePropertyTable()
{
    // Both accessors address Tile::isActivated and convert between the uint8_t field and a Lua
    // boolean; the setter comes first in each entry.
    static const PropertyTable table(
        "Tile", {
                    {"isActivated", &MemberAccessor<Tile, uint8_t, &Tile::isActivated, &SetBoolProperty>,
                     &MemberAccessor<Tile, uint8_t, &Tile::isActivated, &GetBoolProperty>, 0},
                });
    return table;
}

const MethodTable& GetCellMethodTable()
{
    static const MethodTable table("Cell", EngineClass<Cell>(),
                                   {
                                       {"Id", &Bind<Cell, &Id>},
                                       {"MyImage", &Bind<Cell, &MyImage>},
                                   });
    return table;
}

const PropertyTable& GetCellPropertyTable()
{
    // MyTile uses the custom accessors above rather than MemberAccessor, so a copy replaces the
    // assigned pointer.
    static const PropertyTable table(
        "Cell", {
                    {"isUsed", &MemberAccessor<Cell, uint8_t, &Cell::isUsed, &SetBoolProperty>,
                     &MemberAccessor<Cell, uint8_t, &Cell::isUsed, &GetBoolProperty>, 0},
                    {"myTileIndex", &MemberAccessor<Cell, int32_t, &Cell::myTileIndex, &SetIntProperty>,
                     &MemberAccessor<Cell, int32_t, &Cell::myTileIndex, &GetIntProperty>, 0},
                    {"MyTile", &SetMyTile, &GetMyTile, 0},
                });
    return table;
}

// The tile map class has no property table, so assigning any name on it is a script error.
const ScriptClassRegistration g_CollisionTileMapScriptClass(GetCollisionTileMapMethodTable());
const ScriptClassRegistration g_TileScriptClass(GetTileMethodTable(), &GetTilePropertyTable());
const ScriptClassRegistration g_CellScriptClass(GetCellMethodTable(), &GetCellPropertyTable());
} // namespace Script
} // namespace Lumora
