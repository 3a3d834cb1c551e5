#pragma once
// The base of every sprite of the game that moves under the physics engine:
// the player, the blocks, the spikes and the moving platforms. It remembers
// where it entered its layer and offers ApplyGravity, through which each kind
// of body rebuilds its own gravity force whenever the game-wide gravity
// direction changes. ReapplyGravityToAll walks the game's two body lists.
//
// The rigid body is the game object's own (the level builder gives it with
// AddPhysicalProperties); forces and velocity go through the game object.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Math_Vector2D.h"

class PhysicsBody : public Lumora::Sprite
{
    // The record itself lives in the game's registration unit.
    LUMORA_DECLARE_CLASS(PhysicsBody)

public:
    // The magnitude of every gravity force the game builds.
    static const std::uint32_t GravityMagnitude = 100;

    // Each leaves the start position at (0, 0).
    PhysicsBody();
    explicit PhysicsBody(const Lumora::SpriteAnimationList& animations);
    PhysicsBody(const PhysicsBody& other);
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    // Leaves PlayerList and GravityBodyList.
    ~PhysicsBody() override;

    // A copy-constructed PhysicsBody.
    Core::Object* Clone() const override;
    // Remembers the position; no script hook.
    void OnStart() override;
    // Nothing (no script hook); the bodies' per-frame logic goes here.
    void Update(float dt) override;
    // Rebuilds the body's gravity after a change of GravityDirection;
    // nothing here.
    virtual void ApplyGravity();

    // Where the body was when its layer started it; (0, 0) until then.
    Math::Vector2D startPosition;

protected:
    // Removes force number `forceIndex` from the rigid body and adds a
    // gravity force of GravityMagnitude along `direction` (a zero direction
    // gives a zero force), storing its number in `forceIndex`. Without a
    // rigid body nothing changes.
    void ReplaceGravityForce(std::int32_t& forceIndex, const Math::Vector2D& direction);
};

// ApplyGravity on every PlayerList entry (unless skipPlayers), then on every
// GravityBodyList entry, each in list order.
void ReapplyGravityToAll(bool skipPlayers);
