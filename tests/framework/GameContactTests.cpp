// Physics contacts from collision records: records filled by hand show how
// each point becomes one contact between which bodies, and a box dropped on
// a floor read from a static-collision file shows the bridge at work.

#include <gtest/gtest.h>

#include <cmath>

#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "GameTestSupport.h"
#include "Lumora_Layer.h"
#include "Physics_Contact.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"
#include "ScriptTestSupport.h"

namespace
{
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;
using Math::Vector2D;

// A game on level 0 with boxes A, B and C (bodies of mass 1 and no gravity
// would still fall: they get mass 0, so only contacts move them) in layer 0.
class ContactFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        game = nullptr;
        factory->build = [this](Lumora::Level& level, std::uint32_t) {
            Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(16.0f, 16.0f);
            Lumora::GetGame()->AddCollisionAssets(actor);
            Lumora::Layer& layer = *level.GetLayer(0);
            const char* names[] = {"A", "B", "C"};
            for (int i = 0; i < 3; ++i)
            {
                Lumora::GameObject* object = LUMORA_NEW Lumora::GameObject;
                object->SetName(names[i]);
                GameTest::AddBox(layer, object, actor, Vector2D(200.0f * float(i), 300.0f), 0.0f);
                object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 0.0f, Vector2D()), 0);
                boxes[i] = object;
            }
        };
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->Tick();
        game->traceContacts = false;
    }

    void TearDown() override { game = nullptr; }

    Collision2D::CollisionResults& Results(Lumora::GameObject* object)
    {
        return *game->GetCollisionEngine()->GetCollisionResults(object->GetAttachedCollisionId());
    }

    // One point record of `points` points, each with its own point and
    // normal.
    static void Fill(Collision2D::ShapeContactRecord& record, int points, float penetration)
    {
        record.numberOfIntersectedPoints = points;
        record.penetrationDistance = penetration;
        record.contactPosition = Vector2D(7.0f, 8.0f);
        for (int k = 0; k < points; ++k)
        {
            record.contactPoint[k] = Vector2D(float(k), 1.0f);
            record.normal[k] = Vector2D(0.0f, 1.0f);
        }
    }

    // A geometric record of `object` against `other` holding one segment
    // record of `points` points.
    void AddGeometric(Lumora::GameObject* object, Lumora::GameObject* other, int points, const Vector2D& position)
    {
        Collision2D::CollisionResults& results = Results(object);
        Collision2D::DGEO_C& record = results.GetOpenGeometricContact();
        record.otherUserData = other;
        record.contactPosition = position;
        record.currentLineSegmentsNumber = 0;
        record.currentCirclesNumber = 0;
        Fill(record.GetOpenLineSegmentRecord(), points, 2.0f);
        record.AddLineSegmentRecord();
        results.AddGeometricContact();
    }

    void AddStaticSegment(Lumora::GameObject* object, int points)
    {
        Collision2D::CollisionResults& results = Results(object);
        Fill(results.GetOpenLineSegmentContact(), points, 3.0f);
        results.AddLineSegmentContact();
    }

    const Physics2D::PhysicsEngine::ContactList& Contacts()
    {
        Lumora::Game::UpdateContactList(game->GetPhysicsEngine(), game.Get());
        return game->GetPhysicsEngine()->GetContacts();
    }

    Physics2D::RigidBody* Body(Lumora::GameObject* object)
    {
        return game->GetPhysicsEngine()->GetRigidBody(object->GetPhysicsId()).Get();
    }

    ManualClock clock;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
    Lumora::GameObject* boxes[3] = {};
};

TEST_F(ContactFixture, EachPointOfAPairIsAContactBetweenTheTwoBodies)
{
    Lumora::GameObject* a = boxes[0];
    Lumora::GameObject* b = boxes[1];
    // A record keeps the collision object's position, the object's less its
    // centre: the references are the objects' own positions again.
    a->SetCenter(Vector2D(5.0f, 3.0f));
    AddGeometric(a, b, 2, Vector2D(1.0f, 2.0f) - Vector2D(5.0f, 3.0f));
    // B's own record of A gives the second reference point.
    AddGeometric(b, a, 0, Vector2D(30.0f, 40.0f));

    const auto& contacts = Contacts();
    ASSERT_EQ(2u, contacts.size());
    for (std::size_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(Body(a), contacts[k]->GetBody1()) << k;
        EXPECT_EQ(Body(b), contacts[k]->GetBody2()) << k;
        EXPECT_EQ(Vector2D(float(k), 1.0f), contacts[k]->GetContactPoint()) << k;
        EXPECT_EQ(Vector2D(1.0f, 2.0f), contacts[k]->GetReferencePosition1()) << k;
        EXPECT_EQ(Vector2D(30.0f, 40.0f), contacts[k]->GetReferencePosition2()) << k;
    }
}

TEST_F(ContactFixture, AOneWayPointGoesAgainstTheWorldAndTheFlagStartsClearForTheNext)
{
    Lumora::GameObject* a = boxes[0];
    Lumora::GameObject* b = boxes[1];
    AddGeometric(a, b, 2, Vector2D(1.0f, 2.0f));
    std::vector<bool> flagOnEntry;
    game->contactRule = [&](Lumora::GameObject*, Lumora::GameObject*) {
        flagOnEntry.push_back(Lumora::g_OneWayCollision);
        // Only the first point is one-sided.
        Lumora::g_OneWayCollision = flagOnEntry.size() == 1;
        return true;
    };
    const auto& contacts = Contacts();
    ASSERT_EQ(2u, contacts.size());
    EXPECT_EQ((std::vector<bool>{false, false}), flagOnEntry);
    EXPECT_EQ(Body(a), contacts[0]->GetBody1());
    EXPECT_NE(Body(b), contacts[0]->GetBody2());
    EXPECT_EQ(Vector2D(0.0f, 0.0f), contacts[0]->GetReferencePosition2());
    EXPECT_EQ(Body(b), contacts[1]->GetBody2());
}

TEST_F(ContactFixture, StaticPointsRefusedRecordsWithoutOwnersAndEmptySlots)
{
    struct Case
    {
        const char* what;
        std::function<void(ContactFixture&)> arrange;
        std::size_t contacts;
    };
    const Case cases[] = {
        {"three static points", [](ContactFixture& f) { f.AddStaticSegment(f.boxes[0], 3); }, 3},
        {"refused statics",
         [](ContactFixture& f) {
             f.AddStaticSegment(f.boxes[0], 3);
             f.AddGeometric(f.boxes[0], f.boxes[1], 1, Vector2D());
             f.game->contactRule = [](Lumora::GameObject*, Lumora::GameObject* other) { return other != nullptr; };
         },
         1},
        {"other object gone",
         [](ContactFixture& f) { f.AddGeometric(f.boxes[0], nullptr, 2, Vector2D()); }, 0},
        {"a body without an owner",
         [](ContactFixture& f) {
             f.AddStaticSegment(f.boxes[0], 1);
             f.Body(f.boxes[0])->SetData(nullptr);
         },
         0},
        {"an empty slot before a body",
         [](ContactFixture& f) {
             f.boxes[1]->RemovePhysicalProperties();
             f.AddStaticSegment(f.boxes[2], 2);
         },
         2},
        {"a body without a collision object",
         [](ContactFixture& f) {
             f.AddStaticSegment(f.boxes[1], 2);
             f.boxes[1]->RemoveCollision();
         },
         0},
    };
    for (const Case& test : cases)
    {
        TearDown();
        SetUp();
        test.arrange(*this);
        const auto& contacts = Contacts();
        ASSERT_EQ(test.contacts, contacts.size()) << test.what;
        for (const auto& contact : contacts)
            EXPECT_NE(nullptr, contact->GetBody1()->GetData()) << test.what;
    }
    // The empty slot did not shift the later body's handle.
    Lumora::GameObject* c = boxes[2];
    EXPECT_EQ(3u, c->GetPhysicsId());
}

// --- End to end ------------------------------------------------------------------

class DropFixture : public ::testing::Test
{
protected:
    void Build(bool refuseStatics)
    {
        factory->build = [this](Lumora::Level& level, std::uint32_t) {
            Lumora::Layer& layer = *level.GetLayer(1);
            layer.ReadStaticCollision(
                folder.Write("level0_layer1.txt", "LineSegments 1\n-900,0,900,0,0,1\nCircles 0\n").c_str());
            Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(16.0f, 16.0f);
            Lumora::GetGame()->AddCollisionAssets(actor);
            box = GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, actor, Vector2D(0.0f, 80.0f), 1.0f);
        };
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->traceContacts = false;
        if (refuseStatics)
            game->contactRule = [](Lumora::GameObject*, Lumora::GameObject* other) { return other != nullptr; };
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            game->Tick();
            ManualClock::now += 1000.0 / 60.0;
        }
    }

    ManualClock clock;
    ScriptTest::TemporaryFolder folder;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
    Lumora::GameObject* box = nullptr;
};

TEST_F(DropFixture, ABoxDroppedOnTheFloorComesToRest)
{
    Build(false);
    Frames(300);
    const float rest = box->GetPositionY();
    EXPECT_NEAR(16.0f, rest, 4.0f);
    float low = rest;
    float high = rest;
    for (int i = 0; i < 600; ++i)
    {
        Frames(1);
        low = std::min(low, box->GetPositionY());
        high = std::max(high, box->GetPositionY());
    }
    EXPECT_LT(high - low, 0.5f);
}

TEST_F(DropFixture, AHookRefusingStaticsLetsTheBoxFallThrough)
{
    Build(true);
    Frames(300);
    EXPECT_LT(box->GetPositionY(), -100.0f);
}

} // namespace
