/*
 * Runs a 2D rigid-body world: it hands out body handles, holds joints and contacts, and drives one
 * constraint solver in two passes. Update is the velocity pass: it gathers every active joint and
 * contact, applies forces, builds the solver rows, solves, then integrates every body.
 * PostCollisionUpdate is the position pass: it takes a fresh contact list from the owner's
 * callback, carries over previous contacts that share a body with the new ones, gathers only the
 * contacts and the joints reachable from their bodies, solves in position-correction mode and
 * moves the bodies it touched. Both passes share GatherConstraints, CollectBodies and
 * PrepareAndSolve, which fill working lists whose bodies stay bound to the solver's buffers until
 * the pass ends. The step length, scale, epsilon, infinity and static body are process-wide values
 * shared by every engine.
 */
#include "Physics_PhysicsEngine.h"

#include <algorithm>

#include "Core_Memory.h"
#include "Physics_EngineValues.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

LUMORA_IMPLEMENT_CLASS(PhysicsEngine, "Physics2D::PhysicsEngine")

// Saved games and scripts name every physics class, but a program may name
// only the engine in its code. A class's registration lives in its own object
// file, which a static library links only when something refers to it: the
// engine refers to them all, so that every class can be read back wherever the
// engine is linked.
extern const Core::ClassRegistration* const g_PhysicsClassRegistrations[];
const Core::ClassRegistration* const g_PhysicsClassRegistrations[] = {
    &RigidBody::s_ClassRegistration,         &ODESolverEuler::s_ClassRegistration,
    &ODESolverHeun::s_ClassRegistration,     &ODESolverRungeKuttaN4::s_ClassRegistration,
    &ConstantForce::s_ClassRegistration,     &GravityForce::s_ClassRegistration,
    &DragForce::s_ClassRegistration,         &Contact::s_ClassRegistration,
    &JointNail::s_ClassRegistration,         &JointHinge::s_ClassRegistration,
    &JointSpring::s_ClassRegistration,       &JointSlider::s_ClassRegistration,
    &JointFixed::s_ClassRegistration,        &JointAngularMotor::s_ClassRegistration,
};

namespace
{
Core::SmartPointer<RigidBody> MakeStaticBody()
{
    // Zero mass and inertia make both inverses 0, so constraints can never move this body.
    return Core::SmartPointer<RigidBody>(
        LUMORA_NEW RigidBody(MassProperties(0.0f, 0.0f, Math::Vector2D()), RigidBody::Euler, nullptr, nullptr, nullptr));
}
} // namespace

PhysicsEngine::PhysicsEngine()
    : m_ContactListUpdate(nullptr), m_ContactListUpdateData(nullptr), m_CarryOverTotalLimit(500),
      m_CarryOverPerContactLimit(25)
{
    // Each new engine resets the process-wide infinity and makes its own static body the
    // process-wide one, replacing the one of any engine made earlier.
    g_PlusInfinity = 3.4028235e38f;
    m_StaticBody = MakeStaticBody();
    g_StaticBody = m_StaticBody.Get();
}

PhysicsEngine::~PhysicsEngine()
{
    // No body may keep pointing into the solver's buffers.
    for (const Core::SmartPointer<RigidBody>& body : m_WorkingBodies)
        if (body)
            body->SetConstraintAcceleration(nullptr);
    // The solver goes only after every working body has let go of its buffers.
    m_Solver.Release();
    // The global is cleared only if it still names this engine's body, so destroying an older
    // engine leaves a newer engine's static body in place.
    if (g_StaticBody == m_StaticBody.Get())
        g_StaticBody = nullptr;
}

void PhysicsEngine::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "PhysicsEngine");
}

// ---------------------------------------------------------------------------
// Bodies

Core::SmartPointer<RigidBody> PhysicsEngine::GetRigidBody(std::uint32_t handle) const
{
    // Handles are 1-based indices into m_Bodies, with 0 meaning none: handle 3 is m_Bodies[2]. An
    // emptied slot yields a null pointer.
    if (handle == 0 || handle > m_Bodies.size())
        return Core::SmartPointer<RigidBody>();
    return m_Bodies[handle - 1];
}

RigidBody* PhysicsEngine::BodyOrStatic(std::uint32_t handle) const
{
    RigidBody* body = GetRigidBody(handle).Get();
    // Any unknown handle, 0 included, stands for the static body, which lets a joint attach a body
    // to the world.
    return body ? body : m_StaticBody.Get();
}

std::uint32_t PhysicsEngine::AddRigidBody(const Core::SmartPointer<RigidBody>& body)
{
    if (!body)
        return 0;
    // The transform is refreshed before joints or contacts can read the body's pose.
    body->UpdateTransform(false);
    // Freed handles are reused last-in first-out: after removing 2 and then 5, the next body added
    // gets 5.
    if (!m_FreeHandles.empty())
    {
        const std::uint32_t handle = m_FreeHandles.back();
        m_FreeHandles.pop_back();
        m_Bodies[handle - 1] = body;
        return handle;
    }
    m_Bodies.push_back(body);
    // A new handle equals the new list size, so the first body ever added gets 1.
    return static_cast<std::uint32_t>(m_Bodies.size());
}

bool PhysicsEngine::RemoveRigidBody(std::uint32_t handle)
{
    Core::SmartPointer<RigidBody> removed = GetRigidBody(handle);
    if (!removed)
        return false;
    // The slot is emptied, not erased, so every other handle keeps its index.
    m_Bodies[handle - 1] = nullptr;

    // Joints outlive the body: the side that named it is rebound to the static body, and the joint
    // is re-initialised against it.
    for (const Core::SmartPointer<Joint>& joint : m_Joints)
    {
        bool changed = false;
        if (joint->GetBody1() == removed.Get())
        {
            joint->SetBody1(m_StaticBody.Get());
            changed = true;
        }
        else if (joint->GetBody2() == removed.Get())
        {
            joint->SetBody2(m_StaticBody.Get());
            changed = true;
        }
        if (changed)
            joint->Initialize();
    }

    // Contacts that touch the removed body are dropped outright instead of rebound.
    m_CurrentContacts.erase(std::remove_if(m_CurrentContacts.begin(), m_CurrentContacts.end(),
                                           [&](const Core::SmartPointer<Contact>& contact) {
                                               return contact->GetBody1() == removed.Get() ||
                                                      contact->GetBody2() == removed.Get();
                                           }),
                            m_CurrentContacts.end());

    // The handle can be reused only after the slot has been cleared.
    m_FreeHandles.push_back(handle);
    return true;
}

std::uint32_t PhysicsEngine::CloneRigidBody(std::uint32_t handle, void* userData)
{
    Core::SmartPointer<RigidBody> source = GetRigidBody(handle);
    if (!source)
        return 0;
    // The copy gets the new user data and its own handle through AddRigidBody, including the
    // free-handle reuse.
    return AddRigidBody(Core::SmartPointer<RigidBody>(LUMORA_NEW RigidBody(*source, userData)));
}

bool PhysicsEngine::SetMassProperties(std::uint32_t handle, const MassProperties& massProperties)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    body->SetMassProperties(massProperties);
    return true;
}

bool PhysicsEngine::GetMassProperties(std::uint32_t handle, MassProperties& massProperties) const
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    massProperties = body->GetMassProperties();
    return true;
}

bool PhysicsEngine::SetRigidBodyPosition(std::uint32_t handle, const Math::Vector2D& position)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    body->SetPosition(position);
    return true;
}

bool PhysicsEngine::SetRigidBodyOrientation(std::uint32_t handle, float degrees)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    body->SetOrientation(degrees);
    return true;
}

bool PhysicsEngine::SetRigidBodyVelocity(std::uint32_t handle, const Math::Vector2D& velocity)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    // Velocities are stored multiplied by g_Scale and read back divided by it: with scale 2,
    // setting (1, 0) stores (2, 0) and GetRigidBodyVelocity returns (1, 0). Angular velocity
    // passes through unscaled.
    body->SetVelocity(velocity * g_Scale);
    return true;
}

bool PhysicsEngine::GetRigidBodyVelocity(std::uint32_t handle, Math::Vector2D& velocity) const
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    velocity = body->GetVelocity() / g_Scale;
    return true;
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(std::uint32_t handle, float degreesPerSecond)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    body->SetAngularVelocity(degreesPerSecond);
    return true;
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(std::uint32_t handle, float& degreesPerSecond) const
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    degreesPerSecond = body->GetAngularVelocity();
    return true;
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(std::uint32_t handle, Math::Vector2D& center) const
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    center = body->GetCenterOfMass();
    return true;
}

bool PhysicsEngine::AddRigidBodyForce(std::uint32_t handle, const Core::SmartPointer<Force>& force,
                                      std::int32_t* index)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    // The caller learns the force's index only when it passes a pointer; that index is what
    // RemoveRigidBodyForce takes.
    const std::int32_t added = body->AddForce(force);
    if (index)
        *index = added;
    return true;
}

bool PhysicsEngine::RemoveRigidBodyForce(std::uint32_t handle, std::int32_t index)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    return body->RemoveForce(index);
}

bool PhysicsEngine::RemoveAllRigidBodyForces(std::uint32_t handle)
{
    Core::SmartPointer<RigidBody> body = GetRigidBody(handle);
    if (!body)
        return false;
    body->RemoveAllForces();
    return true;
}

// ---------------------------------------------------------------------------
// Constraints

Joint* PhysicsEngine::AddJoint(std::uint32_t handle1, std::uint32_t handle2, const Core::SmartPointer<Joint>& joint)
{
    if (!joint)
        return nullptr;
    // Unknown handles become the static body; the bodies are set on the joint before the check
    // below, so a rejected joint still names them but is not stored.
    RigidBody* body1 = BodyOrStatic(handle1);
    RigidBody* body2 = BodyOrStatic(handle2);
    joint->SetBody1(body1);
    joint->SetBody2(body2);
    // A joint between the world and itself constrains nothing and is refused.
    if (body1 == m_StaticBody.Get() && body2 == m_StaticBody.Get())
        return nullptr;
    body1->UpdateTransform(false);
    body2->UpdateTransform(false);
    // Both transforms are refreshed first, so that Initialize reads the bodies' current poses.
    joint->Initialize();
    m_Joints.push_back(joint);
    return joint.Get();
}

void PhysicsEngine::RemoveJoint(Joint* joint)
{
    // Only the first entry holding this pointer is removed.
    auto it = std::find_if(m_Joints.begin(), m_Joints.end(),
                           [joint](const Core::SmartPointer<Joint>& entry) { return entry.Get() == joint; });
    if (it != m_Joints.end())
        m_Joints.erase(it);
}

Contact* PhysicsEngine::AddContact(std::uint32_t handle1, std::uint32_t handle2,
                                   const Core::SmartPointer<Contact>& contact)
{
    if (!contact)
        return nullptr;
    // GetRigidBody is used directly here, unlike AddJoint, because a side that falls back to the
    // static body also has its reference position reset to the origin.
    RigidBody* body1 = GetRigidBody(handle1).Get();
    RigidBody* body2 = GetRigidBody(handle2).Get();
    if (!body1)
    {
        body1 = m_StaticBody.Get();
        contact->SetReferencePosition1(Math::Vector2D(0.0f, 0.0f));
    }
    if (!body2)
    {
        body2 = m_StaticBody.Get();
        contact->SetReferencePosition2(Math::Vector2D(0.0f, 0.0f));
    }
    contact->SetBody1(body1);
    contact->SetBody2(body2);
    if (body1 == m_StaticBody.Get() && body2 == m_StaticBody.Get())
        return nullptr;
    contact->Initialize();
    m_CurrentContacts.push_back(contact);
    return contact.Get();
}

void PhysicsEngine::RemoveContact(Contact* contact)
{
    // Every entry holding this pointer is removed.
    m_CurrentContacts.erase(std::remove_if(m_CurrentContacts.begin(), m_CurrentContacts.end(),
                                           [contact](const Core::SmartPointer<Contact>& entry) {
                                               return entry.Get() == contact;
                                           }),
                            m_CurrentContacts.end());
}

// ---------------------------------------------------------------------------
// The step

void PhysicsEngine::SetStep(float dt)
{
    // dt is capped at the maximum: with a maximum of 0.02 and dt 0.05, the step is 0.02 and the
    // inverse 50. A dt of exactly 0 gives an inverse of 0.
    g_SimulationStep = dt > g_MaximumSimulationStep ? g_MaximumSimulationStep : dt;
    g_SimulationInverseStep = dt == 0.0f ? 0.0f : 1.0f / g_SimulationStep;
}

void PhysicsEngine::AddTouched(RigidBody* body, bool& added)
{
    // The index keeps the touched list free of duplicates; the flag is only ever set here, so
    // callers reset it themselves.
    if (body && m_TouchedIndex.Insert(body))
    {
        m_TouchedBodies.push_back(body);
        added = true;
    }
}

void PhysicsEngine::GatherConstraints(bool positionStep)
{
    m_Constraints.clear();
    m_ConstraintIndex.Clear();
    // The velocity pass takes every active joint and then every active contact, with no index,
    // since each list holds each constraint once.
    if (!positionStep)
    {
        for (const Core::SmartPointer<Joint>& joint : m_Joints)
            if (joint->IsActive())
                m_Constraints.push_back(joint);
        for (const Core::SmartPointer<Contact>& contact : m_CurrentContacts)
            if (contact->IsActive())
                m_Constraints.push_back(contact);
        return;
    }

    // The position pass starts from the contacts alone; their bodies seed the set of touched
    // bodies.
    m_TouchedBodies.clear();
    m_TouchedIndex.Clear();
    bool added = false;
    for (const Core::SmartPointer<Contact>& contact : m_CurrentContacts)
    {
        if (!contact->IsActive())
            continue;
        m_Constraints.push_back(contact);
        m_ConstraintIndex.Insert(contact.Get());
        AddTouched(contact->GetBody1(), added);
        AddTouched(contact->GetBody2(), added);
    }

    // Joints reached from the touched bodies, and through them further
    // bodies: whenever a body joins, the scan starts again from the first
    // joint, until a pass adds no body.
    for (std::size_t i = 0; i < m_Joints.size();)
    {
        Joint* joint = m_Joints[i].Get();
        if (joint->IsActive() &&
            (m_TouchedIndex.Contains(joint->GetBody1()) || m_TouchedIndex.Contains(joint->GetBody2())))
        {
            // The index stops a joint met again after a restart from being added twice.
            if (m_ConstraintIndex.Insert(joint))
                m_Constraints.push_back(m_Joints[i]);
            // Reset so that the flag reports only bodies brought in by this joint.
            added = false;
            AddTouched(joint->GetBody1(), added);
            AddTouched(joint->GetBody2(), added);
            if (added)
            {
                // With joints A (b1–b2), B (b3–b4) and C (b2–b3) and a contact on b1: A brings in
                // b2 and the scan restarts; B is skipped; C brings in b3 and the scan restarts;
                // this time B brings in b4. The cost can grow with the square of the joint count.
                i = 0;
                continue;
            }
        }
        ++i;
    }
}

std::uint32_t PhysicsEngine::CollectBodies()
{
    m_WorkingBodies.clear();
    m_WorkingIndex.Clear();
    // Each distinct body, in first-seen order, the static body included; a body's place in this
    // list is its accumulator index in the solver.
    for (const Core::SmartPointer<Joint>& constraint : m_Constraints)
    {
        for (RigidBody* body : {constraint->GetBody1(), constraint->GetBody2()})
        {
            if (body && m_WorkingIndex.Insert(body))
                m_WorkingBodies.push_back(body);
        }
    }
    return static_cast<std::uint32_t>(m_WorkingBodies.size());
}

void PhysicsEngine::PrepareAndSolve(bool positionStep)
{
    std::uint32_t totalRows = 0;
    for (const Core::SmartPointer<Joint>& constraint : m_Constraints)
    {
        // Row counts are computed afresh on every pass; a count of zero or less contributes no
        // rows.
        constraint->ComputeRowCount();
        if (constraint->GetActiveRowCount() > 0)
            totalRows += static_cast<std::uint32_t>(constraint->GetActiveRowCount());
    }
    // The solver is sized for exactly these rows and these bodies before any row or body buffer is
    // bound.
    m_Solver.Resize(totalRows, static_cast<std::uint32_t>(m_WorkingBodies.size()));

    std::uint32_t row = 0;
    for (const Core::SmartPointer<Joint>& constraint : m_Constraints)
    {
        // Each row records the pair of bodies it acts on; linked rows start at -1 and BuildRows
        // may set them.
        for (std::int32_t r = 0; r < constraint->GetActiveRowCount(); ++r, ++row)
        {
            ConstraintRowLink* link = m_Solver.GetRowLink(row);
            link->SetBodies(constraint->GetBody1(), constraint->GetBody2());
            link->SetLinkedRow(-1);
        }
    }

    // The velocity pass applies forces to every listed body, not only the working ones; the
    // position pass clears the accumulators instead, so forces play no part in position
    // correction.
    if (!positionStep)
    {
        for (std::size_t i = 0; i < m_Bodies.size(); ++i)
        {
            Core::SmartPointer<RigidBody> body = m_Bodies[i];
            if (body)
                body->ApplyForces(g_SimulationStep);
        }
    }
    else
    {
        for (const Core::SmartPointer<RigidBody>& body : m_Bodies)
            if (body)
                body->ClearForceAccumulators();
    }

    row = 0;
    for (const Core::SmartPointer<Joint>& constraint : m_Constraints)
    {
        const std::int32_t rows = constraint->GetActiveRowCount();
        if (rows <= 0)
            continue;
        // The views point into the solver starting at this constraint's first row and are dropped
        // once BuildRows has filled them, so no constraint keeps a pointer into the solver's
        // buffers.
        constraint->SetRowViews(m_Solver, row);
        constraint->BuildRows();
        constraint->ClearRowViews();
        // The rows name linked rows by their index within the constraint.
        for (std::int32_t r = 0; r < rows; ++r)
        {
            ConstraintRowLink* link = m_Solver.GetRowLink(row + static_cast<std::uint32_t>(r));
            const std::int32_t local = link->GetLinkedRow();
            // A local index becomes a global one, and an out-of-range index becomes -1: for a
            // constraint starting at row 6 with 3 rows, local 1 becomes 7 and local 3 becomes -1.
            link->SetLinkedRow(local < 0 || local >= rows ? -1 : static_cast<std::int32_t>(row) + local);
        }
        row += static_cast<std::uint32_t>(rows);
    }

    // Body i is bound to accumulator i, so the solver's output is readable through
    // GetConstraintAcceleration until the pass unbinds it.
    for (std::uint32_t i = 0; i < m_WorkingBodies.size(); ++i)
        m_WorkingBodies[i]->SetConstraintAcceleration(m_Solver.GetBodyAccumulator(i));

    m_Solver.Solve();
}

void PhysicsEngine::Update(float dt)
{
    SetStep(dt);
    GatherConstraints(false);
    CollectBodies();
    PrepareAndSolve(false);

    // Every listed body is integrated, each reading its bound accumulator, and is unbound right
    // after.
    for (std::size_t i = 0; i < m_Bodies.size(); ++i)
    {
        Core::SmartPointer<RigidBody> body = m_Bodies[i];
        if (!body)
            continue;
        body->Integrate(g_SimulationStep);
        body->SetConstraintAcceleration(nullptr);
    }
    // The static body is a working body too, but not in the body list.
    for (const Core::SmartPointer<RigidBody>& body : m_WorkingBodies)
        body->SetConstraintAcceleration(nullptr);
    // The working lists are emptied so that nothing stays bound between passes.
    m_WorkingBodies.clear();
    m_WorkingIndex.Clear();
}

void PhysicsEngine::CarryOverContacts()
{
    // Previous contacts are matched to new ones by shared bodies, with each list walked through
    // index-linked chains rather than a search over every pair.
    m_CarriedContacts.clear();
    RigidBody* staticBody = m_StaticBody.Get();
    const std::size_t previousCount = m_PreviousContacts.size();

    // Index the previous contacts by body 1 and by body 2. Built back to
    // front, so that every list runs in previous-contact order.
    m_CarryBodies.Clear();
    m_CarryHead1.clear();
    m_CarryHead2.clear();
    m_CarryNext1.assign(previousCount, -1);
    m_CarryNext2.assign(previousCount, -1);
    m_CarryTaken.assign(previousCount, 0);
    // Gives each distinct body a dense number on first sight, along with an empty head for each
    // side.
    auto bodyNumber = [&](const RigidBody* body) {
        std::uint32_t number = m_CarryBodies.Lookup(body);
        if (number == PointerSet::Missing)
        {
            number = static_cast<std::uint32_t>(m_CarryHead1.size());
            m_CarryBodies.Insert(body, number);
            m_CarryHead1.push_back(-1);
            m_CarryHead2.push_back(-1);
        }
        return number;
    };
    // Walking back to front and pushing onto each head leaves every chain in ascending
    // previous-contact order.
    for (std::size_t i = previousCount; i-- > 0;)
    {
        const Contact* previous = m_PreviousContacts[i].Get();
        std::int32_t& head1 = m_CarryHead1[bodyNumber(previous->GetBody1())];
        m_CarryNext1[i] = head1;
        head1 = static_cast<std::int32_t>(i);
        std::int32_t& head2 = m_CarryHead2[bodyNumber(previous->GetBody2())];
        m_CarryNext2[i] = head2;
        head2 = static_cast<std::int32_t>(i);
    }

    // For each new contact, the previous contacts that share its body 1 (on
    // side 1) or its body 2 (on side 2), in previous-contact order: the
    // front of the two lists, merged. Contacts already carried leave both
    // lists as the walk meets them.
    std::int32_t none = -1;
    std::uint32_t total = 0;
    for (const Core::SmartPointer<Contact>& contact : m_CurrentContacts)
    {
        // The total is tested only before each new contact.
        if (total >= m_CarryOverTotalLimit)
            break;
        RigidBody* body1 = contact->GetBody1();
        RigidBody* body2 = contact->GetBody2();
        // The static body never matches, so a contact with the world is paired only through its
        // other body.
        const std::uint32_t number1 = body1 != staticBody ? m_CarryBodies.Lookup(body1) : PointerSet::Missing;
        const std::uint32_t number2 = body2 != staticBody ? m_CarryBodies.Lookup(body2) : PointerSet::Missing;
        // A side with no chain points at the dummy head, which always holds -1.
        std::int32_t* link1 = number1 != PointerSet::Missing ? &m_CarryHead1[number1] : &none;
        std::int32_t* link2 = number2 != PointerSet::Missing ? &m_CarryHead2[number2] : &none;
        std::uint32_t carried = 0;
        // At most the per-contact limit of contacts is taken for each new contact. Because the
        // total is tested between contacts, it can overshoot: at 499 of a limit of 500, with 25
        // per contact, it can reach 524.
        while (carried < m_CarryOverPerContactLimit)
        {
            // Taken contacts are skipped by moving the head itself, so each chain drops them for
            // good.
            while (*link1 >= 0 && m_CarryTaken[static_cast<std::size_t>(*link1)])
                *link1 = m_CarryNext1[static_cast<std::size_t>(*link1)];
            while (*link2 >= 0 && m_CarryTaken[static_cast<std::size_t>(*link2)])
                *link2 = m_CarryNext2[static_cast<std::size_t>(*link2)];
            const std::int32_t first1 = *link1;
            const std::int32_t first2 = *link2;
            if (first1 < 0 && first2 < 0)
                break;
            // The smaller index goes first, which merges the two chains in order: chains 2, 5 and
            // 3 give 2, 3, 5.
            const std::int32_t taken = first1 < 0 ? first2 : (first2 < 0 ? first1 : std::min(first1, first2));
            const std::size_t index = static_cast<std::size_t>(taken);
            // Re-initialised before reuse, as the bodies have moved since the contact was made.
            m_PreviousContacts[index]->Initialize();
            m_CarriedContacts.push_back(m_PreviousContacts[index]);
            m_CarryTaken[index] = 1;
            ++carried;
            ++total;
        }
        none = -1;
    }

    // The carried contacts leave the previous ones, whose order stays.
    std::size_t kept = 0;
    // Compacts the untaken contacts forward in place, keeping their order.
    for (std::size_t i = 0; i < previousCount; ++i)
        if (!m_CarryTaken[i])
        {
            if (kept != i)
                m_PreviousContacts[kept] = m_PreviousContacts[i];
            ++kept;
        }
    m_PreviousContacts.resize(kept);
}

void PhysicsEngine::PostCollisionUpdate(float dt)
{
    SetStep(dt);
    // The solver runs in position-correction mode only for this pass and is switched back at its
    // end.
    m_Solver.SetPositionCorrection(true);

    // The owner's callback is expected to refill the current list, for example through AddContact;
    // with no callback, only carried contacts remain.
    m_PreviousContacts.assign(m_CurrentContacts.begin(), m_CurrentContacts.end());
    m_CurrentContacts.clear();
    if (m_ContactListUpdate)
        m_ContactListUpdate(this, m_ContactListUpdateData);

    CarryOverContacts();
    // Carried contacts go after the new ones.
    m_CurrentContacts.insert(m_CurrentContacts.end(), m_CarriedContacts.begin(), m_CarriedContacts.end());
    m_PreviousContacts.clear();

    GatherConstraints(true);
    CollectBodies();
    PrepareAndSolve(true);

    // The solved values are scaled by the step squared to become displacements: a step of 0.01
    // gives a factor of 0.0001.
    const float q = g_SimulationStep * g_SimulationStep;
    for (std::size_t i = 0; i < m_WorkingBodies.size(); ++i)
    {
        Core::SmartPointer<RigidBody> body = m_WorkingBodies[i];
        const float* correction = body->GetConstraintAcceleration();
        if (!correction)
            continue;
        // The pose integrator moves as well, so that the next velocity step
        // starts from the corrected pose whether or not the owner writes it
        // back.
        body->MovePose(correction[0] * q, correction[1] * q, correction[2] * q);
        body->UpdateTransform(true);
        body->SetConstraintAcceleration(nullptr);
    }

    for (const Core::SmartPointer<Contact>& contact : m_CurrentContacts)
    {
        // Every current contact is re-initialised against the corrected poses, and its depth is
        // recomputed from them.
        contact->Initialize();
        contact->SetPenetrationDepth(contact->UpdatePenetration());
    }
    m_Solver.SetPositionCorrection(false);
}

void PhysicsEngine::Clear()
{
    // Bodies are unbound before the lists drop them; the static body and the solver's settings are
    // kept.
    for (const Core::SmartPointer<RigidBody>& body : m_WorkingBodies)
        body->SetConstraintAcceleration(nullptr);
    m_Bodies.clear();
    m_FreeHandles.clear();
    m_WorkingBodies.clear();
    m_WorkingIndex.Clear();
    m_Joints.clear();
    m_CurrentContacts.clear();
    m_TouchedBodies.clear();
    m_TouchedIndex.Clear();
    m_CarriedContacts.clear();
    m_PreviousContacts.clear();
    m_Constraints.clear();
    m_ConstraintIndex.Clear();
}

// ---------------------------------------------------------------------------
// Settings

void PhysicsEngine::SetAccuracy(std::uint32_t iterations)
{
    // Requests below MinimumAccuracy are raised to it.
    m_Solver.SetIterations(iterations < MinimumAccuracy ? MinimumAccuracy : iterations);
}

void PhysicsEngine::SetScale(float scale)
{
    // A zero scale is ignored, since velocities are divided by it when read.
    if (scale != 0.0f)
        g_Scale = scale;
}

float PhysicsEngine::GetScale() const
{
    return g_Scale;
}

float PhysicsEngine::GetEpsilon() const
{
    return g_Epsilon;
}

float PhysicsEngine::GetPlusInfinity() const
{
    return g_PlusInfinity;
}

float PhysicsEngine::GetMinusInfinity() const
{
    return -g_PlusInfinity;
}

float PhysicsEngine::GetSimulationStep() const
{
    return g_SimulationStep;
}

float PhysicsEngine::GetSimulationInverseStep() const
{
    return g_SimulationInverseStep;
}

float PhysicsEngine::GetMaximumSimulationStep() const
{
    return g_MaximumSimulationStep;
}

void PhysicsEngine::SetMaximumSimulationStep(float step)
{
    // Zero or negative maximum steps are ignored.
    if (step > 0.0f)
        g_MaximumSimulationStep = step;
}

RigidBody* PhysicsEngine::GetStaticBody() const
{
    // The process-wide body, which belongs to whichever engine was most recently constructed or
    // loaded.
    return g_StaticBody;
}

// ---------------------------------------------------------------------------
// Stream form

void PhysicsEngine::Save(Core::File* file)
{
    Stream::WriteU32(file, FormatMarker);
    Stream::WriteObject(file, m_StaticBody.Get());
    Stream::WriteU32(file, static_cast<std::uint32_t>(m_FreeHandles.size()));
    // Written back to front; Load's push_front restores the original order, and with it the order
    // in which handles are reused.
    for (auto it = m_FreeHandles.rbegin(); it != m_FreeHandles.rend(); ++it)
        Stream::WriteU32(file, *it);
    Core::StreamWriteObjectVector(*file, m_Bodies);
    Core::StreamWriteObjectVector(*file, m_WorkingBodies);
    Core::StreamWriteObjectVector(*file, m_Joints);
    m_Solver.Save(file);
    Stream::WriteU32(file, m_CarryOverTotalLimit);
    Stream::WriteU32(file, m_CarryOverPerContactLimit);
    Stream::WriteFloat(file, g_PlusInfinity);
    Stream::WriteFloat(file, g_SimulationStep);
    Stream::WriteFloat(file, g_SimulationInverseStep);
    Stream::WriteFloat(file, g_MaximumSimulationStep);
    Stream::WriteFloat(file, g_Scale);
    Stream::WriteFloat(file, g_Epsilon);
    // The contacts of the last position step: the next velocity step keeps
    // them as constraints and the next position step carries them over, so a
    // loaded world continues exactly as the saved one would.
    Core::StreamWriteObjectVector(*file, m_CurrentContacts);
}

void PhysicsEngine::Load(Core::File* file)
{
    // The marker is read to keep the stream aligned; its value is not checked.
    Stream::ReadU32(file); // format marker

    Core::SmartPointer<RigidBody> staticBody;
    Stream::ReadObject(file, staticBody);
    // A stream without a static body gets a fresh one, so the engine always holds one.
    m_StaticBody = staticBody ? staticBody : MakeStaticBody();
    // Joints compare their bodies with the process-wide static body: it must
    // name the static body this engine now holds, not the one just released.
    g_StaticBody = m_StaticBody.Get();

    m_FreeHandles.clear();
    const std::uint32_t freeCount = Stream::ReadU32(file);
    for (std::uint32_t i = 0; i < freeCount && !Stream::Failed(file); ++i)
        m_FreeHandles.push_front(Stream::ReadU32(file));
    Core::StreamReadObjectVector(*file, m_Bodies);

    // Only an emptied slot can be handed out again, and only once: a handle
    // named twice would give two bodies the same handle.
    std::vector<bool> listed(m_Bodies.size(), false);
    std::deque<std::uint32_t> freeHandles;
    for (const std::uint32_t handle : m_FreeHandles)
    {
        // Zero, out-of-range, occupied and repeated handles are all dropped.
        if (handle == 0 || handle > m_Bodies.size() || m_Bodies[handle - 1] || listed[handle - 1])
            continue;
        listed[handle - 1] = true;
        freeHandles.push_back(handle);
    }
    m_FreeHandles.swap(freeHandles);

    BodyList workingBodies;
    Core::StreamReadObjectVector(*file, workingBodies);
    // Null and repeated working bodies are dropped through the working index.
    for (const Core::SmartPointer<RigidBody>& body : workingBodies)
        if (body && m_WorkingIndex.Insert(body.Get()))
            m_WorkingBodies.push_back(body);
    JointList joints;
    Core::StreamReadObjectVector(*file, joints);
    for (const Core::SmartPointer<Joint>& joint : joints)
        if (joint)
            m_Joints.push_back(joint);

    m_Solver.Load(file);
    m_CarryOverTotalLimit = Stream::ReadU32(file);
    m_CarryOverPerContactLimit = Stream::ReadU32(file);
    // The engine-wide values are shared with every engine of the process: a
    // stream that failed (a cut or damaged save) leaves them as they were
    // instead of zeros (a scale or an infinity of 0 would stop every body).
    float values[6];
    for (float& value : values)
        value = Stream::ReadFloat(file);
    // Returning here also skips the contact list, so m_CurrentContacts stays as it was.
    if (Stream::Failed(file))
        return;
    g_PlusInfinity = values[0];
    g_SimulationStep = values[1];
    g_SimulationInverseStep = values[2];
    g_MaximumSimulationStep = values[3];
    g_Scale = values[4];
    g_Epsilon = values[5];

    // Contacts whose two bodies the stream delivered; a cut list keeps the
    // contacts read before the cut.
    ContactList contacts;
    Core::StreamReadObjectVector(*file, contacts);
    m_CurrentContacts.clear();
    for (const Core::SmartPointer<Contact>& contact : contacts)
        if (contact && contact->GetBody1() && contact->GetBody2())
            m_CurrentContacts.push_back(contact);
}

} // namespace Physics2D
