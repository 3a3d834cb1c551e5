// A game object and its engines: the collision object and rigid body it holds
// by id hear every setter, the body's moves come back through the setters,
// and ids never outlive what they name.

#include <gtest/gtest.h>

#include "Collision_Engine.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObject.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"
#include "Physics_PhysicsEngine.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using Lumora::GameObject;
using Math::Vector2D;

// A game object with a moving collision object in collision layer 0 and a
// rigid body of mass 1.
struct PhysicalObject
{
    // Adds a collision layer only when the engine has none, so two of these in the same engines
    // share layer 0. The position is set before the collision object and body are attached, which
    // is why the body starts at the object's pose.
    explicit PhysicalObject(ScopedEngines& engines, Vector2D position = Vector2D(0, 0))
    {
        if (engines.Collision().GetLayerCount() == 0)
            engines.Collision().AddLayer();
        object = LUMORA_NEW GameObject;
        object->SetPosition(position);
        moving = LUMORA_NEW Collision2D::DynamicObject;
        object->AddCollision(moving, 0);
        object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Vector2D(0, 0)), 0);
    }

    // Looks the body up again on each call through the object's current physics id. After Cleanup
    // the engine holds nothing under the old id, so Get() yields null.
    Physics2D::RigidBody* Body(ScopedEngines& engines) const
    {
        return engines.Physics().GetRigidBody(object->GetPhysicsId()).Get();
    }

    SmartPointer<GameObject> object;
    // The same pointer handed to AddCollision, kept so tests can read the collision object's state
    // directly instead of going through the engine.
    Collision2D::DynamicObject* moving = nullptr;
};

// Both ids must be non-zero and each side must point at the other: the collision object's user
// data and the body's data are the game object. Each setter must then reach both engines.
TEST(GameObjectEngines, PositionAndAngleReachTheCollisionObjectAndTheBody)
{
    ScopedEngines engines;
    PhysicalObject physical(engines, Vector2D(1, 2));
    ASSERT_NE(0u, physical.object->GetCollisionId());
    ASSERT_NE(0u, physical.object->GetPhysicsId());
    EXPECT_EQ(physical.moving, physical.object->GetCollisionObject());
    EXPECT_EQ(physical.object.Get(), physical.moving->GetUserData());
    Physics2D::RigidBody* body = physical.Body(engines);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(physical.object.Get(), body->GetData());
    EXPECT_EQ(Vector2D(1, 2), body->GetPosition()) << "the body starts at the object's pose";

    physical.object->SetPosition(30, -5);
    physical.object->SetRotationAngle(45);
    EXPECT_EQ(Vector2D(30, -5), physical.moving->GetPosition());
    EXPECT_FLOAT_EQ(45.0f, physical.moving->GetOrientation());
    EXPECT_EQ(Vector2D(30, -5), body->GetPosition());
    // The body's orientation is compared within a tolerance, while the collision object's uses
    // exact float equality.
    EXPECT_NEAR(45.0f, body->GetOrientation(), 1e-4f);

    // SetOldPosition moves the body and also the object's own position, both to (7, 8).
    physical.object->SetOldPosition(Vector2D(7, 8));
    EXPECT_EQ(Vector2D(7, 8), body->GetPosition());
    EXPECT_EQ(Vector2D(7, 8), physical.object->GetPosition());
}

// The centre goes to the body's mass properties while its mass stays 1. A scale of (4, 4) changes
// neither the collision bounding rectangle nor the mass or inertia.
TEST(GameObjectEngines, CentreMovesTheBodysCentreOfMassAndScaleReachesNoEngine)
{
    ScopedEngines engines;
    PhysicalObject physical(engines);
    physical.object->SetCenter(Vector2D(3, 4));
    Physics2D::MassProperties mass;
    ASSERT_TRUE(engines.Physics().GetMassProperties(physical.object->GetPhysicsId(), mass));
    EXPECT_EQ(Vector2D(3, 4), mass.GetCenterOfMass());
    EXPECT_EQ(1.0f, mass.GetMass());

    const Collision2D::LumRect before =
        engines.Collision().GetObjectBoundingRectangle(physical.object->GetCollisionId());
    physical.object->SetScale(4, 4);
    EXPECT_EQ(before, engines.Collision().GetObjectBoundingRectangle(physical.object->GetCollisionId()));
    ASSERT_TRUE(engines.Physics().GetMassProperties(physical.object->GetPhysicsId(), mass));
    EXPECT_EQ(1.0f, mass.GetMass());
    EXPECT_EQ(1.0f, mass.GetInertia());
}

// A second AddPhysicalProperties call returns false and keeps the first body's id, so no second
// body replaces it.
TEST(GameObjectEngines, ASecondBodyIsRefused)
{
    ScopedEngines engines;
    PhysicalObject physical(engines);
    const std::uint32_t id = physical.object->GetPhysicsId();
    EXPECT_FALSE(physical.object->AddPhysicalProperties(Physics2D::MassProperties(2.0f, 2.0f, Vector2D(0, 0)), 0));
    EXPECT_EQ(id, physical.object->GetPhysicsId());
}

// The child is mounted at x = 10 under a parent at the origin. After one step it must sit at 10
// plus the parent's displacement. Only a positive x is required, so the exact integration of 6
// units/s over 0.5 s is not fixed here.
TEST(GameObjectEngines, OnePhysicsStepMovesObjectCollisionObjectAndChild)
{
    ScopedEngines engines;
    PhysicalObject physical(engines, Vector2D(0, 0));
    SmartPointer<GameObject> child = LUMORA_NEW GameObject;
    child->SetPosition(10, 0);
    physical.object->Mount(child);

    ASSERT_TRUE(physical.object->SetVelocity(Vector2D(6, 0)));
    engines.Physics().Update(0.5f);

    const Vector2D moved = physical.object->GetPosition();
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_EQ(physical.Body(engines)->GetPosition(), moved);
    EXPECT_EQ(moved, physical.moving->GetPosition());
    EXPECT_FLOAT_EQ(10.0f + moved.x, child->GetPosition().x);

    // The position step hands its correction over as the previous pose.
    GameObject::OnBodyMovedOld(physical.Body(engines), physical.object.Get());
    // After the post-collision callback, the collision object's previous position equals the
    // stepped position.
    EXPECT_EQ(moved, physical.moving->GetOldPosition());
}

// Velocity (3, 4) has speed 5. SetSpeed(10) keeps the direction (0.6, 0.8), giving (6, 8).
// Direction (0, -2) reads back as unit length, (0, -1).
TEST(GameObjectEngines, VelocityQueriesWorkThroughTheBodyAndFailWithoutOne)
{
    ScopedEngines engines;
    PhysicalObject physical(engines);
    ASSERT_TRUE(physical.object->SetVelocity(Vector2D(3, 4)));
    float speed = 0;
    ASSERT_TRUE(physical.object->GetSpeed(speed));
    EXPECT_NEAR(5.0f, speed, 1e-4f);
    ASSERT_TRUE(physical.object->SetSpeed(10));
    Vector2D velocity;
    ASSERT_TRUE(physical.object->GetVelocity(velocity));
    EXPECT_NEAR(6.0f, velocity.x, 1e-4f);
    EXPECT_NEAR(8.0f, velocity.y, 1e-4f);
    ASSERT_TRUE(physical.object->SetVelocityDirection(Vector2D(0, -2)));
    ASSERT_TRUE(physical.object->GetVelocityDirection(velocity));
    EXPECT_NEAR(0.0f, velocity.x, 1e-4f);
    EXPECT_NEAR(-1.0f, velocity.y, 1e-4f);
    int index = -1;
    EXPECT_TRUE(physical.object->AddForce(LUMORA_NEW Physics2D::GravityForce(Vector2D(0, -1), 9.8f), &index));
    // The first force added gets index 0, and that index removes it again.
    EXPECT_EQ(0, index);
    EXPECT_TRUE(physical.object->RemoveForce(index));

    // An object with no body refuses every velocity and force call with false.
    SmartPointer<GameObject> plain = LUMORA_NEW GameObject;
    EXPECT_FALSE(plain->SetVelocity(Vector2D(1, 1)));
    EXPECT_FALSE(plain->GetSpeed(speed));
    EXPECT_FALSE(plain->SetSpeed(2));
    SmartPointer<Physics2D::Force> kept = LUMORA_NEW Physics2D::GravityForce(Vector2D(0, -1), 1.0f);
    EXPECT_FALSE(plain->AddForce(kept.Get()));
    // A refused force is not retained: its count stays at the caller's single reference.
    EXPECT_EQ(1, kept->GetReferenceCount()) << "a refused force stays the caller's";
}

// Cleanup removes both engine entries and zeroes the physics id. The collision id stays readable,
// but the attached id and the collision object are cleared.
TEST(GameObjectEngines, CleanupGivesUpBothAndTheStaleCollisionIdReachesNothing)
{
    ScopedEngines engines;
    PhysicalObject physical(engines, Vector2D(5, 5));
    const std::uint32_t collisionId = physical.object->GetCollisionId();
    const std::uint32_t physicsId = physical.object->GetPhysicsId();

    physical.object->Cleanup();
    EXPECT_EQ(nullptr, engines.Collision().GetCollisionObject(collisionId));
    EXPECT_EQ(nullptr, engines.Physics().GetRigidBody(physicsId).Get());
    EXPECT_EQ(0u, physical.object->GetPhysicsId());
    EXPECT_EQ(collisionId, physical.object->GetCollisionId()) << "the id stays readable";
    EXPECT_EQ(0u, physical.object->GetAttachedCollisionId());
    EXPECT_EQ(nullptr, physical.object->GetCollisionObject());

    // The layer hands the freed slot to the next moving object: nothing of
    // the cleaned-up object may reach it.
    PhysicalObject next(engines, Vector2D(50, 50));
    // The stale object's setters, a second Cleanup and RemoveCollision must all leave the new
    // owner of that slot untouched.
    ASSERT_EQ(collisionId, next.object->GetCollisionId());
    physical.object->SetPosition(-1, -1);
    physical.object->SetRotationAngle(30);
    physical.object->Cleanup();
    physical.object->RemoveCollision();
    EXPECT_EQ(Vector2D(50, 50), next.moving->GetPosition());
    EXPECT_EQ(0.0f, next.moving->GetOrientation());
    EXPECT_EQ(next.moving, engines.Collision().GetCollisionObject(collisionId));
    EXPECT_FALSE(physical.object->ObjectInCollision());
}

// Adding a second collision object replaces the first. Only one moving object may remain counted
// in the layer's dynamic slots that the loop scans.
TEST(GameObjectEngines, ASecondCollisionObjectReplacesTheFirst)
{
    ScopedEngines engines;
    engines.Collision().AddLayer();
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    object->AddCollision(LUMORA_NEW Collision2D::DynamicObject, 0);
    Collision2D::DynamicObject* second = LUMORA_NEW Collision2D::DynamicObject;
    object->AddCollision(second, 0);
    EXPECT_EQ(second, object->GetCollisionObject());

    const Collision2D::CollisionLayer* layer = engines.Collision().GetLayer(0);
    int held = 0;
    for (std::int32_t i = 1; i < layer->GetDynamicObjectsNumber(); ++i)
        held += layer->GetDynamicObject(i) ? 1 : 0;
    EXPECT_EQ(1, held) << "the first moving object does not outlive its place";
}

// RestoreCollisionId attaches only when the id names a live object. Here id + 1 names nothing and
// leaves the attached id at 0. The live id attaches, so this object's setters move the other
// object's collision object.
TEST(GameObjectEngines, ALoadedIdReachesTheEngineOnlyWhenItNamesAnObject)
{
    ScopedEngines engines;
    PhysicalObject physical(engines, Vector2D(2, 2));
    const std::uint32_t id = physical.object->GetCollisionId();
    SmartPointer<GameObject> loaded = LUMORA_NEW GameObject;
    loaded->RestoreCollisionId(id + 1);
    EXPECT_EQ(0u, loaded->GetAttachedCollisionId());
    loaded->RestoreCollisionId(id);
    EXPECT_EQ(id, loaded->GetAttachedCollisionId());
    loaded->SetPosition(9, 9);
    EXPECT_EQ(Vector2D(9, 9), physical.moving->GetPosition());
}

// The body has null data and no callbacks. AttachBodyCallbacks is given a list holding the body
// and a null entry. Afterwards both callbacks are installed, an update with no owner must not
// fail, and the old-pose callback returns 0.
TEST(GameObjectEngines, BodyCallbacksWithoutAnOwnerDoNothing)
{
    ScopedEngines engines;
    SmartPointer<Physics2D::RigidBody> body = LUMORA_NEW Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 1.0f, Vector2D(0, 0)), 0, nullptr, nullptr, nullptr);
    engines.Physics().AddRigidBody(body);
    GameObject::BodyList bodies = {body, nullptr};
    GameObject::AttachBodyCallbacks(bodies);
    EXPECT_EQ(&GameObject::OnBodyMoved, body->GetUpdateCallback());
    EXPECT_EQ(&GameObject::OnBodyMovedOld, body->GetPostCollisionUpdateCallback());
    body->SetVelocity(Vector2D(1, 0));
    engines.Physics().Update(0.1f); // calls OnBodyMoved with no user data
    EXPECT_EQ(0, GameObject::OnBodyMovedOld(body.Get(), nullptr));
}

// With no engines, AddCollision still sets the user data but leaves the id 0.
// AddPhysicalProperties fails, and setters do nothing. Cleanup still marks the object destroyed.
TEST(GameObjectEngines, WithoutEnginesEveryEngineCallDoesNothing)
{
    Lumora::Engines::Clear();
    SmartPointer<GameObject> object = LUMORA_NEW GameObject;
    Collision2D::DynamicObject moving;
    object->AddCollision(&moving, 0);
    EXPECT_EQ(0u, object->GetCollisionId());
    EXPECT_EQ(object.Get(), moving.GetUserData());
    EXPECT_FALSE(object->AddPhysicalProperties(Physics2D::MassProperties(), 0));
    object->SetPosition(1, 1);
    object->SetCenter(Vector2D(1, 1));
    EXPECT_FALSE(object->ObjectInCollision());
    EXPECT_FALSE(object->IsRemotelyControlled());
    EXPECT_FALSE(object->CreateComponentManager());
    object->Cleanup();
    EXPECT_TRUE(object->IsDestroyed());
}

} // namespace
