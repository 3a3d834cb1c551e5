// A script file as the script engine reads it: compiled by the interpreter's
// file loader (source text or a precompiled chunk), dumped into the script's
// chunk bytes, its top level run; then a second script loads those bytes
// (the reuse path of two objects with one file) and runs them, and a hook is
// called on both.
//
// Each input gets a state of its own with the base, table and math
// libraries only (no files, no loaders, no string patterns: the harness is
// after the engine's readers, not the interpreter's library), an allocator
// that refuses beyond 64 MB and an instruction budget, so that no script
// can hang or exhaust the run.
#include "FuzzSupport.h"

#include "Lua_ScriptEngine.h"
#include "Lua_ScriptOpener.h"
#include "PAL_MessageBox.h"
#include "PAL_MessagePump.h"

#include <lua.hpp>

#include <cstdlib>

namespace
{
const std::size_t kMemoryBudget = 64u << 20;
const int kInstructionsPerHook = 1000;
const int kHookBudget = 200; // 200,000 instructions per input

std::size_t g_Allocated = 0;
int g_Hooks = 0;

void* LimitedAllocation(void*, void* block, std::size_t oldSize, std::size_t newSize)
{
    if (newSize == 0)
    {
        std::free(block);
        g_Allocated -= block ? oldSize : 0;
        return nullptr;
    }
    const std::size_t held = block ? oldSize : 0;
    // Compared without a sum that could wrap: a damaged chunk asks for sizes
    // near the top of the range.
    if (newSize > held && newSize - held > kMemoryBudget - g_Allocated)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        g_Allocated = g_Allocated - held + newSize;
    return grown;
}

void CountInstructions(lua_State* state, lua_Debug*)
{
    if (++g_Hooks > kHookBudget)
        luaL_error(state, "instruction budget spent");
}

int SilentBox(const PAL::MessageBoxRequest&)
{
    return -1;
}

lua_State* OpenLimitedState()
{
    g_Allocated = 0;
    g_Hooks = 0;
    lua_State* state = lua_newstate(&LimitedAllocation, nullptr);
    if (!state)
        return nullptr;
    for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_math})
    {
        lua_pushcfunction(state, open);
        lua_call(state, 0, 0);
    }
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "print", "require"})
    {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    Lumora::Script::RegisterScriptClasses(state);
    // Threads made later (every script's, every coroutine's) take the hook.
    lua_sethook(state, &CountInstructions, LUA_MASKCOUNT, kInstructionsPerHook);
    return state;
}

// A script file that does not compile asks the program to quit; the next
// input starts with no quit request waiting.
void DropQuitRequests()
{
    PAL::SetMessageBoxBackend(&SilentBox);
    while (!PAL::PumpMessages())
    {
    }
}
const Fuzz::ResetOnBegin kReset(&DropQuitRequests);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    lua_State* state = OpenLimitedState();
    if (!state)
        return 0;
    LuaScript::SetSharedState(state);
    const std::string path = Fuzz::WriteScratchFile("script.lua", data, size);

    LuaScript* first = LuaScript::Create();
    first->Load(Core::String(path.c_str()));
    g_Hooks = 0;
    LuaScript* second = LuaScript::Create();
    second->LoadFrom(first);
    for (LuaScript* script : {first, second})
    {
        g_Hooks = 0;
        LuaScript::CallHook(script, "Update", [](lua_State* thread) {
            lua_pushnumber(thread, 1.0 / 60.0);
            return 1;
        });
    }
    Lumora::Script::CloseState(state);
    return 0;
}
