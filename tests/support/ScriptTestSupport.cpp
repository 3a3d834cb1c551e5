/*
 * Lua test helpers. RunChunk runs code in protected mode and turns failure into a message string.
 * FailingRows builds on it to check many boolean expressions in one call. NumberField and
 * ClassNameOf read table fields and leave the stack as they found it. ScopedScriptState opens a
 * state, runs both preludes into it and makes it the engine's shared state. TemporaryFolder owns a
 * unique folder that is removed recursively on destruction.
 */
#include "ScriptTestSupport.h"

#include "Lua_ScriptEngine.h"
#include "Lua_ScriptOpener.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include <lua.hpp>

namespace ScriptTest
{
const char* const Prelude = R"(
function CreatePoint() return { className = "Point2D" } end
function CreateVector() return { className = "Vector2D" } end
function CreateColor() return { className = "Color" } end
function CreateMatrix() return { className = "Matrix" } end
)";

// Each record constructor is a closure over its name, so every call builds a new table.
// CreateArrayTableVar counts with select('#'), so CreateArrayTableVar(t, 1, nil, 3) sets t[1],
// t[2] and t[3].
const char* const RecordPrelude = R"(
local function record(name) return function() return { className = name } end end
CreateBRECT_C = record("BRECT_C")
CreateCIR_C = record("CIR_C")
CreateLNS_C = record("LNS_C")
CreateDGEO_C = record("DGEO_C")
CreateTMAP_C = record("TMAP_C")
CreateTMAP_DATA = record("TMAP_DATA")
CreateTMAP_DATA_BASE = record("TMAP_DATA_BASE")
function CreateArrayTable(t, a, b, c, d) t[1] = a; t[2] = b; t[3] = c; t[4] = d end
function CreateArrayTableVar(t, ...)
    local values = { ... }
    for i = 1, select('#', ...) do t[i] = values[i] end
end
)";

std::string RunChunk(lua_State* state, const char* code, int results)
{
    // The short-circuit runs pcall only when loading succeeded; either failure leaves exactly one
    // error value on top.
    if (luaL_loadstring(state, code) != 0 || lua_pcall(state, 0, results, 0) != 0)
    {
        // A non-string error value, such as error({}), yields "(no message)". Numbers pass
        // lua_isstring and are converted.
        std::string message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "(no message)";
        lua_pop(state, 1);
        // Success is signalled only by an empty result, so an empty error text must be replaced to
        // still count as a failure.
        return message.empty() ? "(empty message)" : message;
    }
    return std::string();
}

std::vector<std::string> FailingRows(lua_State* state, std::initializer_list<const char*> rows)
{
    std::vector<std::string> failing;
    // A failure to define n is reported as its own entry, and the rows still run.
    const std::string counter = RunChunk(state, "function n(...) return select('#', ...) end");
    if (!counter.empty())
        failing.push_back("n(...): " + counter);
    for (const char* row : rows)
    {
        const int top = lua_gettop(state);
        const std::string error = RunChunk(state, (std::string("return ") + row).c_str(), 1);
        if (!error.empty())
            failing.push_back(std::string(row) + "  -- " + error);
        else if (lua_toboolean(state, -1) == 0)
            failing.push_back(std::string(row) + "  -- false");
        // Restoring the saved top drops the row's result, so each row starts from the same stack.
        lua_settop(state, top);
    }
    return failing;
}

double NumberField(lua_State* state, int index, const char* name)
{
    if (!lua_istable(state, index))
        return std::numeric_limits<double>::quiet_NaN();
    lua_getfield(state, index, name);
    // The strict type check means a numeric string such as "3" gives NaN rather than 3.
    const double value = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1)
                                                           : std::numeric_limits<double>::quiet_NaN();
    lua_pop(state, 1);
    return value;
}

std::string ClassNameOf(lua_State* state, int index)
{
    if (!lua_istable(state, index))
        return std::string();
    lua_getfield(state, index, "className");
    std::string name = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "";
    lua_pop(state, 1);
    return name;
}

ScopedScriptState::ScopedScriptState() : m_State(Lumora::Script::OpenState())
{
    // Prelude runs before RecordPrelude. Any failure ends the process instead of handing tests a
    // half-prepared state.
    if (luaL_dostring(m_State, Prelude) != 0 || luaL_dostring(m_State, RecordPrelude) != 0)
        std::abort();
    LuaScript::SetSharedState(m_State);
}

ScopedScriptState::~ScopedScriptState()
{
    Lumora::Script::CloseState(m_State);
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp rewrites the six trailing X characters in place, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/lumora-script-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        std::abort();
    m_Path = made;
}

TemporaryFolder::~TemporaryFolder()
{
    // The error_code overload reports failures instead of throwing from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::string TemporaryFolder::PathOf(const char* name) const
{
    return m_Path + "/" + name;
}

std::string TemporaryFolder::Write(const char* name, const std::string& content) const
{
    const std::string path = PathOf(name);
    // The unnamed stream closes at the end of this statement, so the content is flushed before the
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}
} // namespace ScriptTest
