/*
 * Helpers for gates, contacts, sounds and section bodies. Each looks objects up by name in the
 * current level, and does nothing, or returns false or null, when the name is missing.
 */
#include "Duskvale_Gates.h"

#include "Collision_DynamicObject.h"
#include "Duskvale_PhysicsBody.h"
#include "Lumora_CollisionInfo.h"
#include "Lumora_GameObject.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"

namespace Duskvale
{
namespace
{
// The plane the player and the blocks collide on.
const std::uint32_t GatePlane = 0;
} // namespace

Lumora::Sprite* FindGate(const std::string& name)
{
    // Any sprite of that name counts, and the first one found is returned.
    return FindObject<Lumora::Sprite>(name);
}

bool IsGateClosed(const Lumora::Sprite* gate)
{
    return gate != nullptr && gate->GetVisible();
}

bool IsGateOpen(const Lumora::Sprite* gate)
{
    return gate != nullptr && !gate->GetVisible();
}

void OpenGate(Lumora::Sprite* gate)
{
    if (gate == nullptr)
        return;
    // A gate without a collision object changes only its visibility.
    if (Collision2D::DynamicObject* collision = gate->GetCollisionObject())
        collision->SetCanCollid(GatePlane, false);
    gate->SetVisible(false);
}

void CloseGate(Lumora::Sprite* gate)
{
    if (gate == nullptr)
        return;
    if (Collision2D::DynamicObject* collision = gate->GetCollisionObject())
        collision->SetCanCollid(GatePlane, true);
    gate->SetVisible(true);
}

bool Touches(Lumora::GameObject* toucher, const std::string& touched)
{
    return toucher != nullptr && toucher->GetCollisionInfo().IsCollidedWithSprite(Core::String(touched), false);
}

bool Touches(const std::string& toucher, const std::string& touched)
{
    return Touches(FindObject<Lumora::GameObject>(toucher), touched);
}

void PlayNamedSound(const std::string& name)
{
    if (Lumora::Sound* sound = FindObject<Lumora::Sound>(name))
        sound->Play(true);
}

void HandOverBodies(const PhysicsBodyList& bodies)
{
    // Clearing first means the previous section's bodies stop following the flips; null entries
    // are skipped.
    GravityBodyList.clear();
    for (PhysicsBody* body : bodies)
        if (body != nullptr)
            GravityBodyList.push_back(body);
    // The gravity is reapplied only after the whole list is built, so every body of the new
    // section takes it in the same call.
    ReapplyGravityToAll(true);
}

PhysicsBody* CollectBody(const std::string& name, PhysicsBodyList& list, const std::string& newName)
{
    PhysicsBody* body = FindObject<PhysicsBody>(name);
    if (body == nullptr)
        return nullptr;
    list.push_back(body);
    body->SetName(Core::String(newName));
    return body;
}

} // namespace Duskvale
