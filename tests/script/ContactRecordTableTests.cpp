// Contact records as script tables: the keys in their order, the values and
// their signedness, every record of a list, the plain rectangle table, and
// records of thousands of entries pushed from a function that has almost no
// stack room left.

#include "Collision_Utilities.h"
#include "Lua_ContactRecordTables.h"
#include "Lua_ScriptOpener.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <lua.hpp>

namespace
{
using namespace Collision2D;
using Math::Vector2D;
using ScriptTest::FailingRows;
using ScriptTest::RunChunk;
using ::testing::IsEmpty;

class ContactRecordTableTest : public ::testing::Test
{
protected:
    // Pushes with `push`, checks that exactly the record's table was added,
    // and makes it the global `name`.
    template <class Push>
    ::testing::AssertionResult PushAs(const char* name, Push push)
    {
        // The stack height is taken before the push so that exactly one added value can be
        // demanded.
        const int top = lua_gettop(state);
        const int index = push(state);
        // Success needs three things: the returned index is the new top, the stack grew by exactly
        // one, and the value there is a table. A push that leaves extra values behind or returns
        // an older slot fails.
        if (index != top + 1 || lua_gettop(state) != top + 1 || !lua_istable(state, index))
            return ::testing::AssertionFailure() << "index " << index << ", stack " << top << " -> "
                                                 << lua_gettop(state);
        // Popping the table into a global returns the stack to its height before the push.
        lua_setfield(state, LUA_GLOBALSINDEX, name);
        return ::testing::AssertionSuccess();
    }

    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
};

TEST_F(ContactRecordTableTest, ANullRecordGivesMinusOneAndLeavesTheStack)
{
    // The integer is a marker that fixes the stack height at 1. Each null push must return -1
    // without adding a value or popping the marker.
    lua_pushinteger(state, 5);
    const std::function<int()> pushes[] = {
        [&] { return PushBRECT_C(state, nullptr); },         [&] { return PushCIR_C(state, nullptr); },
        [&] { return PushLNS_C(state, nullptr); },           [&] { return PushDGEO_C(state, nullptr); },
        [&] { return PushTMAP_C(state, nullptr); },          [&] { return PushTMAP_DATA(state, nullptr); },
        [&] { return PushTMAP_DATA_BASE(state, nullptr); },
    };
    for (const auto& push : pushes)
    {
        EXPECT_EQ(-1, push());
        EXPECT_EQ(1, lua_gettop(state));
    }
}

TEST_F(ContactRecordTableTest, KeysAreSetInTheirOrder)
{
    // Each record's constructor in turn makes a table that notes its keys.
    ASSERT_EQ("", RunChunk(state, "function Logged()\n"
                                  "    log = {}\n"
                                  "    return setmetatable({}, { __newindex = function(t, k, v)\n"
                                  "        rawset(t, k, v); log[#log + 1] = k end })\n"
                                  "end"));
    CIR_C circle;
    DGEO_C geometric;
    TMAP_C tileMap;
    TMAP_DATA entry;
    BRECT_C rectangle;
    const struct
    {
        const char* constructor;
        std::function<int()> push;
        const char* keys;
    } cases[] = {
        {"CreateBRECT_C", [&] { return PushBRECT_C(state, &rectangle); },
         "id rectangleIntersection contactPosition contactOrientation"},
        {"CreateCIR_C", [&] { return PushCIR_C(state, &circle); },
         "id contactPosition contactOrientation penetrationDistance contactPoint normal numberOfIntersectedPoints "
         "userId myLineSegmentUserId myCircleUserId"},
        {"CreateLNS_C", [&] { return PushLNS_C(state, static_cast<const LNS_C*>(&geometric.lineSegments[0])); },
         "id contactPosition contactOrientation penetrationDistance contactPoint normal numberOfIntersectedPoints "
         "userId myLineSegmentUserId myCircleUserId"},
        {"CreateDGEO_C", [&] { return PushDGEO_C(state, &geometric); },
         "id contactPosition contactOrientation penetrationDistance lineSegments circles "
         "currentLineSegmentsNumber currentCirclesNumber deltaBuffer buffer_LineSegments buffer_Circles"},
        {"CreateTMAP_C", [&] { return PushTMAP_C(state, &tileMap); },
         "id contactPosition contactOrientation penetrationDistance deltaBuffer currentNewIdsNumber "
         "currentStaticIdsNumber buffer_NewIds buffer_StaticIds newEntries staticEntries"},
        {"CreateTMAP_DATA", [&] { return PushTMAP_DATA(state, &entry); },
         "id cellX cellY collisionSide hotSpotIndex position normal zAngle"},
        {"CreateTMAP_DATA_BASE", [&] { return PushTMAP_DATA_BASE(state, &entry); },
         "id cellX cellY collisionSide hotSpotIndex"},
    };
    for (const auto& c : cases)
    {
        // The real constructor is saved before Logged replaces it, so the push builds its table
        // through Logged and the key log fills up.
        const std::string swap = std::string("saved = ") + c.constructor + "; " + c.constructor + " = Logged";
        ASSERT_EQ("", RunChunk(state, swap.c_str()));
        // Each of these records is non-null, so the push must give a positive index.
        ASSERT_GT(c.push(), 0) << c.constructor;
        lua_settop(state, 0);
        // The saved constructor is restored before the next case, and the log is joined into one
        // string for comparison.
        ASSERT_EQ("", RunChunk(state, (std::string(c.constructor) + " = saved; return table.concat(log, ' ')").c_str(),
                               1));
        EXPECT_STREQ(c.keys, lua_tostring(state, -1)) << c.constructor;
        lua_settop(state, 0);
    }
}

TEST_F(ContactRecordTableTest, PointRecordsCarryAllFourSlotsAndTheirSignedness)
{
    // A static-circle record of one point after a reset: the other slots keep
    // their left-over values and the empty-slot mark.
    CIR_C record;
    // 0x80000005 is 2147483653 unsigned, but id is read as signed, giving 2147483653 - 4294967296
    // = -2147483643. userId with the same high bit set is read as unsigned and stays 2147483655.
    record.id = 0x80000005u;
    record.userId = 0x80000007u;
    record.contactPosition = Vector2D(1, 2);
    record.contactOrientation = 30;
    record.penetrationDistance = 0.5f;
    record.numberOfIntersectedPoints = 1;
    record.contactPoint[0] = Vector2D(3, 4);
    // Only the first and fourth slots are set. Lua's index 4 is C++ index 3, so the table must
    // carry all four slots whatever numberOfIntersectedPoints says.
    record.contactPoint[3] = Vector2D(9, 9);
    record.normal[0] = Vector2D(0, 1);
    record.myCircleUserId[0] = 12;
    record.myLineSegmentUserId[0] = -3;
    ASSERT_TRUE(PushAs("r", [&](lua_State* s) { return PushCIR_C(s, &record); }));
    EXPECT_THAT(FailingRows(state,
                            {
                                "r.className == 'CIR_C'",
                                "r.id == -2147483643 and r.userId == 2147483655",
                                "r.contactPosition.className == 'Point2D' and r.contactPosition.Y == 2",
                                "r.contactOrientation == 30 and r.penetrationDistance == 0.5",
                                "r.numberOfIntersectedPoints == 1",
                                "#r.contactPoint == 4 and #r.normal == 4",
                                "r.contactPoint[1].X == 3 and r.contactPoint[4].X == 9",
                                "r.contactPoint[2].className == 'Point2D' and r.normal[1].className == 'Vector2D'",
                                "r.normal[1].Y == 1",
                                "#r.myCircleUserId == 4 and #r.myLineSegmentUserId == 4",
                                "r.myCircleUserId[1] == 12 and r.myLineSegmentUserId[1] == -3",
                                "r.myCircleUserId[2] == 192038273 and r.myCircleUserId[4] == 192038273",
                                "r.myLineSegmentUserId[3] == 192038273 and r.myLineSegmentUserId[4] == 192038273",
                            }),
                IsEmpty());
}

TEST_F(ContactRecordTableTest, ListsCarryEveryRecordWhateverTheCounts)
{
    DGEO_C geometric;
    // The same all-ones pattern reads as -1 in g.id, a signed field, and as 4294967295 in
    // t.deltaBuffer, an unsigned one.
    geometric.id = 0xFFFFFFFFu;
    geometric.lineSegments[4].userId = 44;
    TMAP_C tileMap;
    tileMap.deltaBuffer = 0xFFFFFFFFu;
    // C++ index 19 is Lua index 20, so the row checks the last of the 20 default entries even
    // though both counts are 0.
    tileMap.newEntries[19].id = 200;
    tileMap.newEntries[19].cellX = -2;
    tileMap.newEntries[19].position = Vector2D(5, 6);
    tileMap.newEntries[19].normal = Vector2D(-1, 0);
    tileMap.newEntries[19].zAngle = 90;
    // Static entries are the base kind, so they carry hotSpotIndex but no position, and the row
    // expects position to be nil.
    tileMap.staticEntries[0].hotSpotIndex = 3;
    ASSERT_TRUE(PushAs("g", [&](lua_State* s) { return PushDGEO_C(s, &geometric); }));
    ASSERT_TRUE(PushAs("t", [&](lua_State* s) { return PushTMAP_C(s, &tileMap); }));
    EXPECT_THAT(FailingRows(state,
                            {
                                "g.id == -1 and #g.lineSegments == 5 and #g.circles == 5",
                                "g.currentLineSegmentsNumber == 0 and g.currentCirclesNumber == 0",
                                "g.deltaBuffer == 5 and g.buffer_LineSegments == 5 and g.buffer_Circles == 5",
                                "g.lineSegments[1].className == 'LNS_C' and g.circles[5].className == 'CIR_C'",
                                "g.lineSegments[5].userId == 44 and #g.circles[3].contactPoint == 4",
                                "#t.newEntries == 20 and #t.staticEntries == 20",
                                "t.buffer_NewIds == 20 and t.buffer_StaticIds == 20 and t.currentNewIdsNumber == 0",
                                "t.deltaBuffer == 4294967295",
                                "t.newEntries[1].className == 'TMAP_DATA'",
                                "t.staticEntries[20].className == 'TMAP_DATA_BASE'",
                                "t.newEntries[20].id == 200 and t.newEntries[20].cellX == -2",
                                "t.newEntries[20].position.className == 'Point2D'",
                                "t.newEntries[20].position.X == 5 and t.newEntries[20].normal.X == -1",
                                "t.newEntries[20].normal.className == 'Vector2D' and t.newEntries[20].zAngle == 90",
                                "t.staticEntries[1].hotSpotIndex == 3 and t.staticEntries[1].position == nil",
                            }),
                IsEmpty());
}

TEST_F(ContactRecordTableTest, TheRectangleIsAPlainTableOfFourNumbers)
{
    // Every constructor notes its calls.
    ASSERT_EQ("", RunChunk(state, "calls = {}\n"
                                  "for name, f in pairs(_G) do\n"
                                  "    if type(f) == 'function' and name:find('^Create') then\n"
                                  "        _G[name] = function(...) calls[#calls + 1] = name; return f(...) end\n"
                                  "    end\n"
                                  "end"));
    BRECT_C record;
    record.id = 7;
    record.rectangleIntersection = LumRect(4, 1, 3, 2);
    ASSERT_TRUE(PushAs("b", [&](lua_State* s) { return PushBRECT_C(s, &record); }));
    // The rows expect only CreateBRECT_C and CreatePoint to be called. The rectangle is built as a
    // plain table with no metatable and no constructor of its own.
    EXPECT_THAT(FailingRows(state,
                            {
                                "table.concat(calls, ' ') == 'CreateBRECT_C CreatePoint'",
                                "b.id == 7 and b.className == 'BRECT_C'",
                                "getmetatable(b.rectangleIntersection) == nil",
                                "b.rectangleIntersection.top == 4 and b.rectangleIntersection.left == 1",
                                "b.rectangleIntersection.right == 3 and b.rectangleIntersection.bottom == 2",
                            }),
                IsEmpty());
    lua_getfield(state, LUA_GLOBALSINDEX, "b");
    lua_getfield(state, -1, "rectangleIntersection");
    std::string keys;
    // lua_next leaves the key at -2 and the value at -1; each loop step pops the value and keeps
    // the key for the next call.
    for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1))
        keys += std::string(lua_tostring(state, -2)) + " ";
    // lua_next gives no fixed order. Sorting the characters of both strings makes the comparison
    // independent of that order.
    std::sort(keys.begin(), keys.end());
    std::string expected = "top left right bottom ";
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, keys);
}

TEST_F(ContactRecordTableTest, MissingConstructorsAndFillersLeaveTheRestWhole)
{
    // One record constructor and one array filler are removed, and the other pair is made to raise
    // errors. The pushes must still succeed and fill the fields they can.
    ASSERT_EQ("", RunChunk(state, "CreateDGEO_C = nil\n"
                                  "CreateLNS_C = function() error('broken') end\n"
                                  "CreateArrayTableVar = nil\n"
                                  "CreateArrayTable = function() error('broken') end"));
    DGEO_C geometric;
    geometric.currentCirclesNumber = 2;
    CIR_C circle;
    circle.userId = 3;
    ASSERT_TRUE(PushAs("g", [&](lua_State* s) { return PushDGEO_C(s, &geometric); }));
    ASSERT_TRUE(PushAs("c", [&](lua_State* s) { return PushCIR_C(s, &circle); }));
    // g is left as a plain table without a className, with empty lists but its scalar fields
    // intact. c keeps userId while its contactPoint array stays empty.
    EXPECT_THAT(FailingRows(state,
                            {
                                "type(g) == 'table' and g.className == nil",
                                "next(g.lineSegments) == nil and next(g.circles) == nil",
                                "g.currentCirclesNumber == 2 and g.buffer_Circles == 5",
                                "next(c.contactPoint) == nil and c.userId == 3",
                            }),
                IsEmpty());
}

// --- records of thousands of entries from an almost full stack ---------------

// Lua's memory with a guard zone behind every block, checked whenever a block
// is resized or freed: a push past the end of the interpreter's stack lands
// in the guard of the stack's block. The interpreter is not built with the
// sanitizers, so they would not see such a write.
struct GuardedHeap
{
    // Each block carries 1024 extra bytes after its requested size, all filled with the pattern.
    static constexpr std::size_t Guard = 1024;
    static constexpr unsigned char Pattern = 0xA5;
    int damagedBlocks = 0;

    // This counts a block once, at its first differing guard byte, however many bytes were
    // overwritten.
    void Check(void* block, std::size_t size)
    {
        const unsigned char* guard = static_cast<unsigned char*>(block) + size;
        for (std::size_t i = 0; i < Guard; ++i)
            if (guard[i] != Pattern)
            {
                ++damagedBlocks;
                return;
            }
    }

    // This follows Lua's allocator contract. A newSize of 0 frees the block; otherwise the block
    // is resized to the new size or created when block is null. A null result reports failure to
    // Lua.
    static void* Allocate(void* heap, void* block, std::size_t oldSize, std::size_t newSize)
    {
        GuardedHeap& self = *static_cast<GuardedHeap*>(heap);
        // The old guard is checked before the block is freed or moved, because its bytes sit just
        // past oldSize.
        if (block)
            self.Check(block, oldSize);
        if (newSize == 0)
        {
            std::free(block);
            return nullptr;
        }
        // The guard is allocated along with the block and refilled at the new end, so a block that
        // grows has its guard moved past its new size.
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(block, newSize + Guard));
        if (grown)
            std::memset(grown + newSize, Pattern, Guard);
        return grown;
    }
};

// Called on a fresh thread (its stack just the 45 slots a thread starts
// with) with a push as light userdata: fills all but two of the 20 slots a
// C function is guaranteed, then pushes the record.
int PushFromAlmostFullStack(lua_State* state)
{
    // The push travels as light userdata in argument 1 and stays at slot 1 during the call.
    const auto& push = *static_cast<const std::function<int(lua_State*)>*>(lua_touserdata(state, 1));
    // The 17 integers plus the argument at slot 1 use 18 of the 20 guaranteed slots, so the push
    // has only 2 slots of its own.
    for (int i = 0; i < 17; ++i)
        lua_pushinteger(state, i);
    const int index = push(state);
    // A negative index means the push added nothing, and the function then returns no values.
    if (index < 0)
        return 0;
    // The record is copied to the top so that it, and not one of the filler integers, becomes the
    // single result.
    lua_pushvalue(state, index);
    return 1;
}

// With the script's constructors, and with all of them missing (plain tables
// take their place, and the pushes make the fewest calls into functions).
class ContactRecordStackTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(ContactRecordStackTest, RecordsOfThousandsOfEntriesArriveWholeFromAnAlmostFullStack)
{
    const bool constructorsDefined = GetParam();
    GuardedHeap heap;
    lua_State* state = lua_newstate(&GuardedHeap::Allocate, &heap);
    ASSERT_NE(nullptr, state);
    luaL_openlibs(state);
    ASSERT_EQ("", RunChunk(state, ScriptTest::Prelude));
    ASSERT_EQ("", RunChunk(state, ScriptTest::RecordPrelude));
    // When the parameter is false, every record constructor and the array filler are set to nil,
    // so the pushes must fall back to plain tables.
    if (!constructorsDefined)
    {
        ASSERT_EQ("", RunChunk(state, "for name in pairs({ CreatePoint = 1, CreateVector = 1, CreateBRECT_C = 1,\n"
                                      "    CreateCIR_C = 1, CreateLNS_C = 1, CreateDGEO_C = 1, CreateTMAP_C = 1,\n"
                                      "    CreateTMAP_DATA = 1, CreateTMAP_DATA_BASE = 1, CreateArrayTable = 1 }) do\n"
                                      "    _G[name] = nil\n"
                                      "end"));
    }

    DGEO_C geometric;
    // Two thousand entries go far beyond the default 5 and 20, and the last one carries a value so
    // that the tail can be checked from Lua.
    geometric.lineSegments.resize(2000);
    geometric.lineSegments[1999].userId = 1999;
    TMAP_C tileMap;
    tileMap.newEntries.resize(2000);
    tileMap.newEntries[1999].cellY = 1999;
    const struct
    {
        const char* name;
        std::function<int(lua_State*)> push;
    } records[] = {
        {"g", [&](lua_State* s) { return PushDGEO_C(s, &geometric); }},
        {"t", [&](lua_State* s) { return PushTMAP_C(s, &tileMap); }},
    };
    for (const auto& record : records)
    {
        lua_State* thread = lua_newthread(state);
        lua_pushcfunction(thread, &PushFromAlmostFullStack);
        lua_pushlightuserdata(thread, const_cast<std::function<int(lua_State*)>*>(&record.push));
        // lua_pcall asks for one result. On error the message is on the thread's stack and is
        // streamed into the failure.
        ASSERT_EQ(0, lua_pcall(thread, 1, 1, 0)) << lua_tostring(thread, -1);
        ASSERT_TRUE(lua_istable(thread, -1)) << record.name;
        // The record is moved to the main state so that it can become a global there and outlive
        // the thread.
        lua_xmove(thread, state, 1);
        lua_setfield(state, LUA_GLOBALSINDEX, record.name);
        lua_pop(state, 1); // the thread
    }
    EXPECT_THAT(FailingRows(state,
                            {
                                "#g.lineSegments == 2000 and #g.circles == 5",
                                "g.lineSegments[2000].userId == 1999 and g.buffer_Circles == 5",
                                "#t.newEntries == 2000 and #t.staticEntries == 20",
                                "t.newEntries[2000].cellY == 1999 and t.newEntries[2000].position.X == 0",
                                "t.buffer_StaticIds == 20",
                            }),
                IsEmpty());
    // Only when the constructors exist should the entries have classes and the four-slot normal
    // arrays.
    if (constructorsDefined)
    {
        EXPECT_THAT(FailingRows(state, {"#g.lineSegments[2000].normal == 4",
                                        "g.lineSegments[1].className == 'LNS_C'",
                                        "t.newEntries[2000].position.className == 'Point2D'"}),
                    IsEmpty());
    }
    // Closing the state frees every block still live, so each remaining guard is checked here.
    // Blocks freed during the run were already checked.
    lua_close(state);
    EXPECT_EQ(0, heap.damagedBlocks);
}

// The instances are named Defined and Missing after the parameter, so a failure shows which
// variant broke.
INSTANTIATE_TEST_SUITE_P(Constructors, ContactRecordStackTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Defined") : std::string("Missing");
                         });
} // namespace
