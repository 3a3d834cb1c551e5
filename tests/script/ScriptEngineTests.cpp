// The script engine: scripts as threads of the shared state with globals of
// their own, chunks compiled once and reused, hooks, and values copied
// between states.

#include "Lua_ScriptEngine.h"

#include "Collision_Engine.h"
#include "Lua_BindingHelpers.h"
#include "Lua_MethodTable.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "PAL_MessagePump.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <lua.hpp>

namespace
{
using ScriptTest::NumberField;
using ScriptTest::RunChunk;

// The number in global `name` of a script, NaN when it is no number.
double GlobalNumber(LuaScript* script, const char* name)
{
    // Reading through the script's own thread sees that script's globals, not those of the shared
    // state.
    lua_State* thread = script->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, name);
    // NaN for anything that is not a number makes any equality check fail, and std::isnan tells
    // absence apart.
    const double value = lua_type(thread, -1) == LUA_TNUMBER ? lua_tonumber(thread, -1) : NAN;
    lua_pop(thread, 1);
    return value;
}

int GlobalType(lua_State* state, const char* name)
{
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    const int type = lua_type(state, -1);
    lua_pop(state, 1);
    return type;
}

// `shared` is initialised from `scripts`, so it must stay declared after it. Each test writes its
// script files into a temporary folder.
class ScriptEngineTest : public ::testing::Test
{
protected:
    // A running script loaded from a file holding `code`.
    LuaScript* Loaded(const char* name, const std::string& code)
    {
        // EXPECT rather than ASSERT, so the script is returned even when its load failed, and the
        // caller can go on.
        LuaScript* script = LuaScript::Create();
        script->Load(Core::String(folder.Write(name, code)));
        EXPECT_FALSE(script->IsNotRunning()) << code;
        return script;
    }

    ScriptTest::ScopedScriptState scripts;
    lua_State* shared = scripts.Get();
    ScriptTest::TemporaryFolder folder;
};

// This test has no fixture, so no shared state exists. Creation fails, the registry is left alone,
// and every entry point accepts a null script.
TEST(ScriptDormancyTest, WithoutASharedStateNothingIsCreatedOrCalled)
{
    ASSERT_EQ(nullptr, LuaScript::GetSharedState());
    const std::size_t registered = LuaScript::GetRegistry().size();
    EXPECT_EQ(nullptr, LuaScript::Create());
    EXPECT_EQ(registered, LuaScript::GetRegistry().size());
    EXPECT_EQ(nullptr, LuaScript::Find(Core::String("\\Resources\\Scripts\\any.lua")));
    // Every caller takes null as no script.
    LuaScript::CallHook(nullptr, "Update");
    LuaScript::Delete(nullptr);
    // A separate plain state with a function name and one number on its stack: ObjectFunction with
    // no script returns no results.
    lua_State* caller = luaL_newstate();
    lua_pushstring(caller, "Update");
    lua_pushnumber(caller, 1);
    EXPECT_EQ(0, LuaScript::ObjectFunction(caller, nullptr));
    lua_close(caller);
}

// A created script is the last in the registry, belongs to the shared state, and is not running
// until a chunk has run.
TEST_F(ScriptEngineTest, ANewScriptIsAThreadWithGlobalsOfItsOwn)
{
    LuaScript* script = LuaScript::Create();
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(shared, script->GetOwnerState());
    EXPECT_EQ(0, script->GetStatus());
    EXPECT_TRUE(script->IsNotRunning());
    EXPECT_TRUE(script->GetPath().empty());
    EXPECT_EQ(0, script->GetChunkSize());
    ASSERT_EQ(script, LuaScript::GetRegistry().back());

    // The shared globals map the thread to its script.
    lua_pushlightuserdata(shared, script->GetThread());
    lua_rawget(shared, LUA_GLOBALSINDEX);
    EXPECT_EQ(static_cast<void*>(script), lua_touserdata(shared, -1));
    lua_pop(shared, 1);

    // The thread pointer is kept before Delete, so the mapping can still be looked up after the
    // script is gone.
    lua_State* thread = script->GetThread();
    LuaScript::Delete(script);
    lua_pushlightuserdata(shared, thread);
    lua_rawget(shared, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isnil(shared, -1)) << "a deleted script stays mapped";
    lua_pop(shared, 1);
}

TEST_F(ScriptEngineTest, ASecondScriptOfAFileRunsTheChunkCompiledForTheFirst)
{
    const std::string path = folder.Write("a.lua", "value = 1\n");
    LuaScript* a = LuaScript::Create();
    a->Load(Core::String(path));
    ASSERT_FALSE(a->IsNotRunning());
    EXPECT_EQ(path, a->GetPath().c_str());
    ASSERT_GT(a->GetChunkSize(), 4);
    // A precompiled chunk starts with Lua's binary signature, the escape byte followed by "Lua".
    EXPECT_EQ(0, std::memcmp(a->GetChunk().data(), "\033Lua", 4)) << "a precompiled chunk";
    EXPECT_TRUE(LuaScript::GetDumpBuffer().empty());

    // The file is rewritten to value = 2, so b reading 1 shows it ran a's stored chunk instead of
    // reading the file again.
    folder.Write("a.lua", "value = 2\n");
    ASSERT_EQ(a, LuaScript::Find(Core::String(path)));
    LuaScript* b = LuaScript::Create();
    b->LoadFrom(LuaScript::Find(Core::String(path)));
    ASSERT_FALSE(b->IsNotRunning());
    EXPECT_EQ(1.0, GlobalNumber(b, "value")) << "the file was read again";
    EXPECT_TRUE(b->GetPath().empty());
    EXPECT_TRUE(a->GetChunk() == b->GetChunk());
    // A third object again finds the first.
    EXPECT_EQ(a, LuaScript::Find(Core::String(path)));

    // The reused chunk keeps its debug information: errors still name the
    // file and line it was compiled from.
    LuaScript* c = LuaScript::Create();
    const std::string failing = folder.Write("failing.lua", "function Fail() error('boom') end\n");
    c->Load(Core::String(failing));
    LuaScript* d = LuaScript::Create();
    d->LoadFrom(c);
    lua_State* thread = d->GetThread();
    lua_getfield(thread, LUA_GLOBALSINDEX, "Fail");
    ASSERT_NE(0, lua_pcall(thread, 0, 0, 0));
    EXPECT_NE(std::string::npos, std::string(lua_tostring(thread, -1)).find("failing.lua:1:")) << lua_tostring(thread, -1);
    lua_pop(thread, 1);
}

// The registry count is taken after Create, so one Delete must lower it by exactly one and a
// second must change nothing.
TEST_F(ScriptEngineTest, DeletingTwiceDestroysOnce)
{
    LuaScript* script = LuaScript::Create();
    const std::size_t registered = LuaScript::GetRegistry().size();
    LuaScript::Delete(script);
    EXPECT_EQ(registered - 1, LuaScript::GetRegistry().size());
    // The second call finds it no longer registered and touches nothing.
    LuaScript::Delete(script);
    EXPECT_EQ(registered - 1, LuaScript::GetRegistry().size());
}

TEST_F(ScriptEngineTest, AFileThatDoesNotCompileIsReportedAndEndsTheProgram)
{
    // PumpMessages is called until it returns true, so its later result reflects only what the
    // failed load leaves behind.
    while (!PAL::PumpMessages())
    {
    }
    // The environment value is copied into a string, because the pointer from getenv can become
    // invalid once setenv changes the variable.
    const char* previous = std::getenv("LUMORA_MESSAGEBOX");
    const std::string kept = previous ? previous : "";
    // Sends the message box text to stderr, where CaptureStderr can read it.
    setenv("LUMORA_MESSAGEBOX", "stderr", 1);

    const std::string path = folder.Write("broken.lua", "x = = 1\n");
    LuaScript* script = LuaScript::Create();
    ::testing::internal::CaptureStderr();
    script->Load(Core::String(path));
    const std::string output = ::testing::internal::GetCapturedStderr();

    if (previous)
        setenv("LUMORA_MESSAGEBOX", kept.c_str(), 1);
    else
        unsetenv("LUMORA_MESSAGEBOX");

    // rfind with position 0 only matches at the start, so this checks the output begins with the
    // prefix.
    EXPECT_EQ(0, output.rfind("Script Error: ", 0)) << output;
    EXPECT_NE(std::string::npos, output.find("broken.lua:1:")) << "the interpreter's message: " << output;
    // Exactly one newline: the report is a single line.
    EXPECT_EQ(1, std::count(output.begin(), output.end(), '\n')) << output;
    EXPECT_FALSE(PAL::PumpMessages()) << "no quit request";
    EXPECT_TRUE(script->IsNotRunning());
    // A failed load leaves nothing on the script thread's stack.
    EXPECT_EQ(0, lua_gettop(script->GetThread()));
}

TEST_F(ScriptEngineTest, OnlyAChunkWhoseTopLevelRanToItsEndIsRunning)
{
    // A chunk that raises an error ends its thread dead, and one that yields leaves it suspended;
    // neither counts as running.
    const struct
    {
        const char* code;
        bool running;
    } cases[] = {
        {"function Update() hits = (hits or 0) + 1 end", true},
        {"function Update() hits = (hits or 0) + 1 end error('stop')", false},
        {"function Update() hits = (hits or 0) + 1 end coroutine.yield()", false},
    };
    for (const auto& c : cases)
    {
        LuaScript* script = LuaScript::Create();
        script->Load(Core::String(folder.Write("top.lua", c.code)));
        EXPECT_EQ(c.running, !script->IsNotRunning()) << c.code;
        // A script loaded from another runs the same chunk, so it ends in the same state as its
        // source.
        LuaScript* copy = LuaScript::Create();
        copy->LoadFrom(script);
        EXPECT_EQ(c.running, !copy->IsNotRunning()) << c.code;
        // A dead or suspended thread never runs a hook.
        LuaScript::CallHook(copy, "Update");
        // A hook that never ran leaves hits nil, which GlobalNumber turns into NaN, so it cannot
        // equal 1.
        EXPECT_EQ(c.running, GlobalNumber(copy, "hits") == 1.0) << c.code;
    }
    // The source here was just created and holds no chunk, so nothing runs.
    LuaScript* empty = LuaScript::Create();
    empty->LoadFrom(LuaScript::Create());
    EXPECT_TRUE(empty->IsNotRunning()) << "a script without a chunk";
}

// The shared state holds level = 10. Script a reads 10 and sets level = 11 only among its own
// globals, b still reads 10, and x exists in a alone.
TEST_F(ScriptEngineTest, EachScriptKeepsItsOwnGlobalsOverTheSharedOnes)
{
    lua_pushnumber(shared, 10);
    lua_setfield(shared, LUA_GLOBALSINDEX, "level");
    LuaScript* a = Loaded("a.lua", "x = 5\nseen = level\nlevel = 11\n");
    LuaScript* b = Loaded("b.lua", "seenX = x\nseen = level\n");

    EXPECT_EQ(5.0, GlobalNumber(a, "x"));
    EXPECT_TRUE(std::isnan(GlobalNumber(b, "seenX"))) << "b sees a's variable";
    EXPECT_EQ(LUA_TNIL, GlobalType(shared, "x"));
    EXPECT_EQ(10.0, GlobalNumber(a, "seen"));
    EXPECT_EQ(11.0, GlobalNumber(a, "level"));
    EXPECT_EQ(10.0, GlobalNumber(b, "seen")) << "a's assignment reached the shared globals";
    // Names a script has not set, such as print, are still reached through the shared globals.
    for (LuaScript* s : {a, b})
        EXPECT_EQ(LUA_TFUNCTION, GlobalType(s->GetThread(), "print"));
}

TEST_F(ScriptEngineTest, HooksRunInProtectedModeAndSurviveACollection)
{
    LuaScript* script = Loaded("hooks.lua", "total = 0\n"
                                            "function Update(dt) total = total + dt end\n"
                                            "function Fail() error('hook failed') end\n");
    // An argument pusher puts the hook's arguments on the thread and returns how many it pushed;
    // here that is one number, 0.5.
    const auto pushHalf = [](lua_State* thread) {
        lua_pushnumber(thread, 0.5);
        return 1;
    };
    lua_State* thread = script->GetThread();
    // A missing hook and a failing hook must both return without raising and without leaving
    // anything on the thread's stack.
    const int top = lua_gettop(thread);
    LuaScript::CallHook(script, "Missing");
    LuaScript::CallHook(script, "Fail");
    LuaScript::CallHook(script, "Update", pushHalf);
    EXPECT_EQ(top, lua_gettop(thread));

    // Nothing but the script's registry reference holds the thread.
    ASSERT_EQ("", RunChunk(shared, "collectgarbage('collect') collectgarbage('collect')"));
    LuaScript::CallHook(script, "Update", pushHalf);
    // Two Update calls of 0.5 each bring total from 0 to 1.
    EXPECT_EQ(1.0, GlobalNumber(script, "total"));
    EXPECT_FALSE(script->IsNotRunning());
}

// CopyValues between the shared state and a script's thread.
class CopyValuesTest : public ScriptEngineTest
{
protected:
    // The tag by = 'target' shows when a copied table was built by the target script's own
    // constructor.
    void SetUp() override
    {
        // The target's own constructors, told apart from the shared ones.
        target = Loaded("target.lua", "function CreatePoint() return { className = 'Point2D', by = 'target' } end\n"
                                      "function CreateVector() return { className = 'Vector2D', by = 'target' } end\n"
                                      "function CreateColor() return { className = 'Color', by = 'target' } end\n");
        to = target->GetThread();
    }
    void TearDown() override
    {
        // Both stacks are emptied, so no test's values reach the next.
        lua_settop(shared, 0);
        lua_settop(to, 0);
    }

    LuaScript* target = nullptr;
    lua_State* to = nullptr;
};

// Each case pushes the integers 1 to `values` on the shared stack, and `copied` lists which of
// them arrive, bottom first. Counts past the values present, up to INT_MAX, stop at the top, and a
// negative count copies nothing.
TEST_F(CopyValuesTest, TheRangeNeverReachesPastTheTop)
{
    const struct
    {
        int values;
        int skip;
        int count;
        std::vector<int> copied;
    } cases[] = {
        {2, 1, 0, {}},        {1, 1, 0, {}},     {4, 1, 0, {3, 4}}, {5, 0, 2, {4, 5}},
        {3, 0, 9, {1, 2, 3}}, {3, 0, 3, {1, 2, 3}}, {3, 0, 0, {}},   {0, 0, 4, {}},
        {3, 0, -2, {}},       {3, -5, 0, {1, 2, 3}}, {3, 0, std::numeric_limits<int>::max(), {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        for (int i = 1; i <= c.values; ++i)
            lua_pushinteger(shared, i);
        // The return value must equal the number of values that land on the target's stack.
        const int pushed = LuaScript::CopyValues(shared, to, c.skip, c.count);
        std::vector<int> copied;
        for (int i = 1; i <= lua_gettop(to); ++i)
            copied.push_back(static_cast<int>(lua_tointeger(to, i)));
        EXPECT_EQ(c.copied, copied) << c.values << " values, skip " << c.skip << ", count " << c.count;
        EXPECT_EQ(static_cast<int>(c.copied.size()), pushed);
        lua_settop(shared, 0);
        lua_settop(to, 0);
    }
}

TEST_F(CopyValuesTest, ValuesArePushedByKind)
{
    Math::Circle2D circle(Math::Vector2D(1, 2), 3);
    // Static, so its address stays valid and fixed for the light userdata comparison.
    static int marker;
    lua_pushnil(shared);
    lua_pushboolean(shared, 1);
    lua_pushlightuserdata(shared, &marker);
    lua_pushnumber(shared, 2.5);
    // The length is given explicitly, so the embedded zero byte must survive the copy.
    lua_pushlstring(shared, "a\0b", 3);
    ASSERT_EQ("", RunChunk(shared, "return { className = 'Point2D', X = 1, Y = 2 },"
                              "      { className = 'Vector2D', X = 3, Y = 4 },"
                              "      { className = 'Color', R = 0.25, G = 0.5, B = 0.75, A = 1 }",
                      3));
    circle.PushToScript(shared);
    // None of these has a copy.
    ASSERT_EQ("", RunChunk(shared, "return print, coroutine.create(function() end), { X = 1 }, { className = 'Matrix' }", 4));
    lua_newuserdata(shared, sizeof(void*));

    const int pushed = LuaScript::CopyValues(shared, to, 0, lua_gettop(shared));
    ASSERT_EQ(9, pushed);
    ASSERT_EQ(9, lua_gettop(to));
    EXPECT_TRUE(lua_isnil(to, 1));
    EXPECT_TRUE(lua_toboolean(to, 2));
    EXPECT_EQ(&marker, lua_touserdata(to, 3));
    EXPECT_EQ(2.5, lua_tonumber(to, 4));
    std::size_t length = 0;
    const char* text = lua_tolstring(to, 5, &length);
    EXPECT_EQ(std::string("a\0b", 3), std::string(text, length));

    const struct
    {
        int index;
        const char* className;
        const char* fields[4];
        double values[4];
    } tables[] = {
        {6, "Point2D", {"X", "Y"}, {1, 2}},
        {7, "Vector2D", {"X", "Y"}, {3, 4}},
        {8, "Color", {"R", "G", "B", "A"}, {0.25, 0.5, 0.75, 1}},
    };
    for (const auto& t : tables)
    {
        // Each class-named table is rebuilt by the target's own constructor and then given the
        // source's fields.
        EXPECT_EQ(t.className, ScriptTest::ClassNameOf(to, t.index));
        lua_getfield(to, t.index, "by");
        EXPECT_STREQ("target", lua_tostring(to, -1)) << t.className << " not made by the target's constructor";
        lua_pop(to, 1);
        for (int f = 0; f < 4 && t.fields[f]; ++f)
            EXPECT_EQ(t.values[f], NumberField(to, t.index, t.fields[f])) << t.className << "." << t.fields[f];
    }
    // The engine object, through its own push.
    EXPECT_EQ(&circle, Lumora::Script::ToObject<Math::Circle2D>(to, 9, "Circle2D"));
}

TEST_F(CopyValuesTest, ACopyTheScriptOwnsMovesAsTheSameUserdata)
{
    Math::LineSegment2D::PushCopyToScript(shared, Math::LineSegment2D(Math::Vector2D(1, 1), Math::Vector2D(2, 2)));
    ASSERT_EQ(1, LuaScript::CopyValues(shared, to, 0, 1));
    // A script-owned copy arrives as the very same userdata, since the script's thread lives in
    // the shared state.
    EXPECT_EQ(lua_topointer(shared, 1), lua_topointer(to, 1));

    // A state of its own cannot share it.
    lua_State* other = luaL_newstate();
    // A state with no tie to the shared one gets nothing, and CopyValues reports 0.
    EXPECT_EQ(0, LuaScript::CopyValues(shared, other, 0, 1));
    EXPECT_EQ(0, lua_gettop(other));
    lua_close(other);
}

// Structures without virtual operations (the collision engine, rectangles)
// go across under the class of their userdata.
TEST_F(CopyValuesTest, PlainStructuresGoUnderTheirClass)
{
    Collision2D::CollisionEngine engine;
    engine.PushToScript(shared);
    Lumora::Script::PushScriptOwnedCopy(shared, Collision2D::LumRect(1, 2, 3, 4), "LumRect");
    ASSERT_EQ(2, LuaScript::CopyValues(shared, to, 0, 2));
    // The collision engine arrives pointing at the same object, and the rectangle as the same
    // userdata with its fields intact.
    EXPECT_EQ(&engine, Lumora::Script::ToObject<Collision2D::CollisionEngine>(to, 1, "CollisionEngine"));
    EXPECT_EQ(lua_topointer(shared, 2), lua_topointer(to, 2));
    EXPECT_EQ(1, Lumora::Script::ToObject<Collision2D::LumRect>(to, 2, "LumRect")->top);
}

TEST_F(ScriptEngineTest, ObjectFunctionCallsTheTargetsGlobalWithTheFurtherArguments)
{
    LuaScript* target = Loaded("target.lua", "function Sum(a, b, p) return a + b, p, 'third' end\n"
                                             "function Fail() error('no') end\n");
    // Each call puts the function name, the number of results wanted, and the arguments on the
    // caller's stack. Sum(3, 4, p) returns 7 first, and 2 asks for two results while 3 asks for
    // all three. A count of 0 or less, a failing function and a missing name return nothing.
    const struct
    {
        const char* call;
        int returned;
    } cases[] = {
        {"'Sum', 2, 3, 4, CreatePoint()", 2},
        {"'Sum', 0, 3, 4", 0},
        {"'Sum', -1, 3, 4", 0},
        {"'Fail', 1", 0},
        {"'Missing', 1", 0},
        {"'Sum', 3, 3, 4", 3},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ("", RunChunk(shared, (std::string("return ") + c.call).c_str(), LUA_MULTRET));
        const int arguments = lua_gettop(shared);
        EXPECT_EQ(c.returned, LuaScript::ObjectFunction(shared, target)) << c.call;
        // The arguments stay on the caller's stack, with the results pushed above them.
        EXPECT_EQ(arguments + c.returned, lua_gettop(shared)) << c.call;
        if (c.returned >= 1)
        {
            EXPECT_EQ(7.0, lua_tonumber(shared, arguments + 1)) << c.call;
        }
        // Nothing may be left behind on the target's own stack.
        EXPECT_EQ(0, lua_gettop(target->GetThread())) << "results left on the target: " << c.call;
        lua_settop(shared, 0);
    }

    // The target's own thread calling it.
    lua_State* thread = target->GetThread();
    lua_pushstring(thread, "Sum");
    lua_pushnumber(thread, 1);
    lua_pushnumber(thread, 5);
    lua_pushnumber(thread, 6);
    EXPECT_EQ(1, LuaScript::ObjectFunction(thread, target));
    EXPECT_EQ(11.0, lua_tonumber(thread, -1));
    lua_settop(thread, 0);

    // A created script with no chunk loaded is not running, so nothing is called.
    LuaScript* idle = LuaScript::Create();
    lua_pushstring(shared, "Sum");
    lua_pushnumber(shared, 1);
    EXPECT_EQ(0, LuaScript::ObjectFunction(shared, idle)) << "a script that is not running";
    lua_settop(shared, 0);
}
} // namespace
