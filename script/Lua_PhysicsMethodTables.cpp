/*
 * Binds the 2D physics engine, rigid bodies, mass properties, force sets, forces and joints to
 * script method tables. Each operation reads its arguments by position, calls the matching engine
 * or object method and pushes the outcome. Success goes back as the number 1 or 0 rather than a
 * boolean, and a body goes back as its script object or nil. Engine calls name bodies by a 32-bit
 * handle, while body, force and joint methods act on the object itself. Each force or joint kind,
 * and Contact, gets a table derived from its family's table with the same entries, so a
 * family-named check such as "Force" or "Joint" accepts any of them.
 */
#include "Lua_PhysicsMethodTables.h"

#include "Core_SmartPointer.h"
#include "Lua_BindingHelpers.h"
#include "Lua_Marshalling.h"
#include "Physics_Contact.h"
#include "Physics_Force.h"
#include "Physics_Forces.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_MassProperties.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"

#include <lua.hpp>

namespace Lumora
{
namespace Script
{
namespace
{
using Core::SmartPointer;
using Math::Vector2D;
using Physics2D::Contact;
using Physics2D::Force;
using Physics2D::Forces;
using Physics2D::Joint;
using Physics2D::MassProperties;
using Physics2D::PhysicsEngine;
using Physics2D::RigidBody;

// Objects of the right class only: anything else counts as a missing
// argument. Forces and joints of every kind take the "Force" and "Joint"
// tables, so those names accept each kind.
RigidBody* BodyArgument(lua_State* state, int index)
{
    return ToObject<RigidBody>(state, index, "RigidBody");
}

MassProperties* MassPropertiesArgument(lua_State* state, int index)
{
    return ToObject<MassProperties>(state, index, "MassProperties");
}

Force* ForceArgument(lua_State* state, int index)
{
    // Because the kind tables derive from "Force", a ConstantForce, GravityForce or DragForce
    // userdata passes this check.
    return ToObject<Force>(state, index, "Force");
}

// A body, or nil when there is none.
int PushBody(lua_State* state, RigidBody* body)
{
    // The body pushes itself through its own PushToScript, and a null body gives nil, so the count
    // is 1 either way.
    if (body)
        body->PushToScript(state);
    else
        lua_pushnil(state);
    return 1;
}

// Whether an operation succeeded, as the number 1 or 0.
int PushResult(lua_State* state, bool result)
{
    // True becomes 1 and false becomes 0; a script testing the result with `if` sees both as true,
    // since Lua treats only nil and false as false.
    lua_pushnumber(state, result ? 1 : 0);
    return 1;
}

// Takes a double, so float results widen exactly.
int PushNumber(lua_State* state, double value)
{
    lua_pushnumber(state, value);
    return 1;
}

// Writes "X" and "Y" into the script's table at `index`.
void FillVector(lua_State* state, int index, const Vector2D& value)
{
    // Fills the caller's existing table in place rather than pushing a new one. `index` must be an
    // absolute position, because each push shifts negative indices.
    lua_pushnumber(state, value.x);
    lua_setfield(state, index, "X");
    lua_pushnumber(state, value.y);
    lua_setfield(state, index, "Y");
}

// The body handle at argument 1.
uint32_t HandleArgument(lua_State* state)
{
    return CheckLow32(state, 1);
}

// Has the Operation signature itself, so table entries use it without a Bind adapter; it pushes
// nothing, which a script sees as nil.
int DoNothing(void*, lua_State*)
{
    return 0;
}

// --- "PhysicsEngine" ---------------------------------------------------------

int AddRigidBody(PhysicsEngine& engine, lua_State* state)
{
    // A non-body argument adds nothing; otherwise the body is wrapped in a SmartPointer built from
    // the raw pointer the userdata holds.
    if (RigidBody* body = BodyArgument(state, 1))
        engine.AddRigidBody(SmartPointer<RigidBody>(body));
    return 0;
}

int RemoveRigidBody(PhysicsEngine& engine, lua_State* state)
{
    if (HasArguments(state, 1))
        engine.RemoveRigidBody(HandleArgument(state));
    return 0;
}

// (handle 1, handle 2, constraint): adds the joint or contact and pushes what
// the engine returns under the family's class, also when it is null.
template <class Constraint>
int AddConstraint(PhysicsEngine& engine, lua_State* state, const char* scriptName,
                  Constraint* (PhysicsEngine::*add)(std::uint32_t, std::uint32_t, const SmartPointer<Constraint>&))
{
    // Both handles are read, and may raise, before the constraint is checked; a wrong third
    // argument then returns nothing.
    if (!HasArguments(state, 3))
        return 0;
    const uint32_t first = CheckLow32(state, 1);
    const uint32_t second = CheckLow32(state, 2);
    Constraint* constraint = ToObject<Constraint>(state, 3, scriptName);
    if (!constraint)
        return 0;
    Constraint* added = (engine.*add)(first, second, SmartPointer<Constraint>(constraint));
    // Pushed under the family name ("Joint" or "Contact") rather than the constraint's own kind,
    // so the returned object uses the family's table.
    Core::Base::PushPointerToScript(state, added, scriptName);
    return 1;
}

int AddJoint(PhysicsEngine& engine, lua_State* state)
{
    return AddConstraint<Joint>(engine, state, "Joint", &PhysicsEngine::AddJoint);
}

int AddContact(PhysicsEngine& engine, lua_State* state)
{
    return AddConstraint<Contact>(engine, state, "Contact", &PhysicsEngine::AddContact);
}

int RemoveJoint(PhysicsEngine& engine, lua_State* state)
{
    // ToObject with "Joint" also accepts a userdata of any kind table derived from Joint's.
    if (Joint* joint = ToObject<Joint>(state, 1, "Joint"))
        engine.RemoveJoint(joint);
    return 0;
}

int RemoveContact(PhysicsEngine& engine, lua_State* state)
{
    if (Contact* contact = ToObject<Contact>(state, 1, "Contact"))
        engine.RemoveContact(contact);
    return 0;
}

int GetRigidBody(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    // Get() takes the raw pointer out of the engine's smart pointer, and an empty slot pushes nil.
    return PushBody(state, engine.GetRigidBody(HandleArgument(state)).Get());
}

// Key = handle: an emptied slot leaves its key out.
int GetRigidBodyList(PhysicsEngine& engine, lua_State* state)
{
    // Reserved before the table is created; if that fails, nothing is pushed.
    if (!ReserveStack(state, 3))
        return 0;
    const PhysicsEngine::BodyList& bodies = engine.GetRigidBodyList();
    // No size hint, since the number of non-null slots is not known beforehand.
    lua_createtable(state, 0, 0);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i])
        {
            bodies[i]->PushToScript(state);
            // Slot i goes under key i + 1, so slot 0 becomes key 1; rawseti pops the body and
            // leaves the table on top for the next pass.
            lua_rawseti(state, -2, int(i + 1));
        }
    return 1;
}

int SetMassProperties(PhysicsEngine& engine, lua_State* state)
{
    // Both arguments are required; argument 2 must be a MassProperties object, and anything else
    // returns nothing.
    if (!HasArguments(state, 2))
        return 0;
    const uint32_t handle = HandleArgument(state);
    const MassProperties* massProperties = MassPropertiesArgument(state, 2);
    if (!massProperties)
        return 0;
    return PushResult(state, engine.SetMassProperties(handle, *massProperties));
}

int GetMassProperties(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const uint32_t handle = HandleArgument(state);
    // Not const: the engine is handed this script object by reference to write into, and its
    // result is pushed as 1 or 0.
    MassProperties* massProperties = MassPropertiesArgument(state, 2);
    if (!massProperties)
        return 0;
    return PushResult(state, engine.GetMassProperties(handle, *massProperties));
}

template <bool (PhysicsEngine::*Set)(std::uint32_t, float)>
int SetBodyAngle(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const uint32_t handle = HandleArgument(state);
    // Serves both SetRigidBodyOrientation and SetRigidBodyAngularVelocity, and the float goes to
    // the engine unchanged.
    return PushResult(state, (engine.*Set)(handle, CheckFloat(state, 2)));
}

int SetRigidBodyVelocity(PhysicsEngine& engine, lua_State* state)
{
    // A missing or non-table second argument returns no result at all, not the number 0.
    if (!HasArguments(state, 2) || !lua_istable(state, 2))
        return 0;
    const uint32_t handle = HandleArgument(state);
    return PushResult(state, engine.SetRigidBodyVelocity(handle, ToVector2D(state, 2)));
}

// Fills the script's vector table at argument 2 when the body exists.
template <bool (PhysicsEngine::*Get)(std::uint32_t, Vector2D&) const>
int GetBodyVector(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2) || !lua_istable(state, 2))
        return 0;
    const uint32_t handle = HandleArgument(state);
    // Unset until Get writes it; FillVector reads it only when Get reported success.
    Vector2D value;
    const bool found = (engine.*Get)(handle, value);
    // On failure the script's table keeps its old X and Y.
    if (found)
        FillVector(state, 2, value);
    return PushResult(state, found);
}

int RemoveRigidBodyForce(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 2))
        return 0;
    const uint32_t handle = HandleArgument(state);
    const int32_t index = int32_t(CheckLow32(state, 2));
    return PushResult(state, engine.RemoveRigidBodyForce(handle, index));
}

int RemoveAllRigidBodyForces(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    return PushResult(state, engine.RemoveAllRigidBodyForces(HandleArgument(state)));
}

template <void (PhysicsEngine::*Step)(float)>
int StepEngine(PhysicsEngine& engine, lua_State* state)
{
    // Serves Update and PostCollisionUpdate; the time step is passed as given, with no check of
    // sign or size here.
    if (HasArguments(state, 1))
        (engine.*Step)(CheckFloat(state, 1));
    return 0;
}

int Reset(PhysicsEngine& engine, lua_State*)
{
    // Takes no arguments, and Clear is called whatever the stack holds.
    engine.Clear();
    return 0;
}

template <float (PhysicsEngine::*Get)() const>
int PushEngineValue(PhysicsEngine& engine, lua_State* state)
{
    // Used for the infinity, step, scale and epsilon getters; each pushes one number.
    return PushNumber(state, (engine.*Get)());
}

int SetMaximumSimulationStep(PhysicsEngine& engine, lua_State* state)
{
    if (HasArguments(state, 1))
        engine.SetMaximumSimulationStep(CheckFloat(state, 1));
    return 0;
}

// A negative count is taken as below the minimum: the solver keeps to its
// least number of iterations instead of the billions the count's bits make.
int SetAccuracy(PhysicsEngine& engine, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    const int64_t iterations = CheckInt64(state, 1);
    // For example, -1 gives 0, 25 gives 25, and 4294967301 (2^32 + 5) keeps only its low 32 bits
    // and gives 5.
    engine.SetAccuracy(iterations < 0 ? 0u : uint32_t(uint64_t(iterations)));
    return 0;
}

int GetAccuracy(PhysicsEngine& engine, lua_State* state)
{
    return PushNumber(state, engine.GetAccuracy());
}

int SetScale(PhysicsEngine& engine, lua_State* state)
{
    if (HasArguments(state, 1))
        engine.SetScale(CheckFloat(state, 1));
    return 0;
}

// The engine's static body is pushed like any other body, or nil when the engine returns null.
int GetStaticBody(PhysicsEngine& engine, lua_State* state)
{
    return PushBody(state, engine.GetStaticBody());
}

// --- "MassProperties" --------------------------------------------------------

template <void (MassProperties::*Set)(float)>
int SetMassValue(MassProperties& properties, lua_State* state)
{
    // Serves SetMass and SetInertia; a missing argument skips the call.
    if (HasArguments(state, 1))
        (properties.*Set)(CheckFloat(state, 1));
    return 0;
}

template <float (MassProperties::*Get)() const>
int GetMassValue(MassProperties& properties, lua_State* state)
{
    return PushNumber(state, (properties.*Get)());
}

int SetCenterOfMass(MassProperties& properties, lua_State* state)
{
    if (HasArguments(state, 1) && lua_istable(state, 1))
        properties.SetCenterOfMass(ToPoint2D(state, 1));
    return 0;
}

int GetCenterOfMass(MassProperties& properties, lua_State* state)
{
    return PushPoint2D(state, properties.GetCenterOfMass()) ? 1 : 0;
}

// --- "RigidBody" -------------------------------------------------------------

int BodySetMassProperties(RigidBody& body, lua_State* state)
{
    // Only a MassProperties userdata is read; anything else leaves the body unchanged.
    if (const MassProperties* properties = MassPropertiesArgument(state, 1))
        body.SetMassProperties(*properties);
    return 0;
}

int BodyGetMassProperties(RigidBody& body, lua_State* state)
{
    return PushScriptOwnedCopy(state, body.GetMassProperties(), "MassProperties");
}

template <void (RigidBody::*Set)(const Vector2D&)>
int SetBodyVector(RigidBody& body, lua_State* state)
{
    // Serves SetVelocity and SetPosition, and both read the argument as a vector table, not a
    // point table.
    if (HasArguments(state, 1) && lua_istable(state, 1))
        (body.*Set)(ToVector2D(state, 1));
    return 0;
}

int GetVelocity(RigidBody& body, lua_State* state)
{
    const Vector2D& velocity = body.GetVelocity();
    // Velocity goes out as a vector table, while position and centre of mass (GetBodyPoint) go out
    // as point tables.
    return PushVector2D(state, velocity.x, velocity.y) ? 1 : 0;
}

template <const Vector2D& (RigidBody::*Get)() const>
int GetBodyPoint(RigidBody& body, lua_State* state)
{
    return PushPoint2D(state, (body.*Get)()) ? 1 : 0;
}

template <void (RigidBody::*Set)(float)>
int SetBodyAngle(RigidBody& body, lua_State* state)
{
    if (HasArguments(state, 1))
        (body.*Set)(CheckFloat(state, 1));
    return 0;
}

template <float (RigidBody::*Get)() const>
int GetBodyAngle(RigidBody& body, lua_State* state)
{
    return PushNumber(state, (body.*Get)());
}

template <const Math::Matrix3x3& (RigidBody::*Get)() const>
int GetBodyMatrix(RigidBody& body, lua_State* state)
{
    // A failed PushMatrix3x3 returns no result instead of a partial matrix count.
    return PushMatrix3x3(state, (body.*Get)()) ? 1 : 0;
}

// The index the force takes.
int BodyAddForce(RigidBody& body, lua_State* state)
{
    // Any force kind passes the "Force" check, and the number pushed is what AddForce returns.
    Force* force = ForceArgument(state, 1);
    if (!force)
        return 0;
    return PushNumber(state, body.AddForce(SmartPointer<Force>(force)));
}

int BodyRemoveForce(RigidBody& body, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    return PushResult(state, body.RemoveForce(int32_t(CheckLow32(state, 1))));
}

int BodyRemoveAllForces(RigidBody& body, lua_State* state)
{
    // Takes no arguments; the outcome goes back as 1 or 0.
    return PushResult(state, body.RemoveAllForces());
}

// --- "Forces" ----------------------------------------------------------------

int ForcesSetBody(Forces& forces, lua_State* state)
{
    // A non-body argument leaves the current body in place.
    if (RigidBody* body = BodyArgument(state, 1))
        forces.SetBody(body);
    return 0;
}

int ForcesGetBody(Forces& forces, lua_State* state)
{
    return PushBody(state, forces.GetBody());
}

int ForcesAddForce(Forces& forces, lua_State* state)
{
    Force* force = ForceArgument(state, 1);
    if (!force)
        return 0;
    return PushNumber(state, forces.AddForce(SmartPointer<Force>(force)));
}

int ForcesRemoveForce(Forces& forces, lua_State* state)
{
    if (!HasArguments(state, 1))
        return 0;
    return PushResult(state, forces.RemoveForce(int32_t(CheckLow32(state, 1))));
}

int ForcesRemoveAllForces(Forces& forces, lua_State* state)
{
    return PushResult(state, forces.RemoveAllForces());
}

// --- "Force" -----------------------------------------------------------------

int ForceInitialize(Force& force, lua_State* state)
{
    // Initialize only attaches the body; with a non-body argument the force is untouched.
    if (RigidBody* body = BodyArgument(state, 1))
        force.SetBody(body);
    return 0;
}

int ForceEvaluate(Force& force, lua_State* state)
{
    // Evaluate and Update each take a single time value, and a missing argument skips the call.
    if (HasArguments(state, 1))
        force.Evaluate(CheckFloat(state, 1));
    return 0;
}

int ForceUpdate(Force& force, lua_State* state)
{
    if (HasArguments(state, 1))
        force.Update(CheckFloat(state, 1));
    return 0;
}

int ForceSetPosition(Force& force, lua_State* state)
{
    if (HasArguments(state, 1) && lua_istable(state, 1))
        force.SetPosition(ToPoint2D(state, 1));
    return 0;
}

int ForceGetPosition(Force& force, lua_State* state)
{
    return PushPoint2D(state, force.GetPosition()) ? 1 : 0;
}

template <const Vector2D& (Force::*Get)() const>
int ForceGetVector(Force& force, lua_State* state)
{
    // Serves GetVector and GetEvaluatedForce, and both are pushed as vector tables.
    const Vector2D& value = (force.*Get)();
    return PushVector2D(state, value.x, value.y) ? 1 : 0;
}

int ForceGetBody(Force& force, lua_State* state)
{
    return PushBody(state, force.GetBody());
}

template <float (Force::*Get)() const>
int ForceGetValue(Force& force, lua_State* state)
{
    return PushNumber(state, (force.*Get)());
}

int ForceSetTimeToLive(Force& force, lua_State* state)
{
    if (HasArguments(state, 1))
        force.SetTimeToLive(CheckFloat(state, 1));
    return 0;
}

// --- "Joint" -----------------------------------------------------------------

int JointSetActive(Joint& joint, lua_State* state)
{
    // Takes a number: 0 deactivates and any other number activates; true or false is not a number
    // and makes luaL_checknumber raise a script error.
    if (HasArguments(state, 1))
        joint.SetActive(luaL_checknumber(state, 1) != 0);
    return 0;
}

int JointIsActive(Joint& joint, lua_State* state)
{
    return PushResult(state, joint.IsActive());
}

template <RigidBody* (Joint::*Get)() const>
int JointGetBody(Joint& joint, lua_State* state)
{
    // Serves GetBody1 and GetBody2; a joint without that body pushes nil.
    return PushBody(state, (joint.*Get)());
}
} // namespace

const MethodTable& GetPhysicsEngineMethodTable()
{
    typedef PhysicsEngine E;
    // Names bound to DoNothing stay callable and return nothing; every other entry checks its own
    // arguments.
    static const MethodTable table(
        "PhysicsEngine", EngineClass<E>(),
        {
            {"AddRigidBody", &Bind<E, &AddRigidBody>},
            {"CloneRigidBody", &DoNothing},
            {"RemoveRigidBody", &Bind<E, &RemoveRigidBody>},
            {"AddJoint", &Bind<E, &AddJoint>},
            {"RemoveJoint", &Bind<E, &RemoveJoint>},
            {"AddContact", &Bind<E, &AddContact>},
            {"RemoveContact", &Bind<E, &RemoveContact>},
            {"GetRigidBody", &Bind<E, &GetRigidBody>},
            {"GetRigidBodyList", &Bind<E, &GetRigidBodyList>},
            {"SetMassProperties", &Bind<E, &SetMassProperties>},
            {"GetMassProperties", &Bind<E, &GetMassProperties>},
            {"SetRigidBodyOrientation", &Bind<E, &SetBodyAngle<&E::SetRigidBodyOrientation>>},
            {"GetRigidBodyOrientation", &DoNothing},
            {"SetRigidBodyVelocity", &Bind<E, &SetRigidBodyVelocity>},
            {"GetRigidBodyVelocity", &Bind<E, &GetBodyVector<&E::GetRigidBodyVelocity>>},
            {"SetRigidBodyAngularVelocity", &Bind<E, &SetBodyAngle<&E::SetRigidBodyAngularVelocity>>},
            {"GetRigidBodyAngularVelocity", &DoNothing},
            {"GetRigidBodyCenterOfMass", &Bind<E, &GetBodyVector<&E::GetRigidBodyCenterOfMass>>},
            {"AddRigidBodyForce", &DoNothing},
            {"RemoveRigidBodyForce", &Bind<E, &RemoveRigidBodyForce>},
            {"RemoveAllRigidBodyForces", &Bind<E, &RemoveAllRigidBodyForces>},
            {"Update", &Bind<E, &StepEngine<&E::Update>>},
            {"PostCollisionUpdate", &Bind<E, &StepEngine<&E::PostCollisionUpdate>>},
            {"SetContactListUpdate", &DoNothing},
            {"SetContactListUpdateData", &DoNothing},
            {"GetContactListUpdateData", &DoNothing},
            {"Reset", &Bind<E, &Reset>},
            {"GetPlusInfinity", &Bind<E, &PushEngineValue<&E::GetPlusInfinity>>},
            {"GetMinusInfinity", &Bind<E, &PushEngineValue<&E::GetMinusInfinity>>},
            {"GetSimulationStep", &Bind<E, &PushEngineValue<&E::GetSimulationStep>>},
            {"GetSimulationInverseStep", &Bind<E, &PushEngineValue<&E::GetSimulationInverseStep>>},
            {"GetMaximumSimulationStep", &Bind<E, &PushEngineValue<&E::GetMaximumSimulationStep>>},
            {"GetScale", &Bind<E, &PushEngineValue<&E::GetScale>>},
            {"GetEpsilon", &Bind<E, &PushEngineValue<&E::GetEpsilon>>},
            {"SetMaximumSimulationStep", &Bind<E, &SetMaximumSimulationStep>},
            {"SetAccuracy", &Bind<E, &SetAccuracy>},
            {"GetAccuracy", &Bind<E, &GetAccuracy>},
            {"SetScale", &Bind<E, &SetScale>},
            {"GetStaticBody", &Bind<E, &GetStaticBody>},
        });
    return table;
}

const MethodTable& GetMassPropertiesMethodTable()
{
    typedef MassProperties M;
    static const MethodTable table("MassProperties", EngineClass<M>(),
                                   {
                                       {"SetMass", &Bind<M, &SetMassValue<&M::SetMass>>},
                                       {"GetMass", &Bind<M, &GetMassValue<&M::GetMass>>},
                                       {"GetInverseMass", &Bind<M, &GetMassValue<&M::GetInverseMass>>},
                                       {"SetInertia", &Bind<M, &SetMassValue<&M::SetInertia>>},
                                       {"GetInertia", &Bind<M, &GetMassValue<&M::GetInertia>>},
                                       {"GetInverseInertia", &Bind<M, &GetMassValue<&M::GetInverseInertia>>},
                                       {"SetCenterOfMass", &Bind<M, &SetCenterOfMass>},
                                       {"GetCenterOfMass", &Bind<M, &GetCenterOfMass>},
                                   });
    return table;
}

const MethodTable& GetRigidBodyMethodTable()
{
    typedef RigidBody B;
    // Getters push fresh values, and setters take tables, numbers or a MassProperties object and
    // push nothing.
    static const MethodTable table(
        "RigidBody", EngineClass<B>(),
        {
            {"SetMassProperties", &Bind<B, &BodySetMassProperties>},
            {"GetMassProperties", &Bind<B, &BodyGetMassProperties>},
            {"SetVelocity", &Bind<B, &SetBodyVector<&B::SetVelocity>>},
            {"GetVelocity", &Bind<B, &GetVelocity>},
            {"SetAngularVelocity", &Bind<B, &SetBodyAngle<&B::SetAngularVelocity>>},
            {"GetAngularVelocity", &Bind<B, &GetBodyAngle<&B::GetAngularVelocity>>},
            {"SetPosition", &Bind<B, &SetBodyVector<&B::SetPosition>>},
            {"GetPosition", &Bind<B, &GetBodyPoint<&B::GetPosition>>},
            {"SetOrientation", &Bind<B, &SetBodyAngle<&B::SetOrientation>>},
            {"GetOrientation", &Bind<B, &GetBodyAngle<&B::GetOrientation>>},
            {"GetMatrix", &Bind<B, &GetBodyMatrix<&B::GetMatrix>>},
            {"GetRotationMatrix", &Bind<B, &GetBodyMatrix<&B::GetRotationMatrix>>},
            {"GetInverseMatrix", &Bind<B, &GetBodyMatrix<&B::GetInverseMatrix>>},
            {"GetCenterOfMass", &Bind<B, &GetBodyPoint<&B::GetCenterOfMass>>},
            {"AddForce", &Bind<B, &BodyAddForce>},
            {"RemoveForce", &Bind<B, &BodyRemoveForce>},
            {"RemoveAllForces", &Bind<B, &BodyRemoveAllForces>},
            {"SetData", &DoNothing},
            {"GetData", &DoNothing},
        });
    return table;
}

const MethodTable& GetForcesMethodTable()
{
    typedef Forces F;
    static const MethodTable table("Forces", EngineClass<F>(),
                                   {
                                       {"SetBody", &Bind<F, &ForcesSetBody>},
                                       {"GetBody", &Bind<F, &ForcesGetBody>},
                                       {"AddForce", &Bind<F, &ForcesAddForce>},
                                       {"RemoveForce", &Bind<F, &ForcesRemoveForce>},
                                       {"RemoveAllForces", &Bind<F, &ForcesRemoveAllForces>},
                                       {"UpdateForces", &DoNothing},
                                   });
    return table;
}

const MethodTable& GetForceMethodTable()
{
    typedef Force F;
    static const MethodTable table("Force", EngineClass<F>(),
                                   {
                                       {"Initialize", &Bind<F, &ForceInitialize>},
                                       {"Evaluate", &Bind<F, &ForceEvaluate>},
                                       {"Update", &Bind<F, &ForceUpdate>},
                                       {"SetPosition", &Bind<F, &ForceSetPosition>},
                                       {"GetPosition", &Bind<F, &ForceGetPosition>},
                                       {"GetVector", &Bind<F, &ForceGetVector<&F::GetVector>>},
                                       {"GetBody", &Bind<F, &ForceGetBody>},
                                       {"GetTime", &Bind<F, &ForceGetValue<&F::GetTime>>},
                                       {"SetTimeToLive", &Bind<F, &ForceSetTimeToLive>},
                                       {"GetTimeToLive", &Bind<F, &ForceGetValue<&F::GetTimeToLive>>},
                                       {"GetEvaluatedForce", &Bind<F, &ForceGetVector<&F::GetEvaluatedForce>>},
                                       {"GetEvaluatedTorque", &Bind<F, &ForceGetValue<&F::GetEvaluatedTorque>>},
                                   });
    return table;
}

const MethodTable& GetJointMethodTable()
{
    typedef Joint J;
    // IsLimit is bound to the same operation as IsActive, so it pushes the joint's active state.
    static const MethodTable table("Joint", EngineClass<J>(),
                                   {
                                       {"SetActive", &Bind<J, &JointSetActive>},
                                       {"IsActive", &Bind<J, &JointIsActive>},
                                       {"IsLimit", &Bind<J, &JointIsActive>},
                                       {"GetBody1", &Bind<J, &JointGetBody<&J::GetBody1>>},
                                       {"GetBody2", &Bind<J, &JointGetBody<&J::GetBody2>>},
                                   });
    return table;
}

namespace
{
// A kind of force or joint: its own metatable over its family's table.
template <class Kind>
const MethodTable& KindTable(const char* scriptName, const MethodTable& family)
{
    // There is one static per Kind, so the first call's name and family are kept and later calls
    // return that table whatever they pass. Empty `omitted` and `entries` give it exactly the
    // family's entries, with the family as its base for IsA.
    static const MethodTable table(scriptName, EngineClass<Kind>(), family, {}, {});
    return table;
}
} // namespace

// Initialized in declaration order within this file; each family table is built by its Get
// function before a kind table derives from it.
const ScriptClassRegistration g_PhysicsEngineScriptClass(GetPhysicsEngineMethodTable());
const ScriptClassRegistration g_RigidBodyScriptClass(GetRigidBodyMethodTable());
const ScriptClassRegistration g_MassPropertiesScriptClass(GetMassPropertiesMethodTable());
const ScriptClassRegistration g_ForcesScriptClass(GetForcesMethodTable());
const ScriptClassRegistration g_ForceScriptClass(GetForceMethodTable());
const ScriptClassRegistration g_ConstantForceScriptClass(
    KindTable<Physics2D::ConstantForce>("ConstantForce", GetForceMethodTable()));
const ScriptClassRegistration g_GravityForceScriptClass(
    KindTable<Physics2D::GravityForce>("GravityForce", GetForceMethodTable()));
const ScriptClassRegistration g_DragForceScriptClass(
    KindTable<Physics2D::DragForce>("DragForce", GetForceMethodTable()));
const ScriptClassRegistration g_JointScriptClass(GetJointMethodTable());
const ScriptClassRegistration g_JointNailScriptClass(
    KindTable<Physics2D::JointNail>("JointNail", GetJointMethodTable()));
const ScriptClassRegistration g_JointHingeScriptClass(
    KindTable<Physics2D::JointHinge>("JointHinge", GetJointMethodTable()));
const ScriptClassRegistration g_JointSpringScriptClass(
    KindTable<Physics2D::JointSpring>("JointSpring", GetJointMethodTable()));
const ScriptClassRegistration g_JointSliderScriptClass(
    KindTable<Physics2D::JointSlider>("JointSlider", GetJointMethodTable()));
const ScriptClassRegistration g_JointFixedScriptClass(
    KindTable<Physics2D::JointFixed>("JointFixed", GetJointMethodTable()));
const ScriptClassRegistration g_JointAngularMotorScriptClass(
    KindTable<Physics2D::JointAngularMotor>("JointAngularMotor", GetJointMethodTable()));
// Contact takes a table derived from Joint's, so it carries the joint methods and a Contact
// userdata passes a "Joint" check; AddContact still pushes its result under "Contact".
const ScriptClassRegistration g_ContactScriptClass(KindTable<Contact>("Contact", GetJointMethodTable()));
} // namespace Script
} // namespace Lumora
