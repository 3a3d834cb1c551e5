#pragma once
// Opening a script state, for tests and developer tools. The program never
// opens one: its script layer stays dormant (Lua_ScriptEngine.h).
//
// A class's metatable, stored in the script registry under its script name:
// - "__index" serves the methods of the class's method table (each a closure
//   that takes the object from the userdata at position 1, checks that its
//   class is the table's class or derives from it, removes it from the stack
//   and calls the operation; a userdata of any other class gets no results)
//   and the getters of its property table;
// - "__newindex" serves the setters of its property table; assigning a name
//   that is no writable property is a script error;
// - "__gc" deletes the objects handed over to the script
//   (Core::Base::HandOverToScript) when their userdata is collected; objects
//   the engine owns are never touched;
// - "__metatable" keeps scripts from reading or replacing the metatable.

struct lua_State;

namespace Lumora
{
namespace Script
{
class MethodTable;
class PropertyTable;

// A new state with the standard libraries and the metatable of every
// registered class (GetScriptClasses). It is not made the shared state.
lua_State* OpenState();

// Builds the metatable of one class into the state's registry, replacing any
// under that name.
void RegisterScriptClass(lua_State* state, const MethodTable& methods, const PropertyTable* properties = nullptr);
// The metatables of every registered class.
void RegisterScriptClasses(lua_State* state);

// Deletes every registered script created on the state, clears the shared
// state when it is this one, and closes the state (which collects the
// objects the scripts own).
void CloseState(lua_State* state);

} // namespace Script
} // namespace Lumora
