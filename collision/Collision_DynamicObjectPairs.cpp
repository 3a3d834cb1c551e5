// Geometric tests between two moving objects of a layer.
//
// TestGeometry is the dispatcher the layer pass calls for a candidate pair
// whose objects both collide by shape. It chooses by motion between the idle,
// one-moved and both-moved schemes, runs their shape tests over sub-steps
// until one reports a contact, and completes and adds the open DGEO_C of both
// objects. This file holds the dispatcher, the bookkeeping of a pair test's
// records, the tests between resting shapes and the circle-circle tests; the
// swept segment tests are in Collision_DynamicObjectSweptPairs.cpp.
//
// Normals follow the segments' direction: a segment's front is the left
// perpendicular of A->B. The two records of one contact carry opposite
// normals and exchanged shape ids.

#include "Collision_DynamicObject.h"

#include "Collision_DynamicObjectPairSide.h"
#include "Collision_SweepGeometry.h"
#include "Math_Line2D.h"

#include <algorithm>
#include <cmath>

namespace Collision2D
{

using namespace SweepGeometry;

// ---------------------------------------------------------------------------
// Records of a pair

void WritePairContact(ShapeContactRecord& record, PairContact contact, int count, const Vector2D* points,
                      const Vector2D* normals, float penetration, int32_t otherShapeId, int32_t ownShapeId)
{
    // Clamps the point count to the four slots a record holds: a count of 6 writes 4 points and a
    // count of -1 writes none. Slots past the count keep what they held before.
    count = std::min(std::max(count, 0), 4);
    record.numberOfIntersectedPoints = count;
    for (int slot = 0; slot < count; ++slot)
    {
        record.contactPoint[slot] = points[slot];
        record.normal[slot] = normals[slot];
    }
    record.penetrationDistance = penetration;
    // userId names the other object's shape. This object's own shape id goes into slot 0 of the
    // list picked by the contact kind, so a reader must use the same PairContact to find it again.
    record.userId = uint32_t(otherShapeId);
    if (OwnShapeIsSegment(contact))
        record.myLineSegmentUserId[0] = ownShapeId;
    else
        record.myCircleUserId[0] = ownShapeId;
}

namespace
{
// Reads back the own shape id that WritePairContact stored. The contact kind must be the one used
// when writing, or the id comes from the wrong list.
int32_t OwnShapeId(const ShapeContactRecord& record, PairContact contact)
{
    return OwnShapeIsSegment(contact) ? record.myLineSegmentUserId[0] : record.myCircleUserId[0];
}
} // namespace

void MirrorPairContact(const ShapeContactRecord& from, PairContact fromContact, ShapeContactRecord& to,
                       PairContact toContact)
{
    // The source count is clamped again so that the local normals array of four is never overrun,
    // whatever the record holds.
    const int count = std::min(std::max(from.numberOfIntersectedPoints, 0), 4);
    Vector2D normals[4];
    for (int slot = 0; slot < count; ++slot)
        normals[slot] = -from.normal[slot];
    // The ids change places: the source's own shape becomes the mirror's other shape (userId), and
    // the source's userId becomes the mirror's own id, filed under the list that toContact picks.
    WritePairContact(to, toContact, count, from.contactPoint, normals, from.penetrationDistance,
                     OwnShapeId(from, fromContact), int32_t(from.userId));
}

// A null fraction falls back to spareFraction, which starts at 2. That is above any u in [0,1], so
// the first Take on such a side always accepts and drops.
DynamicObject::PairSide::PairSide(DynamicObject& object_, float* fraction_)
    : object(object_), record(object_.m_Results.GetOpenGeometricContact()),
      fraction(fraction_ ? fraction_ : &spareFraction), limit(object_.m_CollisionThickness)
{
}

// The list is chosen by the other object's shape kind: either segment kind goes to the
// line-segment list, and either circle kind goes to the circle list.
ShapeContactRecord& DynamicObject::PairSide::Open(PairContact contact)
{
    if (IsLineSegmentContact(contact))
        return record.GetOpenLineSegmentRecord();
    return record.GetOpenCircleRecord();
}

void DynamicObject::PairSide::DropSubStep()
{
    // Setting both counts to zero discards every record this side added so far. Clearing the
    // written flags keeps a later Add from committing an open record that belongs to the dropped
    // fraction.
    record.currentLineSegmentsNumber = 0;
    record.currentCirclesNumber = 0;
    lineWritten = circleWritten = false;
}

void DynamicObject::PairSide::MarkWritten(PairContact contact)
{
    if (IsLineSegmentContact(contact))
        lineWritten = true;
    else
        circleWritten = true;
}

void DynamicObject::PairSide::Add(PairContact contact)
{
    // Add commits only a record this side marked written, then clears the flag. A second Add of
    // the same kind therefore does nothing, which lets the closing steps call it without checking.
    if (IsLineSegmentContact(contact))
    {
        if (lineWritten)
            record.AddLineSegmentRecord();
        lineWritten = false;
    }
    else
    {
        if (circleWritten)
            record.AddCircleRecord();
        circleWritten = false;
    }
}

ShapeContactRecord* DynamicObject::PairSide::Take(PairContact contact, float u)
{
    // Trace with the fraction at 2: u=0.3 sets it to 0.3 and drops. Then u=0.5 returns null. Then
    // u=0.3 commits the open record and reuses the slot. Then u=0.1 sets it to 0.1 and drops
    // again.
    if (*fraction < u)
        return nullptr;
    if (*fraction > u)
    {
        *fraction = u;
        DropSubStep();
    }
    else
        Add(contact); // keeps the contact at the same fraction this call left open
    // Marked before returning, so the caller's write to the open record will be committed by a
    // later Add or closing step.
    MarkWritten(contact);
    return &Open(contact);
}

ShapeContactRecord* DynamicObject::PairSide::TakeAtEnd(PairContact contact)
{
    // Only the untouched value 2 counts as no contact kept. Any kept fraction, even one below 1,
    // is left as it is, and the end-of-step contact is accepted beside it.
    if (*fraction > 1.0f)
    {
        *fraction = 1.0f;
        DropSubStep();
    }
    else
        Add(contact);
    MarkWritten(contact);
    return &Open(contact);
}

void DynamicObject::PairSide::Record(PairContact contact, float u, const Vector2D& point, const Vector2D& normal,
                                     float penetration, int32_t otherShapeId, int32_t ownShapeId)
{
    // When Take refuses because an earlier contact is kept, nothing is written, although the
    // caller may already have raised hit.
    if (ShapeContactRecord* open = Take(contact, u))
        WritePairContact(*open, contact, 1, &point, &normal, penetration, otherShapeId, ownShapeId);
}

void DynamicObject::PairSide::MirrorInto(PairSide& partner, PairContact contact, PairContact partnerContact) const
{
    // Without an open record written by this side there is nothing to mirror, and the partner
    // stays untouched.
    if (!Written(contact))
        return;
    // The source is the list element at the current count index. The code reads that slot as this
    // side's open record, for segment and circle kinds alike.
    const ShapeContactRecord& from =
        IsLineSegmentContact(contact) ? static_cast<const ShapeContactRecord&>(record.lineSegments[size_t(
                                            record.currentLineSegmentsNumber)])
                                      : record.circles[size_t(record.currentCirclesNumber)];
    // Overwrites the partner's open record of partnerContact's kind and marks it written. The
    // partner's fraction is not consulted or changed, so the mirror bypasses the partner's own
    // earliest-fraction rule.
    MirrorPairContact(from, contact, partner.Open(partnerContact), partnerContact);
    partner.MarkWritten(partnerContact);
}

void DynamicObject::PairSide::RecordResting(PairSide& partner, PairContact contact, PairContact partnerContact,
                                            int count, const Vector2D* points, const Vector2D* normals,
                                            int32_t otherShapeId, int32_t ownShapeId)
{
    // A resting contact has no penetration and no fraction. The record is written directly rather
    // than through Take, so a side built with a null fraction is enough here.
    WritePairContact(Open(contact), contact, count, points, normals, 0.0f, otherShapeId, ownShapeId);
    MarkWritten(contact);
    MirrorInto(partner, contact, partnerContact);
    // Own record committed before the partner's. Each Add clears its written flag, so the closing
    // step will not add these records a second time.
    Add(contact);
    partner.Add(partnerContact);
}

bool DynamicObject::PairSide::CloseOneMoving(DynamicObject& other, PairContact contact, PairContact otherContact)
{
    // The partner side is built on the other object's open DGEO_C with the spare fraction. It
    // exists only to receive and commit the mirror inside this call.
    if (Written(contact))
    {
        PairSide partner(other, nullptr);
        MirrorInto(partner, contact, otherContact);
        partner.Add(otherContact);
        Add(contact);
    }
    // hit is returned even when no open record was written here. The sweep raises hit before Take
    // decides, so a contact refused at a later fraction still counts.
    return hit;
}

void DynamicObject::PairSide::CloseBothMoving(PairSide& partner, PairContact contact, PairContact partnerContact,
                                              uint8_t* flag, uint8_t* partnerFlag)
{
    PairSide& a = *this;
    PairSide& b = partner;
    // A partner that neither approached nor hit takes this side's contact as its own: it is held
    // at most at the sub-step's end and gets the mirror. Because its hit is now raised, the blocks
    // below commit both records.
    if (a.hit && !b.approached && !b.hit)
    {
        b.HoldAtEndOfSubStep();
        a.MirrorInto(b, contact, partnerContact);
    }
    // The same rule with the roles exchanged. Since the first block may have raised b.hit, this
    // block never runs after it for a side that already has a hit.
    if (b.hit && !a.approached && !a.hit)
    {
        a.HoldAtEndOfSubStep();
        b.MirrorInto(a, partnerContact, contact);
    }
    // When both sides hit, each commits only its own record. When only one hit, the other receives
    // and commits the mirror. In that case the receiver's flag stays 0 although a record was added
    // for it.
    if (b.hit)
    {
        if (!a.hit)
        {
            b.MirrorInto(a, partnerContact, contact);
            a.Add(contact);
        }
        b.Add(partnerContact);
    }
    if (a.hit)
    {
        if (!b.hit)
        {
            a.MirrorInto(b, contact, partnerContact);
            b.Add(partnerContact);
        }
        a.Add(contact);
    }
    // The flags go out only through non-null pointers. The dispatcher reads them back and clears
    // them after each test.
    if (flag)
        *flag = a.hit ? 1 : 0;
    if (partnerFlag)
        *partnerFlag = b.hit ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The dispatcher

namespace
{
void PlaceContact(COLLISION_C& record, const Vector2D& position, float orientation)
{
    // Stores the pose on the open DGEO_C, which is passed here as its COLLISION_C part.
    record.contactPosition = position;
    record.contactOrientation = orientation;
}
} // namespace

void DynamicObject::TestGeometry(DynamicObject& other, uint8_t* layerIndex)
{
    DynamicObject& A = *this;
    DynamicObject& B = other;
    // A pair of an object with itself, or with an object without a current frame, adds nothing.
    if (&A == &B || !A.m_CurrentFrame || !B.m_CurrentFrame)
        return;

    // The pose of an object at fraction t of the step, in stored form.
    auto placeAt = [](DynamicObject& object, float t) {
        // The position is the object's origin transformed at fraction t. The orientation is linear
        // in t: with a previous orientation of 0.2 and a rotation of 0.4, t=0.5 gives 0.4.
        PlaceContact(object.m_Results.GetOpenGeometricContact(), object.TransformAtFraction(Vector2D(), t),
                     object.m_PreviousOrientation + t * object.m_Rotation);
    };
    auto placeAtPrevious = [](DynamicObject& object) {
        PlaceContact(object.m_Results.GetOpenGeometricContact(), object.m_PreviousPosition,
                     object.m_PreviousOrientation);
    };

    bool found = false;
    if (A.m_Moved && B.m_Moved)
    {
        // The finer of the two sub-step counts is used. n is passed by address to the segment
        // tests, and the loop condition reads it again on every round.
        int32_t n = std::max(A.m_SubStepCount, B.m_SubStepCount);
        if (n < 1)
            return;
        const float s = 1.0f / float(n);
        // Sub-steps run in order and stop after the first one that yields any contact, so only the
        // earliest sub-step with a hit is recorded.
        for (int32_t k = 1; k <= n && !found; ++k)
        {
            const float kf = float(k);
            // Both fractions start at 2 in each sub-step, so the first contact of the sub-step is
            // always accepted.
            float fA = 2.0f;
            float fB = 2.0f;
            uint8_t hitA = 0;
            uint8_t hitB = 0;
            bool a = false;
            bool b = false;
            // Each test reads its incoming flags as the starting hit state. Zeroing them after
            // folding them into a and b makes every test start clean, and the sub-step result is
            // still the union of all tests.
            auto collect = [&]() {
                a = a || hitA != 0;
                b = b || hitB != 0;
                hitA = hitB = 0;
            };
            A.TestLineSegmentsBothInterpolated(B, layerIndex, s, kf, &fA, &fB, &n, &hitA, &hitB);
            collect();
            A.TestLineSegmentsCirclesBothInterpolated(B, layerIndex, s, kf, &fA, &fB, &n, &hitA, &hitB);
            collect();
            // B runs the segment-circle test against A with fractions and flags exchanged, which
            // covers B's segments against A's circles.
            B.TestLineSegmentsCirclesBothInterpolated(A, layerIndex, s, kf, &fB, &fA, &n, &hitB, &hitA);
            collect();
            A.TestCirclesBothInterpolated(B, layerIndex, s, kf, &fA, &fB, &hitA, &hitB);
            collect();
            if (a)
            {
                // The absolute step fraction is the sub-step's start plus the kept fraction scaled
                // by its length. For example, n=4, k=2 and fA=0.5 give 0.25 + 0.125 = 0.375.
                const float tA = (kf - 1.0f) * s + s * fA;
                placeAt(A, tA);
                // An object without a hit of its own is placed at its partner's contact time. When
                // both hit, each is placed at its own time.
                if (!b)
                    placeAt(B, tA);
            }
            if (b)
            {
                const float tB = (kf - 1.0f) * s + s * fB;
                placeAt(B, tB);
                if (!a)
                    placeAt(A, tB);
            }
            found = a || b;
        }
    }
    else if (A.m_Moved)
    {
        // Only A moves, so only A's sub-step count sets the sweep resolution.
        const int32_t n = A.m_SubStepCount;
        if (n < 1)
            return;
        const float s = 1.0f / float(n);
        for (int32_t k = 1; k <= n && !found; ++k)
        {
            const float kf = float(k);
            float f = 2.0f;
            // All four run in every sub-step.
            bool hit = A.TestLineSegmentsInterpolated(B, layerIndex, s, kf, &f);
            hit = A.TestLineSegmentsCirclesInterpolated(B, layerIndex, s, kf, &f) || hit;
            hit = A.TestCirclesLineSegmentsInterpolated(B, layerIndex, s, kf, &f) || hit;
            hit = A.TestCirclesInterpolated(B, layerIndex, s, kf, &f) || hit;
            if (hit)
            {
                // B did not move, so it is placed at its previous pose whatever the contact
                // fraction.
                placeAt(A, (kf - 1.0f) * s + s * f);
                placeAtPrevious(B);
                found = true;
            }
        }
    }
    else
    {
        // Neither moved (the layer pass puts a moved object first): B's
        // motion is not consulted, and only A's update-on-idle flag decides.
        if (!A.m_UpdateOnIdle)
            return;
        // Each resting test writes and commits its own records through RecordResting, so all four
        // are evaluated before the result is combined.
        bool hit = A.TestLineSegmentsIdle(B, layerIndex);
        hit = A.TestLineSegmentsCirclesIdle(B, layerIndex) || hit;
        hit = A.TestCirclesLineSegmentsIdle(B, layerIndex) || hit;
        hit = A.TestCirclesIdle(B, layerIndex) || hit;
        if (hit)
        {
            placeAtPrevious(A);
            placeAtPrevious(B);
            found = true;
        }
    }
    // Without a contact the open DGEO_C of both objects is left open and not added.
    if (!found)
        return;

    // A null layer pointer packs layer 0.
    const uint8_t layer = layerIndex ? *layerIndex : 0;
    DGEO_C& recordA = A.m_Results.GetOpenGeometricContact();
    // Each object's id packs the partner's layer index offset by DynamicObjectCodeBase, the layer,
    // and the partner's plane. The other record does the same the other way round.
    recordA.id = PackCollisionId(DynamicObjectCodeBase + B.m_LayerIndex, layer, B.m_Plane);
    recordA.otherUserData = B.GetUserData();
    DGEO_C& recordB = B.m_Results.GetOpenGeometricContact();
    recordB.id = PackCollisionId(DynamicObjectCodeBase + A.m_LayerIndex, layer, A.m_Plane);
    recordB.otherUserData = A.GetUserData();
    // Both objects' DGEO_C are added only after their ids and user data are set, because the add
    // closes the open record.
    A.m_Results.AddGeometricContact();
    B.m_Results.AddGeometricContact();
}

// ---------------------------------------------------------------------------
// Resting shapes

bool DynamicObject::TestLineSegmentsIdle(DynamicObject& other, uint8_t* /*layerIndex*/)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    // Both sides are built with null fractions, because RecordResting never calls Take. The idle
    // tests therefore keep every touching pair rather than only the earliest.
    PairSide self(*this, nullptr);
    PairSide partner(other, nullptr);
    bool result = false;
    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
    {
        const Math::LineSegment2D& wa = *m_PreviousLineSegments[i];
        const int32_t idA = m_CurrentFrame->collisionLineSegments[i]->GetUserId();
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
        {
            // The other's segment as its frame holds it (flip applied, not
            // turned) gives the normal.
            const Math::LineSegment2D& lb = *other.m_LocalLineSegments[j];
            const Vector2D n = LeftNormal(Normalised(lb.pointB - lb.pointA));
            Vector2D crossing;
            Math::LineSegment2D overlap;
            const Math::Classification code =
                wa.ClassifyToLineSegment(*other.m_PreviousLineSegments[j], crossing, overlap);
            // Both slots start at the crossing point, so the second slot holds a defined value
            // even when only one point is reported.
            Vector2D points[2] = {crossing, crossing};
            int count = 0;
            // A crossing gives one point and an overlap gives its two end points. Every other
            // classification is skipped, so parallel or separate segments add nothing.
            if (code == Math::Intersect)
                count = 1;
            else if (code == Math::Coincident)
            {
                points[0] = overlap.pointA;
                points[1] = overlap.pointB;
                count = 2;
            }
            if (count == 0)
                continue;
            result = true;
            const Vector2D normals[2] = {n, n};
            // This object's record names the other's segment as the other shape and idA as its
            // own. The partner gets the negated normal from the mirror.
            self.RecordResting(partner, PairContact::SegmentOnSegment, PairContact::SegmentOnSegment, count, points,
                               normals, other.m_CurrentFrame->collisionLineSegments[j]->GetUserId(), idA);
        }
    }
    return result;
}

namespace
{
// A resting segment against a resting circle: the crossing points in the
// order of the segment's parameter, or none.
int ClassifySegmentCircle(const Math::LineSegment2D& segment, const Math::Circle2D& circle, Vector2D points[2])
{
    // Both slots start at the segment's first point, so any slot the classifier leaves unwritten
    // holds a defined value.
    points[0] = points[1] = segment.pointA;
    const Math::Classification code = segment.ClassifyToCircle(circle, points);
    // Two crossings give two points, and a tangent or a single crossing gives one. Any other
    // classification counts as no contact.
    if (code == Math::TwoPoints)
        return 2;
    if (code == Math::Tangent || code == Math::OnePoint)
        return 1;
    return 0;
}
} // namespace

// The segment's owner S gets a CIR_C with the right perpendicular of its
// segment's local direction, the circle's owner C an LNS_C with the left one,
// whichever side the circle lies on. The record of the object the test runs
// on is written and added first.
bool DynamicObject::PairSweep::TestRestingSegmentCircle(DynamicObject& S, size_t segment, DynamicObject& C,
                                                        size_t circle, bool segmentOwnerFirst)
{
    Vector2D points[2];
    // The test works on the stored previous shapes. The normal comes from the local segment, so it
    // does not follow the object's turn.
    const int count = ClassifySegmentCircle(*S.m_PreviousLineSegments[segment], *C.m_PreviousCircles[circle], points);
    if (count == 0)
        return false;
    const Math::LineSegment2D& local = *S.m_LocalLineSegments[segment];
    const Vector2D d = Normalised(local.pointB - local.pointA);
    const int32_t segmentId = S.m_CurrentFrame->collisionLineSegments[segment]->GetUserId();
    const int32_t circleId = C.m_CurrentFrame->collisionCircles[circle]->GetUserId();
    PairSide segmentSide(S, nullptr);
    PairSide circleSide(C, nullptr);
    if (segmentOwnerFirst)
    {
        // With d=(1,0), S gets (0,-1) as its normal. The mirror then gives C (0,1), the same pair
        // of normals as the other branch, where C writes the left one and S receives the negated
        // one.
        const Vector2D normals[2] = {Vector2D(d.y, -d.x), Vector2D(d.y, -d.x)};
        segmentSide.RecordResting(circleSide, PairContact::SegmentOnCircle, PairContact::CircleOnSegment, count,
                                  points, normals, circleId, segmentId);
    }
    else
    {
        const Vector2D normals[2] = {LeftNormal(d), LeftNormal(d)};
        circleSide.RecordResting(segmentSide, PairContact::CircleOnSegment, PairContact::SegmentOnCircle, count,
                                 points, normals, segmentId, circleId);
    }
    return true;
}

bool DynamicObject::TestLineSegmentsCirclesIdle(DynamicObject& other, uint8_t* /*layerIndex*/)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    bool result = false;
    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
        for (size_t j = 0; j < other.m_ActiveCircles; ++j)
            result = PairSweep::TestRestingSegmentCircle(*this, i, other, j, true) || result;
    return result;
}

bool DynamicObject::TestCirclesLineSegmentsIdle(DynamicObject& other, uint8_t* /*layerIndex*/)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    bool result = false;
    for (size_t i = 0; i < m_ActiveCircles; ++i)
        for (size_t j = 0; j < other.m_ActiveLineSegments; ++j)
            result = PairSweep::TestRestingSegmentCircle(other, j, *this, i, false) || result;
    return result;
}

bool DynamicObject::TestCirclesIdle(DynamicObject& other, uint8_t* /*layerIndex*/)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    PairSide self(*this, nullptr);
    PairSide partner(other, nullptr);
    bool result = false;
    for (size_t i = 0; i < m_ActiveCircles; ++i)
    {
        const int32_t idA = m_CurrentFrame->collisionCircles[i]->GetUserId();
        for (size_t j = 0; j < other.m_ActiveCircles; ++j)
        {
            // From the centres as the frames hold them (flip applied, not
            // placed): two local centres at the origin give no direction.
            const Vector2D n = Normalised(m_LocalCircles[i]->center - other.m_LocalCircles[j]->center);
            // The points start at zero, so slots the classifier does not fill are defined.
            Vector2D points[2] = {Vector2D(), Vector2D()};
            const Math::Classification code = m_PreviousCircles[i]->ClassifyToCircle(*other.m_PreviousCircles[j], points);
            // Two crossings give two points and an inside or outside touch gives one. Separate
            // circles, and any other classification, give none.
            const int count = code == Math::TwoPoints                                      ? 2
                              : (code == Math::TouchInside || code == Math::TouchOutside) ? 1
                                                                                          : 0;
            if (count == 0)
                continue;
            result = true;
            const Vector2D normals[2] = {n, n};
            // Every touching pair is kept, written directly through RecordResting with zero
            // penetration.
            self.RecordResting(partner, PairContact::CircleOnCircle, PairContact::CircleOnCircle, count, points,
                               normals, other.m_CurrentFrame->collisionCircles[j]->GetUserId(), idA);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Circles against circles, swept

void DynamicObject::PairSweep::SweepCircleAgainstCircle(PairSide& side, const CircleAgainstCircle& sweep)
{
    const Vector2D& e = sweep.e;
    const Vector2D& c = sweep.still.center;
    const float rs = sweep.still.radius;
    const float rm = sweep.movingRadius;
    // q runs from the moving circle's start to the still centre, and d is their distance before it
    // is normalised.
    Vector2D q = c - e;
    const float d = q.Length();
    const Vector2D motion = sweep.e1 - e;
    const float len = motion.Length();
    q.Normalize();
    const Vector2D m = Normalised(motion);
    // Returning here leaves approached false. In the both-moving close, that lets the partner's
    // contact be handed to this side.
    if (Math::Dot(q, m) < 0.0f)
        return; // the still circle lies behind the motion
    side.approached = true;
    // R is the centre distance at which the circles touch.
    const float R = rs + rm;

    auto record = [&](float u, const Vector2D& J, const Vector2D& centre) {
        const Vector2D point = c + J * rs;
        // J points from the still centre towards the moving one. Penetration is how far the moving
        // circle's nearest point lies past the still surface. With rs=rm=1, J=(1,0) and the centre
        // at (1.5,0), it is 0.5, the same as R-d; a negative value is raised to 0.
        const float penetration = AtLeastZero(Math::Dot(-J, (centre - J * rm) - point));
        side.Record(PairContact::CircleOnCircle, u, point, J, penetration, sweep.stillUserId, sweep.movingUserId);
    };
    // An overlap at the sub-step's start counts only while it is shallower
    // than the running limit, which then shrinks to it.
    auto overlapAtStart = [&](const Vector2D& J) {
        // For example, with a limit of 0.1, a depth of 0.05 is kept and the limit becomes 0.05. A
        // later depth of 0.08 in the same test is then refused.
        const float depth = R - d;
        if (!(side.limit > depth))
            return;
        side.limit = depth;
        side.hit = true;
        record(0.0f, J, sweep.atStart);
    };

    if (!HasDirection(m))
    {
        // The circle does not travel in this sub-step: only an overlap it
        // already has counts, towards its own centre.
        if (d < R)
            overlapAtStart(Normalised(e - c));
        return;
    }

    // r: the foot of e on the line through c across the motion; `along` the
    // travel to it, `lateral` the sideways offset of the still centre.
    Vector2D r = e;
    // The line through c runs across the motion, so r is where e's path crosses it, and c-r is
    // perpendicular to the motion.
    const float along = e.ProjectOntoLine2D(Math::Line2D(c, Vector2D(-m.y, m.x)), r);
    const float lateral = (c - r).Length();
    // A sideways offset above R means the path passes the still circle without touching it.
    if (lateral > R)
        return;
    // back is the distance before r at which the centres are exactly R apart. With R=2,
    // lateral=1.2, along=5 and len=4: back=1.6, F=3.4 and u=0.85.
    const float back = std::sqrt(R * R - lateral * lateral);
    const float F = along - back; // travel until the circles touch
    // J is the direction from the still centre to the moving centre at the moment of touch.
    const Vector2D J = Normalised((r - m * back) - c);
    if (F >= 0.0f)
    {
        // A touch beyond this sub-step's travel is left for a later sub-step.
        if (F > len)
            return;
        side.hit = true;
        record(F / len, J, sweep.during);
        return;
    }
    // A negative F puts the touch point behind the start, so the circles already overlap.
    overlapAtStart(J);
}

bool DynamicObject::TestCirclesInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s, float k,
                                            float* fraction)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return false;
    // The shared fraction makes this test compete with the other tests of the sub-step for the
    // earliest contact.
    PairSide self(*this, fraction);
    const float t0 = (k - 1.0f) * s;
    const float t1 = k * s;
    const Math::Matrix3x3 pose0 = PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 pose1 = PoseMatrixAtFraction(t1);
    const Math::Matrix3x3 poseFinal = PoseMatrixAtFraction(1.0f);
    for (size_t i = 0; i < m_ActiveCircles; ++i)
    {
        const Math::Circle2D& local = *m_LocalCircles[i];
        // On the first sub-step the start comes from the stored previous circle, radius included,
        // rather than from pose0.
        const bool first = k <= 1.0f;
        const Vector2D start = first ? m_PreviousCircles[i]->center : pose0 * local.center;
        const float radius = first ? m_PreviousCircles[i]->radius : local.radius;
        // The working circle is left at the sub-step's end pose after the call.
        m_WorkingCircles[i]->center = pose1 * local.center;
        for (size_t j = 0; j < other.m_ActiveCircles; ++j)
        {
            // The other object is held at its previous circle. Penetration during the sub-step is
            // measured from the circle's centre at the end of the whole step.
            PairSweep::CircleAgainstCircle sweep{start,
                                                 m_WorkingCircles[i]->center,
                                                 radius,
                                                 *other.m_PreviousCircles[j],
                                                 poseFinal * local.center,
                                                 m_PreviousCircles[i]->center,
                                                 other.m_CurrentFrame->collisionCircles[j]->GetUserId(),
                                                 m_CurrentFrame->collisionCircles[i]->GetUserId()};
            PairSweep::SweepCircleAgainstCircle(self, sweep);
        }
    }
    // The other object receives the mirror of the last contact kept.
    return self.CloseOneMoving(other, PairContact::CircleOnCircle, PairContact::CircleOnCircle);
}

void DynamicObject::TestCirclesBothInterpolated(DynamicObject& other, uint8_t* /*layerIndex*/, float s, float k,
                                                float* fraction, float* otherFraction, uint8_t* hit,
                                                uint8_t* otherHit)
{
    if (&other == this || !m_CurrentFrame || !other.m_CurrentFrame)
        return;
    PairSide a(*this, fraction);
    PairSide b(other, otherFraction);
    // The incoming flags seed the hit state. The dispatcher zeroes them before each test, so a
    // test normally starts without hits.
    a.hit = hit && *hit;
    b.hit = otherHit && *otherHit;
    const float t0 = (k - 1.0f) * s;
    const float t1 = k * s;
    const bool first = k <= 1.0f;
    const Math::Matrix3x3 poseA0 = PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 poseA1 = PoseMatrixAtFraction(t1);
    const Math::Matrix3x3 poseB0 = other.PoseMatrixAtFraction(t0);
    const Math::Matrix3x3 poseB1 = other.PoseMatrixAtFraction(t1);

    for (size_t i = 0; i < m_ActiveCircles; ++i)
    {
        const Math::Circle2D& localA = *m_LocalCircles[i];
        const int32_t idA = m_CurrentFrame->collisionCircles[i]->GetUserId();
        const Vector2D startA = first ? m_PreviousCircles[i]->center : poseA0 * localA.center;
        Math::Circle2D& workingA = *m_WorkingCircles[i];
        workingA.center = poseA1 * localA.center;
        for (size_t j = 0; j < other.m_ActiveCircles; ++j)
        {
            const Math::Circle2D& localB = *other.m_LocalCircles[j];
            const int32_t idB = other.m_CurrentFrame->collisionCircles[j]->GetUserId();
            const Vector2D startB = first ? other.m_PreviousCircles[j]->center : poseB0 * localB.center;
            // B's working circle is set again for every i, always to the same sub-step end pose.
            other.m_WorkingCircles[j]->center = poseB1 * localB.center;

            // A moves against B held at the sub-step's start.
            PairSweep::CircleAgainstCircle sweepA{startA,
                                                  workingA.center,
                                                  localA.radius,
                                                  Math::Circle2D(startB, localB.radius),
                                                  poseA0 * localA.center,
                                                  m_PreviousCircles[i]->center,
                                                  idB,
                                                  idA};
            PairSweep::SweepCircleAgainstCircle(a, sweepA);
            // hit stays raised, so once A has hit, B's sweep is skipped for this pair and every
            // later one.
            if (a.hit)
                continue;
            // B moves against A held at the sub-step's end.
            PairSweep::CircleAgainstCircle sweepB{startB,
                                                  other.m_WorkingCircles[j]->center,
                                                  localB.radius,
                                                  workingA,
                                                  poseB1 * localB.center,
                                                  other.m_PreviousCircles[j]->center,
                                                  idA,
                                                  idB};
            PairSweep::SweepCircleAgainstCircle(b, sweepB);
        }
    }

    // Closing decides which side commits its own record or a mirror, and writes both flags back
    // for the dispatcher.
    a.CloseBothMoving(b, PairContact::CircleOnCircle, PairContact::CircleOnCircle, hit, otherHit);
}

} // namespace Collision2D
