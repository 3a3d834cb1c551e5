/*
 * Couples the collision engine and the physics engine through one Owner per object, whose address
 * is the user data of both its moving collision object and its rigid body. The constructor builds
 * one collision layer and points the physics engine's contact-list callback at this bridge.
 * AddBox, AddCircle and AddIdleObject reuse a cached actor per shape and size, register a
 * collision object on the layer and, except for idle objects, a body whose move callbacks copy its
 * pose into the collision object. Frame runs the physics velocity step, the collision pass and the
 * physics position step, and AddContacts turns each body's collision results into physics
 * contacts.
 */
#include "PhysicsCollisionBridge.h"

#include "Physics_Force.h"

namespace PhysicsTest
{

Bridge::Bridge() : Bridge(BridgeSettings()) {}

Bridge::Bridge(const BridgeSettings& settings) : m_Settings(settings)
{
    // Clearing first leaves the layer added below as the engine's only layer.
    collision.Clear();
    m_Layer = collision.AddLayer();
    collision.SetCollisionProperties(static_cast<std::uint32_t>(m_Layer), settings.gridOrigin, settings.gridWidth,
                                     settings.gridHeight, settings.cellSize);
    physics.SetScale(Scale);
    physics.SetAccuracy(settings.iterations);
    // The engine gets a plain function and this bridge as its data; UpdateContactList casts that
    // data back to reach AddContacts.
    physics.SetContactListUpdate(&Bridge::UpdateContactList);
    physics.SetContactListUpdateData(this);
}

Bridge::~Bridge()
{
    // Both engines are cleared before the cached actors are deleted, so no collision object still
    // refers to an actor when it goes.
    physics.Clear();
    collision.Clear();
    for (const ActorEntry& entry : m_Actors)
        Collision2D::DeleteActorTree(entry.actor);
}

// One actor per shape and size, with one animation of one frame.
Collision2D::CollisionActor* Bridge::Actor(ShapeKind kind, float a, float b)
{
    // Lookup by exact float equality of kind and sizes; a circle is stored with a == b == radius,
    // so two circles match only on the same radius.
    for (const ActorEntry& entry : m_Actors)
        if (entry.kind == kind && entry.a == a && entry.b == b)
            return entry.actor;

    Collision2D::CollisionActor* actor = LUMORA_NEW Collision2D::CollisionActor();
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
    using Math::Vector2D;
    // For the default box (a = b = 16) the corners run (16,-16), (-16,-16), (-16,16), (16,16) and
    // back, clockwise with y up; segment ids are 1 to 4.
    if (kind == ShapeKind::Box)
    {
        // Four segments wound so that each faces outwards.
        frame->SetBoundingRectangle(Collision2D::LumRect(b, -a, a, -b), true);
        frame->AddCollisionLineSegment(Vector2D(a, -b), Vector2D(-a, -b), 1, true);
        frame->AddCollisionLineSegment(Vector2D(-a, -b), Vector2D(-a, b), 2, true);
        frame->AddCollisionLineSegment(Vector2D(-a, b), Vector2D(a, b), 3, true);
        frame->AddCollisionLineSegment(Vector2D(a, b), Vector2D(a, -b), 4, true);
    }
    else
    {
        frame->SetBoundingRectangle(Collision2D::LumRect(a, -a, a, -a), true);
        frame->AddCollisionCircle(Vector2D(0.0f, 0.0f), a, 1, true);
    }
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    // The actor stays in m_Actors for reuse and is deleted only in the destructor.
    m_Actors.push_back(ActorEntry{kind, a, b, actor});
    return actor;
}

Owner* Bridge::AddObject(Collision2D::CollisionActor* actor, const Math::Vector2D& centre, float mass, bool withBody)
{
    // Owners are held by unique_ptr so each keeps its address while the vector grows; that address
    // is stored in the collision object and the body.
    m_Owners.push_back(std::unique_ptr<Owner>(new Owner));
    Owner* owner = m_Owners.back().get();
    owner->bridge = this;

    Collision2D::DynamicObject* object = LUMORA_NEW Collision2D::DynamicObject();
    object->SetZCollision(0);
    object->SetCanCollid(0, true);
    object->SetUpdateOnIdle(true);
    object->SetCollisionType(1);
    object->SetCollisionThickness(4.0f);
    // The shared actor is attached by pointer, which is why one cached actor can serve many
    // objects.
    object->AddCollisionData(actor, 0, 0);
    object->SetUserData(owner);
    owner->object = object;
    // The returned collision id is what Place, FollowBody and AddContacts use to reach this object
    // in the engine.
    owner->collisionId = collision.AddCollisionObject(object, static_cast<std::uint32_t>(m_Layer), centre);
    // An object without a body keeps bodyHandle 0, which AddContacts and the scene world use to
    // skip it; resetting its old state makes its first collision pass see no movement.
    if (!withBody)
    {
        owner->object->ResetOldState();
        return owner;
    }

    // Inertia 0 and mass as given; the body calls OnBodyMoved and OnBodyMovedOld with this owner
    // as data.
    Core::SmartPointer<Physics2D::RigidBody> body(LUMORA_NEW Physics2D::RigidBody(
        Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0, &Bridge::OnBodyMoved, &Bridge::OnBodyMovedOld, owner));
    body->SetPosition(centre);
    // Only a positive mass gets gravity, so a mass-0 body keeps whatever velocity it is given.
    if (mass > 0.0f)
        body->AddForce(Core::SmartPointer<Physics2D::Force>(
            LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), m_Settings.gravity)));
    owner->bodyHandle = physics.AddRigidBody(body);
    // Place runs after the body is registered, since it needs bodyHandle to move the body too.
    Place(owner, centre);
    return owner;
}

Owner* Bridge::AddBox(const Math::Vector2D& centre)
{
    return AddBox(centre, BoxHalfSize, BoxHalfSize, 1.0f);
}

Owner* Bridge::AddBox(const Math::Vector2D& centre, float halfWidth, float halfHeight, float mass)
{
    return AddObject(Actor(ShapeKind::Box, halfWidth, halfHeight), centre, mass, true);
}

Owner* Bridge::AddCircle(const Math::Vector2D& centre, float radius, float mass)
{
    return AddObject(Actor(ShapeKind::Circle, radius, radius), centre, mass, true);
}

Owner* Bridge::AddIdleObject(const Math::Vector2D& centre, float halfWidth, float halfHeight)
{
    return AddObject(Actor(ShapeKind::Box, halfWidth, halfHeight), centre, 0.0f, false);
}

void Bridge::AddStaticSegment(const Math::Vector2D& a, const Math::Vector2D& b)
{
    Collision2D::StaticCollisionLineSegment* shape = LUMORA_NEW Collision2D::StaticCollisionLineSegment();
    shape->SetLineSegment(LUMORA_NEW Math::LineSegment2D(a, b));
    shape->SetZCollision(0);
    collision.AddCollisionObject(shape, static_cast<std::uint32_t>(m_Layer), Math::Vector2D());
}

// Setting both positions and then resetting the old state keeps the body and the collision object
// at one spot, with no sweep from the previous pose in the next pass.
void Bridge::Place(Owner* owner, const Math::Vector2D& position)
{
    physics.SetRigidBodyPosition(owner->bodyHandle, position);
    collision.SetObjectPosition(owner->collisionId, position);
    owner->object->ResetOldState();
}

// The collision pass sits between the two physics steps so that the position step sees this
// frame's collision results.
void Bridge::Frame()
{
    physics.Update(FrameTime);
    collision.Update(FrameTime);
    physics.PostCollisionUpdate(FrameTime);
}

Physics2D::RigidBody* Bridge::Body(const Owner* owner) const
{
    return physics.GetRigidBody(owner->bodyHandle).Get();
}

Math::Vector2D Bridge::Velocity(const Owner* owner) const
{
    Math::Vector2D velocity;
    // GetRigidBodyVelocity is called on a non-const engine, so the const accessor casts it away.
    const_cast<Physics2D::PhysicsEngine&>(physics).GetRigidBodyVelocity(owner->bodyHandle, velocity);
    return velocity;
}

void Bridge::SetVelocity(const Owner* owner, const Math::Vector2D& velocity)
{
    physics.SetRigidBodyVelocity(owner->bodyHandle, velocity);
}

// After a velocity step the game object takes the body's pose as its own,
// hands it to its collision object (as the current pose; after a position
// correction as the previous pose) and back to the body.
int Bridge::FollowBody(Physics2D::RigidBody* body, void* data, bool corrected)
{
    // data is the Owner passed to the body's constructor in AddObject.
    Owner* owner = static_cast<Owner*>(data);
    Collision2D::CollisionEngine& engine = owner->bridge->collision;
    const Math::Vector2D position = body->GetPosition();
    const float degrees = body->GetOrientation();
    // corrected selects the previous pose (OnBodyMovedOld) instead of the current one
    // (OnBodyMoved).
    if (corrected)
    {
        engine.SetObjectOldPosition(owner->collisionId, position);
        engine.SetObjectOldOrientation(owner->collisionId, degrees);
    }
    else
    {
        engine.SetObjectPosition(owner->collisionId, position);
        engine.SetObjectOrientation(owner->collisionId, degrees);
    }
    // This writes back the very values just read, mirroring the framework's game object; tests can
    // switch it off through writeBodyPose.
    if (owner->bridge->writeBodyPose)
    {
        body->SetPosition(position);
        body->SetOrientation(degrees);
    }
    return 0;
}

int Bridge::OnBodyMoved(Physics2D::RigidBody* body, void* data)
{
    return FollowBody(body, data, false);
}

int Bridge::OnBodyMovedOld(Physics2D::RigidBody* body, void* data)
{
    return FollowBody(body, data, true);
}

void Bridge::UpdateContactList(Physics2D::PhysicsEngine*, void* data)
{
    static_cast<Bridge*>(data)->AddContacts();
}

void Bridge::AddContacts()
{
    using Collision2D::CIR_C;
    using Collision2D::DGEO_C;
    using Collision2D::LNS_C;
    Physics2D::PhysicsEngine::BodyList& bodies = physics.GetRigidBodyList();
    // Null slots in the body list are skipped, as are bodies whose data has no collision id.
    for (std::size_t slot = 0; slot < bodies.size(); ++slot)
    {
        if (!bodies[slot])
            continue;
        Owner* a = static_cast<Owner*>(bodies[slot]->GetData());
        if (!a || !a->collisionId)
            continue;
        Collision2D::CollisionResults* results = collision.GetCollisionResults(a->collisionId);
        if (!results)
            continue;

        // Contacts with other moving objects.
        for (std::int32_t g = 0; g < results->dgeoCount; ++g)
        {
            const DGEO_C& record = results->dgeoContacts[static_cast<std::size_t>(g)];
            Owner* other = static_cast<Owner*>(record.otherUserData);
            // Objects without a body (hazards) make no contacts.
            if (!other || !other->bodyHandle)
                continue;
            // The reference point defaults to the other body's position; if the other's results
            // also list a, the last such record's contact position replaces it.
            Math::Vector2D reference = Position(other);
            if (Collision2D::CollisionResults* otherResults = collision.GetCollisionResults(other->collisionId))
                for (std::int32_t h = 0; h < otherResults->dgeoCount; ++h)
                    if (otherResults->dgeoContacts[static_cast<std::size_t>(h)].otherUserData == a)
                        reference = otherResults->dgeoContacts[static_cast<std::size_t>(h)].contactPosition;

            // One contact per intersected point of each shape record, each with the bridge's
            // current restitution and friction and a final argument of 1 for a body-to-body
            // contact.
            auto add = [&](const Collision2D::ShapeContactRecord& shape) {
                for (std::int32_t k = 0; k < shape.numberOfIntersectedPoints; ++k)
                    physics.AddContact(a->bodyHandle, other->bodyHandle,
                                       Core::SmartPointer<Physics2D::Contact>(LUMORA_NEW Physics2D::Contact(
                                           shape.contactPoint[k], shape.normal[k], record.contactPosition, reference,
                                           shape.penetrationDistance, restitution, friction, 1)));
            };
            for (std::int32_t i = 0; i < record.currentLineSegmentsNumber; ++i)
                add(record.lineSegments[static_cast<std::size_t>(i)]);
            for (std::int32_t i = 0; i < record.currentCirclesNumber; ++i)
                add(record.circles[static_cast<std::size_t>(i)]);
        }

        // Contacts with static segments and circles.
        auto addStatic = [&](const Collision2D::ShapeContactRecord& shape) {
            for (std::int32_t k = 0; k < shape.numberOfIntersectedPoints; ++k)
                physics.AddContact(a->bodyHandle, 0,
                                   Core::SmartPointer<Physics2D::Contact>(LUMORA_NEW Physics2D::Contact(
                                       shape.contactPoint[k], shape.normal[k], shape.contactPosition, Math::Vector2D(),
                                       shape.penetrationDistance, restitution, friction, 0)));
        };
        // Static segments and circles come from separate arrays of the same result record, both
        // counted by their own fields.
        for (std::int32_t i = 0; i < results->lineSegmentCount; ++i)
            addStatic(results->lineSegmentContacts[static_cast<std::size_t>(i)]);
        for (std::int32_t i = 0; i < results->circleCount; ++i)
            addStatic(results->circleContacts[static_cast<std::size_t>(i)]);
    }
}

} // namespace PhysicsTest
