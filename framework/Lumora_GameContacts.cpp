// The bridge from the collision engine's contact records to the physics
// engine's contacts: every contact point found for an object with a rigid
// body becomes one physics contact, when the game's contact hook wants it.

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Physics_Contact.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"

namespace Lumora
{

bool g_OneWayCollision = false;

namespace
{
// Where the object stood in world terms when a record of its collision
// object was made: the record keeps the collision object's own position,
// which is the object's position less its centre. The contact measures how
// far each body moved since then from the body's position, which is the
// object's, so the centre goes back in.
Math::Vector2D WorldContactPosition(const GameObject& object, const Math::Vector2D& recorded)
{
    const Collision2D::DynamicObject* moving = object.GetCollisionObject();
    return moving ? recorded + moving->GetCenter() : recorded;
}

constexpr float DefaultCoefficient1 = 0.3f;
constexpr float DefaultCoefficient2 = 0.5f;

// What one contact point needs besides the point and the normal.
struct PointContact
{
    GameObject* object;
    GameObject* other; // null: static geometry
    std::uint32_t handle1;
    std::uint32_t handle2;
    Math::Vector2D reference1;
    Math::Vector2D reference2;
    bool twoBody;
};

// Asks the hook once per point of the record and adds every accepted one.
void AddPoints(Game& game, Physics2D::PhysicsEngine& physics, const Collision2D::ShapeContactRecord& record,
               const PointContact& pair)
{
    std::int32_t points = record.numberOfIntersectedPoints;
    if (points > 4)
        points = 4;
    for (std::int32_t k = 0; k < points; ++k)
    {
        float coefficient1 = DefaultCoefficient1;
        float coefficient2 = DefaultCoefficient2;
        g_OneWayCollision = false;
        if (!game.OnPhysicsContact(pair.object, pair.other, &coefficient1, &coefficient2))
            continue;
        // A one-sided contact binds the object to the world: the other one is
        // not pushed.
        const std::uint32_t handle2 = g_OneWayCollision ? 0 : pair.handle2;
        Core::SmartPointer<Physics2D::Contact> contact(LUMORA_NEW Physics2D::Contact(
            record.contactPoint[k], record.normal[k], pair.reference1, pair.reference2, record.penetrationDistance,
            coefficient1, coefficient2, pair.twoBody ? 1 : 0));
        physics.AddContact(pair.handle1, handle2, contact);
    }
}
} // namespace

void Game::UpdateContactList(Physics2D::PhysicsEngine* /*engine*/, void* game)
{
    if (game != nullptr)
        static_cast<Game*>(game)->AddContacts();
}

void Game::AddContacts()
{
    Physics2D::PhysicsEngine* physics = m_PhysicsEngine;
    Collision2D::CollisionEngine* collision = m_CollisionEngine;
    if (!physics || !collision)
        return;

    // By index: a hook may not add bodies, but the list is read afresh each
    // slot all the same.
    Physics2D::PhysicsEngine::BodyList& bodies = physics->GetRigidBodyList();
    for (std::size_t slot = 0; slot < bodies.size(); ++slot)
    {
        Physics2D::RigidBody* body = bodies[slot].Get();
        if (!body)
            continue;
        // A body a load left without an owner contributes nothing.
        GameObject* a = static_cast<GameObject*>(body->GetData());
        if (!a)
            continue;
        Collision2D::CollisionResults* results = a->GetCollisionInfo().GetResults();
        if (!results)
            continue;
        const std::uint32_t handleA = a->GetPhysicsId();

        // Contacts with other moving objects.
        for (std::int32_t g = 0; g < results->dgeoCount && std::size_t(g) < results->dgeoContacts.size(); ++g)
        {
            const Collision2D::DGEO_C& record = results->dgeoContacts[std::size_t(g)];
            // The other object was removed, or a load left it without an
            // owner.
            GameObject* other = static_cast<GameObject*>(record.otherUserData);
            if (!other)
                continue;

            // The other body's reference: where the other object stood when
            // it met this one, as its own records tell; else where it is.
            Math::Vector2D reference2 = other->GetPosition();
            if (const Collision2D::CollisionResults* otherResults = other->GetCollisionInfo().GetResults())
                for (std::int32_t h = 0; h < otherResults->dgeoCount && std::size_t(h) < otherResults->dgeoContacts.size();
                     ++h)
                {
                    const Collision2D::DGEO_C& back = otherResults->dgeoContacts[std::size_t(h)];
                    if (back.otherUserData == a)
                        reference2 = WorldContactPosition(*other, back.contactPosition);
                }

            const PointContact pair = {a,          other, handleA, other->GetPhysicsId(),
                                       WorldContactPosition(*a, record.contactPosition), reference2, true};
            for (std::int32_t i = 0;
                 i < record.currentLineSegmentsNumber && std::size_t(i) < record.lineSegments.size(); ++i)
                AddPoints(*this, *physics, record.lineSegments[std::size_t(i)], pair);
            for (std::int32_t i = 0; i < record.currentCirclesNumber && std::size_t(i) < record.circles.size(); ++i)
                AddPoints(*this, *physics, record.circles[std::size_t(i)], pair);
        }

        // Contacts with static line segments, then static circles.
        for (std::int32_t i = 0; i < results->lineSegmentCount && std::size_t(i) < results->lineSegmentContacts.size();
             ++i)
        {
            const Collision2D::LNS_C& record = results->lineSegmentContacts[std::size_t(i)];
            AddPoints(*this, *physics, record,
                      PointContact{a, nullptr, handleA, 0, WorldContactPosition(*a, record.contactPosition),
                                   Math::Vector2D(), false});
        }
        for (std::int32_t i = 0; i < results->circleCount && std::size_t(i) < results->circleContacts.size(); ++i)
        {
            const Collision2D::CIR_C& record = results->circleContacts[std::size_t(i)];
            AddPoints(*this, *physics, record,
                      PointContact{a, nullptr, handleA, 0, WorldContactPosition(*a, record.contactPosition),
                                   Math::Vector2D(), false});
        }
    }
}

} // namespace Lumora
