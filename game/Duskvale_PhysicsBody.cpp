#include "Duskvale_PhysicsBody.h"

#include <algorithm>

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Core_SmartPointer.h"
#include "Duskvale_GameState.h"
#include "Physics_Force.h"

DUSKVALE_CLASS_FUNCTIONS(PhysicsBody)

PhysicsBody::PhysicsBody() : startPosition(0.0f, 0.0f) {}

PhysicsBody::PhysicsBody(const Lumora::SpriteAnimationList& animations)
    : Lumora::Sprite(animations), startPosition(0.0f, 0.0f)
{
}

PhysicsBody::PhysicsBody(const PhysicsBody& other) : Lumora::Sprite(other), startPosition(0.0f, 0.0f) {}

namespace
{
void Forget(PhysicsBodyList& list, const PhysicsBody* body)
{
    list.erase(std::remove(list.begin(), list.end(), body), list.end());
}
} // namespace

// The lists do not own their entries: a body leaves them when it goes, so
// that a re-application never reaches a destroyed one.
PhysicsBody::~PhysicsBody()
{
    Forget(PlayerList, this);
    Forget(GravityBodyList, this);
}

Core::Object* PhysicsBody::Clone() const
{
    return LUMORA_NEW PhysicsBody(*this);
}

void PhysicsBody::OnStart()
{
    startPosition = GetPosition();
}

void PhysicsBody::Update(float /*dt*/) {}

void PhysicsBody::ApplyGravity() {}

void PhysicsBody::ReplaceGravityForce(std::int32_t& forceIndex, const Math::Vector2D& direction)
{
    if (GetPhysicsId() == 0)
        return;
    RemoveForce(forceIndex);
    // The body takes its own reference; a force it refuses goes with ours.
    const Core::SmartPointer<Physics2D::Force> gravity(
        LUMORA_NEW Physics2D::GravityForce(direction, static_cast<float>(GravityMagnitude)));
    int index = forceIndex;
    if (AddForce(gravity.Get(), &index))
        forceIndex = index;
}

void ReapplyGravityToAll(bool skipPlayers)
{
    if (!skipPlayers)
        for (PhysicsBody* player : PlayerList)
            player->ApplyGravity();
    for (PhysicsBody* body : GravityBodyList)
        body->ApplyGravity();
}
