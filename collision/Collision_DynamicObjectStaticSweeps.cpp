// The tests of a moving object against one static shape of its layer: the
// idle tests for an object that did not move, and the sub-stepped sweeps that
// find the earliest contact along the motion of one that did.
//
// Sweeps cut the step into the object's sub-steps and stop after the first
// sub-step that found a contact. Within it, the record keeps the points of the
// earliest contact fraction. Static segments are one-sided: only their front,
// the side of the left normal of A->B, stops shapes, and a moving segment
// meets them only with its own left side leading.
//
// A shape point that does not move within a sub-step (its object turns about
// it) has no motion to cast a ray along: such points take part only in the
// tests for shapes that already touch at the sub-step's start.

#include "Collision_DynamicObject.h"

#include "Collision_SweepGeometry.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

#include <algorithm>
#include <cmath>

namespace Collision2D
{

namespace
{
using namespace SweepGeometry;

// Adds k points to a record of an idle test: the count is capped at 4 and the
// new points take the last k slots of it.
void AddIdlePoints(ShapeContactRecord& record, const Vector2D* points, int k, const Vector2D& normal, int32_t userId,
                   bool fromSegment)
{
    const int count = std::min(std::max(record.numberOfIntersectedPoints, 0) + k, 4);
    record.numberOfIntersectedPoints = count;
    for (int j = 0; j < k; ++j)
    {
        const int slot = count - k + j;
        record.contactPoint[slot] = points[j];
        record.normal[slot] = normal;
        if (fromSegment)
            record.myLineSegmentUserId[slot] = userId;
        else
            record.myCircleUserId[slot] = userId;
    }
    record.penetrationDistance = 0.0f;
}

void FinishIdleRecord(ShapeContactRecord& record, int32_t code, uint8_t layerIndex, uint8_t plane,
                      const Vector2D& position, float orientation, int32_t userId, void* userData)
{
    record.id = PackCollisionId(code, layerIndex, plane);
    record.contactPosition = position;
    record.contactOrientation = orientation;
    record.userId = uint32_t(userId);
    record.otherUserData = userData;
}
} // namespace

// Working values of one sweep call.
struct DynamicObject::SweepState
{
    SweepState(DynamicObject& object, ShapeContactRecord& record_)
        : n(std::max(object.m_SubStepCount, 1)), subStep(1.0f / float(n)), depthLimit(object.m_CollisionThickness),
          record(record_)
    {
    }

    // Sub-step i covers the fractions t0 to t1 of the step.
    void Begin(DynamicObject& object, int32_t subStepIndex)
    {
        i = subStepIndex;
        t0 = float(i - 1) * subStep;
        t1 = float(i) * subStep;
        object.m_SubStepPosition = object.TransformAtFraction(Vector2D(), t1);
        pose0 = object.PoseMatrixAtFraction(t0);
        pose1 = object.PoseMatrixAtFraction(t1);
        pivot0 = object.PivotAtFraction(t0);
    }

    // A contact found at fraction f of the sub-step with k points: an earlier
    // one replaces the points gathered so far, an equal one adds to them (at
    // most 4), a later one is dropped. The shape's user id goes into the
    // first new slot.
    void Candidate(float f, const Vector2D* points, const Vector2D* normals, int k, float penetration, int32_t userId,
                   bool fromSegment)
    {
        hit = true;
        if (f > best)
            return;
        int count;
        if (f < best)
        {
            best = f;
            count = k;
        }
        else
            count = std::min(std::max(record.numberOfIntersectedPoints, 0) + k, 4);
        record.numberOfIntersectedPoints = count;
        WritePoints(count - k, points, normals, k, penetration, userId, fromSegment);
    }

    void Candidate(float f, const Vector2D& point, const Vector2D& normal, float penetration, int32_t userId,
                   bool fromSegment)
    {
        Candidate(f, &point, &normal, 1, penetration, userId, fromSegment);
    }

    // A contact at the end of the sub-step that does not displace earlier
    // ones: it takes the last slot, and the fraction becomes 1 only when
    // nothing was found before it.
    void FractionOne(const Vector2D& point, const Vector2D& normal, float penetration, int32_t userId)
    {
        hit = true;
        int count;
        if (best > 1.0f)
        {
            best = 1.0f;
            count = 1;
        }
        else
            count = std::min(std::max(record.numberOfIntersectedPoints, 0) + 1, 4);
        record.numberOfIntersectedPoints = count;
        WritePoints(count - 1, &point, &normal, 1, penetration, userId, true);
    }

    // Fraction of the whole step at which the kept contact happened.
    float ContactFraction() const { return float(i - 1) * subStep + best * subStep; }

    int32_t n;
    float subStep;
    int32_t i = 1;
    float t0 = 0.0f;
    float t1 = 0.0f;
    float best = 2.0f;
    bool hit = false;
    float depthLimit;
    ShapeContactRecord& record;
    Math::Matrix3x3 pose0;
    Math::Matrix3x3 pose1;
    Vector2D pivot0;

private:
    void WritePoints(int firstSlot, const Vector2D* points, const Vector2D* normals, int k, float penetration,
                     int32_t userId, bool fromSegment)
    {
        firstSlot = std::max(firstSlot, 0);
        for (int j = 0; j < k && firstSlot + j < 4; ++j)
        {
            record.contactPoint[firstSlot + j] = points[j];
            record.normal[firstSlot + j] = normals[j];
        }
        record.penetrationDistance = penetration;
        if (fromSegment)
            record.myLineSegmentUserId[firstSlot] = userId;
        else
            record.myCircleUserId[firstSlot] = userId;
    }
};

// ---------------------------------------------------------------------------
// Idle tests

void DynamicObject::TestStaticLineSegment(StaticCollisionLineSegment& shape, uint8_t& layerIndex)
{
    const Math::LineSegment2D* segment = shape.GetLineSegment();
    if (!m_CurrentFrame || !segment)
        return;
    LNS_C& record = m_Results.GetOpenLineSegmentContact();
    // Every point gets the static segment's left normal, whichever side the
    // object is on.
    const Vector2D normal = LeftNormal(Normalised(segment->pointB - segment->pointA));
    bool touched = false;

    for (size_t k = 0; k < m_ActiveLineSegments; ++k)
    {
        const int32_t userId = m_CurrentFrame->collisionLineSegments[k]->GetUserId();
        Vector2D crossing;
        Math::LineSegment2D overlap;
        const Math::Classification code = m_PreviousLineSegments[k]->ClassifyToLineSegment(*segment, crossing, overlap);
        if (code == Math::Intersect)
        {
            AddIdlePoints(record, &crossing, 1, normal, userId, true);
            touched = true;
        }
        else if (code == Math::Coincident)
        {
            const Vector2D ends[2] = {overlap.pointA, overlap.pointB};
            AddIdlePoints(record, ends, 2, normal, userId, true);
            touched = true;
        }
    }
    for (size_t k = 0; k < m_ActiveCircles; ++k)
    {
        const int32_t userId = m_CurrentFrame->collisionCircles[k]->GetUserId();
        Vector2D points[2] = {Vector2D(), Vector2D()};
        const Math::Classification code = m_PreviousCircles[k]->ClassifyToLineSegment(*segment, points);
        const int k2 = (code == Math::Tangent || code == Math::OnePoint) ? 1 : code == Math::TwoPoints ? 2 : 0;
        if (k2 > 0)
        {
            AddIdlePoints(record, points, k2, normal, userId, false);
            touched = true;
        }
    }
    if (!touched)
        return;
    FinishIdleRecord(record, StaticLineSegmentCodeBase + shape.GetId(), layerIndex, shape.GetZCollision(),
                     m_PreviousPosition, m_PreviousOrientation, shape.GetUserId(), shape.GetUserData());
    m_Results.AddLineSegmentContact();
}

void DynamicObject::TestStaticCircle(StaticCollisionCircle& shape, uint8_t& layerIndex)
{
    const Math::Circle2D* circle = shape.GetCircle();
    if (!m_CurrentFrame || !circle)
        return;
    CIR_C& record = m_Results.GetOpenCircleContact();
    bool touched = false;

    for (size_t k = 0; k < m_ActiveLineSegments; ++k)
    {
        const int32_t userId = m_CurrentFrame->collisionLineSegments[k]->GetUserId();
        // The normal comes from the segment as the frame holds it (flip
        // applied, not turned): its right-hand perpendicular.
        const Math::LineSegment2D& local = *m_LocalLineSegments[k];
        const Vector2D d = Normalised(local.pointB - local.pointA);
        const Vector2D normal(d.y, -d.x);
        Vector2D points[2] = {Vector2D(), Vector2D()};
        const Math::Classification code = m_PreviousLineSegments[k]->ClassifyToCircle(*circle, points);
        const int count = (code == Math::Tangent || code == Math::OnePoint) ? 1 : code == Math::TwoPoints ? 2 : 0;
        if (count > 0)
        {
            AddIdlePoints(record, points, count, normal, userId, true);
            touched = true;
        }
    }
    for (size_t k = 0; k < m_ActiveCircles; ++k)
    {
        const int32_t userId = m_CurrentFrame->collisionCircles[k]->GetUserId();
        // From the circle's centre as the frame holds it (not placed) to the
        // static circle's centre.
        const Vector2D normal = Normalised(m_LocalCircles[k]->center - circle->center);
        Vector2D points[2] = {Vector2D(), Vector2D()};
        const Math::Classification code = m_PreviousCircles[k]->ClassifyToCircle(*circle, points);
        const int count = (code == Math::TouchInside || code == Math::TouchOutside) ? 1
                          : code == Math::TwoPoints                                ? 2
                                                                                   : 0;
        if (count > 0)
        {
            AddIdlePoints(record, points, count, normal, userId, false);
            touched = true;
        }
    }
    if (!touched)
        return;
    FinishIdleRecord(record, StaticCircleCodeBase + shape.GetId(), layerIndex, shape.GetZCollision(),
                     m_PreviousPosition, m_PreviousOrientation, shape.GetUserId(), shape.GetUserData());
    m_Results.AddCircleContact();
}

// ---------------------------------------------------------------------------
// Sweeps: the common frame

void DynamicObject::PlaceSubStep(SweepState& state)
{
    for (size_t k = 0; k < m_ActiveLineSegments; ++k)
    {
        m_WorkingLineSegments[k]->pointA = state.pose1 * m_LocalLineSegments[k]->pointA;
        m_WorkingLineSegments[k]->pointB = state.pose1 * m_LocalLineSegments[k]->pointB;
    }
    for (size_t k = 0; k < m_ActiveCircles; ++k)
    {
        m_WorkingCircles[k]->center = state.pose1 * m_LocalCircles[k]->center;
        m_WorkingCircles[k]->radius = m_LocalCircles[k]->radius;
    }
}

bool DynamicObject::RunSubSteps(SweepState& state, const Math::LineSegment2D* wall, const Math::Circle2D* circle)
{
    // Sub-steps in order, each shape of the frame in frame order (segments
    // first); the first sub-step with a contact ends the walk.
    for (int32_t i = 1; i <= state.n && !state.hit; ++i)
    {
        state.Begin(*this, i);
        PlaceSubStep(state);
        for (size_t k = 0; k < m_ActiveLineSegments; ++k)
        {
            if (wall)
                SweepSegmentAgainstSegment(state, k, *wall);
            else
                SweepSegmentAgainstCircle(state, k, *circle);
        }
        for (size_t k = 0; k < m_ActiveCircles; ++k)
        {
            if (wall)
                SweepCircleAgainstSegment(state, k, *wall);
            else
                SweepCircleAgainstCircle(state, k, *circle);
        }
    }
    return state.hit;
}

void DynamicObject::FinishSweep(SweepState& state, ShapeContactRecord& record, int32_t code, uint8_t layerIndex,
                                uint8_t plane, int32_t userId, void* userData)
{
    const float t = state.ContactFraction();
    record.id = PackCollisionId(code, layerIndex, plane);
    record.contactPosition = TransformAtFraction(Vector2D(), t);
    record.contactOrientation = m_PreviousOrientation + m_Rotation * t;
    record.userId = uint32_t(userId);
    record.otherUserData = userData;
}

void DynamicObject::SweepStaticCircle(StaticCollisionCircle& shape, uint8_t& layerIndex)
{
    const Math::Circle2D* circle = shape.GetCircle();
    if (!m_CurrentFrame || !circle)
        return;
    CIR_C& record = m_Results.GetOpenCircleContact();
    SweepState state(*this, record);
    if (!RunSubSteps(state, nullptr, circle))
        return;
    FinishSweep(state, record, StaticCircleCodeBase + shape.GetId(), layerIndex, shape.GetZCollision(),
                shape.GetUserId(), shape.GetUserData());
    m_Results.AddCircleContact();
}

void DynamicObject::SweepStaticLineSegment(StaticCollisionLineSegment& shape, uint8_t& layerIndex)
{
    const Math::LineSegment2D* segment = shape.GetLineSegment();
    if (!m_CurrentFrame || !segment)
        return;
    LNS_C& record = m_Results.GetOpenLineSegmentContact();
    SweepState state(*this, record);
    if (!RunSubSteps(state, segment, nullptr))
        return;
    FinishSweep(state, record, StaticLineSegmentCodeBase + shape.GetId(), layerIndex, shape.GetZCollision(),
                shape.GetUserId(), shape.GetUserData());
    m_Results.AddLineSegmentContact();
}

// ---------------------------------------------------------------------------
// Sweeps against a static circle

void DynamicObject::SweepSegmentAgainstCircle(SweepState& state, size_t index, const Math::Circle2D& circle)
{
    const int32_t userId = m_CurrentFrame->collisionLineSegments[index]->GetUserId();
    const Vector2D A1 = m_WorkingLineSegments[index]->pointA;
    const Vector2D B1 = m_WorkingLineSegments[index]->pointB;
    const Vector2D& C = circle.center;
    const float R = circle.radius;

    const Vector2D d = Normalised(B1 - A1);
    const Vector2D L = LeftNormal(d);
    // Foot of the perpendicular from the centre onto the segment's line (a
    // segment without length is its point A).
    Vector2D F = A1;
    const float dist = Math::Dot(d, d) == 0.0f ? (C - A1).Length() : C.ProjectOntoLine(A1, d, F);

    if (R > dist)
    {
        if (Math::Dot(A1 - F, B1 - F) < 0.0f)
        {
            // The circle's centre lies over the segment's inside: the foot
            // point F meets the circle first.
            const Vector2D back = BackMotion(F, state.t1, state.subStep);
            const float len = back.Length();
            const Vector2D m = Normalised(back);
            if (Math::Dot(L, m) > 0.0f)
                return; // the segment's left side does not lead
            const Vector2D finalF = FinalPosition(F, state.t1);
            Vector2D points[2];
            Vector2D q;
            if (RayToCircle(F, m, circle, points) == Math::OnePoint)
                q = points[0]; // where F's path leaves the circle, going back
            else if (!HasDirection(m))
                q = NearestCirclePoint(circle, F);
            else
                return;
            const Vector2D N = Normalised(q - C);
            const float e = (F - q).Length();
            if (HasDirection(m) && len >= e)
            {
                state.Candidate((len - e) / len, q, N, AtLeastZero(Math::Dot(q - finalF, N)), userId, true);
                return;
            }
            // F was inside at the sub-step's start.
            const float depth = AtLeastZero(Math::Dot(q - F, N));
            if (depth < state.depthLimit)
            {
                state.depthLimit = depth;
                state.Candidate(0.0f, q, N, AtLeastZero(Math::Dot(q - finalF, N)), userId, true);
            }
            return;
        }

        // The end points decide.
        const Vector2D ends[2] = {A1, B1};
        float travel[2] = {Far, Far};
        float length[2] = {0.0f, 0.0f};
        Vector2D entry[2] = {A1, B1};
        for (int e = 0; e < 2; ++e)
        {
            const Vector2D& E = ends[e];
            const Math::Classification where = E.ClassifyToCircle(circle);
            if (where != Math::Inside && where != Math::Intersect)
                continue;
            const Vector2D back = BackMotion(E, state.t1, state.subStep);
            const Vector2D m = Normalised(back);
            if (Math::Dot(L, m) > 0.0f)
                continue;
            length[e] = back.Length();
            if (where == Math::Intersect)
            {
                travel[e] = length[e];
                entry[e] = E;
            }
            else if (!HasDirection(m))
            {
                // Not moving: how far it lies inside.
                entry[e] = NearestCirclePoint(circle, E);
                travel[e] = (entry[e] - E).Length();
            }
            else
            {
                Vector2D points[2];
                if (RayToCircle(E, m, circle, points) == Math::OnePoint)
                {
                    entry[e] = points[0];
                    travel[e] = ((E + back) - entry[e]).Length();
                }
            }
        }
        const int e = travel[0] < travel[1] ? 0 : 1; // B on ties
        const Vector2D& E = ends[e];
        const Vector2D& x = entry[e];
        const Vector2D N = Normalised(x - C);
        const float penetration = AtLeastZero(Math::Dot(x - FinalPosition(E, state.t1), N));
        if (travel[e] != Far && length[e] >= Epsilon && length[e] >= travel[e])
            state.Candidate(travel[e] / length[e], x, N, penetration, userId, true);
        else if (travel[e] != Far)
        {
            const float depth = Math::Dot(x - E, N);
            if (depth < state.depthLimit)
            {
                state.depthLimit = depth;
                state.Candidate(0.0f, x, N, penetration, userId, true);
            }
        }
    }
    else if (R == dist)
    {
        // The segment's line touches the circle.
        if (Math::Dot(A1 - F, B1 - F) > 0.0f)
            return;
        const Vector2D m = Normalised(BackMotion(F, state.t1, state.subStep));
        if (Math::Dot(L, m) > 0.0f)
            return;
        const Vector2D N = Normalised(F - C);
        state.Candidate(1.0f, F, N, AtLeastZero(Math::Dot(F - FinalPosition(F, state.t1), N)), userId, true);
    }
}

void DynamicObject::SweepCircleAgainstCircle(SweepState& state, size_t index, const Math::Circle2D& circle)
{
    const int32_t userId = m_CurrentFrame->collisionCircles[index]->GetUserId();
    const Math::Circle2D& local = *m_LocalCircles[index];
    const Vector2D c0 = state.i == 1 ? m_PreviousCircles[index]->center : state.pose0 * local.center;
    const float r0 = state.i == 1 ? m_PreviousCircles[index]->radius : local.radius;
    const Vector2D c1 = m_WorkingCircles[index]->center;
    const Vector2D cFinal = PoseMatrixAtFraction(1.0f) * local.center;
    const float r = local.radius;
    const Vector2D& C = circle.center;
    const float R = circle.radius;

    Vector2D v = C - c0;
    const float dv = v.Length();
    v.Normalize();
    const Vector2D motion = c1 - c0;
    const float len = motion.Length();
    const Vector2D m = Normalised(motion);
    if (Math::Dot(v, m) < 0.0f)
        return; // moving away
    const float Rs = R + r0;

    if (!HasDirection(m))
    {
        // The circle does not travel in this sub-step: only an overlap it
        // already has counts.
        if (!(dv <= Rs))
            return;
        const Vector2D N = Normalised(c0 - C);
        const Vector2D point = C + N * R;
        const float depth = Rs - dv;
        if (depth < state.depthLimit)
        {
            state.depthLimit = depth;
            const Vector2D cPrevious = m_PreviousCircles[index]->center;
            state.Candidate(0.0f, point, N, AtLeastZero(Math::Dot(point - (cPrevious - N * r), N)), userId, false);
        }
        return;
    }

    // F: the foot of c0 on the line through C across the motion; d1 the
    // distance along the motion, d2 the sideways offset.
    Vector2D F = c0;
    c0.ProjectOntoLine2D(Math::Line2D(C, Vector2D(-m.y, m.x)), F);
    const float d1 = (c0 - F).Length();
    const float d2 = (C - F).Length();
    if (d2 > Rs)
        return;
    const float h = std::sqrt(Rs * Rs - d2 * d2);
    const float dc = d1 - h; // travel of the centre until the circles first touch
    const Vector2D touching = F - m * h;
    const Vector2D N = Normalised(touching - C);
    const Vector2D point = C + N * R;
    if (dc >= 0.0f)
    {
        if (len < dc)
            return;
        state.Candidate(dc / len, point, N, AtLeastZero(Math::Dot(point - (cFinal - N * r), N)), userId, false);
        return;
    }
    // Already overlapping at the sub-step's start.
    const float depth = Rs - dv;
    if (depth < state.depthLimit)
    {
        state.depthLimit = depth;
        const Vector2D cPrevious = m_PreviousCircles[index]->center;
        state.Candidate(0.0f, point, N, AtLeastZero(Math::Dot(point - (cPrevious - N * r), N)), userId, false);
    }
}

// ---------------------------------------------------------------------------
// Sweeps against a static segment

namespace
{
// What one end point of an object segment, or one static end point, found in
// a sub-step: the point crosses during the sub-step after travelling `travel`
// of its `length`, at `crossing`.
struct Mark
{
    bool set = false;
    float travel = 0.0f;
    float length = 0.0f;
    Vector2D crossing;
};
} // namespace

void DynamicObject::SweepSegmentAgainstSegment(SweepState& state, size_t index, const Math::LineSegment2D& wall)
{
    const int32_t userId = m_CurrentFrame->collisionLineSegments[index]->GetUserId();
    const Math::LineSegment2D& local = *m_LocalLineSegments[index];
    const Vector2D sA = wall.pointA;
    const Vector2D sB = wall.pointB;
    const Vector2D ds = Normalised(sB - sA);
    const Vector2D ns = LeftNormal(ds); // the front

    const Vector2D A0 = state.i == 1 ? m_PreviousLineSegments[index]->pointA : state.pose0 * local.pointA;
    const Vector2D B0 = state.i == 1 ? m_PreviousLineSegments[index]->pointB : state.pose0 * local.pointB;
    const Vector2D A1 = m_WorkingLineSegments[index]->pointA;
    const Vector2D B1 = m_WorkingLineSegments[index]->pointB;
    const Math::LineSegment2D start(A0, B0);
    const Vector2D L = LeftNormal(Normalised(B0 - A0));
    const Math::Matrix3x3 finalPose = PoseMatrixAtFraction(1.0f);
    const Vector2D finalA = finalPose * local.pointA;
    const Vector2D finalB = finalPose * local.pointB;
    const Vector2D minusNs = -ns;

    // Where a point of the object segment at the sub-step's start is at the
    // end of the step.
    auto finalOnStart = [&](const Vector2D& X) { return state.pivot0 + CarryAhead(X - state.pivot0, 1.0f - state.t0); };

    // Phase 1: the object's end points, A then B.
    Mark objectEnds[2];
    const Vector2D E0s[2] = {A0, B0};
    const Vector2D E1s[2] = {A1, B1};
    const Vector2D finals[2] = {finalA, finalB};
    const Vector2D staticEnds[2] = {sA, sB};
    for (int e = 0; e < 2; ++e)
    {
        const Vector2D& E0 = E0s[e];
        const Vector2D motion = E1s[e] - E0;
        const float length = motion.Length();
        const Vector2D m = Normalised(motion);
        // It must move against the front, with the object segment's left
        // side leading.
        if (!(Math::Dot(ns, m) <= 0.0f && Math::Dot(L, m) >= 0.0f))
            continue;
        Vector2D X;
        const Math::Classification code = RayToSegment(wall, E0, m, X);
        if (code == Math::Intersect)
        {
            const float travel = (X - E0).Length();
            if (length >= travel)
            {
                objectEnds[e].set = true;
                objectEnds[e].travel = travel;
                objectEnds[e].length = length;
                objectEnds[e].crossing = X;
                state.hit = true;
            }
        }
        else if (code == Math::Coincident)
        {
            // Sliding along the wall's line: a contact at the end of the
            // sub-step while the end point lies strictly inside the wall.
            if (Math::Dot(sB - E0, sA - E0) < 0.0f)
                state.FractionOne(E1s[e], ns, AtLeastZero(Math::Dot(finals[e] - staticEnds[e], minusNs)), userId);
        }
        else
        {
            // Already behind the front by at most the depth limit.
            Vector2D Y;
            if (RayToSegment(wall, E0, ns, Y) == Math::Intersect)
            {
                const float depth = (Y - E0).Length();
                if (depth <= state.depthLimit)
                {
                    state.depthLimit = depth;
                    state.Candidate(0.0f, Y, ns, AtLeastZero(Math::Dot(finals[e] - Y, minusNs)), userId, true);
                }
            }
        }
    }

    // Phase 2: the static end points, sB unless A crossed, then sA unless B
    // crossed. Each moves, relative to the object, along its back motion.
    Mark wallEnds[2]; // [0] sA, [1] sB
    for (int pass = 0; pass < 2; ++pass)
    {
        const int w = pass == 0 ? 1 : 0; // sB first
        if ((w == 1 && objectEnds[0].set) || (w == 0 && objectEnds[1].set))
            continue;
        const Vector2D& s = staticEnds[w];
        const Vector2D back = BackMotion(s, state.t1, state.subStep);
        const float length = back.Length();
        const Vector2D m = Normalised(back);
        if (Math::Dot(ns, m) < 0.0f)
            continue;
        if (Math::Dot(L, m) <= 0.0f)
        {
            Vector2D X;
            if (RayToSegment(start, s, m, X) == Math::Intersect && length >= (X - s).Length())
            {
                const float c = Math::Dot(m, ds);
                if (c == 1.0f || c == -1.0f)
                {
                    // Moving exactly along the wall: a contact at the end of
                    // the sub-step.
                    const Vector2D point = state.pivot0 + CarryAhead(X - state.pivot0, state.subStep);
                    state.FractionOne(point, -L, AtLeastZero(Math::Dot(finalOnStart(X) - s, -L)), userId);
                }
                else
                {
                    wallEnds[w].set = true;
                    wallEnds[w].travel = (X - s).Length();
                    wallEnds[w].length = length;
                    wallEnds[w].crossing = X;
                    state.hit = true;
                    continue;
                }
            }
        }
        // Behind test: the object segment's matching end lies past s along
        // the wall, and s lies within the depth limit of its left side.
        const bool inside = w == 1 ? Math::Dot(B0 - sB, ds) < 0.0f : Math::Dot(A0 - sA, ds) > 0.0f;
        if (!inside)
            continue;
        Vector2D X;
        if (RayToSegment(start, s, L, X) == Math::Intersect)
        {
            const float depth = (X - s).Length();
            if (depth <= state.depthLimit)
            {
                state.depthLimit = depth;
                state.Candidate(0.0f, s, -L, AtLeastZero(Math::Dot(finalOnStart(X) - s, L)), userId, true);
            }
        }
    }

    // Phase 3: the marked points become the contact.
    auto objectAlone = [&](int e) {
        const Mark& mark = objectEnds[e];
        state.Candidate(mark.travel / mark.length, mark.crossing, ns,
                        AtLeastZero(Math::Dot(finals[e] - mark.crossing, minusNs)), userId, true);
    };
    auto wallAlone = [&](int w) {
        const Mark& mark = wallEnds[w];
        state.Candidate(mark.travel / mark.length, staticEnds[w], -L,
                        AtLeastZero(Math::Dot(finalOnStart(mark.crossing) - staticEnds[w], L)), userId, true);
    };
    auto both = [&](float f, const Vector2D& first, const Vector2D& second, float penetration) {
        const Vector2D points[2] = {first, second};
        const Vector2D normals[2] = {ns, ns};
        state.Candidate(f, points, normals, 2, AtLeastZero(penetration), userId, true);
    };
    // An object end point with the static end point of its own side (A with
    // sA, B with sB): together when they cross within the tolerance of each
    // other, else the earlier alone.
    auto objectThenWall = [&](int e) {
        const Mark& object = objectEnds[e];
        const Mark& end = wallEnds[e];
        if (!end.set)
            objectAlone(e);
        else if (std::fabs(object.travel - end.travel) <= Epsilon)
            both(object.travel / object.length, object.crossing, staticEnds[e],
                 Math::Dot(finals[e] - object.crossing, minusNs));
        else if (object.travel < end.travel)
            objectAlone(e);
        else
            wallAlone(e);
    };
    const Mark& mA = objectEnds[0];
    const Mark& mB = objectEnds[1];
    const Mark& msA = wallEnds[0];
    const Mark& msB = wallEnds[1];
    if (mA.set && mB.set)
    {
        if (std::fabs(mA.travel - mB.travel) <= Epsilon)
            both(mA.travel / mA.length, mA.crossing, mB.crossing, Math::Dot(finalA - mA.crossing, minusNs));
        else
            objectAlone(mA.travel < mB.travel ? 0 : 1);
    }
    else if (mA.set)
        objectThenWall(0);
    else if (mB.set)
        objectThenWall(1);
    else if (msA.set && msB.set)
    {
        if (std::fabs(msA.travel - msB.travel) <= Epsilon)
            both(msA.travel / msA.length, sA, sB, Math::Dot(finalOnStart(msA.crossing) - sA, minusNs));
        else
            wallAlone(msA.travel < msB.travel ? 0 : 1);
    }
    else if (msA.set)
        wallAlone(0);
    else if (msB.set)
        wallAlone(1);
}

void DynamicObject::SweepCircleAgainstSegment(SweepState& state, size_t index, const Math::LineSegment2D& wall)
{
    const int32_t userId = m_CurrentFrame->collisionCircles[index]->GetUserId();
    const Math::Circle2D& local = *m_LocalCircles[index];
    const Vector2D sA = wall.pointA;
    const Vector2D sB = wall.pointB;
    const Vector2D ds = Normalised(sB - sA);
    const Vector2D ns = LeftNormal(ds);

    const Vector2D c0 = state.i == 1 ? m_PreviousCircles[index]->center : state.pose0 * local.center;
    const float r0 = state.i == 1 ? m_PreviousCircles[index]->radius : local.radius;
    const Vector2D c1 = m_WorkingCircles[index]->center;
    const Vector2D cFinal = PoseMatrixAtFraction(1.0f) * local.center;
    const float r = local.radius;

    // The circle's leading point: the one that meets the front first.
    const Vector2D P0 = c0 - ns * r0;
    const Vector2D motion = c1 - c0;
    const float len = motion.Length();
    const Vector2D m = Normalised(motion);
    if (Math::Dot(ns, m) > 0.0f)
        return;

    Vector2D X;
    const Math::Classification code = RayToSegment(wall, P0, m, X);
    if (code == Math::Intersect)
    {
        const float travel = (X - P0).Length();
        if (len >= travel)
            state.Candidate(travel / len, X, ns, AtLeastZero(Math::Dot(cFinal - ns * r - X, -ns)), userId, false);
    }
    else if (code == Math::Coincident)
    {
        const float travel = std::min((sA - P0).Length(), (sB - P0).Length());
        if (len >= travel)
            state.Candidate(travel / len, P0, Normalised(c0 - P0), 0.0f, userId, false);
    }
    else
    {
        Vector2D Y;
        if (RayToSegment(wall, P0, ns, Y) == Math::Intersect)
        {
            const float depth = (P0 - Y).Length();
            if (depth < state.depthLimit)
            {
                state.depthLimit = depth;
                state.Candidate(0.0f, P0, ns, DistanceToLine(cFinal - ns * r, sA, ds), userId, false);
            }
        }
    }

    // The static end points against the moving circle, only when the leading
    // point's path misses the wall's line (or the circle does not travel).
    if (code != Math::NoIntersect && code != NoRay)
        return;
    const Math::Circle2D startCircle(c0, r0);
    const Vector2D ends[2] = {sA, sB};
    float travel[2] = {Far, Far};
    float length[2] = {0.0f, 0.0f};
    Vector2D direction[2];
    for (int w = 0; w < 2; ++w)
    {
        const Vector2D back = BackMotion(ends[w], state.t1, state.subStep);
        length[w] = back.Length();
        direction[w] = Normalised(back);
        if (code == NoRay || Math::Dot(ns, direction[w]) < 0.0f)
            continue;
        Vector2D points[2];
        const Math::Classification hit = RayToCircle(ends[w], direction[w], startCircle, points);
        if (hit == Math::OnePoint || hit == Math::TwoPoints)
            travel[w] = (points[0] - ends[w]).Length();
    }
    const int w = travel[0] < travel[1] ? 0 : 1; // sB on ties
    const Vector2D& s = ends[w];
    if (travel[w] != Far && length[w] >= Epsilon && length[w] >= travel[w])
    {
        const float f = travel[w] / length[w];
        const Vector2D centre = c0 + (c1 - c0) * f;
        const Vector2D N = Normalised(centre - s);
        state.Candidate(f, s, N, AtLeastZero(Math::Dot(s - (cFinal - N * r), N)), userId, false);
        return;
    }
    if (Math::Dot(ns, direction[w]) < 0.0f)
        return;
    // s already inside the circle at the sub-step's start.
    Vector2D exit;
    if (!LeavesCircle(s, -direction[w], startCircle, exit))
        return;
    const float depth = (exit - s).Length();
    if (depth < state.depthLimit)
    {
        state.depthLimit = depth;
        const Vector2D N = Normalised(c0 - s);
        state.Candidate(0.0f, s, N, AtLeastZero(Math::Dot(s - (cFinal - N * r), N)), userId, false);
    }
}

} // namespace Collision2D
