// Marshalling: points, vectors, colours and matrices between the engine and
// scripts, and the helpers the bindings read their arguments with.

#include "Lua_Marshalling.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <lua.hpp>

namespace
{
using namespace Lumora::Script;
using ScriptTest::ClassNameOf;
using ScriptTest::NumberField;
using ScriptTest::RunChunk;

// The reading helpers can leave values behind, so each test ends by clearing the stack.
class MarshallingTest : public ::testing::Test
{
protected:
    void TearDown() override { lua_settop(state, 0); }

    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
};

// -1 is made an absolute index before any field is pushed, so it keeps addressing the table. The
// four channel values stay on the stack: 1 table + 4 = 5, with A on top.
TEST_F(MarshallingTest, ColoursAreReadWithTheIndexMadePositiveAndTheirValuesLeft)
{
    ASSERT_EQ("", RunChunk(state, "return { R = 0.25, G = 0.5, B = 0.75, A = 0.125 }", 1));
    const Math::Color color = ToColor(state, -1);
    EXPECT_EQ(0.25f, color.r);
    EXPECT_EQ(0.5f, color.g);
    EXPECT_EQ(0.75f, color.b);
    EXPECT_EQ(0.125f, color.a);
    ASSERT_EQ(5, lua_gettop(state)) << "the four values read stay";
    EXPECT_EQ(0.125, lua_tonumber(state, -1));
}

// A missing RGB field reads as 0 and a missing A reads as 1. A field that is present but not a
// number, such as A = 'x', reads as 0 instead.
TEST_F(MarshallingTest, MissingColourFieldsReadAsOpaqueBlack)
{
    struct Case
    {
        const char* table;
        float r, g, b, a;
    };
    const Case cases[] = {
        {"{}", 0, 0, 0, 1},
        {"{ R = 0.5 }", 0.5f, 0, 0, 1},
        {"{ R = 1, G = 1, B = 1, A = 0 }", 1, 1, 1, 0},
        {"{ A = 'x' }", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ("", RunChunk(state, (std::string("return ") + c.table).c_str(), 1));
        const Math::Color color = ToColor(state, 1);
        EXPECT_EQ(c.r, color.r) << c.table;
        EXPECT_EQ(c.g, color.g) << c.table;
        EXPECT_EQ(c.b, color.b) << c.table;
        EXPECT_EQ(c.a, color.a) << c.table;
        // Clearing the stack keeps index 1 pointing at the next case's table.
        lua_settop(state, 0);
    }
}

// Index -2 and index 1 address the same table. Both readers pop what they push, so the top stays
// at 2.
TEST_F(MarshallingTest, PointsAndVectorsArePoppedAgain)
{
    ASSERT_EQ("", RunChunk(state, "return { X = 3, Y = -4 }, 'above'", 2));
    const Math::Vector2D vector = ToVector2D(state, -2);
    const Math::Vector2D point = ToPoint2D(state, 1);
    EXPECT_EQ(Math::Vector2D(3, -4), vector);
    EXPECT_EQ(Math::Vector2D(3, -4), point);
    EXPECT_EQ(2, lua_gettop(state));
}

TEST_F(MarshallingTest, ValuesThatAreNoTablesGiveZeroAndOpaqueBlack)
{
    // A value of any type other than a table, including a function, gives zero vectors and opaque
    // black and leaves the stack at one value.
    for (const char* value : {"nil", "7", "'text'", "print"})
    {
        ASSERT_EQ("", RunChunk(state, (std::string("return ") + value).c_str(), 1));
        EXPECT_EQ(Math::Vector2D(0, 0), ToVector2D(state, 1)) << value;
        EXPECT_EQ(Math::Vector2D(0, 0), ToPoint2D(state, -1)) << value;
        const Math::Color color = ToColor(state, -1);
        EXPECT_EQ(0.0f, color.r) << value;
        EXPECT_EQ(0.0f, color.g) << value;
        EXPECT_EQ(0.0f, color.b) << value;
        EXPECT_EQ(1.0f, color.a) << value;
        EXPECT_EQ(1, lua_gettop(state)) << value;
        lua_settop(state, 0);
    }
    // An index past the top reads nothing.
    EXPECT_EQ(Math::Vector2D(0, 0), ToVector2D(state, 3));
}

// Each push returns the absolute index of the new value: the nil sits at 1, so the four pushes
// land at 2 through 5.
TEST_F(MarshallingTest, PushedValuesAreTheScriptsConstructorsFilledIn)
{
    lua_pushnil(state);
    EXPECT_EQ(2, PushPoint2D(state, Math::Vector2D(1, 2)));
    EXPECT_EQ(3, PushVector2D(state, 3, 4));
    EXPECT_EQ(4, PushColor(state, Math::Color(0.25f, 0.5f, 0.75f, 1)));
    EXPECT_EQ(5, PushMatrix3x3(state, Math::Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9)));
    ASSERT_EQ(5, lua_gettop(state));

    EXPECT_EQ("Point2D", ClassNameOf(state, 2));
    EXPECT_EQ(1.0, NumberField(state, 2, "X"));
    EXPECT_EQ(2.0, NumberField(state, 2, "Y"));
    EXPECT_EQ("Vector2D", ClassNameOf(state, 3));
    EXPECT_EQ(3.0, NumberField(state, 3, "X"));
    EXPECT_EQ(4.0, NumberField(state, 3, "Y"));
    EXPECT_EQ("Color", ClassNameOf(state, 4));
    const char* channels[] = {"R", "G", "B", "A"};
    const double colour[] = {0.25, 0.5, 0.75, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colour[i], NumberField(state, 4, channels[i])) << channels[i];
    // Cells are filled row by row, so Ma00..Ma22 read 1 through 9 in that order.
    EXPECT_EQ("Matrix", ClassNameOf(state, 5));
    const char* cells[] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11", "Ma12", "Ma20", "Ma21", "Ma22"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i + 1.0, NumberField(state, 5, cells[i])) << cells[i] << ": row-major";
}

TEST_F(MarshallingTest, AConstructorWithoutATableResultGivesWayToANewTable)
{
    // The script constructor is missing, is not a function, returns a number, raises an error or
    // returns nil.
    const char* constructors[] = {
        "CreateVector = nil",
        "CreateVector = 5",
        "function CreateVector() return 5 end",
        "function CreateVector() error('broken constructor') end",
        "function CreateVector() return nil end",
    };
    // In every case, exactly one table with X and Y is left, with no error message beside it.
    for (const char* constructor : constructors)
    {
        ASSERT_EQ("", RunChunk(state, constructor));
        const int index = PushVector2D(state, 5, 6);
        ASSERT_EQ(1, index) << constructor;
        ASSERT_EQ(1, lua_gettop(state)) << constructor;
        EXPECT_EQ(5.0, NumberField(state, 1, "X")) << constructor;
        EXPECT_EQ(6.0, NumberField(state, 1, "Y")) << constructor;
        lua_settop(state, 0);
    }
    // A table whose metatable refuses new fields still gets them.
    ASSERT_EQ("", RunChunk(state, "function CreateVector() return setmetatable({}, { __newindex = "
                             "function() error('read only') end }) end"));
    ASSERT_EQ(1, PushVector2D(state, 7, 8));
    EXPECT_EQ(7.0, NumberField(state, 1, "X"));
}

// Conversion truncates toward zero, clamps values outside the int32 range to its ends (infinity
// included), and maps NaN to 0. A double beyond float range becomes a signed infinity.
TEST_F(MarshallingTest, ConversionsOfScriptNumbersAreDefinedOverTheWholeRange)
{
    const struct
    {
        double value;
        int32_t truncated;
    } integers[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, 2147483647},
        {1e20, std::numeric_limits<int32_t>::max()},
        {-1e20, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : integers)
        EXPECT_EQ(c.truncated, TruncateToInt32(c.value)) << c.value;
    EXPECT_EQ(0.5f, ToFloat(0.5));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), ToFloat(1e300));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), ToFloat(-1e300));
}
} // namespace
