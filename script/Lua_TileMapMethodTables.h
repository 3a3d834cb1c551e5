#pragma once
// Script faces of the tile map ("CollisionTileMap"), its tiles ("Tile") and
// its cells ("Cell"). Cells and tiles stay the map's; the rectangles handed
// out are copies the script owns.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetCollisionTileMapMethodTable();
const MethodTable& GetTileMethodTable();
const PropertyTable& GetTilePropertyTable();
const MethodTable& GetCellMethodTable();
const PropertyTable& GetCellPropertyTable();

extern const ScriptClassRegistration g_CollisionTileMapScriptClass;
extern const ScriptClassRegistration g_TileScriptClass;
extern const ScriptClassRegistration g_CellScriptClass;
} // namespace Script
} // namespace Lumora
