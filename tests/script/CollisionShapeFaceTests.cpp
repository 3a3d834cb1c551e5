// The script faces of the collision rectangle, the frame and static shapes
// and the collision assets, called from Lua on real objects.

#include "Collision_DynamicObject.h"
#include "Collision_GeometricCollision.h"
#include "Collision_Utilities.h"
#include "CollisionScriptFixtures.h"
#include "Lua_MethodTable.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

namespace
{
using namespace Collision2D;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Vector2D;
using ScriptTest::FailingRows;
using ScriptTest::RunChunk;
using ::testing::IsEmpty;

// Every test gets one actor with a single frame. In SetUp that frame gains one circle, one segment
// and one hot spot, mirrored. The fixture also provides two static shapes with geometry, one
// without, and loose geometry values, all exposed to Lua as globals.
class CollisionShapeFaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CollisionFrame& frame = Frame();
        // The hot spot added with mirroring gives the flipped variants read in the hot-spot test.
        // For example, (5, 6) becomes (-5, -6) for HVFlip, (-5, 6) for HFlip and (5, -6) for
        // VFlip.
        frame.AddCollisionCircle(Vector2D(3, 4), 2, 7, true);
        frame.AddCollisionLineSegment(Vector2D(1, 2), Vector2D(3, 4), 8, true);
        frame.AddCollisionHotSpot(Vector2D(5, 6), true);
        // The static shapes receive heap geometry here, and the fixture never deletes it.
        staticCircle.SetCircle(LUMORA_NEW Circle2D(Vector2D(100, 0), 5));
        staticSegment.SetLineSegment(LUMORA_NEW LineSegment2D(Vector2D(0, 0), Vector2D(10, 0)));

        // Each global refers to the very object inside the frame, so writes made from Lua show up
        // directly in the C++ checks.
        ScriptTest::SetObjectGlobal(state, "dcircle", *frame.collisionCircles[0]);
        ScriptTest::SetObjectGlobal(state, "dsegment", *frame.collisionLineSegments[0]);
        ScriptTest::SetObjectGlobal(state, "hotspot", *frame.collisionHotSpots[0]);
        ScriptTest::SetObjectGlobal(state, "scircle", staticCircle);
        ScriptTest::SetObjectGlobal(state, "ssegment", staticSegment);
        // The geometry-less circle goes to Lua too, so that SetCircle can be shown to give it
        // geometry for the first time.
        ScriptTest::SetObjectGlobal(state, "empty", emptyCircle);
        ScriptTest::SetObjectGlobal(state, "frame", frame);
        ScriptTest::SetObjectGlobal(state, "animation", *actor.Get()->collisionAnimations[0]);
        ScriptTest::SetObjectGlobal(state, "actor", *actor.Get());
        // "rect" is the frame's own NoFlip rectangle, not a copy. The rectangle test relies on
        // this when it reads the frame after writing from Lua.
        ScriptTest::SetObjectGlobal(state, "rect", frame.boundingRectangleNoFlip);
        ScriptTest::SetObjectGlobal(state, "circle", circle);
        ScriptTest::SetObjectGlobal(state, "segment", segment);
    }

    // The actor has one animation with one frame, so (0, 0) is the only valid pair.
    CollisionFrame& Frame() { return actor.Frame(0, 0); }

    // Members are constructed in declaration order, so this reset runs before any static shape
    // below. The ids are counted from the reset: staticCircle gets 1, staticSegment gets 1 on its
    // own count, and emptyCircle, the second circle, gets 2.
    struct CountersAtStart
    {
        CountersAtStart() { ResetCollisionCounters(); }
    } counters;
    // The list {1} means one animation holding one frame.
    ScriptTest::TestActor actor{1};
    StaticCollisionCircle staticCircle;
    StaticCollisionLineSegment staticSegment;
    StaticCollisionCircle emptyCircle; // no geometry yet
    Circle2D circle{Vector2D(-7, 8), 3};
    LineSegment2D segment{Vector2D(-1, -2), Vector2D(-3, -4)};
    // This must stay above `state`, because `state` is initialised from it.
    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
};

TEST_F(CollisionShapeFaceTest, UserIdsKeepTheLow32BitsOfTheNumberAndReadBackUnsigned)
{
    // The helper writes a value and reads it back within one call, so each row below checks one
    // conversion.
    ASSERT_EQ("", RunChunk(state, "function userIdAfter(shape, value) shape:SetUserId(value) "
                                  "return shape:GetUserId() end"));
    // Worked examples: 4294967295 and -1 both read back as 4294967295. 2^32 + 5.75 keeps only its
    // low 32 bits after truncation, giving 5. 2^31 stays 2^31, and NaN becomes 0. A call with no
    // argument leaves the previous 5 in place, while a string raises an error.
    EXPECT_THAT(FailingRows(state,
                            {
                                "userIdAfter(dcircle, 4294967295) == 4294967295",
                                "userIdAfter(dsegment, -1) == 4294967295",
                                "userIdAfter(scircle, 2^32 + 5.75) == 5",
                                "userIdAfter(ssegment, 2^31) == 2^31",
                                "userIdAfter(ssegment, 0/0) == 0",
                                "n(scircle:SetUserId()) == 0 and scircle:GetUserId() == 5",
                                "not pcall(dcircle.SetUserId, dcircle, 'many')",
                            }),
                IsEmpty());
    // On the C++ side the ids are signed, so the all-ones pattern written from Lua reads as -1
    // here.
    EXPECT_EQ(-1, Frame().collisionCircles[0]->GetUserId());
    EXPECT_EQ(-1, Frame().collisionLineSegments[0]->GetUserId());
    // The 5 left by the 2^32 + 5.75 row survives the later call with no argument.
    EXPECT_EQ(5, staticCircle.GetUserId());
    // The last write to staticSegment was NaN, which is stored as 0.
    EXPECT_EQ(0, staticSegment.GetUserId());
}

TEST_F(CollisionShapeFaceTest, StaticShapesTakeTheLowByteOfTheirPlane)
{
    EXPECT_THAT(FailingRows(state,
                            {
                                "scircle:GetId() == 1 and ssegment:GetId() == 1 and empty:GetId() == 2",
                                "n(scircle:SetZCollision()) == 0 and scircle:GetZ_Collision() == 0",
                            }),
                IsEmpty());
    // Each case shows the plane keeping the low byte of the truncated value. 300 gives 44 (300 -
    // 256), 7.9 gives 7, -1 gives 255, and 2^40 + 3 gives 3. Infinity comes out as 255.
    const struct
    {
        const char* value;
        int plane;
    } cases[] = {{"300", 44}, {"7.9", 7}, {"255", 255}, {"-1", 255}, {"2^40 + 3", 3}, {"1/0", 255}};
    for (const auto& c : cases)
    {
        // The built chunk looks like "scircle:SetZCollision(300) ssegment:SetZCollision(300)
        // return scircle:GetZ_Collision()", and it asks for one result left on the stack.
        ASSERT_EQ("", RunChunk(state, (std::string("scircle:SetZCollision(") + c.value + ") ssegment:SetZCollision(" +
                                       c.value + ") return scircle:GetZ_Collision()")
                                          .c_str(),
                               1));
        // The value seen by Lua and the value stored in both C++ shapes must agree.
        EXPECT_EQ(c.plane, lua_tonumber(state, -1)) << c.value;
        EXPECT_EQ(c.plane, staticCircle.GetZCollision()) << c.value;
        EXPECT_EQ(c.plane, staticSegment.GetZCollision()) << c.value;
        // Clearing the stack keeps the leftover results from piling up across cases.
        lua_settop(state, 0);
    }
}

TEST_F(CollisionShapeFaceTest, GeometryPropertiesReadTheShapesAndCopyWhatIsWritten)
{
    DynamicCollisionCircle& dcircle = *Frame().collisionCircles[0];
    DynamicCollisionLineSegment& dsegment = *Frame().collisionLineSegments[0];
    // These pointers are taken before the writes, so the test can show that property writes copy
    // values into the existing geometry instead of replacing it.
    const Circle2D* hFlip = dcircle.GetCircle(HFlip);
    const LineSegment2D* vFlip = dsegment.GetLineSegment(VFlip);
    const Circle2D* geometry = staticCircle.GetCircle();
    // The last three lines of the chunk write values of the wrong class. The chunk still has to
    // run without error, and the NoFlip checks below confirm those writes changed nothing.
    ASSERT_EQ("", RunChunk(state, "dcircle.circleHFlip = circle\n"
                                  "dsegment.lineSegmentVFlip = segment\n"
                                  "scircle.circle = circle\n"
                                  "ssegment.lineSegment = segment\n"
                                  // values of another class are ignored
                                  "dcircle.circleNoFlip = segment\n"
                                  "ssegment.lineSegment = circle\n"
                                  "dsegment.lineSegmentNoFlip = 5"));
    // The shapes keep their own geometry and take the values.
    EXPECT_EQ(hFlip, dcircle.GetCircle(HFlip));
    EXPECT_EQ(circle.center, hFlip->center);
    EXPECT_EQ(circle.radius, hFlip->radius);
    EXPECT_EQ(vFlip, dsegment.GetLineSegment(VFlip));
    EXPECT_EQ(segment.pointA, vFlip->pointA);
    EXPECT_EQ(segment.pointB, vFlip->pointB);
    EXPECT_EQ(geometry, staticCircle.GetCircle());
    EXPECT_EQ(circle.center, geometry->center);
    // Only pointB is compared for the segment. The later write of a circle to ssegment.lineSegment
    // must have been ignored for this to hold.
    EXPECT_EQ(segment.pointB, staticSegment.GetLineSegment()->pointB);
    // SetUp's original values, (3, 4) for the circle and (1, 2) for the segment, are still in
    // place after the ignored writes.
    EXPECT_EQ(Vector2D(3, 4), dcircle.GetCircle(NoFlip)->center);
    EXPECT_EQ(Vector2D(1, 2), dsegment.GetLineSegment(NoFlip)->pointA);

    // Reading gives the shape's own geometry under its class.
    ASSERT_EQ("", RunChunk(state, "return dcircle.circleVFlip, dsegment.lineSegmentHVFlip, scircle.circle, "
                                  "ssegment.lineSegment, scircle:GetCircle(), ssegment:GetLineSegment()",
                           6));
    // Reads return the shape's own geometry object rather than a copy. The address unwrapped from
    // each Lua value must therefore equal the C++ pointer, whether it was reached by a property or
    // by a getter.
    EXPECT_EQ(dcircle.GetCircle(VFlip), Lumora::Script::ToObject<Circle2D>(state, 1, "Circle2D"));
    EXPECT_EQ(dsegment.GetLineSegment(HVFlip), Lumora::Script::ToObject<LineSegment2D>(state, 2, "LineSegment2D"));
    EXPECT_EQ(staticCircle.GetCircle(), Lumora::Script::ToObject<Circle2D>(state, 3, "Circle2D"));
    EXPECT_EQ(staticSegment.GetLineSegment(), Lumora::Script::ToObject<LineSegment2D>(state, 4, "LineSegment2D"));
    EXPECT_EQ(staticCircle.GetCircle(), Lumora::Script::ToObject<Circle2D>(state, 5, "Circle2D"));
    EXPECT_EQ(staticSegment.GetLineSegment(), Lumora::Script::ToObject<LineSegment2D>(state, 6, "LineSegment2D"));
}

TEST_F(CollisionShapeFaceTest, SetCircleCopiesTheValuesAndNeverAdoptsTheObject)
{
    // emptyCircle starts with no geometry. The last two calls, one with a segment and one with no
    // argument, must be ignored without raising an error.
    ASSERT_EQ("", RunChunk(state, "empty:SetCircle(circle)\n"
                                  "scircle:SetCircle(circle)\n"
                                  "ssegment:SetLineSegment(segment)\n"
                                  "scircle:SetCircle(segment)\n"
                                  "scircle:SetCircle()"));
    ASSERT_NE(nullptr, emptyCircle.GetCircle());
    // Geometry that was absent is created fresh rather than aliasing the Lua-side `circle`.
    EXPECT_NE(&circle, emptyCircle.GetCircle());
    EXPECT_EQ(circle.center, emptyCircle.GetCircle()->center);
    EXPECT_NE(&circle, staticCircle.GetCircle());
    // The radius is still circle's 3, which shows that SetCircle(segment) and SetCircle() left the
    // copied circle untouched.
    EXPECT_EQ(circle.radius, staticCircle.GetCircle()->radius);
    EXPECT_NE(&segment, staticSegment.GetLineSegment());
    EXPECT_EQ(segment.pointA, staticSegment.GetLineSegment()->pointA);
}

// A circle that a moving object owns, given to a static shape: the shape
// copies it, so tearing both down frees each circle once.
TEST_F(CollisionShapeFaceTest, ACircleOfAMovingObjectStaysTheObjects)
{
    DynamicObject object;
    // The object is built from the fixture's actor at animation 0, frame 0, so its current circle
    // comes from the circle SetUp added.
    object.AddCollisionData(actor.Get(), 0, 0);
    ScriptTest::SetObjectGlobal(state, "object", object);
    // Lua's index 1 is the object's circle at C++ index 0.
    ASSERT_EQ("", RunChunk(state, "scircle:SetCircle(object:GetCurrentCircles()[1])"));
    // The static shape must receive a new circle with the same centre, never the object's own
    // pointer.
    EXPECT_NE(object.GetCurrentCircles()[0], staticCircle.GetCircle());
    EXPECT_EQ(object.GetCurrentCircles()[0]->center, staticCircle.GetCircle()->center);
}

TEST_F(CollisionShapeFaceTest, HotSpotVariantsComeAsPointsAndTakePoints)
{
    DynamicCollisionHotSpot& hotSpot = *Frame().collisionHotSpots[0];
    EXPECT_THAT(FailingRows(state,
                            {
                                "hotspot:GetHotSpotNoFlip().X == 5 and hotspot:GetHotSpotNoFlip().Y == 6",
                                "hotspot:GetHotSpotHVFlip().X == -5 and hotspot:GetHotSpotHVFlip().Y == -6",
                                "hotspot:GetHotSpotHFlip().X == -5 and hotspot:GetHotSpotHFlip().Y == 6",
                                "hotspot:GetHotSpotVFlip().X == 5 and hotspot:GetHotSpotVFlip().Y == -6",
                                "hotspot:GetHotSpotNoFlip().className == 'Point2D'",
                                "n(hotspot:SetHotSpotNoFlip(7)) == 0 and hotspot:GetHotSpotNoFlip().X == 5",
                                "n(hotspot:SetHotSpotVFlip()) == 0",
                            }),
                IsEmpty());
    // A plain table with X and Y fields is accepted wherever a point is expected.
    ASSERT_EQ("", RunChunk(state, "hotspot:SetHotSpotVFlip({ X = 1, Y = 2 })"));
    EXPECT_EQ(Vector2D(1, 2), *hotSpot.GetHotSpot(VFlip));
    // Setting one variant writes only that variant, with no mirroring, so NoFlip still holds (5,
    // 6).
    EXPECT_EQ(Vector2D(5, 6), *hotSpot.GetHotSpot(NoFlip));
}

TEST_F(CollisionShapeFaceTest, RectanglePropertiesReadAndWriteTheHoldersRectangle)
{
    const LumRect& rectangle = Frame().boundingRectangleNoFlip;
    EXPECT_THAT(FailingRows(state,
                            {
                                "rect.top == 10 and rect.left == -10 and rect.right == 10 and rect.bottom == -10",
                                "getmetatable(rect) == 'LumRect'",
                                "not pcall(function() rect.width = 3 end)",
                                "not pcall(function() rect.top = 'high' end)",
                            }),
                IsEmpty());
    // The rectangle's constructor takes its values in the order top, left, right, bottom, matching
    // the property order.
    ASSERT_EQ("", RunChunk(state, "rect.top = 12.5; rect.left = -3; rect.right = 4; rect.bottom = -1"));
    EXPECT_EQ(LumRect(12.5f, -3, 4, -1), rectangle);
    // This pins the rectangle's size at 16 bytes.
    EXPECT_EQ(16u, sizeof(LumRect));
}

TEST_F(CollisionShapeFaceTest, AddCollisionDataChoosesTheShapeByItsArguments)
{
    // The counts add up across rows, starting from SetUp's 1, 1, 1. The first four calls match no
    // accepted shape and add nothing. (point, true) adds a hot spot, bringing the count to 2.
    // (point, point, number, true) adds a segment, and (point, number, number, false) adds a
    // circle.
    const struct
    {
        const char* call;
        size_t hotSpots, segments, circles;
    } cases[] = {
        {"frame:AddCollisionData({ X = 1, Y = 2 })", 1, 1, 1},
        {"frame:AddCollisionData({ X = 1, Y = 2 }, { X = 3, Y = 4 }, 5)", 1, 1, 1},
        {"frame:AddCollisionData({ X = 1, Y = 2 }, { X = 3, Y = 4 }, 5, true, 6)", 1, 1, 1},
        {"frame:AddCollisionData(7, { X = 3, Y = 4 }, 5, true)", 1, 1, 1},
        {"frame:AddCollisionData({ X = 1, Y = 2 }, true)", 2, 1, 1},
        {"frame:AddCollisionData({ X = 1, Y = 2 }, { X = 3, Y = 4 }, 2^32 + 9, true)", 2, 2, 1},
        {"frame:AddCollisionData({ X = 1, Y = 2 }, 2.5, 11.9, false)", 2, 2, 2},
    };
    CollisionFrame& frame = Frame();
    for (const auto& c : cases)
    {
        ASSERT_EQ("", RunChunk(state, c.call)) << c.call;
        EXPECT_EQ(c.hotSpots, frame.collisionHotSpots.size()) << c.call;
        EXPECT_EQ(c.segments, frame.collisionLineSegments.size()) << c.call;
        EXPECT_EQ(c.circles, frame.collisionCircles.size()) << c.call;
    }
    // The hot spot and the segment mirrored, the circle copied.
    EXPECT_EQ(Vector2D(-1, 2), *frame.collisionHotSpots[1]->GetHotSpot(HFlip));
    const DynamicCollisionLineSegment& added = *frame.collisionLineSegments[1];
    // The id 2^32 + 9 keeps its low 32 bits, giving 9.
    EXPECT_EQ(9, added.GetUserId());
    // The HVFlip pointA is (-3, -4), the negation of the second point given.
    EXPECT_EQ(Vector2D(-3, -4), added.GetLineSegment(HVFlip)->pointA);
    const DynamicCollisionCircle& round = *frame.collisionCircles[1];
    // The circle call's arguments give a radius of 2.5 and an id of 11, the truncated 11.9.
    EXPECT_EQ(11, round.GetUserId());
    EXPECT_EQ(2.5f, round.GetCircle(VFlip)->radius);
    // The circle was added with false, so even its VFlip variant keeps the unmirrored centre (1,
    // 2).
    EXPECT_EQ(Vector2D(1, 2), round.GetCircle(VFlip)->center);

    // A point field or a number that is not a number is an error, and adds
    // nothing.
    EXPECT_NE("", RunChunk(state, "frame:AddCollisionData({ X = 'left', Y = 2 }, true)"));
    EXPECT_NE("", RunChunk(state, "frame:AddCollisionData({ X = 1, Y = 2 }, { X = 3 }, 5, true)"));
    EXPECT_NE("", RunChunk(state, "frame:AddCollisionData({ X = 1, Y = 2 }, 'wide', 5, true)"));
    // The three failing calls above leave every count at 2.
    EXPECT_EQ(2u, frame.collisionHotSpots.size());
    EXPECT_EQ(2u, frame.collisionLineSegments.size());
    EXPECT_EQ(2u, frame.collisionCircles.size());
}

TEST_F(CollisionShapeFaceTest, SetBoundingRectangleMirrorsUnlessToldNotTo)
{
    LumRect given(10, 0, 30, -5);
    ScriptTest::SetObjectGlobal(state, "given", given);
    CollisionFrame& frame = Frame();
    // The HVFlip rectangle is captured first so the test can show that the three malformed calls
    // below leave it alone.
    const LumRect before = frame.boundingRectangleHVFlip;
    // The chunk makes a call with no argument, one with the wrong class and one with too many
    // arguments. All three are ignored without raising an error.
    ASSERT_EQ("", RunChunk(state, "frame:SetBoundingRectangle()\n"
                                  "frame:SetBoundingRectangle(circle)\n"
                                  "frame:SetBoundingRectangle(given, true, 1)"));
    EXPECT_EQ(before, frame.boundingRectangleHVFlip);

    ASSERT_EQ("", RunChunk(state, "frame:SetBoundingRectangle(given)"));
    EXPECT_EQ(given, frame.boundingRectangleNoFlip);
    // Given top 10, left 0, right 30 and bottom -5: HVFlip negates and swaps both pairs to give
    // (5, -30, 0, -10). HFlip changes only left and right to give (10, -30, 0, -5). VFlip changes
    // only top and bottom to give (5, 0, 30, -10).
    EXPECT_EQ(LumRect(5, -30, 0, -10), frame.boundingRectangleHVFlip);
    EXPECT_EQ(LumRect(10, -30, 0, -5), frame.boundingRectangleHFlip);
    EXPECT_EQ(LumRect(5, 0, 30, -10), frame.boundingRectangleVFlip);

    // With false, every variant takes the given rectangle unchanged.
    ASSERT_EQ("", RunChunk(state, "frame:SetBoundingRectangle(given, false)"));
    EXPECT_EQ(given, frame.boundingRectangleHVFlip);
    EXPECT_EQ(given, frame.boundingRectangleHFlip);
    EXPECT_EQ(given, frame.boundingRectangleVFlip);
}

TEST_F(CollisionShapeFaceTest, AssetsTakeOnlyFramesAndAnimations)
{
    // The extra objects join the test's actor, which deletes them.
    CollisionFrame* extraFrame = LUMORA_NEW CollisionFrame();
    CollisionAnimation* extraAnimation = LUMORA_NEW CollisionAnimation();
    ScriptTest::SetObjectGlobal(state, "extraFrame", *extraFrame);
    ScriptTest::SetObjectGlobal(state, "extraAnimation", *extraAnimation);
    CollisionAnimation& animation = *actor.Get()->collisionAnimations[0];
    // A rectangle, an animation passed where a frame belongs, a missing argument, a frame passed
    // where an animation belongs, and a plain table are all ignored quietly.
    ASSERT_EQ("", RunChunk(state, "animation:AddCollisionFrame(rect)\n"
                                  "animation:AddCollisionFrame(extraAnimation)\n"
                                  "animation:AddCollisionFrame()\n"
                                  "actor:AddCollisionAnimation(extraFrame)\n"
                                  "actor:AddCollisionAnimation({})"));
    EXPECT_EQ(1u, animation.collisionFrames.size());
    EXPECT_EQ(1u, actor.Get()->collisionAnimations.size());
    // The correct classes are accepted. The frame goes under extraAnimation, and that animation
    // goes under the test's actor.
    ASSERT_EQ("", RunChunk(state, "extraAnimation:AddCollisionFrame(extraFrame)\n"
                                  "actor:AddCollisionAnimation(extraAnimation)"));
    ASSERT_EQ(1u, extraAnimation->collisionFrames.size());
    EXPECT_EQ(extraFrame, extraAnimation->collisionFrames[0]);
    ASSERT_EQ(2u, actor.Get()->collisionAnimations.size());
    EXPECT_EQ(extraAnimation, actor.Get()->collisionAnimations[1]);
}
} // namespace
