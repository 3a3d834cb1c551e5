/*
 * Exposes the keyboard and the mouse to scripts as two method tables, each built once on first
 * request and registered by a global at start-up. A few templates serve most entries. CodeQuery
 * reads a key or button code and pushes a boolean, FlagQuery pushes a boolean state, and KeyScan
 * pushes the key found or nothing. A code argument that is not a number raises a script error; one
 * beyond the 32-bit range is clamped to its nearest end.
 */
#include "Lua_InputMethodTables.h"

#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using Input::KeyboardImp;
using Input::MouseImp;

// A query of one key or button: its code as the one argument, a boolean
// result; no result without the argument.
template <class Device, bool (Device::*Query)(int32_t) const>
int CodeQuery(Device& device, lua_State* state)
{
    // Without an argument nothing is pushed, so the script gets nil rather than false.
    if (!HasArguments(state, 1))
        return 0;
    PushBoolean(state, (device.*Query)(CheckInt32(state, 1)));
    return 1;
}

template <class Device, bool (Device::*Query)() const>
int FlagQuery(Device& device, lua_State* state)
{
    PushBoolean(state, (device.*Query)());
    return 1;
}

// The first key found, or no result.
template <bool (KeyboardImp::*Scan)(int32_t&) const>
int KeyScan(KeyboardImp& keyboard, lua_State* state)
{
    // Written only when the scan succeeds. When it fails nothing is pushed and the script sees
    // nil.
    int32_t key = 0;
    if (!(keyboard.*Scan)(key))
        return 0;
    lua_pushinteger(state, key);
    return 1;
}

int GetKeyAsChar(KeyboardImp& keyboard, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Through unsigned char the character's byte is pushed as 0 to 255: where char is signed, a
    // char of -23 arrives as 233.
    lua_pushinteger(state, static_cast<unsigned char>(keyboard.GetKeyAsChar(CheckInt32(state, 1))));
    return 1;
}

int GetPosition(MouseImp& mouse, lua_State* state)
{
    // No result when the stack cannot grow for the point table.
    return PushPoint2D(state, mouse.GetPosition()) ? 1 : 0;
}

template <int32_t (MouseImp::*Coordinate)() const>
int GetCoordinate(MouseImp& mouse, lua_State* state)
{
    // The integer coordinate is pushed as a script number, not through lua_pushinteger.
    lua_pushnumber(state, (mouse.*Coordinate)());
    return 1;
}
} // namespace

const MethodTable& GetKeyboardImpMethodTable()
{
    // Keyboard and mouse share CodeQuery and FlagQuery, instantiated for each class. On both
    // devices IsPressed, IsTriggered, IsDown and IsUp take a code.
    static const MethodTable table(
        "KeyboardImp", EngineClass<KeyboardImp>(),
        {
            {"IsPressed", &Bind<KeyboardImp, &CodeQuery<KeyboardImp, &KeyboardImp::IsPressed>>},
            {"IsTriggered", &Bind<KeyboardImp, &CodeQuery<KeyboardImp, &KeyboardImp::IsTriggered>>},
            {"IsDown", &Bind<KeyboardImp, &CodeQuery<KeyboardImp, &KeyboardImp::IsDown>>},
            {"IsUp", &Bind<KeyboardImp, &CodeQuery<KeyboardImp, &KeyboardImp::IsUp>>},
            {"AnyKey", &Bind<KeyboardImp, &FlagQuery<KeyboardImp, &KeyboardImp::AnyKey>>},
            {"GetPressed", &Bind<KeyboardImp, &KeyScan<&KeyboardImp::GetPressed>>},
            {"GetTriggered", &Bind<KeyboardImp, &KeyScan<&KeyboardImp::GetTriggered>>},
            {"GetKeyAsChar", &Bind<KeyboardImp, &GetKeyAsChar>},
        });
    return table;
}

const MethodTable& GetMouseImpMethodTable()
{
    static const MethodTable table(
        "MouseImp", EngineClass<MouseImp>(),
        {
            {"GetPosition", &Bind<MouseImp, &GetPosition>},
            {"GetPositionX", &Bind<MouseImp, &GetCoordinate<&MouseImp::GetPositionX>>},
            {"GetPositionY", &Bind<MouseImp, &GetCoordinate<&MouseImp::GetPositionY>>},
            {"IsInWindow", &Bind<MouseImp, &FlagQuery<MouseImp, &MouseImp::IsInWindow>>},
            {"IsMoved", &Bind<MouseImp, &FlagQuery<MouseImp, &MouseImp::IsMoved>>},
            {"IsPressed", &Bind<MouseImp, &CodeQuery<MouseImp, &MouseImp::IsPressed>>},
            {"IsTriggered", &Bind<MouseImp, &CodeQuery<MouseImp, &MouseImp::IsTriggered>>},
            {"IsDown", &Bind<MouseImp, &CodeQuery<MouseImp, &MouseImp::IsDown>>},
            {"IsUp", &Bind<MouseImp, &CodeQuery<MouseImp, &MouseImp::IsUp>>},
            {"IsCursorVisible", &Bind<MouseImp, &FlagQuery<MouseImp, &MouseImp::IsCursorVisible>>},
        });
    return table;
}

// Constructed at start-up. Each calls its getter, which builds the table if it does not exist yet.
const ScriptClassRegistration g_KeyboardImpScriptClass(GetKeyboardImpMethodTable());
const ScriptClassRegistration g_MouseImpScriptClass(GetMouseImpMethodTable());
} // namespace Script
} // namespace Lumora
