// Method and property tables, and the metatables the opener builds from them:
// how a binding sees its arguments, which objects it accepts, and who
// deletes the objects a script owns.

#include "Lua_MethodTable.h"

#include "Lua_Marshalling.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptOpener.h"
#include "Math_Circle2D.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include <lua.hpp>

namespace
{
using namespace Lumora::Script;
using ScriptTest::RunChunk;

// An engine object whose operations record what they were given, so tests can see whether and how
// a binding ran.
struct Probe : Core::Base
{
    std::string seen; // what the last call saw on its stack
    double value = 0;

    // Describes its stack and returns how many arguments it saw.
    int Record(lua_State* state);
};

struct DerivedProbe : Probe
{
};

// Counts `Tally` destructions. A test resets it before use.
int g_Unwound = 0;

// Counts the destructors that run when a binding leaves, by return or by a
// script error.
struct Tally
{
    ~Tally() { ++g_Unwound; }
};

// Writes each argument's type name into `seen`, followed by its integer value for numbers and then
// a space. For `Record(10, 'b', nil)` this gives "number10 string nil ", which shows the bound
// object is not among the arguments.
int Probe::Record(lua_State* state)
{
    seen.clear();
    for (int i = 1; i <= lua_gettop(state); ++i)
    {
        seen += luaL_typename(state, i);
        if (lua_type(state, i) == LUA_TNUMBER)
            seen += std::to_string(lua_tointeger(state, i));
        seen += " ";
    }
    // The argument count is taken before the push, so the returned value excludes the result
    // itself.
    lua_pushinteger(state, lua_gettop(state));
    return 1;
}

// `luaL_checknumber` raises a script error for a non-number. The test expects `tally` to be
// destroyed on that path too, and `value` to be written only when the check passes.
int Check(Probe& probe, lua_State* state)
{
    Tally tally;
    probe.value = luaL_checknumber(state, 1);
    return 0;
}

// Bound only in the derived table, so a base object must be refused by it.
int Own(DerivedProbe& probe, lua_State* state)
{
    probe.seen = "own";
    (void)state;
    return 0;
}

const MethodTable& ProbeTable()
{
    // The table is static and built on first call. "Other" repeats `Record` under a second name so
    // the derived table has an entry to omit.
    static const MethodTable table("Probe", EngineClass<Probe>(),
                                   {
                                       {"Record", &Member<Probe, &Probe::Record>},
                                       {"Check", &Bind<Probe, &Check>},
                                       {"Other", &Member<Probe, &Probe::Record>},
                                   });
    return table;
}

const MethodTable& DerivedProbeTable()
{
    // The base entries, less those named in the omit list, come first, followed by `Own`.
    // "NotThere" names no base entry and has no effect on the result.
    static const MethodTable table("DerivedProbe", EngineClass<DerivedProbe>(), ProbeTable(), {"Other", "NotThere"},
                                   {{"Own", &Bind<DerivedProbe, &Own>}});
    return table;
}

// A plain structure with a property table, as rectangles have.
struct Box
{
    float width;
    uint8_t solid;
    int32_t sides;
};

const MethodTable& BoxTable()
{
    static const MethodTable table("Box", PlainClass<Box>(), {});
    return table;
}

const PropertyTable& BoxProperties()
{
    // "fixed" has no setter, so assigning it is an error. It reads the same field as "sides".
    static const PropertyTable table("Box", {
                                                {"width", &SetFloatProperty, &GetFloatProperty, offsetof(Box, width)},
                                                {"solid", &SetBoolProperty, &GetBoolProperty, offsetof(Box, solid)},
                                                {"sides", &SetIntProperty, &GetIntProperty, offsetof(Box, sides)},
                                                {"fixed", nullptr, &GetIntProperty, offsetof(Box, sides)},
                                            });
    return table;
}

struct Counted : Core::Base
{
    // Each destructor counts itself, which is how the ownership test sees what a script deleted.
    static int destroyed;
    ~Counted() override { ++destroyed; }
};
int Counted::destroyed = 0;

const MethodTable& CountedTable()
{
    static const MethodTable table("Counted", EngineClass<Counted>(), {});
    return table;
}

// A plain structure a script may own, as the rectangle copies are.
struct PlainCounted
{
    static int destroyed;
    ~PlainCounted() { ++destroyed; }
};
int PlainCounted::destroyed = 0;

const MethodTable& PlainCountedTable()
{
    static const MethodTable table("PlainCounted", PlainClass<PlainCounted>(), {});
    return table;
}

// Pushes `object` under `name` as the global `global`.
void SetGlobalObject(lua_State* state, const char* global, void* object, const char* name)
{
    // `object` may be null and `name` may be null. The binding tests use both to build values a
    // binding must reject.
    Core::Base::PushPointerToScript(state, object, name);
    lua_setfield(state, LUA_GLOBALSINDEX, global);
}

std::vector<std::string> Names(const MethodTable& table)
{
    std::vector<std::string> names;
    // The entries end with a row whose name is null, which is what stops the walk.
    for (const MethodEntry* e = table.GetEntries(); e->name; ++e)
        names.push_back(e->name);
    return names;
}

// The count excludes the null terminator row. Inherited entries keep the base's operations, an
// omitted entry is not found, and `IsA` accepts the derived name and the base name but not the
// reverse.
TEST(MethodTableTest, ADerivedTableIsTheBasesEntriesLessTheOmittedThenItsOwn)
{
    const MethodTable& base = ProbeTable();
    const MethodTable& derived = DerivedProbeTable();
    EXPECT_EQ((std::vector<std::string>{"Record", "Check", "Other"}), Names(base));
    EXPECT_EQ((std::vector<std::string>{"Record", "Check", "Own"}), Names(derived));
    EXPECT_EQ(3u, derived.GetCount());
    EXPECT_EQ(nullptr, derived.GetEntries()[3].name);
    EXPECT_EQ(nullptr, derived.GetEntries()[3].operation);
    EXPECT_EQ(base.Find("Record")->operation, derived.Find("Record")->operation);
    EXPECT_EQ(base.Find("Check")->operation, derived.Find("Check")->operation);
    EXPECT_EQ(nullptr, derived.Find("Other"));
    EXPECT_EQ(&base, derived.GetBase());
    EXPECT_TRUE(derived.IsA("Probe"));
    EXPECT_TRUE(derived.IsA("DerivedProbe"));
    EXPECT_FALSE(base.IsA("DerivedProbe"));
}

TEST(MethodTableTest, ADerivedTableMayListAllItsEntriesInItsOwnOrder)
{
    const MethodTable& base = ProbeTable();
    MethodTable::EntryVector entries{{"Own", &Bind<DerivedProbe, &Own>}, *base.Find("Check")};
    // When an entry list is passed, it is the whole table in the given order, with nothing else
    // taken from the base. `IsA` still follows the base.
    const MethodTable listed("ListedProbe", EngineClass<DerivedProbe>(), base, entries);
    EXPECT_EQ((std::vector<std::string>{"Own", "Check"}), Names(listed));
    EXPECT_EQ(nullptr, listed.GetEntries()[2].name);
    EXPECT_EQ(base.Find("Check")->operation, listed.Find("Check")->operation);
    EXPECT_TRUE(listed.IsA("Probe"));
    EXPECT_TRUE(listed.IsA("ListedProbe"));
}

TEST(MethodTableTest, TheEngineKeepsEveryTableOfTheLibrariesBelowItRegistered)
{
    std::vector<std::string> names;
    // Every registered class, including those of other libraries, must appear. The opener then
    // stores a metatable in the registry under each script name.
    for (const ScriptClassRegistration* c : GetScriptClasses())
        names.push_back(c->GetMethods().GetScriptName());
    for (const char* name : {"KeyboardImp", "MouseImp", "LineSegment2D", "Circle2D", "Ray2D", "Line2D", "PolylinePath"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;

    // The opener gives each a metatable.
    ScriptTest::ScopedScriptState scripts;
    for (const std::string& name : names)
    {
        lua_getfield(scripts.Get(), LUA_REGISTRYINDEX, name.c_str());
        EXPECT_TRUE(lua_istable(scripts.Get(), -1)) << name;
        lua_pop(scripts.Get(), 1);
    }
}

// Registers Probe and DerivedProbe and binds objects a call must accept or reject: a derived one,
// a null pointer, one with no class name, and a Circle2D.
class BindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScriptClass(state, ProbeTable());
        RegisterScriptClass(state, DerivedProbeTable());
        SetGlobalObject(state, "probe", &probe, "Probe");
        SetGlobalObject(state, "derived", &derived, "DerivedProbe");
        SetGlobalObject(state, "empty", nullptr, "Probe");
        SetGlobalObject(state, "unnamed", &probe, nullptr);
        SetGlobalObject(state, "circle", &circle, "Circle2D");
    }
    void TearDown() override { lua_settop(state, 0); }

    // The results of a chunk, as their number.
    int ResultCount(const char* code)
    {
        // Counts the values left above the prior top, then restores that top so the stack does not
        // grow between calls.
        const int top = lua_gettop(state);
        EXPECT_EQ("", RunChunk(state, code, LUA_MULTRET)) << code;
        const int count = lua_gettop(state) - top;
        lua_settop(state, top);
        return count;
    }

    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
    Probe probe;
    DerivedProbe derived;
    Math::Circle2D circle;
};

TEST_F(BindingTest, AnOperationSeesItsArgumentsFromPositionOne)
{
    ASSERT_EQ("", RunChunk(state, "return probe:Record(10, 'b', nil)", 1));
    EXPECT_EQ(3, lua_tointeger(state, -1));
    EXPECT_EQ("number10 string nil ", probe.seen);
    ASSERT_EQ("", RunChunk(state, "return probe:Record()", 1));
    EXPECT_EQ(0, lua_tointeger(state, -1));
    EXPECT_EQ("", probe.seen);
}

// A rejected call returns no results and never reaches the operation. Because only the derived
// case ran on `derived`, `probe.seen` staying "untouched" shows no rejected call ran on `probe`.
TEST_F(BindingTest, OnlyObjectsOfTheTablesClassOrADerivedOneAreAccepted)
{
    const struct
    {
        const char* call;
        int results;
    } cases[] = {
        {"return derived:Record(1)", 1},           // a base entry on a derived object
        {"return probe.Record(derived, 1)", 1},     // the base's own closure on a derived object
        {"return derived.Own(probe)", 0},           // a derived entry on a base object
        {"return probe.Record(circle, 1)", 0},      // another class
        {"return probe.Record(empty, 1)", 0},       // a userdata holding null
        {"return probe.Record(unnamed, 1)", 0},     // a userdata without a metatable
        {"return probe.Record({}, 1)", 0},          // not a userdata
        {"return probe.Record(7)", 0},              //
        {"return probe.Record()", 0},               // nothing at all
        {"return derived.Other", 1},                // an omitted entry is nil
    };
    for (const auto& c : cases)
    {
        probe.seen = derived.seen = "untouched";
        EXPECT_EQ(c.results, ResultCount(c.call)) << c.call;
    }
    EXPECT_EQ("untouched", probe.seen);
    ASSERT_EQ("", RunChunk(state, "return derived.Other", 1));
    EXPECT_TRUE(lua_isnil(state, -1));
}

TEST_F(BindingTest, AFailedArgumentCheckUnwindsTheBinding)
{
    g_Unwound = 0;
    // `pcall` returns false together with Lua's "number expected" message. `g_Unwound` rising to 1
    // shows the failed call destroyed the binding's local, and `value` keeps 0.
    ASSERT_EQ("", RunChunk(state, "return pcall(probe.Check, probe, 'not a number')", 2));
    EXPECT_FALSE(lua_toboolean(state, -2));
    EXPECT_NE(std::string::npos, std::string(lua_tostring(state, -1)).find("number expected")) << lua_tostring(state, -1);
    EXPECT_EQ(1, g_Unwound) << "the binding's local was not destroyed";
    EXPECT_EQ(0, probe.value);

    // A passing call also destroys the local once, and stores 2.5.
    ASSERT_EQ("", RunChunk(state, "probe:Check(2.5)"));
    EXPECT_EQ(2, g_Unwound);
    EXPECT_EQ(2.5, probe.value);
}

TEST_F(BindingTest, TheMetatableIsOutOfTheScriptsReach)
{
    // `getmetatable` returns the class name rather than the table, so a script cannot read or
    // change the metatable.
    ASSERT_EQ("", RunChunk(state, "return getmetatable(probe)", 1));
    EXPECT_STREQ("Probe", lua_tostring(state, -1));
}

TEST(PropertyTableTest, PropertiesReadAndWriteTheObjectsFields)
{
    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
    RegisterScriptClass(state, BoxTable(), &BoxProperties());
    Box box = {2.5f, 1, 4};
    SetGlobalObject(state, "box", &box, "Box");

    // "solid" reads as a boolean, "fixed" reads the sides field, and an unknown name reads nil.
    ASSERT_EQ("", RunChunk(state, "return box.width, box.solid, box.sides, box.fixed, box.missing", 5));
    EXPECT_EQ(2.5, lua_tonumber(state, 1));
    EXPECT_EQ(LUA_TBOOLEAN, lua_type(state, 2));
    EXPECT_TRUE(lua_toboolean(state, 2));
    EXPECT_EQ(4, lua_tointeger(state, 3));
    EXPECT_EQ(4, lua_tointeger(state, 4));
    EXPECT_TRUE(lua_isnil(state, 5));
    lua_settop(state, 0);

    // nil stores 0 in "solid", 7.9 truncates to 7, and any other value, such as 'yes', stores 1.
    ASSERT_EQ("", RunChunk(state, "box.width = 6; box.solid = nil; box.sides = 7.9"));
    EXPECT_EQ(6.0f, box.width);
    EXPECT_EQ(0, box.solid);
    EXPECT_EQ(7, box.sides);
    ASSERT_EQ("", RunChunk(state, "box.solid = 'yes'"));
    EXPECT_EQ(1, box.solid);

    // Errors the caller catches; the field keeps its value.
    for (const char* assignment : {"box.width = 'wide'", "box.sides = {}", "box.fixed = 1", "box.missing = 1"})
        EXPECT_NE("", RunChunk(state, assignment)) << assignment;
    EXPECT_EQ(6.0f, box.width);
    EXPECT_EQ(7, box.sides);
    // A structure is no engine object.
    lua_getfield(state, LUA_GLOBALSINDEX, "box");
    // A plain structure is not an engine object, but `ToObject` still finds it under its class
    // name.
    EXPECT_EQ(nullptr, ToEngineObject(state, -1));
    EXPECT_EQ(&box, ToObject<Box>(state, -1, "Box"));
}

// Only objects passed to `HandOverToScript` right after being pushed are deleted when collected.
// `borrowed` is destroyed only when the test returns, which is after the last check.
TEST(ScriptOwnershipTest, TheScriptDeletesOnlyTheObjectsHandedOverToIt)
{
    Counted::destroyed = 0;
    PlainCounted::destroyed = 0;
    Counted borrowed;
    {
        ScriptTest::ScopedScriptState scripts;
        lua_State* state = scripts.Get();
        RegisterScriptClass(state, CountedTable());
        RegisterScriptClass(state, PlainCountedTable());

        Counted* collected = LUMORA_NEW Counted;
        Core::Base::PushPointerToScript(state, collected, "Counted");
        Core::Base::HandOverToScript(state);
        Core::Base::PushPointerToScript(state, &borrowed, "Counted");
        Core::Base::PushPointerToScript(state, new PlainCounted, "PlainCounted");
        Core::Base::HandOverToScript(state);
        lua_settop(state, 0);
        // With the stack cleared, a full collection frees the handed-over Counted and PlainCounted
        // but not `borrowed`.
        lua_gc(state, LUA_GCCOLLECT, 0);
        EXPECT_EQ(1, Counted::destroyed);
        EXPECT_EQ(1, PlainCounted::destroyed);

        Counted* kept = LUMORA_NEW Counted;
        Core::Base::PushPointerToScript(state, kept, "Counted");
        Core::Base::HandOverToScript(state);
        // Held by a global, `kept` survives the collection. It is deleted when the state closes,
        // which brings the count to 2.
        lua_setfield(state, LUA_GLOBALSINDEX, "kept");
        lua_gc(state, LUA_GCCOLLECT, 0);
        EXPECT_EQ(1, Counted::destroyed);
    }
    EXPECT_EQ(2, Counted::destroyed) << "closing the state collects what the script still owns";
}
} // namespace
