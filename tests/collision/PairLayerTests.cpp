// The tests between moving objects as the layer pass runs them: a pair of
// shape-colliding objects gets one geometric record in each object per step,
// with the ids of the layer and of the partner.

#include "CollisionTestSupport.h"

#include "Collision_Layer.h"

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// A shape-colliding object that stood at `from` after the last pass and
// stands at `to` now.
DynamicObject& Place(CollisionLayer& layer, CollisionActor* actor, const Vector2D& from, const Vector2D& to,
                     uint8_t plane = 0)
{
    DynamicObject* object = LUMORA_NEW DynamicObject();
    object->AddCollisionData(actor, 0, 0);
    object->SetCollisionType(1);
    object->SetZCollision(plane);
    object->SetCanCollid(0, true);
    layer.AddObject(object, from);
    object->ResetOldState();
    object->SetPosition(to);
    return *object;
}
} // namespace

class PairLayerTest : public CollisionFixture
{
protected:
    ActorShelf actors;
};

TEST_F(PairLayerTest, ShapeObjectsMeetingGetOneGeometricRecordEach)
{
    CollisionLayer first;
    CollisionLayer layer; // layer index 1
    ASSERT_EQ(1, layer.GetLayerIndex());
    // A's right edge runs from x = 120 to 130 and meets B's left edge, at
    // 125, half-way.
    DynamicObject& a = Place(layer, actors.Box(10, 10), Vector2D(110, 100), Vector2D(120, 100));
    DynamicObject& b = Place(layer, actors.Box(10, 10), Vector2D(135, 100), Vector2D(135, 100), 2);
    a.SetCanCollid(2, true);
    layer.Update(0.016f);

    const CollisionResults& ra = a.GetCollisionResults();
    const CollisionResults& rb = b.GetCollisionResults();
    ASSERT_EQ(1, ra.dgeoCount);
    ASSERT_EQ(1, rb.dgeoCount);
    EXPECT_EQ(0, ra.brectCount);
    EXPECT_EQ(0, rb.brectCount);
    EXPECT_EQ(PackCollisionId(9535 + b.GetLayerIndex(), 1, 2), ra.dgeoContacts[0].id);
    EXPECT_EQ(PackCollisionId(9535 + a.GetLayerIndex(), 1, 0), rb.dgeoContacts[0].id);
    EXPECT_TRUE(Near(ra.dgeoContacts[0].contactPosition, Vector2D(115, 100)));
    EXPECT_EQ(Vector2D(135, 100), rb.dgeoContacts[0].contactPosition);
    // A's right edge crossing B's left edge: the normal of B's left edge for
    // A, its negation for B.
    ASSERT_GE(ra.dgeoContacts[0].currentLineSegmentsNumber, 1);
    EXPECT_EQ(Vector2D(-1, 0), ra.dgeoContacts[0].lineSegments[0].normal[0]);
    EXPECT_EQ(Vector2D(1, 0), rb.dgeoContacts[0].lineSegments[0].normal[0]);
    // The pass commits the poses afterwards.
    EXPECT_EQ(a.GetPosition(), a.GetOldPosition());
}

TEST_F(PairLayerTest, RestingPairNeedsTheHoldersUpdateOnIdle)
{
    for (int idle = 0; idle < 2; ++idle)
    {
        CollisionLayer layer;
        DynamicObject& a = Place(layer, actors.Ball(5), Vector2D(100, 100), Vector2D(100, 100));
        DynamicObject& b = Place(layer, actors.Ball(5), Vector2D(108, 100), Vector2D(108, 100));
        b.SetUpdateOnIdle(idle != 0);
        layer.Update(0.016f);
        EXPECT_EQ(idle, a.GetCollisionResults().dgeoCount);
        EXPECT_EQ(idle, b.GetCollisionResults().dgeoCount);
        if (!idle)
            continue;
        // B holds the pair; both are placed where they stand.
        EXPECT_EQ(Vector2D(100, 100), a.GetCollisionResults().dgeoContacts[0].contactPosition);
        EXPECT_EQ(Vector2D(108, 100), b.GetCollisionResults().dgeoContacts[0].contactPosition);
        EXPECT_EQ(1, b.GetCollisionResults().dgeoContacts[0].currentCirclesNumber);
    }
}

TEST_F(PairLayerTest, PairInSeveralCellsGetsOneRecordEach)
{
    CollisionLayer layer;
    // Both straddle the corner of four cells and overlap at the end.
    DynamicObject& a = Place(layer, actors.Box(10, 10), Vector2D(90, 90), Vector2D(95, 95));
    DynamicObject& b = Place(layer, actors.Box(10, 10), Vector2D(110, 110), Vector2D(108, 108));
    layer.Update(0.016f);
    EXPECT_EQ(1, a.GetCollisionResults().dgeoCount);
    EXPECT_EQ(1, b.GetCollisionResults().dgeoCount);
}

TEST_F(PairLayerTest, OverlappingBoundsWithShapesApartGiveNothing)
{
    CollisionLayer layer;
    // Two balls whose square bounds overlap at a corner, the circles apart.
    DynamicObject& a = Place(layer, actors.Ball(5), Vector2D(100, 100), Vector2D(101, 101));
    DynamicObject& b = Place(layer, actors.Ball(5), Vector2D(109, 109), Vector2D(109, 109));
    layer.Update(0.016f);
    EXPECT_EQ(1, a.GetCandidateCount());
    EXPECT_EQ(0, a.GetCollisionResults().dgeoCount);
    EXPECT_EQ(0, b.GetCollisionResults().dgeoCount);
    EXPECT_EQ(0, a.GetCollisionResults().brectCount);
}

TEST_F(PairLayerTest, BothMovedSampleAtTheLargerSubStepCount)
{
    // As the dispatcher's row: 3 and 7 sub-steps give 7 for the pair.
    CollisionLayer layer;
    DynamicObject& a = Place(layer, actors.Ball(1), Vector2D(100, 100), Vector2D(103, 100));
    DynamicObject& b = Place(layer, actors.Ball(1), Vector2D(110, 100), Vector2D(103, 100));
    layer.Update(0.016f);
    ASSERT_EQ(1, a.GetCollisionResults().dgeoCount);
    const float t = (5.0f + 3.0f / 7.0f) / 7.0f;
    EXPECT_TRUE(Near(a.GetCollisionResults().dgeoContacts[0].contactPosition, Vector2D(100 + 3 * t, 100)));
    EXPECT_TRUE(Near(b.GetCollisionResults().dgeoContacts[0].contactPosition, Vector2D(110 - 7 * t, 100)));
}
