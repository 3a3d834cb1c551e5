#pragma once
// Root of the engine's classes: the two script operations and the class-level
// allocation through the pool under the global allocation mutex.

#include <cstddef>

#include "Core_Memory.h"

struct lua_State;
class LuaScript;

namespace Core
{

class Base
{
public:
    Base() = default;
    Base(const Base&) = default;
    Base& operator=(const Base&) = default;

    // The script attached to the object; null unless a class keeps one.
    virtual LuaScript* GetScript();
    // Pushes a script userdata holding the object's address, with the
    // metatable the script registry keeps under "Base"-derived class's script
    // name. The base pushes a userdata without a metatable.
    virtual void PushToScript(lua_State* state);
    // Virtual so that a block always goes back to the pool with the size of
    // the class that was actually allocated.
    virtual ~Base() = default;

    // Class-level allocation: pooled blocks up to 4095 bytes, heap beyond.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const char* file, int line);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Called only when a constructor of a file-and-line new throws. It gets
    // no size, which the pool needs, so the block stays out of the pool.
    static void operator delete(void* block, const char* file, int line) noexcept;

    // Construction in storage the caller owns.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    // The one way an object reaches a script: pushes a full userdata of
    // pointer size holding `object`'s address and gives it the metatable that
    // the script registry keeps under `scriptName` (none when the registry has
    // no such entry, or the name is null). The userdata stays on the stack and
    // the engine keeps ownership of the object. Nothing happens without a
    // state.
    static void PushPointerToScript(lua_State* state, void* object, const char* scriptName);

    // Hands the object held by the userdata on top of the stack over to the
    // script: that userdata now owns it. The script layer's metatables delete
    // the object, as the class of the metatable, when the script collects the
    // userdata; a state without them never does. Used for the copies that
    // bindings return.
    static void HandOverToScript(lua_State* state);
    // Whether the userdata at `index` owns the object it holds (it was handed
    // over with HandOverToScript): the script deletes that object whatever
    // else refers to it, so nothing may keep it.
    static bool IsOwnedByScript(lua_State* state, int index);

    // Registry entry of the userdata that own their objects: a table with
    // weak keys from each such userdata to true.
    static const char* const ScriptOwnedObjectsKey;
};

} // namespace Core
