#pragma once
// What the game's classes share beyond any one object: the pause and mute
// switches, the gravity direction, the bodies that follow a gravity flip,
// the last checkpoint reached; the running game; and the look-up of objects
// by name in the current level.

#include <string>
#include <vector>

#include "Core_String.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Math_Vector2D.h"

class MyGame;
class PhysicsBody;

struct CheckpointRecord
{
    bool valid;                    // reached and not yet given up
    std::int32_t facing;           // +1 right, -1 left
    std::int32_t gravity;          // -1 up, anything else down
    Math::Vector2D playerPosition; // where the player is put back
    Math::Vector2D cameraPosition; // where "camera0" is put back
};

// Not owning. Emptied whenever a level goes (the factory's Reset at every
// switch, and before a saved game is read), so no entry outlives its level.
using PhysicsBodyList = std::vector<PhysicsBody*>;

extern bool GamePaused;
extern bool SoundMuted;
extern Math::Vector2D GravityDirection;
extern PhysicsBodyList PlayerList;
extern PhysicsBodyList GravityBodyList;
extern CheckpointRecord Checkpoint;

namespace Duskvale
{
// Empties PlayerList and GravityBodyList.
void ForgetLevelBodies();
} // namespace Duskvale

// The running game as the game's own class; null without a game or when the
// running game is of another class.
MyGame* GetMyGame();

// The first object named `name` whose class is T or derives from it,
// searching the current level's layers in order and, within a layer, the
// objects of that name in the order they were added; null without a level.
template <class T>
T* FindObject(const std::string& name)
{
    Lumora::Game* game = Lumora::GetGame();
    Lumora::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
    if (level == nullptr)
        return nullptr;
    const Core::String key(name);
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i)
    {
        const Lumora::Layer::NameIndex& index = level->GetLayer(i)->GetNameIndex();
        const auto found = index.find(key);
        if (found == index.end())
            continue;
        for (const Lumora::Layer::ObjectReference& object : found->second)
            if (T* match = dynamic_cast<T*>(object.Get()))
                return match;
    }
    return nullptr;
}
