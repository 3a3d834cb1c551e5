// The script faces of the collision engine and its layers, called from Lua on
// a real engine: one layer with a moving object (made on plane 3), four
// static circles of which the second is removed, and a static segment.

#include "Collision_Engine.h"
#include "CollisionScriptFixtures.h"
#include "Core_Base.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

namespace
{
using namespace Collision2D;
using Math::Vector2D;
using ScriptTest::FailingRows;
using ScriptTest::RunChunk;
using ::testing::IsEmpty;

// Builds one engine whose single layer holds a moving object with an actor, a moving object
// without one, static circles and a segment, then hands the engine, the layer and the ids to Lua
// as globals for the rows below.
class CollisionEngineFaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A frame with two circles, a segment and a hot spot; another frame
        // with three circles, so the world lists hold three circles.
        CollisionFrame& frame = actor.Frame(0, 0);
        // Frame (0, 0) is the one whose circle, segment and hot spot lists the script's frame
        // lists are compared with, pointer for pointer; its hot spot at y 9 is read back through
        // the world hot spot list.
        frame.AddCollisionCircle(Vector2D(1, 0), 2, 11, true);
        frame.AddCollisionCircle(Vector2D(-1, 0), 2, 12, true);
        frame.AddCollisionLineSegment(Vector2D(-5, -5), Vector2D(5, -5), 13, true);
        frame.AddCollisionHotSpot(Vector2D(0, 9), true);
        // Frame (0, 1) has three circles against frame (0, 0)'s two, so the mover's world circle
        // list holds three.
        for (int i = 0; i < 3; ++i)
            actor.Frame(0, 1).AddCollisionCircle(Vector2D(float(i), 0), 1, 20 + i, true);

        engine.AddLayer();
        layer = engine.GetLayer(0);
        mover = LUMORA_NEW DynamicObject();
        // The plane is set before the object is added, and the id the engine returns carries it in
        // bits 16 to 23, checked as 3 in the z collision test.
        mover->SetZCollision(3);
        mover->AddCollisionData(actor.Get(), 0, 0);
        moverId = engine.AddCollisionObject(mover, 0, Vector2D(0, 0));
        // A moving object without an actor: no current frame.
        bareId = engine.AddCollisionObject(LUMORA_NEW DynamicObject(), 0, Vector2D(0, 0));
        // User ids 1 to 4 tell the circles apart; after the removal below, the third list element
        // must be the circle with user id 4.
        for (int i = 1; i <= 4; ++i)
        {
            StaticCollisionCircle* circle = LUMORA_NEW StaticCollisionCircle();
            circle->SetCircle(LUMORA_NEW Math::Circle2D(Vector2D(100.0f * i, 0), 5));
            circle->SetUserId(i);
            circleIds.push_back(engine.AddCollisionObject(circle, 0, Vector2D(0, 0)));
        }
        // After this the circle count the script reads is 5 while three circles remain, so the
        // list functions must skip the empty slot and still number their results 1, 2, 3.
        engine.RemoveCollisionObject(circleIds[1]);
        StaticCollisionLineSegment* segment = LUMORA_NEW StaticCollisionLineSegment();
        segment->SetLineSegment(LUMORA_NEW Math::LineSegment2D(Vector2D(0, -50), Vector2D(50, -50)));
        segmentId = engine.AddCollisionObject(segment, 0, Vector2D(0, 0));

        // The ids go in as plain numbers, so rows can do arithmetic on them, as in mover + 2^32.
        ScriptTest::SetObjectGlobal(state, "engine", engine);
        ScriptTest::SetObjectGlobal(state, "layer", *layer);
        ScriptTest::SetNumberGlobal(state, "mover", moverId);
        ScriptTest::SetNumberGlobal(state, "bare", bareId);
        ScriptTest::SetNumberGlobal(state, "circle1", circleIds[0]);
        ScriptTest::SetNumberGlobal(state, "segment1", segmentId);
    }
    // The maximum interpolation value is static, so a test that changes it would leave it changed
    // for later tests; MethodsKeepTheirArgumentRules expects 20.
    void TearDown() override { CollisionEngine::SetMaximumInterpolationValue(DefaultMaximumInterpolationValue); }

    // The objects of the list table on top, by their keys 1, 2, 3 ...; the
    // table is popped.
    std::vector<void*> ObjectsOfList()
    {
        // Walks keys 1, 2, 3 up to the first nil, so a list with a hole stops early; that is how
        // the dense keys are checked.
        std::vector<void*> objects;
        for (int key = 1;; ++key)
        {
            lua_rawgeti(state, -1, key);
            if (lua_isnil(state, -1))
            {
                // Pops the nil and the list table together, leaving the stack as it was before the
                // list was pushed.
                lua_pop(state, 2);
                return objects;
            }
            // The userdata holds a pointer to the object, read here so entries compare with the
            // C++ pointers; any other type becomes nullptr and fails the comparison.
            objects.push_back(lua_type(state, -1) == LUA_TUSERDATA ? *static_cast<void**>(lua_touserdata(state, -1))
                                                                   : nullptr);
            lua_pop(state, 1);
        }
    }

    // Counters back to their start values before the engine is made.
    struct CountersAtStart
    {
        // Declared before engine, so it runs first, members being built in declaration order.
        CountersAtStart() { ResetCollisionCounters(); }
    } counters;
    ScriptTest::TestActor actor{2};
    CollisionEngine engine;
    CollisionLayer* layer = nullptr;
    DynamicObject* mover = nullptr;
    uint32_t moverId = 0;
    uint32_t bareId = 0;
    std::vector<uint32_t> circleIds;
    uint32_t segmentId = 0;
    // scripts must stay declared before state, which is initialised from it.
    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
};

TEST_F(CollisionEngineFaceTest, MethodsKeepTheirArgumentRules)
{
    // Worked ids: 2^32 + 3 * 65536 keeps its low 32 bits, 0x30000, whose plane byte is 3; -65536
    // becomes 0xFFFF0000, plane byte 255; NaN and -inf read as plane 0, +inf and 1e300 as 255. A
    // layer index of 256 keeps its low byte 0, the only layer.
    EXPECT_THAT(FailingRows(state,
                            {
                                // too few arguments: no result, no effect
                                "n(engine:ObjectInCollision()) == 0",
                                "n(engine:SetObjectZCollision(mover)) == 0",
                                "n(engine:SetDynamicObjectCanCollid(mover, 1)) == 0",
                                "n(engine:GetDynamicObjectCanCollid(mover)) == 0",
                                "n(engine:GetStaticCircles()) == 0 and n(layer:GetCircles()) == 1",
                                "n(engine:SetObjectBoundingRectangle(mover)) == 0",
                                // numbers are checked by the interpreter
                                "not pcall(engine.ObjectInCollision, engine, 'x')",
                                "not pcall(engine.SetDynamicObjectCollisionThickness, engine, mover, {})",
                                "not pcall(engine.GetCurrentObjectBoundingRectangle, engine)",
                                // ids that name no moving object: false, 0 or nothing
                                "engine:GetDynamicObjectCollisionType(circle1) == false",
                                "engine:GetDynamicObjectUpdateOnIdle(0) == false",
                                "engine:GetDynamicObjectCollisionThickness(segment1) == 0",
                                "engine:GetDynamicObjectCanCollid(12345, 0) == false",
                                "engine:GetDynamicObjectBoundingRectangleCheckingTileMap(circle1) == false",
                                "n(engine:GetDynamicObjectCircles(circle1)) == 0",
                                "n(engine:GetCurrentDynamicObjectCircles(segment1)) == 0",
                                "n(engine:GetCurrentDynamicObjectHotSpots(0)) == 0",
                                "engine:ObjectInCollision(circle1) == false and engine:ObjectInCollision(mover) == false",
                                // a moving object without a current frame has no frame shapes,
                                // but its world lists (empty) still come back
                                "n(engine:GetDynamicObjectCircles(bare)) == 0",
                                "n(engine:GetDynamicObjectLineSegments(bare)) == 0",
                                "n(engine:GetDynamicObjectHotSpots(bare)) == 0",
                                "next(engine:GetCurrentDynamicObjectCircles(bare)) == nil",
                                // a layer index naming no layer: nothing; its low byte counts
                                "n(engine:GetStaticCircles(7)) == 0 and n(engine:GetStaticLineSegmentsNumber(7)) == 0",
                                "engine:GetStaticCirclesNumber(256) == 5 and layer:GetCirclesNumber() == 5",
                                "engine:GetStaticLineSegmentsNumber(0) == 2 and layer:GetLineSegmentsNumber() == 2",
                                // ids keep their low 32 bits; every number converts
                                "engine:GetObjectZCollision(2^32 + 3 * 65536) == 3",
                                "engine:GetObjectZCollision(-65536) == 255",
                                "engine:GetObjectZCollision(0/0) == 0 and engine:GetObjectZCollision(1/0) == 255",
                                "engine:GetObjectZCollision(-1/0) == 0 and engine:GetObjectZCollision(1e300) == 255",
                                "engine:GetDynamicObjectCollisionType(mover + 2^32) == false",
                                "engine:GetMaximumInterpolationValue() == 20",
                            }),
                IsEmpty());
}

TEST_F(CollisionEngineFaceTest, MaximumInterpolationValueTakesOnlyCountsAboveOne)
{
    // A move of 100 units asks for 100 sub-steps; the maximum bounds them.
    const auto subStepsOfAHundredUnitMove = [&] {
        // Old and new positions 100 units apart make one Update ask for 100 sub-steps, which the
        // static maximum caps.
        mover->SetOldPosition(Vector2D(0, 0));
        mover->SetPosition(Vector2D(100, 0));
        engine.Update(0.02f);
        return mover->GetSubStepCount();
    };
    // Counts of 1 and below are ignored, so the value stays 20 after all three calls.
    ASSERT_EQ("", RunChunk(state, "engine:SetMaximumInterpolationValue(1)\n"
                                  "engine:SetMaximumInterpolationValue(0)\n"
                                  "engine:SetMaximumInterpolationValue(-7)"));
    EXPECT_EQ(20, CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(20, subStepsOfAHundredUnitMove());
    // 5.9 truncates to 5, and the next 100-unit move is cut to 5 sub-steps.
    ASSERT_EQ("", RunChunk(state, "engine:SetMaximumInterpolationValue(5.9)"));
    EXPECT_EQ(5, CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(5, subStepsOfAHundredUnitMove());
    ASSERT_EQ("", RunChunk(state, "return engine:GetMaximumInterpolationValue()", 1));
    EXPECT_EQ(5, lua_tonumber(state, -1));
}

TEST_F(CollisionEngineFaceTest, ZCollisionOfAnIdIsThePlaneItWasMadeOn)
{
    // The plane the object was made on sits in bits 16 to 23 of its id.
    ASSERT_EQ(3u, (moverId >> 16) & 0xFFu);
    // 256 + 9 keeps its low byte, so the mover's plane becomes 9; the getter reads the plane from
    // the id it is given and still answers 3 for the old id.
    ASSERT_EQ("", RunChunk(state, "return engine:SetObjectZCollision(mover, 256 + 9), engine:GetObjectZCollision(mover)",
                           2));
    EXPECT_EQ(9, mover->GetZCollision());
    // The result: the id's code less its kind's base, with the id's bytes.
    EXPECT_EQ(PackCollisionId(1, 0, 3), uint32_t(lua_tonumber(state, -2)));
    EXPECT_EQ(3, lua_tonumber(state, -1));
}

TEST_F(CollisionEngineFaceTest, SettersReachTheMovingObjectTheIdNames)
{
    // Both flags start true so the script calls can be seen to clear them.
    mover->SetUpdateOnIdle(true);
    mover->SetBoundingRectangleCheckingTileMap(true);
    ASSERT_EQ("", RunChunk(state, "engine:SetDynamicObjectUpdateOnIdle(mover)\n"
                                  "engine:SetDynamicObjectCanCollid(mover, 256 + 7, true)\n"
                                  "engine:SetDynamicObjectCollisionType(mover, true)\n"
                                  "engine:SetDynamicObjectCollisionThickness(mover, 2.5)\n"
                                  "engine:SetDynamicObjectBoundingRectangleCheckingTileMap(mover, false)\n"
                                  // ids of other kinds change nothing
                                  "engine:SetDynamicObjectCollisionType(circle1, false)\n"
                                  "engine:SetDynamicObjectCollisionThickness(segment1, 9)"));
    // SetDynamicObjectUpdateOnIdle called without a flag cleared it.
    EXPECT_FALSE(mover->GetUpdateOnIdle());
    // 256 + 7 was cut to its low byte, so plane 7 is set and plane 8, checked below, is not.
    EXPECT_TRUE(mover->GetCanCollid(7));
    EXPECT_EQ(1, mover->GetCollisionType());
    EXPECT_EQ(2.5f, mover->GetCollisionThickness());
    EXPECT_FALSE(mover->GetBoundingRectangleCheckingTileMap());
    EXPECT_THAT(FailingRows(state,
                            {
                                "engine:GetDynamicObjectUpdateOnIdle(mover) == false",
                                "engine:GetDynamicObjectCanCollid(mover, 7) == true",
                                "engine:GetDynamicObjectCanCollid(mover, 8) == false",
                                "engine:GetDynamicObjectCollisionType(mover) == true",
                                "engine:GetDynamicObjectCollisionThickness(mover) == 2.5",
                                "engine:GetDynamicObjectBoundingRectangleCheckingTileMap(mover) == false",
                            }),
                IsEmpty());
    // With the flag given as true the setter sets it again, so the earlier false came from the
    // missing argument.
    ASSERT_EQ("", RunChunk(state, "engine:SetDynamicObjectUpdateOnIdle(mover, true)"));
    EXPECT_TRUE(mover->GetUpdateOnIdle());
}

TEST_F(CollisionEngineFaceTest, StaticShapeListsSkipRemovedShapesWithDenseKeys)
{
    // Slots 1, 3 and 4 survive the removal of slot 2; the script lists must give them under keys
    // 1, 2, 3 in that order.
    const std::vector<void*> remaining = {layer->GetStaticCircle(1), layer->GetStaticCircle(3),
                                          layer->GetStaticCircle(4)};
    ASSERT_EQ("", RunChunk(state, "return engine:GetStaticCircles(0)", 1));
    EXPECT_EQ(remaining, ObjectsOfList());
    ASSERT_EQ("", RunChunk(state, "return layer:GetCircles()", 1));
    EXPECT_EQ(remaining, ObjectsOfList());
    ASSERT_EQ("", RunChunk(state, "return engine:GetStaticLineSegments(0)", 1));
    EXPECT_EQ(std::vector<void*>{layer->GetStaticLineSegment(1)}, ObjectsOfList());
    // Each element is the shape under its own class.
    EXPECT_THAT(FailingRows(state, {"getmetatable(engine:GetStaticCircles(0)[1]) == 'StaticCollisionCircle'",
                                    "engine:GetStaticCircles(0)[3]:GetUserId() == 4",
                                    "getmetatable(layer:GetLineSegments()[1]) == 'StaticCollisionLineSegment'"}),
                IsEmpty());
}

TEST_F(CollisionEngineFaceTest, ShapeListsOfAMovingObject)
{
    // The frame lists come back as the frame's own shape objects, compared pointer for pointer.
    const CollisionFrame& frame = actor.Frame(0, 0);
    ASSERT_EQ("", RunChunk(state, "return engine:GetDynamicObjectCircles(mover)", 1));
    EXPECT_EQ(std::vector<void*>(frame.collisionCircles.begin(), frame.collisionCircles.end()), ObjectsOfList());
    ASSERT_EQ("", RunChunk(state, "return engine:GetDynamicObjectLineSegments(mover)", 1));
    EXPECT_EQ(std::vector<void*>(frame.collisionLineSegments.begin(), frame.collisionLineSegments.end()),
              ObjectsOfList());
    ASSERT_EQ("", RunChunk(state, "return engine:GetDynamicObjectHotSpots(mover)", 1));
    EXPECT_EQ(std::vector<void*>(frame.collisionHotSpots.begin(), frame.collisionHotSpots.end()), ObjectsOfList());
    // The world lists hold as many elements as the largest frame.
    ASSERT_EQ("", RunChunk(state, "return engine:GetCurrentDynamicObjectCircles(mover)", 1));
    // Three circles, as in frame (0, 1), although frame (0, 0) has two.
    const auto& world = mover->GetCurrentCircles();
    EXPECT_EQ(3u, world.size());
    EXPECT_EQ(std::vector<void*>(world.begin(), world.end()), ObjectsOfList());
    ASSERT_EQ("", RunChunk(state, "return engine:GetCurrentDynamicObjectLineSegments(mover)", 1));
    EXPECT_EQ(1u, ObjectsOfList().size());
    EXPECT_THAT(FailingRows(state, {"getmetatable(engine:GetCurrentDynamicObjectCircles(mover)[2]) == 'Circle2D'",
                                    "engine:GetCurrentDynamicObjectHotSpots(mover)[1].className == 'Point2D'",
                                    "engine:GetCurrentDynamicObjectHotSpots(mover)[1].Y == 9",
                                    "getmetatable(engine:GetDynamicObjectHotSpots(mover)[1]) == "
                                    "'DynamicCollisionHotSpot'"}),
                IsEmpty());
}

TEST_F(CollisionEngineFaceTest, RectanglesGoInAsValuesAndComeOutAsCopiesTheScriptOwns)
{
    // Top 40 and left -30, the values read back below.
    LumRect given(40, -30, 30, -40);
    given.PushToScript(state);
    lua_setfield(state, LUA_GLOBALSINDEX, "given");
    Math::Circle2D circle;
    ScriptTest::SetObjectGlobal(state, "circle", circle);
    const LumRect before = mover->GetBoundingRectangle();
    // An argument of another class is not taken as a rectangle: the mover's rectangle stays as it
    // was.
    ASSERT_EQ("", RunChunk(state, "engine:SetObjectBoundingRectangle(mover, circle)"));
    EXPECT_EQ(before, mover->GetBoundingRectangle());
    ASSERT_EQ("", RunChunk(state, "engine:SetObjectBoundingRectangle(mover, given)"));
    EXPECT_EQ(given, mover->GetBoundingRectangle());

    // The copy is the script's own: changing its top leaves the mover's at 40, and its address
    // differs from the mover's rectangle.
    ASSERT_EQ("", RunChunk(state, "copy = engine:GetObjectBoundingRectangle(mover)\n"
                                  "copy.top = 99\n"
                                  "return getmetatable(copy), copy.left, engine:GetObjectBoundingRectangle(0).top",
                           3));
    EXPECT_STREQ("LumRect", lua_tostring(state, -3));
    EXPECT_EQ(-30, lua_tonumber(state, -2));
    EXPECT_EQ(0, lua_tonumber(state, -1)); // zeros for an id naming no moving object or map
    EXPECT_EQ(40, mover->GetBoundingRectangle().top);
    EXPECT_NE(static_cast<void*>(const_cast<LumRect*>(&mover->GetBoundingRectangle())),
              ScriptTest::ObjectOfGlobal(state, "copy"));

    // Old and new positions are equal, so the Update makes no move before the current rectangle is
    // read.
    mover->SetOldPosition(Vector2D(5, 0));
    mover->SetPosition(Vector2D(5, 0));
    engine.Update(0.02f);
    ASSERT_EQ("", RunChunk(state, "local r = engine:GetCurrentObjectBoundingRectangle(mover)\n"
                                  "return r.left, r.right",
                           2));
    EXPECT_EQ(mover->GetCurrentBoundingRectangle().left, lua_tonumber(state, -2));
    EXPECT_EQ(mover->GetCurrentBoundingRectangle().right, lua_tonumber(state, -1));

    // Without an id the call raises the interpreter's argument error instead of returning zeros.
    const std::string error = RunChunk(state, "engine:GetCurrentObjectBoundingRectangle()");
    EXPECT_NE(std::string::npos, error.find("number expected")) << error;
}

// Every copy handed out is freed with its userdata (the sanitizer build
// reports any that is not).
TEST_F(CollisionEngineFaceTest, CopiesGoWithTheirUserdata)
{
    // Ten thousand copies are dropped and one is kept in a global; after a full collection only
    // that one may remain owned.
    ASSERT_EQ("", RunChunk(state, "for i = 1, 10000 do local r = engine:GetObjectBoundingRectangle(mover) end\n"
                                  "kept = engine:GetObjectBoundingRectangle(mover)\n"
                                  "collectgarbage('collect')"));
    // Only the copy still held is still owned by the script.
    lua_getfield(state, LUA_REGISTRYINDEX, Core::Base::ScriptOwnedObjectsKey);
    int owned = 0;
    // lua_next needs the previous key on top of the stack, which popping only the value after each
    // step leaves there.
    for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1))
        ++owned;
    lua_pop(state, 1);
    EXPECT_EQ(1, owned);
}
} // namespace
