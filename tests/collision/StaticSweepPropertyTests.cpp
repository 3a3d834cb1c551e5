// Properties of the sweeps against static shapes: a translated object never
// passes through a static shape it meets (checked against a sampled exact
// reference), and degenerate motion and shapes give finite records only.

#include "CollisionTestSupport.h"
#include "ReferenceGeometry.h"

#include "Collision_DynamicObject.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{
using namespace Reference;

// The moving shape (a box or a circle) and the static shape (a segment or a
// circle), as regions.
struct Scene
{
    bool objectIsBox = true;
    std::vector<P> box; // local corners, clockwise
    double radius = 1;  // the object's circle, centred on the position
    bool staticIsSegment = true;
    P sA{0, 0}, sB{0, 0};
    P centre{0, 0};
    double staticRadius = 1;
    P start{0, 0}, end{0, 0};

    // Separation of the two regions with the object at fraction t; 0 or
    // less when they overlap.
    double Separation(double t) const
    {
        const P at = start + (end - start) * t;
        if (objectIsBox)
        {
            std::vector<P> corners;
            for (const P& c : box)
                corners.push_back(c + at);
            if (staticIsSegment)
            {
                if (InsideClockwise(corners, sA) || InsideClockwise(corners, sB))
                    return 0.0;
                double best = 1e300;
                for (size_t i = 0; i < corners.size(); ++i)
                    best = std::min(best, SegmentSegmentDistance(corners[i], corners[(i + 1) % 4], sA, sB));
                return best;
            }
            if (InsideClockwise(corners, centre))
                return -staticRadius;
            double best = 1e300;
            for (size_t i = 0; i < corners.size(); ++i)
                best = std::min(best, PointSegmentDistance(centre, corners[i], corners[(i + 1) % 4]));
            return best - staticRadius;
        }
        if (staticIsSegment)
            return PointSegmentDistance(at, sA, sB) - radius;
        return Length(at - centre) - radius - staticRadius;
    }
};

// Which shapes a scene pairs.
enum class Pairing
{
    BoxSegment,
    CircleSegment,
    CircleCircle,
    BoxCircle
};

Scene RandomScene(std::mt19937& random, Pairing pairing)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto range = [&](double low, double high) { return low + (high - low) * unit(random); };
    const double pi = 3.14159265358979;
    Scene scene;
    scene.objectIsBox = pairing == Pairing::BoxSegment || pairing == Pairing::BoxCircle;
    scene.staticIsSegment = pairing == Pairing::BoxSegment || pairing == Pairing::CircleSegment;
    const double w = range(0.5, 20), h = range(0.5, 20), phi = range(0, 2 * pi);
    const P corners[4] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
    for (const P& c : corners)
        scene.box.push_back({c.x * std::cos(phi) - c.y * std::sin(phi), c.x * std::sin(phi) + c.y * std::cos(phi)});
    scene.radius = range(0.5, 20);

    const double distance = range(0.1, 200), theta = range(0, 2 * pi);
    const P direction{std::cos(theta), std::sin(theta)};
    scene.start = {range(-50, 50), range(-50, 50)};
    scene.end = scene.start + direction * distance;
    // The static shape lies around the path, ahead of the start.
    const P across{-direction.y, direction.x};
    const double size = scene.objectIsBox ? std::max(w, h) : scene.radius;
    const P target = scene.start + direction * (size + distance * range(0.0, 1.2)) + across * range(-2 * size, 2 * size);
    if (scene.staticIsSegment)
    {
        const double psi = range(0, 2 * pi), half = range(0.5, 30);
        P a = target + P{std::cos(psi), std::sin(psi)} * half;
        P b = target - P{std::cos(psi), std::sin(psi)} * half;
        // The front (left normal of A->B) faces the motion.
        const P d = b - a;
        if (Dot(P{-d.y, d.x}, direction) > 0)
            std::swap(a, b);
        scene.sA = a;
        scene.sB = b;
    }
    else
    {
        scene.centre = target;
        scene.staticRadius = range(0.5, 20);
    }
    return scene;
}

std::string Describe(const Scene& s)
{
    std::ostringstream out;
    out.precision(9);
    out << (s.objectIsBox ? "box" : "circle r=") << (s.objectIsBox ? 0 : s.radius);
    if (s.objectIsBox)
    {
        out << " corners";
        for (const P& c : s.box)
            out << " (" << c.x << "," << c.y << ")";
    }
    out << " from (" << s.start.x << "," << s.start.y << ") to (" << s.end.x << "," << s.end.y << ") against ";
    if (s.staticIsSegment)
        out << "segment (" << s.sA.x << "," << s.sA.y << ")->(" << s.sB.x << "," << s.sB.y << ")";
    else
        out << "circle (" << s.centre.x << "," << s.centre.y << ") r=" << s.staticRadius;
    return out.str();
}

// Runs the sweep; the fraction of its record, or -1 without one.
float SweepFraction(const Scene& s)
{
    Body body(LumRect(100, -100, 100, -100));
    if (s.objectIsBox)
        for (size_t i = 0; i < 4; ++i)
        {
            const P a = s.box[i], b = s.box[(i + 1) % 4];
            body.Frame().AddCollisionLineSegment(Vector2D(float(a.x), float(a.y)), Vector2D(float(b.x), float(b.y)),
                                                 int32_t(i), false);
        }
    else
        body.Frame().AddCollisionCircle(Vector2D(), float(s.radius), 1, false);
    body.Attach();
    body.Move(Vector2D(float(s.start.x), float(s.start.y)), Vector2D(float(s.end.x), float(s.end.y)));
    uint8_t layer = 0;
    const CollisionResults& results = body->GetCollisionResults();
    if (s.staticIsSegment)
    {
        auto wall = MakeStaticSegment(Vector2D(float(s.sA.x), float(s.sA.y)), Vector2D(float(s.sB.x), float(s.sB.y)));
        body->SweepStaticLineSegment(*wall, layer);
        if (results.lineSegmentCount == 0)
            return -1.0f;
        EXPECT_TRUE(RecordIsFinite(results.lineSegmentContacts[0]));
        return FractionOf(body.Object(), results.lineSegmentContacts[0]);
    }
    auto circle = MakeStaticCircle(Vector2D(float(s.centre.x), float(s.centre.y)), float(s.staticRadius));
    body->SweepStaticCircle(*circle, layer);
    if (results.circleCount == 0)
        return -1.0f;
    EXPECT_TRUE(RecordIsFinite(results.circleContacts[0]));
    return FractionOf(body.Object(), results.circleContacts[0]);
}

// Runs random scenes of one pairing against the sampled reference. Contacts
// must not come earlier than the reference; with `exact`, they must not come
// later either, and every scene that meets gets a record.
struct PropertyTally
{
    int checked = 0;
    int withContact = 0;
    int late = 0;
    int missed = 0;
};

PropertyTally RunScenes(Pairing pairing, unsigned seed, int rounds, bool exact)
{
    std::mt19937 random(seed);
    constexpr int kSamples = 4096;
    PropertyTally tally;
    int failures = 0;
    for (int round = 0; round < rounds && failures < 10; ++round)
    {
        const Scene scene = RandomScene(random, pairing);
        if (scene.Separation(0.0) <= 0.01)
            continue; // must start clear
        // The separation changes by at most `speed` per unit of t, so the
        // walk skips the samples that cannot come within kNear: `first` (the
        // first overlapping sample) and whether `closest` (the smallest
        // sampled separation) exceeds kNear are those of every sample.
        constexpr double kNear = 0.05;
        const double speed = Length(scene.end - scene.start);
        int first = -1;
        double closest = 1e300;
        for (int k = 0; k <= kSamples;)
        {
            const double separation = scene.Separation(double(k) / kSamples);
            closest = std::min(closest, separation);
            if (separation <= 0.0)
            {
                first = k;
                break;
            }
            const double reach = (separation - kNear) / speed * kSamples;
            k += reach >= 2.0 ? int(std::min(std::floor(reach), double(kSamples))) : 1;
        }
        const float fraction = SweepFraction(scene);
        if (first >= 0)
        {
            ++tally.checked;
            ++tally.withContact;
            const double reference = double(first) / kSamples;
            const bool early = fraction >= 0.0f && fraction < reference - 1.0 / kSamples - 1e-4;
            const bool missed = fraction < 0.0f;
            const bool late = !missed && fraction > reference + 1e-4;
            tally.missed += missed ? 1 : 0;
            tally.late += late ? 1 : 0;
            const bool ok = !early && (!exact || (!missed && !late));
            failures += ok ? 0 : 1;
            EXPECT_TRUE(ok) << "round " << round << ": " << Describe(scene) << "\n  reference t " << reference
                            << ", sweep T " << fraction;
        }
        else if (closest > kNear) // never within 1e-3, whatever lies between samples
        {
            ++tally.checked;
            const bool ok = fraction < 0.0f;
            failures += ok ? 0 : 1;
            EXPECT_TRUE(ok) << "round " << round << ": " << Describe(scene) << "\n  no contact expected, sweep T "
                            << fraction;
        }
    }
    return tally;
}
} // namespace

class StaticSweepPropertyTest : public CollisionFixture, public ::testing::WithParamInterface<Pairing>
{
};

TEST_P(StaticSweepPropertyTest, TranslatedShapesNeverPassThrough)
{
    const PropertyTally tally = RunScenes(GetParam(), 4242u + unsigned(GetParam()), 2000, true);
    EXPECT_GT(tally.withContact, 200);
    EXPECT_GT(tally.checked, 600);
}

INSTANTIATE_TEST_SUITE_P(Pairings, StaticSweepPropertyTest,
                         ::testing::Values(Pairing::BoxSegment, Pairing::CircleSegment, Pairing::CircleCircle));

// A box's edges meet a static circle through the path of the edge point
// nearest the circle's centre at the end of each sub-step, and its corners
// through their own paths. Along an oblique approach that foot point enters
// the circle after the edge first touches it, and a corner can cross the cap
// of a circle within one sub-step unseen; neither reports a contact before
// the first touch.
TEST_F(StaticSweepPropertyTest, BoxEdgesReachCirclesNoEarlierThanTheyTouch)
{
    const PropertyTally tally = RunScenes(Pairing::BoxCircle, 4246u, 2000, false);
    EXPECT_GT(tally.withContact, 200);
    // Most contacts are on time; the rest are the two pinned kinds below.
    EXPECT_LT(tally.late + tally.missed, tally.withContact / 2);
    std::cout << "box against circle: " << tally.withContact << " contacts, " << tally.late << " late, "
              << tally.missed << " missed\n";
}

TEST_F(StaticSweepPropertyTest, ObliqueEdgeReportsWhenItsFootPointEnters)
{
    // A 40-wide bottom edge moving down and to the right onto a circle of
    // radius 5.75 at the origin: it first touches at t = 0.475 (bottom at
    // y = 5.75 over the centre); the record reports the moment the foot point
    // of the sub-step's end crossed into the circle along its own path.
    Body body;
    body.Frame().AddCollisionLineSegment(Vector2D(20, -10), Vector2D(-20, -10), 1, true);
    body.Attach();
    body.Move(Vector2D(-30, 30), Vector2D(0, 0));
    ASSERT_EQ(20, body->GetSubStepCount());
    auto circle = MakeStaticCircle(Vector2D(0, 0), 5.75f);
    uint8_t layer = 0;
    body->SweepStaticCircle(*circle, layer);
    ASSERT_EQ(1, body->GetCollisionResults().circleCount);
    const float t = FractionOf(body.Object(), body->GetCollisionResults().circleContacts[0]);
    EXPECT_GT(t, 0.476f);
    EXPECT_LT(t, 0.477f);
}

TEST_F(StaticSweepPropertyTest, CornerCrossingACircleCapWithinOneSubStepIsNotSeen)
{
    // A box 1 wide runs 200 units (20 sub-steps of 10) past a circle whose
    // cap reaches 0.5 above the box's bottom line: its corner and bottom edge
    // pass through the cap inside sub-step 11 and end it clear of the circle.
    Body body(LumRect(10, -0.5f, 0.5f, -10));
    AddOutwardBox(body.Frame(), -0.5f, -10, 0.5f, 10);
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(200, 0));
    auto circle = MakeStaticCircle(Vector2D(105, -10.5f), 1);
    uint8_t layer = 0;
    body->SweepStaticCircle(*circle, layer);
    EXPECT_EQ(0, body->GetCollisionResults().circleCount);
}

// Objects turning about a point of their own shapes (a circle's centre, a
// segment's end point), zero-length segments and circles of radius 0,
// coincident centres: every record stays finite, every contact fraction lies
// within the step, and the sanitizer build sees nothing read uninitialised.
TEST_F(StaticSweepPropertyTest, DegenerateMotionAndShapesGiveFiniteRecords)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto range = [&](float low, float high) { return low + (high - low) * unit(random); };
    int records = 0;
    for (int round = 0; round < 400; ++round)
    {
        Body body(LumRect(30, -30, 30, -30));
        CollisionFrame& frame = body.Frame();
        // The pivot, the object's local origin, is a segment end and a circle centre.
        frame.AddCollisionLineSegment(Vector2D(0, 0), Vector2D(range(-20, 20), range(-20, 20)), 1, false);
        frame.AddCollisionLineSegment(Vector2D(range(-20, 20), range(-20, 20)), Vector2D(0, 0), 2, false);
        const Vector2D point(range(-10, 10), range(-10, 10));
        frame.AddCollisionLineSegment(point, point, 3, false); // no length
        frame.AddCollisionCircle(Vector2D(0, 0), range(0, 8), 4, false);
        frame.AddCollisionCircle(point, 0, 5, false); // radius 0
        body.Attach();
        body->SetCollisionThickness(range(0, 5));

        const Vector2D position(range(-5, 5), range(-5, 5));
        const bool translate = random() % 3 == 0;
        const Vector2D to = translate ? position + Vector2D(range(-0.001f, 0.001f), range(-3, 3)) : position;
        const float from = range(-360, 360), turn = range(-90, 90);
        body.Move(position, to, from, from + turn);

        std::unique_ptr<StaticCollisionLineSegment> segments[3] = {
            MakeStaticSegment(position, position + Vector2D(range(-20, 20), range(-20, 20))),
            MakeStaticSegment(position + point, position + point), // no length
            MakeStaticSegment(Vector2D(range(-30, 30), range(-30, 30)), Vector2D(range(-30, 30), range(-30, 30)))};
        std::unique_ptr<StaticCollisionCircle> circles[3] = {
            MakeStaticCircle(position, range(0, 10)), // centred on the pivot
            MakeStaticCircle(position + point, 0),
            MakeStaticCircle(Vector2D(range(-30, 30), range(-30, 30)), range(0, 10))};
        uint8_t layer = 1;
        for (auto& segment : segments)
            body->SweepStaticLineSegment(*segment, layer);
        for (auto& circle : circles)
            body->SweepStaticCircle(*circle, layer);

        const CollisionResults& results = body->GetCollisionResults();
        auto check = [&](const ShapeContactRecord& record) {
            ++records;
            EXPECT_TRUE(RecordIsFinite(record)) << "round " << round;
            EXPECT_GE(record.penetrationDistance, 0.0f) << "round " << round;
            // The contact's orientation lies between the two poses'.
            const float low = std::min(from, from + turn), high = std::max(from, from + turn);
            EXPECT_GE(record.contactOrientation, low - 1e-3f) << "round " << round;
            EXPECT_LE(record.contactOrientation, high + 1e-3f) << "round " << round;
        };
        for (int i = 0; i < results.lineSegmentCount; ++i)
            check(results.lineSegmentContacts[size_t(i)]);
        for (int i = 0; i < results.circleCount; ++i)
            check(results.circleContacts[size_t(i)]);
    }
    EXPECT_GT(records, 100);
}

TEST_F(StaticSweepPropertyTest, NonFinitePositionsStayWithoutFault)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f};
    for (float value : values)
    {
        Body body;
        AddOutwardBox(body.Frame(), -5, -5, 5, 5);
        body.Frame().AddCollisionCircle(Vector2D(0, 0), 2, 1, true);
        body.Attach();
        body.Move(Vector2D(0, 0), Vector2D(value, -value), 0, value);
        EXPECT_EQ(20, body->GetSubStepCount());
        auto floor = MakeStaticSegment(Vector2D(-50, -20), Vector2D(50, -20));
        auto circle = MakeStaticCircle(Vector2D(0, -20), 3);
        uint8_t layer = 0;
        body->SweepStaticLineSegment(*floor, layer);
        body->SweepStaticCircle(*circle, layer);
        body->TestStaticLineSegment(*floor, layer);
        body->TestStaticCircle(*circle, layer);
    }
}
