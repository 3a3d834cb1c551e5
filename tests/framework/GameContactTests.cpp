// Physics contacts from collision records: records filled by hand show how
// each point becomes one contact between which bodies, and a box dropped on
// a floor read from a static-collision file shows the bridge at work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// The physics tests' bridge scenarios, run through the game: a floor read
// from a static-collision file, 32 x 32 boxes of mass 1 under gravity 9.8,
// dt 1/60, scale 15, 150 iterations.
class DropFixture : public ::testing::Test
{
protected:
    static constexpr float HalfBox = 16.0f;

    // A game whose level holds the floor and a box at each of the places.
    void Build(std::vector<Vector2D> places)
    {
        game = nullptr;
        factory->build = [this, places](Lumora::Level& level, std::uint32_t) {
            Lumora::Layer& layer = *level.GetLayer(1);
            layer.ReadStaticCollision(
                folder.Write("level0_layer1.txt", "LineSegments 1\n-900,0,900,0,0,1\nCircles 0\n").c_str());
            Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(HalfBox, HalfBox);
            Lumora::GetGame()->AddCollisionAssets(actor);
            boxes.clear();
            for (const Vector2D& place : places)
                boxes.push_back(GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, actor, place, 1.0f));
        };
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->traceContacts = false;
        // The first Tick builds, the second measures; frames step from then.
        Frames(2);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            game->Tick();
            ManualClock::now += 1000.0 / 60.0;
        }
    }

    Vector2D Velocity(Lumora::GameObject* box)
    {
        Vector2D velocity;
        box->GetVelocity(velocity);
        return velocity;
    }

    ManualClock clock;
    ScriptTest::TemporaryFolder folder;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
    std::vector<Lumora::GameObject*> boxes;
};

TEST_F(DropFixture, ADroppedBoxBouncesLowerAndComesToRest)
{
    Build({Vector2D(0.0f, HalfBox + 100.0f)});
    Lumora::GameObject* box = boxes[0];
    std::vector<float> heights;
    for (int frame = 0; frame < 780; ++frame)
    {
        Frames(1);
        heights.push_back(box->GetPositionY());
        ASSERT_GE(heights.back() - HalfBox, -4.0f) << "frame " << frame << ": sank through the floor";
    }
    std::vector<float> apexes;
    for (std::size_t i = 1; i + 1 < heights.size(); ++i)
        if (heights[i] > heights[i - 1] && heights[i] >= heights[i + 1] && heights[i] > HalfBox + 0.5f)
            apexes.push_back(heights[i]);
    ASSERT_GE(apexes.size(), 1u);
    for (std::size_t i = 1; i < apexes.size(); ++i)
        EXPECT_LT(apexes[i], apexes[i - 1]) << "bounce " << i;
    // At rest from the third second, and stable for 600 frames.
    const auto low = std::min_element(heights.begin() + 180, heights.end());
    const auto high = std::max_element(heights.begin() + 180, heights.end());
    EXPECT_NEAR(HalfBox, *low, 0.5f);
    EXPECT_LT(*high - *low, 0.5f);
}

TEST_F(DropFixture, AHookRefusingStaticsLetsTheBoxFallThrough)
{
    Build({Vector2D(0.0f, 80.0f)});
    game->contactRule = [](Lumora::GameObject*, Lumora::GameObject* other) { return other != nullptr; };
    Frames(300);
    EXPECT_LT(boxes[0]->GetPositionY(), -100.0f);
}

TEST_F(DropFixture, TheHooksFrictionSlowsASlidingBox)
{
    // Frames until the box stops after being set sliding at 3, or -1.
    const auto slide = [&](float friction) {
        Build({Vector2D(0.0f, HalfBox)});
        // The hook's second coefficient is the friction.
        game->friction = friction;
        Frames(120);
        Lumora::GameObject* box = boxes[0];
        box->SetVelocity(Vector2D(3.0f, Velocity(box).y));
        for (int frame = 0; frame < 120; ++frame)
        {
            Frames(1);
            EXPECT_NEAR(HalfBox, box->GetPositionY(), 0.5f) << friction << " frame " << frame;
            if (std::fabs(Velocity(box).x) < 1e-3f)
                return frame;
        }
        return -1;
    };
    const int rough = slide(1.0f);
    const int medium = slide(0.5f);
    const int ice = slide(0.0f);
    ASSERT_GE(rough, 0);
    ASSERT_GE(medium, 0);
    EXPECT_LT(rough, medium);
    EXPECT_EQ(-1, ice);
}

TEST_F(DropFixture, APushedBoxMovesWithThePusher)
{
    Build({Vector2D(-100.0f, HalfBox), Vector2D(0.0f, HalfBox)});
    Lumora::GameObject* pusher = boxes[0];
    Lumora::GameObject* block = boxes[1];
    Frames(120);
    const float start = block->GetPositionX();
    float previous = start;
    for (int frame = 0; frame < 200; ++frame)
    {
        pusher->SetVelocity(Vector2D(3.0f, Velocity(pusher).y));
        Frames(1);
        const float x = block->GetPositionX();
        EXPECT_LE((pusher->GetPositionX() + HalfBox) - (x - HalfBox), 4.0f) << "frame " << frame;
        EXPECT_GE(x, previous - 1e-3f) << "frame " << frame << ": the block moved back";
        previous = x;
    }
    EXPECT_GT(previous - start, 50.0f) << "pushed along";
}

// A box resting under gravity on a body of mass 0 is reported as the same
// box resting on the static floor is: the restitution of the velocity step
// lifts a resting box off its support by r g dt^2 / (1 + r) every other step
// (no record in that step: it moves away), and with restitution 0 it stays
// in touch and is reported on every step.
TEST_F(DropFixture, ABoxRestingOnABodyOfMassZeroIsReportedAsOnTheFloor)
{
    // g: 9.8 scaled by 15, in world units per second squared.
    const float lift = 9.8f * 15.0f / (60.0f * 60.0f);
    struct Case
    {
        float restitution;
        bool everyStep;
        float highest; // above the support, after settling
    };
    const Case cases[] = {
        {0.3f, false, lift * 0.3f / 1.3f},
        {0.01f, false, lift * 0.01f / 1.01f},
        {0.0f, true, 0.0f},
    };
    // Tops of the supports, at heights no float holds exactly.
    const float platformTop = 100.3f;
    const float floorTop = 0.3f;
    for (const Case& c : cases)
    {
        Lumora::GameObject* onPlatform = nullptr;
        Lumora::GameObject* onFloor = nullptr;
        Lumora::GameObject* platform = nullptr;
        game = nullptr;
        factory->build = [&](Lumora::Level& level, std::uint32_t) {
            Lumora::Layer& layer = *level.GetLayer(1);
            layer.ReadStaticCollision(
                folder.Write("level0_layer1.txt", "LineSegments 1\n-900,0.3,900,0.3,0,1\nCircles 0\n").c_str());
            Collision2D::CollisionActor* box = GameTest::MakeBoxActor(HalfBox, HalfBox);
            Collision2D::CollisionActor* wide = GameTest::MakeBoxActor(40.0f, HalfBox);
            Lumora::GetGame()->AddCollisionAssets(box);
            Lumora::GetGame()->AddCollisionAssets(wide);
            platform = GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, wide,
                                        Vector2D(0.0f, platformTop - HalfBox), 0.0f);
            platform->AddPhysicalProperties(Physics2D::MassProperties(0.0f, 0.0f, Vector2D()), 0);
            // Both dropped from one unit above their supports.
            onPlatform = GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, box,
                                          Vector2D(0.0f, platformTop + HalfBox + 1.0f), 1.0f);
            onFloor = GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, box,
                                       Vector2D(300.0f, floorTop + HalfBox + 1.0f), 1.0f);
        };
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->traceContacts = false;
        game->restitution = c.restitution;
        Frames(2 + 60);

        const auto touchesPlatform = [&] {
            const Collision2D::CollisionResults* results =
                game->GetCollisionEngine()->GetCollisionResults(onPlatform->GetAttachedCollisionId());
            for (std::int32_t g = 0; g < results->dgeoCount; ++g)
                if (results->dgeoContacts[std::size_t(g)].otherUserData == platform)
                    return true;
            return false;
        };
        const auto touchesFloor = [&] {
            return game->GetCollisionEngine()->GetCollisionResults(onFloor->GetAttachedCollisionId())->lineSegmentCount >
                   0;
        };
        std::string platformSteps;
        std::string floorSteps;
        float highest = 0.0f;
        for (int frame = 0; frame < 60; ++frame)
        {
            Frames(1);
            platformSteps += touchesPlatform() ? 'x' : '.';
            floorSteps += touchesFloor() ? 'x' : '.';
            const float abovePlatform = onPlatform->GetPositionY() - HalfBox - platformTop;
            const float aboveFloor = onFloor->GetPositionY() - HalfBox - floorTop;
            ASSERT_NEAR(abovePlatform, aboveFloor, 1e-4f) << c.restitution << " frame " << frame;
            ASSERT_GE(abovePlatform, -1e-4f) << c.restitution << " frame " << frame << ": sank into the platform";
            highest = std::max(highest, abovePlatform);
        }
        EXPECT_EQ(floorSteps, platformSteps) << c.restitution;
        if (c.everyStep)
            EXPECT_EQ(std::string(60, 'x'), platformSteps) << c.restitution;
        else
            EXPECT_EQ(std::string::npos, platformSteps.find("..")) << c.restitution << ": " << platformSteps;
        EXPECT_NEAR(c.highest, highest, 0.05f * c.highest + 1e-4f) << c.restitution;
    }
}

} // namespace
