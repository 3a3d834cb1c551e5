#pragma once
// Test-only bridge between the collision engine and the physics engine, as
// the game framework will build it: a fake owner per object (collision id and
// body handle, user data of both its moving object and its body), the
// contact-list callback that turns collision records into contacts, and a
// frame driver in the game's order.

#if defined(LUMORA_HAVE_COLLISION) && __has_include("Collision_Engine.h")
#define LUMORA_PHYSICS_BRIDGE 1

#include <cstdint>
#include <memory>
#include <vector>

#include "Collision_Engine.h"
#include "PhysicsTestSupport.h"
#include "Physics_PhysicsEngine.h"

namespace PhysicsTest
{

struct Owner
{
    std::uint32_t collisionId = 0;
    std::uint32_t bodyHandle = 0;
    Collision2D::DynamicObject* object = nullptr; // owned by its layer
    class Bridge* bridge = nullptr;
};

class Bridge
{
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    // One collision layer over (-1000, -500) .. (1000, 1500); a physics
    // engine as the game sets it up (scale 15, 150 iterations).
    Bridge();
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // A 32 x 32 box of four outward-facing segments (collision type 1,
    // thickness 4, update on idle, plane 0) with a body of mass 1, inertia
    // 0, Euler integrators and gravity (0, -1) x 9.8, placed at `centre`.
    Owner* AddBox(const Math::Vector2D& centre);
    // A static segment from a to b (its front is the left of a -> b).
    void AddStaticSegment(const Math::Vector2D& a, const Math::Vector2D& b);
    // Position, then previous pose = current pose.
    void Place(Owner* owner, const Math::Vector2D& position);

    // Physics velocity step, collision pass, physics position step.
    void Frame();

    Physics2D::RigidBody* Body(const Owner* owner) const;
    Math::Vector2D Position(const Owner* owner) const { return Body(owner)->GetPosition(); }
    // The body's velocity in world units per second before the scale.
    Math::Vector2D Velocity(const Owner* owner) const;
    void SetVelocity(const Owner* owner, const Math::Vector2D& velocity);

    // Contact coefficients the callback uses.
    float restitution = 0.3f;
    float friction = 0.5f;
    // Whether the body callbacks write the pose back into the body, as the
    // framework's game object does.
    bool writeBodyPose = true;

    Collision2D::CollisionEngine collision;
    Physics2D::PhysicsEngine physics;

private:
    static void UpdateContactList(Physics2D::PhysicsEngine* engine, void* data);
    static int OnBodyMoved(Physics2D::RigidBody* body, void* data);
    static int OnBodyMovedOld(Physics2D::RigidBody* body, void* data);
    static int FollowBody(Physics2D::RigidBody* body, void* data, bool corrected);
    void AddContacts();

    Collision2D::CollisionActor* m_Actor = nullptr;
    std::vector<std::unique_ptr<Owner>> m_Owners;
    std::int32_t m_Layer = 0;
};

// Half the side of the bridge's boxes: a box standing on y = 0 has its
// centre at this height.
constexpr float BoxHalfSize = 16.0f;

// A bridge with a floor from x = -2000 to 2000 at y = 0, stored left to
// right so that its front faces up.
class BridgeFixture : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        bridge.reset(new Bridge);
        bridge->AddStaticSegment(Math::Vector2D(-2000.0f, 0.0f), Math::Vector2D(2000.0f, 0.0f));
    }

    void TearDown() override
    {
        bridge.reset();
        PhysicsFixture::TearDown();
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            bridge->Frame();
    }

    std::unique_ptr<Bridge> bridge;
};

} // namespace PhysicsTest

#endif
