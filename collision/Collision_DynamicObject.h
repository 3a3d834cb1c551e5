#pragma once
// The moving collision object: the collision body a game object carries. It
// takes its shapes from one frame of a collision actor, places them in the
// world at the pose it had after the previous collision update and at its
// current pose, and sweeps between the two in sub-steps against the other
// moving objects of its layer, the layer's static shapes and its tile maps.
// The contacts of each step land in its CollisionResults.
//
// Positions are held in stored form: the world position minus the centre
// offset (the point of the object's own frame that lies at the game object's
// position and about which the object turns). Angles are degrees,
// counter-clockwise; the y axis points up.

#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Core
{
class File;
}

namespace Collision2D
{

// The collision engine's maximum interpolation value: the upper bound of every
// moving object's sub-step count. Process-wide, 20 at start. The setter
// ignores values of 1 and below.
int32_t GetMaximumInterpolationValue();
void SetMaximumInterpolationValue(int32_t value);
constexpr int32_t DefaultMaximumInterpolationValue = 20;

class DynamicObject : public MainCollisionObject
{
public:
    DynamicObject();
    // The copy starts with empty results and the source's actor attached at
    // animation 0, frame 0; the source's animation, frame and flips apply
    // from its next step.
    DynamicObject(const DynamicObject& source);
    // Builds the members only; Load fills the object.
    explicit DynamicObject(ForLoading);
    ~DynamicObject() override;
    DynamicObject& operator=(const DynamicObject&) = delete;

    void PushToScript(lua_State* state) override;

    DynamicObject* Clone() const;
    // Frees the candidate list and the world shapes, clears the selection
    // lists; no actor and no current frame afterwards.
    void ReleaseShapes();

    // --- shapes ------------------------------------------------------------

    // Attaches the actor: the frame the indices name becomes the current
    // frame and gives the four world rectangles; the world lists gain one
    // shape per shape of the actor's largest frame of each kind. With no
    // actor, no shapes are built; indices out of range give no current frame.
    void AddCollisionData(CollisionActor* actor, int32_t animationIndex, int32_t frameIndex);
    // Deletes the world shapes and empties every list, then AddCollisionData.
    void SetCollisionActor(CollisionActor* actor, int32_t animationIndex, int32_t frameIndex);
    // The frame and flip variant the next step preparation selects.
    void SetCurrentCollisionFrame(int32_t animationIndex, int32_t frameIndex, bool horizontalFlip,
                                  bool verticalFlip);

    CollisionActor* GetCollisionActor() const { return m_Actor; }
    CollisionFrame* GetCurrentCollisionFrame() const { return m_CurrentFrame; }
    int32_t GetAnimationIndex() const { return m_AnimationIndex; }
    int32_t GetFrameIndex() const { return m_FrameIndex; }
    bool GetHorizontalFlip() const { return m_HorizontalFlip != 0; }
    bool GetVerticalFlip() const { return m_VerticalFlip != 0; }

    // The current frame's own shape lists (empty without a frame).
    const std::vector<DynamicCollisionLineSegment*>& GetLineSegments() const;
    const std::vector<DynamicCollisionCircle*>& GetCircles() const;
    const std::vector<DynamicCollisionHotSpot*>& GetHotSpots() const;
    // The world shapes at the previous and the current pose.
    const std::vector<Math::LineSegment2D*>& GetPreviousLineSegments() const { return m_PreviousLineSegments; }
    const std::vector<Math::Circle2D*>& GetPreviousCircles() const { return m_PreviousCircles; }
    const std::vector<Math::Vector2D*>& GetPreviousHotSpots() const { return m_PreviousHotSpots; }
    const std::vector<Math::LineSegment2D*>& GetCurrentLineSegments() const { return m_CurrentLineSegments; }
    const std::vector<Math::Circle2D*>& GetCurrentCircles() const { return m_CurrentCircles; }
    const std::vector<Math::Vector2D*>& GetCurrentHotSpots() const { return m_CurrentHotSpots; }
    // The world hot spot (number & 0xFF) at the current pose, or (0, 0) when
    // the number is not below the length of the world hot-spot list.
    Math::Vector2D GetCurrentHotSpot(uint32_t number) const;

    // --- pose ----------------------------------------------------------------

    // Setters take world positions and store them in stored form.
    void SetPosition(const Math::Vector2D& position);
    void SetOldPosition(const Math::Vector2D& position);
    void SetOrientation(float degrees) { m_Orientation = degrees; }
    void SetOldOrientation(float degrees) { m_PreviousOrientation = degrees; }
    // Moves the centre offset and keeps the world position where it was.
    void SetCenter(const Math::Vector2D& centre);

    // Stored forms.
    const Math::Vector2D& GetPosition() const { return m_Position; }
    const Math::Vector2D& GetOldPosition() const { return m_PreviousPosition; }
    const Math::Vector2D& GetSubStepPosition() const { return m_SubStepPosition; }
    const Math::Vector2D& GetCenter() const { return m_Center; }
    float GetOrientation() const { return m_Orientation; }
    float GetOldOrientation() const { return m_PreviousOrientation; }
    const Math::Vector2D& GetDisplacement() const { return m_Displacement; }
    float GetRotation() const { return m_Rotation; }
    const Math::Vector2D& GetSubStepDisplacement() const { return m_SubStepDisplacement; }
    float GetSubStepRotation() const { return m_SubStepRotation; }

    // Previous pose := current pose, with matching current-pose bounds and no
    // motion, so that a newly placed object does not sweep in its first step.
    void ResetOldState();
    // Previous pose := current pose; the last action of every layer pass.
    void CommitPose();

    // Where the local point p lies at fraction t of the step (0 previous pose,
    // 1 current pose): Translation(P(t)) x Rotation(theta(t)) x p. It turns p
    // about the stored position, without the centre offset.
    Math::Vector2D TransformAtFraction(const Math::Vector2D& p, float t) const;
    // Rotation(x * rotation) v + x * displacement.
    Math::Vector2D CarryAhead(const Math::Vector2D& v, float x) const;
    // Rotation(-x * rotation) v - x * displacement.
    Math::Vector2D CarryBack(const Math::Vector2D& v, float x) const;

    // --- filter and settings -----------------------------------------------

    // 255 is folded onto 254: no collision plane is 255.
    void SetZCollision(uint8_t plane) { m_Plane = plane == 255 ? 254 : plane; }
    uint8_t GetZCollision() const { return m_Plane; }
    // Entry (plane & 0xFF) of the can-collide table; returns plane & 0xFF.
    // Entry 255 exists and is always false: static shapes and tile maps can
    // carry plane 255, and the pass asks for it.
    uint32_t SetCanCollid(uint32_t plane, bool canCollide);
    bool GetCanCollid(uint32_t plane) const { return m_CanCollide[plane & 0xFFu] != 0; }

    // 0: bounding-rectangle contacts with moving objects and no static tests;
    // non-zero: shape contacts. The pass tests no pair held by an object of a
    // type other than 0 or 1.
    void SetCollisionType(uint8_t type) { m_CollisionType = type; }
    uint8_t GetCollisionType() const { return m_CollisionType; }
    void SetCollisionThickness(float thickness) { m_CollisionThickness = thickness; }
    float GetCollisionThickness() const { return m_CollisionThickness; }
    void SetUpdateOnIdle(bool updateOnIdle) { m_UpdateOnIdle = updateOnIdle ? 1 : 0; }
    bool GetUpdateOnIdle() const { return m_UpdateOnIdle != 0; }
    void SetBoundingRectangleCheckingTileMap(bool value) { m_BoundingRectangleCheckingTileMap = value ? 1 : 0; }
    bool GetBoundingRectangleCheckingTileMap() const { return m_BoundingRectangleCheckingTileMap != 0; }

    // The object's index in its layer's table of moving objects.
    int32_t GetLayerIndex() const { return m_LayerIndex; }
    void SetLayerIndex(int32_t index) { m_LayerIndex = index; }

    // --- rectangles ----------------------------------------------------------

    // The current frame's rectangle of the selected variant, object-local.
    const LumRect& GetBoundingRectangle() const { return m_LocalBounds; }
    void SetBoundingRectangle(const LumRect& rectangle) { m_LocalBounds = rectangle; }
    LumRect GetCurrentBoundingRectangle() const { return m_CurrentBounds; }
    const LumRect& GetPreviousBoundingRectangle() const { return m_PreviousBounds; }
    const LumRect& GetSweptBoundingRectangle() const { return m_SweptBounds; }
    const LumRect& GetSubStepBoundingRectangle() const { return m_SubStepBounds; }

    // --- the step ------------------------------------------------------------

    // Per-step preparation: selects the frame and flip variant, empties the
    // results, computes motion, sub-steps, bounds and the world shapes.
    void PrepareStep();

    bool HasMoved() const { return m_Moved != 0; }
    int32_t GetSubStepCount() const { return m_SubStepCount; }

    // Grid cells covered by the swept bounds, written by the layer pass.
    void SetCellRange(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow);
    int32_t GetFirstColumn() const { return m_CellRange[0]; }
    int32_t GetLastColumn() const { return m_CellRange[1]; }
    int32_t GetFirstRow() const { return m_CellRange[2]; }
    int32_t GetLastRow() const { return m_CellRange[3]; }

    // Layer indices of the moving objects to test against in this step.
    // Adding refuses duplicates and grows the list by 5 when it fills.
    void AddCandidate(int32_t index);
    int32_t GetCandidateCount() const { return m_CandidateCount; }
    int32_t GetCandidateCapacity() const { return int32_t(std::max(m_Candidates.size(), m_LoadedCandidateCapacity)); }
    int32_t GetCandidate(int32_t position) const { return m_Candidates[size_t(position)]; }

    CollisionResults& GetCollisionResults() { return m_Results; }
    const CollisionResults& GetCollisionResults() const { return m_Results; }

    // Bounding-rectangle sweep with another moving object: on the first
    // sub-step where the two advanced rectangles intersect by a whole unit,
    // both objects get a BRECT_C.
    void TestBoundingRectangles(DynamicObject& other, uint8_t layerIndex);

    // Geometric test with another moving object of the layer; it fills the
    // open DGEO_C of both objects. See Collision_DynamicObjectPairs.cpp.
    void TestGeometry(DynamicObject& other, uint8_t* layerIndex);

    // --- shape tests of a pair -----------------------------------------------
    //
    // The steps TestGeometry runs on a pair, one family per motion case, in
    // calling order. Each writes LNS_C and CIR_C records into the open DGEO_C
    // of both objects (this object's first); TestGeometry then completes and
    // adds the two DGEO_C. They are public so that one sub-step can be driven
    // on its own. The layer index is not read; it keeps the signatures alike.
    //
    // Neither object moved: the shapes where they stand. True when any pair
    // of shapes touched.
    bool TestLineSegmentsIdle(DynamicObject& other, uint8_t* layerIndex);
    bool TestLineSegmentsCirclesIdle(DynamicObject& other, uint8_t* layerIndex);
    bool TestCirclesLineSegmentsIdle(DynamicObject& other, uint8_t* layerIndex);
    bool TestCirclesIdle(DynamicObject& other, uint8_t* layerIndex);

    // Only this object moved: sub-step k (1 to n, s = 1/n with n this
    // object's sub-step count) of its sweep against the resting other.
    // `fraction` is the earliest contact of the sub-step so far (within the
    // sub-step, 2 for none), shared by the four tests. True when the test
    // detected a contact, also one that lost against an earlier fraction.
    bool TestLineSegmentsInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k, float* fraction);
    bool TestLineSegmentsCirclesInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k,
                                             float* fraction);
    bool TestCirclesLineSegmentsInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k,
                                             float* fraction);
    bool TestCirclesInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k, float* fraction);

    // Both moved: sub-step k of n (the pair's count), with an earliest
    // fraction and a hit flag for each object (this object's first). The
    // segment-circle test runs once on each object of the pair.
    void TestLineSegmentsBothInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k,
                                          float* fraction, float* otherFraction, int32_t* n, uint8_t* hit,
                                          uint8_t* otherHit);
    void TestLineSegmentsCirclesBothInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k,
                                                 float* fraction, float* otherFraction, int32_t* n, uint8_t* hit,
                                                 uint8_t* otherHit);
    void TestCirclesBothInterpolated(DynamicObject& other, uint8_t* layerIndex, float s, float k, float* fraction,
                                     float* otherFraction, uint8_t* hit, uint8_t* otherHit);

    // Idle tests against one static shape, for an object that did not move:
    // at most one LNS_C or CIR_C record.
    void TestStaticLineSegment(StaticCollisionLineSegment& segment, uint8_t& layerIndex);
    void TestStaticCircle(StaticCollisionCircle& circle, uint8_t& layerIndex);
    // Sub-stepped tests against one static shape, for an object that moved:
    // the earliest contact along the motion, at most one record.
    void SweepStaticLineSegment(StaticCollisionLineSegment& segment, uint8_t& layerIndex);
    void SweepStaticCircle(StaticCollisionCircle& circle, uint8_t& layerIndex);

    // --- streams -------------------------------------------------------------

    // The 28-row stream form; it carries the engine's maximum interpolation
    // value, and reading one restores it. Not streamed: the centre offset,
    // the actor, the current frame, the world lists and the world bounds.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    struct SweepState;
    // One object's side of a pair test, and the per-pair steps of the swept
    // pair tests (Collision_DynamicObjectPairs*.cpp).
    struct PairSide;
    struct PairSweep;

    void InitializeDefaults();
    void CopyPoseAndSettings(const DynamicObject& source);
    void DeleteWorldShapes();
    void BuildWorldLists(CollisionActor* actor);

    // Translation(stored position + centre) x Rotation(orientation) x
    // Translation(-centre): places a local point about the object's world
    // position, where the local point equal to the centre offset lies.
    Math::Matrix3x3 PoseMatrix(const Math::Vector2D& storedPosition, float orientation) const;
    // The same matrix made afresh, without the cache: for the step
    // preparation, which asks for each pose once, so that an object that
    // meets nothing never builds the cache.
    Math::Matrix3x3 UncachedPoseMatrix(const Math::Vector2D& storedPosition, float orientation) const;
    // Translation(t) x Rotation(degrees).
    const Math::Matrix3x3& TranslationRotation(const Math::Vector2D& t, float degrees) const;
    Math::Matrix3x3 PoseMatrixAtFraction(float t) const;
    // The world point about which the object turns at fraction t: the stored
    // position there plus the centre offset.
    Math::Vector2D PivotAtFraction(float t) const;
    // The path of a world point Q of the object taken at the end of the
    // current sub-step, back to where it was at the sub-step's start.
    Math::Vector2D BackMotion(const Math::Vector2D& q, float t1, float subStep) const;
    // Where a world point Q of the object taken at fraction t is at fraction 1.
    Math::Vector2D FinalPosition(const Math::Vector2D& q, float t) const;

    // Places the segments and circles of the current frame for sub-step i.
    void PlaceSubStep(SweepState& state);
    // The sub-step walk against one static segment or circle (the other is
    // null); true when a sub-step found a contact.
    bool RunSubSteps(SweepState& state, const Math::LineSegment2D* wall, const Math::Circle2D* circle);
    void FinishSweep(SweepState& state, ShapeContactRecord& record, int32_t code, uint8_t layerIndex,
                     uint8_t plane, int32_t userId, void* userData);

    void SweepSegmentAgainstCircle(SweepState& state, size_t index, const Math::Circle2D& circle);
    void SweepCircleAgainstCircle(SweepState& state, size_t index, const Math::Circle2D& circle);
    void SweepSegmentAgainstSegment(SweepState& state, size_t index, const Math::LineSegment2D& segment);
    void SweepCircleAgainstSegment(SweepState& state, size_t index, const Math::LineSegment2D& segment);

    // Header: kind 0.
    int32_t m_LayerIndex = 0;
    uint8_t m_Plane = 0;
    Math::Vector2D m_PreviousPosition;
    Math::Vector2D m_Position;
    Math::Vector2D m_SubStepPosition;
    Math::Vector2D m_Center;
    float m_PreviousOrientation = 0.0f;
    float m_Orientation = 0.0f;
    // Constructed, copied, saved and loaded; nothing else reads them.
    Math::Vector2D m_SparePosition;
    float m_SpareOrientation = 0.0f;
    Math::Vector2D m_Displacement;
    float m_Rotation = 0.0f;
    Math::Vector2D m_SubStepDisplacement;
    float m_SubStepRotation = 0.0f;
    uint8_t m_UpdateOnIdle = 0;

    CollisionActor* m_Actor = nullptr;
    CollisionFrame* m_CurrentFrame = nullptr;
    // Per shape of the current frame, in frame order, its geometry in the
    // selected flip variant (object-local). A stream gives only the lists'
    // lengths: they are kept aside (the lists stay empty until the next
    // frame selection) and a save writes at least them.
    std::vector<const Math::LineSegment2D*> m_LocalLineSegments;
    std::vector<const Math::Circle2D*> m_LocalCircles;
    std::vector<const Math::Vector2D*> m_LocalHotSpots;
    size_t m_LoadedLineSegmentSlots = 0;
    size_t m_LoadedCircleSlots = 0;
    size_t m_LoadedHotSpotSlots = 0;
    LumRect m_LocalBounds;
    int32_t m_AnimationIndex = 0;
    int32_t m_FrameIndex = 0;
    uint8_t m_HorizontalFlip = 0;
    uint8_t m_VerticalFlip = 0;

    LumRect m_PreviousBounds;
    LumRect m_CurrentBounds;
    LumRect m_SweptBounds;
    LumRect m_SubStepBounds;

    // World shapes, sized for the actor's largest frame when it is attached:
    // at the previous pose, at the current pose, and working shapes placed by
    // the sub-stepped tests. The lists point into the stores, which hold the
    // three copies of each shape side by side.
    std::vector<Math::LineSegment2D> m_LineSegmentShapes;
    std::vector<Math::Circle2D> m_CircleShapes;
    std::vector<Math::Vector2D> m_HotSpotShapes;
    std::vector<Math::LineSegment2D*> m_PreviousLineSegments;
    std::vector<Math::LineSegment2D*> m_CurrentLineSegments;
    std::vector<Math::LineSegment2D*> m_WorkingLineSegments;
    std::vector<Math::Circle2D*> m_PreviousCircles;
    std::vector<Math::Circle2D*> m_CurrentCircles;
    std::vector<Math::Circle2D*> m_WorkingCircles;
    std::vector<Math::Vector2D*> m_PreviousHotSpots;
    std::vector<Math::Vector2D*> m_CurrentHotSpots;
    std::vector<Math::Vector2D*> m_WorkingHotSpots;
    // Shapes of the current frame that the step placed: its counts, bounded
    // by the world lists.
    size_t m_ActiveLineSegments = 0;
    size_t m_ActiveCircles = 0;
    size_t m_ActiveHotSpots = 0;

    uint8_t m_Moved = 0;
    int32_t m_SubStepCount = 10;
    // Entries 0 to 254 are the planes; entry 255 stays false.
    uint8_t m_CanCollide[256] = {};
    int32_t m_CellRange[4] = {0, 0, 0, 0};
    // The candidate array: its size is the capacity, or the capacity a stream
    // gave when larger, which the array takes when it must grow.
    std::vector<int32_t> m_Candidates;
    size_t m_LoadedCandidateCapacity = 0;
    int32_t m_CandidateCount = 0;
    uint8_t m_CollisionType = 0;
    float m_CollisionThickness = 0.0f;
    CollisionResults m_Results;
    uint8_t m_BoundingRectangleCheckingTileMap = 1;

    // The pose and carry matrices of the step, kept by the exact bits of the
    // values they are made from: the sub-stepped tests ask for the same few
    // again for every pair of shapes and every sub-step. Made on first use;
    // a copy of the object starts without.
    struct TransformCache;
    mutable std::unique_ptr<TransformCache> m_Transforms;
};

} // namespace Collision2D
