#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Physics_Contact.h"
#include "Physics_Force.h"
#include "Physics_EngineValues.h"
#include "Physics_JointAngularMotor.h"
#include "Physics_JointFixed.h"
#include "Physics_JointNail.h"
#include "Physics_JointSlider.h"
#include "Physics_PhysicsEngine.h"
#include "PhysicsTestSupport.h"

using namespace Physics2D;
using PhysicsTest::Mass;

namespace
{

class EngineStream : public PhysicsTest::PhysicsFixture
{
protected:
    // Bodies of the three integrator kinds with forces, a removed body and
    // one joint of each kind, after a few frames.
    static void Populate(PhysicsEngine& engine)
    {
        engine.SetScale(15.0f);
        engine.SetAccuracy(150);
        std::uint32_t handles[4];
        for (int kind = 0; kind < 4; ++kind)
        {
            Core::SmartPointer<RigidBody> body(
                LUMORA_NEW RigidBody(Mass(1.0f + kind, 2.0f), kind, nullptr, nullptr, nullptr));
            body->SetPosition(Math::Vector2D(10.0f * kind, 5.0f));
            body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f)));
            body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW DragForce(0.1f, 0.01f)));
            handles[kind] = engine.AddRigidBody(body);
        }
        engine.RemoveRigidBody(handles[3]);
        const std::uint32_t a = handles[0], b = handles[1], c = handles[2];
        const Math::Vector2D pa = engine.GetRigidBody(a)->GetPosition(), pb = engine.GetRigidBody(b)->GetPosition();
        engine.AddJoint(a, b, Core::SmartPointer<Joint>(LUMORA_NEW JointNail(pa, pb, Math::Vector2D(1.0f, 0.0f), 0.3f)));
        engine.AddJoint(b, c, Core::SmartPointer<Joint>(LUMORA_NEW JointHinge(pb, pb, Math::Vector2D(0.0f, 1.0f), 0.3f)));
        engine.AddJoint(c, 0, Core::SmartPointer<Joint>(LUMORA_NEW JointSpring(pb, pb, Math::Vector2D(0.0f, 1.0f), 0.3f,
                                                                               40.0f, 2.0f, 45.0f)));
        engine.AddJoint(a, c, Core::SmartPointer<Joint>(LUMORA_NEW JointSlider(Math::Vector2D(1.0f, 0.0f), 0.2f)));
        engine.AddJoint(0, b, Core::SmartPointer<Joint>(LUMORA_NEW JointFixed(0.5f)));
        engine.AddJoint(a, b, Core::SmartPointer<Joint>(LUMORA_NEW JointAngularMotor(1.0f, 3.0f)));
        for (int i = 0; i < 5; ++i)
        {
            engine.Update(1.0f / 60.0f);
            engine.PostCollisionUpdate(1.0f / 60.0f);
        }
    }
};

} // namespace

TEST_F(EngineStream, SaveLoadSaveIsIdenticalAndTheLoadedStaticBodyIsLive)
{
    std::vector<std::uint8_t> first;
    {
        Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
        Populate(*engine);
        first = PhysicsTest::GraphBytes(engine.Get());
        std::uint32_t marker = 0;
        // Present byte, class name (length + text), id, then the marker.
        std::memcpy(&marker, &first[1 + 4 + std::strlen("Physics2D::PhysicsEngine") + 4], 4);
        EXPECT_EQ(marker, 245u);
    }
    EXPECT_EQ(g_StaticBody, nullptr) << "a destroyed engine unpublishes its static body";

    PhysicsFixture::Restore();
    Core::MemoryFile in(first.data(), static_cast<std::uint32_t>(first.size()));
    Core::SmartPointer<PhysicsEngine> loaded(dynamic_cast<PhysicsEngine*>(in.ReadObject()));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(PhysicsTest::GraphBytes(loaded.Get()), first);
    EXPECT_EQ(loaded->GetScale(), 15.0f);
    EXPECT_EQ(loaded->GetAccuracy(), 150u);
    EXPECT_EQ(loaded->GetJoints().size(), 6u);
    EXPECT_EQ(loaded->GetFreeHandles().size(), 1u);

    // The published static body is the one the loaded joints hold.
    RigidBody* staticBody = loaded->GetStaticBody();
    ASSERT_NE(staticBody, nullptr);
    EXPECT_EQ(staticBody, loaded->GetOwnStaticBody());
    EXPECT_EQ(loaded->GetJoints()[4]->GetBody1(), staticBody);
    EXPECT_EQ(staticBody->GetMassProperties().GetInverseMass(), 0.0f);

    // A new joint against handle 0, and the world keeps running.
    EXPECT_EQ(loaded->AddRigidBody(Core::SmartPointer<RigidBody>(
                  LUMORA_NEW RigidBody(Mass(1.0f), 0, nullptr, nullptr, nullptr))),
              4u);
    ASSERT_TRUE(loaded->AddJoint(1, 0, Core::SmartPointer<Joint>(LUMORA_NEW JointFixed(0.5f))));
    for (int i = 0; i < 5; ++i)
    {
        loaded->Update(1.0f / 60.0f);
        loaded->PostCollisionUpdate(1.0f / 60.0f);
    }
}

TEST_F(EngineStream, FreeHandlesComeBackInTheirOrder)
{
    PhysicsEngine engine;
    for (int i = 0; i < 5; ++i)
        engine.AddRigidBody(Core::SmartPointer<RigidBody>(LUMORA_NEW RigidBody(Mass(1.0f), 0, nullptr, nullptr, nullptr)));
    engine.RemoveRigidBody(2);
    engine.RemoveRigidBody(5);
    engine.RemoveRigidBody(4);
    Core::SmartPointer<PhysicsEngine> loaded = PhysicsTest::RoundTrip(&engine);
    ASSERT_TRUE(loaded);
    for (std::uint32_t expected : {4u, 5u, 2u, 6u})
        EXPECT_EQ(loaded->AddRigidBody(Core::SmartPointer<RigidBody>(
                      LUMORA_NEW RigidBody(Mass(1.0f), 0, nullptr, nullptr, nullptr))),
                  expected);
}

TEST_F(EngineStream, DamagedFreeHandlesNeverOverwriteALiveBody)
{
    PhysicsEngine engine;
    for (int i = 0; i < 2; ++i)
        engine.AddRigidBody(
            Core::SmartPointer<RigidBody>(LUMORA_NEW RigidBody(Mass(1.0f), 0, nullptr, nullptr, nullptr)));
    engine.RemoveRigidBody(2);
    std::vector<std::uint8_t> bytes = PhysicsTest::GraphBytes(&engine);
    // Find the free handles (one: 2) after the static body and make the
    // stream claim handle 1, which is occupied, 77, which is beyond, and the
    // free handle 2 twice.
    const std::size_t header = 1 + 4 + std::strlen("Physics2D::PhysicsEngine") + 4 + 4;
    PhysicsEngine probe;
    Core::MemoryFile staticOnly;
    staticOnly.WriteObject(probe.GetOwnStaticBody());
    const std::size_t countAt = header + staticOnly.GetSize();
    std::uint32_t saved[2] = {0, 0};
    std::memcpy(saved, &bytes[countAt], sizeof(saved));
    ASSERT_EQ(saved[0], 1u);
    ASSERT_EQ(saved[1], 2u);
    const std::uint32_t damaged[5] = {4, 2, 1, 77, 2};
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(countAt), bytes.begin() + static_cast<std::ptrdiff_t>(countAt + 8));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(countAt), reinterpret_cast<const std::uint8_t*>(damaged),
                 reinterpret_cast<const std::uint8_t*>(damaged) + sizeof(damaged));

    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Core::SmartPointer<PhysicsEngine> loaded(dynamic_cast<PhysicsEngine*>(in.ReadObject()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetFreeHandles().size(), 1u);
    RigidBody* first = loaded->GetRigidBody(1).Get();
    ASSERT_NE(first, nullptr);
    Core::SmartPointer<RigidBody> second(LUMORA_NEW RigidBody(Mass(1.0f), 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(loaded->AddRigidBody(second), 2u);
    EXPECT_EQ(loaded->AddRigidBody(Core::SmartPointer<RigidBody>(
                  LUMORA_NEW RigidBody(Mass(1.0f), 0, nullptr, nullptr, nullptr))),
              3u)
        << "handle 2 is handed out once";
    EXPECT_EQ(loaded->GetRigidBody(1).Get(), first);
    EXPECT_EQ(loaded->GetRigidBody(2).Get(), second.Get());
}

TEST_F(EngineStream, TruncatedEngineStreamsLoadWithoutFaults)
{
    PhysicsEngine engine;
    Populate(engine);
    const std::vector<std::uint8_t> bytes = PhysicsTest::GraphBytes(&engine);
    // The running game's engine-wide values; a save that fails to load must
    // leave them (a scale or an infinity of 0 would stop every body).
    const float values[6] = {g_PlusInfinity, g_SimulationStep, g_SimulationInverseStep, g_MaximumSimulationStep,
                             g_Scale, g_Epsilon};
    ASSERT_EQ(g_Scale, 15.0f);
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7)
    {
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(cut));
        Core::SmartPointer<Core::Object> object(in.ReadObject());
        EXPECT_TRUE(in.HasError()) << "cut " << cut;
        const float after[6] = {g_PlusInfinity, g_SimulationStep, g_SimulationInverseStep, g_MaximumSimulationStep,
                                g_Scale, g_Epsilon};
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(after[i], values[i]) << "cut " << cut << " value " << i;
        if (PhysicsEngine* loaded = dynamic_cast<PhysicsEngine*>(object.Get()))
        {
            loaded->Update(1.0f / 60.0f);
            loaded->PostCollisionUpdate(1.0f / 60.0f);
        }
        // The steps of a loaded engine set the step values again.
        g_SimulationStep = values[1];
        g_SimulationInverseStep = values[2];
    }
}

namespace
{

// A falling box on a floor at y = 0: each position step adds one contact
// against the world for a body below the floor.
void FloorContacts(PhysicsEngine* engine, void*)
{
    for (std::uint32_t handle = 1; handle <= engine->GetRigidBodyList().size(); ++handle)
    {
        Core::SmartPointer<RigidBody> body = engine->GetRigidBody(handle);
        if (!body || body->GetPosition().y >= 0.0f)
            continue;
        const Math::Vector2D at = body->GetPosition();
        engine->AddContact(handle, 0,
                           Core::SmartPointer<Contact>(LUMORA_NEW Contact(Math::Vector2D(at.x, 0.0f),
                                                                          Math::Vector2D(0.0f, 1.0f), at,
                                                                          Math::Vector2D(at.x, 0.0f), -at.y, 0.2f,
                                                                          0.5f, 1)));
    }
}

struct Pose
{
    float x, y, angle;
};

std::vector<Pose> Step(PhysicsEngine& engine, int frames)
{
    std::vector<Pose> poses;
    for (int i = 0; i < frames; ++i)
    {
        engine.Update(1.0f / 60.0f);
        engine.PostCollisionUpdate(1.0f / 60.0f);
        for (std::uint32_t handle = 1; handle <= engine.GetRigidBodyList().size(); ++handle)
        {
            const RigidBody* body = engine.GetRigidBody(handle).Get();
            poses.push_back({body->GetPosition().x, body->GetPosition().y, body->GetOrientationRadians()});
        }
    }
    return poses;
}

} // namespace

// Two boxes pressing on the floor, with the contacts of the last step.
static Core::SmartPointer<PhysicsEngine> FloorWorld()
{
    Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
    engine->SetScale(15.0f);
    engine->SetContactListUpdate(&FloorContacts);
    for (int i = 0; i < 2; ++i)
    {
        Core::SmartPointer<RigidBody> body(LUMORA_NEW RigidBody(Mass(1.0f + i, 3.0f), 0, nullptr, nullptr, nullptr));
        body->SetPosition(Math::Vector2D(4.0f * i, 0.3f + 0.2f * i));
        body->AddForce(Core::SmartPointer<Force>(LUMORA_NEW GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f)));
        engine->AddRigidBody(body);
    }
    for (int i = 0; i < 60 && engine->GetContacts().size() < 2; ++i)
        Step(*engine, 1);
    return engine;
}

TEST_F(EngineStream, TheContactsOfTheLastStepAreSavedSoThatALoadedWorldContinuesBitForBit)
{
    std::vector<std::uint8_t> saved;
    std::vector<Pose> expected;
    {
        Core::SmartPointer<PhysicsEngine> engine = FloorWorld();
        ASSERT_EQ(engine->GetContacts().size(), 2u);
        saved = PhysicsTest::GraphBytes(engine.Get());
        expected = Step(*engine, 30);
    }

    Core::MemoryFile in(saved.data(), static_cast<std::uint32_t>(saved.size()));
    Core::SmartPointer<PhysicsEngine> loaded(dynamic_cast<PhysicsEngine*>(in.ReadObject()));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(loaded->GetContacts().size(), 2u);
    EXPECT_EQ(PhysicsTest::GraphBytes(loaded.Get()), saved);
    loaded->SetContactListUpdate(&FloorContacts);
    const std::vector<Pose> poses = Step(*loaded, 30);
    ASSERT_EQ(poses.size(), expected.size());
    for (std::size_t i = 0; i < poses.size(); ++i)
    {
        EXPECT_TRUE(PhysicsTest::SameBits(poses[i].x, expected[i].x)) << "pose " << i;
        EXPECT_TRUE(PhysicsTest::SameBits(poses[i].y, expected[i].y)) << "pose " << i;
        EXPECT_TRUE(PhysicsTest::SameBits(poses[i].angle, expected[i].angle)) << "pose " << i;
    }
}

TEST_F(EngineStream, DamagedContactListsLoadOnlyWholeContacts)
{
    std::vector<std::uint8_t> bytes;
    {
        Core::SmartPointer<PhysicsEngine> engine = FloorWorld();
        bytes = PhysicsTest::GraphBytes(engine.Get());
    }
    // Every cut inside the contact list (a contact is far below 400 bytes),
    // then a count far beyond the stream.
    for (std::size_t cut = bytes.size() - 400; cut < bytes.size(); ++cut)
    {
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(cut));
        Core::SmartPointer<PhysicsEngine> loaded(dynamic_cast<PhysicsEngine*>(in.ReadObject()));
        EXPECT_TRUE(in.HasError()) << "cut " << cut;
        if (!loaded)
            continue;
        EXPECT_LE(loaded->GetContacts().size(), 2u);
        for (const Core::SmartPointer<Contact>& contact : loaded->GetContacts())
            EXPECT_TRUE(contact->GetBody1() && contact->GetBody2()) << "cut " << cut;
        Step(*loaded, 2);
    }

    Core::SmartPointer<PhysicsEngine> empty(LUMORA_NEW PhysicsEngine);
    bytes = PhysicsTest::GraphBytes(empty.Get());
    std::uint32_t count = 1;
    std::memcpy(&count, &bytes[bytes.size() - 4], 4);
    ASSERT_EQ(count, 0u) << "the contact count closes the engine's form";
    const std::uint32_t huge = 0xFFFFFFFFu;
    std::memcpy(&bytes[bytes.size() - 4], &huge, 4);
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Core::SmartPointer<PhysicsEngine> loaded(dynamic_cast<PhysicsEngine*>(in.ReadObject()));
    EXPECT_TRUE(in.HasError());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->GetContacts().empty());
}

namespace
{
// A saved engine of the one body `a`, then a contact between `b` (in no
// list of the engine, so only the stream and the contact hold it) and no
// second body, which the loader drops. The contact is written into the same
// stream, so that what b shares with a is named by reference.
std::vector<std::uint8_t> StreamWithAContactOnlyBody(const Core::SmartPointer<RigidBody>& a,
                                                     const Core::SmartPointer<RigidBody>& b)
{
    Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
    engine->AddRigidBody(a);
    Core::MemoryFile out;
    engine->Save(&out);
    // The saved contact list is the stream's last item: no contacts (a u32
    // 0). One contact takes its place.
    auto& bytes = out.GetBuffer().bytes;
    bytes.resize(bytes.size() - 4);
    Core::SmartPointer<Contact> contact(LUMORA_NEW Contact);
    contact->SetBody1(b.Get());
    out.WriteValue<std::uint32_t>(1);
    out.WriteObject(contact.Get());
    return PhysicsTest::Bytes(out);
}

Core::SmartPointer<RigidBody> EulerBody()
{
    return Core::SmartPointer<RigidBody>(
        LUMORA_NEW RigidBody(Mass(1.0f, 2.0f), RigidBody::Euler, nullptr, nullptr, nullptr));
}

// Body A with a gravity force and a contact-only body B whose force list
// names A's force again: the stream lists one force on two bodies. With
// `sameBodyTwice` A's own list names its force twice instead.
std::vector<std::uint8_t> SharedForceStream(bool sameBodyTwice)
{
    Core::SmartPointer<RigidBody> a = EulerBody(), b = EulerBody();
    a->SetPosition(Math::Vector2D(0.0f, 10.0f));
    Core::SmartPointer<Force> shared(LUMORA_NEW GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    a->AddForce(shared);
    (sameBodyTwice ? a : b)->AddForce(shared);
    return StreamWithAContactOnlyBody(a, b);
}
} // namespace

// Each loaded force is updated through the body that holds it: a second
// claim on one force (a damaged stream) takes a copy of its own, so no force
// is left naming a body that only the stream held.
TEST_F(EngineStream, AForceListedTwiceBelongsToOneBodyAndOneSlotEach)
{
    for (const bool sameBodyTwice : {false, true})
    {
        SCOPED_TRACE(sameBodyTwice ? "twice on one body" : "on two bodies");
        const std::vector<std::uint8_t> bytes = SharedForceStream(sameBodyTwice);
        Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
        {
            Core::MemoryFile reading(bytes.data(), std::uint32_t(bytes.size()));
            engine->Load(&reading);
        }
        ASSERT_EQ(1u, engine->GetRigidBodyList().size());
        RigidBody* a = engine->GetRigidBody(1).Get();
        ASSERT_NE(nullptr, a);
        const Forces& forces = a->GetForces();
        ASSERT_EQ(sameBodyTwice ? 2u : 1u, forces.GetSlotCount());
        for (std::size_t slot = 0; slot < forces.GetSlotCount(); ++slot)
        {
            Force* force = forces.GetForce(int(slot));
            ASSERT_NE(nullptr, force) << slot;
            EXPECT_EQ(a, force->GetBody()) << slot;
            EXPECT_EQ(1, force->GetReferenceCount()) << slot;
        }
        // Stepped as the game steps it; each slot pulls the body down.
        const float before = a->GetPosition().y;
        for (int i = 0; i < 3; ++i)
        {
            engine->Update(1.0f / 60.0f);
            engine->PostCollisionUpdate(1.0f / 60.0f);
        }
        EXPECT_LT(a->GetPosition().y, before);
    }
}

namespace
{
// Body A and a contact-only body B, with B's velocity integrator replaced in
// the stream by a reference to A's: one integrator listed on two bodies.
std::vector<std::uint8_t> SharedIntegratorStream()
{
    Core::SmartPointer<RigidBody> a = EulerBody();
    a->SetPosition(Math::Vector2D(0.0f, 10.0f));
    a->SetVelocity(Math::Vector2D(3.0f, 0.0f));
    std::vector<std::uint8_t> stream = StreamWithAContactOnlyBody(a, EulerBody());

    // Every integrator record: [1][u32 length][name][u32 id][state ...].
    const std::string name = a->GetVelocitySolver()->GetClassName();
    std::string prefixed(4, '\0');
    const std::uint32_t length = std::uint32_t(name.size());
    std::memcpy(&prefixed[0], &length, 4);
    prefixed += name;
    std::vector<std::size_t> at;
    for (auto it = std::search(stream.begin(), stream.end(), prefixed.begin(), prefixed.end()); it != stream.end();
         it = std::search(it + 1, stream.end(), prefixed.begin(), prefixed.end()))
        at.push_back(std::size_t(it - stream.begin()));
    // A's two integrators, then B's two (the static body has none or comes
    // first).
    if (at.size() < 4)
        return {};
    const std::size_t aVelocity = at[at.size() - 4], bVelocity = at[at.size() - 2], bPosition = at[at.size() - 1];
    // B's velocity integrator record becomes a reference to A's.
    std::vector<std::uint8_t> reference(stream.begin() + std::ptrdiff_t(aVelocity) - 1,
                                        stream.begin() + std::ptrdiff_t(aVelocity + prefixed.size() + 4));
    std::vector<std::uint8_t> patched(stream.begin(), stream.begin() + std::ptrdiff_t(bVelocity) - 1);
    patched.insert(patched.end(), reference.begin(), reference.end());
    patched.insert(patched.end(), stream.begin() + std::ptrdiff_t(bPosition) - 1, stream.end());
    return patched;
}
} // namespace

TEST_F(EngineStream, AnIntegratorListedOnTwoBodiesBelongsToOneBodyEach)
{
    const std::vector<std::uint8_t> bytes = SharedIntegratorStream();
    ASSERT_FALSE(bytes.empty());
    Core::SmartPointer<PhysicsEngine> engine(LUMORA_NEW PhysicsEngine);
    {
        Core::MemoryFile reading(bytes.data(), std::uint32_t(bytes.size()));
        engine->Load(&reading);
        EXPECT_FALSE(reading.HasError());
    }
    RigidBody* a = engine->GetRigidBody(1).Get();
    ASSERT_NE(nullptr, a);
    for (const ODESolver* solver : {a->GetVelocitySolver(), a->GetPositionSolver()})
    {
        ASSERT_NE(nullptr, solver);
        EXPECT_EQ(a, solver->GetUserData());
        EXPECT_EQ(1, solver->GetReferenceCount());
    }
    EXPECT_NE(a->GetVelocitySolver(), a->GetPositionSolver());
    // The body moves on with the velocity it was saved with.
    const float before = a->GetPosition().x;
    engine->Update(1.0f / 60.0f);
    engine->PostCollisionUpdate(1.0f / 60.0f);
    EXPECT_GT(a->GetPosition().x, before);
}
