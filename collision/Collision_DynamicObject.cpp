/*
 * Holds a moving collision shape set taken from a collision actor's frames, places the current
 * frame's shapes in world space at the previous and current pose each step, and sweeps its
 * bounding rectangle against another object in sub-steps. AddCollisionData and SetCollisionActor
 * size the per-kind world stores from the actor's largest frames. PrepareStep then picks the flip
 * variant and computes motion, sub-step count, rectangles and world shapes. TestBoundingRectangles
 * relies on what PrepareStep left on both objects, so both must be prepared first in each step.
 * Save and Load must keep the same field order, and the sub-step maximum is one value shared by
 * all objects and carried in every stream.
 */
#include "Collision_DynamicObject.h"

#include "Collision_StreamLimits.h"
#include "Core_File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Collision2D
{

namespace
{
// Upper bound on sub-steps per step, shared by every object. It changes only through
// SetMaximumInterpolationValue, which ignores values below 2, and through Load, which applies the
// value stored in the stream.
int32_t g_MaximumInterpolationValue = DefaultMaximumInterpolationValue;

// Geometry placed for a frame shape that lacks its variant: a point at the
// object's origin, which touches nothing it would not touch anyway.
const Math::LineSegment2D MissingLineSegment;
const Math::Circle2D MissingCircle(Math::Vector2D(), 0.0f);
const Math::Vector2D MissingHotSpot;

// Returned by the shape getters when no frame is current, so callers always receive a valid
// reference.
const std::vector<DynamicCollisionLineSegment*> NoLineSegments;
const std::vector<DynamicCollisionCircle*> NoCircles;
const std::vector<DynamicCollisionHotSpot*> NoHotSpots;

// Appends three copies of each shape's unflipped variant (previous, current,
// working) side by side to the kind's store, and points the three world lists
// at them. The store is one block per object: the step places the previous
// and the current copy of a shape together, and the object's shapes do not
// lie about the heap one by one.
template <class Geometry, class Shape>
void AppendWorldCopies(const std::vector<Shape*>& shapes, const Geometry& missing, std::vector<Geometry>& store,
                       std::vector<Geometry*>& previous, std::vector<Geometry*>& current,
                       std::vector<Geometry*>& working)
{
    // Every pointer is taken only after all pushes, because push_back may reallocate and move the
    // elements. Count comes from the whole store, so earlier entries are re-pointed too. Example:
    // an empty store and 4 shapes give 12 entries and count 4, with previous[1] at store[3],
    // current[1] at store[4] and working[1] at store[5].
    store.reserve(store.size() + 3 * shapes.size());
    for (const Shape* shape : shapes)
    {
        // A null shape, or one without an unflipped variant, gets the placeholder geometry.
        const Geometry* source = shape ? shape->GetVariant(NoFlip) : nullptr;
        const Geometry& value = source ? *source : missing;
        for (int copy = 0; copy < 3; ++copy)
            store.push_back(value);
    }
    const size_t count = store.size() / 3;
    previous.resize(count);
    current.resize(count);
    working.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        previous[i] = &store[3 * i];
        current[i] = &store[3 * i + 1];
        working[i] = &store[3 * i + 2];
    }
}

// The pointer lists are cleared together with the store so that no pointer outlives the element it
// points into.
template <class Geometry>
void ClearWorldShapes(std::vector<Geometry>& store, std::vector<Geometry*>& previous,
                      std::vector<Geometry*>& current, std::vector<Geometry*>& working)
{
    previous.clear();
    current.clear();
    working.clear();
    store.clear();
}

// Points every selection entry of the frame's shapes at the chosen variant.
template <class Geometry, class Shape>
void SelectVariants(const std::vector<Shape*>& shapes, FlipVariant variant, const Geometry& missing,
                    std::vector<const Geometry*>& selection)
{
    // The selection only grows, so it ends up as long as the largest frame seen. PrepareStep never
    // reads entries past the current frame's count, and Save writes this length back.
    if (selection.size() < shapes.size())
        selection.resize(shapes.size(), nullptr);
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const Geometry* geometry = shapes[i] ? shapes[i]->GetVariant(variant) : nullptr;
        // Every entry is non-null, so PrepareStep dereferences it without checking.
        selection[i] = geometry ? geometry : &missing;
    }
}

// Reads a selection-list length. The list stays empty: its entries would
// point to no shape, and the next frame selection makes the ones it needs.
template <class Geometry>
void ReadSelectionLength(Core::File& file, std::vector<const Geometry*>& selection, size_t& length)
{
    // The saved length is kept so that a Save before the next PrepareStep writes the same length
    // back.
    int32_t saved = 0;
    file.ReadValue(saved);
    selection.clear();
    length = size_t(ClampLoadedCount(saved));
}
} // namespace

int32_t GetMaximumInterpolationValue()
{
    return g_MaximumInterpolationValue;
}

void SetMaximumInterpolationValue(int32_t value)
{
    // Values of 1 or less leave the current maximum unchanged, so at least two sub-steps are
    // always allowed.
    if (value > 1)
        g_MaximumInterpolationValue = value;
}

// ---------------------------------------------------------------------------
// Construction

DynamicObject::DynamicObject()
{
    InitializeDefaults();
}

// The results start in their loading form, and the sub-step count stays 0 until Load reads the
// stored one.
DynamicObject::DynamicObject(ForLoading) : m_Results(ForLoading())
{
    // Members only: Load fills the object. No candidate array yet.
    m_SubStepCount = 0;
}

DynamicObject::DynamicObject(const DynamicObject& source) : MainCollisionObject(source)
{
    // Starts from defaults, then copies only the pose and settings. The layer index is reset to 0,
    // and the results are not copied.
    InitializeDefaults();
    m_LayerIndex = 0;
    CopyPoseAndSettings(source);
    // Sized to the source's candidate capacity. The copy is bounded by both the source's array
    // size and its count, so a negative count copies nothing.
    m_Candidates.assign(size_t(source.GetCandidateCapacity()), 0);
    m_CandidateCount = source.m_CandidateCount;
    std::copy(source.m_Candidates.begin(),
              source.m_Candidates.begin() + std::min<size_t>(source.m_Candidates.size(), size_t(std::max(0, m_CandidateCount))),
              m_Candidates.begin());
    // Builds this object's own world stores from the source's actor, so no pointer into the
    // source's stores is shared. The frame indices and flips copied next make the next PrepareStep
    // select the source's frame, not frame 0.
    AddCollisionData(source.m_Actor, 0, 0);
    m_AnimationIndex = source.m_AnimationIndex;
    m_FrameIndex = source.m_FrameIndex;
    m_HorizontalFlip = source.m_HorizontalFlip;
    m_VerticalFlip = source.m_VerticalFlip;
}

DynamicObject::~DynamicObject()
{
    // Releases only what the object owns; the actor is forgotten, not destroyed.
    ReleaseShapes();
}

void DynamicObject::InitializeDefaults()
{
    m_Kind = KindDynamicObject;
    const LumRect unit(0.0f, 0.0f, 1.0f, 1.0f);
    // Unit rectangles, 10 sub-steps and 5 empty candidate slots until an actor and a step provide
    // real values.
    m_PreviousBounds = m_CurrentBounds = m_SweptBounds = m_SubStepBounds = unit;
    m_SubStepCount = 10;
    m_Candidates.assign(5, 0);
    m_CandidateCount = 0;
    m_BoundingRectangleCheckingTileMap = 1;
}

void DynamicObject::CopyPoseAndSettings(const DynamicObject& source)
{
    // Copies the pose, motion and collision settings, including the centre. The layer, shapes,
    // candidates, results, actor and frame selection are left untouched.
    std::copy(std::begin(source.m_CanCollide), std::end(source.m_CanCollide), std::begin(m_CanCollide));
    m_Displacement = source.m_Displacement;
    m_Rotation = source.m_Rotation;
    m_SubStepDisplacement = source.m_SubStepDisplacement;
    m_SubStepRotation = source.m_SubStepRotation;
    m_Plane = source.m_Plane;
    m_PreviousPosition = source.m_PreviousPosition;
    m_Position = source.m_Position;
    m_SubStepPosition = source.m_SubStepPosition;
    m_Center = source.m_Center;
    m_PreviousOrientation = source.m_PreviousOrientation;
    m_Orientation = source.m_Orientation;
    m_UpdateOnIdle = source.m_UpdateOnIdle;
    m_SparePosition = source.m_SparePosition;
    m_SpareOrientation = source.m_SpareOrientation;
    m_Moved = source.m_Moved;
    m_SubStepCount = source.m_SubStepCount;
    std::copy(std::begin(source.m_CellRange), std::end(source.m_CellRange), std::begin(m_CellRange));
    m_CollisionType = source.m_CollisionType;
    m_CollisionThickness = source.m_CollisionThickness;
    m_BoundingRectangleCheckingTileMap = source.m_BoundingRectangleCheckingTileMap;
}

void DynamicObject::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "DynamicObject");
}

DynamicObject* DynamicObject::Clone() const
{
    return LUMORA_NEW DynamicObject(*this);
}

void DynamicObject::DeleteWorldShapes()
{
    ClearWorldShapes(m_LineSegmentShapes, m_PreviousLineSegments, m_CurrentLineSegments, m_WorkingLineSegments);
    ClearWorldShapes(m_CircleShapes, m_PreviousCircles, m_CurrentCircles, m_WorkingCircles);
    ClearWorldShapes(m_HotSpotShapes, m_PreviousHotSpots, m_CurrentHotSpots, m_WorkingHotSpots);
    // Zero active counts stop anything from indexing the cleared lists before the next
    // PrepareStep.
    m_ActiveLineSegments = m_ActiveCircles = m_ActiveHotSpots = 0;
}

void DynamicObject::ReleaseShapes()
{
    m_Candidates.clear();
    // Gives the candidate memory back, not just the count.
    m_Candidates.shrink_to_fit();
    m_CandidateCount = 0;
    DeleteWorldShapes();
    m_LocalLineSegments.clear();
    m_LocalCircles.clear();
    m_LocalHotSpots.clear();
    m_LoadedLineSegmentSlots = m_LoadedCircleSlots = m_LoadedHotSpotSlots = 0;
    m_LoadedCandidateCapacity = 0;
    m_Actor = nullptr;
    m_CurrentFrame = nullptr;
}

// ---------------------------------------------------------------------------
// Shapes

void DynamicObject::AddCollisionData(CollisionActor* actor, int32_t animationIndex, int32_t frameIndex)
{
    m_Actor = actor;
    // The actor pointer is stored even when null. The bounds take the frame's unflipped rectangle
    // only when the frame is found; otherwise they keep their earlier values.
    m_CurrentFrame = actor ? actor->FindFrame(animationIndex, frameIndex) : nullptr;
    if (m_CurrentFrame)
    {
        const LumRect& bounds = m_CurrentFrame->boundingRectangleNoFlip;
        m_PreviousBounds = m_CurrentBounds = m_SweptBounds = m_SubStepBounds = bounds;
    }
    // BuildWorldLists appends to the stores, so they must be empty beforehand. SetCollisionActor
    // clears them, and a freshly constructed object starts empty.
    if (actor)
        BuildWorldLists(actor);
}

void DynamicObject::BuildWorldLists(CollisionActor* actor)
{
    // The frame with the most shapes of each kind sizes that kind's world
    // lists; a later frame wins only with strictly more, so the first of
    // equally large frames is taken.
    const CollisionFrame* mostSegments = nullptr;
    const CollisionFrame* mostCircles = nullptr;
    const CollisionFrame* mostHotSpots = nullptr;
    for (const CollisionAnimation* animation : actor->collisionAnimations)
    {
        if (!animation)
            continue;
        for (const CollisionFrame* frame : animation->collisionFrames)
        {
            if (!frame)
                continue;
            // Each kind is chosen independently, so line segments and circles may be sized by
            // different frames. Example: frames with 2, 3 and 3 segments choose the second.
            if (!mostSegments || frame->collisionLineSegments.size() > mostSegments->collisionLineSegments.size())
                mostSegments = frame;
            if (!mostCircles || frame->collisionCircles.size() > mostCircles->collisionCircles.size())
                mostCircles = frame;
            if (!mostHotSpots || frame->collisionHotSpots.size() > mostHotSpots->collisionHotSpots.size())
                mostHotSpots = frame;
        }
    }
    // An actor with no frames builds no stores. PrepareStep's minimum with the list sizes then
    // keeps every active count at 0.
    if (mostSegments)
        AppendWorldCopies(mostSegments->collisionLineSegments, MissingLineSegment, m_LineSegmentShapes,
                          m_PreviousLineSegments, m_CurrentLineSegments, m_WorkingLineSegments);
    if (mostCircles)
        AppendWorldCopies(mostCircles->collisionCircles, MissingCircle, m_CircleShapes, m_PreviousCircles,
                          m_CurrentCircles, m_WorkingCircles);
    if (mostHotSpots)
        AppendWorldCopies(mostHotSpots->collisionHotSpots, MissingHotSpot, m_HotSpotShapes, m_PreviousHotSpots,
                          m_CurrentHotSpots, m_WorkingHotSpots);
}

void DynamicObject::SetCollisionActor(CollisionActor* actor, int32_t animationIndex, int32_t frameIndex)
{
    // Clearing first makes AddCollisionData append to empty stores. Resetting the loaded slot
    // counts makes Save write only the new selection lengths.
    DeleteWorldShapes();
    m_LocalLineSegments.clear();
    m_LocalCircles.clear();
    m_LocalHotSpots.clear();
    m_LoadedLineSegmentSlots = m_LoadedCircleSlots = m_LoadedHotSpotSlots = 0;
    AddCollisionData(actor, animationIndex, frameIndex);
}

void DynamicObject::SetCurrentCollisionFrame(int32_t animationIndex, int32_t frameIndex, bool horizontalFlip,
                                             bool verticalFlip)
{
    // Only records the choice; the frame is looked up and applied in PrepareStep.
    m_AnimationIndex = animationIndex;
    m_FrameIndex = frameIndex;
    m_HorizontalFlip = horizontalFlip ? 1 : 0;
    m_VerticalFlip = verticalFlip ? 1 : 0;
}

const std::vector<DynamicCollisionLineSegment*>& DynamicObject::GetLineSegments() const
{
    // Returns the frame's own shape list, with every flip variant, not the world copies. It
    // reflects the frame found by the last PrepareStep or AddCollisionData.
    return m_CurrentFrame ? m_CurrentFrame->collisionLineSegments : NoLineSegments;
}

const std::vector<DynamicCollisionCircle*>& DynamicObject::GetCircles() const
{
    return m_CurrentFrame ? m_CurrentFrame->collisionCircles : NoCircles;
}

const std::vector<DynamicCollisionHotSpot*>& DynamicObject::GetHotSpots() const
{
    return m_CurrentFrame ? m_CurrentFrame->collisionHotSpots : NoHotSpots;
}

Math::Vector2D DynamicObject::GetCurrentHotSpot(uint32_t number) const
{
    // Only the low 8 bits select the hot spot, so 0x105 reads hot spot 5. An index beyond the list
    // or a null entry gives the zero vector.
    const size_t index = number & 0xFFu;
    if (index < m_CurrentHotSpots.size() && m_CurrentHotSpots[index])
        return *m_CurrentHotSpots[index];
    return Math::Vector2D();
}

// ---------------------------------------------------------------------------
// Pose

void DynamicObject::SetPosition(const Math::Vector2D& position)
{
    // The stored position is the world position minus the centre.
    m_Position = position - m_Center;
}

void DynamicObject::SetOldPosition(const Math::Vector2D& position)
{
    m_PreviousPosition = position - m_Center;
}

void DynamicObject::SetCenter(const Math::Vector2D& centre)
{
    // Keeps the world position (stored plus centre) fixed. Example: stored 10 with centre 2 is
    // world 12; SetCenter(5) makes stored 7, still world 12.
    m_Position = m_Position + m_Center - centre;
    m_Center = centre;
}

void DynamicObject::ResetOldState()
{
    // With previous set equal to current, the displacement and rotation computed below are zero.
    // The current rectangle is rebuilt from the frame's unflipped bounds.
    m_PreviousPosition = m_Position;
    m_PreviousOrientation = m_Orientation;
    if (m_CurrentFrame)
        RotateBoundingRectangle(m_CurrentFrame->boundingRectangleNoFlip, m_CurrentBounds, m_Position.x, m_Position.y,
                                m_Orientation);
    m_Displacement = m_Position - m_PreviousPosition;
    m_Rotation = m_Orientation - m_PreviousOrientation;
}

void DynamicObject::CommitPose()
{
    // Unlike ResetOldState, this leaves the displacement, rotation and bounds as they were.
    m_PreviousPosition = m_Position;
    m_PreviousOrientation = m_Orientation;
}

// A small table of matrices by the bit patterns of their arguments, filled
// as the step asks for them. A matrix found here is the one the same
// arguments would make again.
struct DynamicObject::TransformCache
{
    // A power of two lets the hash be masked to a slot index.
    static constexpr std::size_t Size = 64; // a power of two
    static constexpr std::size_t Words = 5;

    struct Entry
    {
        // The raw bits of the floats, so 0 and -0 are different keys and a NaN can still match
        // itself.
        uint32_t key[Words];
        bool used = false;
        Math::Matrix3x3 matrix;
    };

    // Translation x rotation (three words), and the pose about the centre
    // (five words).
    Entry translationRotation[Size];
    Entry pose[Size];

    // An FNV-1a hash over the five words picks one slot in a direct-mapped table; a different key
    // in that slot overwrites it. The returned reference holds only until a later lookup lands in
    // the same slot.
    template <class Make>
    static const Math::Matrix3x3& Find(Entry (&table)[Size], const float (&values)[Words], Make make)
    {
        uint32_t key[Words];
        std::memcpy(key, values, sizeof key);
        uint32_t hash = 2166136261u;
        for (uint32_t word : key)
            hash = (hash ^ word) * 16777619u;
        Entry& entry = table[(hash ^ (hash >> 15)) & (Size - 1)];
        // Compares bits with memcmp rather than float equality, which NaN would always fail.
        if (!entry.used || std::memcmp(entry.key, key, sizeof key) != 0)
        {
            entry.matrix = make();
            std::memcpy(entry.key, key, sizeof key);
            entry.used = true;
        }
        return entry.matrix;
    }
};

const Math::Matrix3x3& DynamicObject::TranslationRotation(const Math::Vector2D& t, float degrees) const
{
    // The table is allocated on first use.
    if (!m_Transforms)
        m_Transforms.reset(new TransformCache);
    // The two unused words are zero, so these keys always fill all five words.
    const float values[TransformCache::Words] = {t.x, t.y, degrees, 0.0f, 0.0f};
    return TransformCache::Find(m_Transforms->translationRotation, values, [&]() {
        return Math::Matrix3x3::Translation(t) * Math::Matrix3x3::Rotation(degrees);
    });
}

Math::Vector2D DynamicObject::TransformAtFraction(const Math::Vector2D& p, float t) const
{
    // Interpolates the pose linearly through the step: t 0 gives the previous pose and t 1 gives
    // the current one. It rotates about the world origin, not the centre. The cached reference is
    // used at once, before any other lookup.
    return TranslationRotation(m_PreviousPosition + m_Displacement * t, m_PreviousOrientation + m_Rotation * t) * p;
}

Math::Vector2D DynamicObject::CarryAhead(const Math::Vector2D& v, float x) const
{
    // Rotates v by fraction x of the step's rotation, then translates it by fraction x of its
    // displacement.
    return TranslationRotation(m_Displacement * x, x * m_Rotation) * v;
}

Math::Vector2D DynamicObject::CarryBack(const Math::Vector2D& v, float x) const
{
    // The same construction with the fraction negated.
    return TranslationRotation(m_Displacement * -x, -x * m_Rotation) * v;
}

namespace
{
Math::Matrix3x3 PoseAbout(const Math::Vector2D& pivot, float orientation, const Math::Vector2D& back)
{
    // Rotation about the pivot. Example: centre (1,0), stored position (5,0) and orientation 0
    // send the local point (1,0) to (0,0), then to (6,0), the world position.
    return Math::Matrix3x3::Translation(pivot) * Math::Matrix3x3::Rotation(orientation) *
           Math::Matrix3x3::Translation(back);
}
} // namespace

Math::Matrix3x3 DynamicObject::PoseMatrix(const Math::Vector2D& storedPosition, float orientation) const
{
    if (!m_Transforms)
        m_Transforms.reset(new TransformCache);
    const Math::Vector2D pivot = storedPosition + m_Center;
    const Math::Vector2D back = -m_Center;
    const float values[TransformCache::Words] = {pivot.x, pivot.y, orientation, back.x, back.y};
    // Returned by value, so the matrix is copied out of the slot before a later lookup can
    // overwrite it.
    return TransformCache::Find(m_Transforms->pose, values, [&]() { return PoseAbout(pivot, orientation, back); });
}

Math::Matrix3x3 DynamicObject::UncachedPoseMatrix(const Math::Vector2D& storedPosition, float orientation) const
{
    // Same result as PoseMatrix without reading or filling the table; PrepareStep uses this form.
    return PoseAbout(storedPosition + m_Center, orientation, -m_Center);
}

Math::Matrix3x3 DynamicObject::PoseMatrixAtFraction(float t) const
{
    return PoseMatrix(m_PreviousPosition + m_Displacement * t, m_PreviousOrientation + m_Rotation * t);
}

Math::Vector2D DynamicObject::PivotAtFraction(float t) const
{
    // World pivot (stored position plus centre) at fraction t of the step.
    return m_PreviousPosition + m_Displacement * t + m_Center;
}

Math::Vector2D DynamicObject::BackMotion(const Math::Vector2D& q, float t1, float subStep) const
{
    // Offset of q from the pivot at t1, carried back by subStep of the step's motion, returned as
    // the change that carrying makes.
    const Math::Vector2D w = q - PivotAtFraction(t1);
    return CarryBack(w, subStep) - w;
}

Math::Vector2D DynamicObject::FinalPosition(const Math::Vector2D& q, float t) const
{
    const Math::Vector2D pivot = PivotAtFraction(t);
    // Carries q from the pose at t through the remaining 1 - t of the step, turning about the
    // pivot at t.
    return pivot + CarryAhead(q - pivot, 1.0f - t);
}

// ---------------------------------------------------------------------------
// Settings

uint32_t DynamicObject::SetCanCollid(uint32_t plane, bool canCollide)
{
    // Only the low 8 bits count, so plane 0x102 sets entry 2. Entry 255 is never written (0x1FF is
    // ignored); it is still returned.
    const uint32_t entry = plane & 0xFFu;
    if (entry != 255u)
        m_CanCollide[entry] = canCollide ? 1 : 0;
    return entry;
}

void DynamicObject::SetCellRange(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow)
{
    // Columns then rows, in the order Save and Load use for the array.
    m_CellRange[0] = firstColumn;
    m_CellRange[1] = lastColumn;
    m_CellRange[2] = firstRow;
    m_CellRange[3] = lastRow;
}

void DynamicObject::AddCandidate(int32_t index)
{
    // A linear search makes adding an index already present a no-op.
    for (int32_t i = 0; i < m_CandidateCount; ++i)
        if (m_Candidates[size_t(i)] == index)
            return;
    // A full array grows to the larger of count + 5 and the capacity recorded by Load.
    if (m_Candidates.size() <= size_t(m_CandidateCount))
        m_Candidates.resize(std::max(size_t(m_CandidateCount) + 5, m_LoadedCandidateCapacity), 0);
    m_Candidates[size_t(m_CandidateCount)] = index;
    ++m_CandidateCount;
    // A loaded array takes the capacity it was saved with before it grows.
    if (size_t(m_CandidateCount) >= m_Candidates.size())
        m_Candidates.resize(m_Candidates.size() < m_LoadedCandidateCapacity ? m_LoadedCandidateCapacity
                                                                            : m_Candidates.size() + 5,
                            0);
}

// ---------------------------------------------------------------------------
// Per-step preparation

void DynamicObject::PrepareStep()
{
    // The frame is looked up again each step from the recorded indices. Without a frame only the
    // active counts are cleared; results, motion, bounds and candidates keep their earlier values.
    m_CurrentFrame = m_Actor ? m_Actor->FindFrame(m_AnimationIndex, m_FrameIndex) : nullptr;
    if (!m_CurrentFrame)
    {
        m_ActiveLineSegments = m_ActiveCircles = m_ActiveHotSpots = 0;
        return;
    }

    // Results are cleared only when the step has a frame to work with.
    m_Results.Reset();

    // Exact comparisons: any change, a NaN included, counts as motion.
    m_Moved = (m_PreviousPosition != m_Position || !(m_PreviousOrientation == m_Orientation)) ? 1 : 0;
    m_Displacement = m_Position - m_PreviousPosition;
    m_Rotation = m_Orientation - m_PreviousOrientation;

    // One sub-step per world unit of travel or per degree of turn, rounded,
    // between 1 and the engine's maximum. The bound is tested in floating
    // point first, so NaN and values beyond the integer range take the
    // maximum instead of an undefined conversion.
    const int32_t maximum = std::max(GetMaximumInterpolationValue(), 1);
    // Example: displacement (3,4) and rotation 2 give travel 5.5 and turn 2.5, so 5 sub-steps of
    // (0.6,0.8) and 0.4 degrees. No motion gives 0.5, truncated to 0 and raised to 1. A larger
    // value above the maximum takes the maximum.
    const float turn = std::fabs(m_Rotation) + 0.5f;
    const float travel = m_Displacement.Length() + 0.5f;
    const float larger = travel > turn ? travel : turn;
    if (std::isnan(turn) || std::isnan(travel) || !(larger < float(maximum)))
        m_SubStepCount = maximum;
    else
        m_SubStepCount = std::max(int32_t(larger), 1);
    const float inverse = 1.0f / float(m_SubStepCount);
    m_SubStepDisplacement = m_Displacement * inverse;
    m_SubStepRotation = m_Rotation * inverse;

    const FlipVariant variant = SelectFlipVariant(m_HorizontalFlip != 0, m_VerticalFlip != 0);
    const CollisionFrame& frame = *m_CurrentFrame;
    SelectVariants(frame.collisionLineSegments, variant, MissingLineSegment, m_LocalLineSegments);
    SelectVariants(frame.collisionCircles, variant, MissingCircle, m_LocalCircles);
    SelectVariants(frame.collisionHotSpots, variant, MissingHotSpot, m_LocalHotSpots);
    // The flipped frame rectangle, which both posed rectangles below start from.
    m_LocalBounds = frame.GetBoundingRectangle(variant);

    RotateBoundingRectangle(m_LocalBounds, m_PreviousBounds, m_PreviousPosition.x, m_PreviousPosition.y,
                            m_PreviousOrientation);
    RotateBoundingRectangle(m_LocalBounds, m_CurrentBounds, m_Position.x, m_Position.y, m_Orientation);
    // The swept rectangle covers the rectangles at both ends of the step.
    UniteRectangles(m_PreviousBounds, m_CurrentBounds, m_SweptBounds);

    // World shapes: only the current frame's shapes, never beyond the lists
    // the actor sized.
    m_ActiveLineSegments = std::min(frame.collisionLineSegments.size(), m_PreviousLineSegments.size());
    m_ActiveCircles = std::min(frame.collisionCircles.size(), m_PreviousCircles.size());
    m_ActiveHotSpots = std::min(frame.collisionHotSpots.size(), m_PreviousHotSpots.size());

    const Math::Matrix3x3 previousPose = UncachedPoseMatrix(m_PreviousPosition, m_PreviousOrientation);
    // Computed without the cache, once per step, and shared by every shape.
    const Math::Matrix3x3 currentPose = UncachedPoseMatrix(m_Position, m_Orientation);
    for (size_t i = 0; i < m_ActiveLineSegments; ++i)
    {
        const Math::LineSegment2D& local = *m_LocalLineSegments[i];
        // Writes through the pointer lists into the store. The working copies are not touched
        // here.
        m_PreviousLineSegments[i]->pointA = previousPose * local.pointA;
        m_PreviousLineSegments[i]->pointB = previousPose * local.pointB;
        m_CurrentLineSegments[i]->pointA = currentPose * local.pointA;
        m_CurrentLineSegments[i]->pointB = currentPose * local.pointB;
    }
    for (size_t i = 0; i < m_ActiveCircles; ++i)
    {
        const Math::Circle2D& local = *m_LocalCircles[i];
        m_PreviousCircles[i]->center = previousPose * local.center;
        m_PreviousCircles[i]->radius = local.radius;
        m_CurrentCircles[i]->center = currentPose * local.center;
        m_CurrentCircles[i]->radius = local.radius;
    }
    // Hot spots at the current pose are placed from the previous pose plus
    // the step's motion.
    const Math::Matrix3x3 movedPose =
        UncachedPoseMatrix(m_PreviousPosition + m_Displacement, m_PreviousOrientation + m_Rotation);
    for (size_t i = 0; i < m_ActiveHotSpots; ++i)
    {
        *m_PreviousHotSpots[i] = previousPose * *m_LocalHotSpots[i];
        *m_CurrentHotSpots[i] = movedPose * *m_LocalHotSpots[i];
    }

    // Candidates start empty each prepared step; the array keeps its size.
    m_CandidateCount = 0;
}

// ---------------------------------------------------------------------------
// Bounding-rectangle sweep

void DynamicObject::TestBoundingRectangles(DynamicObject& other, uint8_t layerIndex)
{
    DynamicObject& self = *this;
    // Starts from the rectangles that PrepareStep left at the previous pose.
    LumRect working[2] = {self.m_PreviousBounds, other.m_PreviousBounds};
    DynamicObject* objects[2] = {&self, &other};
    // The pair walks as many sub-steps as its busier member. Only when both counts are 0 or less,
    // which only a loaded or not yet prepared object can have, is nothing tested.
    const int32_t n = std::max(self.m_SubStepCount, other.m_SubStepCount);
    if (n < 1)
        return;
    const float step = 1.0f / float(n);
    LumRect intersection;
    float t = 0.0f;
    bool met = false;
    // Walks t = i/n and stops at the first overlap. Example: n 4 tries 0.25, 0.5, 0.75 and 1.
    for (int32_t i = 1; i <= n && !met; ++i)
    {
        t = float(i) * step;
        LumRect advanced[2];
        for (int k = 0; k < 2; ++k)
        {
            DynamicObject& object = *objects[k];
            // The transform of the origin: the stored position interpolated to t, without the
            // centre.
            object.m_SubStepPosition = object.TransformAtFraction(Math::Vector2D(), t);
            // Each rectangle advances by its own object's sub-step motion,
            // turning about the world origin; an object with fewer sub-steps
            // than the pair therefore runs ahead of its own motion.
            RotateBoundingRectangle(working[k], advanced[k], object.m_SubStepDisplacement.x,
                                    object.m_SubStepDisplacement.y, object.m_SubStepRotation);
            object.m_SubStepBounds = advanced[k];
        }
        // Only a result of 1 ends the walk; any other result lets both rectangles advance.
        if (IntersectRectangles(advanced[0], advanced[1], intersection) == 1)
            met = true;
        else
        {
            working[0] = advanced[0];
            working[1] = advanced[1];
        }
    }
    // No overlap at any sub-step records nothing on either object.
    if (!met)
        return;

    // Both objects get a contact naming the other, with the same intersection and fraction t.
    for (int k = 0; k < 2; ++k)
    {
        DynamicObject& object = *objects[k];
        const DynamicObject& partner = *objects[1 - k];
        BRECT_C& record = object.m_Results.GetOpenBoundingRectangleContact();
        record.otherUserData = partner.GetUserData();
        // The id is built from the partner's layer offset by DynamicObjectCodeBase, the given
        // layer index and the partner's plane.
        record.id = PackCollisionId(DynamicObjectCodeBase + partner.m_LayerIndex, layerIndex, partner.m_Plane);
        record.rectangleIntersection = intersection;
        record.contactPosition = object.m_SubStepPosition;
        // Orientation interpolated to the fraction of the first overlap.
        record.contactOrientation = object.m_PreviousOrientation + t * object.m_Rotation;
        object.m_Results.AddBoundingRectangleContact();
    }
}

// ---------------------------------------------------------------------------
// Stream form

void DynamicObject::Save(Core::File& file) const
{
    // The field order is the stream form; Load reads the same fields in the same order.
    SaveHeader(file);                                   // 1
    file.WriteValue(m_AnimationIndex);                  // 2
    file.WriteValue(m_FrameIndex);                      // 3
    // Writes the engine-wide maximum, not anything kept by this object.
    file.WriteValue(GetMaximumInterpolationValue());    // 4
    file.WriteValue(m_LayerIndex);                      // 5
    file.WriteValue(m_Plane);                           // 6
    m_PreviousPosition.Write(file);                     // 7
    m_Position.Write(file);                             // 8
    m_SubStepPosition.Write(file);                      // 9
    file.WriteValue(m_PreviousOrientation);             // 10
    file.WriteValue(m_Orientation);                     // 11
    m_SparePosition.Write(file);                        // 12
    file.WriteValue(m_SpareOrientation);
    m_Displacement.Write(file);                         // 13
    file.WriteValue(m_Rotation);
    m_SubStepDisplacement.Write(file);                  // 14
    file.WriteValue(m_SubStepRotation);
    file.WriteValue(m_UpdateOnIdle);                    // 15
    // The larger of the current selection length and the loaded one, so an object saved again
    // right after Load keeps its lengths.
    file.WriteValue(int32_t(std::max(m_LocalLineSegments.size(), m_LoadedLineSegmentSlots))); // 16
    file.WriteValue(int32_t(std::max(m_LocalCircles.size(), m_LoadedCircleSlots)));
    file.WriteValue(int32_t(std::max(m_LocalHotSpots.size(), m_LoadedHotSpotSlots)));
    m_LocalBounds.Save(file);                           // 17
    file.WriteValue(m_HorizontalFlip);                  // 18
    file.WriteValue(m_VerticalFlip);
    file.WriteValue(m_Moved);                           // 19
    file.WriteValue(m_SubStepCount);                    // 20
    // 255 bytes; entry 255 is not stored.
    file.Write(m_CanCollide, 255);                      // 21: planes 0 to 254
    for (int32_t value : m_CellRange)                   // 22
        file.WriteValue(value);
    // The capacity written is the larger of the array size and the loaded capacity. After it come
    // the count and at most that many candidates, cut short at the array's size.
    file.WriteValue(int32_t(std::max(m_Candidates.size(), m_LoadedCandidateCapacity))); // 23
    file.WriteValue(m_CandidateCount);                  // 24
    for (int32_t i = 0; i < m_CandidateCount && size_t(i) < m_Candidates.size(); ++i)
        file.WriteValue(m_Candidates[size_t(i)]);
    file.WriteValue(m_CollisionType);                   // 25
    file.WriteValue(m_CollisionThickness);              // 26
    m_Results.Save(file);                               // 27
    file.WriteValue(m_BoundingRectangleCheckingTileMap); // 28
}

void DynamicObject::Load(Core::File& file)
{
    LoadHeader(file);
    file.ReadValue(m_AnimationIndex);
    file.ReadValue(m_FrameIndex);
    int32_t maximum = 0;
    // Read into a local so that an out-of-range value never reaches the shared setting.
    file.ReadValue(maximum);
    // The stream carries the engine-wide value. The setter's rule keeps a
    // malformed one from leaving no sub-step at all, the upper bound from
    // turning every sweep into an endless walk.
    if (maximum <= MaxLoadedInterpolationValue)
        SetMaximumInterpolationValue(maximum);
    file.ReadValue(m_LayerIndex);
    file.ReadValue(m_Plane);
    m_PreviousPosition.Read(file);
    m_Position.Read(file);
    m_SubStepPosition.Read(file);
    file.ReadValue(m_PreviousOrientation);
    file.ReadValue(m_Orientation);
    m_SparePosition.Read(file);
    file.ReadValue(m_SpareOrientation);
    m_Displacement.Read(file);
    file.ReadValue(m_Rotation);
    m_SubStepDisplacement.Read(file);
    file.ReadValue(m_SubStepRotation);
    file.ReadValue(m_UpdateOnIdle);
    // The selection lists stay empty and only their lengths are kept; the next PrepareStep fills
    // them.
    ReadSelectionLength(file, m_LocalLineSegments, m_LoadedLineSegmentSlots);
    ReadSelectionLength(file, m_LocalCircles, m_LoadedCircleSlots);
    ReadSelectionLength(file, m_LocalHotSpots, m_LoadedHotSpotSlots);
    m_LocalBounds.Load(file);
    file.ReadValue(m_HorizontalFlip);
    file.ReadValue(m_VerticalFlip);
    file.ReadValue(m_Moved);
    file.ReadValue(m_SubStepCount);
    file.Read(m_CanCollide, 255);
    // Entry 255 is not in the stream, so it is zeroed on every load.
    m_CanCollide[255] = 0;
    for (int32_t& value : m_CellRange)
        file.ReadValue(value);
    int32_t capacity = 0;
    file.ReadValue(capacity);
    file.ReadValue(m_CandidateCount);
    // Both the capacity and the count are bounded before any allocation or read loop uses them.
    capacity = ClampLoadedCount(capacity);
    m_CandidateCount = ClampLoadedCount(m_CandidateCount);
    // The list always keeps room for the next candidate. It holds the
    // candidates as they arrive and that room; the rest of the saved capacity
    // is made when the list must grow.
    if (capacity <= m_CandidateCount)
        capacity = m_CandidateCount + 5;
    // Example: a saved capacity of 3 with count 3 becomes 8, while a capacity of 20 with count 3
    // stays 20.
    m_LoadedCandidateCapacity = size_t(capacity);
    m_Candidates.clear();
    for (int32_t i = 0; i < m_CandidateCount; ++i)
    {
        int32_t candidate = 0;
        file.ReadValue(candidate);
        if (file.HasError())
        {
            // A failed read stops the loop; the count keeps only the candidates actually read.
            m_CandidateCount = i;
            break;
        }
        m_Candidates.push_back(candidate);
    }
    // Holds the candidates plus up to 5 free slots, never more than the loaded capacity. Example:
    // count 3 and capacity 20 give size 8.
    m_Candidates.resize(std::min(size_t(m_CandidateCount) + 5, m_LoadedCandidateCapacity), 0);
    file.ReadValue(m_CollisionType);
    file.ReadValue(m_CollisionThickness);
    m_Results.Load(file);
    file.ReadValue(m_BoundingRectangleCheckingTileMap);
    // The centre is not stored, so after a load the stored position is the world position until
    // SetCenter moves both.
    m_Center = Math::Vector2D();
}

} // namespace Collision2D
