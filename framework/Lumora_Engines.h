#pragma once
// The engines the framework's objects talk to, in one place: the collision
// engine, the physics engine, the network layer, the scene graph, the sound
// engine and the game's collision assets. Every framework class asks here;
// none holds an engine of its own.
//
// The game creates the engines and owns them: it fills each slot when it has
// made that engine and empties it when it deletes it. Tests fill the slots
// with engines they made themselves. A slot holds a plain pointer and owns
// nothing. An operation that needs an engine whose slot is empty does
// nothing, as one given an id of 0 does.
//
// Main thread only.

#include <vector>

#include "Core_Memory.h"

namespace Collision2D
{
class CollisionActor;
class CollisionEngine;
}
namespace Physics2D
{
class PhysicsEngine;
}
namespace Engine
{
class SceneGraph;
}
namespace Sound
{
class SoundEngine;
}

namespace Lumora
{

class LumNet;

// The game's collision assets: the actors the level builders made, in the
// order they were added; an actor's position is its index. The game owns the
// list and the actors.
typedef std::vector<Collision2D::CollisionActor*, Core::PoolAllocator<Collision2D::CollisionActor*>>
    CollisionAssetList;

class Engines
{
public:
    static Collision2D::CollisionEngine* GetCollisionEngine() { return s_CollisionEngine; }
    static void SetCollisionEngine(Collision2D::CollisionEngine* engine) { s_CollisionEngine = engine; }

    static Physics2D::PhysicsEngine* GetPhysicsEngine() { return s_PhysicsEngine; }
    static void SetPhysicsEngine(Physics2D::PhysicsEngine* engine) { s_PhysicsEngine = engine; }

    static LumNet* GetNetworkEngine() { return s_NetworkEngine; }
    static void SetNetworkEngine(LumNet* engine) { s_NetworkEngine = engine; }

    static Engine::SceneGraph* GetSceneGraph() { return s_SceneGraph; }
    static void SetSceneGraph(Engine::SceneGraph* sceneGraph) { s_SceneGraph = sceneGraph; }

    static const CollisionAssetList* GetCollisionAssets() { return s_CollisionAssets; }
    static void SetCollisionAssets(const CollisionAssetList* assets) { s_CollisionAssets = assets; }

    // Spelled from the global namespace: Lumora::Sound is the sound object.
    static ::Sound::SoundEngine* GetSoundEngine() { return s_SoundEngine; }
    static void SetSoundEngine(::Sound::SoundEngine* engine) { s_SoundEngine = engine; }

    // Empties every slot.
    static void Clear();

    Engines() = delete;

private:
    static Collision2D::CollisionEngine* s_CollisionEngine;
    static Physics2D::PhysicsEngine* s_PhysicsEngine;
    static LumNet* s_NetworkEngine;
    static Engine::SceneGraph* s_SceneGraph;
    static const CollisionAssetList* s_CollisionAssets;
    static ::Sound::SoundEngine* s_SoundEngine;
};

} // namespace Lumora
