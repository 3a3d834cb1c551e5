/*
 * Binds the viewport's script methods. Setters return nothing and ignore calls that have too few
 * arguments. Getters push their values and return how many they pushed, or zero when the push
 * failed. Integers are read through CheckInt32. Widths and heights are still clamped by the
 * viewport itself, so a script that sets a width of -10 reads back 0.
 */
#include "Lumora_ViewportMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_Camera.h"
#include "Lumora_Viewport.h"

namespace Lumora
{
namespace Script
{
namespace
{
int GetWidth(Viewport& viewport, lua_State* state)
{
    lua_pushinteger(state, viewport.GetWidth());
    return 1;
}

int GetHeight(Viewport& viewport, lua_State* state)
{
    lua_pushinteger(state, viewport.GetHeight());
    return 1;
}

int Set(Viewport& viewport, lua_State* state)
{
    // All four numbers are needed; with only three, the rectangle stays unchanged.
    if (!HasArguments(state, 4))
        return 0;
    const std::int32_t x = CheckInt32(state, 1);
    const std::int32_t y = CheckInt32(state, 2);
    const std::int32_t width = CheckInt32(state, 3);
    const std::int32_t height = CheckInt32(state, 4);
    viewport.Set(x, y, width, height);
    return 0;
}

int Get(Viewport& viewport, lua_State* state)
{
    // Room for four results is ensured before anything is pushed; when that room cannot be had,
    // nothing is returned.
    if (!ReserveStack(state, 4))
        return 0;
    lua_pushinteger(state, viewport.GetX());
    lua_pushinteger(state, viewport.GetY());
    lua_pushinteger(state, viewport.GetWidth());
    lua_pushinteger(state, viewport.GetHeight());
    return 4;
}

int SetWidth(Viewport& viewport, lua_State* state)
{
    if (HasArguments(state, 1))
        viewport.SetWidth(CheckInt32(state, 1));
    return 0;
}

int SetHeight(Viewport& viewport, lua_State* state)
{
    if (HasArguments(state, 1))
        viewport.SetHeight(CheckInt32(state, 1));
    return 0;
}

// Two numbers, or one point table; the fractions are dropped.
int SetPosition(Viewport& viewport, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // A table at index 1 is taken as a point, and otherwise two integers are required. For
    // example, a point of 10.7 and -3.2 gives the position (10, -3).
    if (lua_istable(state, 1))
    {
        const Math::Vector2D point = ToPoint2D(state, 1);
        viewport.SetPosition(TruncateToInt32(point.x), TruncateToInt32(point.y));
        return 0;
    }
    // A single argument that is not a table sets nothing.
    if (!HasArguments(state, 2))
        return 0;
    const std::int32_t x = CheckInt32(state, 1);
    const std::int32_t y = CheckInt32(state, 2);
    viewport.SetPosition(x, y);
    return 0;
}

int SetPositionX(Viewport& viewport, lua_State* state)
{
    // The current y is kept, and only x is replaced.
    if (HasArguments(state, 1))
        viewport.SetPosition(CheckInt32(state, 1), viewport.GetY());
    return 0;
}

int SetPositionY(Viewport& viewport, lua_State* state)
{
    // The current x is kept, and only y is replaced.
    if (HasArguments(state, 1))
        viewport.SetPosition(viewport.GetX(), CheckInt32(state, 1));
    return 0;
}

int GetPosition(Viewport& viewport, lua_State* state)
{
    // No result is returned when the point could not be pushed.
    return PushPoint2D(state, viewport.GetPosition()) ? 1 : 0;
}

int GetPositionX(Viewport& viewport, lua_State* state)
{
    // The x is pushed as an integer, while GetPosition gives floats inside a point.
    lua_pushinteger(state, viewport.GetX());
    return 1;
}

int GetPositionY(Viewport& viewport, lua_State* state)
{
    lua_pushinteger(state, viewport.GetY());
    return 1;
}

int SetClearColor(Viewport& viewport, lua_State* state)
{
    // Only a colour table is accepted; a number or a string is ignored.
    if (!HasArguments(state, 1) || !lua_istable(state, 1))
        return 0;
    const int top = lua_gettop(state);
    const Math::Color color = ToColor(state, 1);
    // Whatever ToColor leaves on the stack is discarded by restoring the saved top.
    lua_settop(state, top);
    viewport.SetClearColor(color);
    return 0;
}

int GetClearColor(Viewport& viewport, lua_State* state)
{
    return PushColor(state, viewport.GetClearColor()) ? 1 : 0;
}

int SetCamera(Viewport& viewport, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Only a non-null result replaces the camera; otherwise the old camera stays.
    if (Camera* camera = ToObject<Camera>(state, 1, "Camera"))
        viewport.SetCamera(camera);
    return 0;
}

int GetCamera(Viewport& viewport, lua_State* state)
{
    Camera* camera = viewport.GetCamera();
    // With no camera, nothing is pushed, so the script receives nil.
    if (!camera)
        return 0;
    camera->PushToScript(state);
    return 1;
}

int SetName(Viewport& viewport, lua_State* state)
{
    if (HasArguments(state, 1))
        viewport.SetName(CheckString(state, 1));
    return 0;
}

int GetName(Viewport& viewport, lua_State* state)
{
    PushString(state, viewport.GetName());
    return 1;
}

int SetBackground(Viewport& viewport, lua_State* state)
{
    // The string is stored and loaded as the background exactly as given, with no folder added.
    if (HasArguments(state, 1))
        viewport.SetBackground(CheckString(state, 1));
    return 0;
}

int GetBackground(Viewport& viewport, lua_State* state)
{
    // This returns the full path as stored, not the file name that Save writes.
    PushString(state, viewport.GetBackground());
    return 1;
}
} // namespace

const MethodTable& GetViewportMethodTable()
{
    // The table is a function-local static, so the registration below can call this during static
    // initialisation and still get a built table.
    static const MethodTable table("Viewport", EngineClass<Viewport>(),
                                   {
                                       {"GetWidth", &Bind<Viewport, &GetWidth>},
                                       {"GetHeight", &Bind<Viewport, &GetHeight>},
                                       {"Set", &Bind<Viewport, &Set>},
                                       {"Get", &Bind<Viewport, &Get>},
                                       {"SetWidth", &Bind<Viewport, &SetWidth>},
                                       {"SetHeight", &Bind<Viewport, &SetHeight>},
                                       {"SetPosition", &Bind<Viewport, &SetPosition>},
                                       {"SetPositionX", &Bind<Viewport, &SetPositionX>},
                                       {"SetPositionY", &Bind<Viewport, &SetPositionY>},
                                       {"GetPosition", &Bind<Viewport, &GetPosition>},
                                       {"GetPositionX", &Bind<Viewport, &GetPositionX>},
                                       {"GetPositionY", &Bind<Viewport, &GetPositionY>},
                                       {"SetClearColor", &Bind<Viewport, &SetClearColor>},
                                       {"GetClearColor", &Bind<Viewport, &GetClearColor>},
                                       {"SetCamera", &Bind<Viewport, &SetCamera>},
                                       {"GetCamera", &Bind<Viewport, &GetCamera>},
                                       {"SetName", &Bind<Viewport, &SetName>},
                                       {"GetName", &Bind<Viewport, &GetName>},
                                       {"SetBackground", &Bind<Viewport, &SetBackground>},
                                       {"GetBackground", &Bind<Viewport, &GetBackground>},
                                   });
    return table;
}

const ScriptClassRegistration g_ViewportScriptClass(GetViewportMethodTable());

} // namespace Script
} // namespace Lumora
