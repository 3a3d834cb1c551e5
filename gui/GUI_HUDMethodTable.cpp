/*
 * Script methods of the HUD, each reached through Bind with the HUD object and the Lua state. A
 * method reads its arguments from stack index 1 and returns the number of values it pushed: 0 for
 * the setters and for any lookup that finds nothing, so the script sees nil. GetHUDMethodTable
 * builds the table once, and the global registration at the end hands it to the script system.
 */
#include "GUI_HUDMethodTable.h"

#include "GUI_Form.h"
#include "GUI_HUD.h"
#include "GUI_ScriptArguments.h"
#include "Lua_Marshalling.h"

#include <lua.hpp>

namespace GUI
{
namespace
{
using Lumora::Script::HasArguments;
using Lumora::Script::PushBoolean;

int ShowCursor(HUD& hud, lua_State* state)
{
    // Lua truthiness decides: nil and false switch the default cursor off, and every other value,
    // 0 included, switches it on.
    if (HasArguments(state, 1))
        hud.ShowCursor(lua_toboolean(state, 1) != 0);
    return 0;
}

int IsCursorVisible(HUD& hud, lua_State* state)
{
    PushBoolean(state, hud.IsCursorVisible());
    return 1;
}

int AddForm(HUD& hud, lua_State* state)
{
    if (Form* form = Lumora::Script::ToObject<Form>(state, 1, "Form"))
        hud.AddForm(form);
    return 0;
}

// A form by its position in the drawing order (the fraction dropped) or by
// its name.
int GetForm(HUD& hud, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    Control* form = nullptr;
    // Only a true number takes the index path; a numeric string such as "2" is looked up as a form
    // name.
    if (lua_type(state, 1) == LUA_TNUMBER)
    {
        std::int32_t index = 0;
        // A negative or too large index gives no form; for example, with three forms, index 3
        // returns nothing.
        if (CheckInteger(state, 1, index) && index >= 0 && std::size_t(index) < hud.GetForms().size())
            form = hud.GetForms()[std::size_t(index)].Get();
    }
    else
    {
        form = hud.FindForm(CheckString(state, 1));
    }
    if (form == nullptr)
        return 0;
    form->PushToScript(state);
    return 1;
}

int IsLoading(HUD& hud, lua_State* state)
{
    PushBoolean(state, hud.IsLoading());
    return 1;
}
} // namespace

const Lumora::Script::MethodTable& GetHUDMethodTable()
{
    using Lumora::Script::Bind;
    // The HUD stands outside the engine's object tree, and no script ever
    // owns it.
    static const Lumora::Script::MethodTable table("HUD", Lumora::Script::PlainClass<HUD>(),
                                                   {
                                                       {"ShowCursor", &Bind<HUD, &ShowCursor>},
                                                       {"IsCursorVisible", &Bind<HUD, &IsCursorVisible>},
                                                       {"AddForm", &Bind<HUD, &AddForm>},
                                                       {"GetForm", &Bind<HUD, &GetForm>},
                                                       {"IsLoading", &Bind<HUD, &IsLoading>},
                                                   });
    return table;
}

// Constructed during static initialisation, so the class is registered before any script can use
// it.
const Lumora::Script::ScriptClassRegistration g_HUDScriptClass(GetHUDMethodTable());
} // namespace GUI
