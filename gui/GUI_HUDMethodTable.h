#pragma once
// The script class "HUD": the cursor switch, adding and finding forms, and
// whether a saved state is being read. A method whose argument is missing
// does nothing, as does "AddForm" with anything but a form.

#include "Lua_MethodTable.h"

namespace GUI
{
const Lumora::Script::MethodTable& GetHUDMethodTable();
extern const Lumora::Script::ScriptClassRegistration g_HUDScriptClass;
} // namespace GUI
