// The moving collision object: defaults, setters, attaching an actor, pose
// operations, the per-step preparation, copies and the stream form.

#include "CollisionTestSupport.h"

#include "Collision_DynamicObject.h"

#include <cmath>
#include <limits>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

// Fixture with nothing added; each test makes its own objects or Body helpers.
class DynamicObjectTest : public CollisionFixture
{
};

TEST_F(DynamicObjectTest, Defaults)
{
    DynamicObject object;
    EXPECT_EQ(KindDynamicObject, object.GetKind());
    // Before any preparation the sub-step count is 10.
    EXPECT_EQ(10, object.GetSubStepCount());
    // All three bounding rectangles start as LumRect(0, 0, 1, 1).
    EXPECT_EQ(LumRect(0, 0, 1, 1), object.GetCurrentBoundingRectangle());
    EXPECT_EQ(LumRect(0, 0, 1, 1), object.GetSweptBoundingRectangle());
    EXPECT_EQ(LumRect(0, 0, 1, 1), object.GetPreviousBoundingRectangle());
    // Candidate storage starts with capacity 5 and no entries.
    EXPECT_EQ(5, object.GetCandidateCapacity());
    EXPECT_EQ(0, object.GetCandidateCount());
    EXPECT_TRUE(object.GetBoundingRectangleCheckingTileMap());
    EXPECT_FALSE(object.GetUpdateOnIdle());
    EXPECT_EQ(0, object.GetCollisionType());
    EXPECT_EQ(nullptr, object.GetCurrentCollisionFrame());
    EXPECT_EQ(nullptr, object.GetUserData());
    // All 256 plane entries start false.
    for (uint32_t plane = 0; plane < 256; ++plane)
        EXPECT_FALSE(object.GetCanCollid(plane));
}

TEST_F(DynamicObjectTest, FilterSetters)
{
    DynamicObject object;
    const struct
    {
        uint8_t given, stored;
    } planes[] = {{255, 254}, {254, 254}, {0, 0}, {7, 7}};
    for (const auto& row : planes)
    {
        object.SetZCollision(row.given);
        EXPECT_EQ(row.stored, object.GetZCollision()) << int(row.given);
    }

    // The plane number is taken modulo 256: 300 maps to 44, and GetCanCollid(300) reads the same
    // entry as 44. Likewise 256 maps to 0.
    EXPECT_EQ(44u, object.SetCanCollid(300, true));
    EXPECT_TRUE(object.GetCanCollid(44));
    EXPECT_TRUE(object.GetCanCollid(300));
    // Entry 255 exists and stays false.
    EXPECT_EQ(255u, object.SetCanCollid(255, true));
    // Setting entry 255 returns 255 but leaves it false.
    EXPECT_FALSE(object.GetCanCollid(255));
    EXPECT_EQ(0u, object.SetCanCollid(256, true));
    EXPECT_TRUE(object.GetCanCollid(0));
}

TEST_F(DynamicObjectTest, MaximumInterpolationSetterIgnoresOneAndBelow)
{
    // The maximum interpolation value is engine-wide and starts at 20 here.
    EXPECT_EQ(20, GetMaximumInterpolationValue());
    // Values of 1 and below are ignored and leave 20 in place.
    SetMaximumInterpolationValue(1);
    SetMaximumInterpolationValue(0);
    SetMaximumInterpolationValue(-4);
    EXPECT_EQ(20, GetMaximumInterpolationValue());
    // 2 is the smallest value taken.
    SetMaximumInterpolationValue(2);
    EXPECT_EQ(2, GetMaximumInterpolationValue());
}

TEST_F(DynamicObjectTest, CurrentHotSpotByNumber)
{
    Body body;
    // Two hot spots at local (1, 2) and (3, 4).
    body.Frame().AddCollisionHotSpot(Vector2D(1, 2), true);
    body.Frame().AddCollisionHotSpot(Vector2D(3, 4), true);
    body.Attach();
    // Moving from (10, 0) to (10, 0) with no turn shifts every hot spot by 10 in x.
    body.Move(Vector2D(10, 0), Vector2D(10, 0));
    EXPECT_EQ(Vector2D(11, 2), body->GetCurrentHotSpot(0));
    EXPECT_EQ(Vector2D(13, 4), body->GetCurrentHotSpot(1));
    EXPECT_EQ(Vector2D(11, 2), body->GetCurrentHotSpot(256)) << "the number is taken & 0xFF";
    // A number beyond the two hot spots gives the zero vector.
    EXPECT_EQ(Vector2D(0, 0), body->GetCurrentHotSpot(2));
}

// --- poses -------------------------------------------------------------------------

TEST_F(DynamicObjectTest, PoseOperations)
{
    Body body;
    body.Attach();
    // Travel from (0, 0) to (10, 0) while turning from 0 to 90 degrees.
    body.Move(Vector2D(0, 0), Vector2D(10, 0), 0, 90);
    // 0.017453292 converts degrees to radians.
    const float c45 = std::cos(45.0f * 0.017453292f);
    // At fraction 0.5 the pose is (5, 0) at 45 degrees, so (1, 0) turns to (cos 45, sin 45) and
    // then shifts by 5 in x.
    EXPECT_TRUE(Near(body->TransformAtFraction(Vector2D(1, 0), 0.5f), Vector2D(5 + c45, c45)));
    // CarryAhead applies the whole turn and travel: (1, 0) turned 90 becomes (0, 1), plus (10, 0)
    // gives (10, 1). CarryBack reverses both: (0, -1) minus (10, 0) gives (-10, -1).
    EXPECT_TRUE(Near(body->CarryAhead(Vector2D(1, 0), 1), Vector2D(10, 1)));
    EXPECT_TRUE(Near(body->CarryBack(Vector2D(1, 0), 1), Vector2D(-10, -1)));
}

TEST_F(DynamicObjectTest, CentreOffsetAndStoredPositions)
{
    Body body;
    body.Frame().AddCollisionHotSpot(Vector2D(2, 1), false);
    body.Attach();
    DynamicObject& object = body.Object();
    object.SetCenter(Vector2D(2, 1));
    object.SetPosition(Vector2D(10, 5));
    object.SetOldPosition(Vector2D(10, 5));
    // GetPosition returns the set position minus the centre: (10, 5) - (2, 1) = (8, 4).
    EXPECT_EQ(Vector2D(8, 4), object.GetPosition());
    object.PrepareStep();
    // The local origin at fraction 1 lands on the stored (8, 4).
    EXPECT_TRUE(Near(object.TransformAtFraction(Vector2D(0, 0), 1), Vector2D(8, 4)));
    EXPECT_TRUE(Near(object.GetCurrentHotSpot(0), Vector2D(10, 5))) << "the centre's local point sits at the position";

    // Turning keeps the centre's local point where it is.
    object.SetOrientation(90);
    // The old orientation is set to 90 as well, so the step has no turn and only the pose changes.
    object.SetOldOrientation(90);
    object.PrepareStep();
    EXPECT_TRUE(Near(object.GetCurrentHotSpot(0), Vector2D(10, 5)));

    DynamicObject other;
    // Setting the centre after the position gives the same (8, 4), and adding the centre back
    // recovers the point given.
    other.SetPosition(Vector2D(10, 5));
    other.SetCenter(Vector2D(2, 1));
    EXPECT_EQ(Vector2D(8, 4), other.GetPosition());
    EXPECT_EQ(Vector2D(10, 5), other.GetPosition() + other.GetCenter());
}

// --- preparation -----------------------------------------------------------------------

struct SubStepCase
{
    const char* name;
    Vector2D from, to;
    float fromDegrees, toDegrees;
    // Passed to SetMaximumInterpolationValue before the row's move.
    int32_t maximum;
    // Sub-step count the row expects after the move.
    int32_t expected;
};

class SubStepCountTest : public CollisionFixture, public ::testing::WithParamInterface<SubStepCase>
{
};

TEST_P(SubStepCountTest, CountFromTravelAndTurn)
{
    const SubStepCase& c = GetParam();
    // The cap is engine-wide, so it is set before the body prepares its step.
    SetMaximumInterpolationValue(c.maximum);
    Body body;
    // A segment gives the frame a shape, so preparation has something to place.
    body.Frame().AddCollisionLineSegment(Vector2D(-1, 0), Vector2D(1, 0), 1, true);
    body.Attach();
    body.Move(c.from, c.to, c.fromDegrees, c.toDegrees);
    EXPECT_EQ(c.expected, body->GetSubStepCount()) << c.name;
    // Every row counts as moved, including the NaN rows.
    EXPECT_TRUE(body->HasMoved()) << c.name;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Travel is rounded to the nearest step: 3.4 gives 3 and 3.5 gives 4. A 12-degree turn over 2
// units gives 12, so the larger of the two decides. 500 units is capped at 20 and 100 units at the
// row's maximum of 5. NaN and 1e30 give the maximum, and 0.2 units still gives 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, SubStepCountTest,
    ::testing::Values(SubStepCase{"3.4 units", Vector2D(0, 0), Vector2D(3.4f, 0), 0, 0, 20, 3},
                      SubStepCase{"3.5 units", Vector2D(0, 0), Vector2D(0, 3.5f), 0, 0, 20, 4},
                      SubStepCase{"12 degrees, 2 units", Vector2D(0, 0), Vector2D(2, 0), 0, 12, 20, 12},
                      SubStepCase{"500 units", Vector2D(0, 0), Vector2D(500, 0), 0, 0, 20, 20},
                      SubStepCase{"maximum 5", Vector2D(0, 0), Vector2D(100, 0), 0, 0, 5, 5},
                      SubStepCase{"NaN position", Vector2D(0, 0), Vector2D(kNaN, 0), 0, 0, 20, 20},
                      SubStepCase{"NaN orientation", Vector2D(0, 0), Vector2D(0, 0), 0, kNaN, 20, 20},
                      SubStepCase{"huge position", Vector2D(0, 0), Vector2D(1e30f, -1e30f), 0, 0, 20, 20},
                      SubStepCase{"half a unit", Vector2D(0, 0), Vector2D(0.2f, 0), 0, 0, 20, 1}));

TEST_F(DynamicObjectTest, StillObjectPreparation)
{
    Body body(LumRect(5, -3, 3, -5));
    body.Frame().AddCollisionLineSegment(Vector2D(-3, -5), Vector2D(3, -5), 1, true);
    body.Frame().AddCollisionCircle(Vector2D(0, 2), 1, 2, true);
    body.Attach();
    // The same pose at both ends of the step.
    body.Move(Vector2D(7, 8), Vector2D(7, 8), 30, 30);
    const DynamicObject& object = body.Object();
    EXPECT_FALSE(object.HasMoved());
    // With no movement there is one sub-step with zero displacement and rotation. The previous,
    // current and swept bounds are equal, and the previous shape copies equal the current ones.
    EXPECT_EQ(1, object.GetSubStepCount());
    EXPECT_EQ(Vector2D(0, 0), object.GetSubStepDisplacement());
    EXPECT_EQ(0.0f, object.GetSubStepRotation());
    EXPECT_EQ(object.GetPreviousBoundingRectangle(), object.GetCurrentBoundingRectangle());
    EXPECT_EQ(object.GetCurrentBoundingRectangle(), object.GetSweptBoundingRectangle());
    EXPECT_EQ(object.GetPreviousLineSegments()[0]->pointA, object.GetCurrentLineSegments()[0]->pointA);
    EXPECT_EQ(object.GetPreviousCircles()[0]->center, object.GetCurrentCircles()[0]->center);
}

TEST_F(DynamicObjectTest, FlipFlagsSelectTheVariant)
{
    Body body(LumRect(10, 0, 30, -5));
    body.Frame().AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), 1, true);
    body.Attach();
    DynamicObject& object = body.Object();

    object.SetCurrentCollisionFrame(0, 0, true, true);
    object.PrepareStep();
    // With both flips, the second and third values (0, 30) become (-30, 0), and the first and
    // fourth (10, -5) become (5, -10).
    EXPECT_EQ(LumRect(5, -30, 0, -10), object.GetBoundingRectangle());
    // Both flips negate the segment endpoints and swap them: (1, 2)-(3, 4) becomes (-3, -4)-(-1,
    // -2).
    EXPECT_EQ(Vector2D(-3, -4), object.GetCurrentLineSegments()[0]->pointA);
    EXPECT_EQ(Vector2D(-1, -2), object.GetCurrentLineSegments()[0]->pointB);

    object.SetCurrentCollisionFrame(0, 0, false, true);
    object.PrepareStep();
    EXPECT_EQ(LumRect(5, 0, 30, -10), object.GetBoundingRectangle());
    // The vertical flip alone negates y and swaps the endpoints, so A is B's (3, 4) mirrored.
    EXPECT_EQ(Vector2D(3, -4), object.GetCurrentLineSegments()[0]->pointA);

    object.SetCurrentCollisionFrame(0, 0, true, false);
    object.PrepareStep();
    // The horizontal flip alone changes only the second and third values.
    EXPECT_EQ(LumRect(10, -30, 0, -5), object.GetBoundingRectangle());

    object.SetCurrentCollisionFrame(0, 0, false, false);
    object.PrepareStep();
    // Clearing both flags restores the frame's values, since each preparation rereads the frame.
    EXPECT_EQ(LumRect(10, 0, 30, -5), object.GetBoundingRectangle());
    EXPECT_EQ(Vector2D(1, 2), object.GetCurrentLineSegments()[0]->pointA);
}

TEST_F(DynamicObjectTest, SweptBoundsCoverBothPoses)
{
    Body body(LumRect(10, -10, 10, -10));
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(100, 0));
    // Travel of 100 in x shifts the second and third values. The swept rectangle spans from the
    // previous pose's -10 to the current pose's 110.
    EXPECT_EQ(LumRect(10, -10, 110, -10), body->GetSweptBoundingRectangle());
    EXPECT_EQ(LumRect(10, -10, 10, -10), body->GetPreviousBoundingRectangle());
    EXPECT_EQ(LumRect(10, 90, 110, -10), body->GetCurrentBoundingRectangle());
}

TEST_F(DynamicObjectTest, OnlyExactlyZeroAndThreeSixtyDegreesLeaveTheBoundsUnrotated)
{
    Body body(LumRect(10, -20, 20, -10));
    body.Attach();
    body.Move(Vector2D(0, 0), Vector2D(0, 0), 360, 360);
    // At exactly 360 degrees the frame's rectangle is used unchanged.
    EXPECT_EQ(LumRect(10, -20, 20, -10), body->GetCurrentBoundingRectangle());
    body.Move(Vector2D(0, 0), Vector2D(0, 0), 720, 720);
    LumRect rotated;
    // At 720 degrees the expected rectangle comes from RotateBoundingRectangle, not the raw
    // rectangle.
    RotateBoundingRectangle(LumRect(10, -20, 20, -10), rotated, 0, 0, 720);
    EXPECT_EQ(rotated, body->GetCurrentBoundingRectangle()) << "720 degrees takes the rotation path";
}

TEST_F(DynamicObjectTest, InvalidIndicesOrNoActorLeaveNoCurrentFrame)
{
    Body body;
    body.Frame().AddCollisionLineSegment(Vector2D(-1, 0), Vector2D(1, 0), 1, true);
    body.Attach();
    // Animation 3 does not exist, so preparation leaves no current frame and no placed segments.
    body->SetCurrentCollisionFrame(3, 0, false, false);
    body->PrepareStep();
    EXPECT_EQ(nullptr, body->GetCurrentCollisionFrame());
    EXPECT_TRUE(body->GetLineSegments().empty());
    // A negative frame index likewise leaves no current frame.
    body->SetCurrentCollisionFrame(0, -1, false, false);
    body->PrepareStep();
    EXPECT_EQ(nullptr, body->GetCurrentCollisionFrame());

    DynamicObject bare;
    // A null actor leaves no frame; PrepareStep and ResetOldState then run with no shapes.
    bare.AddCollisionData(nullptr, 0, 0);
    bare.PrepareStep();
    EXPECT_EQ(nullptr, bare.GetCurrentCollisionFrame());
    EXPECT_TRUE(bare.GetCurrentLineSegments().empty());
    bare.ResetOldState();
}

// --- attaching, copying, streams ---------------------------------------------------------

namespace
{
// An actor whose animations hold frames with the given segment and circle
// counts (frames[a][f] = {segments, circles}).
struct CountedActor
{
    // The struct owns the actor, and the destructor deletes the whole tree.
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    explicit CountedActor(const std::vector<std::vector<std::pair<int, int>>>& animations)
    {
        for (const auto& frames : animations)
        {
            CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
            for (const auto& counts : frames)
            {
                CollisionFrame* frame = LUMORA_NEW CollisionFrame();
                // The first rectangle value is the segment count + 1, so the current bounds show
                // which frame was chosen.
                frame->SetBoundingRectangle(LumRect(float(counts.first) + 1, -1, 1, -1), true);
                // Segment s runs vertically at x = s from y 0 up to y = segment count; circle c
                // sits at (c, segment count) with radius 1.
                for (int s = 0; s < counts.first; ++s)
                    frame->AddCollisionLineSegment(Vector2D(float(s), 0), Vector2D(float(s), float(counts.first)),
                                                   s, true);
                for (int c = 0; c < counts.second; ++c)
                    frame->AddCollisionCircle(Vector2D(float(c), float(counts.first)), 1, c, true);
                animation->AddCollisionFrame(frame);
            }
            actor->AddCollisionAnimation(animation);
        }
    }
    ~CountedActor() { DeleteActorTree(actor); }
};
} // namespace

TEST_F(DynamicObjectTest, WorldListsAreSizedByTheFirstLargestFrame)
{
    // Animation 0 has frames with {2, 4} and {5, 1} segments and circles; animation 1 has one
    // frame with {3, 4}.
    CountedActor built({{{2, 4}, {5, 1}}, {{3, 4}}});
    DynamicObject object;
    object.AddCollisionData(built.actor, 0, 0);
    // The world lists are sized by the most segments in any frame, 5, and hold copies of that
    // frame's segments.
    ASSERT_EQ(5u, object.GetCurrentLineSegments().size());
    EXPECT_EQ(5u, object.GetPreviousLineSegments().size());
    // Copies of the frame with 5 segments, whose segments reach y = 5.
    EXPECT_EQ(Vector2D(4, 5), object.GetCurrentLineSegments()[4]->pointB);
    ASSERT_EQ(4u, object.GetCurrentCircles().size());
    // Two frames with 4 circles: the first of them (at y = 2).
    EXPECT_EQ(Vector2D(3, 2), object.GetCurrentCircles()[3]->center);
    EXPECT_EQ(built.actor->FindFrame(0, 0), object.GetCurrentCollisionFrame());
    // Frame (0, 0) has 2 segments, so its first rectangle value is 3.
    EXPECT_EQ(LumRect(3, -1, 1, -1), object.GetCurrentBoundingRectangle());

    // A second call appends another set; SetCollisionActor starts over.
    object.AddCollisionData(built.actor, 0, 1);
    // A second call appends another 5 entries.
    EXPECT_EQ(10u, object.GetCurrentLineSegments().size());
    // SetCollisionActor replaces the lists with one set of 5 and selects frame (1, 0).
    object.SetCollisionActor(built.actor, 1, 0);
    EXPECT_EQ(5u, object.GetCurrentLineSegments().size());
    EXPECT_EQ(built.actor->FindFrame(1, 0), object.GetCurrentCollisionFrame());
}

TEST_F(DynamicObjectTest, SelectionFollowsTheCurrentFrameAndKeepsItsLength)
{
    CountedActor built({{{2, 0}, {5, 0}, {3, 0}}});
    DynamicObject object;
    object.AddCollisionData(built.actor, 0, 0);
    // Frame 1 has 5 segments, so all five entries are placed.
    object.SetCurrentCollisionFrame(0, 1, false, false);
    object.PrepareStep();
    EXPECT_EQ(Vector2D(4, 5), object.GetCurrentLineSegments()[4]->pointB);
    object.SetCurrentCollisionFrame(0, 2, false, false);
    object.PrepareStep();
    // Frame 2 has 3 segments, which overwrite only the first three entries; (2, 3) is its segment
    // 2.
    EXPECT_EQ(Vector2D(2, 3), object.GetCurrentLineSegments()[2]->pointB);
    // Elements beyond the frame's count keep values of the earlier frame.
    EXPECT_EQ(Vector2D(4, 5), object.GetCurrentLineSegments()[4]->pointB);
}

TEST_F(DynamicObjectTest, CopyTakesSettingsAndStartsAtTheFirstFrame)
{
    // The largest frame, animation 2, frame 3, has 2 segments.
    CountedActor built({{{1, 0}}, {{1, 0}}, {{1, 0}, {1, 0}, {1, 0}, {2, 1}}});
    DynamicObject source;
    source.AddCollisionData(built.actor, 0, 0);
    source.SetLayerIndex(7);
    source.SetCurrentCollisionFrame(2, 3, true, false);
    source.SetZCollision(9);
    source.SetCanCollid(9, true);
    source.SetCollisionType(1);
    source.SetCollisionThickness(2.5f);
    source.SetUpdateOnIdle(true);
    source.SetBoundingRectangleCheckingTileMap(false);
    source.SetPosition(Vector2D(3, 4));
    source.SetCenter(Vector2D(1, 1));
    int owner = 0;
    source.SetUserData(&owner);
    source.PrepareStep();
    source.AddCandidate(12);
    source.AddCandidate(13);
    source.GetCollisionResults().AddCircleContact();

    DynamicObject* copy = source.Clone();
    EXPECT_EQ(KindDynamicObject, copy->GetKind());
    // The layer index is not copied; the copy has 0.
    EXPECT_EQ(0, copy->GetLayerIndex());
    // The user-data pointer is copied as is.
    EXPECT_EQ(&owner, copy->GetUserData());
    // Contact results are not copied; the copy starts with none.
    EXPECT_EQ(0, copy->GetCollisionResults().circleCount);
    // Until its first preparation the copy's current frame is (0, 0), though the indices 2 and 3
    // are copied.
    EXPECT_EQ(built.actor->FindFrame(0, 0), copy->GetCurrentCollisionFrame());
    EXPECT_EQ(2, copy->GetAnimationIndex());
    EXPECT_EQ(3, copy->GetFrameIndex());
    EXPECT_TRUE(copy->GetHorizontalFlip());
    EXPECT_FALSE(copy->GetVerticalFlip());
    EXPECT_EQ(9, copy->GetZCollision());
    EXPECT_TRUE(copy->GetCanCollid(9));
    EXPECT_EQ(1, copy->GetCollisionType());
    EXPECT_EQ(2.5f, copy->GetCollisionThickness());
    EXPECT_TRUE(copy->GetUpdateOnIdle());
    EXPECT_FALSE(copy->GetBoundingRectangleCheckingTileMap());
    EXPECT_EQ(source.GetPosition(), copy->GetPosition());
    EXPECT_EQ(Vector2D(1, 1), copy->GetCenter());
    EXPECT_EQ(2, copy->GetCandidateCount());
    EXPECT_EQ(13, copy->GetCandidate(1));
    // The copy's segment list has the largest frame's length, 2.
    EXPECT_EQ(2u, copy->GetCurrentLineSegments().size());
    copy->PrepareStep();
    // After PrepareStep the selection follows the copied indices.
    EXPECT_EQ(built.actor->FindFrame(2, 3), copy->GetCurrentCollisionFrame());
    // Clone returns a new object that the caller deletes.
    delete copy;

    // A source without an actor copies without shapes.
    DynamicObject bare;
    // A source without an actor copies with no frame and no shapes.
    DynamicObject bareCopy(bare);
    EXPECT_EQ(nullptr, bareCopy.GetCurrentCollisionFrame());
    EXPECT_TRUE(bareCopy.GetCurrentLineSegments().empty());
}

TEST_F(DynamicObjectTest, FreshObjectStreamsFourHundredFiftyEightBytes)
{
    const Bytes bytes = SaveBytes(DynamicObject());
    // A fresh object streams a fixed 458 bytes.
    EXPECT_EQ(458u, bytes.size());
    ByteReader in(bytes);
    EXPECT_EQ(0, in.Next<int32_t>());  // kind
    EXPECT_EQ(0, in.Next<int32_t>());  // animation
    EXPECT_EQ(0, in.Next<int32_t>());  // frame
    EXPECT_EQ(20, in.Next<int32_t>()); // the maximum interpolation value
}

TEST_F(DynamicObjectTest, ReloadedObjectKeepsItsFieldsButNotItsShapes)
{
    CountedActor built({{{2, 1}}});
    DynamicObject source;
    source.AddCollisionData(built.actor, 0, 0);
    source.SetCenter(Vector2D(2, 1));
    source.SetOldPosition(Vector2D(1, 1));
    source.SetPosition(Vector2D(5, 9));
    source.SetOrientation(33);
    source.SetZCollision(4);
    source.SetCanCollid(4, true);
    source.SetCanCollid(254, true);
    source.SetCollisionType(1);
    source.SetCollisionThickness(1.5f);
    source.SetLayerIndex(12);
    source.PrepareStep();
    for (int i = 0; i < 7; ++i)
        source.AddCandidate(i + 20);
    CIR_C& record = source.GetCollisionResults().GetOpenCircleContact();
    record.numberOfIntersectedPoints = 1;
    record.contactPoint[0] = Vector2D(3, 3);
    source.GetCollisionResults().AddCircleContact();
    // The stream records the engine-wide maximum, so it is set to 7 just before saving.
    SetMaximumInterpolationValue(7);
    const Bytes bytes = SaveBytes(source);

    // It is set back to 20 so the test can show that loading writes 7 back.
    SetMaximumInterpolationValue(20);
    DynamicObject loaded{ForLoading()};
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(7, GetMaximumInterpolationValue()) << "reading restores the engine-wide value";
    // The centre is not restored and reads (0, 0), yet GetPosition matches the source's (3, 8).
    EXPECT_EQ(Vector2D(0, 0), loaded.GetCenter());
    EXPECT_EQ(source.GetPosition(), loaded.GetPosition());
    // The actor, the current frame and the user data are not restored.
    EXPECT_EQ(nullptr, loaded.GetCollisionActor());
    EXPECT_EQ(nullptr, loaded.GetCurrentCollisionFrame());
    EXPECT_EQ(nullptr, loaded.GetUserData());
    EXPECT_EQ(12, loaded.GetLayerIndex());
    // All seven candidates come back, more than the initial capacity of 5.
    EXPECT_EQ(7, loaded.GetCandidateCount());
    EXPECT_TRUE(loaded.GetCanCollid(254));
    EXPECT_EQ(1, loaded.GetCollisionResults().circleCount);
    // Re-saving the loaded object gives the same bytes.
    EXPECT_EQ(bytes, SaveBytes(loaded));

    // Selection entries made by reading point to no shape and are never placed.
    loaded.PrepareStep();
    EXPECT_EQ(nullptr, loaded.GetCurrentCollisionFrame());
    // Once an actor is attached, the next preparation finds a frame, and the segment list holds
    // only the actor's two entries.
    loaded.AddCollisionData(built.actor, 0, 0);
    loaded.PrepareStep();
    EXPECT_EQ(built.actor->FindFrame(0, 0), loaded.GetCurrentCollisionFrame());
    EXPECT_EQ(2u, loaded.GetCurrentLineSegments().size());
}

TEST_F(DynamicObjectTest, StreamCandidateCapacityNotAboveItsCountGetsRoom)
{
    DynamicObject source;
    for (int i = 0; i < 3; ++i)
        source.AddCandidate(i);
    Bytes bytes = SaveBytes(source);
    // Row 23, the candidate capacity, lies after 4 + 16 + 1 + 24 + 8 + 12 +
    // 12 + 12 + 1 + 12 + 16 + 2 + 1 + 4 + 255 + 16 bytes.
    const size_t capacityAt = 396;
    // The capacity field is read in place to confirm the offset before changing it.
    int32_t capacity = 0;
    std::memcpy(&capacity, bytes.data() + capacityAt, 4);
    ASSERT_EQ(5, capacity);
    // 2 is below the count of 3, a value a save does not write.
    capacity = 2; // below the count of 3
    std::memcpy(bytes.data() + capacityAt, &capacity, 4);

    DynamicObject loaded{ForLoading()};
    Core::MemoryFile reader = ReaderOf(bytes);
    loaded.Load(reader);
    EXPECT_EQ(3, loaded.GetCandidateCount());
    // Loading raises the capacity to count + 5 = 8, so the next add has room.
    EXPECT_EQ(8, loaded.GetCandidateCapacity());
    loaded.AddCandidate(9);
    EXPECT_EQ(4, loaded.GetCandidateCount());
}

TEST_F(DynamicObjectTest, CandidatesRefuseDuplicatesAndGrowByFive)
{
    DynamicObject object;
    for (int i = 0; i < 4; ++i)
        object.AddCandidate(i);
    // A duplicate candidate is refused, leaving the count at 4.
    object.AddCandidate(2);
    EXPECT_EQ(4, object.GetCandidateCount());
    EXPECT_EQ(5, object.GetCandidateCapacity());
    // The fifth add reaches the capacity of 5, so it grows by 5 to 10.
    object.AddCandidate(4);
    EXPECT_EQ(5, object.GetCandidateCount());
    EXPECT_EQ(10, object.GetCandidateCapacity());
}

TEST_F(DynamicObjectTest, ResetOldStateMakesThePreviousPoseCurrent)
{
    Body body(LumRect(1, -1, 1, -1));
    body.Attach();
    body->SetOldPosition(Vector2D(-50, -50));
    body->SetPosition(Vector2D(5, 6));
    body->SetOrientation(90);
    // ResetOldState copies the current pose into the old one, which zeroes displacement and
    // rotation.
    body->ResetOldState();
    EXPECT_EQ(Vector2D(5, 6), body->GetOldPosition());
    EXPECT_EQ(90.0f, body->GetOldOrientation());
    EXPECT_EQ(Vector2D(0, 0), body->GetDisplacement());
    EXPECT_EQ(0.0f, body->GetRotation());
    // LumRect(1, -1, 1, -1) turned 90 degrees and placed at (5, 6) gives (7, 4, 6, 5).
    EXPECT_TRUE(Near(body->GetCurrentBoundingRectangle(), LumRect(7, 4, 6, 5)));
    body->PrepareStep();
    // After the reset, preparing the step finds no movement.
    EXPECT_FALSE(body->HasMoved());
}
