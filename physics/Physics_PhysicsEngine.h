#pragma once
// The rigid-body world: bodies under small integer handles, one immovable
// static body, the joints, the contacts of this and the last frame, and the
// constraint solver. Stepped twice per frame around the collision pass:
// Update (forces, joints and last frame's contacts as velocity constraints,
// integration) and PostCollisionUpdate (this frame's contacts, pushed out of
// penetration by moving the bodies directly).
//
// Handles are the body's index in the body list plus one; 0 names no body,
// and in AddJoint and AddContact the static body.

#include <cstdint>
#include <deque>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Vector2D.h"
#include "Physics_ConstraintSolver.h"
#include "Physics_Contact.h"
#include "Physics_Force.h"
#include "Physics_Joint.h"
#include "Physics_MassProperties.h"
#include "Physics_PointerSet.h"
#include "Physics_RigidBody.h"

namespace Physics2D
{
class PhysicsEngine;

// Called once per position step to add this frame's contacts (AddContact).
typedef void (*ContactListUpdateCallback)(PhysicsEngine* engine, void* data);

class PhysicsEngine : public Core::Object
{
    LUMORA_DECLARE_CLASS(PhysicsEngine)

public:
    typedef std::vector<Core::SmartPointer<RigidBody>> BodyList;
    typedef std::vector<Core::SmartPointer<Joint>> JointList;
    typedef std::vector<Core::SmartPointer<Contact>> ContactList;

    static constexpr std::uint32_t FormatMarker = 245;
    static constexpr std::uint32_t MinimumAccuracy = 10;

    // Creates the static body and publishes it as the process-wide one.
    PhysicsEngine();
    ~PhysicsEngine() override;
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    // A userdata holding the engine's address, metatable "PhysicsEngine".
    void PushToScript(lua_State* state) override;

    // --- Bodies (an invalid handle: false, 0 or null, nothing changes) ---
    // Refreshes the body's transform, stores it under the handle freed last
    // (or a new one) and returns the handle; 0 for a null body.
    std::uint32_t AddRigidBody(const Core::SmartPointer<RigidBody>& body);
    // Joints on the body move to the static body; its contacts are dropped.
    bool RemoveRigidBody(std::uint32_t handle);
    std::uint32_t CloneRigidBody(std::uint32_t handle, void* userData);
    Core::SmartPointer<RigidBody> GetRigidBody(std::uint32_t handle) const;
    BodyList& GetRigidBodyList() { return m_Bodies; }
    bool SetMassProperties(std::uint32_t handle, const MassProperties& massProperties);
    bool GetMassProperties(std::uint32_t handle, MassProperties& massProperties) const;
    bool SetRigidBodyPosition(std::uint32_t handle, const Math::Vector2D& position);
    bool SetRigidBodyOrientation(std::uint32_t handle, float degrees);
    // Velocities through the engine are multiplied by the scale going in and
    // divided by it coming out.
    bool SetRigidBodyVelocity(std::uint32_t handle, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocity(std::uint32_t handle, Math::Vector2D& velocity) const;
    bool SetRigidBodyAngularVelocity(std::uint32_t handle, float degreesPerSecond);
    bool GetRigidBodyAngularVelocity(std::uint32_t handle, float& degreesPerSecond) const;
    bool GetRigidBodyCenterOfMass(std::uint32_t handle, Math::Vector2D& center) const;
    bool AddRigidBodyForce(std::uint32_t handle, const Core::SmartPointer<Force>& force, std::int32_t* index);
    bool RemoveRigidBodyForce(std::uint32_t handle, std::int32_t index);
    bool RemoveAllRigidBodyForces(std::uint32_t handle);

    // --- Constraints ---
    // A missing side (0 or an invalid handle) becomes the static body; both
    // sides static, or a null constraint, gives null and adds nothing.
    Joint* AddJoint(std::uint32_t handle1, std::uint32_t handle2, const Core::SmartPointer<Joint>& joint);
    void RemoveJoint(Joint* joint);
    Contact* AddContact(std::uint32_t handle1, std::uint32_t handle2, const Core::SmartPointer<Contact>& contact);
    void RemoveContact(Contact* contact);
    void SetContactListUpdate(ContactListUpdateCallback callback) { m_ContactListUpdate = callback; }
    ContactListUpdateCallback GetContactListUpdate() const { return m_ContactListUpdate; }
    void SetContactListUpdateData(void* data) { m_ContactListUpdateData = data; }
    void* GetContactListUpdateData() const { return m_ContactListUpdateData; }

    // --- Stepping and settings ---
    void Update(float dt);
    void PostCollisionUpdate(float dt);
    // Empties the world; the static body, the solver, the callback and the
    // engine-wide values stay.
    void Clear();
    // At least 10 iterations.
    void SetAccuracy(std::uint32_t iterations);
    std::uint32_t GetAccuracy() const { return m_Solver.GetIterations(); }
    // 0 is ignored.
    void SetScale(float scale);
    float GetScale() const;
    float GetEpsilon() const;
    float GetPlusInfinity() const;
    float GetMinusInfinity() const;
    float GetSimulationStep() const;
    float GetSimulationInverseStep() const;
    float GetMaximumSimulationStep() const;
    // Values of 0 or less are ignored.
    void SetMaximumSimulationStep(float step);
    // The process-wide static body (that of the engine created or loaded last).
    RigidBody* GetStaticBody() const;
    // This engine's own static body.
    RigidBody* GetOwnStaticBody() const { return m_StaticBody.Get(); }

    // --- The phases of a step, public for inspection and measurement ---
    // Fills the constraint list: the velocity step takes every active joint
    // and contact; the position step takes the active contacts and the
    // joints reached from their bodies.
    void GatherConstraints(bool positionStep);
    // Fills the working bodies from the constraints; returns their count.
    std::uint32_t CollectBodies();
    // Builds the rows of the gathered constraints for the collected bodies,
    // points each working body's constraint acceleration at its accumulator
    // and solves; the velocity step first lets every body sum its forces.
    void PrepareAndSolve(bool positionStep);
    // Keeps up to the carry-over limits of last frame's contacts that share
    // body 1 or body 2 with a new one (previous contacts to carried ones).
    void CarryOverContacts();

    const JointList& GetJoints() const { return m_Joints; }
    const ContactList& GetContacts() const { return m_CurrentContacts; }
    // Last frame's contacts while a position step runs (empty otherwise).
    ContactList& GetPreviousContacts() { return m_PreviousContacts; }
    const JointList& GetConstraints() const { return m_Constraints; }
    const BodyList& GetWorkingBodies() const { return m_WorkingBodies; }
    const std::deque<std::uint32_t>& GetFreeHandles() const { return m_FreeHandles; }
    ConstraintSolver& GetSolver() { return m_Solver; }
    std::uint32_t GetCarryOverTotalLimit() const { return m_CarryOverTotalLimit; }
    std::uint32_t GetCarryOverPerContactLimit() const { return m_CarryOverPerContactLimit; }

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

private:
    static void SetStep(float dt);
    RigidBody* BodyOrStatic(std::uint32_t handle) const;
    void AddTouched(RigidBody* body, bool& added);

    ContactListUpdateCallback m_ContactListUpdate;
    void* m_ContactListUpdateData;
    Core::SmartPointer<RigidBody> m_StaticBody;
    BodyList m_Bodies;
    std::deque<std::uint32_t> m_FreeHandles;
    BodyList m_WorkingBodies;
    JointList m_Joints;
    ContactList m_CurrentContacts;
    ContactList m_PreviousContacts;
    JointList m_Constraints;
    std::vector<RigidBody*> m_TouchedBodies;
    ContactList m_CarriedContacts;
    ConstraintSolver m_Solver;
    std::uint32_t m_CarryOverTotalLimit;
    std::uint32_t m_CarryOverPerContactLimit;

    // Membership indexes beside the ordered lists, so that "unless already
    // there" costs no list search. Their storage, like that of the carry-over
    // index below, is kept from step to step.
    PointerSet m_TouchedIndex;
    PointerSet m_WorkingIndex;
    PointerSet m_ConstraintIndex;

    // Carry-over index: per body (a number given by m_CarryBodies), the
    // previous contacts with that body on side 1 and on side 2, as lists in
    // previous-contact order linked through m_CarryNext1/2 (-1 ends a list).
    PointerSet m_CarryBodies;
    std::vector<std::int32_t> m_CarryHead1;
    std::vector<std::int32_t> m_CarryHead2;
    std::vector<std::int32_t> m_CarryNext1;
    std::vector<std::int32_t> m_CarryNext2;
    std::vector<std::uint8_t> m_CarryTaken;
};

} // namespace Physics2D
