/*
 * Carries engine objects into Lua and allocates them from the pool. An object reaches a script as
 * a pointer-sized userdata with the class's registry metatable when one exists. Handing an object
 * over records its userdata in a weak-keyed registry table, which IsOwnedByScript consults.
 * Allocation asks the failure seam first, then takes a pool block under the memory lock.
 */
#include "Core_Base.h"

#include "Core_AllocationFailure.h"

#include <lua.hpp>

namespace Core
{

LuaScript* Base::GetScript()
{
    return nullptr;
}

void Base::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, nullptr);
}

void Base::PushPointerToScript(lua_State* state, void* object, const char* scriptName)
{
    if (!state)
        return;
    // The script holds the address only; it takes no counted reference.
    void* userData = lua_newuserdata(state, sizeof(void*));
    *static_cast<void**>(userData) = object;
    if (!scriptName)
        return;
    lua_getfield(state, LUA_REGISTRYINDEX, scriptName);
    // A missing entry leaves nil on the stack; popping it keeps the userdata on top either way.
    if (lua_istable(state, -1))
        lua_setmetatable(state, -2);
    else
        lua_pop(state, 1);
}

const char* const Base::ScriptOwnedObjectsKey = "Lumora.ScriptOwnedObjects";

void Base::HandOverToScript(lua_State* state)
{
    if (!state || lua_type(state, -1) != LUA_TUSERDATA || !lua_checkstack(state, 4))
        return;
    lua_getfield(state, LUA_REGISTRYINDEX, ScriptOwnedObjectsKey);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        // Weak keys: the entry goes with its userdata and never keeps it alive.
        lua_newtable(state);
        lua_createtable(state, 0, 1);
        lua_pushliteral(state, "k");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
        lua_pushvalue(state, -1);
        lua_setfield(state, LUA_REGISTRYINDEX, ScriptOwnedObjectsKey);
    }
    // With the userdata just below the table, this pushes it as key and true as value. The raw set
    // skips metamethods, and the pop leaves the userdata on top again.
    lua_pushvalue(state, -2);
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

bool Base::IsOwnedByScript(lua_State* state, int index)
{
    if (!state || lua_type(state, index) != LUA_TUSERDATA || !lua_checkstack(state, 2))
        return false;
    // The index is made absolute because pushing the table shifts the stack. Pseudo-indices such
    // as the registry stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(state) + index + 1;
    lua_getfield(state, LUA_REGISTRYINDEX, ScriptOwnedObjectsKey);
    bool owned = false;
    if (lua_istable(state, -1))
    {
        lua_pushvalue(state, index);
        lua_rawget(state, -2);
        owned = !lua_isnil(state, -1);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return owned;
}

void* Base::operator new(std::size_t size)
{
    // This runs before the lock is taken, so an injected throw has neither allocated nor locked
    // anything.
    ThrowInjectedObjectAllocationFailure();
    void* block;
    {
        MemoryLock lock;
        block = PoolAllocate(size);
    }
    if (!block)
        ThrowBadAllocation();
    return block;
}

void* Base::operator new(std::size_t size, const char* file, int line)
{
    void* block = operator new(size);
    AllocationHook(block, size, file, line);
    return block;
}

void Base::operator delete(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    MemoryLock lock;
    PoolFree(block, size);
}

void Base::operator delete(void* block, const char*, int) noexcept
{
    MemoryLock lock;
#ifdef LUMORA_POOL_PASSTHROUGH
    // Every block is a heap block here, so it can go back without its size.
    PoolFree(block, 0);
#else
    (void)block;
#endif
}

} // namespace Core
