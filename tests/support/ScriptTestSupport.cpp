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

std::string RunChunk(lua_State* state, const char* code, int results)
{
    if (luaL_loadstring(state, code) != 0 || lua_pcall(state, 0, results, 0) != 0)
    {
        std::string message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "(no message)";
        lua_pop(state, 1);
        return message.empty() ? "(empty message)" : message;
    }
    return std::string();
}

double NumberField(lua_State* state, int index, const char* name)
{
    if (!lua_istable(state, index))
        return std::numeric_limits<double>::quiet_NaN();
    lua_getfield(state, index, name);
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
    if (luaL_dostring(m_State, Prelude) != 0)
        std::abort();
    LuaScript::SetSharedState(m_State);
}

ScopedScriptState::~ScopedScriptState()
{
    Lumora::Script::CloseState(m_State);
}

TemporaryFolder::TemporaryFolder()
{
    char pattern[] = "/tmp/lumora-script-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        std::abort();
    m_Path = made;
}

TemporaryFolder::~TemporaryFolder()
{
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
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}
} // namespace ScriptTest
