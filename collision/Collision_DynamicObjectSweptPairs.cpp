// Swept tests between two moving objects that involve segments: segments
// against segments and segments against circles, with one object moving
// (against the other at rest) or both moving.
//
// A sub-step is linearised: each point of the mover goes on a straight line
// from its place at the sub-step's start to its place at its end, and a point
// of the held object moves, as the mover sees it, along the mover's motion
// run backwards from the end pose. Segments are one-sided: a segment meets
// other shapes only with its front (the left perpendicular of A->B) leading.
// Contacts that already overlap at the start of a sub-step are taken at
// fraction 0 while they lie within the collision thickness, which then
// shrinks to each accepted depth.
//
// With both objects moving, the mover's sweep runs against the other held at
// the sub-step's start, then the other's against the mover held at its end;
// an object without a contact of its own receives the mirror of the other's.
//
// A point whose motion over the sub-step is shorter than the library's
// tolerance casts no ray along it (there is no direction): only the tests for
// shapes that already touch at the sub-step's start run for it.

#include "Collision_DynamicObject.h"

#include "Collision_DynamicObjectPairSide.h"
#include "Collision_SweepGeometry.h"

#include <algorithm>
#include <cmath>

namespace Collision2D
{

using namespace SweepGeometry;

namespace
{
// An end point that crosses the other segment during the sub-step, after
// travelling `travel` of its motion's `length`, at `crossing`.
struct Crossing
{
    bool pending = false;
    float travel = 0.0f;
    float length = 0.0f;
    Vector2D crossing;

    float Fraction() const { return travel / length; }
    void Set(float travel_, float length_, const Vector2D& crossing_)
    {
        pending = true;
        travel = travel_;
        length = length_;
        crossing = crossing_;
    }
};

constexpr PairContact Segments = PairContact::SegmentOnSegment;
} // namespace

// ---------------------------------------------------------------------------
// Segments against segments

void DynamicObject::PairSweep::MovingSegment::Prepare(const Math::Matrix3x3& poseFinal,
                                                      const Math::LineSegment2D& local)
{
    front = LeftNormal(Normalised(start[1] - start[0]));
    finals[0] = poseFinal * local.pointA;
    finals[1] = poseFinal * local.pointB;
    for (int q = 0; q < 2; ++q)
    {
        const Vector2D motion = end[q] - start[q];
        length[q] = motion.Length();
        direction[q] = Normalised(motion);
    }
}

void DynamicObject::PairSweep::PrepareMoving(DynamicObject& object, size_t i, const Math::Matrix3x3& pose0,
                                             const Math::Matrix3x3& pose1, const Math::Matrix3x3& poseFinal,
                                             bool first, MovingSegment& moving)
{
    const Math::LineSegment2D& local = *object.m_LocalLineSegments[i];
    Math::LineSegment2D& working = *object.m_WorkingLineSegments[i];
    working.pointA = pose1 * local.pointA;
    working.pointB = pose1 * local.pointB;
    moving.start[0] = first ? object.m_PreviousLineSegments[i]->pointA : pose0 * local.pointA;
    moving.start[1] = first ? object.m_PreviousLineSegments[i]->pointB : pose0 * local.pointB;
    moving.end[0] = working.pointA;
    moving.end[1] = working.pointB;
    moving.userId = object.m_CurrentFrame->collisionLineSegments[i]->GetUserId();
    moving.Prepare(poseFinal, local);
}

void DynamicObject::PairSweep::HeldSegment::Prepare(const DynamicObject& mover, float t1, float s)
{
    direction = Normalised(points[1] - points[0]);
    for (int h = 0; h < 2; ++h)
    {
        const Vector2D back = mover.BackMotion(points[h], t1, s);
        backLength[h] = back.Length();
        backDirection[h] = Normalised(back);
    }
}

void DynamicObject::PairSweep::SweepSegments(PairSide& side, const SegmentPass& pass)
{
    const DynamicObject& mover = *pass.mover;
    const MovingSegment& moving = *pass.moving;
    const HeldSegment& heldSide = *pass.held;
    const Vector2D* start = moving.start;
    const Vector2D* held = heldSide.points;
    const Vector2D nM = moving.front; // the mover's front at t0
    const Vector2D dH = heldSide.direction;
    const Vector2D nH = LeftNormal(dH);
    const Math::LineSegment2D heldSegment(held[0], held[1]);
    const Math::LineSegment2D moverSegment(start[0], start[1]);
    const Vector2D* finals = moving.finals;
    // K: where the mover turns about at the sub-step's start.
    const Vector2D& K = pass.pivot;
    auto carry = [&](const Vector2D& X, float x) { return K + mover.CarryAhead(X - K, x); };

    auto record = [&](ShapeContactRecord* open, int count, const Vector2D* points, const Vector2D& normal,
                      float penetration) {
        if (!open)
            return;
        const Vector2D normals[2] = {normal, normal};
        WritePairContact(*open, Segments, count, points, normals, AtLeastZero(penetration), heldSide.userId,
                         moving.userId);
    };
    auto recordOne = [&](ShapeContactRecord* open, const Vector2D& point, const Vector2D& normal, float penetration) {
        record(open, 1, &point, normal, penetration);
    };

    // [0], [1]: the mover's A and B; [2], [3]: the held segment's A and B.
    Crossing crossings[4];

    // The mover's end points, A then B.
    for (int q = 0; q < 2; ++q)
    {
        const Vector2D& Q0 = start[q];
        const float length = moving.length[q];
        const Vector2D& m = moving.direction[q];
        // Against the held segment's front, with the mover's front leading.
        if (!(Math::Dot(nH, m) <= 0.0f && Math::Dot(nM, m) >= 0.0f))
            continue;
        Vector2D X;
        const Math::Classification code = RayToSegment(heldSegment, Q0, m, X);
        if (code != NoRay)
            side.approached = true;
        if (code == Math::Intersect)
        {
            const float travel = (X - Q0).Length();
            if (length >= travel)
            {
                side.hit = true;
                crossings[q].Set(travel, length, X);
            }
        }
        else if (code == Math::Coincident)
        {
            // Sliding along the held segment's own line, strictly inside it.
            if (Math::Dot(held[0] - Q0, held[1] - Q0) < 0.0f)
            {
                side.hit = true;
                recordOne(side.TakeAtEnd(Segments), moving.end[q], nH, Math::Dot(-nH, finals[q] - held[q]));
            }
        }
        else
        {
            // Already behind the held segment by at most the limit.
            Vector2D T;
            if (RayToSegment(heldSegment, Q0, nH, T) == Math::Intersect)
            {
                const float depth = (Q0 - T).Length();
                if (depth <= side.limit)
                {
                    side.limit = depth;
                    side.hit = true;
                    recordOne(side.Take(Segments, 0.0f), T, nH, Math::Dot(finals[q] - T, -nH));
                }
            }
        }
    }

    // The held segment's end points, B unless the mover's A crosses, then A
    // unless the mover's B crosses, moving along the mover's motion reversed.
    for (int h = 1; h >= 0; --h)
    {
        if (crossings[1 - h].pending)
            continue;
        const Vector2D& E = held[h];
        const float length = heldSide.backLength[h];
        const Vector2D& m = heldSide.backDirection[h];
        if (Math::Dot(nH, m) < 0.0f)
            continue;
        if (Math::Dot(nM, m) <= 0.0f)
        {
            Vector2D X;
            const Math::Classification code = RayToSegment(moverSegment, E, m, X);
            if (code != NoRay)
                side.approached = true;
            if (code == Math::Intersect && length >= (X - E).Length())
            {
                side.hit = true;
                const float c = Math::Dot(m, nH);
                if (c != 1.0f && c != -1.0f)
                {
                    crossings[2 + h].Set((X - E).Length(), length, X);
                    continue;
                }
                // Moving exactly along the held segment's normal: taken at
                // the end of the sub-step, measured against the mover's
                // normal.
                recordOne(side.TakeAtEnd(Segments), carry(X, pass.s), -nM, Math::Dot(-nM, carry(X, pass.rest) - E));
            }
        }
        // Proximity, while the mover's nearer end lies inside the held
        // segment's span: E already lies behind the mover's segment.
        const bool inside = h == 1 ? Math::Dot(dH, start[1] - held[1]) < 0.0f : Math::Dot(dH, start[0] - held[0]) > 0.0f;
        if (!inside)
            continue;
        side.approached = true;
        Vector2D X;
        if (RayToSegment(moverSegment, E, nM, X) == Math::Intersect)
        {
            const float depth = (X - E).Length();
            if (depth <= side.limit)
            {
                side.limit = depth;
                side.hit = true;
                recordOne(side.Take(Segments, 0.0f), E, -nM, Math::Dot(carry(X, pass.rest) - E, nM));
            }
        }
    }

    // The pending crossings become one contact: two that travel within the
    // tolerance of each other touch together.
    auto moverAlone = [&](int q) {
        const Crossing& c = crossings[q];
        recordOne(side.Take(Segments, c.Fraction()), c.crossing, nH, Math::Dot(finals[q] - c.crossing, -nH));
    };
    auto heldAlone = [&](int h) {
        const Crossing& c = crossings[2 + h];
        recordOne(side.Take(Segments, c.Fraction()), held[h], -nM,
                  Math::Dot(carry(c.crossing, pass.rest) - held[h], nM));
    };
    auto together = [&](const Crossing& first, const Vector2D& p0, const Vector2D& p1, float penetration) {
        const Vector2D points[2] = {p0, p1};
        record(side.Take(Segments, first.Fraction()), 2, points, nH, penetration);
    };
    auto within = [](const Crossing& a, const Crossing& b) { return std::fabs(a.travel - b.travel) <= Epsilon; };
    const Crossing& cA = crossings[0];
    const Crossing& cB = crossings[1];
    const Crossing& hA = crossings[2];
    const Crossing& hB = crossings[3];
    if (cA.pending && cB.pending)
    {
        if (within(cA, cB))
            together(cA, cA.crossing, cB.crossing, Math::Dot(finals[0] - cA.crossing, -nH));
        else
            moverAlone(cB.travel > cA.travel ? 0 : 1);
    }
    else if (cA.pending && hA.pending)
    {
        if (within(cA, hA))
            together(cA, cA.crossing, held[0], Math::Dot(finals[0] - cA.crossing, -nH));
        else if (hA.travel <= cA.travel)
            heldAlone(0);
        else
            moverAlone(0);
    }
    else if (cA.pending)
        moverAlone(0);
    else if (cB.pending && hB.pending)
    {
        if (within(cB, hB))
            together(cB, cB.crossing, held[1], Math::Dot(finals[1] - cB.crossing, -nH));
        else if (cB.travel < hB.travel)
            moverAlone(1);
        else
            heldAlone(1);
    }
    else if (cB.pending)
        moverAlone(1);
    else if (hA.pending && hB.pending)
    {
        if (within(hA, hB))
            together(hA, held[0], held[1], Math::Dot(carry(hA.crossing, pass.rest) - held[0], -nH));
        else
            heldAlone(hB.travel > hA.travel ? 0 : 1);
    }
    else if (hA.pending)
        heldAlone(0);
    else if (hB.pending)
        heldAlone(1);
}

namespace
{
// The held segments of one call, prepared once for all the mover's segments;
// objects with more segments than fit prepare each where it is used.
constexpr size_t PreparedSegments = 16;
} // namespace

bool DynamicObject::TestLineSegmentsInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s, float k,
                                                 float* fraction)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    PairSide self(*this, fraction);
    const float t0 = (k - 1.0f) * s;
    const float t1 = k * s;
    const float rest = (float(m_SubStepCount) - k + 1.0f) * s;
    m_SubStepPosition = TransformAtFraction(Vector2D(), t1);
    const Math::Matrix3x3 pose0 = PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 pose1 = PoseMatrixAtFraction(t1);
    const bool first = k <= 1.0f;
    if (m_ActiveLineSegments == 0)
        return self.CloseOneMoving(other, Segments, Segments);

    const Math::Matrix3x3 poseFinal = PoseMatrixAtFraction(1.0f);
    auto prepareHeld = [&](size_t j, PairSweep::HeldSegment& held) {
        held.points[0] = other.m_PreviousLineSegments[j]->pointA;
        held.points[1] = other.m_PreviousLineSegments[j]->pointB;
        held.userId = other.m_CurrentFrame->collisionLineSegments[j]->GetUserId();
        held.Prepare(*this, t1, s);
    };
    const bool prepared = other.m_ActiveLineSegments <= PreparedSegments;
    PairSweep::HeldSegment helds[PreparedSegments];
    if (prepared)
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
            prepareHeld(j, helds[j]);

    PairSweep::HeldSegment scratch;
    PairSweep::MovingSegment moving;
    const PairSweep::SegmentPass pass{this, PivotAtFraction(t0), &moving, nullptr, s, t0, t1, rest};
    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
    {
        PairSweep::PrepareMoving(*this, i, pose0, pose1, poseFinal, first, moving);
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
        {
            PairSweep::SegmentPass sweep = pass;
            if (prepared)
            {
                sweep.held = &helds[j];
            }
            else
            {
                prepareHeld(j, scratch);
                sweep.held = &scratch;
            }
            PairSweep::SweepSegments(self, sweep);
        }
    }
    return self.CloseOneMoving(other, Segments, Segments);
}

void DynamicObject::TestLineSegmentsBothInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s,
                                                     float k, float* fraction, float* otherFraction, int32_t* n,
                                                     uint8_t* hit, uint8_t* otherHit)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return;
    PairSide a(*this, fraction);
    PairSide b(other, otherFraction);
    a.hit = hit && *hit;
    b.hit = otherHit && *otherHit;
    const int32_t count = n ? *n : std::max(m_SubStepCount, other.m_SubStepCount);
    const float t0 = (k - 1.0f) * s;
    const float t1 = k * s;
    const float rest = (float(count) - k + 1.0f) * s;
    const bool first = k <= 1.0f;
    m_SubStepPosition = TransformAtFraction(Vector2D(), t1);
    other.m_SubStepPosition = other.TransformAtFraction(Vector2D(), t1);
    const Math::Matrix3x3 poseA0 = PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 poseA1 = PoseMatrixAtFraction(t1);
    const Math::Matrix3x3 poseB0 = other.PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 poseB1 = other.PoseMatrixAtFraction(t1);
    if (m_ActiveLineSegments == 0)
    {
        a.CloseBothMoving(b, Segments, Segments, hit, otherHit);
        return;
    }

    // Each of B's segments: moving (its own pass, against A held at the
    // sub-step's end) and held (A's pass, at the sub-step's start). Its
    // working segment takes its pose at the sub-step's end.
    const Math::Matrix3x3 poseFinalA = PoseMatrixAtFraction(1.0f);
    const Math::Matrix3x3 poseFinalB = other.PoseMatrixAtFraction(1.0f);
    auto prepareB = [&](size_t j, PairSweep::MovingSegment& movingB, PairSweep::HeldSegment& heldB) {
        PairSweep::PrepareMoving(other, j, poseB0, poseB1, poseFinalB, first, movingB);
        heldB.points[0] = movingB.start[0];
        heldB.points[1] = movingB.start[1];
        heldB.userId = movingB.userId;
        heldB.Prepare(*this, t1, s);
    };
    const bool prepared = other.m_ActiveLineSegments <= PreparedSegments;
    PairSweep::MovingSegment movingBs[PreparedSegments];
    PairSweep::HeldSegment heldBs[PreparedSegments];
    if (prepared)
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
            prepareB(j, movingBs[j], heldBs[j]);

    PairSweep::MovingSegment scratchMoving;
    PairSweep::HeldSegment scratchHeld;
    PairSweep::MovingSegment movingA;
    PairSweep::HeldSegment heldA;
    const PairSweep::SegmentPass passA0{this, PivotAtFraction(t0), &movingA, nullptr, s, t0, t1, rest};
    const PairSweep::SegmentPass passB0{&other, other.PivotAtFraction(t0), nullptr, &heldA, s, t0, t1, rest};
    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
    {
        PairSweep::PrepareMoving(*this, i, poseA0, poseA1, poseFinalA, first, movingA);
        // A held at the sub-step's end, as B sees it; prepared once B's pass
        // first runs against it.
        bool heldAPrepared = false;
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
        {
            const PairSweep::MovingSegment* movingB = &movingBs[j];
            const PairSweep::HeldSegment* heldB = &heldBs[j];
            if (!prepared)
            {
                prepareB(j, scratchMoving, scratchHeld);
                movingB = &scratchMoving;
                heldB = &scratchHeld;
            }

            // A moves against b held at the sub-step's start.
            PairSweep::SegmentPass passA = passA0;
            passA.held = heldB;
            PairSweep::SweepSegments(a, passA);
            // Once A has a contact, B's passes stop for the rest of the call.
            if (a.hit)
                continue;
            // B moves against a held at the sub-step's end.
            if (!heldAPrepared)
            {
                heldA.points[0] = movingA.end[0];
                heldA.points[1] = movingA.end[1];
                heldA.userId = movingA.userId;
                heldA.Prepare(other, t1, s);
                heldAPrepared = true;
            }
            PairSweep::SegmentPass passB = passB0;
            passB.moving = movingB;
            PairSweep::SweepSegments(b, passB);
        }
    }

    a.CloseBothMoving(b, Segments, Segments, hit, otherHit);
}

// ---------------------------------------------------------------------------
// Segments against circles

void DynamicObject::PairSweep::SweepSegmentAgainstCircle(PairSide& side, const SegmentAgainstCircle& sweep)
{
    const DynamicObject& owner = *sweep.owner;
    const Vector2D& A1 = sweep.a1;
    const Vector2D& B1 = sweep.b1;
    const Vector2D e = LeftNormal(sweep.direction); // the segment's front at t1
    const Math::Circle2D& circle = sweep.circle;
    const Vector2D& c = circle.center;
    const float rho = circle.radius;
    Vector2D g = A1;
    const float delta = c.ProjectOntoLine(A1, sweep.direction, g);
    const float span = Math::Dot(A1 - g, B1 - g);
    // Where a point of the segment at the sub-step's end is at the step's end.
    const Vector2D W = owner.PivotAtFraction(sweep.t1);
    auto carry = [&](const Vector2D& X) { return W + owner.CarryAhead(X - W, sweep.rest); };
    auto record = [&](float u, const Vector2D& point, const Vector2D& normal, float penetration) {
        side.Record(PairContact::SegmentOnCircle, u, point, normal, penetration, sweep.circleUserId,
                    sweep.segmentUserId);
    };
    // An overlap at the sub-step's start, `depth` deep.
    auto overlap = [&](float depth, const Vector2D& point, const Vector2D& normal, float penetration) {
        if (!(depth < side.limit))
            return;
        side.limit = depth;
        side.hit = true;
        record(0.0f, point, normal, penetration);
    };

    if (rho > delta && span < 0.0f)
    {
        // The circle overlaps the segment's inside: the foot point g meets it
        // first. m: g's way back over the sub-step.
        const Vector2D back = owner.BackMotion(g, sweep.t1, sweep.s);
        const float L = back.Length();
        const Vector2D m = Normalised(back);
        if (Math::Dot(e, m) > 0.0f)
            return; // the segment moves with its back ahead
        const bool moving = HasDirection(m);
        if (moving)
            side.approached = true;
        Vector2D p;
        if (moving)
        {
            Vector2D points[2];
            if (RayToCircle(g, m, circle, points) != Math::OnePoint)
                return;
            p = points[0]; // where g's path back leaves the circle
        }
        else
            p = NearestCirclePoint(circle, g);
        const float O = (g - p).Length();
        const Vector2D n = Normalised(p - c);
        const float penetration = AtLeastZero(Math::Dot(p - carry(g), n));
        if (moving && L >= O)
        {
            side.hit = true;
            record((L - O) / L, p, n, penetration);
        }
        else
            overlap(AtLeastZero(Math::Dot(p - g, n)), p, n, penetration);
        return;
    }
    if (rho > delta)
    {
        // The end points decide: for each end inside or on the circle, how
        // far its position at t0 lies from where it meets the circle.
        const Vector2D ends[2] = {A1, B1};
        float travel[2] = {Far, Far};
        float length[2] = {0.0f, 0.0f};
        Vector2D meet[2] = {A1, B1};
        for (int x = 0; x < 2; ++x)
        {
            const Vector2D& E = ends[x];
            const Math::Classification where = E.ClassifyToCircle(circle);
            if (where != Math::Inside && where != Math::Intersect)
                continue;
            const Vector2D back = owner.BackMotion(E, sweep.t1, sweep.s);
            length[x] = back.Length();
            const Vector2D m = Normalised(back);
            if (Math::Dot(e, m) > 0.0f)
                continue;
            const bool moving = HasDirection(m);
            if (moving)
                side.approached = true;
            if (where == Math::Intersect)
                travel[x] = length[x];
            else if (moving)
            {
                Vector2D points[2];
                if (RayToCircle(E, m, circle, points) == Math::OnePoint)
                {
                    meet[x] = points[0];
                    travel[x] = ((E + back) - meet[x]).Length();
                }
            }
            else
            {
                // Not moving: how deep it lies.
                meet[x] = NearestCirclePoint(circle, E);
                travel[x] = (meet[x] - E).Length();
            }
        }
        const int x = travel[1] > travel[0] ? 0 : 1; // B on ties
        if (travel[x] == Far)
            return;
        const Vector2D& E = ends[x];
        const Vector2D n = Normalised(meet[x] - c);
        const float penetration = AtLeastZero(Math::Dot(meet[x] - carry(E), n));
        if (length[x] >= Epsilon && length[x] >= travel[x])
        {
            side.hit = true;
            record(travel[x] / length[x], meet[x], n, penetration);
        }
        else
            overlap(Math::Dot(meet[x] - E, n), meet[x], n, penetration);
        return;
    }
    if (rho == delta && span <= 0.0f)
    {
        // The segment's line touches the circle at g.
        const Vector2D m = Normalised(owner.BackMotion(g, sweep.t1, sweep.s));
        if (Math::Dot(e, m) > 0.0f)
            return;
        if (HasDirection(m))
            side.approached = true;
        side.hit = true;
        const Vector2D n = Normalised(g - c);
        record(1.0f, g, n, AtLeastZero(Math::Dot(g - carry(g), n)));
    }
}

void DynamicObject::PairSweep::SweepCircleAgainstSegment(PairSide& side, const CircleAgainstSegment& sweep)
{
    const DynamicObject& owner = *sweep.owner;
    const Vector2D& c0 = sweep.c0;
    const float rho = sweep.radius;
    const Math::LineSegment2D segment(sweep.s0, sweep.s1);
    const Vector2D d = Normalised(sweep.s1 - sweep.s0);
    const Vector2D n = LeftNormal(d);
    const Vector2D l0 = c0 - n * rho; // the point of the circle facing the segment's front
    const Vector2D motion = sweep.c1 - c0;
    const float M = motion.Length();
    const Vector2D m = Normalised(motion);
    const Vector2D leadingFinal = sweep.cFinal - n * rho;
    auto record = [&](float u, const Vector2D& point, const Vector2D& normal, float penetration) {
        side.Record(PairContact::CircleOnSegment, u, point, normal, penetration, sweep.segmentUserId,
                    sweep.circleUserId);
    };

    if (Math::Dot(n, m) <= 0.0f)
    {
        // The leading point's path against the segment.
        Vector2D p;
        const Math::Classification code = RayToSegment(segment, l0, m, p);
        if (code != NoRay)
            side.approached = true;
        if (code == Math::Intersect)
        {
            const float D = (p - l0).Length();
            if (M >= D)
            {
                side.hit = true;
                record(D / M, p, n, AtLeastZero(Math::Dot(leadingFinal - p, -n)));
            }
            return;
        }
        if (code == Math::Coincident)
        {
            const float D = std::min((sweep.s0 - l0).Length(), (sweep.s1 - l0).Length());
            if (D <= M)
            {
                side.hit = true;
                record(D / M, l0, Normalised(c0 - l0), 0.0f);
            }
            return;
        }
        // The leading point already behind the segment.
        Vector2D q;
        if (RayToSegment(segment, l0, n, q) == Math::Intersect)
        {
            const float D = (l0 - q).Length();
            if (D < side.limit)
            {
                side.limit = D;
                side.hit = true;
                record(0.0f, l0, n, DistanceToLine(leadingFinal, sweep.s0, d));
            }
        }
        // Only a path that misses the segment's line goes on to its end points.
        if (code != Math::NoIntersect && code != NoRay)
            return;
    }

    // The segment's end points against the circle at t0, moving along the
    // circle's motion reversed.
    const Math::Circle2D startCircle(c0, rho);
    const Vector2D ends[2] = {sweep.s0, sweep.s1};
    float travel[2] = {Far, Far};
    float length[2] = {0.0f, 0.0f};
    Vector2D direction[2];
    for (int x = 0; x < 2; ++x)
    {
        const Vector2D back = owner.BackMotion(ends[x], sweep.t1, sweep.s);
        length[x] = back.Length();
        direction[x] = Normalised(back);
        if (Math::Dot(n, direction[x]) < 0.0f)
            continue;
        Vector2D points[2];
        const Math::Classification code = RayToCircle(ends[x], direction[x], startCircle, points);
        if (code == NoRay)
            continue;
        side.approached = true;
        if (code != Math::NoIntersect)
            travel[x] = (points[0] - ends[x]).Length();
    }
    const int x = travel[1] > travel[0] ? 0 : 1; // S1 on ties
    const Vector2D& X = ends[x];
    if (length[x] >= Epsilon && travel[x] <= length[x])
    {
        const float u = travel[x] / length[x];
        const Vector2D centre = c0 + (sweep.c1 - c0) * u;
        const Vector2D N = Normalised(centre - X);
        side.hit = true;
        record(u, X, N, AtLeastZero(Math::Dot(X - (sweep.cFinal - N * rho), N)));
        return;
    }
    if (Math::Dot(n, direction[x]) < 0.0f)
        return;
    // X already inside the circle at t0: how far it lies from its exit.
    Vector2D exit;
    if (!LeavesCircle(X, -direction[x], startCircle, exit))
        return;
    const float D = (exit - X).Length();
    if (D < side.limit)
    {
        side.limit = D;
        side.hit = true;
        const Vector2D N = Normalised(c0 - X);
        record(0.0f, X, N, AtLeastZero(Math::Dot(X - (sweep.cFinal - N * rho), N)));
    }
}

bool DynamicObject::TestLineSegmentsCirclesInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s,
                                                        float k, float* fraction)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    PairSide self(*this, fraction);
    const float t1 = k * s;
    const float rest = (float(m_SubStepCount) - k) * s;
    m_SubStepPosition = TransformAtFraction(Vector2D(), t1);
    const Math::Matrix3x3 pose1 = PoseMatrixAtFraction(t1);
    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
    {
        const Math::LineSegment2D& local = *m_LocalLineSegments[i];
        Math::LineSegment2D& working = *m_WorkingLineSegments[i];
        working.pointA = pose1 * local.pointA;
        working.pointB = pose1 * local.pointB;
        const Vector2D direction = Normalised(working.pointB - working.pointA);
        if (!HasDirection(direction))
            continue; // a segment without length at t1 meets nothing
        const int32_t idA = m_CurrentFrame->collisionLineSegments[i]->GetUserId();
        for (size_t j = 0; j < other.m_ActiveCircles; ++j)
        {
            const PairSweep::SegmentAgainstCircle sweep{this,
                                                        working.pointA,
                                                        working.pointB,
                                                        direction,
                                                        *other.m_PreviousCircles[j],
                                                        s,
                                                        t1,
                                                        rest,
                                                        other.m_CurrentFrame->collisionCircles[j]->GetUserId(),
                                                        idA};
            PairSweep::SweepSegmentAgainstCircle(self, sweep);
        }
    }
    return self.CloseOneMoving(other, PairContact::SegmentOnCircle, PairContact::CircleOnSegment);
}

bool DynamicObject::TestCirclesLineSegmentsInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s,
                                                        float k, float* fraction)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    PairSide self(*this, fraction);
    const float t0 = (k - 1.0f) * s;
    const float t1 = k * s;
    const bool first = k <= 1.0f;
    const Math::Matrix3x3 pose0 = PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 pose1 = PoseMatrixAtFraction(t1);
    const Math::Matrix3x3 poseFinal = PoseMatrixAtFraction(1.0f);
    for (size_t i = 0; i < m_ActiveCircles; ++i)
    {
        const Math::Circle2D& local = *m_LocalCircles[i];
        m_WorkingCircles[i]->center = pose1 * local.center;
        PairSweep::CircleAgainstSegment sweep{this,
                                              first ? m_PreviousCircles[i]->center : pose0 * local.center,
                                              m_WorkingCircles[i]->center,
                                              poseFinal * local.center,
                                              local.radius,
                                              {},
                                              {},
                                              s,
                                              t1,
                                              0,
                                              m_CurrentFrame->collisionCircles[i]->GetUserId()};
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
        {
            sweep.s0 = other.m_PreviousLineSegments[j]->pointA;
            sweep.s1 = other.m_PreviousLineSegments[j]->pointB;
            sweep.segmentUserId = other.m_CurrentFrame->collisionLineSegments[j]->GetUserId();
            PairSweep::SweepCircleAgainstSegment(self, sweep);
        }
    }
    return self.CloseOneMoving(other, PairContact::CircleOnSegment, PairContact::SegmentOnCircle);
}

void DynamicObject::TestLineSegmentsCirclesBothInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s,
                                                            float k, float* fraction, float* otherFraction,
                                                            int32_t* n, uint8_t* hit, uint8_t* otherHit)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return;
    // This object owns the segments (S), the other the circles (C).
    PairSide S(*this, fraction);
    PairSide C(other, otherFraction);
    S.hit = hit && *hit;
    C.hit = otherHit && *otherHit;
    const int32_t count = n ? *n : std::max(m_SubStepCount, other.m_SubStepCount);
    const float t0 = (k - 1.0f) * s;
    const float t1 = k * s;
    const float rest = (float(count) - k) * s;
    const bool first = k <= 1.0f;
    m_SubStepPosition = TransformAtFraction(Vector2D(), t1);
    other.m_SubStepPosition = other.TransformAtFraction(Vector2D(), t1);
    const Math::Matrix3x3 poseS1 = PoseMatrixAtFraction(t1);
    const Math::Matrix3x3 poseC0 = other.PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 poseC1 = other.PoseMatrixAtFraction(t1);
    const Math::Matrix3x3 poseCFinal = other.PoseMatrixAtFraction(1.0f);

    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
    {
        const Math::LineSegment2D& local = *m_LocalLineSegments[i];
        const int32_t idA = m_CurrentFrame->collisionLineSegments[i]->GetUserId();
        Math::LineSegment2D& working = *m_WorkingLineSegments[i];
        working.pointA = poseS1 * local.pointA;
        working.pointB = poseS1 * local.pointB;
        const Vector2D direction = Normalised(working.pointB - working.pointA);
        for (size_t j = 0; j < other.m_ActiveCircles; ++j)
        {
            const Math::Circle2D& localC = *other.m_LocalCircles[j];
            const int32_t idB = other.m_CurrentFrame->collisionCircles[j]->GetUserId();
            const Vector2D c0 = first ? other.m_PreviousCircles[j]->center : poseC0 * localC.center;
            Math::Circle2D& workingC = *other.m_WorkingCircles[j];
            workingC.center = poseC1 * localC.center;

            // The segment moves against the circle held at the sub-step's
            // start; a segment without length meets nothing.
            if (HasDirection(direction))
            {
                const PairSweep::SegmentAgainstCircle sweep{this,
                                                            working.pointA,
                                                            working.pointB,
                                                            direction,
                                                            Math::Circle2D(c0, localC.radius),
                                                            s,
                                                            t1,
                                                            rest,
                                                            idB,
                                                            idA};
                PairSweep::SweepSegmentAgainstCircle(S, sweep);
            }
            if (S.hit)
                continue;
            // The circle moves against the segment held at the sub-step's end.
            const PairSweep::CircleAgainstSegment sweep{&other,
                                                        c0,
                                                        workingC.center,
                                                        poseCFinal * localC.center,
                                                        localC.radius,
                                                        working.pointA,
                                                        working.pointB,
                                                        s,
                                                        t1,
                                                        idA,
                                                        idB};
            PairSweep::SweepCircleAgainstSegment(C, sweep);
        }
    }

    S.CloseBothMoving(C, PairContact::SegmentOnCircle, PairContact::CircleOnSegment, hit, otherHit);
}

} // namespace Collision2D
