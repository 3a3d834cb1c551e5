// Tests between two moving objects: the dispatcher's schemes and what it
// records, the tests between resting shapes, and the swept tests driven one
// sub-step at a time.

#include "CollisionTestSupport.h"

#include "Collision_DynamicObject.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
uint8_t kLayer = 3;

const DGEO_C& OpenGeo(DynamicObject& object)
{
    return object.GetCollisionResults().GetOpenGeometricContact();
}

const DGEO_C& Geo(DynamicObject& object, int index = 0)
{
    return object.GetCollisionResults().dgeoContacts[size_t(index)];
}

void AddSegment(Body& body, Vector2D a, Vector2D b, int32_t userId)
{
    body.Frame().AddCollisionLineSegment(a, b, userId, true);
}

void AddCircle(Body& body, Vector2D centre, float radius, int32_t userId)
{
    body.Frame().AddCollisionCircle(centre, radius, userId, true);
}

// A body at rest at `at`.
void Rest(Body& body, Vector2D at)
{
    body.Attach();
    body.Move(at, at);
}

void Travel(Body& body, Vector2D from, Vector2D to)
{
    body.Attach();
    body.Move(from, to);
}

// Test names from the rows' own names.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// The fraction of the whole step at which a record puts an object, read back
// from its contact position (translation only).
float StepFraction(DynamicObject& object, int index = 0)
{
    return FractionOf(object, Geo(object, index));
}
} // namespace

class PairTest : public CollisionFixture
{
};

// --- the dispatcher -----------------------------------------------------------------

TEST_F(PairTest, BothMovedSampleAtTheLargerSubStepCount)
{
    // A moves 3 units (3 sub-steps), B 7 units towards it (7 sub-steps): the
    // pair is cut into 7 sub-steps. In sub-step 6 B, sweeping against A held
    // at the sub-step's end (18/7), touches after 3/7 of its sub-step.
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(), 1, 2);
    Travel(a, Vector2D(0, 0), Vector2D(3, 0));
    Travel(b, Vector2D(10, 0), Vector2D(3, 0));
    ASSERT_EQ(3, a->GetSubStepCount());
    ASSERT_EQ(7, b->GetSubStepCount());
    a->TestGeometry(b.Object(), &kLayer);

    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    ASSERT_EQ(1, b->GetCollisionResults().dgeoCount);
    const float t = (5.0f + 3.0f / 7.0f) / 7.0f;
    EXPECT_TRUE(Near(Geo(a.Object()).contactPosition, Vector2D(3 * t, 0)));
    EXPECT_TRUE(Near(Geo(b.Object()).contactPosition, Vector2D(10 - 7 * t, 0)));
    // B found the contact; A holds the mirror.
    const CIR_C& own = Geo(b.Object()).circles[0];
    const CIR_C& mirror = Geo(a.Object()).circles[0];
    EXPECT_TRUE(Near(own.normal[0], Vector2D(1, 0)));
    EXPECT_TRUE(Near(mirror.normal[0], Vector2D(-1, 0)));
    EXPECT_TRUE(Near(mirror.contactPoint[0], own.contactPoint[0]));
}

TEST_F(PairTest, OnlyAMovedPlacesAAtTheContactAndBWhereItRests)
{
    // 4 sub-steps of one unit; A's circle touches B's in sub-step 2 at its
    // middle: t = 0.25 + 0.125.
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(), 1, 2);
    Travel(a, Vector2D(0, 0), Vector2D(4, 0));
    Rest(b, Vector2D(3.5f, 0));
    ASSERT_EQ(4, a->GetSubStepCount());
    a->TestGeometry(b.Object(), &kLayer);

    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    EXPECT_TRUE(Near(Geo(a.Object()).contactPosition, Vector2D(1.5f, 0)));
    EXPECT_FLOAT_EQ(0.375f, StepFraction(a.Object()));
    EXPECT_EQ(Vector2D(3.5f, 0), Geo(b.Object()).contactPosition);
    EXPECT_TRUE(Near(Geo(a.Object()).circles[0].contactPoint[0], Vector2D(2.5f, 0)));
}

TEST_F(PairTest, OnlyBsFlagPlacesBothAtBsFraction)
{
    // n = 2. In sub-step 1 A approaches without touching; B touches A held at
    // the sub-step's end after a quarter of its sub-step: both at t = 0.125.
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(), 1, 2);
    Travel(a, Vector2D(0, 0), Vector2D(0.5f, 0));
    Travel(b, Vector2D(2.5f, 0), Vector2D(0.5f, 0));
    a->TestGeometry(b.Object(), &kLayer);

    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    ASSERT_EQ(1, b->GetCollisionResults().dgeoCount);
    EXPECT_TRUE(Near(Geo(a.Object()).contactPosition, Vector2D(0.0625f, 0)));
    EXPECT_TRUE(Near(Geo(b.Object()).contactPosition, Vector2D(2.25f, 0)));
}

TEST_F(PairTest, BothFlagsInOneSubStepPlaceEachAtItsOwnFraction)
{
    // Pair (a1, b1): only B's sweep touches, at 0.6. Pair (a2, b1): A's
    // sweep touches at 0.2. One sub-step, so the fractions are the times.
    Body a, b;
    AddCircle(a, Vector2D(1.2f, 2.1f), 0.5f, 1);
    AddCircle(a, Vector2D(0, 0), 1, 2);
    AddCircle(b, Vector2D(), 1, 3);
    Travel(a, Vector2D(0, 0), Vector2D(1, 0));
    Travel(b, Vector2D(2.2f, 0), Vector2D(2.2f, 1));
    a->TestGeometry(b.Object(), &kLayer);

    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    EXPECT_TRUE(Near(Geo(a.Object()).contactPosition, Vector2D(0.2f, 0)));
    EXPECT_TRUE(Near(Geo(b.Object()).contactPosition, Vector2D(2.2f, 0.6f)));
    // Each keeps its own record: no mirror.
    ASSERT_EQ(1, Geo(a.Object()).currentCirclesNumber);
    ASSERT_EQ(1, Geo(b.Object()).currentCirclesNumber);
    EXPECT_EQ(3u, Geo(a.Object()).circles[0].userId);
    EXPECT_EQ(2, Geo(a.Object()).circles[0].myCircleUserId[0]);
    EXPECT_EQ(1u, Geo(b.Object()).circles[0].userId);
    EXPECT_EQ(3, Geo(b.Object()).circles[0].myCircleUserId[0]);
}

TEST_F(PairTest, IdlePairNeedsTheFirstObjectsUpdateOnIdle)
{
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(1, 0), 1, 2);
    Rest(a, Vector2D(0, 0));
    Rest(b, Vector2D(0, 0));
    b->SetUpdateOnIdle(true); // the second object's flag is not consulted
    a->TestGeometry(b.Object(), &kLayer);
    EXPECT_EQ(0, a->GetCollisionResults().dgeoCount);
    EXPECT_EQ(0, b->GetCollisionResults().dgeoCount);
    EXPECT_EQ(0, OpenGeo(a.Object()).currentCirclesNumber);

    a->SetUpdateOnIdle(true);
    a->TestGeometry(b.Object(), &kLayer);
    EXPECT_EQ(1, a->GetCollisionResults().dgeoCount);
    EXPECT_EQ(1, b->GetCollisionResults().dgeoCount);
}

TEST_F(PairTest, NoContactLeavesBothResultsUntouched)
{
    Body a, b;
    AddOutwardBox(a.Frame(), -1, -1, 1, 1);
    AddCircle(a, Vector2D(), 0.5f, 9);
    AddOutwardBox(b.Frame(), -1, -1, 1, 1);
    AddCircle(b, Vector2D(), 0.5f, 9);
    Travel(a, Vector2D(0, 0), Vector2D(-6, 0));
    Travel(b, Vector2D(4, 0), Vector2D(9, 3));
    const Bytes beforeA = SaveBytes(a->GetCollisionResults());
    const Bytes beforeB = SaveBytes(b->GetCollisionResults());
    a->TestGeometry(b.Object(), &kLayer);
    EXPECT_EQ(beforeA, SaveBytes(a->GetCollisionResults()));
    EXPECT_EQ(beforeB, SaveBytes(b->GetCollisionResults()));
    for (DynamicObject* object : {&a.Object(), &b.Object()})
    {
        EXPECT_EQ(0, OpenGeo(*object).currentLineSegmentsNumber);
        EXPECT_EQ(0, OpenGeo(*object).currentCirclesNumber);
    }
}

TEST_F(PairTest, RestingObjectReportsItsStoredPosition)
{
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(2, 1), 1, 2);
    b->SetCenter(Vector2D(2, 1));
    Rest(b, Vector2D(10, 5));
    Rest(a, Vector2D(11, 5));
    a->SetUpdateOnIdle(true);
    a->TestGeometry(b.Object(), &kLayer);
    ASSERT_EQ(1, b->GetCollisionResults().dgeoCount);
    EXPECT_EQ(Vector2D(8, 4), Geo(b.Object()).contactPosition);
    EXPECT_EQ(Vector2D(11, 5), Geo(a.Object()).contactPosition);
    // The world circles stand about the world position: B's circle is at
    // (10, 5), one unit from A's.
    EXPECT_NEAR(10.5f, Geo(a.Object()).circles[0].contactPoint[0].x, kTolerance);
}

TEST_F(PairTest, FinishingExchangesIdsAndOwners)
{
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(), 1, 2);
    Rest(a, Vector2D(0, 0));
    Rest(b, Vector2D(1, 0));
    a->SetUpdateOnIdle(true);
    a->SetLayerIndex(5);
    b->SetLayerIndex(12);
    b->SetZCollision(1);
    int ownerA = 0, ownerB = 0;
    a->SetUserData(&ownerA);
    b->SetUserData(&ownerB);
    a->TestGeometry(b.Object(), &kLayer);
    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    EXPECT_EQ(50406731u, Geo(a.Object()).id);
    EXPECT_EQ(PackCollisionId(9535 + 5, 3, 0), Geo(b.Object()).id);
    EXPECT_EQ(&ownerB, Geo(a.Object()).otherUserData);
    EXPECT_EQ(&ownerA, Geo(b.Object()).otherUserData);
}

TEST_F(PairTest, OneDgeoPerObjectHoweverManyShapesTouch)
{
    // Every family at once: boxes and circles overlapping at rest.
    Body a, b;
    AddOutwardBox(a.Frame(), -1, -1, 1, 1);
    AddCircle(a, Vector2D(), 1, 5);
    AddOutwardBox(b.Frame(), -1, -1, 1, 1);
    AddCircle(b, Vector2D(), 1, 5);
    Rest(a, Vector2D(0, 0));
    Rest(b, Vector2D(1, 0.5f));
    a->SetUpdateOnIdle(true);
    a->TestGeometry(b.Object(), &kLayer);
    EXPECT_EQ(1, a->GetCollisionResults().dgeoCount);
    EXPECT_EQ(1, b->GetCollisionResults().dgeoCount);
    EXPECT_GT(Geo(a.Object()).currentLineSegmentsNumber, 1);
    EXPECT_GT(Geo(a.Object()).currentCirclesNumber, 1);
    EXPECT_EQ(Geo(a.Object()).currentLineSegmentsNumber + Geo(a.Object()).currentCirclesNumber,
              Geo(b.Object()).currentLineSegmentsNumber + Geo(b.Object()).currentCirclesNumber);
}

// --- resting segments ---------------------------------------------------------------

namespace
{
struct RestingSegments
{
    const char* name;
    Vector2D a0, a1;        // A's local segment; A rests at the origin
    Vector2D b0, b1;        // B's local segment
    Vector2D bAt;           // B's position
    float bDegrees;         // B's orientation
    int count;              // points in each record, 0 for none
    Vector2D point0, point1;
    Vector2D normal;        // A's normal
};

class RestingSegmentsTest : public CollisionFixture, public ::testing::WithParamInterface<RestingSegments>
{
};
} // namespace

TEST_P(RestingSegmentsTest, RecordsInBothObjects)
{
    const RestingSegments& c = GetParam();
    Body a, b;
    AddSegment(a, c.a0, c.a1, 7);
    AddSegment(b, c.b0, c.b1, 8);
    Rest(a, Vector2D());
    b.Attach();
    b.Move(c.bAt, c.bAt, c.bDegrees, c.bDegrees);
    const bool touched = a->TestLineSegmentsIdle(b.Object(), &kLayer);
    EXPECT_EQ(c.count > 0, touched) << c.name;
    const DGEO_C& ga = OpenGeo(a.Object());
    const DGEO_C& gb = OpenGeo(b.Object());
    ASSERT_EQ(c.count > 0 ? 1 : 0, ga.currentLineSegmentsNumber) << c.name;
    ASSERT_EQ(ga.currentLineSegmentsNumber, gb.currentLineSegmentsNumber) << c.name;
    if (c.count == 0)
        return;
    const LNS_C& ra = ga.lineSegments[0];
    const LNS_C& rb = gb.lineSegments[0];
    EXPECT_EQ(c.count, ra.numberOfIntersectedPoints) << c.name;
    EXPECT_EQ(c.count, rb.numberOfIntersectedPoints) << c.name;
    EXPECT_TRUE(Near(ra.contactPoint[0], c.point0)) << c.name;
    if (c.count == 2)
    {
        EXPECT_TRUE(Near(ra.contactPoint[1], c.point1)) << c.name;
    }
    for (int i = 0; i < c.count; ++i)
    {
        EXPECT_TRUE(Near(ra.normal[i], c.normal)) << c.name;
        EXPECT_TRUE(Near(rb.normal[i], -c.normal)) << c.name;
        EXPECT_EQ(ra.contactPoint[i], rb.contactPoint[i]) << c.name;
    }
    EXPECT_EQ(0.0f, ra.penetrationDistance);
    EXPECT_EQ(8u, ra.userId);
    EXPECT_EQ(7, ra.myLineSegmentUserId[0]);
    EXPECT_EQ(7u, rb.userId);
    EXPECT_EQ(8, rb.myLineSegmentUserId[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RestingSegmentsTest,
    ::testing::Values(
        RestingSegments{"crossing", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {}, 0, 1, {0, 0}, {}, {-1, 0}},
        RestingSegments{"end point on the other", {0, 0}, {1, 0}, {1, 0}, {1, 1}, {}, 0, 1, {1, 0}, {}, {-1, 0}},
        RestingSegments{"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, {}, 0, 2, {2, 0}, {1, 0}, {0, 1}},
        RestingSegments{"parallel apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, {}, 0, 0, {}, {}, {}},
        RestingSegments{"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, {}, 0, 0, {}, {}, {}},
        // The normal comes from B's unrotated local segment, not the turned one.
        RestingSegments{"other turned by 90 degrees", {-1, 0}, {1, 0}, {-1, 0}, {1, 0}, {}, 90, 1, {0, 0}, {}, {0, 1}}),
    RowName<RestingSegments>);

TEST_F(PairTest, ThreeCrossingPairsGiveThreeRecordsInEach)
{
    Body a, b;
    for (int i = 0; i < 3; ++i)
        AddSegment(a, Vector2D(float(i), -1), Vector2D(float(i), 1), 10 + i);
    AddSegment(b, Vector2D(-1, 0), Vector2D(5, 0), 20);
    Rest(a, Vector2D());
    Rest(b, Vector2D());
    EXPECT_TRUE(a->TestLineSegmentsIdle(b.Object(), &kLayer));
    EXPECT_EQ(3, OpenGeo(a.Object()).currentLineSegmentsNumber);
    EXPECT_EQ(3, OpenGeo(b.Object()).currentLineSegmentsNumber);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(10 + i, OpenGeo(a.Object()).lineSegments[size_t(i)].myLineSegmentUserId[0]);
}

// --- resting segments against circles --------------------------------------------

namespace
{
struct RestingSegmentCircle
{
    const char* name;
    Vector2D s0, s1;      // the segment (its owner rests at the origin)
    Vector2D centre;      // the circle (its owner too)
    float radius;
    int count;
    Vector2D point0, point1;
};

class RestingSegmentCircleTest : public CollisionFixture, public ::testing::WithParamInterface<RestingSegmentCircle>
{
};
} // namespace

TEST_P(RestingSegmentCircleTest, SegmentOwnerGetsCirCircleOwnerGetsLns)
{
    const RestingSegmentCircle& c = GetParam();
    // Run once from each side: the records must not depend on which object
    // the test runs on, only the order of adding does.
    for (int fromCircle = 0; fromCircle < 2; ++fromCircle)
    {
        Body s, o;
        AddSegment(s, c.s0, c.s1, 4);
        AddCircle(o, c.centre, c.radius, 6);
        Rest(s, Vector2D());
        Rest(o, Vector2D());
        const bool touched = fromCircle ? o->TestCirclesLineSegmentsIdle(s.Object(), &kLayer)
                                        : s->TestLineSegmentsCirclesIdle(o.Object(), &kLayer);
        EXPECT_EQ(c.count > 0, touched) << c.name;
        const DGEO_C& gs = OpenGeo(s.Object());
        const DGEO_C& go = OpenGeo(o.Object());
        ASSERT_EQ(c.count > 0 ? 1 : 0, gs.currentCirclesNumber) << c.name;
        ASSERT_EQ(c.count > 0 ? 1 : 0, go.currentLineSegmentsNumber) << c.name;
        EXPECT_EQ(0, gs.currentLineSegmentsNumber);
        EXPECT_EQ(0, go.currentCirclesNumber);
        if (c.count == 0)
            continue;
        const CIR_C& rs = gs.circles[0];
        const LNS_C& ro = go.lineSegments[0];
        const Vector2D d = Math::Normalized(c.s1 - c.s0);
        EXPECT_EQ(c.count, rs.numberOfIntersectedPoints) << c.name;
        EXPECT_EQ(c.count, ro.numberOfIntersectedPoints) << c.name;
        EXPECT_TRUE(Near(rs.contactPoint[0], c.point0)) << c.name;
        if (c.count == 2)
        {
            EXPECT_TRUE(Near(rs.contactPoint[1], c.point1)) << c.name;
        }
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_TRUE(Near(rs.normal[i], Vector2D(d.y, -d.x))) << c.name;
            EXPECT_TRUE(Near(ro.normal[i], Vector2D(-d.y, d.x))) << c.name;
            EXPECT_EQ(rs.contactPoint[i], ro.contactPoint[i]) << c.name;
        }
        EXPECT_EQ(6u, rs.userId);
        EXPECT_EQ(4, rs.myLineSegmentUserId[0]);
        EXPECT_EQ(4u, ro.userId);
        EXPECT_EQ(6, ro.myCircleUserId[0]);
        EXPECT_EQ(0.0f, rs.penetrationDistance);
        EXPECT_EQ(0.0f, ro.penetrationDistance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RestingSegmentCircleTest,
    ::testing::Values(
        RestingSegmentCircle{"through", {-2, 0}, {2, 0}, {0, 0}, 1, 2, {-1, 0}, {1, 0}},
        RestingSegmentCircle{"through backwards", {2, 0}, {-2, 0}, {0, 0}, 1, 2, {1, 0}, {-1, 0}},
        RestingSegmentCircle{"ending inside", {-2, 0}, {0, 0}, {0, 0}, 1, 1, {-1, 0}, {}},
        RestingSegmentCircle{"wholly inside", {-0.5f, 0}, {0.5f, 0}, {0, 0}, 1, 0, {}, {}},
        RestingSegmentCircle{"end point on the circle", {1, 0}, {3, 0}, {0, 0}, 1, 1, {1, 0}, {}},
        RestingSegmentCircle{"tangent", {-2, 0}, {2, 0}, {0, 1}, 1, 1, {0, 0}, {}},
        // The side of the circle plays no part in the normals.
        RestingSegmentCircle{"circle above", {-2, 0}, {2, 0}, {0, 0.5f}, 1, 2, {-std::sqrt(0.75f), 0}, {std::sqrt(0.75f), 0}},
        RestingSegmentCircle{"circle below", {-2, 0}, {2, 0}, {0, -0.5f}, 1, 2, {-std::sqrt(0.75f), 0}, {std::sqrt(0.75f), 0}},
        RestingSegmentCircle{"apart", {-2, 0}, {2, 0}, {0, 3}, 1, 0, {}, {}}),
    RowName<RestingSegmentCircle>);

TEST_F(PairTest, RestingPlusXSegmentNormals)
{
    Body s, o;
    AddSegment(s, Vector2D(-2, 0), Vector2D(2, 0), 1);
    AddCircle(o, Vector2D(0, 0.5f), 1, 2);
    Rest(s, Vector2D());
    Rest(o, Vector2D());
    ASSERT_TRUE(s->TestLineSegmentsCirclesIdle(o.Object(), &kLayer));
    EXPECT_EQ(Vector2D(0, -1), OpenGeo(s.Object()).circles[0].normal[0]);
    EXPECT_EQ(Vector2D(0, 1), OpenGeo(o.Object()).lineSegments[0].normal[0]);
}

TEST_F(PairTest, TwoSegmentsThroughOneCircle)
{
    Body s, o;
    AddSegment(s, Vector2D(-2, 0), Vector2D(2, 0), 1);
    AddSegment(s, Vector2D(0, -2), Vector2D(0, 2), 2);
    AddCircle(o, Vector2D(), 1, 3);
    Rest(s, Vector2D());
    Rest(o, Vector2D());
    ASSERT_TRUE(s->TestLineSegmentsCirclesIdle(o.Object(), &kLayer));
    EXPECT_EQ(2, OpenGeo(s.Object()).currentCirclesNumber);
    EXPECT_EQ(2, OpenGeo(o.Object()).currentLineSegmentsNumber);
    EXPECT_EQ(1, OpenGeo(s.Object()).circles[0].myLineSegmentUserId[0]);
    EXPECT_EQ(2, OpenGeo(s.Object()).circles[1].myLineSegmentUserId[0]);
}

// --- resting circles ----------------------------------------------------------------

namespace
{
struct RestingCircles
{
    const char* name;
    Vector2D localA, localB; // centres in the objects' own frames (both rest at the origin)
    float radiusA, radiusB;
    int count;
    Vector2D point0;
    Vector2D normal; // A's
};

class RestingCirclesTest : public CollisionFixture, public ::testing::WithParamInterface<RestingCircles>
{
};
} // namespace

TEST_P(RestingCirclesTest, RecordsInBothObjects)
{
    const RestingCircles& c = GetParam();
    Body a, b;
    AddCircle(a, c.localA, c.radiusA, 1);
    AddCircle(b, c.localB, c.radiusB, 2);
    Rest(a, Vector2D());
    Rest(b, Vector2D());
    EXPECT_EQ(c.count > 0, a->TestCirclesIdle(b.Object(), &kLayer)) << c.name;
    const DGEO_C& ga = OpenGeo(a.Object());
    const DGEO_C& gb = OpenGeo(b.Object());
    ASSERT_EQ(c.count > 0 ? 1 : 0, ga.currentCirclesNumber) << c.name;
    ASSERT_EQ(ga.currentCirclesNumber, gb.currentCirclesNumber) << c.name;
    if (c.count == 0)
        return;
    EXPECT_EQ(c.count, ga.circles[0].numberOfIntersectedPoints);
    EXPECT_EQ(c.count, gb.circles[0].numberOfIntersectedPoints);
    EXPECT_TRUE(Near(ga.circles[0].contactPoint[0], c.point0)) << c.name;
    for (int i = 0; i < c.count; ++i)
    {
        EXPECT_TRUE(Near(ga.circles[0].normal[i], c.normal)) << c.name;
        EXPECT_TRUE(Near(gb.circles[0].normal[i], -c.normal)) << c.name;
    }
    EXPECT_EQ(2u, ga.circles[0].userId);
    EXPECT_EQ(1, ga.circles[0].myCircleUserId[0]);
    EXPECT_EQ(1u, gb.circles[0].userId);
    EXPECT_EQ(2, gb.circles[0].myCircleUserId[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RestingCirclesTest,
    ::testing::Values(RestingCircles{"crossing", {0, 0}, {1.5f, 0}, 1, 1, 2, {0.75f, std::sqrt(1 - 0.5625f)}, {-1, 0}},
                      RestingCircles{"touching outside", {0, 0}, {2, 0}, 1, 1, 1, {1, 0}, {-1, 0}},
                      RestingCircles{"one inside the other", {0, 0}, {0.2f, 0}, 3, 1, 0, {}, {}},
                      RestingCircles{"identical", {0, 0}, {0, 0}, 1, 1, 0, {}, {}}),
    RowName<RestingCircles>);

TEST_F(PairTest, RestingCircleNormalsComeFromTheLocalCentres)
{
    // Both local centres at the origin, the objects placed apart: the
    // circles overlap in the world, the normal has no direction.
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(), 1, 2);
    Rest(a, Vector2D(0, 0));
    Rest(b, Vector2D(1.5f, 0));
    ASSERT_TRUE(a->TestCirclesIdle(b.Object(), &kLayer));
    EXPECT_EQ(Vector2D(0, 0), OpenGeo(a.Object()).circles[0].normal[0]);
    EXPECT_EQ(Vector2D(0, 0), OpenGeo(b.Object()).circles[0].normal[0]);
}

// --- swept segments, one object moving ----------------------------------------------

TEST_F(PairTest, SegmentFallingFlatOntoASpanningSegment)
{
    // A's segment runs right to left (front down) and falls onto B's, which
    // runs left to right (front up) and spans it.
    Body a, b;
    AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1);
    AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 2);
    Travel(a, Vector2D(0, 4.5f), Vector2D(0, -5.5f));
    Rest(b, Vector2D());
    a->TestGeometry(b.Object(), &kLayer);

    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    const DGEO_C& ga = Geo(a.Object());
    const DGEO_C& gb = Geo(b.Object());
    ASSERT_EQ(1, ga.currentLineSegmentsNumber);
    ASSERT_EQ(1, gb.currentLineSegmentsNumber);
    const LNS_C& ra = ga.lineSegments[0];
    ASSERT_EQ(2, ra.numberOfIntersectedPoints);
    EXPECT_TRUE(Near(ra.contactPoint[0], Vector2D(1, 0)));
    EXPECT_TRUE(Near(ra.contactPoint[1], Vector2D(-1, 0)));
    EXPECT_EQ(Vector2D(0, 1), ra.normal[0]);
    EXPECT_EQ(Vector2D(0, 1), ra.normal[1]);
    EXPECT_NEAR(5.5f, ra.penetrationDistance, kTolerance);
    EXPECT_NEAR(0.45f, StepFraction(a.Object()), kTolerance);
    const LNS_C& rb = gb.lineSegments[0];
    EXPECT_EQ(2, rb.numberOfIntersectedPoints);
    EXPECT_EQ(Vector2D(0, -1), rb.normal[0]);
    EXPECT_EQ(Vector2D(0, -1), rb.normal[1]);
    EXPECT_EQ(1u, rb.userId);
    EXPECT_EQ(2, rb.myLineSegmentUserId[0]);
}

TEST_F(PairTest, SegmentRisingIntoASegmentFromBelow)
{
    // The mirror image: A's front up, rising into B's segment whose front
    // faces down.
    Body a, b;
    AddSegment(a, Vector2D(-1, 0), Vector2D(1, 0), 1);
    AddSegment(b, Vector2D(3, 0), Vector2D(-3, 0), 2);
    Travel(a, Vector2D(0, -4.5f), Vector2D(0, 5.5f));
    Rest(b, Vector2D());
    a->TestGeometry(b.Object(), &kLayer);
    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    EXPECT_EQ(Vector2D(0, -1), Geo(a.Object()).lineSegments[0].normal[0]);
    EXPECT_EQ(Vector2D(0, 1), Geo(b.Object()).lineSegments[0].normal[0]);
    EXPECT_NEAR(0.45f, StepFraction(a.Object()), kTolerance);
}

namespace
{
struct SlantedFall
{
    const char* name;
    Vector2D localA; // A's segment runs from localA to (0, 0)
    int count;
    Vector2D point0, point1;
    Vector2D normal;
};

class SlantedFallTest : public CollisionFixture, public ::testing::WithParamInterface<SlantedFall>
{
};
} // namespace

TEST_P(SlantedFallTest, OverhangingEnd)
{
    // A's end (0, 0) lands on B's segment; A's other end overhangs B's end
    // point (1, 0), which meets A's segment. A falls at a slant, so B's end
    // point does not move exactly along B's normal.
    const SlantedFall& c = GetParam();
    Body a, b;
    AddSegment(a, c.localA, Vector2D(0, 0), 1);
    AddSegment(b, Vector2D(-3, 0), Vector2D(1, 0), 2);
    Travel(a, Vector2D(0.2f, 4.5f), Vector2D(-0.2f, -5.5f));
    Rest(b, Vector2D());
    a->TestGeometry(b.Object(), &kLayer);
    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount) << c.name;
    const LNS_C& record = Geo(a.Object()).lineSegments[0];
    ASSERT_EQ(c.count, record.numberOfIntersectedPoints) << c.name;
    EXPECT_TRUE(Near(record.contactPoint[0], c.point0)) << c.name;
    if (c.count == 2)
    {
        EXPECT_TRUE(Near(record.contactPoint[1], c.point1)) << c.name;
    }
    EXPECT_TRUE(Near(record.normal[0], c.normal)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlantedFallTest,
    ::testing::Values(
        // Level: both touch after the same travel.
        SlantedFall{"level", {2, 0}, 2, {0.02f, 0}, {1, 0}, {0, 1}},
        // Within and beyond the tolerance of 0.0005 on the two distances.
        SlantedFall{"far end higher within the tolerance", {2, 0.0004f}, 2, {0.02f, 0}, {1, 0}, {0, 1}},
        SlantedFall{"far end higher beyond the tolerance", {2, 0.0015f}, 1, {0.02f, 0}, {}, {0, 1}},
        // A's far end higher: A's near end lands first.
        SlantedFall{"far end higher", {2, 0.5f}, 1, {0.02f, 0}, {}, {0, 1}},
        // A's far end lower: B's end point meets A's segment first, with the
        // normal of A's front negated.
        SlantedFall{"far end lower", {2, -0.5f}, 1, {1, 0}, {}, {0.242536f, 0.970143f}}),
    RowName<SlantedFall>);

TEST_F(PairTest, StraightFallOverOtherEndPointsTakesTheEndRule)
{
    // A's segment is wider than B's: its own ends miss, B's two end points
    // move exactly along B's normal and are taken at the end of sub-step 5.
    Body a, b;
    AddSegment(a, Vector2D(3, 0), Vector2D(-3, 0), 1);
    AddSegment(b, Vector2D(-1, 0), Vector2D(1, 0), 2);
    Travel(a, Vector2D(0, 4.5f), Vector2D(0, -5.5f));
    Rest(b, Vector2D());
    float f = 2.0f;
    for (int k = 1; k <= 4; ++k)
        ASSERT_FALSE(a->TestLineSegmentsInterpolated(b.Object(), &kLayer, 0.1f, float(k), &f)) << k;
    ASSERT_TRUE(a->TestLineSegmentsInterpolated(b.Object(), &kLayer, 0.1f, 5.0f, &f));
    EXPECT_EQ(1.0f, f);
    const DGEO_C& ga = OpenGeo(a.Object());
    ASSERT_EQ(2, ga.currentLineSegmentsNumber);
    // B's end point B first, then A; each touched point carried to the end
    // of the sub-step, penetration 0 as A ends the step below it.
    EXPECT_TRUE(Near(ga.lineSegments[0].contactPoint[0], Vector2D(1, -0.5f)));
    EXPECT_TRUE(Near(ga.lineSegments[1].contactPoint[0], Vector2D(-1, -0.5f)));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Vector2D(0, 1), ga.lineSegments[size_t(i)].normal[0]);
        EXPECT_EQ(0.0f, ga.lineSegments[size_t(i)].penetrationDistance);
    }
    // B receives one record: the mirror of the last one filled.
    ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
    EXPECT_TRUE(Near(OpenGeo(b.Object()).lineSegments[0].contactPoint[0], Vector2D(-1, -0.5f)));
    EXPECT_EQ(Vector2D(0, -1), OpenGeo(b.Object()).lineSegments[0].normal[0]);
}

TEST_F(PairTest, EndRuleContactsStandBesideAndFallToEarlierOnes)
{
    // Pair (a, b1): B1's end point (2, 0) takes the end rule, then A's end
    // (3, 0) crossing at 0.5 drops it. Pair (a, b2): both end points take the
    // end rule, kept beside the crossing although later.
    Body a, b;
    AddSegment(a, Vector2D(3, 0), Vector2D(-3, 0), 1);
    AddSegment(b, Vector2D(2, 0), Vector2D(4, 0), 21);
    AddSegment(b, Vector2D(-1, 0), Vector2D(1, 0), 22);
    Travel(a, Vector2D(0, 4.5f), Vector2D(0, -5.5f));
    Rest(b, Vector2D());
    float f = 2.0f;
    ASSERT_TRUE(a->TestLineSegmentsInterpolated(b.Object(), &kLayer, 0.1f, 5.0f, &f));
    EXPECT_FLOAT_EQ(0.5f, f);
    const DGEO_C& ga = OpenGeo(a.Object());
    ASSERT_EQ(3, ga.currentLineSegmentsNumber);
    EXPECT_TRUE(Near(ga.lineSegments[0].contactPoint[0], Vector2D(3, 0)));
    EXPECT_EQ(21u, ga.lineSegments[0].userId);
    EXPECT_EQ(22u, ga.lineSegments[1].userId);
    EXPECT_EQ(22u, ga.lineSegments[2].userId);
}

namespace
{
struct BehindStart
{
    const char* name;
    float startY;    // A's end points at the sub-step's start
    float thickness;
    bool contact;
};

class BehindStartTest : public CollisionFixture, public ::testing::WithParamInterface<BehindStart>
{
};
} // namespace

TEST_P(BehindStartTest, EndPointsBehindTheOtherSegment)
{
    const BehindStart& c = GetParam();
    Body a, b;
    AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1);
    AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 2);
    Travel(a, Vector2D(0, c.startY), Vector2D(0, c.startY - 1));
    a->SetCollisionThickness(c.thickness);
    Rest(b, Vector2D());
    a->TestGeometry(b.Object(), &kLayer);
    ASSERT_EQ(c.contact ? 1 : 0, a->GetCollisionResults().dgeoCount) << c.name;
    if (!c.contact)
        return;
    EXPECT_EQ(Vector2D(0, c.startY), Geo(a.Object()).contactPosition) << "fraction 0";
    // Both end points, in one record or two, on B's segment with its normal.
    const DGEO_C& ga = Geo(a.Object());
    std::vector<Vector2D> points;
    for (int i = 0; i < ga.currentLineSegmentsNumber; ++i)
    {
        const LNS_C& record = ga.lineSegments[size_t(i)];
        EXPECT_NEAR(1 - c.startY, record.penetrationDistance, kTolerance) << c.name;
        for (int j = 0; j < record.numberOfIntersectedPoints; ++j)
        {
            points.push_back(record.contactPoint[j]);
            EXPECT_EQ(Vector2D(0, 1), record.normal[j]) << c.name;
        }
    }
    ASSERT_EQ(2u, points.size()) << c.name;
    EXPECT_TRUE(Near(points[0], Vector2D(1, 0))) << c.name;
    EXPECT_TRUE(Near(points[1], Vector2D(-1, 0))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BehindStartTest,
                         ::testing::Values(BehindStart{"within the thickness", -0.2f, 0.5f, true},
                                           BehindStart{"at the thickness", -0.5f, 0.5f, true},
                                           BehindStart{"beyond the thickness", -0.6f, 0.5f, false},
                                           BehindStart{"thickness 0", -0.2f, 0.0f, false},
                                           BehindStart{"thickness 0, on the line", 0.0f, 0.0f, true}));

TEST_F(PairTest, SegmentWithItsBackLeadingPassesThrough)
{
    // A's front faces up while A falls through B's segment, whose front
    // faces up too: A meets nothing with its back.
    Body a, b;
    AddSegment(a, Vector2D(-1, 0), Vector2D(1, 0), 1);
    AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 2);
    Travel(a, Vector2D(0, 0.5f), Vector2D(0, -0.5f));
    Rest(b, Vector2D());
    a->TestGeometry(b.Object(), &kLayer);
    EXPECT_EQ(0, a->GetCollisionResults().dgeoCount);
}

TEST_F(PairTest, MovingAwayFromTheFacingSideGivesNothing)
{
    Body a, b;
    AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1); // front down
    AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 2); // front up, just below
    Travel(a, Vector2D(0, 0.0001f), Vector2D(0, 3));
    a->SetCollisionThickness(10);
    Rest(b, Vector2D());
    a->TestGeometry(b.Object(), &kLayer);
    EXPECT_EQ(0, a->GetCollisionResults().dgeoCount);
    EXPECT_EQ(0, b->GetCollisionResults().dgeoCount);
}

TEST_F(PairTest, EndPointSlidingAlongTheOtherSegmentsLine)
{
    // A's end B slides along B's line y = 0; inside B's span it is taken at
    // the end of the sub-step, outside nothing.
    for (int inside = 0; inside < 2; ++inside)
    {
        Body a, b;
        AddSegment(a, Vector2D(0, 1), Vector2D(0, 0), 1); // front +x
        if (inside)
            AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 2);
        else
            AddSegment(b, Vector2D(1, 0), Vector2D(3, 0), 2);
        Travel(a, Vector2D(-1, 0), Vector2D(0, 0));
        Rest(b, Vector2D());
        float f = 2.0f;
        const bool hit = a->TestLineSegmentsInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &f);
        EXPECT_EQ(inside != 0, hit);
        if (!inside)
        {
            EXPECT_EQ(0, OpenGeo(a.Object()).currentLineSegmentsNumber);
            continue;
        }
        EXPECT_EQ(1.0f, f);
        const LNS_C& record = OpenGeo(a.Object()).lineSegments[0];
        EXPECT_EQ(Vector2D(0, 0), record.contactPoint[0]);
        EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
        EXPECT_EQ(0.0f, record.penetrationDistance);
    }
}

TEST_F(PairTest, EarlierContactDropsTheSubStepsRecordsAnEqualOneStandsBeside)
{
    // B's segments at heights 0.5, 0.7 and 0.7 under A's falling segment:
    // crossings at 0.5, then 0.3, then 0.3 again.
    Body a, b;
    AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1);
    AddSegment(b, Vector2D(-3, 0.5f), Vector2D(3, 0.5f), 21);
    AddSegment(b, Vector2D(-3, 0.7f), Vector2D(3, 0.7f), 22);
    AddSegment(b, Vector2D(-4, 0.7f), Vector2D(4, 0.7f), 23);
    Travel(a, Vector2D(0, 1), Vector2D(0, 0));
    Rest(b, Vector2D());
    float f = 2.0f;
    ASSERT_TRUE(a->TestLineSegmentsInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &f));
    EXPECT_NEAR(0.3f, f, 1e-6f);
    const DGEO_C& ga = OpenGeo(a.Object());
    ASSERT_EQ(2, ga.currentLineSegmentsNumber);
    EXPECT_EQ(22u, ga.lineSegments[0].userId);
    EXPECT_EQ(23u, ga.lineSegments[1].userId);
    ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
    EXPECT_EQ(23, OpenGeo(b.Object()).lineSegments[0].myLineSegmentUserId[0]);
}

// --- swept segments against circles, one object moving --------------------------------

TEST_F(PairTest, SegmentRisingIntoARestingCircle)
{
    // Two sub-steps of 10 units; in the last one the segment (front up)
    // starts 4 units under the circle's lowest point.
    SetMaximumInterpolationValue(2);
    for (int reversed = 0; reversed < 2; ++reversed)
    {
        Body s, o;
        if (reversed)
            AddSegment(s, Vector2D(1, 0), Vector2D(-1, 0), 1);
        else
            AddSegment(s, Vector2D(-1, 0), Vector2D(1, 0), 1);
        AddCircle(o, Vector2D(), 5, 2);
        Travel(s, Vector2D(0, -10), Vector2D(0, 10));
        Rest(o, Vector2D(0, 9));
        ASSERT_EQ(2, s->GetSubStepCount());
        float f = 2.0f;
        const bool hit = s->TestLineSegmentsCirclesInterpolated(o.Object(), &kLayer, 0.5f, 2.0f, &f);
        EXPECT_EQ(!reversed, hit);
        if (reversed)
        {
            EXPECT_EQ(2.0f, f);
            EXPECT_EQ(0, OpenGeo(o.Object()).currentLineSegmentsNumber);
            continue;
        }
        EXPECT_NEAR(0.4f, f, 1e-6f);
        ASSERT_EQ(1, OpenGeo(s.Object()).currentCirclesNumber);
        ASSERT_EQ(1, OpenGeo(o.Object()).currentLineSegmentsNumber);
        const CIR_C& rs = OpenGeo(s.Object()).circles[0];
        const LNS_C& ro = OpenGeo(o.Object()).lineSegments[0];
        EXPECT_TRUE(Near(rs.contactPoint[0], Vector2D(0, 4)));
        EXPECT_EQ(Vector2D(0, -1), rs.normal[0]);
        EXPECT_EQ(Vector2D(0, 1), ro.normal[0]);
        EXPECT_NEAR(6.0f, rs.penetrationDistance, kTolerance);
        EXPECT_EQ(rs.penetrationDistance, ro.penetrationDistance);
        EXPECT_EQ(2u, rs.userId);
        EXPECT_EQ(1, rs.myLineSegmentUserId[0]);
        EXPECT_EQ(1u, ro.userId);
        EXPECT_EQ(2, ro.myCircleUserId[0]);
        // The working segment and the sub-step position follow the sweep.
        EXPECT_EQ(Vector2D(0, 10), s->GetSubStepPosition());
    }
}

namespace
{
struct SegmentInsideCircle
{
    const char* name;
    float thickness;
    std::vector<float> depths; // the foot point's depth in each circle at the sub-step's end
    std::vector<float> kept;   // the recorded depths, in order
};

class SegmentInsideCircleTest : public CollisionFixture, public ::testing::WithParamInterface<SegmentInsideCircle>
{
};
} // namespace

TEST_P(SegmentInsideCircleTest, OverlapsAtTheStartWithinTheThickness)
{
    // The segment rises 0.8 in its single sub-step; each circle of radius 5
    // has its lowest point `depth` below the segment's end position, so the
    // foot point was inside already at the start.
    const SegmentInsideCircle& c = GetParam();
    Body s, o;
    AddSegment(s, Vector2D(-1, 0), Vector2D(1, 0), 1);
    for (size_t i = 0; i < c.depths.size(); ++i)
        AddCircle(o, Vector2D(0, 1 - c.depths[i] + 5), 5, int32_t(10 + i));
    Travel(s, Vector2D(0, 0.2f), Vector2D(0, 1));
    s->SetCollisionThickness(c.thickness);
    Rest(o, Vector2D());
    float f = 2.0f;
    const bool hit = s->TestLineSegmentsCirclesInterpolated(o.Object(), &kLayer, 1.0f, 1.0f, &f);
    EXPECT_EQ(!c.kept.empty(), hit) << c.name;
    const DGEO_C& gs = OpenGeo(s.Object());
    ASSERT_EQ(int(c.kept.size()), gs.currentCirclesNumber) << c.name;
    for (size_t i = 0; i < c.kept.size(); ++i)
    {
        EXPECT_NEAR(c.kept[i], gs.circles[i].penetrationDistance, kTolerance) << c.name;
        EXPECT_EQ(Vector2D(0, -1), gs.circles[i].normal[0]);
    }
    if (c.kept.empty())
        return;
    EXPECT_EQ(0.0f, f);
    // The other object holds the copy of the last one only.
    ASSERT_EQ(1, OpenGeo(o.Object()).currentLineSegmentsNumber);
    EXPECT_NEAR(c.kept.back(), OpenGeo(o.Object()).lineSegments[0].penetrationDistance, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SegmentInsideCircleTest,
    ::testing::Values(SegmentInsideCircle{"thickness 3", 3.0f, {2.0f}, {2.0f}},
                      SegmentInsideCircle{"thickness 2", 2.0f, {2.0f}, {}},
                      SegmentInsideCircle{"limit drops to the accepted depth", 3.0f, {2.0f, 2.0f}, {2.0f}},
                      SegmentInsideCircle{"shallower after deeper", 3.0f, {1.5f, 1.0f}, {1.5f, 1.0f}},
                      SegmentInsideCircle{"deeper after shallower", 3.0f, {1.0f, 1.5f}, {1.0f}}));

TEST_F(PairTest, CircleMeetingASegmentsEndPoint)
{
    // The circle falls past the segment's end (0, 0) without reaching its
    // middle: the contact is the end point, the normal points from it to the
    // circle's centre at the moment of touching.
    Body c, s;
    AddCircle(c, Vector2D(), 1, 1);
    AddSegment(s, Vector2D(-3, 0), Vector2D(0, 0), 2);
    Travel(c, Vector2D(0.6f, 1.5f), Vector2D(0.6f, 0.5f));
    Rest(s, Vector2D());
    float f = 2.0f;
    ASSERT_TRUE(c->TestCirclesLineSegmentsInterpolated(s.Object(), &kLayer, 1.0f, 1.0f, &f));
    EXPECT_NEAR(0.7f, f, 1e-5f);
    const LNS_C& rc = OpenGeo(c.Object()).lineSegments[0];
    EXPECT_EQ(Vector2D(0, 0), rc.contactPoint[0]);
    EXPECT_TRUE(Near(rc.normal[0], Vector2D(0.6f, 0.8f)));
    EXPECT_NEAR(0.24f, rc.penetrationDistance, kTolerance);
    EXPECT_EQ(2u, rc.userId);
    EXPECT_EQ(1, rc.myCircleUserId[0]);
    const CIR_C& rs = OpenGeo(s.Object()).circles[0];
    EXPECT_TRUE(Near(rs.normal[0], Vector2D(-0.6f, -0.8f)));
    EXPECT_EQ(1u, rs.userId);
    EXPECT_EQ(2, rs.myLineSegmentUserId[0]);
}

TEST_F(PairTest, CircleTravellingAlongASegmentsLine)
{
    // The circle's leading point runs along the segment's line.
    Body c, s;
    AddCircle(c, Vector2D(), 1, 1);
    AddSegment(s, Vector2D(0, 0), Vector2D(3, 0), 2);
    Travel(c, Vector2D(4, 1), Vector2D(2.8f, 1));
    Rest(s, Vector2D());
    float f = 2.0f;
    ASSERT_TRUE(c->TestCirclesLineSegmentsInterpolated(s.Object(), &kLayer, 1.0f, 1.0f, &f));
    EXPECT_NEAR(1.0f / 1.2f, f, 1e-5f);
    const LNS_C& record = OpenGeo(c.Object()).lineSegments[0];
    EXPECT_EQ(Vector2D(4, 0), record.contactPoint[0]);
    EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
    EXPECT_EQ(0.0f, record.penetrationDistance);
}

TEST_F(PairTest, CircleFallingOntoASegmentsFront)
{
    Body c, s;
    AddCircle(c, Vector2D(), 1, 1);
    AddSegment(s, Vector2D(-3, 0), Vector2D(3, 0), 2);
    Travel(c, Vector2D(0, 2), Vector2D(0, 0.5f));
    Rest(s, Vector2D());
    float f = 2.0f;
    ASSERT_TRUE(c->TestCirclesLineSegmentsInterpolated(s.Object(), &kLayer, 1.0f, 1.0f, &f));
    EXPECT_NEAR(1.0f / 1.5f, f, 1e-5f);
    const LNS_C& record = OpenGeo(c.Object()).lineSegments[0];
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(0, 0)));
    EXPECT_EQ(Vector2D(0, 1), record.normal[0]);
    EXPECT_NEAR(0.5f, record.penetrationDistance, kTolerance);
}

// --- swept circles, one object moving --------------------------------------------

namespace
{
struct SweptCircle
{
    const char* name;
    Vector2D still;
    bool contact;
};

class SweptCircleTest : public CollisionFixture, public ::testing::WithParamInterface<SweptCircle>
{
};
} // namespace

TEST_P(SweptCircleTest, RadiusOneFromOriginToTen)
{
    const SweptCircle& c = GetParam();
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(), 1, 2);
    Travel(a, Vector2D(0, 0), Vector2D(10, 0));
    Rest(b, c.still);
    float f = 2.0f;
    EXPECT_EQ(c.contact, a->TestCirclesInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &f)) << c.name;
    if (!c.contact)
    {
        EXPECT_EQ(0, OpenGeo(a.Object()).currentCirclesNumber);
        return;
    }
    EXPECT_NEAR(0.3f, f, 1e-6f);
    const CIR_C& record = OpenGeo(a.Object()).circles[0];
    EXPECT_TRUE(Near(record.contactPoint[0], Vector2D(4, 0)));
    EXPECT_EQ(Vector2D(-1, 0), record.normal[0]);
    EXPECT_NEAR(7.0f, record.penetrationDistance, kTolerance) << "measured at the current pose";
    EXPECT_EQ(Vector2D(1, 0), OpenGeo(b.Object()).circles[0].normal[0]);
}

INSTANTIATE_TEST_SUITE_P(Rows, SweptCircleTest,
                         ::testing::Values(SweptCircle{"ahead", {5, 0}, true}, SweptCircle{"beside", {5, 3}, false},
                                           SweptCircle{"behind", {-5, 0}, false}));

TEST_F(PairTest, CircleOverlapsAtTheStart)
{
    // A's circle overlaps b1 by 0.1 and b2 by 0.2 at the sub-step's start.
    for (float thickness : {0.0f, 0.5f})
    {
        Body a, b;
        AddCircle(a, Vector2D(), 1, 1);
        AddCircle(b, Vector2D(1.9f, 0), 1, 2);
        AddCircle(b, Vector2D(0, 1.8f), 1, 3);
        Travel(a, Vector2D(0, 0), Vector2D(1, 0));
        a->SetCollisionThickness(thickness);
        Rest(b, Vector2D());
        float f = 2.0f;
        const bool hit = a->TestCirclesInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &f);
        EXPECT_EQ(thickness > 0, hit);
        if (thickness == 0)
        {
            EXPECT_EQ(0, OpenGeo(a.Object()).currentCirclesNumber);
            continue;
        }
        EXPECT_EQ(0.0f, f);
        ASSERT_EQ(1, OpenGeo(a.Object()).currentCirclesNumber);
        EXPECT_EQ(2u, OpenGeo(a.Object()).circles[0].userId);
    }
}

TEST_F(PairTest, LaterTestsOfTheSubStepKeepTheEarliestFraction)
{
    // The segment test finds a contact at 0.5 and mirrors it into B. A circle
    // contact at 0.3 then drops A's segment record (B keeps its copy); one at
    // 0.6 is detected but not recorded.
    for (float circleAt : {0.3f, 0.6f})
    {
        Body a, b;
        AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1);
        AddCircle(a, Vector2D(-10, 0), 1, 2);
        AddSegment(b, Vector2D(-3, -0.5f), Vector2D(3, -0.5f), 3);
        // The still circle's left edge is where A's circle arrives at
        // `circleAt` of the sub-step (A moves one unit down and one left).
        AddCircle(b, Vector2D(-10 - circleAt - 2.0f * std::sqrt(0.5f), -circleAt - 2.0f * std::sqrt(0.5f)), 1, 4);
        Travel(a, Vector2D(0, 0), Vector2D(-1, -1));
        Rest(b, Vector2D());
        float f = 2.0f;
        ASSERT_TRUE(a->TestLineSegmentsInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &f));
        ASSERT_NEAR(0.5f, f, 1e-5f);
        ASSERT_EQ(1, OpenGeo(a.Object()).currentLineSegmentsNumber);
        ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
        EXPECT_TRUE(a->TestCirclesInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &f));
        if (circleAt < 0.5f)
        {
            EXPECT_NEAR(circleAt, f, 1e-4f);
            EXPECT_EQ(0, OpenGeo(a.Object()).currentLineSegmentsNumber);
            EXPECT_EQ(1, OpenGeo(a.Object()).currentCirclesNumber);
            EXPECT_EQ(1, OpenGeo(b.Object()).currentCirclesNumber);
        }
        else
        {
            EXPECT_NEAR(0.5f, f, 1e-5f);
            EXPECT_EQ(1, OpenGeo(a.Object()).currentLineSegmentsNumber);
            EXPECT_EQ(0, OpenGeo(a.Object()).currentCirclesNumber);
            EXPECT_EQ(0, OpenGeo(b.Object()).currentCirclesNumber);
        }
        EXPECT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber) << "the copy made earlier stays";
    }
}

// --- both moving: completion -------------------------------------------------------

namespace
{
// Runs one test of the both-moved family for sub-step k of n.
struct BothRun
{
    float fA = 2.0f;
    float fB = 2.0f;
    uint8_t hitA = 0;
    uint8_t hitB = 0;
};
} // namespace

TEST_F(PairTest, SegmentsAHitsFirstBGetsTheMirrorAtTheSubStepsEnd)
{
    // A falls onto B's segment; B slides along its own line.
    Body a, b;
    AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1);
    AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 2);
    Travel(a, Vector2D(0, 0.5f), Vector2D(0, -0.5f));
    Travel(b, Vector2D(0, 0), Vector2D(1, 0));
    BothRun r;
    int32_t n = 1;
    a->TestLineSegmentsBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
    EXPECT_EQ(1, r.hitA);
    EXPECT_NEAR(0.5f, r.fA, 1e-6f);
    EXPECT_EQ(1, r.hitB);
    EXPECT_EQ(1.0f, r.fB);
    ASSERT_EQ(1, OpenGeo(a.Object()).currentLineSegmentsNumber);
    ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
    EXPECT_EQ(Vector2D(0, 1), OpenGeo(a.Object()).lineSegments[0].normal[0]);
    EXPECT_EQ(Vector2D(0, -1), OpenGeo(b.Object()).lineSegments[0].normal[0]);
    EXPECT_EQ(1u, OpenGeo(b.Object()).lineSegments[0].userId);
}

TEST_F(PairTest, SegmentsBApproachedBeforeAHit)
{
    // Pair (a1, b): B rises towards a1 without reaching it. Pair (a2, b): A's
    // pass hits. B still takes the mirror, but keeps its fraction and flag.
    Body a, b;
    AddSegment(a, Vector2D(1, 5), Vector2D(-1, 5), 1);
    AddSegment(a, Vector2D(0.5f, 0.5f), Vector2D(-0.5f, 0.5f), 2);
    AddSegment(b, Vector2D(-3, 0), Vector2D(3, 0), 3);
    Travel(a, Vector2D(0, 0), Vector2D(0, -1));
    Travel(b, Vector2D(0, 0), Vector2D(0, 0.2f));
    BothRun r;
    int32_t n = 1;
    a->TestLineSegmentsBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
    EXPECT_EQ(1, r.hitA);
    EXPECT_EQ(0, r.hitB);
    EXPECT_EQ(2.0f, r.fB);
    ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
    EXPECT_EQ(2u, OpenGeo(b.Object()).lineSegments[0].userId);
}

TEST_F(PairTest, SegmentsOnlyBsPassHits)
{
    // B rises into A's segment held at the sub-step's end. A moves up away
    // (no approach: its flag is raised at fraction 1) or down slowly (an
    // approach: its flag and fraction stay).
    for (int approaching = 0; approaching < 2; ++approaching)
    {
        Body a, b;
        AddSegment(a, Vector2D(1, 0), Vector2D(-1, 0), 1);
        AddSegment(b, Vector2D(-2, 0), Vector2D(2, 0), 2);
        Travel(a, Vector2D(0, 1), Vector2D(0, approaching ? 0.9f : 1.2f));
        Travel(b, Vector2D(0, 0), Vector2D(0.1f, 1.4f));
        BothRun r;
        int32_t n = 1;
        a->TestLineSegmentsBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
        EXPECT_EQ(1, r.hitB);
        EXPECT_LT(r.fB, 1.0f);
        EXPECT_EQ(approaching ? 0 : 1, r.hitA);
        EXPECT_EQ(approaching ? 2.0f : 1.0f, r.fA);
        ASSERT_EQ(1, OpenGeo(a.Object()).currentLineSegmentsNumber);
        ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
        const LNS_C& own = OpenGeo(b.Object()).lineSegments[0];
        const LNS_C& mirror = OpenGeo(a.Object()).lineSegments[0];
        // B's own: A's end points touching b, normal -nB0; userId from A.
        EXPECT_EQ(2, own.numberOfIntersectedPoints);
        EXPECT_EQ(Vector2D(0, -1), own.normal[0]);
        EXPECT_EQ(1u, own.userId);
        EXPECT_EQ(Vector2D(0, 1), mirror.normal[0]);
        EXPECT_EQ(2u, mirror.userId);
    }
}

TEST_F(PairTest, SegmentsBothPassesHitNoMirror)
{
    // Pair (a1, b): only B's pass hits (B rises into a1). Pair (a2, b): A's
    // pass hits (a2 falls onto b).
    Body a, b;
    AddSegment(a, Vector2D(-5, 1.2f), Vector2D(-7, 1.2f), 1);
    AddSegment(a, Vector2D(1, 0.3f), Vector2D(-1, 0.3f), 2);
    AddSegment(b, Vector2D(-8, 0), Vector2D(2, 0), 3);
    Travel(a, Vector2D(0, 0), Vector2D(0, -0.6f));
    Travel(b, Vector2D(0, 0), Vector2D(0.1f, 1.0f));
    BothRun r;
    int32_t n = 1;
    a->TestLineSegmentsBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
    EXPECT_EQ(1, r.hitA);
    EXPECT_EQ(1, r.hitB);
    ASSERT_EQ(1, OpenGeo(a.Object()).currentLineSegmentsNumber);
    ASSERT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber);
    EXPECT_EQ(3u, OpenGeo(a.Object()).lineSegments[0].userId) << "A's own record";
    EXPECT_EQ(2, OpenGeo(a.Object()).lineSegments[0].myLineSegmentUserId[0]);
    EXPECT_EQ(1u, OpenGeo(b.Object()).lineSegments[0].userId) << "B's own record";
    EXPECT_EQ(3, OpenGeo(b.Object()).lineSegments[0].myLineSegmentUserId[0]);
}

TEST_F(PairTest, SegmentsEachPassUsesItsOwnThickness)
{
    // B's segment starts 0.2 behind A's (whose front faces down) and keeps
    // rising while A slides sideways. A's pass sees B's end points behind
    // A's segment, B's pass sees them behind A's: each within its own
    // object's thickness only.
    struct Row
    {
        float thicknessA, thicknessB;
        uint8_t hitA, hitB; // by the objects' own passes
    };
    for (const Row& row : {Row{0.0f, 0.0f, 0, 0}, Row{0.0f, 0.5f, 0, 1}, Row{0.5f, 0.0f, 1, 0}})
    {
        Body a, b;
        AddSegment(a, Vector2D(3, 0), Vector2D(-3, 0), 1);
        AddSegment(b, Vector2D(-1, 0), Vector2D(1, 0), 2);
        Travel(a, Vector2D(0, 0), Vector2D(0.5f, 0));
        Travel(b, Vector2D(0, 0.2f), Vector2D(0, 0.7f));
        a->SetCollisionThickness(row.thicknessA);
        b->SetCollisionThickness(row.thicknessB);
        BothRun r;
        int32_t n = 1;
        a->TestLineSegmentsBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
        EXPECT_EQ(row.hitA, r.hitA) << row.thicknessA << " " << row.thicknessB;
        EXPECT_EQ(row.hitA ? 0.0f : 2.0f, r.fA);
        if (row.hitB)
        {
            EXPECT_EQ(1, r.hitB);
            EXPECT_EQ(0.0f, r.fB);
            // B's own records: its end points on A's segment, A's normal.
            EXPECT_EQ(Vector2D(0, -1), OpenGeo(b.Object()).lineSegments[0].normal[0]);
        }
        if (!row.hitA && !row.hitB)
        {
            EXPECT_EQ(0, r.hitB);
            EXPECT_EQ(0, OpenGeo(a.Object()).currentLineSegmentsNumber);
            EXPECT_EQ(0, OpenGeo(b.Object()).currentLineSegmentsNumber);
        }
    }
}

TEST_F(PairTest, SegmentCircleSegmentHitsFirstCircleGetsTheCopy)
{
    // S's segment rises into C's circle, which falls; c1 (listed first) lies
    // far aside, so C's circle sweep for it decides whether C approached.
    for (int approach = 0; approach < 2; ++approach)
    {
        Body s, c;
        AddSegment(s, Vector2D(-1, 0), Vector2D(1, 0), 1);
        // Pair 1: a circle the segment misses; its own fall runs towards the
        // segment's front (approach) or away from it.
        AddCircle(c, approach ? Vector2D(20, 3) : Vector2D(20, -3), 1, 2);
        AddCircle(c, Vector2D(0, 0), 1, 3);
        Travel(s, Vector2D(0, 0), Vector2D(0, 1));
        Travel(c, Vector2D(0, 1.5f), Vector2D(0, approach ? 1.0f : 2.0f));
        BothRun r;
        int32_t n = 1;
        s->TestLineSegmentsCirclesBothInterpolated(c.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA,
                                                   &r.hitB);
        EXPECT_EQ(1, r.hitA);
        EXPECT_NEAR(0.5f, r.fA, 1e-5f);
        EXPECT_EQ(approach ? 0 : 1, r.hitB);
        EXPECT_EQ(approach ? 2.0f : 1.0f, r.fB);
        ASSERT_EQ(1, OpenGeo(s.Object()).currentCirclesNumber);
        ASSERT_EQ(1, OpenGeo(c.Object()).currentLineSegmentsNumber);
        EXPECT_EQ(Vector2D(0, -1), OpenGeo(s.Object()).circles[0].normal[0]);
        EXPECT_EQ(Vector2D(0, 1), OpenGeo(c.Object()).lineSegments[0].normal[0]);
        EXPECT_EQ(1u, OpenGeo(c.Object()).lineSegments[0].userId);
        EXPECT_EQ(3, OpenGeo(c.Object()).lineSegments[0].myCircleUserId[0]);
    }
}

TEST_F(PairTest, SegmentCircleCircleFallsOntoAPassingSegment)
{
    // S's segment slides sideways (its motion is never tested against the
    // circle, which starts far above its line); the circle falls onto its
    // front. C records; S gets the copy, its flag and fraction 1.
    Body s, c;
    AddSegment(s, Vector2D(-3, 0), Vector2D(3, 0), 1);
    AddCircle(c, Vector2D(), 1, 2);
    Travel(s, Vector2D(0, 0), Vector2D(1, 0));
    Travel(c, Vector2D(0.5f, 2.0f), Vector2D(0.5f, 0.8f));
    BothRun r;
    int32_t n = 1;
    s->TestLineSegmentsCirclesBothInterpolated(c.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
    EXPECT_EQ(1, r.hitB);
    EXPECT_NEAR(1.0f / 1.2f, r.fB, 1e-5f);
    EXPECT_EQ(1, r.hitA);
    EXPECT_EQ(1.0f, r.fA);
    const LNS_C& own = OpenGeo(c.Object()).lineSegments[0];
    const CIR_C& copy = OpenGeo(s.Object()).circles[0];
    EXPECT_EQ(Vector2D(0, 1), own.normal[0]);
    EXPECT_TRUE(Near(own.contactPoint[0], Vector2D(0.5f, 0)));
    EXPECT_NEAR(0.2f, own.penetrationDistance, kTolerance);
    EXPECT_EQ(Vector2D(0, -1), copy.normal[0]);
    EXPECT_EQ(own.contactPoint[0], copy.contactPoint[0]);
    EXPECT_EQ(2u, copy.userId);
    EXPECT_EQ(1, copy.myLineSegmentUserId[0]);
}

TEST_F(PairTest, SegmentCircleCircleOnTheBackSideGivesNothing)
{
    Body s, c;
    AddSegment(s, Vector2D(3, 0), Vector2D(-3, 0), 1); // front down
    AddCircle(c, Vector2D(), 1, 2);
    Travel(s, Vector2D(0, 0), Vector2D(1, 0));
    Travel(c, Vector2D(0.5f, 2.0f), Vector2D(0.5f, 0.8f));
    BothRun r;
    int32_t n = 1;
    s->TestLineSegmentsCirclesBothInterpolated(c.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
    EXPECT_EQ(0, r.hitA);
    EXPECT_EQ(0, r.hitB);
    EXPECT_EQ(0, OpenGeo(s.Object()).currentCirclesNumber);
    EXPECT_EQ(0, OpenGeo(c.Object()).currentLineSegmentsNumber);
}

TEST_F(PairTest, SegmentCircleSecondCallKeepsTheFirstCallsEarlierContact)
{
    // First call (A's segment against B's circle): A's rising segment meets
    // B's circle at 0.3. Second call (B's segment against A's circle): A's
    // circle would meet B's segment at 0.6, later than A's kept contact.
    Body a, b;
    AddSegment(a, Vector2D(-1, 0), Vector2D(1, 0), 1);        // front up
    AddCircle(a, Vector2D(20, 0), 1, 2);
    AddCircle(b, Vector2D(0, 0), 1, 3);
    AddSegment(b, Vector2D(21, 0.3f), Vector2D(19, 0.3f), 4); // front down, over A's circle
    Travel(a, Vector2D(0, 0), Vector2D(0, 1));
    Travel(b, Vector2D(0, 1.3f), Vector2D(0.01f, 1.3f));
    BothRun r;
    int32_t n = 1;
    a->TestLineSegmentsCirclesBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &n, &r.hitA, &r.hitB);
    ASSERT_EQ(1, r.hitA);
    ASSERT_NEAR(0.3f, r.fA, 1e-5f);
    ASSERT_EQ(1, OpenGeo(a.Object()).currentCirclesNumber);
    r.hitA = r.hitB = 0;
    b->TestLineSegmentsCirclesBothInterpolated(a.Object(), &kLayer, 1.0f, 1.0f, &r.fB, &r.fA, &n, &r.hitB, &r.hitA);
    EXPECT_EQ(1, r.hitA) << "detected";
    EXPECT_NEAR(0.3f, r.fA, 1e-5f);
    EXPECT_EQ(0, OpenGeo(a.Object()).currentLineSegmentsNumber) << "not recorded";
    EXPECT_EQ(1, OpenGeo(a.Object()).currentCirclesNumber);
    EXPECT_EQ(1, OpenGeo(b.Object()).currentLineSegmentsNumber) << "only the first call's copy";
    EXPECT_EQ(0, OpenGeo(b.Object()).currentCirclesNumber);
}

TEST_F(PairTest, CirclesBothMovingOnceAHitsBIsNotSwept)
{
    // A's circle reaches b1 during the sub-step; B's circles are not swept
    // after that, so b2, which would fly into A, records nothing of its own.
    Body a, b;
    AddCircle(a, Vector2D(), 1, 1);
    AddCircle(b, Vector2D(3, 0), 1, 2);
    AddCircle(b, Vector2D(0, 3), 1, 3);
    Travel(a, Vector2D(0, 0), Vector2D(1.2f, 0));
    Travel(b, Vector2D(0, 0), Vector2D(0, -1.0f));
    BothRun r;
    a->TestCirclesBothInterpolated(b.Object(), &kLayer, 1.0f, 1.0f, &r.fA, &r.fB, &r.hitA, &r.hitB);
    EXPECT_EQ(1, r.hitA);
    EXPECT_NEAR(1.0f / 1.2f, r.fA, 1e-5f);
    ASSERT_EQ(1, OpenGeo(a.Object()).currentCirclesNumber);
    ASSERT_EQ(1, OpenGeo(b.Object()).currentCirclesNumber);
    EXPECT_EQ(2u, OpenGeo(a.Object()).circles[0].userId);
    EXPECT_EQ(2, OpenGeo(b.Object()).circles[0].myCircleUserId[0]) << "the mirror of A's record";
    // B's own sweep never ran, so nothing approached for B: its flag is
    // raised with fraction 1.
    EXPECT_EQ(1, r.hitB);
    EXPECT_EQ(1.0f, r.fB);
}
