#pragma once
// Rectangles, contact records and the per-object collision results, and the
// collision assets (actors, animations, frames) that moving objects take their
// shapes from.

#include "Collision_GeometricCollision.h"
#include "Core_Base.h"
#include "Core_Memory.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core
{
class File;
}

namespace Collision2D
{

// ---------------------------------------------------------------------------
// Rectangles

// Axis-aligned rectangle; the y axis points up, so a well-formed rectangle has
// top >= bottom and right >= left (nothing enforces it). A rectangle without
// given values holds zeros.
struct LumRect
{
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    LumRect() = default;
    LumRect(float top_, float left_, float right_, float bottom_)
        : top(top_), left(left_), right(right_), bottom(bottom_)
    {
    }

    bool operator==(const LumRect& o) const
    {
        return top == o.top && left == o.left && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const LumRect& o) const { return !(*this == o); }

    // Pushes a userdata holding the rectangle's address with the metatable
    // "LumRect". A plain member: the rectangle stays a 16-byte value
    // without a table of virtual operations. Its holder keeps ownership.
    void PushToScript(lua_State* state);

    // top, left, right, bottom as 4-byte floats (16 bytes).
    void Save(Core::File& file) const;
    void Load(Core::File& file);
};

// Whether the two closed rectangles share at least one point (touching counts).
bool RectanglesOverlap(const LumRect& a, const LumRect& b);
// Writes the intersection to out (always) and returns 1 when it is at least
// one whole unit wide and high, else 0.
int IntersectRectangles(const LumRect& a, const LumRect& b, LumRect& out);
// The smallest rectangle holding both.
void UniteRectangles(const LumRect& a, const LumRect& b, LumRect& out);
// Axis-aligned bounds of `local` turned by `degrees` about the local origin,
// then moved by (dx, dy). Exactly 0 and 360 degrees skip the rotation.
void RotateBoundingRectangle(const LumRect& local, LumRect& out, float dx, float dy, float degrees);

// ---------------------------------------------------------------------------
// Contact records
//
// Lists are pre-filled with default records and grow in fixed steps; a count
// says how many records belong to the current step. The record at the
// position of the count is the open record: a test writes it, then adds it.

// Marks a shape-id slot that holds no shape id.
constexpr int32_t NoUserId = 192038273;

// Keeps `written` past the record at `index`: the lists note how far they
// were written since their last reset, so that a reset visits only those
// records.
template <class Count>
inline void NoteWritten(int32_t& written, Count index)
{
    if (int64_t(index) >= int64_t(written))
        written = int32_t(index) + 1;
}

// Head of the point-contact records and of the geometric and tile-map records.
class COLLISION_C
{
public:
    virtual void Save(Core::File& file) const;
    virtual void Load(Core::File& file);

    uint32_t id = 0;                 // collision id of the other party
    Math::Vector2D contactPosition;  // this object's stored position at the contact
    float contactOrientation = 0.0f; // its orientation then, degrees
    float penetrationDistance = 0.0f;
};

// The fields that circle and line-segment contacts share.
class ShapeContactRecord : public COLLISION_C
{
public:
    ShapeContactRecord();

    // Head, then per slot: point, normal, circle user id, segment user id;
    // then the point count and the other shape's user id (124 bytes). All four
    // slots are written whatever the point count.
    void Save(Core::File& file) const override;
    void Load(Core::File& file) override;

    void* otherUserData = nullptr;
    Math::Vector2D contactPoint[4];
    Math::Vector2D normal[4];
    int32_t numberOfIntersectedPoints = 0;
    uint32_t userId = 0;
    int32_t myCircleUserId[4];
    int32_t myLineSegmentUserId[4];
};

// Contact with a circle (a static circle, or a circle of another moving object).
class CIR_C final : public ShapeContactRecord
{
};

// Contact with a line segment.
class LNS_C final : public ShapeContactRecord
{
};

// Geometric contact with another moving object: its segment and circle
// contacts in two growable lists.
class DGEO_C final : public COLLISION_C
{
public:
    DGEO_C();

    void Save(Core::File& file) const override;
    void Load(Core::File& file) override;

    // Add the open LNS_C or CIR_C of the record.
    void AddLineSegmentRecord();
    void AddCircleRecord();

    // The open record, to be written: it counts as written until the next
    // ResetShapeRecords.
    LNS_C& GetOpenLineSegmentRecord()
    {
        NoteWritten(m_WrittenLineSegments, currentLineSegmentsNumber);
        return lineSegments[size_t(currentLineSegmentsNumber)];
    }
    CIR_C& GetOpenCircleRecord()
    {
        NoteWritten(m_WrittenCircles, currentCirclesNumber);
        return circles[size_t(currentCirclesNumber)];
    }

    // Empties both lists for a new step: counts to 0, and slot 0 of the
    // shape ids of each record within the buffer sizes to NoUserId (the
    // readers that scan beyond the counts compare that slot first). Only the
    // records written since the last call are visited; the others hold those
    // values already. True when written records beyond a buffer size are
    // left as they are (a later, larger buffer takes them in).
    bool ResetShapeRecords();

    void* otherUserData = nullptr;
    std::vector<LNS_C> lineSegments;
    std::vector<CIR_C> circles;
    int32_t currentLineSegmentsNumber = 0;
    int32_t currentCirclesNumber = 0;
    int32_t deltaBuffer = 5;
    int32_t buffer_LineSegments = 5;
    int32_t buffer_Circles = 5;

private:
    // The records from these positions on hold what ResetShapeRecords writes.
    int32_t m_WrittenLineSegments = 0;
    int32_t m_WrittenCircles = 0;
};

// Tile cell met by a moving object: cell data only.
struct TMAP_DATA_BASE
{
    uint8_t id = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t collisionSide = 0;
    int32_t hotSpotIndex = 0;

    void Save(Core::File& file) const; // 17 bytes
    void Load(Core::File& file);
};

// Tile cell entered by a moving object, with position, normal and angle.
struct TMAP_DATA : TMAP_DATA_BASE
{
    Math::Vector2D position;
    Math::Vector2D normal;
    float zAngle = 0.0f;

    void Save(Core::File& file) const; // 37 bytes
    void Load(Core::File& file);
};

// Contact with a tile map. Its counts and buffer sizes are unsigned.
class TMAP_C final : public COLLISION_C
{
public:
    TMAP_C();

    void Save(Core::File& file) const override;
    void Load(Core::File& file) override;

    // Raise the count (growing the list when it reaches its buffer size), then
    // store the entry at the count minus one.
    void AddNewEntry(TMAP_DATA entry);
    void AddStaticEntry(TMAP_DATA_BASE entry);

    void* otherUserData = nullptr;
    uint32_t deltaBuffer = 5;
    uint32_t currentNewIdsNumber = 0;
    uint32_t currentStaticIdsNumber = 0;
    uint32_t buffer_NewIds = 20;
    uint32_t buffer_StaticIds = 20;
    std::vector<TMAP_DATA> newEntries;
    std::vector<TMAP_DATA_BASE> staticEntries;
};

// Contact of two moving objects' bounding rectangles.
struct BRECT_C
{
    void* otherUserData = nullptr;
    uint32_t id = 0;
    LumRect rectangleIntersection;
    Math::Vector2D contactPosition;
    float contactOrientation = 0.0f;

    // id, the intersection, the position, the orientation (32 bytes).
    void Save(Core::File& file) const;
    void Load(Core::File& file);
};

// The contacts of one moving object in the current step.
class CollisionResults
{
public:
    CollisionResults();
    // Empty lists, for an object that Load fills: loading makes every list
    // anew, so the default records would only be made to be dropped.
    explicit CollisionResults(ForLoading) {}

    void AddBoundingRectangleContact();
    void AddGeometricContact();
    void AddCircleContact();
    void AddLineSegmentContact();
    void AddTileMapContact();

    // The open record of a list, to be written: it counts as written until
    // the next Reset.
    BRECT_C& GetOpenBoundingRectangleContact() { return brectContacts[size_t(brectCount)]; }
    DGEO_C& GetOpenGeometricContact()
    {
        NoteWritten(m_WrittenGeometric, dgeoCount);
        return dgeoContacts[size_t(dgeoCount)];
    }
    CIR_C& GetOpenCircleContact()
    {
        NoteWritten(m_WrittenCircles, circleCount);
        return circleContacts[size_t(circleCount)];
    }
    LNS_C& GetOpenLineSegmentContact()
    {
        NoteWritten(m_WrittenLineSegments, lineSegmentCount);
        return lineSegmentContacts[size_t(lineSegmentCount)];
    }
    TMAP_C& GetOpenTileMapContact()
    {
        NoteWritten(m_WrittenTileMaps, tileMapCount);
        return tileMapContacts[size_t(tileMapCount)];
    }

    // Empties the container for a new step: counts to 0 and the shape-id slots
    // that readers compare back to NoUserId; the rest keeps earlier values.
    // It runs for every moving object every step, so it visits only the
    // records written since the last reset (the open records handed out and
    // the counted ones): every other record holds those values already.
    void Reset();

    // Per list: buffer size, count, the counted records; then deltaBuffer and
    // spareDeltaBuffer. A fresh container writes 48 bytes.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    // True when any of the five lists holds a contact of this step.
    bool HasContacts() const
    {
        return brectCount > 0 || dgeoCount > 0 || circleCount > 0 || lineSegmentCount > 0 || tileMapCount > 0;
    }

    std::vector<BRECT_C> brectContacts;
    std::vector<DGEO_C> dgeoContacts;
    std::vector<CIR_C> circleContacts;       // static circles
    std::vector<LNS_C> lineSegmentContacts;  // static line segments
    std::vector<TMAP_C> tileMapContacts;
    int32_t brectBuffer = 5;
    int32_t dgeoBuffer = 5;
    int32_t circleBuffer = 5;
    int32_t lineSegmentBuffer = 5;
    int32_t tileMapBuffer = 20;
    int32_t brectCount = 0;
    int32_t dgeoCount = 0;
    int32_t circleCount = 0;
    int32_t lineSegmentCount = 0;
    int32_t tileMapCount = 0;
    int32_t deltaBuffer = 5;
    int32_t spareDeltaBuffer = 20; // saved, loaded and copied; nothing reads it

private:
    // The records from these positions on hold what Reset writes (the
    // bounding-rectangle records have nothing reset).
    int32_t m_WrittenGeometric = 0;
    int32_t m_WrittenCircles = 0;
    int32_t m_WrittenLineSegments = 0;
    int32_t m_WrittenTileMaps = 0;
};

// ---------------------------------------------------------------------------
// Collision assets

// One frame of a collision animation: a bounding rectangle and lists of
// segments, circles and hot spots in object-local units, each in four flip
// variants. The frame owns its shapes.
class CollisionFrame : public Core::Base
{
public:
    CollisionFrame() = default;
    CollisionFrame(const CollisionFrame&) = delete;
    CollisionFrame& operator=(const CollisionFrame&) = delete;
    ~CollisionFrame() override;

    void PushToScript(lua_State* state) override;

    // With flip false the mirrored variants are copies of the given value;
    // with flip true they follow the mirror rules.
    void SetBoundingRectangle(const LumRect& rectangle, bool flip);
    void AddCollisionLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, int32_t userId, bool flip);
    void AddCollisionCircle(const Math::Vector2D& centre, float radius, int32_t userId, bool flip);
    void AddCollisionHotSpot(const Math::Vector2D& point, bool flip);

    const LumRect& GetBoundingRectangle(FlipVariant variant) const;

    const std::vector<DynamicCollisionLineSegment*>& GetCollisionLineSegments() const { return collisionLineSegments; }
    const std::vector<DynamicCollisionCircle*>& GetCollisionCircles() const { return collisionCircles; }
    const std::vector<DynamicCollisionHotSpot*>& GetCollisionHotSpots() const { return collisionHotSpots; }

    // The four rectangles, then each shape list with its i32 count.
    void Save(Core::File& file) const;
    // Used on a fresh frame: appends the shapes it reads.
    void Load(Core::File& file);

    LumRect boundingRectangleNoFlip;
    LumRect boundingRectangleHVFlip;
    LumRect boundingRectangleHFlip;
    LumRect boundingRectangleVFlip;
    std::vector<DynamicCollisionLineSegment*> collisionLineSegments;
    std::vector<DynamicCollisionCircle*> collisionCircles;
    std::vector<DynamicCollisionHotSpot*> collisionHotSpots;
};

// A list of frames; it does not own them.
class CollisionAnimation : public Core::Base
{
public:
    void PushToScript(lua_State* state) override;

    void AddCollisionFrame(CollisionFrame* frame);
    const std::vector<CollisionFrame*>& GetCollisionFrames() const { return collisionFrames; }

    // i32 frame count, then each frame (the actor's Save writes this form).
    void Save(Core::File& file) const;
    // Reads the frame count, creates that many frames, appends them and
    // loads each.
    void Load(Core::File& file);

    std::vector<CollisionFrame*> collisionFrames;
};

// A list of animations; it does not own them. The game's asset list owns the
// whole tree (see DeleteActorTree).
class CollisionActor : public Core::Base
{
public:
    void PushToScript(lua_State* state) override;

    void AddCollisionAnimation(CollisionAnimation* animation);
    const std::vector<CollisionAnimation*>& GetCollisionAnimations() const { return collisionAnimations; }

    // The frame the indices name, or null when either is out of range.
    CollisionFrame* FindFrame(int32_t animationIndex, int32_t frameIndex) const;

    // i32 animation count, then each animation's frame count and frames.
    void Save(Core::File& file) const;
    // Used on a fresh actor: creates the animations and frames it reads.
    void Load(Core::File& file);

    std::vector<CollisionAnimation*> collisionAnimations;
};

// Deletes an actor with the tree it lists, as the game's asset list does when
// it is cleared: every frame of every animation, then each animation, then the
// actor. Null is ignored.
void DeleteActorTree(CollisionActor* actor);

} // namespace Collision2D
