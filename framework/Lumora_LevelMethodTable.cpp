/*
 * Binds a level's operations to Lua. Each function below takes the level and the Lua state, reads
 * its arguments from stack index 1 onward, calls the matching Level method and returns how many
 * values it left for the script, 0 or 1. GetLevelMethodTable lists them under the name "Level" in
 * one function-local static table, built on first call. The namespace-scope registration object
 * receives that table during static initialisation. Lookups by index or by name share one
 * template, and both object-list getters share one table builder.
 */
#include "Lumora_LevelMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Level.h"
#include "Lumora_Viewport.h"

namespace Lumora
{
namespace Script
{
namespace
{
int ObjectFunction(Level& level, lua_State* state)
{
    // Hands the state and the level's own script to LuaScript::ObjectFunction and passes on its
    // count of returned values.
    return LuaScript::ObjectFunction(state, level.GetScript());
}

int AddManagedObject(Level& level, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    // The dynamic_cast gives null for an argument that is not a Core::Object, and the check below
    // turns that into a call that does nothing.
    Core::Object* managed = dynamic_cast<Core::Object*>(ToEngineObject(state, 1));
    // A copy the script owns goes when the script lets it go, whoever holds
    // it; and a level cannot keep itself alive.
    if (!managed || managed == &level || Core::Base::IsOwnedByScript(state, 1))
        return 0;
    // The second argument, read as a string, goes to the level together with the object.
    level.AddManagedObject(managed, CheckString(state, 2));
    return 0;
}

int SetName(Level& level, lua_State* state)
{
    if (HasArguments(state, 1))
        level.SetName(CheckString(state, 1));
    return 0;
}

int GetName(Level& level, lua_State* state)
{
    // The explicit length lets a name that contains zero bytes reach the script whole.
    lua_pushlstring(state, level.GetName().data(), level.GetName().size());
    return 1;
}

int AddLayer(Level& level, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Only a non-null result of ToObject for the "Layer" metatable reaches the level; otherwise
    // the call does nothing.
    if (Layer* layer = ToObject<Layer>(state, 1, "Layer"))
        level.AddLayer(layer);
    return 0;
}

int GetLayersCount(Level& level, lua_State* state)
{
    // The count is widened to lua_Integer before it is pushed.
    lua_pushinteger(state, lua_Integer(level.GetLayersCount()));
    return 1;
}

// An object by index (a number) or by name (any other text); nothing when
// none.
template <class T>
int PushFound(lua_State* state, T* (Level::*byIndex)(std::uint32_t) const,
              T* (Level::*byName)(const Core::String&) const, Level& level)
{
    if (!HasArguments(state, 1))
        return 0;
    T* found = nullptr;
    // Only a value whose type really is number takes the index path: lua_type does not convert, so
    // a numeric string such as "3" is looked up as a name.
    if (lua_type(state, 1) == LUA_TNUMBER)
    {
        const double index = lua_tonumber(state, 1);
        // Negative numbers find nothing, for example -0.5 is skipped; any other number goes
        // through TruncateToInt32 and the unsigned cast to the by-index getter.
        if (index >= 0.0)
            found = (level.*byIndex)(std::uint32_t(TruncateToInt32(index)));
    }
    else
        found = (level.*byName)(CheckString(state, 1));
    // No match returns no values, which a Lua caller receives as nil.
    if (!found)
        return 0;
    found->PushToScript(state);
    return 1;
}

int GetLayer(Level& level, lua_State* state)
{
    // Both Level getters are passed as member pointers, so their signatures must match the
    // template's parameters exactly.
    return PushFound<Layer>(state, &Level::GetLayer, &Level::GetLayerByName, level);
}

int AddViewport(Level& level, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    if (Viewport* viewport = ToObject<Viewport>(state, 1, "Viewport"))
        level.AddViewport(viewport);
    return 0;
}

int RemoveViewport(Level& level, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The viewport is removed only when the argument converts to a "Viewport" object.
    if (Viewport* viewport = ToObject<Viewport>(state, 1, "Viewport"))
        level.RemoveViewport(viewport);
    return 0;
}

int GetViewportsCount(Level& level, lua_State* state)
{
    lua_pushinteger(state, lua_Integer(level.GetViewportsCount()));
    return 1;
}

int GetViewport(Level& level, lua_State* state)
{
    return PushFound<Viewport>(state, &Level::GetViewport, &Level::GetViewportByName, level);
}

int CreateJukeBox(Level& level, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    if (JukeBox* jukebox = ToObject<JukeBox>(state, 1, "JukeBox"))
        level.CreateJukeBox(jukebox);
    return 0;
}

// Unlike the lookups, a missing jukebox pushes an explicit nil, so this call always returns one
// value.
int GetJukeBox(Level& level, lua_State* state)
{
    JukeBox* jukebox = level.GetJukeBox();
    if (!jukebox)
    {
        lua_pushnil(state);
        return 1;
    }
    jukebox->PushToScript(state);
    return 1;
}

int SetClearBackBuffer(Level& level, lua_State* state)
{
    // lua_toboolean follows Lua truth: only nil and false give false, while 0 and "" give true.
    if (HasArguments(state, 1))
        level.SetClearBackBuffer(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetClearBackBuffer(Level& level, lua_State* state)
{
    PushBoolean(state, level.GetClearBackBuffer());
    return 1;
}

int SetClearColor(Level& level, lua_State* state)
{
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    // The top is saved before ToColor and restored after it, so anything ToColor leaves on the
    // stack is dropped before the call returns.
    const int top = lua_gettop(state);
    const Math::Color color = ToColor(state, 1);
    lua_settop(state, top);
    level.SetClearColor(color);
    return 0;
}

int GetClearColor(Level& level, lua_State* state)
{
    // If PushColor fails, the script gets no value.
    return PushColor(state, level.GetClearColor()) ? 1 : 0;
}

int PushObjects(lua_State* state, const GameObjectList& objects)
{
    // Stack space is checked first; without it nothing is pushed and the script gets no value.
    if (!ReserveStack(state, 3))
        return 0;
    // The array part is sized up front, and the keys run from 1 to n in list order, so an empty
    // list gives an empty table.
    lua_createtable(state, int(objects.size()), 0);
    int key = 1;
    for (GameObject* object : objects)
    {
        object->PushToScript(state);
        // lua_rawseti pops the object into the table at -2, which leaves the table on top for the
        // next object.
        lua_rawseti(state, -2, key++);
    }
    return 1;
}

int GetGameObjects(Level& level, lua_State* state)
{
    // With a name argument this acts like GetGameObjectsByName; without one it lists every object.
    GameObjectList objects;
    if (HasArguments(state, 1))
        level.GetGameObjectsByName(CheckString(state, 1), objects);
    else
        level.GetGameObjects(objects);
    return PushObjects(state, objects);
}

int GetGameObjectsByName(Level& level, lua_State* state)
{
    // Unlike GetGameObjects, a call with no argument returns nothing instead of all objects.
    if (!HasArguments(state, 1))
        return 0;
    GameObjectList objects;
    level.GetGameObjectsByName(CheckString(state, 1), objects);
    return PushObjects(state, objects);
}

int SetScript(Level& level, lua_State* state)
{
    if (HasArguments(state, 1))
        level.SetScript(CheckString(state, 1));
    return 0;
}

int RunScript(Level& level, lua_State*)
{
    level.RunScript();
    return 0;
}

} // namespace

const MethodTable& GetLevelMethodTable()
{
    // The table is built once, on the first call. The registration below calls this during static
    // initialisation, so the table never depends on the order in which other statics are
    // initialised.
    static const MethodTable table("Level", EngineClass<Level>(),
                                   {
                                       {"ObjectFunction", &Bind<Level, &ObjectFunction>},
                                       {"AddManagedObject", &Bind<Level, &AddManagedObject>},
                                       {"SetName", &Bind<Level, &SetName>},
                                       {"GetName", &Bind<Level, &GetName>},
                                       {"AddLayer", &Bind<Level, &AddLayer>},
                                       {"GetLayersCount", &Bind<Level, &GetLayersCount>},
                                       {"GetLayer", &Bind<Level, &GetLayer>},
                                       {"AddViewport", &Bind<Level, &AddViewport>},
                                       {"RemoveViewport", &Bind<Level, &RemoveViewport>},
                                       {"GetViewportsCount", &Bind<Level, &GetViewportsCount>},
                                       {"GetViewport", &Bind<Level, &GetViewport>},
                                       {"CreateJukeBox", &Bind<Level, &CreateJukeBox>},
                                       {"GetJukeBox", &Bind<Level, &GetJukeBox>},
                                       {"SetClearBackBuffer", &Bind<Level, &SetClearBackBuffer>},
                                       {"GetClearBackBuffer", &Bind<Level, &GetClearBackBuffer>},
                                       {"SetClearColor", &Bind<Level, &SetClearColor>},
                                       {"GetClearColor", &Bind<Level, &GetClearColor>},
                                       {"GetGameObjects", &Bind<Level, &GetGameObjects>},
                                       {"GetGameObjectsByName", &Bind<Level, &GetGameObjectsByName>},
                                       {"SetScript", &Bind<Level, &SetScript>},
                                       {"RunScript", &Bind<Level, &RunScript>},
                                   });
    return table;
}

// Constructed from the table during static initialisation, before main runs.
const ScriptClassRegistration g_LevelScriptClass(GetLevelMethodTable());

} // namespace Script
} // namespace Lumora
