/*
 * Exposes Control to Lua scripts through a table of adapter functions and builds the method lists
 * that derived script classes reuse. Each adapter takes the bound control and the Lua state, reads
 * its arguments from stack position 1, calls the control and returns how many values it pushed.
 * Bind turns each adapter into a table operation. GetControlMethodTable builds the
 * name-to-operation table once, and the registration object hands it to the script class registry.
 * GetControlOperation and ControlTableEntries look operations up by name so derived tables can
 * repeat chosen Control methods after their own.
 */
#include "GUI_ControlMethodTable.h"

#include "GUI_Control.h"
#include "GUI_NRectangleMethodTable.h"
#include "GUI_ScriptArguments.h"
#include "GUI_Size.h"
#include "Lua_Marshalling.h"

#include <cstring>

#include <lua.hpp>

namespace GUI
{
namespace
{
using Lumora::Script::CheckFloat;
using Lumora::Script::HasArguments;
using Lumora::Script::PushBoolean;

// A control, or nothing for null.
int PushControl(lua_State* state, Control* control)
{
    // Pushing nothing makes a Lua caller that expects one value receive nil, so scripts can test
    // the result of GetControl or GetParent for nil.
    if (control == nullptr)
        return 0;
    control->PushToScript(state);
    return 1;
}

int SetPosition(Control& control, lua_State* state)
{
    // Two arguments are read as x and y; otherwise a single argument is read as a point table;
    // with none the position stays as it is.
    if (HasArguments(state, 2))
    {
        const float x = CheckFloat(state, 1);
        const float y = CheckFloat(state, 2);
        control.SetPosition(x, y);
    }
    else if (HasArguments(state, 1))
    {
        control.SetPosition(Lumora::Script::ToPoint2D(state, 1));
    }
    return 0;
}

int SetPositionX(Control& control, lua_State* state)
{
    // Only x changes: y is read back from the current position, so SetPositionX(10) on a control
    // at (5, 7) moves it to (10, 7).
    if (HasArguments(state, 1))
        control.SetPosition(CheckFloat(state, 1), control.GetPosition().y);
    return 0;
}

int SetPositionY(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetPosition(control.GetPosition().x, CheckFloat(state, 1));
    return 0;
}

int GetPosition(Control& control, lua_State* state)
{
    // When the point cannot be pushed the script gets no value instead of a partial table.
    return Lumora::Script::PushPoint2D(state, control.GetPosition()) ? 1 : 0;
}

int GetPositionX(Control& control, lua_State* state)
{
    lua_pushnumber(state, control.GetPosition().x);
    return 1;
}

int GetPositionY(Control& control, lua_State* state)
{
    lua_pushnumber(state, control.GetPosition().y);
    return 1;
}

int SetWidth(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetControlSize(Math::Vector2D(CheckFloat(state, 1), control.GetHeight()));
    return 0;
}

int SetHeight(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetControlSize(Math::Vector2D(control.GetWidth(), CheckFloat(state, 1)));
    return 0;
}

int GetWidth(Control& control, lua_State* state)
{
    lua_pushnumber(state, control.GetWidth());
    return 1;
}

int GetHeight(Control& control, lua_State* state)
{
    lua_pushnumber(state, control.GetHeight());
    return 1;
}

int SetControlSize(Control& control, lua_State* state)
{
    // The argument is a table with "Width" and "Height" fields, and both dimensions change
    // together.
    if (HasArguments(state, 1))
        control.SetControlSize(ToSize(state, 1));
    return 0;
}

int GetControlSize(Control& control, lua_State* state)
{
    // Built from the current width and height; a failed push returns no value.
    return PushSize(state, control.GetWidth(), control.GetHeight()) ? 1 : 0;
}

int SetSkin(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetSkin(CheckString(state, 1));
    return 0;
}

int GetSkin(Control& control, lua_State* state)
{
    PushString(state, control.GetSkin());
    return 1;
}

int SetText(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetText(CheckString(state, 1));
    return 0;
}

int GetText(Control& control, lua_State* state)
{
    PushString(state, control.GetText());
    return 1;
}

int SetVisible(Control& control, lua_State* state)
{
    // Lua truthiness applies: only nil and false hide the control, so 0 and the empty string count
    // as true.
    if (HasArguments(state, 1))
        control.SetVisible(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetVisible(Control& control, lua_State* state)
{
    PushBoolean(state, control.IsVisible());
    return 1;
}

int SetFont(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetFont(CheckString(state, 1));
    return 0;
}

int GetFont(Control& control, lua_State* state)
{
    PushString(state, control.GetFontName());
    return 1;
}

int SetModulationColor(Control& control, lua_State* state)
{
    // ColorArgument reads the colour table from the stack, the same form GetModulationColor
    // returns.
    if (HasArguments(state, 1))
        control.SetModulationColor(ColorArgument(state));
    return 0;
}

int GetModulationColor(Control& control, lua_State* state)
{
    return Lumora::Script::PushColor(state, control.GetModulationColor()) ? 1 : 0;
}

int SetTextModulationColor(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetTextModulationColor(ColorArgument(state));
    return 0;
}

int GetTextModulationColor(Control& control, lua_State* state)
{
    return Lumora::Script::PushColor(state, control.GetTextModulationColor()) ? 1 : 0;
}

int SetOpacity(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetOpacity(CheckFloat(state, 1));
    return 0;
}

int GetOpacity(Control& control, lua_State* state)
{
    // Reports the effective opacity from GetEffectiveOpacity, which need not equal the value a
    // script passed to SetOpacity.
    lua_pushnumber(state, control.GetEffectiveOpacity());
    return 1;
}

int SetEnabled(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetEnabled(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetEnabled(Control& control, lua_State* state)
{
    PushBoolean(state, control.IsEnabled());
    return 1;
}

int SetName(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetName(CheckString(state, 1));
    return 0;
}

int GetName(Control& control, lua_State* state)
{
    PushString(state, control.GetName());
    return 1;
}

int SetTabStop(Control& control, lua_State* state)
{
    if (HasArguments(state, 1))
        control.SetTabStop(lua_toboolean(state, 1) != 0);
    return 0;
}

int GetTabStop(Control& control, lua_State* state)
{
    PushBoolean(state, control.IsTabStop());
    return 1;
}

// Stored only: the parent's tab list takes it at its next sort.
int SetTabIndex(Control& control, lua_State* state)
{
    // The index keeps 0 until CheckInteger succeeds; a number no 32-bit integer can hold makes
    // CheckInteger fail and leaves the tab index unchanged.
    std::int32_t index = 0;
    if (HasArguments(state, 1) && CheckInteger(state, 1, index))
        control.SetTabIndex(index);
    return 0;
}

int GetTabIndex(Control& control, lua_State* state)
{
    lua_pushinteger(state, control.GetTabIndex());
    return 1;
}

int Destroy(Control& control, lua_State*)
{
    // The script's reference stays usable as a value after this call; any later use depends on
    // what Control::Destroy leaves behind.
    control.Destroy();
    return 0;
}

int GetRectangle(Control& control, lua_State* state)
{
    PushRectangleCopy(state, control.GetRectangle());
    return 1;
}

int GetClientRectangle(Control& control, lua_State* state)
{
    PushRectangleCopy(state, control.GetClientRectangle());
    return 1;
}

int GetFocused(Control& control, lua_State* state)
{
    PushBoolean(state, control.IsFocused());
    return 1;
}

int SetUserData(Control& control, lua_State* state)
{
    // Only engine objects that derive from Core::Object are accepted; nil, plain Lua values and
    // other engine objects leave the current user data in place, so this call cannot clear it.
    if (Core::Object* object = dynamic_cast<Core::Object*>(Lumora::Script::ToEngineObject(state, 1)))
        control.SetUserData(object);
    return 0;
}

int GetUserData(Control& control, lua_State* state)
{
    // No user data pushes nothing, which the caller sees as nil.
    Core::Object* object = control.GetUserData();
    if (object == nullptr)
        return 0;
    object->PushToScript(state);
    return 1;
}

int AddControl(Control& control, lua_State* state)
{
    // Any argument that is not a "Control" userdata adds nothing; an accepted child is held
    // through a SmartPointer, so the parent shares its ownership.
    if (Control* child = Lumora::Script::ToObject<Control>(state, 1, "Control"))
        control.AddControl(Core::SmartPointer<Control>(child));
    return 0;
}

// A child by its index (the fraction dropped) or by its name.
int GetControl(Control& control, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // The choice depends on the Lua type, not on the text: the string "2" is looked up as a child
    // name, and only a number value selects by index.
    if (lua_type(state, 1) == LUA_TNUMBER)
    {
        std::int32_t index = 0;
        // A number outside the 32-bit range selects nothing; an index GetChild does not resolve
        // yields null and so nil in the script.
        return CheckInteger(state, 1, index) ? PushControl(state, control.GetChild(index)) : 0;
    }
    return PushControl(state, control.FindChild(CheckString(state, 1)));
}

int GetParent(Control& control, lua_State* state)
{
    return PushControl(state, control.GetParent());
}

int GetControlsCount(Control& control, lua_State* state)
{
    lua_pushinteger(state, control.GetControlsCount());
    return 1;
}

int UpdatePosition(Control& control, lua_State*)
{
    control.UpdatePosition();
    return 0;
}
} // namespace

const Lumora::Script::MethodTable& GetControlMethodTable()
{
    // C is a short alias so the long Bind list below stays on one line per method.
    typedef Control C;
    using Lumora::Script::Bind;
    // A function-local static is built once, on the first call, and that construction is
    // thread-safe under C++11; every later call returns the same table.
    static const Lumora::Script::MethodTable table(
        "Control", Lumora::Script::EngineClass<C>(),
        {
            {"SetPosition", &Bind<C, &SetPosition>},
            {"SetPositionX", &Bind<C, &SetPositionX>},
            {"SetPositionY", &Bind<C, &SetPositionY>},
            {"GetPosition", &Bind<C, &GetPosition>},
            {"GetPositionX", &Bind<C, &GetPositionX>},
            {"GetPositionY", &Bind<C, &GetPositionY>},
            {"SetWidth", &Bind<C, &SetWidth>},
            {"SetHeight", &Bind<C, &SetHeight>},
            {"GetWidth", &Bind<C, &GetWidth>},
            {"GetHeight", &Bind<C, &GetHeight>},
            {"SetControlSize", &Bind<C, &SetControlSize>},
            {"GetControlSize", &Bind<C, &GetControlSize>},
            {"SetSkin", &Bind<C, &SetSkin>},
            {"GetSkin", &Bind<C, &GetSkin>},
            {"SetText", &Bind<C, &SetText>},
            {"GetText", &Bind<C, &GetText>},
            {"SetVisible", &Bind<C, &SetVisible>},
            {"GetVisible", &Bind<C, &GetVisible>},
            {"SetFont", &Bind<C, &SetFont>},
            {"GetFont", &Bind<C, &GetFont>},
            {"SetModulationColor", &Bind<C, &SetModulationColor>},
            {"GetModulationColor", &Bind<C, &GetModulationColor>},
            {"SetTextModulationColor", &Bind<C, &SetTextModulationColor>},
            {"GetTextModulationColor", &Bind<C, &GetTextModulationColor>},
            {"SetOpacity", &Bind<C, &SetOpacity>},
            {"GetOpacity", &Bind<C, &GetOpacity>},
            {"SetEnabled", &Bind<C, &SetEnabled>},
            {"GetEnabled", &Bind<C, &GetEnabled>},
            {"SetName", &Bind<C, &SetName>},
            {"GetName", &Bind<C, &GetName>},
            {"SetTabStop", &Bind<C, &SetTabStop>},
            {"GetTabStop", &Bind<C, &GetTabStop>},
            {"SetTabIndex", &Bind<C, &SetTabIndex>},
            {"GetTabIndex", &Bind<C, &GetTabIndex>},
            {"Destroy", &Bind<C, &Destroy>},
            {"GetRectangle", &Bind<C, &GetRectangle>},
            {"GetClientRectangle", &Bind<C, &GetClientRectangle>},
            {"GetFocused", &Bind<C, &GetFocused>},
            {"SetUserData", &Bind<C, &SetUserData>},
            {"GetUserData", &Bind<C, &GetUserData>},
            {"AddControl", &Bind<C, &AddControl>},
            {"GetControl", &Bind<C, &GetControl>},
            {"GetParent", &Bind<C, &GetParent>},
            {"GetControlsCount", &Bind<C, &GetControlsCount>},
            {"UpdatePosition", &Bind<C, &UpdatePosition>},
        });
    // Callers keep a reference to this static table, which lives until program exit.
    return table;
}

// Registration runs during static initialisation; because the table is built inside the function
// on first use, it exists whenever this object is constructed.
const Lumora::Script::ScriptClassRegistration g_ControlScriptClass(GetControlMethodTable());

Lumora::Script::Operation GetControlOperation(const char* name)
{
    // Find looks up by method name, so a name missing from the table gives null, not an error.
    const Lumora::Script::MethodEntry* entry = GetControlMethodTable().Find(name);
    return entry != nullptr ? entry->operation : nullptr;
}

Lumora::Script::MethodTable::EntryVector ControlTableEntries(std::initializer_list<Lumora::Script::MethodEntry> own,
                                                             std::initializer_list<const char*> omitted)
{
    // The Control methods the form, button and radio-button tables repeat,
    // in their order (not the Control table's).
    static const char* const shared[] = {
        "SetPositionX",       "SetPositionY",           "GetPosition",       "GetPositionX",
        "GetPositionY",       "SetWidth",               "GetWidth",          "SetHeight",
        "GetHeight",          "SetControlSize",         "GetControlSize",    "SetSkin",
        "GetSkin",            "SetText",                "GetText",           "GetVisible",
        "SetFont",            "GetFont",                "SetModulationColor", "GetModulationColor",
        "SetTextModulationColor", "GetTextModulationColor", "GetOpacity",    "SetEnabled",
        "GetEnabled",         "SetName",                "GetName",           "SetTabStop",
        "GetTabStop",         "SetTabIndex",            "GetTabIndex",       "Destroy",
        "GetRectangle",       "GetClientRectangle",     "GetFocused",        "SetUserData",
        "GetUserData",        "AddControl",             "GetControl",        "GetParent",
        "GetControlsCount",
    };
    // The derived table's own entries come first, in the order the caller gave, and the shared
    // Control entries are appended after them.
    Lumora::Script::MethodTable::EntryVector entries(own);
    for (const char* name : shared)
    {
        // Each shared name is compared with every omitted name; an omitted name that is not in the
        // shared list has no effect, and omitting "SetEnabled" drops only that entry.
        bool skipped = false;
        for (const char* left : omitted)
            skipped = skipped || std::strcmp(left, name) == 0;
        if (!skipped)
            entries.push_back(Lumora::Script::MethodEntry{name, GetControlOperation(name)});
    }
    // With no omissions this yields the own entries plus all forty-one shared ones.
    return entries;
}
} // namespace GUI
