#pragma once
// The script method table "GameObject": what scripts may do with a game
// object (its script, mounts, layer, name, life, transform, colour, collision
// object and rigid body, network owner and devices, and this frame's
// contacts).
//
// The tables of the drawable game objects (sprites, cameras, texts, sounds)
// derive from it: they hold its entries, bound to the same operations, with
// their own omissions, then their own entries, among them the two record
// methods below.

#include "Lua_MethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetGameObjectMethodTable();

extern const ScriptClassRegistration g_GameObjectScriptClass;

// "SaveNetworkData" and "LoadNetworkData" (GameObject::SaveNetworkData and
// GameObject::LoadNetworkData) as operations of a derived table.
int SaveNetworkData(void* object, lua_State* state);
int LoadNetworkData(void* object, lua_State* state);
} // namespace Script
} // namespace Lumora
