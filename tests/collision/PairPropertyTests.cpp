// Properties of the tests between two moving objects: resting contacts are
// mirrored one to one; translated boxes and circles that meet get a contact
// near the moment a sampled exact reference finds them touching, and ones
// that stay well apart get none; degenerate motion and shapes keep every
// value finite and every fraction within its sub-step.

#include "CollisionTestSupport.h"
#include "ReferenceGeometry.h"

#include "Collision_DynamicObject.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

using namespace Collision2D;
using namespace CollisionTest;
using namespace CollisionTest::Reference;
using Math::Vector2D;

namespace
{
uint8_t kLayer = 2;

P ToP(const Vector2D& v)
{
    return {double(v.x), double(v.y)};
}

Vector2D ToV(const P& p)
{
    return Vector2D(float(p.x), float(p.y));
}

struct Random
{
    explicit Random(unsigned seed) : engine(seed) {}
    double operator()(double low, double high)
    {
        return low + (high - low) * std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    }
    bool Chance(double p) { return (*this)(0, 1) < p; }
    std::mt19937 engine;
};

// --- mirror: resting contacts ------------------------------------------------------

struct Counts
{
    int lines = 0;
    int circles = 0;
};

Counts CountsOf(DynamicObject& object)
{
    const DGEO_C& record = object.GetCollisionResults().GetOpenGeometricContact();
    return {record.currentLineSegmentsNumber, record.currentCirclesNumber};
}

// Whether the reference says a pair clearly touches (1), clearly does not
// (0), or lies too near the boundary to say (-1).
int SegmentsTouch(const Math::LineSegment2D& a, const Math::LineSegment2D& b)
{
    const P a0 = ToP(a.pointA), a1 = ToP(a.pointB), b0 = ToP(b.pointA), b1 = ToP(b.pointB);
    const double distance = SegmentSegmentDistance(a0, a1, b0, b1);
    if (distance > 1e-3)
        return 0;
    const double ends = std::min({PointSegmentDistance(a0, b0, b1), PointSegmentDistance(a1, b0, b1),
                                  PointSegmentDistance(b0, a0, a1), PointSegmentDistance(b1, a0, a1)});
    const double sine = std::fabs(Cross(a1 - a0, b1 - b0)) / (Length(a1 - a0) * Length(b1 - b0));
    if (distance == 0.0 && ends > 1e-3 && sine > 0.01)
        return 1;
    return -1;
}

int SegmentCircleTouch(const Math::LineSegment2D& s, const Math::Circle2D& c)
{
    const P a = ToP(s.pointA), b = ToP(s.pointB), centre = ToP(c.center);
    const double r = c.radius;
    const double nearest = PointSegmentDistance(centre, a, b);
    const double farthest = std::max(Length(a - centre), Length(b - centre));
    if (nearest > r + 1e-3 || farthest < r - 1e-3)
        return 0;
    if (nearest < r - 1e-3 && farthest > r + 1e-3)
        return 1;
    return -1;
}

int CirclesTouch(const Math::Circle2D& a, const Math::Circle2D& b)
{
    const double d = Length(ToP(a.center) - ToP(b.center));
    const double sum = double(a.radius) + b.radius, difference = std::fabs(double(a.radius) - b.radius);
    if (d > sum + 1e-3 || d < difference - 1e-3)
        return 0;
    if (d < sum - 1e-3 && d > difference + 1e-3)
        return 1;
    return -1;
}

void AddRandomShapes(Body& body, Random& random, int32_t segmentIds, int32_t circleIds)
{
    const int segments = int(random(0, 3.99));
    const int circles = int(random(0, 2.99));
    for (int i = 0; i < segments; ++i)
        body.Frame().AddCollisionLineSegment(Vector2D(float(random(-5, 5)), float(random(-5, 5))),
                                             Vector2D(float(random(-5, 5)), float(random(-5, 5))), segmentIds + i,
                                             true);
    for (int i = 0; i < circles; ++i)
        body.Frame().AddCollisionCircle(Vector2D(float(random(-5, 5)), float(random(-5, 5))), float(random(0.3, 4)),
                                        circleIds + i, true);
}

// The records one idle test added to A and to B: one each per touching
// pair, in the same order, mirrored.
void CheckMirrored(DynamicObject& a, bool aLines, const Counts& beforeA, DynamicObject& b, bool bLines,
                   const Counts& beforeB, bool aOwnSegment, bool bOwnSegment, const std::string& where)
{
    const DGEO_C& ga = a.GetCollisionResults().GetOpenGeometricContact();
    const DGEO_C& gb = b.GetCollisionResults().GetOpenGeometricContact();
    const int fromA = aLines ? beforeA.lines : beforeA.circles;
    const int toA = aLines ? ga.currentLineSegmentsNumber : ga.currentCirclesNumber;
    const int fromB = bLines ? beforeB.lines : beforeB.circles;
    const int toB = bLines ? gb.currentLineSegmentsNumber : gb.currentCirclesNumber;
    ASSERT_EQ(toA - fromA, toB - fromB) << where;
    for (int i = 0; i < toA - fromA; ++i)
    {
        const ShapeContactRecord& ra = aLines ? static_cast<const ShapeContactRecord&>(ga.lineSegments[size_t(fromA + i)])
                                              : ga.circles[size_t(fromA + i)];
        const ShapeContactRecord& rb = bLines ? static_cast<const ShapeContactRecord&>(gb.lineSegments[size_t(fromB + i)])
                                              : gb.circles[size_t(fromB + i)];
        ASSERT_EQ(ra.numberOfIntersectedPoints, rb.numberOfIntersectedPoints) << where;
        EXPECT_GE(ra.numberOfIntersectedPoints, 1) << where;
        for (int j = 0; j < ra.numberOfIntersectedPoints; ++j)
        {
            EXPECT_EQ(ra.contactPoint[j], rb.contactPoint[j]) << where;
            EXPECT_EQ(ra.normal[j], -rb.normal[j]) << where;
        }
        const int32_t ownA = aOwnSegment ? ra.myLineSegmentUserId[0] : ra.myCircleUserId[0];
        const int32_t ownB = bOwnSegment ? rb.myLineSegmentUserId[0] : rb.myCircleUserId[0];
        EXPECT_EQ(uint32_t(ownA), rb.userId) << where;
        EXPECT_EQ(uint32_t(ownB), ra.userId) << where;
        EXPECT_EQ(0.0f, ra.penetrationDistance);
        EXPECT_EQ(0.0f, rb.penetrationDistance);
    }
}

// Whether A's open DGEO_C holds a record naming these two shapes.
bool Recorded(DynamicObject& a, bool lines, int32_t ownId, bool ownSegment, int32_t otherId)
{
    const DGEO_C& g = a.GetCollisionResults().GetOpenGeometricContact();
    const int count = lines ? g.currentLineSegmentsNumber : g.currentCirclesNumber;
    for (int i = 0; i < count; ++i)
    {
        const ShapeContactRecord& r =
            lines ? static_cast<const ShapeContactRecord&>(g.lineSegments[size_t(i)]) : g.circles[size_t(i)];
        const int32_t own = ownSegment ? r.myLineSegmentUserId[0] : r.myCircleUserId[0];
        if (own == ownId && r.userId == uint32_t(otherId))
            return true;
    }
    return false;
}

// --- no miss: translated boxes and circles ------------------------------------------

struct Shape
{
    bool isBox = true;
    std::vector<P> corners; // local, clockwise
    double radius = 1;

    double Size() const
    {
        if (!isBox)
            return radius;
        double size = 0;
        for (const P& c : corners)
            size = std::max(size, Length(c));
        return size;
    }
};

struct Mover
{
    Shape shape;
    P start{0, 0};
    P end{0, 0};

    P At(double t) const { return start + (end - start) * t; }
};

std::vector<P> Placed(const Shape& shape, P at)
{
    std::vector<P> corners;
    for (const P& c : shape.corners)
        corners.push_back(c + at);
    return corners;
}

double BoxCircleSeparation(const std::vector<P>& box, P centre, double radius)
{
    if (InsideClockwise(box, centre))
        return -radius;
    double best = 1e300;
    for (size_t i = 0; i < box.size(); ++i)
        best = std::min(best, PointSegmentDistance(centre, box[i], box[(i + 1) % box.size()]));
    return best - radius;
}

double Separation(const Mover& a, const Mover& b, double t)
{
    const P pa = a.At(t), pb = b.At(t);
    if (a.shape.isBox && b.shape.isBox)
    {
        const std::vector<P> ca = Placed(a.shape, pa), cb = Placed(b.shape, pb);
        for (const P& c : ca)
            if (InsideClockwise(cb, c))
                return 0.0;
        for (const P& c : cb)
            if (InsideClockwise(ca, c))
                return 0.0;
        double best = 1e300;
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 4; ++j)
                best = std::min(best, SegmentSegmentDistance(ca[i], ca[(i + 1) % 4], cb[j], cb[(j + 1) % 4]));
        return best;
    }
    if (a.shape.isBox)
        return BoxCircleSeparation(Placed(a.shape, pa), pb, b.shape.radius);
    if (b.shape.isBox)
        return BoxCircleSeparation(Placed(b.shape, pb), pa, a.shape.radius);
    return Length(pa - pb) - a.shape.radius - b.shape.radius;
}

enum class Pairing
{
    BoxBox,
    BoxCircle,
    CircleBox
};

struct PairScene
{
    Mover a, b;
    bool bMoves = false;
};

Shape RandomShape(Random& random, bool box)
{
    Shape shape;
    shape.isBox = box;
    if (box)
    {
        const double w = random(0.5, 8), h = random(0.5, 8), phi = random(0, 6.2831853);
        const P corners[4] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}}; // clockwise, y up
        for (const P& c : corners)
            shape.corners.push_back(
                {c.x * std::cos(phi) - c.y * std::sin(phi), c.x * std::sin(phi) + c.y * std::cos(phi)});
    }
    else
        shape.radius = random(0.5, 8);
    return shape;
}

int SubSteps(const P& motion)
{
    const double travel = Length(motion) + 0.5;
    return travel >= DefaultMaximumInterpolationValue ? DefaultMaximumInterpolationValue : std::max(int(travel), 1);
}

// A scene whose relative motion is at most 20 units and at most one unit per
// sub-step of the pair, with B around the relative path.
PairScene RandomPairScene(Random& random, Pairing pairing, bool bMoves)
{
    for (;;)
    {
        PairScene scene;
        scene.bMoves = bMoves;
        scene.a.shape = RandomShape(random, pairing != Pairing::CircleBox);
        scene.b.shape = RandomShape(random, pairing != Pairing::BoxCircle);
        const double angleA = random(0, 6.2831853), angleB = random(0, 6.2831853);
        const P motionA = P{std::cos(angleA), std::sin(angleA)} * random(0.5, 20);
        const P motionB = bMoves ? P{std::cos(angleB), std::sin(angleB)} * random(0.5, 20) : P{0, 0};
        const P relative = motionA - motionB;
        const int n = std::max(SubSteps(motionA), bMoves ? SubSteps(motionB) : 1);
        if (Length(relative) > 20 || Length(relative) > double(n) || Length(relative) < 0.2)
            continue;
        scene.a.start = {random(-20, 20), random(-20, 20)};
        scene.a.end = scene.a.start + motionA;
        const P direction = relative * (1.0 / Length(relative));
        const P across{-direction.y, direction.x};
        const double size = scene.a.shape.Size() + scene.b.shape.Size();
        // Drawn one by one: the operands of one expression are evaluated in
        // no fixed order, and every compiler must make the same scenes.
        const double sideways = random(-1.2 * size, 1.2 * size);
        const double apart = random(0.3, 1.0);
        const double ahead = random(0.0, 1.2);
        scene.b.start = scene.a.start + direction * (size * apart + Length(relative) * ahead) + across * sideways;
        scene.b.end = scene.b.start + motionB;
        return scene;
    }
}

std::string Describe(const Mover& m)
{
    std::ostringstream out;
    out.precision(9);
    if (m.shape.isBox)
    {
        out << "box";
        for (const P& c : m.shape.corners)
            out << " (" << c.x << "," << c.y << ")";
    }
    else
        out << "circle r=" << m.shape.radius;
    out << " from (" << m.start.x << "," << m.start.y << ") to (" << m.end.x << "," << m.end.y << ")";
    return out.str();
}

void Build(Body& body, const Mover& m, int32_t ids)
{
    if (m.shape.isBox)
        for (size_t i = 0; i < 4; ++i)
            body.Frame().AddCollisionLineSegment(ToV(m.shape.corners[i]), ToV(m.shape.corners[(i + 1) % 4]),
                                                 ids + int32_t(i), false);
    else
        body.Frame().AddCollisionCircle(Vector2D(), float(m.shape.radius), ids, false);
    body.Attach();
    body.Move(ToV(m.start), ToV(m.end));
}

struct NoMissTally
{
    int met = 0;
    int apart = 0;
    int betweenEnds = 0; // met only between the ends of sub-steps, and missed
};

// Runs random scenes against the sampled reference. With one object moving,
// a contact lies within one sub-step of the first touch. With both moving,
// each sweep holds the other object still (at the sub-step's start, then at
// its end), so a contact can come while the shapes are still apart by up to
// one sub-step's travel of the two objects: the bounds widen by that.
// Shapes that overlap at the end of some sub-step always get a contact, no
// later than that; shapes that touch only between the ends of sub-steps may
// be missed, and are counted.
NoMissTally RunPairScenes(Pairing pairing, bool bMoves, unsigned seed, int rounds)
{
    Random random(seed);
    constexpr int kSamples = 4096;
    NoMissTally tally;
    int failures = 0;
    for (int round = 0; round < rounds && failures < 10; ++round)
    {
        const PairScene scene = RandomPairScene(random, pairing, bMoves);
        if (Separation(scene.a, scene.b, 0.0) <= 0.01)
            continue; // must start apart
        // The separation changes no faster than the relative motion, so the
        // sampling strides over what it cannot reach: `closest` bounds the
        // separation from below all step long, `first` is the first sample
        // (on a grid of kSamples) at which the shapes overlap.
        const double speed = Length((scene.a.end - scene.a.start) - (scene.b.end - scene.b.start));
        double first = -1;
        double closest = 1e300;
        for (double t = 0.0; t <= 1.0;)
        {
            const double separation = Separation(scene.a, scene.b, t);
            if (separation <= 0.0)
            {
                first = t;
                closest = std::min(closest, separation);
                break;
            }
            const double stride = std::max(std::floor(0.5 * separation / speed * kSamples), 1.0) / kSamples;
            closest = std::min(closest, separation - speed * stride);
            t = std::round(t * kSamples) / kSamples + stride;
        }
        Body a(LumRect(100, -100, 100, -100)), b(LumRect(100, -100, 100, -100));
        Build(a, scene.a, 10);
        Build(b, scene.b, 20);
        const int n = bMoves ? std::max(a->GetSubStepCount(), b->GetSubStepCount()) : a->GetSubStepCount();
        // How far the objects move in one sub-step, each on its own, and
        // the part of that the sweeps may run ahead by.
        const double travelA = Length(scene.a.end - scene.a.start) / n;
        const double travelB = Length(scene.b.end - scene.b.start) / n;
        const double ahead = bMoves ? travelA + travelB : Length((scene.a.end - scene.a.start)) / n;
        int firstEnd = -1; // the first sub-step whose end finds the shapes overlapping
        for (int k = 1; k <= n && firstEnd < 0; ++k)
            if (Separation(scene.a, scene.b, double(k) / n) < -1e-3)
                firstEnd = k;

        a->TestGeometry(b.Object(), &kLayer);
        const int contactsA = a->GetCollisionResults().dgeoCount;
        const int contactsB = b->GetCollisionResults().dgeoCount;
        std::ostringstream where;
        where.precision(9);
        where << "round " << round << ": A " << Describe(scene.a) << "; B " << Describe(scene.b) << "; n " << n;
        EXPECT_EQ(contactsA, contactsB) << where.str();
        double tA = -1, tB = -1;
        if (contactsA == 1)
        {
            tA = FractionOf(a.Object(), a->GetCollisionResults().dgeoContacts[0]);
            tB = bMoves ? FractionOf(b.Object(), b->GetCollisionResults().dgeoContacts[0]) : tA;
            where << "\n  contact: A at " << tA << ", B at " << tB;
        }
        else
            where << "\n  no contact";
        bool ok = true;
        if (first >= 0)
        {
            ++tally.met;
            const double reference = first;
            where << "; reference t " << reference << ", first overlap at a sub-step's end " << firstEnd;
            if (contactsA != 1)
            {
                ok = firstEnd < 0;
                tally.betweenEnds += ok ? 1 : 0;
            }
            else
            {
                const double slack = 1.0 / n + 1e-4 + 1.0 / kSamples;
                const double latest = std::max(tA, tB);
                ok = latest <= reference + slack || (firstEnd > 0 && latest <= double(firstEnd) / n + 1e-4);
                if (!bMoves)
                    ok = ok && tA >= reference - slack;
                else
                    ok = ok && Separation(scene.a, scene.b, std::min(tA, tB)) <= ahead + 1e-3;
            }
        }
        else if (closest > ahead + 0.01)
        {
            ++tally.apart;
            ok = contactsA == 0;
            where << "; apart by " << closest << " all step long";
        }
        else if (contactsA == 1)
            ok = Separation(scene.a, scene.b, std::min(tA, tB)) <= ahead + 1e-3;
        failures += ok ? 0 : 1;
        EXPECT_TRUE(ok) << where.str();
    }
    return tally;
}

// --- degenerate motion ------------------------------------------------------------

// Every fraction is 2 (none) or within its sub-step; a raised flag comes
// with a fraction within the sub-step.
::testing::AssertionResult FractionOk(float fraction, bool flag)
{
    if (fraction == 2.0f && !flag)
        return ::testing::AssertionSuccess();
    if (fraction >= 0.0f && fraction <= 1.0f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fraction " << fraction << (flag ? " with its flag raised" : "");
}

::testing::AssertionResult GeometricRecordsFinite(DynamicObject& object)
{
    const CollisionResults& results = object.GetCollisionResults();
    for (int i = 0; i < results.dgeoCount; ++i)
    {
        const DGEO_C& g = results.dgeoContacts[size_t(i)];
        if (!std::isfinite(g.contactPosition.x) || !std::isfinite(g.contactPosition.y) ||
            !std::isfinite(g.contactOrientation))
            return ::testing::AssertionFailure() << "pose " << g.contactPosition << " " << g.contactOrientation;
        for (int j = 0; j < g.currentLineSegmentsNumber; ++j)
        {
            ::testing::AssertionResult r = RecordIsFinite(g.lineSegments[size_t(j)]);
            if (!r)
                return r;
        }
        for (int j = 0; j < g.currentCirclesNumber; ++j)
        {
            ::testing::AssertionResult r = RecordIsFinite(g.circles[size_t(j)]);
            if (!r)
                return r;
        }
    }
    return ::testing::AssertionSuccess();
}

// Shapes that meet at the local origin, about which the objects turn: two
// segments ending there, a circle centred there; a segment without length
// and a circle of radius 0 elsewhere.
void AddDegenerateShapes(Body& body, Random& random, const Vector2D& point, int32_t ids)
{
    CollisionFrame& frame = body.Frame();
    frame.AddCollisionLineSegment(Vector2D(), Vector2D(float(random(-8, 8)), float(random(-8, 8))), ids, false);
    frame.AddCollisionLineSegment(Vector2D(float(random(-8, 8)), float(random(-8, 8))), Vector2D(), ids + 1, false);
    frame.AddCollisionLineSegment(point, point, ids + 2, false);
    frame.AddCollisionCircle(Vector2D(), float(random(0, 5)), ids + 3, false);
    frame.AddCollisionCircle(point, 0.0f, ids + 4, false);
    body.Attach();
    body->SetCollisionThickness(float(random(0, 3)));
}
} // namespace

class PairPropertyTest : public CollisionFixture
{
};

TEST_F(PairPropertyTest, RestingContactsAreMirroredOneToOne)
{
    Random random(7);
    int recorded = 0;
    for (int round = 0; round < 600; ++round)
    {
        Body a(LumRect(20, -20, 20, -20)), b(LumRect(20, -20, 20, -20));
        AddRandomShapes(a, random, 100, 200);
        AddRandomShapes(b, random, 300, 400);
        const Vector2D at(float(random(-3, 3)), float(random(-3, 3)));
        const float degrees = float(random(-360, 360));
        b.Attach();
        b.Move(at, at, degrees, degrees);
        const Vector2D atA(float(random(-3, 3)), float(random(-3, 3)));
        a.Attach();
        a.Move(atA, atA, -degrees, -degrees);
        const std::string where = "round " + std::to_string(round);

        // Each idle test on its own, then its records against the others'.
        Counts beforeA = CountsOf(a.Object()), beforeB = CountsOf(b.Object());
        a->TestLineSegmentsIdle(b.Object(), &kLayer);
        CheckMirrored(a.Object(), true, beforeA, b.Object(), true, beforeB, true, true, where + " segments");
        beforeA = CountsOf(a.Object());
        beforeB = CountsOf(b.Object());
        a->TestLineSegmentsCirclesIdle(b.Object(), &kLayer);
        CheckMirrored(a.Object(), false, beforeA, b.Object(), true, beforeB, true, false, where + " segments-circles");
        beforeA = CountsOf(a.Object());
        beforeB = CountsOf(b.Object());
        a->TestCirclesLineSegmentsIdle(b.Object(), &kLayer);
        CheckMirrored(a.Object(), true, beforeA, b.Object(), false, beforeB, false, true, where + " circles-segments");
        beforeA = CountsOf(a.Object());
        beforeB = CountsOf(b.Object());
        a->TestCirclesIdle(b.Object(), &kLayer);
        CheckMirrored(a.Object(), false, beforeA, b.Object(), false, beforeB, false, false, where + " circles");
        recorded += CountsOf(a.Object()).lines + CountsOf(a.Object()).circles;

        // Every pair the reference sees touching has its record; none that
        // it sees apart has one.
        const auto& segmentsA = a->GetLineSegments();
        const auto& circlesA = a->GetCircles();
        const auto& segmentsB = b->GetLineSegments();
        const auto& circlesB = b->GetCircles();
        for (size_t i = 0; i < segmentsA.size(); ++i)
        {
            const Math::LineSegment2D& sa = *a->GetPreviousLineSegments()[i];
            const int32_t id = segmentsA[i]->GetUserId();
            for (size_t j = 0; j < segmentsB.size(); ++j)
            {
                const int touch = SegmentsTouch(sa, *b->GetPreviousLineSegments()[j]);
                if (touch >= 0)
                {
                        EXPECT_EQ(touch == 1, Recorded(a.Object(), true, id, true, segmentsB[j]->GetUserId()))
                            << where << " segments " << i << ", " << j;
                }
            }
            for (size_t j = 0; j < circlesB.size(); ++j)
            {
                const int touch = SegmentCircleTouch(sa, *b->GetPreviousCircles()[j]);
                if (touch >= 0)
                {
                        EXPECT_EQ(touch == 1, Recorded(a.Object(), false, id, true, circlesB[j]->GetUserId()))
                            << where << " segment " << i << ", circle " << j;
                }
            }
        }
        for (size_t i = 0; i < circlesA.size(); ++i)
        {
            const Math::Circle2D& ca = *a->GetPreviousCircles()[i];
            const int32_t id = circlesA[i]->GetUserId();
            for (size_t j = 0; j < segmentsB.size(); ++j)
            {
                const int touch = SegmentCircleTouch(*b->GetPreviousLineSegments()[j], ca);
                if (touch >= 0)
                {
                        EXPECT_EQ(touch == 1, Recorded(a.Object(), true, id, false, segmentsB[j]->GetUserId()))
                            << where << " circle " << i << ", segment " << j;
                }
            }
            for (size_t j = 0; j < circlesB.size(); ++j)
            {
                const int touch = CirclesTouch(ca, *b->GetPreviousCircles()[j]);
                if (touch >= 0)
                {
                        EXPECT_EQ(touch == 1, Recorded(a.Object(), false, id, false, circlesB[j]->GetUserId()))
                            << where << " circles " << i << ", " << j;
                }
            }
        }
    }
    EXPECT_GT(recorded, 300);
}

namespace
{
struct NoMissCase
{
    const char* name;
    Pairing pairing;
    bool bMoves;
    unsigned seed;
};

class PairNoMissTest : public CollisionFixture, public ::testing::WithParamInterface<NoMissCase>
{
};
} // namespace

TEST_P(PairNoMissTest, TranslatedShapesMeetOnTime)
{
    const NoMissCase& c = GetParam();
    const NoMissTally tally = RunPairScenes(c.pairing, c.bMoves, c.seed, 4000);
    EXPECT_GT(tally.met, 500) << c.name;
    EXPECT_GT(tally.apart, 500) << c.name;
    EXPECT_LT(tally.betweenEnds * 10, tally.met) << c.name;
    std::cout << c.name << ": " << tally.met << " met, " << tally.betweenEnds
              << " of them missed between the ends of sub-steps, " << tally.apart << " apart\n";
}

INSTANTIATE_TEST_SUITE_P(Pairings, PairNoMissTest,
                         ::testing::Values(NoMissCase{"boxes, one moving", Pairing::BoxBox, false, 31u},
                                           NoMissCase{"boxes, both moving", Pairing::BoxBox, true, 32u},
                                           NoMissCase{"box against circle, one moving", Pairing::BoxCircle, false, 33u},
                                           NoMissCase{"box against circle, both moving", Pairing::BoxCircle, true, 34u},
                                           NoMissCase{"circle against box, one moving", Pairing::CircleBox, false, 35u},
                                           NoMissCase{"circle against box, both moving", Pairing::CircleBox, true, 36u}));

// Both moving the same way, A gaining on B by half a unit in a step of ten
// sub-steps of one unit: they stay 0.4 apart, more than one sub-step's
// relative motion (0.05). A's sweep holds B where it stood at the sub-step's
// start and reaches that place after 0.9 of the first sub-step.
TEST_F(PairPropertyTest, BothMovingTheSameWayMeetWhereTheOtherStood)
{
    Body a, b;
    AddOutwardBox(a.Frame(), -1, -1, 1, 1);
    AddOutwardBox(b.Frame(), -1, -1, 1, 1);
    a.Attach();
    b.Attach();
    a.Move(Vector2D(0, 0), Vector2D(10, 0));
    b.Move(Vector2D(2.9f, 0), Vector2D(12.4f, 0));
    ASSERT_EQ(10, a->GetSubStepCount());
    ASSERT_EQ(10, b->GetSubStepCount());
    a->TestGeometry(b.Object(), &kLayer);
    ASSERT_EQ(1, a->GetCollisionResults().dgeoCount);
    ASSERT_EQ(1, b->GetCollisionResults().dgeoCount);
    EXPECT_NEAR(0.09f, FractionOf(a.Object(), a->GetCollisionResults().dgeoContacts[0]), 1e-5f);
}

// One moving: a box half a unit wide runs twenty sub-steps of one unit past a
// circle whose cap reaches 0.02 above the box's bottom line. The corner goes
// through the cap inside sub-step 11, and the box is clear of the circle at
// the ends of sub-steps 10 and 11, where the segment sweep looks for overlap.
TEST_F(PairPropertyTest, CornerThroughACircleCapWithinOneSubStepIsNotSeen)
{
    Body box, circle;
    AddOutwardBox(box.Frame(), -0.25f, -1, 0.25f, 1);
    circle.Frame().AddCollisionCircle(Vector2D(), 1, 1, true);
    box.Attach();
    circle.Attach();
    box.Move(Vector2D(0, 0), Vector2D(20, 0));
    circle.Move(Vector2D(10.5f, -1.98f), Vector2D(10.5f, -1.98f));
    ASSERT_EQ(20, box->GetSubStepCount());
    box->TestGeometry(circle.Object(), &kLayer);
    EXPECT_EQ(0, box->GetCollisionResults().dgeoCount);
}

TEST_F(PairPropertyTest, DegenerateMotionKeepsFractionsWithinTheSubStep)
{
    Random random(11);
    int contacts = 0;
    for (int round = 0; round < 300; ++round)
    {
        const Vector2D pointA(float(random(-6, 6)), float(random(-6, 6)));
        const Vector2D pointB(float(random(-6, 6)), float(random(-6, 6)));
        Body a(LumRect(30, -30, 30, -30)), b(LumRect(30, -30, 30, -30));
        AddDegenerateShapes(a, random, pointA, 10);
        AddDegenerateShapes(b, random, pointB, 20);

        // Both turn about their local origins, which may coincide; the
        // motions may be identical, or one object may rest.
        const Vector2D at(float(random(-4, 4)), float(random(-4, 4)));
        const Vector2D atB = random.Chance(0.3) ? at : at + Vector2D(float(random(-6, 6)), float(random(-6, 6)));
        const float from = float(random(-360, 360)), turn = float(random(-60, 60));
        const Vector2D shift = random.Chance(0.5) ? Vector2D() : Vector2D(float(random(-2, 2)), float(random(-2, 2)));
        const int kind = int(random(0, 2.99)); // 0 identical motions, 1 B rests, 2 B turns the other way
        a.Move(at, at + shift, from, from + turn);
        if (kind == 0)
            b.Move(atB, atB + shift, from, from + turn);
        else if (kind == 1)
            b.Move(atB, atB, from, from);
        else
            b.Move(atB, atB, from, from - turn);
        const std::string where = "round " + std::to_string(round) + " kind " + std::to_string(kind);

        // The dispatcher's calls, checked after each test.
        if (b->HasMoved())
        {
            int32_t n = std::max(a->GetSubStepCount(), b->GetSubStepCount());
            const float s = 1.0f / float(n);
            bool met = false;
            for (int32_t k = 1; k <= n && !met; ++k)
            {
                const float kf = float(k);
                float fA = 2.0f, fB = 2.0f;
                for (int test = 0; test < 4; ++test)
                {
                    uint8_t hitA = 0, hitB = 0;
                    if (test == 0)
                        a->TestLineSegmentsBothInterpolated(b.Object(), &kLayer, s, kf, &fA, &fB, &n, &hitA, &hitB);
                    else if (test == 1)
                        a->TestLineSegmentsCirclesBothInterpolated(b.Object(), &kLayer, s, kf, &fA, &fB, &n, &hitA,
                                                                   &hitB);
                    else if (test == 2)
                        b->TestLineSegmentsCirclesBothInterpolated(a.Object(), &kLayer, s, kf, &fB, &fA, &n, &hitB,
                                                                   &hitA);
                    else
                        a->TestCirclesBothInterpolated(b.Object(), &kLayer, s, kf, &fA, &fB, &hitA, &hitB);
                    EXPECT_TRUE(FractionOk(fA, hitA != 0)) << where << " test " << test << " k " << k;
                    EXPECT_TRUE(FractionOk(fB, hitB != 0)) << where << " test " << test << " k " << k;
                    met = met || hitA || hitB;
                }
            }
        }
        else
        {
            const int32_t n = a->GetSubStepCount();
            const float s = 1.0f / float(n);
            bool met = false;
            for (int32_t k = 1; k <= n && !met; ++k)
            {
                const float kf = float(k);
                float f = 2.0f;
                for (int test = 0; test < 4; ++test)
                {
                    bool hit = false;
                    if (test == 0)
                        hit = a->TestLineSegmentsInterpolated(b.Object(), &kLayer, s, kf, &f);
                    else if (test == 1)
                        hit = a->TestLineSegmentsCirclesInterpolated(b.Object(), &kLayer, s, kf, &f);
                    else if (test == 2)
                        hit = a->TestCirclesLineSegmentsInterpolated(b.Object(), &kLayer, s, kf, &f);
                    else
                        hit = a->TestCirclesInterpolated(b.Object(), &kLayer, s, kf, &f);
                    EXPECT_TRUE(FractionOk(f, hit)) << where << " test " << test << " k " << k;
                    met = met || hit;
                }
            }
        }

        // The dispatcher itself, on a fresh step.
        a->PrepareStep();
        b->PrepareStep();
        a->SetUpdateOnIdle(true);
        a->TestGeometry(b.Object(), &kLayer);
        contacts += a->GetCollisionResults().dgeoCount;
        EXPECT_TRUE(GeometricRecordsFinite(a.Object())) << where;
        EXPECT_TRUE(GeometricRecordsFinite(b.Object())) << where;
        EXPECT_EQ(a->GetCollisionResults().dgeoCount, b->GetCollisionResults().dgeoCount) << where;
    }
    EXPECT_GT(contacts, 50);
}
