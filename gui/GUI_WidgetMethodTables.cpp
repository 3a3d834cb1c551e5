/*
 * Builds one static method table for each of the script classes Form, Button and RadioButton, each
 * chained to the Control table, and registers them. An entry either binds a local adapter through
 * Bind, which calls it with the object and the Lua state, or reuses a Control operation by name,
 * which reaches the object's override. Setters return no results and do nothing without an
 * argument; getters push one value.
 */
#include "GUI_WidgetMethodTables.h"

#include "GUI_Button.h"
#include "GUI_ControlMethodTable.h"
#include "GUI_Form.h"
#include "GUI_RadioButton.h"
#include "GUI_ScriptArguments.h"
#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace GUI
{
namespace
{
using Lumora::Script::Bind;
using Lumora::Script::CheckFloat;
using Lumora::Script::HasArguments;
using Lumora::Script::MethodEntry;
using Lumora::Script::PushBoolean;

// One pair of bindings serves each flag and each number of a class.
template <class C, void (C::*Setter)(bool)>
int SetFlag(C& object, lua_State* state)
{
    // Without an argument the call changes nothing. Any Lua value counts by its truth, so 0 sets
    // the flag and only nil and false clear it.
    if (HasArguments(state, 1))
        (object.*Setter)(lua_toboolean(state, 1) != 0);
    return 0;
}

template <class C, bool (C::*Getter)() const>
int GetFlag(C& object, lua_State* state)
{
    PushBoolean(state, (object.*Getter)());
    return 1;
}

template <void (Form::*Setter)(float)>
int SetNumber(Form& form, lua_State* state)
{
    // Only whether an argument is present is checked here; converting it is left to CheckFloat.
    if (HasArguments(state, 1))
        (form.*Setter)(CheckFloat(state, 1));
    return 0;
}

template <float (Form::*Getter)() const>
int GetNumber(Form& form, lua_State* state)
{
    lua_pushnumber(state, (form.*Getter)());
    return 1;
}

int Close(Form& form, lua_State*)
{
    form.Close();
    return 0;
}

int SetPicture(Form& form, lua_State* state)
{
    // CheckString copies by length, so the picture name keeps any embedded zero bytes.
    if (HasArguments(state, 1))
        form.SetPicture(CheckString(state, 1));
    return 0;
}

int GetPicture(Form& form, lua_State* state)
{
    PushString(state, form.GetPicture());
    return 1;
}

int SetInactiveModulationColor(Form& form, lua_State* state)
{
    // Without an argument the colour is kept; an argument that is not a table sets opaque black.
    if (HasArguments(state, 1))
        form.SetInactiveModulationColor(ColorArgument(state));
    return 0;
}

int GetInactiveModulationColor(Form& form, lua_State* state)
{
    // When PushColor fails, the binding returns no results and the script receives nil.
    return Lumora::Script::PushColor(state, form.GetInactiveModulationColor()) ? 1 : 0;
}

// A point table only (two numbers are not taken apart as x and y).
int SetRadioPosition(RadioButton& button, lua_State* state)
{
    // This reaches RadioButton's override, so the image moves with the control.
    if (HasArguments(state, 1))
        button.SetPosition(Lumora::Script::ToPoint2D(state, 1));
    return 0;
}

MethodEntry ControlMethod(const char* name)
{
    // The entry takes the Control operation registered under the same name, so the script name and
    // the operation name must match exactly.
    return MethodEntry{name, GetControlOperation(name)};
}
} // namespace

const Lumora::Script::MethodTable& GetFormMethodTable()
{
    typedef Form F;
    // Built once on the first call as a function-local static and shared by every caller. Form
    // passes an empty second list to ControlTableEntries, while Button and RadioButton name
    // SetModulationColor and SetEnabled there.
    static const Lumora::Script::MethodTable table(
        "Form", Lumora::Script::EngineClass<F>(), GetControlMethodTable(),
        ControlTableEntries(
            {
                {"Close", &Bind<F, &Close>},
                ControlMethod("SetPosition"),
                ControlMethod("SetOpacity"),
                ControlMethod("SetVisible"),
                {"SetModal", &Bind<F, &SetFlag<F, &F::SetModal>>},
                {"GetModal", &Bind<F, &GetFlag<F, &F::GetModal>>},
                {"SetShowOnlyControls", &Bind<F, &SetFlag<F, &F::SetShowOnlyControls>>},
                {"GetShowOnlyControls", &Bind<F, &GetFlag<F, &F::GetShowOnlyControls>>},
                {"SetPicture", &Bind<F, &SetPicture>},
                {"GetPicture", &Bind<F, &GetPicture>},
                {"SetInactiveModulationColor", &Bind<F, &SetInactiveModulationColor>},
                {"GetInactiveModulationColor", &Bind<F, &GetInactiveModulationColor>},
                {"SetCloseButtonVisible", &Bind<F, &SetFlag<F, &F::SetCloseButtonVisible>>},
                {"GetCloseButtonVisible", &Bind<F, &GetFlag<F, &F::GetCloseButtonVisible>>},
                {"SetCaptionHeight", &Bind<F, &SetNumber<&F::SetCaptionHeight>>},
                {"GetCaptionHeight", &Bind<F, &GetNumber<&F::GetCaptionHeight>>},
                {"SetBottomBorderHeight", &Bind<F, &SetNumber<&F::SetBottomBorderHeight>>},
                {"GetBottomBorderHeight", &Bind<F, &GetNumber<&F::GetBottomBorderHeight>>},
                {"SetLeftBorderWidth", &Bind<F, &SetNumber<&F::SetLeftBorderWidth>>},
                {"GetLeftBorderWidth", &Bind<F, &GetNumber<&F::GetLeftBorderWidth>>},
                {"SetRightBorderWidth", &Bind<F, &SetNumber<&F::SetRightBorderWidth>>},
                {"GetRightBorderWidth", &Bind<F, &GetNumber<&F::GetRightBorderWidth>>},
            },
            {}));
    return table;
}

const Lumora::Script::MethodTable& GetButtonMethodTable()
{
    // The button's own entries are the Control's operations, which reach the
    // button's overrides.
    static const Lumora::Script::MethodTable table(
        "Button", Lumora::Script::EngineClass<Button>(), GetControlMethodTable(),
        ControlTableEntries({ControlMethod("SetModulationColor"), ControlMethod("SetPosition"),
                             ControlMethod("SetOpacity"), ControlMethod("SetVisible"), ControlMethod("SetEnabled"),
                             ControlMethod("UpdatePosition")},
                            {"SetModulationColor", "SetEnabled"}));
    return table;
}

const Lumora::Script::MethodTable& GetRadioButtonMethodTable()
{
    typedef RadioButton R;
    // SetPosition here is the local point-table adapter, not the Control operation. SetChecked
    // reuses the generic flag adapter, so SetChecked(false) clears only this button.
    static const Lumora::Script::MethodTable table(
        "RadioButton", Lumora::Script::EngineClass<R>(), GetControlMethodTable(),
        ControlTableEntries(
            {
                ControlMethod("UpdatePosition"),
                ControlMethod("SetModulationColor"),
                {"SetPosition", &Bind<R, &SetRadioPosition>},
                ControlMethod("SetOpacity"),
                ControlMethod("SetVisible"),
                ControlMethod("SetEnabled"),
                {"SetChecked", &Bind<R, &SetFlag<R, &R::SetChecked>>},
                {"GetChecked", &Bind<R, &GetFlag<R, &R::GetChecked>>},
            },
            {"SetModulationColor", "SetEnabled"}));
    return table;
}

// Each initializer calls its getter, so the class's table is built on demand before the
// registration object takes it, whatever the order of static initialisation.
const Lumora::Script::ScriptClassRegistration g_FormScriptClass(GetFormMethodTable());
const Lumora::Script::ScriptClassRegistration g_ButtonScriptClass(GetButtonMethodTable());
const Lumora::Script::ScriptClassRegistration g_RadioButtonScriptClass(GetRadioButtonMethodTable());
} // namespace GUI
