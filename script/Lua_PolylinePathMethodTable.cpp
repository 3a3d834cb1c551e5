#include "Lua_PolylinePathMethodTable.h"

namespace Lumora
{
namespace Script
{
const MethodTable& GetPolylinePathMethodTable()
{
    // The path class lives in the framework, above this library: its
    // userdata is taken as the engine object it is (Core::Base is its first
    // base).
    static const MethodTable table("PolylinePath", EngineClass<Core::Base>(), {});
    return table;
}

const ScriptClassRegistration g_PolylinePathScriptClass(GetPolylinePathMethodTable());
} // namespace Script
} // namespace Lumora
