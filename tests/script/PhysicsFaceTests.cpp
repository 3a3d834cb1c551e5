// The script faces of the physics classes, called from Lua on a real engine
// with two bodies, their forces, a joint and a contact.

#include "CollisionScriptFixtures.h"
#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Lua_MethodTable.h"
#include "Physics_Contact.h"
#include "Physics_EngineValues.h"
#include "Physics_Force.h"
#include "Physics_JointNail.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <lua.hpp>

namespace
{
using namespace Physics2D;
using Core::SmartPointer;
using Math::Vector2D;
using ScriptTest::FailingRows;
using ScriptTest::RunChunk;
using ::testing::IsEmpty;

// Builds an object through the class registry by its registered name and narrows it to T; an
// object that is not a T turns into a null pointer through the dynamic_cast, and the SmartPointer
// then holds null.
template <class T>
SmartPointer<T> Make(const char* className)
{
    return SmartPointer<T>(dynamic_cast<T*>(Core::CreateObject(className)));
}

// Each test gets a fresh engine holding two bodies, one of mass 2 and inertia 3 and one of mass 1
// and inertia 1, plus a gravity force, a nail joint and a contact, all reachable from Lua as
// globals along with the two body handles h1 and h2.
class PhysicsFaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Engine values and the body's angular velocity limit are static state, so they are reset
        // before building as well as after, so that no earlier test's settings leak in.
        Restore();
        engine = SmartPointer<PhysicsEngine>(LUMORA_NEW PhysicsEngine());
        first = SmartPointer<RigidBody>(
            LUMORA_NEW RigidBody(MassProperties(2, 3, Vector2D()), RigidBody::Euler, nullptr, nullptr, nullptr));
        second = SmartPointer<RigidBody>(
            LUMORA_NEW RigidBody(MassProperties(1, 1, Vector2D()), RigidBody::Euler, nullptr, nullptr, nullptr));
        // The handles the engine hands out are what the scripts pass to the engine's methods; in
        // the tests below, 0 and 99 name no body.
        firstHandle = engine->AddRigidBody(first);
        secondHandle = engine->AddRigidBody(second);
        // The force and the joint come from the registry, so they have whatever class the registry
        // makes for these names.
        gravity = Make<Force>("Physics2D::GravityForce");
        joint = Make<Joint>("Physics2D::JointNail");
        contact = SmartPointer<Contact>(LUMORA_NEW Contact(Vector2D(0, 0), Vector2D(0, 1), Vector2D(0, 0),
                                                           Vector2D(0, 0), 0.1f, 0.3f, 0.5f, 0));

        // Each global names the fixture's own object, so a change made from a script shows up in
        // the C++ members checked afterwards.
        ScriptTest::SetObjectGlobal(state, "engine", *engine);
        ScriptTest::SetObjectGlobal(state, "body", *first);
        // The body's own force list, so additions and removals from the script are seen through
        // first->GetForces().
        ScriptTest::SetObjectGlobal(state, "forces", first->GetForces());
        // A standalone MassProperties, not the body's: with mass 4 it can be told apart from the
        // first body's mass 2 and the second body's mass 1.
        ScriptTest::SetObjectGlobal(state, "mass", properties);
        ScriptTest::SetObjectGlobal(state, "gravity", *gravity);
        ScriptTest::SetObjectGlobal(state, "joint", *joint);
        ScriptTest::SetObjectGlobal(state, "contact", *contact);
        // Handles go in as plain Lua numbers under the names h1 and h2 in the table at
        // LUA_GLOBALSINDEX.
        lua_pushnumber(state, firstHandle);
        lua_setfield(state, LUA_GLOBALSINDEX, "h1");
        lua_pushnumber(state, secondHandle);
        lua_setfield(state, LUA_GLOBALSINDEX, "h2");
    }
    // The script state is closed first, while the engine objects it refers to still exist, and
    // only then are the static values reset.
    void TearDown() override
    {
        scripts.reset();
        Restore();
    }
    // MaxAngularVelocity is a static of RigidBody, so a test that changes it would otherwise
    // change it for every later test.
    static void Restore()
    {
        ResetEngineValues();
        RigidBody::MaxAngularVelocity = 6.2831855f;
    }

    SmartPointer<PhysicsEngine> engine;
    SmartPointer<RigidBody> first;
    SmartPointer<RigidBody> second;
    std::uint32_t firstHandle = 0;
    std::uint32_t secondHandle = 0;
    SmartPointer<Force> gravity;
    SmartPointer<Joint> joint;
    SmartPointer<Contact> contact;
    // Mass 4, inertia 2 and centre of mass (1, 0), which later rows read back or overwrite through
    // the `mass` global.
    MassProperties properties{4, 2, Vector2D(1, 0)};
    // Members initialise in declaration order, so `scripts` must stay declared before `state`,
    // whose initialiser calls scripts->Get().
    std::unique_ptr<ScriptTest::ScopedScriptState> scripts{new ScriptTest::ScopedScriptState()};
    lua_State* state = scripts->Get();
};

// FailingRows evaluates each Lua expression and returns those that were not true, so an empty
// result means every rule held. As the rows use it, n counts the values a call returns: a rejected
// call returns none, while GetRigidBody(99) returns one value, nil.
TEST_F(PhysicsFaceTest, MethodsKeepTheirArgumentRules)
{
    EXPECT_THAT(FailingRows(state,
                            {
                                // too few arguments: no result, no effect
                                "n(engine:AddJoint(h1, h2)) == 0 and n(engine:AddContact(h1)) == 0",
                                "n(engine:GetRigidBody()) == 0 and n(engine:SetMassProperties(h1)) == 0",
                                "n(engine:RemoveRigidBodyForce(h1)) == 0 and n(engine:Update()) == 0",
                                "n(mass:SetMass()) == 0 and mass:GetMass() == 4",
                                "n(forces:AddForce()) == 0 and n(gravity:SetTimeToLive()) == 0",
                                "n(joint:SetActive()) == 0 and joint:IsActive() == 1",
                                // entries that do nothing
                                "n(engine:CloneRigidBody(h1)) == 0 and n(engine:GetRigidBodyOrientation(h1)) == 0",
                                "n(engine:GetRigidBodyAngularVelocity(h1)) == 0",
                                "n(engine:AddRigidBodyForce(h1, gravity)) == 0",
                                "n(engine:SetContactListUpdate(1)) == 0 and n(engine:GetContactListUpdateData()) == 0",
                                "n(forces:UpdateForces()) == 0 and n(body:SetData(1)) == 0 and n(body:GetData()) == 0",
                                // numbers are checked by the interpreter
                                "not pcall(engine.Update, engine, 'soon')",
                                "not pcall(mass.SetInertia, mass, {})",
                                // objects of another class count as missing
                                "n(engine:AddContact(0, 0, joint)) == 0",
                                "n(engine:SetMassProperties(h1, body)) == 0",
                                "n(body:AddForce(joint)) == 0 and n(forces:AddForce(mass)) == 0",
                                "n(engine:AddRigidBody(gravity)) == 0 and n(gravity:Initialize(contact)) == 0",
                                "n(engine:RemoveJoint(body)) == 0",
                                // results of operations as 1 or 0; a missing body is nil
                                "engine:SetRigidBodyOrientation(h1, 30) == 1",
                                "engine:SetRigidBodyOrientation(99, 30) == 0",
                                "engine:RemoveAllRigidBodyForces(99) == 0 and engine:RemoveAllRigidBodyForces(h1) == 1",
                                "engine:GetRigidBody(99) == nil and n(engine:GetRigidBody(99)) == 1",
                                "engine:GetRigidBody(0) == nil and joint:GetBody1() == nil",
                                "getmetatable(engine:GetRigidBody(h2)) == 'RigidBody'",
                                "getmetatable(engine:GetStaticBody()) == 'RigidBody'",
                            }),
                IsEmpty());
}

// Every push carries its own class, and the kinds of forces and joints take
// their family's methods.
TEST_F(PhysicsFaceTest, EveryObjectPushesUnderItsOwnClass)
{
    // The expected names are what getmetatable gives back for a pushed object, which is a string
    // rather than a table.
    const struct
    {
        const char* className;
        const char* scriptName;
    } kinds[] = {
        {"Physics2D::ConstantForce", "ConstantForce"}, {"Physics2D::GravityForce", "GravityForce"},
        {"Physics2D::DragForce", "DragForce"},         {"Physics2D::JointNail", "JointNail"},
        {"Physics2D::JointHinge", "JointHinge"},       {"Physics2D::JointSpring", "JointSpring"},
        {"Physics2D::JointSlider", "JointSlider"},     {"Physics2D::JointFixed", "JointFixed"},
        {"Physics2D::JointAngularMotor", "JointAngularMotor"}, {"Physics2D::Contact", "Contact"},
        {"Physics2D::RigidBody", "RigidBody"},         {"Physics2D::PhysicsEngine", "PhysicsEngine"},
    };
    // Each class is made through the registry and pushed under the same global. The stack is
    // emptied after each one, so the next result read at -1 is that kind's own.
    for (const auto& kind : kinds)
    {
        SmartPointer<Core::Object> object(Core::CreateObject(kind.className));
        // ASSERT rather than EXPECT, because pushing a null object would be dereferencing null.
        ASSERT_TRUE(object) << kind.className;
        ScriptTest::SetObjectGlobal(state, "object", *object);
        // RunChunk returns the error text, which is empty on success, and leaves the requested
        // number of results on the stack.
        ASSERT_EQ("", RunChunk(state, "return getmetatable(object)", 1));
        EXPECT_STREQ(kind.scriptName, lua_tostring(state, -1));
        lua_settop(state, 0);
    }
    EXPECT_THAT(FailingRows(state,
                            {
                                "getmetatable(mass) == 'MassProperties' and getmetatable(forces) == 'Forces'",
                                "getmetatable(body:GetMassProperties()) == 'MassProperties'",
                            }),
                IsEmpty());
    // The family's methods on every kind.
    for (const char* className : {"Physics2D::ConstantForce", "Physics2D::DragForce"})
    {
        // 2.5 is exact in both float and double, so the time to live set in C++ and read back as a
        // Lua number can be compared with EXPECT_EQ.
        SmartPointer<Force> force = Make<Force>(className);
        force->SetTimeToLive(2.5f);
        ScriptTest::SetObjectGlobal(state, "object", *force);
        ASSERT_EQ("", RunChunk(state, "return object:GetTimeToLive()", 1));
        EXPECT_EQ(2.5, lua_tonumber(state, -1)) << className;
        lua_settop(state, 0);
    }
    // Contact goes through Make<Joint> here, so the test counts on the registry's Contact being a
    // Joint.
    for (const char* className : {"Physics2D::JointSlider", "Physics2D::JointFixed", "Physics2D::Contact"})
    {
        SmartPointer<Joint> kind = Make<Joint>(className);
        ScriptTest::SetObjectGlobal(state, "object", *kind);
        // Two results come back: IsActive at -2 and IsLimit at -1. SetActive(0) from the script
        // must switch off the flag that C++ sees.
        ASSERT_EQ("", RunChunk(state, "object:SetActive(0) return object:IsActive(), object:IsLimit()", 2));
        EXPECT_FALSE(kind->IsActive()) << className;
        EXPECT_EQ(0, lua_tonumber(state, -2));
        EXPECT_EQ(0, lua_tonumber(state, -1));
        lua_settop(state, 0);
    }
}

TEST_F(PhysicsFaceTest, AccuracyKeepsToAtLeastTenIterations)
{
    // Each value is a Lua expression, and the iterations are what GetAccuracy must report
    // afterwards. Values under ten (3, 9.99, negatives, 0/0) give 10, 50.9 gives 50, and 2^32 + 20
    // gives 20.
    const struct
    {
        const char* value;
        std::uint32_t iterations;
    } cases[] = {{"3", 10}, {"50.9", 50}, {"-5", 10}, {"-1e300", 10}, {"0/0", 10}, {"2^32 + 20", 20}, {"9.99", 10}};
    for (const auto& c : cases)
    {
        // The value is pasted into the chunk text, so the interpreter evaluates expressions such
        // as 0/0 and 2^32 + 20 before SetAccuracy sees them.
        ASSERT_EQ("", RunChunk(state, (std::string("engine:SetAccuracy(") + c.value + ") return engine:GetAccuracy()")
                                          .c_str(),
                               1));
        // The engine's own getter and the script's getter must agree on the same value.
        EXPECT_EQ(c.iterations, engine->GetAccuracy()) << c.value;
        EXPECT_EQ(c.iterations, lua_tonumber(state, -1)) << c.value;
        lua_settop(state, 0);
    }
}

TEST_F(PhysicsFaceTest, JointsAndContactsComeBackUnderTheirTable)
{
    // With handles that name no bodies, nothing is added, yet each call still returns a userdata
    // carrying the Contact or Joint metatable.
    ASSERT_EQ("", RunChunk(state, "none = engine:AddContact(0, 0, contact)\n"
                                  "nojoint = engine:AddJoint(0, 0, joint)\n"
                                  "return getmetatable(none), getmetatable(nojoint)",
                           2));
    EXPECT_STREQ("Contact", lua_tostring(state, -2));
    EXPECT_STREQ("Joint", lua_tostring(state, -1));
    lua_getfield(state, LUA_GLOBALSINDEX, "none");
    // The userdata block holds the object pointer, which is null for the contact that failed to go
    // in.
    EXPECT_EQ(nullptr, *static_cast<void**>(lua_touserdata(state, -1)));
    lua_settop(state, 0);
    EXPECT_TRUE(engine->GetContacts().empty());
    EXPECT_TRUE(engine->GetJoints().empty());

    // A contact needs only its first body, since 0 stands for no second body here, while the joint
    // links both bodies.
    ASSERT_EQ("", RunChunk(state, "added = engine:AddContact(h1, 0, contact)\n"
                                  "linked = engine:AddJoint(h1, h2, joint)\n"
                                  "return linked:GetBody2() ~= nil, added:IsActive()",
                           2));
    ASSERT_EQ(1u, engine->GetContacts().size());
    // The engine keeps the very contact object passed in, not a copy of it.
    EXPECT_EQ(contact.Get(), engine->GetContacts()[0].Get());
    ASSERT_EQ(1u, engine->GetJoints().size());
    EXPECT_EQ(second.Get(), joint->GetBody2());
    EXPECT_TRUE(lua_toboolean(state, -2));
    lua_settop(state, 0);
    // The userdata returned by AddContact refers to the same contact as the `contact` global.
    EXPECT_EQ(contact.Get(), ScriptTest::ObjectOfGlobal(state, "added"));

    // Removal works through either name for an object: the original global for the contact, and
    // the returned userdata for the joint.
    ASSERT_EQ("", RunChunk(state, "engine:RemoveContact(contact) engine:RemoveJoint(linked)"));
    EXPECT_TRUE(engine->GetContacts().empty());
    EXPECT_TRUE(engine->GetJoints().empty());
}

// Body and list reach the same list of forces. Gravity's AddForce result is 0 and drag's is 1, and
// RemoveForce(1) succeeds once and then returns 0. Indices of 2^32 + 7 and -1 are refused, and
// RemoveAllForces returns exactly one value, 1.
TEST_F(PhysicsFaceTest, ForcesListsAndForces)
{
    SmartPointer<Force> drag = Make<Force>("Physics2D::DragForce");
    ScriptTest::SetObjectGlobal(state, "drag", *drag);
    EXPECT_THAT(FailingRows(state,
                            {
                                "body:AddForce(gravity) == 0 and forces:AddForce(drag) == 1",
                                "getmetatable(forces:GetBody()) == 'RigidBody'",
                                "gravity:GetBody() ~= nil and getmetatable(gravity:GetBody()) == 'RigidBody'",
                                "forces:RemoveForce(1) == 1 and forces:RemoveForce(1) == 0",
                                "forces:RemoveForce(2^32 + 7) == 0 and body:RemoveForce(-1) == 0",
                                "forces:RemoveAllForces() == 1 and n(forces:RemoveAllForces()) == 1",
                                "body:RemoveAllForces() == 1",
                            }),
                IsEmpty());
    // Adding a force through the list ties the force to the list's body.
    EXPECT_EQ(first.Get(), gravity->GetBody());
    EXPECT_EQ(first.Get(), first->GetForces().GetBody());
    // After RemoveAllForces, slot 0 is empty.
    EXPECT_EQ(nullptr, first->GetForces().GetForce(0));

    // A force on its own: its values through the script.
    ASSERT_EQ("", RunChunk(state, "drag:Initialize(body)\n"
                                  "drag:SetPosition({ X = 3, Y = 4 })\n"
                                  "drag:SetTimeToLive(1.5)\n"
                                  "drag:Update(0.25)\n"
                                  "return drag:GetTime(), drag:GetTimeToLive(), drag:GetPosition().className, "
                                  "drag:GetEvaluatedForce().className, drag:GetEvaluatedTorque()",
                           5));
    // Initialize ties the standalone drag force to the first body.
    EXPECT_EQ(first.Get(), drag->GetBody());
    // The stack was empty before the chunk ran, so the five results sit at positions 1 to 5.
    // Update(0.25) from a fresh force leaves its time at 0.25.
    EXPECT_EQ(0.25, lua_tonumber(state, 1));
    EXPECT_EQ(1.5, lua_tonumber(state, 2));
    EXPECT_STREQ("Point2D", lua_tostring(state, 3));
    EXPECT_STREQ("Vector2D", lua_tostring(state, 4));
    EXPECT_EQ(0, lua_tonumber(state, 5));
    lua_settop(state, 0);
    // SetBody retargets the first body's force list to the second body.
    ASSERT_EQ("", RunChunk(state, "forces:SetBody(engine:GetRigidBody(h2))"));
    EXPECT_EQ(second.Get(), first->GetForces().GetBody());
}

TEST_F(PhysicsFaceTest, MassPropertiesRecomputeTheirInverses)
{
    // SetMass(0) must leave the inverse mass at 0 rather than dividing by zero. Inertia 4 gives an
    // inverse of 0.25, and a plain number passed to SetCenterOfMass leaves the centre at (1, 2).
    ASSERT_EQ("", RunChunk(state, "mass:SetMass(0) mass:SetInertia(4) mass:SetCenterOfMass({ X = 1, Y = 2 })\n"
                                  "mass:SetCenterOfMass(5)"));
    EXPECT_EQ(0, properties.GetMass());
    EXPECT_EQ(0, properties.GetInverseMass());
    // 0.25 is exact in float, so an exact comparison holds.
    EXPECT_EQ(0.25f, properties.GetInverseInertia());
    EXPECT_EQ(Vector2D(1, 2), properties.GetCenterOfMass());
    EXPECT_THAT(FailingRows(state,
                            {
                                "mass:GetMass() == 0 and mass:GetInverseMass() == 0",
                                "mass:GetInertia() == 4 and mass:GetInverseInertia() == 0.25",
                                "mass:GetCenterOfMass().className == 'Point2D' and mass:GetCenterOfMass().Y == 2",
                            }),
                IsEmpty());
}

TEST_F(PhysicsFaceTest, BodiesThroughTheirOwnTableAndThroughTheEngine)
{
    // SetVelocity with a plain number is ignored, so the velocity stays (1, 0).
    ASSERT_EQ("", RunChunk(state, "body:SetPosition({ X = 5, Y = 5 })\n"
                                  "body:SetOrientation(90)\n"
                                  "body:SetVelocity({ X = 1, Y = 0 })\n"
                                  "body:SetVelocity(3)\n"
                                  "body:SetAngularVelocity(45)"));
    EXPECT_EQ(Vector2D(5, 5), first->GetPosition());
    // The orientation is compared within a tolerance, since the value read back need not be
    // exactly 90.
    EXPECT_NEAR(90, first->GetOrientation(), 1e-4);
    EXPECT_EQ(Vector2D(1, 0), first->GetVelocity());
    EXPECT_NEAR(45, first->GetAngularVelocity(), 1e-4);

    // The matrix comes back as a table of class Matrix with fields Ma00 to Ma22, which are checked
    // against the body's own matrix.
    ASSERT_EQ("", RunChunk(state, "return body:GetMatrix()", 1));
    const Math::Matrix3x3& m = first->GetMatrix();
    const float expected[9] = {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12, m.m20, m.m21, m.m22};
    const char* names[9] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11", "Ma12", "Ma20", "Ma21", "Ma22"};
    EXPECT_EQ("Matrix", ScriptTest::ClassNameOf(state, -1));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], float(ScriptTest::NumberField(state, -1, names[i]))) << names[i];
    lua_settop(state, 0);

    EXPECT_THAT(FailingRows(state,
                            {
                                "body:GetPosition().X == 5 and body:GetPosition().className == 'Point2D'",
                                "body:GetVelocity().X == 1 and body:GetVelocity().className == 'Vector2D'",
                                "body:GetCenterOfMass().className == 'Point2D'",
                                "body:GetRotationMatrix().Ma22 == 1 and body:GetInverseMatrix().className == 'Matrix'",
                                "math.abs(body:GetOrientation() - 90) < 1e-4",
                            }),
                IsEmpty());

    // The mass properties come out as a copy the script owns, and go in by
    // value.
    ASSERT_EQ("", RunChunk(state, "copy = body:GetMassProperties()\n"
                                  "copy:SetMass(8)\n"
                                  "before = body:GetMassProperties():GetMass()\n"
                                  "body:SetMassProperties(copy)\n"
                                  "return before",
                           1));
    EXPECT_EQ(2, lua_tonumber(state, -1));
    lua_settop(state, 0);
    EXPECT_EQ(8, first->GetMassProperties().GetMass());
    // The script's copy lives at another address from the body's own properties.
    EXPECT_NE(ScriptTest::ObjectOfGlobal(state, "copy"), &first->GetMassProperties());

    // Through the engine: velocities divided by the scale, tables filled.
    engine->SetScale(2);
    ASSERT_EQ("", RunChunk(state, "v = { X = 7, Y = 7 }\n"
                                  "found = engine:GetRigidBodyVelocity(h1, v)\n"
                                  "w = { X = 7, Y = 7 }\n"
                                  "missing = engine:GetRigidBodyVelocity(99, w)\n"
                                  "c = {}\n"
                                  "engine:GetRigidBodyCenterOfMass(h1, c)\n"
                                  "engine:GetMassProperties(h2, mass)"));
    EXPECT_THAT(FailingRows(state,
                            {
                                "found == 1 and v.X == 0.5 and v.Y == 0",
                                "missing == 0 and w.X == 7",
                                "c.X == 5 and c.Y == 5",
                                "mass:GetMass() == 1",
                                "n(engine:GetRigidBodyVelocity(h1, 3)) == 0",
                                "engine:SetRigidBodyVelocity(h2, { X = 1, Y = 2 }) == 1",
                                "engine:SetMassProperties(h2, copy) == 1",
                            }),
                IsEmpty());
    // A velocity set through the engine is multiplied by the scale: (1, 2) times 2 gives (2, 4).
    EXPECT_EQ(Vector2D(2, 4), second->GetVelocity());
    EXPECT_EQ(8, second->GetMassProperties().GetMass());
}

TEST_F(PhysicsFaceTest, TheEngineStepsListsAndEmptiesItsBodies)
{
    // The first body is removed so that the list has a gap at its handle.
    engine->RemoveRigidBody(firstHandle);
    // The list table is keyed by handle, so the removed body's key is absent and the second body's
    // is the only one.
    ASSERT_EQ("", RunChunk(state, "list = engine:GetRigidBodyList()"));
    EXPECT_THAT(FailingRows(state,
                            {
                                // keys are the handles: the emptied first slot has none
                                "list[1] == nil and getmetatable(list[2]) == 'RigidBody' and next(list, 2) == nil",
                                "engine:SetRigidBodyVelocity(h2, { X = 10, Y = 0 }) == 1",
                            }),
                IsEmpty());
    // With no force on the body, one step of 0.01 at velocity 10 moves it 10 × 0.01 = 0.1 along x.
    ASSERT_EQ("", RunChunk(state, "engine:Update(0.01) engine:PostCollisionUpdate(0.01)"));
    EXPECT_NEAR(0.1, second->GetPosition().x, 1e-5);
    EXPECT_THAT(FailingRows(state,
                            {
                                "engine:GetSimulationStep() > 0.0099 and engine:GetSimulationInverseStep() > 99",
                                "engine:GetMaximumSimulationStep() > 0.0199 and math.abs(engine:GetEpsilon() - 1e-10) < 1e-15",
                                "engine:GetPlusInfinity() > 1e38 and engine:GetMinusInfinity() < -1e38",
                            }),
                IsEmpty());
    // A scale of 0 and a negative maximum step are ignored, leaving 1 and 0.02.
    ASSERT_EQ("", RunChunk(state, "engine:SetScale(0) engine:SetMaximumSimulationStep(-1)"));
    EXPECT_EQ(1.0f, engine->GetScale());
    EXPECT_FLOAT_EQ(0.02f, engine->GetMaximumSimulationStep());
    // Reset empties the bodies but keeps the scale and maximum step set just before it.
    ASSERT_EQ("", RunChunk(state, "engine:SetScale(15) engine:SetMaximumSimulationStep(0.05) engine:Reset()"));
    EXPECT_EQ(15.0f, engine->GetScale());
    EXPECT_FLOAT_EQ(0.05f, engine->GetMaximumSimulationStep());
    EXPECT_TRUE(engine->GetRigidBodyList().empty());
    // The same body can go back into the emptied engine, after which the list holds exactly it.
    ASSERT_EQ("", RunChunk(state, "engine:AddRigidBody(body)"));
    ASSERT_EQ(1u, engine->GetRigidBodyList().size());
    EXPECT_EQ(first.Get(), engine->GetRigidBodyList()[0].Get());
}
} // namespace
