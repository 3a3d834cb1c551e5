// A moving object against one static shape: the idle tests and the
// sub-stepped sweeps, driven directly (step preparation, then a test).

#include "CollisionTestSupport.h"

#include "Collision_DynamicObject.h"

#include <cmath>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
// Packed into every expected record id by PackCollisionId, next to the static shape's plane.
uint8_t kLayer = 3;
} // namespace

// Adds nothing to CollisionFixture; it names the suite whose tests call the idle and sweep tests
// on one object directly.
class StaticContactTest : public CollisionFixture
{
};

// --- idle -------------------------------------------------------------------------

TEST_F(StaticContactTest, TwoFeetOnAFloor)
{
    // The feet stand at local x = -5 and 5 from y = 2 to -2, so with the body at (20,30) they
    // cross the floor line y = 30 at x = 15 and 25, the two expected points.
    Body body;
    // Two vertical feet crossing the floor line y = 0.
    body.Frame().AddCollisionLineSegment(Vector2D(-5, 2), Vector2D(-5, -2), 11, true);
    body.Frame().AddCollisionLineSegment(Vector2D(5, 2), Vector2D(5, -2), 12, true);
    body.Attach();
    // Previous and current positions are equal, so the object rests and the idle test runs;
    // contactPosition is expected to be that stored position.
    body.Move(Vector2D(20, 30), Vector2D(20, 30));
    // User id 77 must come back as userId, and plane 5 as the last part of the packed id.
    auto floor = MakeStaticSegment(Vector2D(0, 30), Vector2D(40, 30), 77, 5);
    int owner = 0;
    floor->SetUserData(&owner);
    body->TestStaticLineSegment(*floor, kLayer);

    const CollisionResults& results = body->GetCollisionResults();
    ASSERT_EQ(1, results.lineSegmentCount);
    const LNS_C& record = results.lineSegmentContacts[0];
    // One point per foot, each with its own user id in the matching slot; an idle contact carries
    // no penetration.
    EXPECT_EQ(2, record.numberOfIntersectedPoints);
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(15, 30)));
    EXPECT_TRUE(Near(record.contactPoint[1], Vector2D(25, 30)));
    // The floor runs left to right and both normals point up, (0,1); the next test shows that the
    // direction decides this.
    EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
    EXPECT_EQ(Vector2D(0, 1), record.normal[1]);
    EXPECT_EQ(11, record.myLineSegmentUserId[0]);
    EXPECT_EQ(12, record.myLineSegmentUserId[1]);
    EXPECT_EQ(NoUserId, record.myCircleUserId[0]);
    EXPECT_EQ(0.0f, record.penetrationDistance);
    EXPECT_EQ(PackCollisionId(StaticLineSegmentCodeBase + floor->GetId(), kLayer, 5), record.id);
    EXPECT_EQ(77u, record.userId);
    EXPECT_EQ(&owner, record.otherUserData);
    EXPECT_EQ(Vector2D(20, 30), record.contactPosition) << "the previous stored position";
}

// Same as above with the floor given as (40,30)->(0,30): the normal flips to (0,-1) although the
// body stands in the same place, so it follows the static segment's direction, not the body's
// side.
TEST_F(StaticContactTest, IdleRecordsGoByTheStaticSegmentsDirection)
{
    Body body;
    body.Frame().AddCollisionLineSegment(Vector2D(0, 2), Vector2D(0, -2), 1, true);
    body.Attach();
    body.Move(Vector2D(20, 30), Vector2D(20, 30));
    auto reversed = MakeStaticSegment(Vector2D(40, 30), Vector2D(0, 30));
    body->TestStaticLineSegment(*reversed, kLayer);
    ASSERT_EQ(1, body->GetCollisionResults().lineSegmentCount);
    EXPECT_EQ(Vector2D(0, -1), body->GetCollisionResults().lineSegmentContacts[0].normal[0]);
}

TEST_F(StaticContactTest, CollinearOverlapGivesTheEndsOfTheCommonPart)
{
    Body body;
    // Three crossing feet, then a sole lying on the floor line.
    for (int i = 0; i < 3; ++i)
        body.Frame().AddCollisionLineSegment(Vector2D(float(i), 2), Vector2D(float(i), -2), 10 + i, true);
    body.Frame().AddCollisionLineSegment(Vector2D(-3, 0), Vector2D(3, 0), 20, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, 0));
    // The sole's [-3,3] and the floor's [-1,10] on y = 0 share [-1,3], whose ends are the points
    // expected in the last two slots.
    auto floor = MakeStaticSegment(Vector2D(-1, 0), Vector2D(10, 0));
    body->TestStaticLineSegment(*floor, kLayer);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    // Three crossings and two overlap ends make five points, yet the count stops at four.
    ASSERT_EQ(4, record.numberOfIntersectedPoints);
    EXPECT_EQ(10, record.myLineSegmentUserId[0]);
    EXPECT_EQ(11, record.myLineSegmentUserId[1]);
    // 3 points plus 2: the overlap's ends overwrite the last two slots.
    EXPECT_EQ(20, record.myLineSegmentUserId[2]);
    EXPECT_EQ(20, record.myLineSegmentUserId[3]) << "every new slot of an idle test carries the id";
    // Either order of the two overlap ends is accepted.
    const bool ends = (record.contactPoint[2] == Vector2D(-1, 0) && record.contactPoint[3] == Vector2D(3, 0)) ||
                      (record.contactPoint[2] == Vector2D(3, 0) && record.contactPoint[3] == Vector2D(-1, 0));
    EXPECT_TRUE(ends) << record.contactPoint[2] << " " << record.contactPoint[3];
}

// One row of the idle circle-against-circle table: the object's circle (local centre and radius)
// against a static circle of radius 5 at the origin, and the number of points expected, 0 meaning
// no record.
struct CircleCodeCase
{
    const char* name;
    Vector2D objectCentre;
    float objectRadius;
    int points;
};

class IdleCircleCodesTest : public CollisionFixture, public ::testing::WithParamInterface<CircleCodeCase>
{
};

TEST_P(IdleCircleCodesTest, OnlyTouchingOrCrossingCirclesGivePoints)
{
    const CircleCodeCase& c = GetParam();
    Body body;
    body.Frame().AddCollisionCircle(c.objectCentre, c.objectRadius, 5, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, 0));
    auto circle = MakeStaticCircle(Vector2D(0, 0), 5, 8);
    body->TestStaticCircle(*circle, kLayer);
    const CollisionResults& results = body->GetCollisionResults();
    // With no points expected, the test asks that no record be made at all, not a record with zero
    // points.
    if (c.points == 0)
    {
        EXPECT_EQ(0, results.circleCount) << c.name;
        return;
    }
    ASSERT_EQ(1, results.circleCount) << c.name;
    const CIR_C& record = results.circleContacts[0];
    EXPECT_EQ(c.points, record.numberOfIntersectedPoints) << c.name;
    EXPECT_EQ(5, record.myCircleUserId[0]) << c.name;
    // The static circle was made without a plane argument, and the id is expected with plane 0.
    EXPECT_EQ(PackCollisionId(StaticCircleCodeBase + circle->GetId(), kLayer, 0), record.id);
    EXPECT_EQ(8u, record.userId);
    // From the object's circle centre (as the frame holds it) to the static one's.
    EXPECT_TRUE(Near(record.normal[0], Math::Normalized(c.objectCentre))) << c.name;
}

// Each row sets the centre distance d against the radii: (8,0) r5 has d = 8 below 5 + 5, two
// crossings; (10,0) r5 has d = 10 = 5 + 5, one touch outside; (3,0) r2 has d = 3 = 5 - 2, one
// touch inside; (20,0) is apart; r1 at (1,0) lies inside the static circle; r20 at (1,0) contains
// it.
INSTANTIATE_TEST_SUITE_P(Codes, IdleCircleCodesTest,
                         ::testing::Values(CircleCodeCase{"15 crossing", Vector2D(8, 0), 5, 2},
                                           CircleCodeCase{"28 touching outside", Vector2D(10, 0), 5, 1},
                                           CircleCodeCase{"27 touching inside", Vector2D(3, 0), 2, 1},
                                           CircleCodeCase{"2 apart", Vector2D(20, 0), 5, 0},
                                           CircleCodeCase{"3 inside", Vector2D(1, 0), 1, 0},
                                           CircleCodeCase{"26 contains", Vector2D(1, 0), 20, 0}));

// Coincident circles share every point; the expected result is no record rather than any number of
// points.
TEST_F(StaticContactTest, IdenticalCircleGivesNoRecord)
{
    Body body;
    body.Frame().AddCollisionCircle(Vector2D(0, 0), 5, 5, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, 0));
    auto circle = MakeStaticCircle(Vector2D(0, 0), 5);
    body->TestStaticCircle(*circle, kLayer);
    EXPECT_EQ(0, body->GetCollisionResults().circleCount);
}

TEST_F(StaticContactTest, IdleSegmentAgainstCircleUsesTheUnturnedRightNormal)
{
    Body body;
    body.Frame().AddCollisionLineSegment(Vector2D(-10, 0), Vector2D(10, 0), 4, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, 0), 90, 90); // turned to vertical
    auto circle = MakeStaticCircle(Vector2D(0, 0), 5);
    // Vertical or not, the half-length-10 segment passes through the centre of the radius-5
    // circle, so two points are expected.
    body->TestStaticCircle(*circle, kLayer);
    const CIR_C& record = body->GetCollisionResults().circleContacts[0];
    ASSERT_EQ(2, record.numberOfIntersectedPoints);
    EXPECT_EQ(Vector2D(0, -1), record.normal[0]) << "right normal of the local (-10,0)->(10,0)";
    EXPECT_EQ(4, record.myLineSegmentUserId[0]);
}

// --- sweeps against a static segment ------------------------------------------------------

namespace
{
// A block whose bottom runs right to left (left normal down), 20 wide, at
// local y = -10; optionally tilted by raising its right end.
void AddBottom(CollisionFrame& frame, float rightEndRaise = 0.0f, int32_t userId = 1)
{
    // Only the right end is raised, so with a positive raise the left end stays lowest and reaches
    // a floor below first.
    frame.AddCollisionLineSegment(Vector2D(10, -10 + rightEndRaise), Vector2D(-10, -10), userId, true);
}
} // namespace

TEST_F(StaticContactTest, LandingCase)
{
    Body body;
    AddBottom(body.Frame());
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -40)); // the floor lies 25 below the bottom
    auto floor = MakeStaticSegment(Vector2D(-50, -35), Vector2D(50, -35), 9);
    // The 40-unit move is expected to split into 20 sub-steps.
    EXPECT_EQ(20, body->GetSubStepCount());
    body->SweepStaticLineSegment(*floor, kLayer);

    const CollisionResults& results = body->GetCollisionResults();
    ASSERT_EQ(1, results.lineSegmentCount);
    const LNS_C& record = results.lineSegmentContacts[0];
    EXPECT_EQ(2, record.numberOfIntersectedPoints);
    // Both ends land at once, in the bottom's own order: its first end (10,-10) first.
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(10, -35)));
    EXPECT_TRUE(Near(record.contactPoint[1], Vector2D(-10, -35)));
    EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
    EXPECT_EQ(Vector2D(0, 1), record.normal[1]);
    EXPECT_EQ(1, record.myLineSegmentUserId[0]);
    // The bottom at local y = -10 meets y = -35 when the body is at -25: fraction 25/40 = 0.625.
    EXPECT_TRUE(Near(record.contactPosition, Vector2D(0, -25)));
    EXPECT_NEAR(0.625f, FractionOf(body.Object(), record), 1e-5f);
    // 15 = 40 - 25, the travel left after the hit, which here is also the bottom's depth below the
    // floor at the step's end.
    EXPECT_NEAR(15.0f, record.penetrationDistance, 1e-4f);
    EXPECT_EQ(PackCollisionId(StaticLineSegmentCodeBase + floor->GetId(), kLayer, 0), record.id);
    EXPECT_EQ(9u, record.userId);
}

TEST_F(StaticContactTest, TiltedBottomGivesTheEarlierEndOnly)
{
    Body body;
    AddBottom(body.Frame(), 0.5f); // right end 0.5 higher
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -40));
    auto floor = MakeStaticSegment(Vector2D(-50, -35), Vector2D(50, -35));
    body->SweepStaticLineSegment(*floor, kLayer);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    ASSERT_EQ(1, body->GetCollisionResults().lineSegmentCount);
    // The left end, at -10, drops 25 to the floor (0.625); the raised right end at -9.5 would need
    // 25.5, so only the left end is recorded.
    EXPECT_EQ(1, record.numberOfIntersectedPoints);
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(-10, -35)));
    EXPECT_NEAR(0.625f, FractionOf(body.Object(), record), 1e-5f);
}

TEST_F(StaticContactTest, SlidingAlongTheFloorLineGivesFractionOneContacts)
{
    Body body;
    AddBottom(body.Frame());
    body.Attach();
    body.Move(Vector2D(0, -25), Vector2D(10, -25)); // bottom on y = -35
    auto floor = MakeStaticSegment(Vector2D(-50, -35), Vector2D(50, -35));
    body->SweepStaticLineSegment(*floor, kLayer);
    ASSERT_EQ(1, body->GetCollisionResults().lineSegmentCount);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    EXPECT_EQ(2, record.numberOfIntersectedPoints);
    // A 10-unit move gives 10 sub-steps of 1 unit here.
    EXPECT_EQ(10, body->GetSubStepCount());
    EXPECT_NEAR(0.1f, FractionOf(body.Object(), record), 1e-6f) << "the end of the first sub-step";
    // After the first sub-step the body is at x = 1, so the bottom's ends lie at 11 and -9 on the
    // floor line.
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(11, -35)));
    EXPECT_TRUE(Near(record.contactPoint[1], Vector2D(-9, -35)));
    EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
}

TEST_F(StaticContactTest, FloorsStopOnlyFromTheFront)
{
    Body body;
    // A top edge (left normal up) rising into a floor from below.
    body.Frame().AddCollisionLineSegment(Vector2D(-10, 10), Vector2D(10, 10), 1, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, 40));
    auto floor = MakeStaticSegment(Vector2D(-50, 25), Vector2D(50, 25));
    body->SweepStaticLineSegment(*floor, kLayer);
    // The edge reaches y = 25 when the body is at 15, coming from below the floor's upward-facing
    // side, and no record is expected.
    EXPECT_EQ(0, body->GetCollisionResults().lineSegmentCount);
}

// One row for a segment that starts below the floor line y = 0 and falls 2 more: the object's
// thickness, how deep each end starts, and the expected point count, 0 meaning no record.
struct BehindCase
{
    const char* name;
    float thickness;
    float rightEndDepth; // how far below the floor line each end starts
    float leftEndDepth;
    int points;
};

class BehindTheFrontTest : public CollisionFixture, public ::testing::WithParamInterface<BehindCase>
{
};

TEST_P(BehindTheFrontTest, EndPointsAlreadyBehindWithinTheThickness)
{
    const BehindCase& c = GetParam();
    Body body;
    body.Frame().AddCollisionLineSegment(Vector2D(10, -c.rightEndDepth), Vector2D(-10, -c.leftEndDepth), 1, true);
    body.Attach();
    // The thickness is the allowance for ends that already start behind the floor.
    body->SetCollisionThickness(c.thickness);
    body.Move(Vector2D(0, 0), Vector2D(0, -2));
    auto floor = MakeStaticSegment(Vector2D(-50, 0), Vector2D(50, 0));
    body->SweepStaticLineSegment(*floor, kLayer);
    const CollisionResults& results = body->GetCollisionResults();
    if (c.points == 0)
    {
        EXPECT_EQ(0, results.lineSegmentCount) << c.name;
        return;
    }
    ASSERT_EQ(1, results.lineSegmentCount) << c.name;
    const LNS_C& record = results.lineSegmentContacts[0];
    EXPECT_EQ(c.points, record.numberOfIntersectedPoints) << c.name;
    // The ends are already behind the floor when the step begins, so the contact is expected at
    // fraction 0.
    EXPECT_EQ(0.0f, FractionOf(body.Object(), record)) << c.name;
    // The first point is the right end's foot on the floor; its depth at the
    // end of the step is its start depth plus the 2 units of fall.
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(10, 0))) << c.name;
    EXPECT_NEAR(c.points == 1 ? c.rightEndDepth + 2 : c.leftEndDepth + 2, record.penetrationDistance, 1e-4f)
        << c.name;
}

// Depth 1 within thickness 2 gives both ends; thickness 0.5 under depth 1 gives none; a left end
// starting deeper than the right leaves only the right end, penetration 1 + 2 = 3; a shallower
// left end keeps both, and the penetration, 1 + 2 = 3, follows the left end.
INSTANTIATE_TEST_SUITE_P(Rows, BehindTheFrontTest,
                         ::testing::Values(BehindCase{"within", 2.0f, 1.0f, 1.0f, 2},
                                           BehindCase{"beyond", 0.5f, 1.0f, 1.0f, 0},
                                           BehindCase{"second deeper", 2.0f, 1.0f, 1.5f, 1},
                                           BehindCase{"second shallower", 2.0f, 1.5f, 1.0f, 2}));

TEST_F(StaticContactTest, StaticEndPointSweepingIntoAnObjectSegment)
{
    Body body;
    AddBottom(body.Frame());
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -20)); // 20 sub-steps of 1 unit
    // A slanted post whose top end lies under the middle of the bottom.
    auto post = MakeStaticSegment(Vector2D(-5, -50), Vector2D(0, -20.5f));
    body->SweepStaticLineSegment(*post, kLayer);
    ASSERT_EQ(1, body->GetCollisionResults().lineSegmentCount);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    EXPECT_EQ(1, record.numberOfIntersectedPoints);
    // The contact point is the post's top end itself.
    EXPECT_EQ(Vector2D(0, -20.5f), record.contactPoint[0]);
    EXPECT_EQ(Vector2D(0, 1), record.normal[0]) << "minus the bottom's left normal";
    // The bottom at -10 meets the post's top at -20.5 after 10.5 of the 20 units: 10.5/20 = 0.525,
    // with 20 - 10.5 = 9.5 left as penetration.
    EXPECT_NEAR(0.525f, FractionOf(body.Object(), record), 1e-5f);
    EXPECT_NEAR(9.5f, record.penetrationDistance, 1e-4f);
}

TEST_F(StaticContactTest, ObjectEndMeetingTheWallsEndGivesBothPoints)
{
    Body body;
    AddBottom(body.Frame(), 0.0f, 7);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -40));
    // The floor starts right under the bottom's right end.
    auto floor = MakeStaticSegment(Vector2D(10, -35), Vector2D(50, -35));
    body->SweepStaticLineSegment(*floor, kLayer);
    ASSERT_EQ(1, body->GetCollisionResults().lineSegmentCount);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    // The object's end and the wall's end meet at the same place, (10,-35), and both are kept as a
    // pair.
    ASSERT_EQ(2, record.numberOfIntersectedPoints);
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(10, -35)));
    EXPECT_EQ(Vector2D(10, -35), record.contactPoint[1]) << "the wall's end point";
    EXPECT_EQ(Vector2D(0, 1), record.normal[1]);
    EXPECT_EQ(7, record.myLineSegmentUserId[0]);
    EXPECT_EQ(NoUserId, record.myLineSegmentUserId[1]) << "a pair carries the id in its first slot only";
    // The same landing as the first sweep test: 25 of 40 units, 15 left.
    EXPECT_NEAR(0.625f, FractionOf(body.Object(), record), 1e-5f);
    EXPECT_NEAR(15.0f, record.penetrationDistance, 1e-4f);
}

TEST_F(StaticContactTest, EarlierContactInASubStepReplacesLaterOnes)
{
    Body body;
    // Two bottoms in frame order: the first reaches the floor at 0.5 of the
    // sub-step, the second (lower) at 0.3.
    body.Frame().AddCollisionLineSegment(Vector2D(-2, -10), Vector2D(-10, -10), 1, true);
    // The left bottom at -10 needs 5.5 units and the right one at -10.2 needs 5.3, so both hit
    // within the same sub-step.
    body.Frame().AddCollisionLineSegment(Vector2D(10, -10.2f), Vector2D(2, -10.2f), 2, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -10));
    auto floor = MakeStaticSegment(Vector2D(-50, -15.5f), Vector2D(50, -15.5f));
    body->SweepStaticLineSegment(*floor, kLayer);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    ASSERT_EQ(2, record.numberOfIntersectedPoints);
    EXPECT_EQ(2, record.myLineSegmentUserId[0]);
    EXPECT_GT(record.contactPoint[0].x, 0.0f);
    EXPECT_GT(record.contactPoint[1].x, 0.0f);
    // 0.53 = 5.3/10, the right bottom's drop; its points, both at x > 0, replace the left
    // bottom's.
    EXPECT_NEAR(0.53f, FractionOf(body.Object(), record), 1e-4f);
}

TEST_F(StaticContactTest, EqualFractionsAddUpToFourPoints)
{
    Body body;
    // Three bottoms, each 5 wide and running right to left at y = -10, span [-20,-15], [-5,0] and
    // [10,15]; all meet the floor after 5.5 units, at the same fraction.
    for (int i = 0; i < 3; ++i)
        body.Frame().AddCollisionLineSegment(Vector2D(float(-20 + 15 * i + 5), -10), Vector2D(float(-20 + 15 * i), -10),
                                             i + 1, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -10));
    auto floor = MakeStaticSegment(Vector2D(-50, -15.5f), Vector2D(50, -15.5f));
    body->SweepStaticLineSegment(*floor, kLayer);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    // Six points from three pairs, capped at four.
    ASSERT_EQ(4, record.numberOfIntersectedPoints);
    EXPECT_EQ(1, record.myLineSegmentUserId[0]);
    EXPECT_EQ(3, record.myLineSegmentUserId[2]) << "the third pair overwrites the last two slots";
    EXPECT_TRUE(Near(record.contactPoint[2], Vector2D(15, -15.5f)));
    EXPECT_TRUE(Near(record.contactPoint[3], Vector2D(10, -15.5f)));
}

TEST_F(StaticContactTest, NoSubStepAfterTheFirstHitIsRecorded)
{
    Body body;
    body.Frame().AddCollisionLineSegment(Vector2D(-2, -10), Vector2D(-10, -10), 1, true);
    body.Frame().AddCollisionLineSegment(Vector2D(10, -14), Vector2D(2, -14), 2, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, -10));
    auto floor = MakeStaticSegment(Vector2D(-50, -16.5f), Vector2D(50, -16.5f));
    body->SweepStaticLineSegment(*floor, kLayer);
    const LNS_C& record = body->GetCollisionResults().lineSegmentContacts[0];
    // The lower bottom reaches the floor in sub-step 3; the other would in 7.
    ASSERT_EQ(2, record.numberOfIntersectedPoints);
    EXPECT_EQ(2, record.myLineSegmentUserId[0]);
    // 0.25 = 2.5/10, the lower bottom's drop from -14 to -16.5; the upper one would need 6.5 and
    // is never recorded.
    EXPECT_NEAR(0.25f, FractionOf(body.Object(), record), 1e-4f);
}

// --- sweeps against a static circle -------------------------------------------------------

TEST_F(StaticContactTest, CircleSweptIntoACircle)
{
    Body body;
    body.Frame().AddCollisionCircle(Vector2D(0, 0), 1, 6, true);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(10, 0));
    ASSERT_EQ(10, body->GetSubStepCount());
    auto circle = MakeStaticCircle(Vector2D(5, 0), 1, 4);
    body->SweepStaticCircle(*circle, kLayer);
    ASSERT_EQ(1, body->GetCollisionResults().circleCount);
    const CIR_C& record = body->GetCollisionResults().circleContacts[0];
    // Radii 1 and 1 touch when the centres are 2 apart, so the moving centre stops at 3 of 10; the
    // contact point lies midway at 4, and 10 - 3 = 7 is left as penetration.
    EXPECT_TRUE(Near(record.contactPosition, Vector2D(3, 0)));
    EXPECT_EQ(1, record.numberOfIntersectedPoints);
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(4, 0)));
    EXPECT_TRUE(Near(record.normal[0], Vector2D(-1, 0)));
    EXPECT_NEAR(7.0f, record.penetrationDistance, 1e-4f);
    EXPECT_EQ(6, record.myCircleUserId[0]);
    EXPECT_EQ(PackCollisionId(StaticCircleCodeBase + circle->GetId(), kLayer, 0), record.id);
}

TEST_F(StaticContactTest, CirclesPassingByOrBehindGiveNothing)
{
    // At (5,3) the centres never come closer than 3, more than the radius sum 2; at (-5,0) the
    // circle lies behind the move.
    for (const Vector2D& centre : {Vector2D(5, 3), Vector2D(-5, 0)})
    {
        Body body;
        body.Frame().AddCollisionCircle(Vector2D(0, 0), 1, 6, true);
        body.Attach();
        body.Move(Vector2D(0, 0), Vector2D(10, 0));
        auto circle = MakeStaticCircle(centre, 1);
        body->SweepStaticCircle(*circle, kLayer);
        EXPECT_EQ(0, body->GetCollisionResults().circleCount) << centre;
    }
}

TEST_F(StaticContactTest, StartOverlapCountsOnlyWithinTheThickness)
{
    for (float thickness : {0.0f, 0.5f})
    {
        Body body;
        body.Frame().AddCollisionCircle(Vector2D(0, 0), 1, 6, true);
        body.Attach();
        body->SetCollisionThickness(thickness);
        body.Move(Vector2D(0, 0), Vector2D(10, 0));
        auto circle = MakeStaticCircle(Vector2D(1.9f, 0), 1); // 0.1 overlap
        body->SweepStaticCircle(*circle, kLayer);
        // Centres 1.9 apart with radii 1 and 1 overlap by 0.1 at the start: no record with
        // thickness 0, a record at fraction 0 with thickness 0.5.
        if (thickness == 0.0f)
        {
            EXPECT_EQ(0, body->GetCollisionResults().circleCount);
            continue;
        }
        ASSERT_EQ(1, body->GetCollisionResults().circleCount);
        const CIR_C& record = body->GetCollisionResults().circleContacts[0];
        EXPECT_EQ(0.0f, FractionOf(body.Object(), record));
        EXPECT_TRUE(Near(record.normal[0], Vector2D(-1, 0)));
    }
}

TEST_F(StaticContactTest, SegmentMeetsACircleOnlyLeftSideFirst)
{
    for (float direction : {-1.0f, 1.0f})
    {
        Body body;
        // Upwards: the left normal points to -x.
        body.Frame().AddCollisionLineSegment(Vector2D(0, -5), Vector2D(0, 5), 3, true);
        body.Attach();
        body.Move(Vector2D(0, 0), Vector2D(20 * direction, 0));
        auto circle = MakeStaticCircle(Vector2D(10 * direction, 0), 1);
        body->SweepStaticCircle(*circle, kLayer);
        if (direction > 0)
        {
            EXPECT_EQ(0, body->GetCollisionResults().circleCount) << "right side first";
            continue;
        }
        ASSERT_EQ(1, body->GetCollisionResults().circleCount);
        const CIR_C& record = body->GetCollisionResults().circleContacts[0];
        EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(-9, 0)));
        EXPECT_TRUE(Near(record.normal[0], Vector2D(1, 0)));
        // Moving left, the segment at x = 0 reaches the circle's edge at x = -9 after 9 of 20
        // units: 9/20 = 0.45.
        EXPECT_NEAR(0.45f, FractionOf(body.Object(), record), 1e-4f);
        EXPECT_EQ(3, record.myLineSegmentUserId[0]);
    }
}
