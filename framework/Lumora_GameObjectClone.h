#pragma once
// What the copies of the drawable game objects (sprites, cameras, texts) and
// their script tables share: the copy's "OnClone" hook, and the "Clone"
// binding of every game-object table.

struct lua_State;

namespace Lumora
{

class GameObject;

// Run by a copy constructor once the copy is whole: when the copy has the
// script switch on and a script of its own, calls the global "OnClone" of
// that script with the source object as its single argument (protected, no
// result, errors ignored). The copy's script is new and not loaded yet, so
// the global is found among the shared ones, where the game's scripts keep
// their handlers.
void RunCloneHook(GameObject& copy, GameObject& source);

namespace Script
{
// The binding "Clone": clones the object; a clone with a script gets itself
// as the script's global "self" and the compiled chunk of the script it was
// copied from (its shared script); returns the clone, which belongs to no
// layer yet.
int CloneGameObject(GameObject& object, lua_State* state);
} // namespace Script

} // namespace Lumora
