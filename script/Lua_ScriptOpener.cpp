#include "Lua_ScriptOpener.h"

#include "Lua_MethodTable.h"
#include "Lua_ScriptEngine.h"

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
// Upvalues of a method closure: the entry, then the class it belongs to.
int CallMethod(lua_State* state)
{
    const MethodEntry* entry = static_cast<const MethodEntry*>(lua_touserdata(state, lua_upvalueindex(1)));
    const MethodTable* table = static_cast<const MethodTable*>(lua_touserdata(state, lua_upvalueindex(2)));
    void* object = ToObject(state, 1, table->GetScriptName());
    if (!object)
        return 0;
    lua_remove(state, 1);
    return entry->operation(object, state);
}

// The field a property entry names in the object of the userdata at 1, or
// null when the userdata is not of the class.
void* PropertyField(lua_State* state, const MethodTable* table, const PropertyEntry* entry)
{
    void* object = ToObject(state, 1, table->GetScriptName());
    return object ? static_cast<char*>(object) + entry->offset : nullptr;
}

// (userdata, key). Upvalues: the methods by name, the properties by name,
// the class.
int Index(lua_State* state)
{
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(1));
    if (!lua_isnil(state, -1))
        return 1;
    lua_pop(state, 1);
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(2));
    const PropertyEntry* entry = static_cast<const PropertyEntry*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    if (!entry || !entry->getter)
        return 0;
    const MethodTable* table = static_cast<const MethodTable*>(lua_touserdata(state, lua_upvalueindex(3)));
    void* field = PropertyField(state, table, entry);
    return field ? entry->getter(state, field) : 0;
}

// (userdata, key, value): the setter reads the value at position 3.
// Upvalues: the properties by name, the class.
int NewIndex(lua_State* state)
{
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(1));
    const PropertyEntry* entry = static_cast<const PropertyEntry*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    const MethodTable* table = static_cast<const MethodTable*>(lua_touserdata(state, lua_upvalueindex(2)));
    if (!entry || !entry->setter)
        return luaL_error(state, "%s has no writable property '%s'", table->GetScriptName(),
                          lua_isstring(state, 2) ? lua_tostring(state, 2) : "?");
    void* field = PropertyField(state, table, entry);
    return field ? entry->setter(state, field) : 0;
}

// (userdata): deletes the object, as the class of the metatable, when the
// script owns it.
int Collect(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, Core::Base::ScriptOwnedObjectsKey);
    if (!lua_istable(state, -1))
        return 0;
    lua_pushvalue(state, 1);
    lua_rawget(state, -2);
    const bool owned = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    const MethodTable* table = GetScriptClass(state, 1);
    if (!owned || !table)
        return 0;
    lua_pushvalue(state, 1);
    lua_pushnil(state);
    lua_rawset(state, -3);
    void** slot = static_cast<void**>(lua_touserdata(state, 1));
    void* object = *slot;
    *slot = nullptr;
    if (object)
        table->GetObjectKind().destroy(object);
    return 0;
}
} // namespace

void RegisterScriptClass(lua_State* state, const MethodTable& methods, const PropertyTable* properties)
{
    lua_checkstack(state, 8);
    const int count = static_cast<int>(methods.GetCount());
    lua_createtable(state, 0, 6); // the metatable

    lua_pushstring(state, ClassField);
    lua_pushlightuserdata(state, const_cast<MethodTable*>(&methods));
    lua_rawset(state, -3);
    lua_pushstring(state, methods.GetScriptName());
    lua_setfield(state, -2, "__metatable");
    lua_pushcfunction(state, &Collect);
    lua_setfield(state, -2, "__gc");

    // __index: methods, properties, class.
    lua_createtable(state, 0, count);
    for (const MethodEntry* e = methods.GetEntries(); e->name; ++e)
    {
        lua_pushlightuserdata(state, const_cast<MethodEntry*>(e));
        lua_pushlightuserdata(state, const_cast<MethodTable*>(&methods));
        lua_pushcclosure(state, &CallMethod, 2);
        lua_setfield(state, -2, e->name);
    }
    lua_newtable(state);
    if (properties)
        for (const PropertyEntry* e = properties->GetEntries(); e->name; ++e)
        {
            lua_pushlightuserdata(state, const_cast<PropertyEntry*>(e));
            lua_setfield(state, -2, e->name);
        }
    lua_pushvalue(state, -1); // the properties again, for __newindex
    lua_insert(state, -3);
    lua_pushlightuserdata(state, const_cast<MethodTable*>(&methods));
    lua_pushcclosure(state, &Index, 3);
    lua_setfield(state, -3, "__index");

    // __newindex: properties, class.
    lua_pushlightuserdata(state, const_cast<MethodTable*>(&methods));
    lua_pushcclosure(state, &NewIndex, 2);
    lua_setfield(state, -2, "__newindex");

    lua_setfield(state, LUA_REGISTRYINDEX, methods.GetScriptName());
}

void RegisterScriptClasses(lua_State* state)
{
    for (const ScriptClassRegistration* c : GetScriptClasses())
        RegisterScriptClass(state, c->GetMethods(), c->GetProperties());
}

lua_State* OpenState()
{
    lua_State* state = luaL_newstate();
    if (!state)
        return nullptr;
    luaL_openlibs(state);
    RegisterScriptClasses(state);
    return state;
}

void CloseState(lua_State* state)
{
    if (!state)
        return;
    // A copy: Delete changes the registry.
    const LuaScript::ScriptVector scripts = LuaScript::GetRegistry();
    for (LuaScript* script : scripts)
        if (script->GetOwnerState() == state)
            LuaScript::Delete(script);
    if (LuaScript::GetSharedState() == state)
        LuaScript::SetSharedState(nullptr);
    lua_close(state);
}

} // namespace Script
} // namespace Lumora
