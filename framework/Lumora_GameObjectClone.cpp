/*
 * Links a copied game object to its script: RunCloneHook lets the copy's script see its source,
 * and the Clone binding gives the clone's script its self and its compiled chunk.
 */
#include "Lumora_GameObjectClone.h"

#include <lua.hpp>

#include "Lua_ScriptEngine.h"
#include "Lumora_GameObject.h"

namespace Lumora
{

void RunCloneHook(GameObject& copy, GameObject& source)
{
    LuaScript* script = copy.GetScript();
    if (!copy.HasScript() || !script)
        return;
    lua_State* thread = script->GetThread();
    if (!lua_checkstack(thread, 3))
        return;
    const int top = lua_gettop(thread);
    lua_getfield(thread, LUA_GLOBALSINDEX, "OnClone");
    source.PushToScript(thread);
    lua_pcall(thread, 1, 0, 0);
    // Restoring the saved top drops the error message or anything else the call left on the stack.
    lua_settop(thread, top);
}

namespace Script
{

int CloneGameObject(GameObject& object, lua_State* state)
{
    GameObject* clone = static_cast<GameObject*>(object.Clone());
    if (LuaScript* script = clone->GetScript())
    {
        lua_State* thread = script->GetThread();
        if (lua_checkstack(thread, 2))
        {
            clone->PushToScript(thread);
            lua_setfield(thread, LUA_GLOBALSINDEX, "self");
        }
        // The shared chunk is taken over even when the stack could not grow and self stayed unset.
        if (LuaScript* shared = clone->GetSharedScript())
            script->LoadFrom(shared);
    }
    clone->PushToScript(state);
    return 1;
}

} // namespace Script
} // namespace Lumora
