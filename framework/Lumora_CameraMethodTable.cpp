/*
 * Script bindings for Camera: each function gets the camera that Bind resolved plus the Lua state,
 * and returns how many values it pushed. GetCameraMethodTable builds the "Camera" table once,
 * inheriting the game object's table minus five hidden names. The global registration hands that
 * table to the script class system at static initialisation.
 */
#include "Lumora_CameraMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_Camera.h"
#include "Lumora_GameObjectClone.h"
#include "Lumora_GameObjectMethodTable.h"

namespace Lumora
{
namespace Script
{
namespace
{
int SetFOV(Camera& camera, lua_State* state)
{
    // A call without an argument leaves the field of view as it is.
    if (HasArguments(state, 1))
        camera.SetFOV(CheckFloat(state, 1));
    return 0;
}

int GetFOV(Camera& camera, lua_State* state)
{
    lua_pushnumber(state, camera.GetFOV());
    return 1;
}

int UpdateFromKeyboard(Camera& camera, lua_State* /*state*/)
{
    camera.UpdateFromKeyboard();
    return 0;
}

int MakeActiveListener(Camera& camera, lua_State* /*state*/)
{
    camera.MakeActiveListener();
    return 0;
}

int IsActiveListener(Camera& camera, lua_State* state)
{
    PushBoolean(state, camera.IsActiveListener());
    return 1;
}

int Clone(Camera& camera, lua_State* state)
{
    // Delegates to the shared game-object clone helper.
    return CloneGameObject(camera, state);
}
} // namespace

const MethodTable& GetCameraMethodTable()
{
    // A function-local static: built on the first call and shared after, so the registration below
    // and other callers get the same table.
    static const MethodTable table("Camera", EngineClass<Camera>(), GetGameObjectMethodTable(),
                                   {"ChangeNetworkOwner", "GetCollidedCircleData", "GetCollidedLineSegmentData",
                                    "GetCollidedTileMapData", "GetCollidedSpriteData"},
                                   {
                                       {"SaveNetworkData", &SaveNetworkData},
                                       {"LoadNetworkData", &LoadNetworkData},
                                       {"SetFOV", &Bind<Camera, &SetFOV>},
                                       {"GetFOV", &Bind<Camera, &GetFOV>},
                                       {"UpdateFromKeyboard", &Bind<Camera, &UpdateFromKeyboard>},
                                       {"MakeActiveListener", &Bind<Camera, &MakeActiveListener>},
                                       {"IsActiveListener", &Bind<Camera, &IsActiveListener>},
                                       {"Clone", &Bind<Camera, &Clone>},
                                   });
    return table;
}

const ScriptClassRegistration g_CameraScriptClass(GetCameraMethodTable());

} // namespace Script
} // namespace Lumora
