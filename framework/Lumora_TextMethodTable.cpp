/*
 * Binds the text object's script methods. Each wrapper gets the bound Text and the Lua state,
 * reads its arguments from stack index 1 onward, and returns how many results it pushed. The table
 * builds on the game object's table, leaving out the names listed.
 */
#include "Lumora_TextMethodTable.h"

#include <lua.hpp>

#include "Lua_Marshalling.h"
#include "Lumora_GameObjectClone.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Text.h"

namespace Lumora
{
namespace Script
{
namespace
{
int SetText(Text& text, lua_State* state)
{
    // Without an argument the call is ignored; it does not clear the string.
    if (!HasArguments(state, 1))
        return 0;
    text.SetText(CheckString(state, 1));
    return 0;
}

int GetText(Text& text, lua_State* state)
{
    PushString(state, text.GetText());
    return 1;
}

int SetHUDObject(Text& text, lua_State* state)
{
    // Lua truth applies here: nil and false clear the flag, and any other value, 0 included, sets
    // it.
    if (HasArguments(state, 1))
        text.SetHUDObject(lua_toboolean(state, 1) != 0);
    return 0;
}

int IsHUDObject(Text& text, lua_State* state)
{
    PushBoolean(state, text.IsHUDObject());
    return 1;
}

int Clone(Text& text, lua_State* state)
{
    return CloneGameObject(text, state);
}
} // namespace

const MethodTable& GetTextMethodTable()
{
    // The table is built on the first call and then kept, and the same static feeds the
    // registration below.
    static const MethodTable table("Text", EngineClass<Text>(), GetGameObjectMethodTable(),
                                   {"ChangeNetworkOwner", "GetCollidedCircleData", "GetCollidedLineSegmentData",
                                    "GetCollidedTileMapData", "GetCollidedSpriteData"},
                                   {
                                       {"SaveNetworkData", &SaveNetworkData},
                                       {"LoadNetworkData", &LoadNetworkData},
                                       {"SetText", &Bind<Text, &SetText>},
                                       {"GetText", &Bind<Text, &GetText>},
                                       {"SetHUDObject", &Bind<Text, &SetHUDObject>},
                                       {"IsHUDObject", &Bind<Text, &IsHUDObject>},
                                       {"Clone", &Bind<Text, &Clone>},
                                   });
    return table;
}

const ScriptClassRegistration g_TextScriptClass(GetTextMethodTable());

} // namespace Script
} // namespace Lumora
