#pragma once
// Internal to the tests between two moving objects: the bookkeeping of one
// object's side of a pair test, and the per-pair steps that the swept tests
// share.
//
// A pair test writes into the open DGEO_C of both objects. Within one
// sub-step an object keeps only the contacts of its earliest fraction: a
// contact earlier than the kept one drops what the sub-step gathered so far,
// one at the same fraction is kept beside it, a later one is not taken. The
// contact filled last stays open (not added) until the test's closing step,
// which adds it, or mirrors it into the partner first.

#include "Collision_DynamicObject.h"
#include "Collision_SweepGeometry.h"

namespace Collision2D
{

// What a contact record of a pair holds: the kind of the other object's shape
// (which list of the DGEO_C it goes to) and the kind of this object's own
// shape (which user-id list names it).
enum class PairContact
{
    SegmentOnSegment, // LNS_C, this object's segment against the other's segment
    CircleOnSegment,  // LNS_C, this object's circle against the other's segment
    SegmentOnCircle,  // CIR_C, this object's segment against the other's circle
    CircleOnCircle    // CIR_C, this object's circle against the other's circle
};

inline bool IsLineSegmentContact(PairContact contact)
{
    return contact == PairContact::SegmentOnSegment || contact == PairContact::CircleOnSegment;
}

inline bool OwnShapeIsSegment(PairContact contact)
{
    return contact == PairContact::SegmentOnSegment || contact == PairContact::SegmentOnCircle;
}

// Writes one contact: its points with their normals, the penetration, the
// other shape's user id, and this object's shape id in slot 0 of the list of
// its kind. Other slots keep what they held.
void WritePairContact(ShapeContactRecord& record, PairContact contact, int count, const Math::Vector2D* points,
                      const Math::Vector2D* normals, float penetration, int32_t otherShapeId, int32_t ownShapeId);

// The partner's view of a contact: the same points and penetration, each
// normal negated, the two shape ids exchanged.
void MirrorPairContact(const ShapeContactRecord& from, PairContact fromContact, ShapeContactRecord& to,
                       PairContact toContact);

struct DynamicObject::PairSide
{
    // `fraction` is the earliest contact fraction of the sub-step that the
    // tests of a sub-step share; a side that only receives mirrors passes
    // null. The proximity limit starts at the object's collision thickness.
    PairSide(DynamicObject& object_, float* fraction_);
    PairSide(const PairSide&) = delete;
    PairSide& operator=(const PairSide&) = delete;

    // The open record a contact of this kind at fraction u of the sub-step
    // goes into, or null when an earlier contact is kept. Earlier than the
    // kept fraction: the fraction becomes u and the sub-step's records so far
    // are dropped; equal: a contact this call left open is added first.
    ShapeContactRecord* Take(PairContact contact, float u);
    // The same for a contact taken at the end of the sub-step even when
    // earlier contacts exist: the fraction becomes 1 only when none was kept.
    ShapeContactRecord* TakeAtEnd(PairContact contact);
    // Take, then write one point.
    void Record(PairContact contact, float u, const Math::Vector2D& point, const Math::Vector2D& normal,
                float penetration, int32_t otherShapeId, int32_t ownShapeId);

    ShapeContactRecord& Open(PairContact contact);
    bool Written(PairContact contact) const { return IsLineSegmentContact(contact) ? lineWritten : circleWritten; }
    // Adds the open record of that kind when this call wrote it.
    void Add(PairContact contact);
    // The partner's open record receives the mirror of this side's open
    // record, when this call wrote one.
    void MirrorInto(PairSide& partner, PairContact contact, PairContact partnerContact) const;
    // A contact between resting shapes: this side's open record gets it,
    // the partner's the mirror, and both are added, this side's first.
    void RecordResting(PairSide& partner, PairContact contact, PairContact partnerContact, int count,
                       const Math::Vector2D* points, const Math::Vector2D* normals, int32_t otherShapeId,
                       int32_t ownShapeId);
    // The closing of a test with only this side's object moving: when the
    // call left a contact open, the other object receives its mirror; both
    // are added, the other's first. Returns the hit flag.
    bool CloseOneMoving(DynamicObject& other, PairContact contact, PairContact otherContact);
    // The closing of a test with both objects moving, this side's object
    // being the one the test runs on: a side with a contact of its own adds
    // its own record, one without adds the mirror of the partner's. A side
    // whose own sweep saw nothing approach has its flag raised with the
    // partner's contact (and is placed at the end of the sub-step at the
    // latest). Writes both flags out.
    void CloseBothMoving(PairSide& partner, PairContact contact, PairContact partnerContact, uint8_t* flag,
                         uint8_t* partnerFlag);
    // With a flag of its own raised only by the partner's contact, the side
    // is placed no later than the end of the sub-step.
    void HoldAtEndOfSubStep()
    {
        hit = true;
        if (*fraction > 1.0f)
            *fraction = 1.0f;
    }

    DynamicObject& object;
    DGEO_C& record;
    float* fraction;
    float spareFraction = 2.0f;
    float limit;
    bool hit = false;
    // Some end point or shape of this side's sweep came towards the other.
    bool approached = false;
    bool lineWritten = false;
    bool circleWritten = false;

private:
    void DropSubStep();
    void MarkWritten(PairContact contact);
};

// The per-pair steps of the swept tests.
struct DynamicObject::PairSweep
{
    using Vector2D = Math::Vector2D;

    // Resting segment `segment` of S against resting circle `circle` of C:
    // one record in each object for a touching pair. The object the test
    // runs on writes and adds its record first.
    static bool TestRestingSegmentCircle(DynamicObject& S, size_t segment, DynamicObject& C, size_t circle,
                                         bool segmentOwnerFirst);

    // A segment of the mover, swept from `start` to `end` over the sub-step,
    // with what its sweeps against every held segment share: its front at
    // the start, its end points at the end of the step, and each end point's
    // motion over the sub-step (length and direction).
    struct MovingSegment
    {
        Vector2D start[2]; // A, B at the sub-step's start
        Vector2D end[2];   // A, B at its end
        Vector2D front;
        Vector2D finals[2];
        Vector2D direction[2];
        float length[2];
        int32_t userId;

        void Prepare(const Math::Matrix3x3& poseFinal, const Math::LineSegment2D& local);
    };
    // Segment i of `object` over the sub-step from pose0 to pose1 (from its
    // previous place on the first sub-step); its working segment takes pose1.
    static void PrepareMoving(DynamicObject& object, size_t i, const Math::Matrix3x3& pose0,
                              const Math::Matrix3x3& pose1, const Math::Matrix3x3& poseFinal, bool first,
                              MovingSegment& moving);
    // A segment held still, as one mover sees it: its direction, and each end
    // point's motion along that mover's motion reversed (length, direction).
    struct HeldSegment
    {
        Vector2D points[2]; // A, B
        Vector2D direction;
        Vector2D backDirection[2];
        float backLength[2];
        int32_t userId;

        void Prepare(const DynamicObject& mover, float t1, float s);
    };
    // One sweep of a moving segment against a held one, recording into the
    // mover's side.
    struct SegmentPass
    {
        const DynamicObject* mover;
        Vector2D pivot; // where the mover turns about at the sub-step's start
        const MovingSegment* moving;
        const HeldSegment* held;
        float s; // sub-step length
        float t0;
        float t1;
        float rest; // the rest of the step from t0
    };
    static void SweepSegments(PairSide& side, const SegmentPass& pass);

    // A segment of its owner at the sub-step's end against a circle held
    // still; the segment's motion over the sub-step is its owner's.
    struct SegmentAgainstCircle
    {
        const DynamicObject* owner;
        Vector2D a1;
        Vector2D b1;
        Vector2D direction; // normalised b1 - a1; the caller skips a segment without length
        Math::Circle2D circle;
        float s;
        float t1;
        float rest; // the rest of the step from t1
        int32_t circleUserId;
        int32_t segmentUserId;
    };
    // The side counts as approached when a direction test of the segment's
    // motion passes.
    static void SweepSegmentAgainstCircle(PairSide& side, const SegmentAgainstCircle& sweep);

    // A circle of its owner moving from c0 to c1 over the sub-step against a
    // segment held still.
    struct CircleAgainstSegment
    {
        const DynamicObject* owner;
        Vector2D c0;
        Vector2D c1;
        Vector2D cFinal; // the centre at the end of the step
        float radius;
        Vector2D s0;
        Vector2D s1;
        float s;
        float t1;
        int32_t segmentUserId;
        int32_t circleUserId;
    };
    static void SweepCircleAgainstSegment(PairSide& side, const CircleAgainstSegment& sweep);

    // A circle moving from e to e1 against a circle held still. The penetration
    // is measured from the moving circle's centre `during` for a contact in
    // the sub-step, from `atStart` for an overlap at its start. The side
    // counts as approached when the moving circle comes towards the still one.
    struct CircleAgainstCircle
    {
        Vector2D e;
        Vector2D e1;
        float movingRadius;
        Math::Circle2D still;
        Vector2D during;
        Vector2D atStart;
        int32_t stillUserId;
        int32_t movingUserId;
    };
    static void SweepCircleAgainstCircle(PairSide& side, const CircleAgainstCircle& sweep);
};

} // namespace Collision2D
