#include "Lua_ScriptEngine.h"

#include "Lua_CollisionEngineMethodTables.h"
#include "Lua_CollisionShapeMethodTables.h"
#include "Lua_DynamicObjectMethodTable.h"
#include "Lua_InputMethodTables.h"
#include "Lua_Marshalling.h"
#include "Lua_MathMethodTables.h"
#include "Lua_MethodTable.h"
#include "Lua_PhysicsMethodTables.h"
#include "Lua_PolylinePathMethodTable.h"
#include "Lua_TileMapMethodTables.h"
#include "PAL_FileSystem.h"
#include "PAL_MessageBox.h"
#include "PAL_MessagePump.h"

#include <algorithm>
#include <cstring>

#include <lua.hpp>

// The script classes of the libraries below the framework. Each registration
// sits in its own file, which a static library links only when something
// refers to it: the engine refers to them all, so that every table is filled
// wherever the engine is linked.
extern const Lumora::Script::ScriptClassRegistration* const g_EngineScriptClasses[];
const Lumora::Script::ScriptClassRegistration* const g_EngineScriptClasses[] = {
    &Lumora::Script::g_KeyboardImpScriptClass, &Lumora::Script::g_MouseImpScriptClass,
    &Lumora::Script::g_LineSegment2DScriptClass, &Lumora::Script::g_Circle2DScriptClass,
    &Lumora::Script::g_Ray2DScriptClass, &Lumora::Script::g_Line2DScriptClass,
    &Lumora::Script::g_PolylinePathScriptClass,
    // Collision.
    &Lumora::Script::g_LumRectScriptClass, &Lumora::Script::g_CollisionEngineScriptClass,
    &Lumora::Script::g_CollisionLayerScriptClass, &Lumora::Script::g_DynamicObjectScriptClass,
    &Lumora::Script::g_DynamicCollisionLineSegmentScriptClass, &Lumora::Script::g_DynamicCollisionCircleScriptClass,
    &Lumora::Script::g_DynamicCollisionHotSpotScriptClass, &Lumora::Script::g_StaticCollisionCircleScriptClass,
    &Lumora::Script::g_StaticCollisionLineSegmentScriptClass, &Lumora::Script::g_CollisionFrameScriptClass,
    &Lumora::Script::g_CollisionAnimationScriptClass, &Lumora::Script::g_CollisionActorScriptClass,
    &Lumora::Script::g_CollisionTileMapScriptClass, &Lumora::Script::g_TileScriptClass,
    &Lumora::Script::g_CellScriptClass,
    // Physics.
    &Lumora::Script::g_PhysicsEngineScriptClass, &Lumora::Script::g_RigidBodyScriptClass,
    &Lumora::Script::g_MassPropertiesScriptClass, &Lumora::Script::g_ForcesScriptClass,
    &Lumora::Script::g_ForceScriptClass, &Lumora::Script::g_ConstantForceScriptClass,
    &Lumora::Script::g_GravityForceScriptClass, &Lumora::Script::g_DragForceScriptClass,
    &Lumora::Script::g_JointScriptClass, &Lumora::Script::g_JointNailScriptClass,
    &Lumora::Script::g_JointHingeScriptClass, &Lumora::Script::g_JointSpringScriptClass,
    &Lumora::Script::g_JointSliderScriptClass, &Lumora::Script::g_JointFixedScriptClass,
    &Lumora::Script::g_JointAngularMotorScriptClass, &Lumora::Script::g_ContactScriptClass,
};

const char* const LuaScript::LoadedChunkName = "loaded_chunk";

namespace
{
lua_State* g_SharedState = nullptr;

LuaScript::ScriptVector& Registry()
{
    static LuaScript::ScriptVector scripts;
    return scripts;
}

LuaScript::ByteVector& DumpBuffer()
{
    static LuaScript::ByteVector buffer;
    return buffer;
}

// Room the construction reserves on the shared state and on a new thread.
const int ThreadStackRoom = 100;
// Room a hook reserves for its function and arguments.
const int HookStackRoom = 21;

// Whether two states are threads of one Lua state (they share a registry).
bool SameUniverse(lua_State* a, lua_State* b)
{
    return lua_topointer(a, LUA_REGISTRYINDEX) == lua_topointer(b, LUA_REGISTRYINDEX);
}

// Rebuilds a point, vector or colour table of `from` in `to` through the
// constructors of `to`. Returns false (nothing pushed) for any other table.
bool CopyTable(lua_State* from, int index, lua_State* to)
{
    lua_getfield(from, index, "className");
    const char* className = lua_type(from, -1) == LUA_TSTRING ? lua_tostring(from, -1) : nullptr;
    int kind = 0;
    if (className && std::strcmp(className, "Point2D") == 0)
        kind = 1;
    else if (className && std::strcmp(className, "Vector2D") == 0)
        kind = 2;
    else if (className && std::strcmp(className, "Color") == 0)
        kind = 3;
    lua_pop(from, 1);
    if (kind == 0)
        return false;
    if (kind == 3)
    {
        const int top = lua_gettop(from);
        const Math::Color color = Lumora::Script::ToColor(from, index);
        lua_settop(from, top);
        return Lumora::Script::PushColor(to, color) != 0;
    }
    const Math::Vector2D xy = Lumora::Script::ToVector2D(from, index);
    return (kind == 1 ? Lumora::Script::PushPoint2D(to, xy) : Lumora::Script::PushVector2D(to, xy.x, xy.y)) != 0;
}

// Pushes the value at `index` of `from` onto `to`; false when the value has
// no copy (functions, threads, other tables, userdata without an object).
bool CopyValue(lua_State* from, int index, lua_State* to)
{
    switch (lua_type(from, index))
    {
    case LUA_TNIL:
        lua_pushnil(to);
        return true;
    case LUA_TBOOLEAN:
        lua_pushboolean(to, lua_toboolean(from, index));
        return true;
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(to, lua_touserdata(from, index));
        return true;
    case LUA_TNUMBER:
        lua_pushnumber(to, lua_tonumber(from, index));
        return true;
    case LUA_TSTRING:
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(from, index, &length);
        lua_pushlstring(to, text, length);
        return true;
    }
    case LUA_TTABLE:
        return CopyTable(from, index, to);
    case LUA_TUSERDATA:
    {
        // A userdata of a script class that holds an object.
        const Lumora::Script::MethodTable* table = Lumora::Script::GetScriptClass(from, index);
        void* object = table ? *static_cast<void**>(lua_touserdata(from, index)) : nullptr;
        if (!object)
            return false;
        if (Core::Base::IsOwnedByScript(from, index))
        {
            // A copy the script owns goes across as the same userdata, so it
            // keeps one owner; a state of its own cannot share it.
            if (!SameUniverse(from, to))
                return false;
            lua_pushvalue(from, index);
            lua_xmove(from, to, 1);
            return true;
        }
        const int top = lua_gettop(to);
        // An engine object pushes itself, under its own class; a plain
        // structure (a rectangle, the collision engine) has no virtual push
        // and goes under the class of its userdata.
        if (Core::Base* engineObject = Lumora::Script::ToEngineObject(from, index))
            engineObject->PushToScript(to);
        else
            Core::Base::PushPointerToScript(to, object, table->GetScriptName());
        return lua_gettop(to) > top;
    }
    default:
        return false;
    }
}
} // namespace

lua_State* LuaScript::GetSharedState()
{
    return g_SharedState;
}

void LuaScript::SetSharedState(lua_State* state)
{
    g_SharedState = state;
}

LuaScript::LuaScript(lua_State* shared)
    : m_Thread(nullptr), m_Status(0), m_Deleted(0), m_Owner(shared), m_ThreadReference(LUA_NOREF)
{
    // 1. Room on both stacks, and the thread, held by a registry reference.
    lua_checkstack(shared, ThreadStackRoom);
    m_Thread = lua_newthread(shared);
    m_ThreadReference = luaL_ref(shared, LUA_REGISTRYINDEX);
    lua_checkstack(m_Thread, ThreadStackRoom);

    // 2. The script's own globals, whose misses fall back to the shared ones.
    lua_newtable(m_Thread);
    lua_createtable(m_Thread, 0, 1);
    lua_pushvalue(m_Thread, LUA_GLOBALSINDEX);
    lua_setfield(m_Thread, -2, "__index");
    lua_setmetatable(m_Thread, -2);
    lua_replace(m_Thread, LUA_GLOBALSINDEX);

    // 3. The shared globals map the thread to its script.
    lua_pushlightuserdata(shared, m_Thread);
    lua_pushlightuserdata(shared, this);
    lua_rawset(shared, LUA_GLOBALSINDEX);
}

LuaScript::~LuaScript()
{
    // A state that is no longer the shared one may be closed already; its
    // owner deleted the scripts before closing it (Lua_ScriptOpener.h).
    if (m_Owner && m_Owner == g_SharedState && lua_checkstack(m_Owner, 2))
    {
        lua_pushlightuserdata(m_Owner, m_Thread);
        lua_pushnil(m_Owner);
        lua_rawset(m_Owner, LUA_GLOBALSINDEX);
        luaL_unref(m_Owner, LUA_REGISTRYINDEX, m_ThreadReference);
    }
}

LuaScript* LuaScript::Create()
{
    if (!g_SharedState)
        return nullptr;
    LuaScript* script = LUMORA_NEW LuaScript(g_SharedState);
    Registry().push_back(script);
    return script;
}

LuaScript* LuaScript::Find(const Core::String& path)
{
    for (LuaScript* script : Registry())
        if (script->m_Path == path)
            return script;
    return nullptr;
}

void LuaScript::Delete(LuaScript* script)
{
    ScriptVector& scripts = Registry();
    auto it = std::find(scripts.begin(), scripts.end(), script);
    if (!script || it == scripts.end())
        return;
    scripts.erase(it);
    script->m_Deleted = 1;
    delete script;
}

const LuaScript::ScriptVector& LuaScript::GetRegistry()
{
    return Registry();
}

const LuaScript::ByteVector& LuaScript::GetDumpBuffer()
{
    return DumpBuffer();
}

void LuaScript::Load(const Core::String& path)
{
    m_Status = 0;
    m_Path = path;
    const int top = lua_gettop(m_Thread);
    if (Compile(path))
        Start();
    lua_settop(m_Thread, top);
}

void LuaScript::LoadFrom(LuaScript* other)
{
    m_Status = 0;
    if (!other || other->m_Chunk.empty())
        return;
    // A copy first: the other script may be this one.
    ByteVector bytes(other->m_Chunk);
    const int top = lua_gettop(m_Thread);
    ChunkReader reader = {bytes.data(), bytes.size(), false};
    if (lua_load(m_Thread, &LuaScript::ReadChunk, &reader, LoadedChunkName) == 0)
    {
        m_Chunk.swap(bytes);
        Start();
    }
    lua_settop(m_Thread, top);
}

void LuaScript::Start()
{
    // A top level that fails or yields leaves a dead or suspended thread on
    // which no hook may run.
    if (lua_resume(m_Thread, 0) == 0)
        m_Status = Running;
}

bool LuaScript::Compile(const Core::String& path)
{
    ByteVector& buffer = DumpBuffer();
    buffer.clear();
    if (luaL_loadfile(m_Thread, PAL::ToSystemPath(path).c_str()) != 0)
    {
        const char* message = lua_tostring(m_Thread, -1);
        PAL::ShowMessageBox("Script Error", message ? message : "", PAL::MessageBoxError, PAL::MessageBoxOK);
        lua_pop(m_Thread, 1);
        PAL::PostQuit();
        return false;
    }
    lua_dump(m_Thread, &LuaScript::WriteChunk, nullptr);
    m_Chunk.assign(buffer.begin(), buffer.end());
    buffer.clear();
    return true;
}

const char* LuaScript::ReadChunk(lua_State*, void* data, std::size_t* size)
{
    ChunkReader* reader = static_cast<ChunkReader*>(data);
    if (reader->done || reader->size == 0)
    {
        *size = 0;
        return nullptr;
    }
    reader->done = true;
    *size = reader->size;
    return reader->bytes;
}

int LuaScript::WriteChunk(lua_State*, const void* block, std::size_t size, void*)
{
    const char* bytes = static_cast<const char*>(block);
    DumpBuffer().insert(DumpBuffer().end(), bytes, bytes + size);
    return 0;
}

int LuaScript::CopyValues(lua_State* from, lua_State* to, int skip, int count)
{
    if (!from || !to)
        return 0;
    const int available = lua_gettop(from);
    // Room for every value, and a few slots on the source to read tables.
    if (!lua_checkstack(to, available + 1) || !lua_checkstack(from, 3))
        return 0;

    // The range, never past the top of the source: with skip, from position
    // skip + 2 on; else, with a count smaller than the number of values, the
    // top count values; else from position 1 to count.
    int first;
    int last;
    if (skip != 0)
    {
        first = std::max(skip + 2, 1);
        last = available > 1 ? available : 0;
    }
    else if (count != 0 && count < available)
    {
        first = available - count + 1;
        last = available;
    }
    else
    {
        first = 1;
        last = std::min(count, available);
    }

    int pushed = 0;
    for (int i = first; i <= last; ++i)
        if (CopyValue(from, i, to))
            ++pushed;
    return pushed;
}

void LuaScript::CallHook(LuaScript* script, const char* name, ArgumentPusher pushArguments, void* context)
{
    if (!script || script->IsNotRunning() || !name)
        return;
    lua_State* thread = script->m_Thread;
    if (!lua_checkstack(thread, HookStackRoom))
        return;
    const int top = lua_gettop(thread);
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    const int arguments = pushArguments ? pushArguments(thread, context) : 0;
    lua_pcall(thread, arguments, 0, 0);
    lua_settop(thread, top);
}

int LuaScript::ObjectFunction(lua_State* caller, LuaScript* target)
{
    if (!Lumora::Script::HasArguments(caller, 1))
        return 0;
    const char* name = luaL_checkstring(caller, 1);
    int results = Lumora::Script::HasArguments(caller, 2) ? Lumora::Script::CheckInt32(caller, 2) : 0;
    if (results < 0)
        results = 0;
    if (!target || target->IsNotRunning())
        return 0;

    lua_State* thread = target->m_Thread;
    const int callerTop = lua_gettop(caller);
    const int arguments = callerTop > 2 ? callerTop - 2 : 0;
    // The function, its arguments and the results on the target; the results
    // again on the caller.
    if (!lua_checkstack(thread, arguments + results + 2) || !lua_checkstack(caller, results + 1))
        return 0;

    if (thread == caller)
    {
        // The object's own script calls it: the values stay where they are.
        lua_getfield(caller, LUA_GLOBALSINDEX, name);
        for (int i = 3; i <= callerTop; ++i)
            lua_pushvalue(caller, i);
        if (lua_pcall(caller, arguments, results, 0) != 0)
        {
            lua_settop(caller, callerTop);
            return 0;
        }
        return results;
    }

    const int top = lua_gettop(thread);
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    const int copied = CopyValues(caller, thread, 1, 0);
    int returned = 0;
    if (lua_pcall(thread, copied, results, 0) == 0)
        returned = CopyValues(thread, caller, 0, results);
    lua_settop(thread, top);
    return returned;
}
