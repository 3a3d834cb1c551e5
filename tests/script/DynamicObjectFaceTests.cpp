// The script face of the moving collision object, called from Lua on real
// objects: one with an actor whose first frame has a circle and 45 hot spots
// and whose largest frame (animation 2, frame 3) has three circles, and one
// without an actor.

#include "Collision_DynamicObject.h"
#include "CollisionScriptFixtures.h"
#include "Lua_MethodTable.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

namespace
{
using namespace Collision2D;
using Math::Vector2D;
using ScriptTest::FailingRows;
using ScriptTest::RunChunk;
using ::testing::IsEmpty;

// Each test starts from `object`, which is attached to `actor` at animation 0, frame 0, and from
// `bare`, which has no collision data. Both are reachable from Lua as globals.
class DynamicObjectFaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Frame (0, 0) gets one circle, 45 hot spots at (i, -i) and one line segment. Frame (2, 3)
        // gets three circles. The tests below show the object's world circle list has 3 entries
        // even while frame (0, 0) is current.
        actor.Frame(0, 0).AddCollisionCircle(Vector2D(0, 0), 1, 1, true);
        for (int i = 0; i < 45; ++i)
            actor.Frame(0, 0).AddCollisionHotSpot(Vector2D(float(i), float(-i)), true);
        actor.Frame(0, 0).AddCollisionLineSegment(Vector2D(-1, 0), Vector2D(1, 0), 2, true);
        for (int i = 0; i < 3; ++i)
            actor.Frame(2, 3).AddCollisionCircle(Vector2D(float(i), 0), 1, 10 + i, true);
        // Only `object` is given collision data. `bare` keeps no current frame, which the rows on
        // `bare` rely on.
        object.AddCollisionData(actor.Get(), 0, 0);

        // Chunks reach these four values by name, so every later Lua row depends on these globals
        // existing.
        ScriptTest::SetObjectGlobal(state, "object", object);
        ScriptTest::SetObjectGlobal(state, "bare", bare);
        ScriptTest::SetObjectGlobal(state, "actor", *actor.Get());
        ScriptTest::SetObjectGlobal(state, "rect", rectangle);
    }

    // Keys 1, 2, 3 ... of the table the chunk returns.
    int KeysOf(const char* chunk)
    {
        // Returns -1 if the chunk fails or returns something other than a table. Otherwise it
        // counts the keys, requiring each key to equal the running count: a table with keys 1, 2,
        // 3 gives 3, while a gap or a string key gives -1.
        if (!RunChunk(state, chunk, 1).empty() || !lua_istable(state, -1))
            return -1;
        int keys = 0;
        // `lua_next` pops the key and pushes the next key and value. Popping only the value leaves
        // the key on the stack for the next step.
        for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1))
            if (lua_tonumber(state, -2) != ++keys)
                return -1;
        // Removes the table itself, so a successful call leaves the stack as it found it.
        lua_pop(state, 1);
        return keys;
    }

    ScriptTest::TestActor actor{1, 1, 4};
    DynamicObject object;
    DynamicObject bare;
    LumRect rectangle{10, 0, 30, -5};
    ScriptTest::ScopedScriptState scripts;
    // Members are initialised in declaration order, so `scripts` exists before `Get` is called
    // here. Moving `state` above `scripts` would read an unbuilt object.
    lua_State* state = scripts.Get();
};

TEST_F(DynamicObjectFaceTest, MethodsKeepTheirArgumentRules)
{
    // Each row is a Lua expression expected to hold. The test passes only when `FailingRows`
    // reports none of them.
    EXPECT_THAT(FailingRows(state,
                            {
                                "n(object:SetZCollision()) == 0 and n(object:SetPosition()) == 0",
                                "n(object:SetCanCollid(1)) == 0 and object:GetCanCollid(1) == false",
                                "n(object:GetCanCollid()) == 0 and n(object:GetCurrentHotSpot()) == 0",
                                "n(object:SetCollisionActor(actor, 1)) == 0",
                                "not pcall(object.SetOrientation, object, 'up')",
                                "not pcall(object.SetPosition, object, { X = 1 })",
                                "object:GetBoundingRectangleCheckingTileMap() == true",
                                // an actor or rectangle of another class is no argument
                                "n(object:AddCollisionData(rect, 1)) == 0",
                                "n(object:SetBoundingRectangle(actor)) == 0",
                                // without a current frame: no frame shapes, no rectangle
                                "n(bare:GetBoundingRectangle()) == 0 and n(bare:GetCircles()) == 0",
                                "n(bare:GetLineSegments()) == 0 and n(bare:GetHotSpots()) == 0",
                                "n(bare:SetBoundingRectangle(rect)) == 0",
                                "next(bare:GetCurrentCircles()) == nil and next(bare:GetCurrentHotSpots()) == nil",
                                "getmetatable(bare:GetCurrentBoundingRectangle()) == 'LumRect'",
                            }),
                IsEmpty());
    // None of the rejected calls above moved the current frame, including `SetCollisionActor` with
    // only two arguments and `AddCollisionData` given a rectangle.
    EXPECT_EQ(&actor.Frame(0, 0), object.GetCurrentCollisionFrame());
}

// A plane is the value's low byte, with 255 read as 254. For example, 300 - 256 = 44, and -1 gives
// low byte 255, which becomes 254. A fraction such as 3.99 truncates to 3, and NaN (0/0) gives 0.
TEST_F(DynamicObjectFaceTest, PlanesAreTheLowByteWith255Folded)
{
    const struct
    {
        const char* value;
        int plane;
    } cases[] = {{"255", 254}, {"300", 44}, {"254", 254}, {"-1", 254}, {"3.99", 3}, {"0/0", 0}};
    for (const auto& c : cases)
    {
        // Every case must run without a script error before the plane it set is read back.
        ASSERT_EQ("", RunChunk(state, (std::string("object:SetZCollision(") + c.value + ")").c_str()));
        EXPECT_EQ(c.plane, object.GetZCollision()) << c.value;
    }
    // 256 + 2 = 258 has low byte 2, so the second call sets plane 2. Plane 3 stays unset.
    ASSERT_EQ("", RunChunk(state, "object:SetCanCollid(1, true) object:SetCanCollid(256 + 2, true)"));
    EXPECT_TRUE(object.GetCanCollid(1));
    EXPECT_TRUE(object.GetCanCollid(2));
    EXPECT_FALSE(object.GetCanCollid(3));
    // Reading plane 258 folds the same way and finds plane 2.
    EXPECT_THAT(FailingRows(state, {"object:GetCanCollid(2) == true and object:GetCanCollid(258) == true"}),
                IsEmpty());
}

// A missing frame reads as 0, a fractional animation 1.7 truncates to 1, a fourth argument is
// ignored, and a call with only the actor uses animation 0, frame 0.
TEST_F(DynamicObjectFaceTest, AddCollisionDataTakesTheAnimationAndFrameGiven)
{
    const struct
    {
        const char* call;
        int animation, frame;
    } cases[] = {
        {"object:AddCollisionData(actor, 2)", 2, 0},
        {"object:AddCollisionData(actor, 2, 3)", 2, 3},
        {"object:AddCollisionData(actor, 1.7, 0, 'more')", 1, 0},
        {"object:AddCollisionData(actor)", 0, 0},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ("", RunChunk(state, c.call)) << c.call;
        EXPECT_EQ(&actor.Frame(c.animation, c.frame), object.GetCurrentCollisionFrame()) << c.call;
    }
    // `SetCollisionActor` with all three arguments is accepted. The earlier row with only two is
    // not.
    ASSERT_EQ("", RunChunk(state, "object:SetCollisionActor(actor, 1, 0)"));
    EXPECT_EQ(&actor.Frame(1, 0), object.GetCurrentCollisionFrame());
    // The world lists are built anew for the actor: one per shape of the
    // largest frame.
    EXPECT_EQ(3u, object.GetCurrentCircles().size());
    EXPECT_EQ(45u, object.GetCurrentHotSpots().size());
}

TEST_F(DynamicObjectFaceTest, SetCurrentCollisionFrameNeedsAllFourArguments)
{
    // With only three arguments the call changes nothing: the indices stay at 0, 0.
    ASSERT_EQ("", RunChunk(state, "object:SetCurrentCollisionFrame(2, 3, true)"));
    EXPECT_EQ(0, object.GetAnimationIndex());
    EXPECT_EQ(0, object.GetFrameIndex());
    ASSERT_EQ("", RunChunk(state, "object:SetCurrentCollisionFrame(2, 3, true, false)"));
    EXPECT_EQ(2, object.GetAnimationIndex());
    EXPECT_EQ(3, object.GetFrameIndex());
    EXPECT_TRUE(object.GetHorizontalFlip());
    EXPECT_FALSE(object.GetVerticalFlip());
    // The current frame is read only after a step has been prepared.
    object.PrepareStep();
    EXPECT_EQ(&actor.Frame(2, 3), object.GetCurrentCollisionFrame());
}

TEST_F(DynamicObjectFaceTest, HotSpotsAndShapeLists)
{
    // Hot spot indices fold like planes, so 300 becomes 44, and hot spot 44 sits at (44, -44). An
    // index on an object without a frame reads (0, 0). The Lua list starts at 1, so entry 45 is
    // hot spot 44.
    EXPECT_THAT(FailingRows(state,
                            {
                                // hot spot 300 is hot spot 44; past the list, (0, 0)
                                "object:GetCurrentHotSpot(300).X == 44 and object:GetCurrentHotSpot(300).Y == -44",
                                "object:GetCurrentHotSpot(300).className == 'Point2D'",
                                "bare:GetCurrentHotSpot(3).X == 0 and bare:GetCurrentHotSpot(3).Y == 0",
                                "#object:GetCurrentHotSpots() == 45 and object:GetCurrentHotSpots()[45].X == 44",
                                "getmetatable(object:GetCurrentCircles()[3]) == 'Circle2D'",
                                "getmetatable(object:GetCurrentLineSegments()[1]) == 'LineSegment2D'",
                                "getmetatable(object:GetCircles()[1]) == 'DynamicCollisionCircle'",
                                "getmetatable(object:GetLineSegments()[1]) == 'DynamicCollisionLineSegment'",
                                "getmetatable(object:GetHotSpots()[1]) == 'DynamicCollisionHotSpot'",
                            }),
                IsEmpty());
    // The world circles: as many as the largest frame has, beyond the
    // current frame's one; the frame's own list: exactly its shapes.
    EXPECT_EQ(3, KeysOf("return object:GetCurrentCircles()"));
    // The frame-level lists hold exactly the current frame's shapes: 1 circle, 45 hot spots and 1
    // line segment.
    EXPECT_EQ(1, KeysOf("return object:GetCircles()"));
    EXPECT_EQ(45, KeysOf("return object:GetHotSpots()"));
    EXPECT_EQ(1, KeysOf("return object:GetLineSegments()"));
    // Lua entry 2 is element 1 of the engine list. The circle read back through `ToObject` must
    // equal it.
    ASSERT_EQ("", RunChunk(state, "return object:GetCurrentCircles()[2]", 1));
    EXPECT_EQ(object.GetCurrentCircles()[1], Lumora::Script::ToObject<Math::Circle2D>(state, -1, "Circle2D"));
}

TEST_F(DynamicObjectFaceTest, RectanglesHandedOutKeepTheirValues)
{
    // The rectangles are read once a step has been prepared.
    object.PrepareStep();
    ASSERT_EQ("", RunChunk(state, "first = object:GetBoundingRectangle()\n"
                                  "current = object:GetCurrentBoundingRectangle()"));
    // The frame changes and the object steps: a later call sees the new
    // rectangle, the earlier one keeps its values.
    actor.Frame(0, 0).SetBoundingRectangle(LumRect(50, -1, 1, -50), false);
    // Moving the object and stepping again makes a later read see the frame's new rectangle.
    object.SetPosition(Vector2D(100, 0));
    object.PrepareStep();
    // Forcing a full collection before reading shows that `first` and `current` still hold their
    // values: 10 and -10, against 50 for the later read.
    ASSERT_EQ("", RunChunk(state, "collectgarbage('collect')\n"
                                  "later = object:GetBoundingRectangle()\n"
                                  "return first.top, first.left, later.top, current.left",
                           4));
    EXPECT_EQ(10, lua_tonumber(state, 1));
    EXPECT_EQ(-10, lua_tonumber(state, 2));
    EXPECT_EQ(50, lua_tonumber(state, 3));
    EXPECT_EQ(-10, lua_tonumber(state, 4));
}

TEST_F(DynamicObjectFaceTest, SettersWriteTheObject)
{
    // Setting the center to (2, 3) offsets what the setters store. The table point (10, 10)
    // becomes position (8, 7), and (1, 1) becomes old position (-1, -2). `SetPosition(5)` leaves
    // the position at (8, 7).
    object.SetCenter(Vector2D(2, 3));
    ASSERT_EQ("", RunChunk(state, "object:SetPosition({ X = 10, Y = 10 })\n"
                                  "object:SetOldPosition(7, { X = 1, Y = 1 })\n" // the last argument is the point
                                  "object:SetPosition(5)\n"
                                  "object:SetOrientation(30) object:SetOldOrientation(10)\n"
                                  "object:SetUpdateOnIdle(1) object:SetCollisionType('yes')\n"
                                  "object:SetCollisionThickness(2.5)\n"
                                  "object:SetBoundingRectangleCheckingTileMap(false)"));
    EXPECT_EQ(Vector2D(8, 7), object.GetPosition());
    EXPECT_EQ(Vector2D(-1, -2), object.GetOldPosition());
    EXPECT_EQ(30, object.GetOrientation());
    EXPECT_EQ(10, object.GetOldOrientation());
    // A truthy non-boolean argument counts as true, so 1 gives true and 'yes' gives collision type
    // 1.
    EXPECT_TRUE(object.GetUpdateOnIdle());
    EXPECT_EQ(1, object.GetCollisionType());
    EXPECT_EQ(2.5f, object.GetCollisionThickness());
    EXPECT_FALSE(object.GetBoundingRectangleCheckingTileMap());

    // The current frame's rectangle, mirrored unless told not to.
    CollisionFrame& frame = actor.Frame(0, 0);
    // Without a flag, the unflipped rectangle is `rect` and the mirrored one is derived from it:
    // (10, 0, 30, -5) gives (5, -30, 0, -10).
    ASSERT_EQ("", RunChunk(state, "object:SetBoundingRectangle(rect)"));
    EXPECT_EQ(rectangle, frame.boundingRectangleNoFlip);
    EXPECT_EQ(LumRect(5, -30, 0, -10), frame.boundingRectangleHVFlip);
    // Passing false stores `rect` unmirrored in the flipped slot too.
    ASSERT_EQ("", RunChunk(state, "object:SetBoundingRectangle(rect, false)"));
    EXPECT_EQ(rectangle, frame.boundingRectangleHVFlip);
}
} // namespace
