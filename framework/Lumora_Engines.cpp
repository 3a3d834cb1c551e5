/*
 * Defines the six engine slots, each starting empty, and Clear, which resets them all to null
 * without deleting anything.
 */
#include "Lumora_Engines.h"

namespace Lumora
{

Collision2D::CollisionEngine* Engines::s_CollisionEngine = nullptr;
Physics2D::PhysicsEngine* Engines::s_PhysicsEngine = nullptr;
LumNet* Engines::s_NetworkEngine = nullptr;
Engine::SceneGraph* Engines::s_SceneGraph = nullptr;
const CollisionAssetList* Engines::s_CollisionAssets = nullptr;
::Sound::SoundEngine* Engines::s_SoundEngine = nullptr;

void Engines::Clear()
{
    s_CollisionEngine = nullptr;
    s_PhysicsEngine = nullptr;
    s_NetworkEngine = nullptr;
    s_SceneGraph = nullptr;
    s_CollisionAssets = nullptr;
    s_SoundEngine = nullptr;
}

} // namespace Lumora
