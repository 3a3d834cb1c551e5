// A program of its own that names no physics class but the engine, as the
// game does: every physics class must still be creatable by name, since saved
// games and scripts name them. (The physics test program names every class
// itself, so it cannot show this.)

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Physics_PhysicsEngine.h"

TEST(PhysicsRegistry, EveryClassIsCreatableWhereTheEngineIsLinked)
{
    Physics2D::PhysicsEngine engine;
    for (const char* name :
         {"Physics2D::PhysicsEngine", "Physics2D::RigidBody", "Physics2D::ODESolverEuler", "Physics2D::ODESolverHeun",
          "Physics2D::ODESolverRungeKuttaN4", "Physics2D::ConstantForce", "Physics2D::GravityForce",
          "Physics2D::DragForce", "Physics2D::Contact", "Physics2D::JointNail", "Physics2D::JointHinge",
          "Physics2D::JointSpring", "Physics2D::JointSlider", "Physics2D::JointFixed", "Physics2D::JointAngularMotor"})
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->GetClassName(), name);
    }
}
