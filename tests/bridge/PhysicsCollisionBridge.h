#pragma once
// Bridge between the collision engine and the physics engine, as the game
// framework will build it, for the tests and the benchmarks: a fake owner per
// object (collision id and body handle, user data of both its moving object
// and its body), the contact-list callback that turns collision records into
// contacts, and a frame driver in the game's order. It holds no test
// framework; the GoogleTest fixture over it is tests/physics/PhysicsBridgeFixture.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "Collision_Engine.h"
#include "Physics_PhysicsEngine.h"

namespace PhysicsTest
{

struct Owner
{
    std::uint32_t collisionId = 0;
    std::uint32_t bodyHandle = 0; // 0: a collision object without a body
    Collision2D::DynamicObject* object = nullptr; // owned by its layer
    class Bridge* bridge = nullptr;
};

// The world a bridge builds: one collision layer with its grid, and the
// physics engine's settings.
struct BridgeSettings
{
    Math::Vector2D gridOrigin = Math::Vector2D(-1000.0f, -500.0f);
    std::int32_t gridWidth = 2000;
    std::int32_t gridHeight = 2000;
    std::int32_t cellSize = 100;
    // Magnitude of every body's gravity force before the velocity scale 15:
    // the level builders' 9.8 (147 units/s^2) or the game's 100 (1,500).
    float gravity = 9.8f;
    std::uint32_t iterations = 150;
};

class Bridge
{
public:
    static constexpr float FrameTime = 1.0f / 60.0f;
    static constexpr float Scale = 15.0f;

    // By default one collision layer over (-1000, -500) .. (1000, 1500) with
    // cells of 100; a physics engine as the game sets it up (scale 15, 150
    // iterations).
    Bridge();
    explicit Bridge(const BridgeSettings& settings);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // A box of four outward-facing segments (collision type 1, thickness 4,
    // update on idle, plane 0) with a body of inertia 0, Euler integrators
    // and, for a mass above 0, gravity (0, -1) x the settings' magnitude,
    // placed at `centre`. A body of mass 0 moves only by the velocity given
    // to it. The one-argument form is a 32 x 32 box of mass 1.
    Owner* AddBox(const Math::Vector2D& centre);
    Owner* AddBox(const Math::Vector2D& centre, float halfWidth, float halfHeight, float mass = 1.0f);
    // The same with one circle of the given radius about the centre.
    Owner* AddCircle(const Math::Vector2D& centre, float radius, float mass = 1.0f);
    // A box-shaped moving collision object without a body that never moves
    // and updates on idle (a hazard waiting for the player).
    Owner* AddIdleObject(const Math::Vector2D& centre, float halfWidth, float halfHeight);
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

    const std::vector<std::unique_ptr<Owner>>& Owners() const { return m_Owners; }
    std::int32_t LayerIndex() const { return m_Layer; }
    const BridgeSettings& Settings() const { return m_Settings; }

    // Contact coefficients the callback uses.
    float restitution = 0.3f;
    float friction = 0.5f;
    // Whether the body callbacks write the pose back into the body, as the
    // framework's game object does.
    bool writeBodyPose = true;

    Collision2D::CollisionEngine collision;
    Physics2D::PhysicsEngine physics;

private:
    enum class ShapeKind
    {
        Box,
        Circle
    };
    struct ActorEntry
    {
        ShapeKind kind;
        float a;
        float b;
        Collision2D::CollisionActor* actor;
    };

    static void UpdateContactList(Physics2D::PhysicsEngine* engine, void* data);
    static int OnBodyMoved(Physics2D::RigidBody* body, void* data);
    static int OnBodyMovedOld(Physics2D::RigidBody* body, void* data);
    static int FollowBody(Physics2D::RigidBody* body, void* data, bool corrected);
    void AddContacts();
    Collision2D::CollisionActor* Actor(ShapeKind kind, float a, float b);
    Owner* AddObject(Collision2D::CollisionActor* actor, const Math::Vector2D& centre, float mass, bool withBody);

    BridgeSettings m_Settings;
    std::vector<ActorEntry> m_Actors;
    std::vector<std::unique_ptr<Owner>> m_Owners;
    std::int32_t m_Layer = 0;
};

// Half the side of the bridge's default boxes: a box standing on y = 0 has
// its centre at this height.
constexpr float BoxHalfSize = 16.0f;

} // namespace PhysicsTest
