#pragma once
// The puzzle terms of levels six to eight. A gate is a sprite with a
// collision object whose visibility is its state: shown is closed, hidden is
// open. A switch, plate or zone "touches" an object when this frame's
// bounding-rectangle contacts hold one of that name. A section's bodies are
// handed to the game-wide gravity-body list so that they, and only they,
// follow the player's gravity flips.

#include <string>

#include "Duskvale_GameState.h"

namespace Lumora
{
class GameObject;
class Sprite;
} // namespace Lumora

namespace Duskvale
{

// The gate of that name, or null.
Lumora::Sprite* FindGate(const std::string& name);
// Visible means closed; a missing gate is neither open nor closed.
bool IsGateClosed(const Lumora::Sprite* gate);
bool IsGateOpen(const Lumora::Sprite* gate);
// Open: plane 0 collisions off, then hidden. Close: on, then shown.
void OpenGate(Lumora::Sprite* gate);
void CloseGate(Lumora::Sprite* gate);

// Whether the object named `toucher` (the switch, plate or zone) has a
// bounding-rectangle contact this frame with an object named `touched`.
bool Touches(const std::string& toucher, const std::string& touched);
bool Touches(Lumora::GameObject* toucher, const std::string& touched);

// Plays the sound of that name from its start when the level has it.
void PlayNamedSound(const std::string& name);

// Empties the gravity-body list, appends `bodies` in order and lets every
// listed body apply the current gravity (players skipped).
void HandOverBodies(const PhysicsBodyList& bodies);

// The physics body of that name appended to `list` (when found) and renamed
// `newName`; the body, or null when missing (nothing appended).
PhysicsBody* CollectBody(const std::string& name, PhysicsBodyList& list, const std::string& newName);

} // namespace Duskvale
