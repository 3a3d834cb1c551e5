#pragma once
// Building blocks shared by the method tables of the collision and physics
// classes: list tables of objects or points, and copies the script owns.
// Used by script/ only.

#include "Core_Base.h"
#include "Lua_Marshalling.h"
#include "Math_Vector2D.h"

#include <cstddef>
#include <vector>

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
// A new table whose keys 1, 2, 3 ... hold, in order, the values that
// `pushEntry(i)` pushes for i = 0 to count - 1; an entry for which it pushes
// nothing (and returns false) takes no key, so the keys stay dense. Returns 1
// (the table is left on the stack), or 0 with nothing pushed when the stack
// cannot grow.
template <class PushEntry>
int PushListTable(lua_State* state, std::size_t count, PushEntry pushEntry)
{
    // The table, a value, and the three a point push needs.
    if (!ReserveStack(state, 5))
        return 0;
    lua_createtable(state, 0, 0);
    int key = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (pushEntry(i))
            lua_rawseti(state, -2, ++key);
    return 1;
}

// The objects of a list, each pushed with its own PushToScript (the list's
// owner keeps them); null entries are skipped.
template <class Object>
int PushObjectListTable(lua_State* state, const std::vector<Object*>& objects)
{
    return PushListTable(state, objects.size(), [&](std::size_t i) {
        if (!objects[i])
            return false;
        objects[i]->PushToScript(state);
        return true;
    });
}

// Points as script points ("CreatePoint"); null entries are skipped.
inline int PushPointListTable(lua_State* state, const std::vector<Math::Vector2D*>& points)
{
    return PushListTable(state, points.size(),
                         [&](std::size_t i) { return points[i] && PushPoint2D(state, *points[i]) != 0; });
}

// A property accessor of a field named by its member pointer: the entry's
// offset is 0, so the accessor is given the object and hands the field to
// `Accessor` (one of the marshalling's float, flag or integer accessors).
// Serves classes for which offsetof is not defined (virtual operations,
// private members).
template <class Class, class Field, Field Class::*Member, int (*Accessor)(lua_State*, void*)>
int MemberAccessor(lua_State* state, void* object)
{
    return Accessor(state, &(static_cast<Class*>(object)->*Member));
}

// A copy of `value` that the script owns: a userdata of pointer size with
// the metatable `scriptName`, whose class deletes the copy when the script
// collects the userdata (Core::Base::HandOverToScript). Returns 1, or 0
// with nothing pushed when the stack cannot grow.
template <class Value>
int PushScriptOwnedCopy(lua_State* state, const Value& value, const char* scriptName)
{
    // The userdata, the metatable, and the hand-over's registry entry.
    if (!ReserveStack(state, 6))
        return 0;
    // The userdata exists and owns its slot before the copy is made, so an
    // error raised on the way leaves nothing behind.
    Core::Base::PushPointerToScript(state, nullptr, scriptName);
    Core::Base::HandOverToScript(state);
    *static_cast<void**>(lua_touserdata(state, -1)) = new Value(value);
    return 1;
}

} // namespace Script
} // namespace Lumora
