// The script faces of the keyboard, the mouse and the 2D shapes: their
// tables, how each reads its arguments, and that a test called from a script
// gives what the same test gives in C++.

#include "Lua_InputMethodTables.h"
#include "Lua_MathMethodTables.h"
#include "Lua_MethodTable.h"
#include "Lua_PolylinePathMethodTable.h"

#include "FakeInputSource.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

namespace
{
using namespace Math;
using Lumora::Script::MethodTable;
using ScriptTest::RunChunk;

// Returns the script names of a method table in table order, for comparison against an expected
// list.
std::vector<std::string> Names(const MethodTable& table)
{
    std::vector<std::string> names;
    // The entries end with an entry whose name is null, so the loop stops there. A table holding
    // only that end entry gives an empty list, as PolylinePath expects.
    for (const Lumora::Script::MethodEntry* e = table.GetEntries(); e->name; ++e)
        names.push_back(e->name);
    return names;
}

// For each face, checks three things: the script class name, the exact order of its methods, and
// that the table has no base. This means none of these faces picks up methods from another table
// through GetBase.
TEST(ScriptFaceTest, TablesHoldTheirMethodsInOrder)
{
    // The table is held by reference, so each row points at the table the getter returned rather
    // than a copy.
    const struct
    {
        const MethodTable& table;
        const char* scriptName;
        std::vector<std::string> names;
    } faces[] = {
        {Lumora::Script::GetKeyboardImpMethodTable(),
         "KeyboardImp",
         {"IsPressed", "IsTriggered", "IsDown", "IsUp", "AnyKey", "GetPressed", "GetTriggered", "GetKeyAsChar"}},
        {Lumora::Script::GetMouseImpMethodTable(),
         "MouseImp",
         {"GetPosition", "GetPositionX", "GetPositionY", "IsInWindow", "IsMoved", "IsPressed", "IsTriggered",
          "IsDown", "IsUp", "IsCursorVisible"}},
        {Lumora::Script::GetLineSegment2DMethodTable(),
         "LineSegment2D",
         {"GetPointA", "SetPointA", "GetPointB", "SetPointB", "ClassifyToLineSegment", "Perpendicular", "Parallel",
          "Alligned", "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay", "ClassifyToLine"}},
        {Lumora::Script::GetCircle2DMethodTable(),
         "Circle2D",
         {"GetCenter", "SetCenter", "GetRadius", "SetRadius", "ClassifyToCircle", "ClassifyToLineSegment"}},
        {Lumora::Script::GetRay2DMethodTable(),
         "Ray2D",
         {"GetOrigin", "SetOrigin", "GetDirection", "SetDirection", "ClassifyToRay", "Perpendicular", "Parallel",
          "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToLineSegment", "ClassifyToLine"}},
        {Lumora::Script::GetLine2DMethodTable(),
         "Line2D",
         {"GetPoint", "SetPoint", "GetDirection", "SetDirection", "ClassifyToLine", "Perpendicular", "Parallel",
          "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay", "ClassifyToLineSegment"}},
        {Lumora::Script::GetPolylinePathMethodTable(), "PolylinePath", {}},
    };
    // A failing row is tagged with its script name, so the message shows which face broke.
    for (const auto& face : faces)
    {
        EXPECT_STREQ(face.scriptName, face.table.GetScriptName());
        EXPECT_EQ(face.names, Names(face.table)) << face.scriptName;
        EXPECT_EQ(nullptr, face.table.GetBase()) << face.scriptName;
    }
}

// Devices and shapes as script globals, each a userdata of its class.
class ScriptFaceStateTest : public ::testing::Test
{
protected:
    // Each device is updated once before its input changes and once after. The second frame then
    // sees the key or button as held and, against the first frame, as newly triggered. The rows
    // expect both IsPressed and IsTriggered to be true.
    void SetUp() override
    {
        // A keyboard with A held (engine code 53) and a mouse over the client
        // pixel (10, 10) from the top left with the left button held.
        keyboard.Update();
        // The rows read this source key as engine code 53.
        fake.source.SetKey(0x41, true);
        keyboard.Update();
        // The window is set before the cursor is placed, and the cursor is placed by offsets from
        // the window's left and top. The rows read the held button as mouse button 0 and the
        // position as X 10, Y 589.
        mouse.SetWindow(fake.source.window);
        fake.source.cursorX = fake.source.left + 10;
        fake.source.cursorY = fake.source.top + 10;
        mouse.Update();
        fake.source.buttons[1] = true;
        mouse.Update();

        // After SetUp, every row and chunk in the fixture can reach each object under these global
        // names.
        Global("keyboard", keyboard);
        Global("mouse", mouse);
        Global("segment", segment);
        Global("circle", circle);
        Global("ray", ray);
        Global("line", line);
    }
    // Empties the Lua stack so no values leak from one test into the next.
    void TearDown() override { lua_settop(state, 0); }

    // PushToScript leaves one value on the stack, and lua_setfield pops it into the globals table
    // under the given name.
    void Global(const char* name, Core::Base& object)
    {
        object.PushToScript(state);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }

    // Declared first, so it is built before the devices that read it and destroyed after them.
    InputTest::ScopedFakeSource fake;
    Input::KeyboardImp keyboard{Input::KeyboardImp::LocalMode};
    Input::MouseImp mouse{Input::MouseImp::LocalMode};
    // These starting values back the rows: segment B has X 10, the circle has radius 5, and the
    // line point has Y 5.
    LineSegment2D segment{Vector2D(0, 0), Vector2D(10, 0)};
    Circle2D circle{Vector2D(0, 0), 5};
    Ray2D ray{Vector2D(-10, 0), Vector2D(1, 0)};
    Line2D line{Vector2D(0, 5), Vector2D(1, 0)};
    // Members are built in declaration order, so the script state must come before `state`, which
    // reads it. Being last, the script state is also destroyed first, before the objects its
    // globals refer to.
    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
};

// Each row is a Lua expression that must be true. The rows cover four kinds of input: too few
// arguments give no results, a wrong number type raises an error, a wrong object or non-table
// point gives no results, and a valid call gives the values shown. Some rows show how numbers are
// read: 53.9 acts as 53, while 1e12 and -1 give false rather than an error.
TEST_F(ScriptFaceStateTest, EachArgumentConventionHolds)
{
    // Each row must hold in the script; `n(...)` counts results.
    const char* rows[] = {
        // too few arguments: no results
        "n(keyboard:IsPressed()) == 0",
        "n(keyboard:GetKeyAsChar()) == 0",
        "n(mouse:IsDown()) == 0",
        "n(segment:Perpendicular()) == 0",
        "n(circle:ClassifyToCircle()) == 0",
        "n(line:ClassifyToRay()) == 0",
        // numbers are checked by the interpreter
        "not pcall(keyboard.IsPressed, keyboard, 'A')",
        "not pcall(mouse.IsUp, mouse, {})",
        "not pcall(circle.SetRadius, circle, 'wide')",
        "not pcall(circle.ClassifyToCircle, circle, CreatePoint(), 'r')",
        // results of the devices
        "keyboard:IsPressed(53) == true and keyboard:IsTriggered(53) == true and keyboard:IsUp(53) == false",
        "keyboard:IsPressed(53.9) == true",
        "keyboard:IsPressed(1e12) == false and keyboard:IsPressed(-1) == false",
        "keyboard:AnyKey() == true and keyboard:GetPressed() == 53 and keyboard:GetTriggered() == 53",
        "keyboard:GetKeyAsChar(53) == 97 and keyboard:GetKeyAsChar(0) == 0",
        "mouse:IsPressed(0) == true and mouse:IsPressed(2) == false and mouse:IsPressed(3) == false",
        "mouse:GetPositionX() == 10 and mouse:GetPositionY() == 589",
        "mouse:GetPosition().className == 'Point2D' and mouse:GetPosition().X == 10 and mouse:GetPosition().Y == 589",
        "mouse:IsInWindow() == true and mouse:IsCursorVisible() == true and type(mouse:IsMoved()) == 'boolean'",
        // an object argument that is no userdata, or of another class: nothing
        "n(segment:Perpendicular(5)) == 0",
        "n(segment:Perpendicular({})) == 0",
        "n(segment:Perpendicular(circle)) == 0",
        "n(segment:ClassifyToCircle(ray)) == 0",
        "n(ray:ClassifyToRay(line)) == 0",
        "n(line:ClassifyToLineSegment(keyboard)) == 0",
        "n(segment:Perpendicular(segment)) == 1",
        // a point or vector argument that is not a table: nothing
        "n(segment:SetPointA(5)) == 0 and segment:GetPointA().X == 0",
        "n(segment:ClassifyToLineSegment(CreatePoint())) == 0",
        "n(segment:ClassifyToLineSegment(CreatePoint(), 5)) == 0",
        "n(circle:ClassifyToCircle(5, 1)) == 0",
        "line:SetDirection() == nil and line:GetDirection().X == 1",
        "ray:SetDirection(7) == nil and ray:GetDirection().X == 1",
        // the alternative forms
        "n(segment:ClassifyToLineSegment(CreatePoint(), CreatePoint())) == 3",
        "n(circle:ClassifyToCircle(CreatePoint(), 2)) == 3",
        "n(ray:ClassifyToRay(ray)) == 4",
        // getters make their tables through the script's constructors
        "circle:GetCenter().className == 'Point2D' and ray:GetDirection().className == 'Vector2D'",
        "segment:GetPointB().X == 10 and circle:GetRadius() == 5 and line:GetPoint().Y == 5",
    };
    // `n` uses select('#', ...), which also counts trailing nils. So `n(...) == 0` means the
    // method pushed nothing at all, not that it returned nil.
    ASSERT_EQ("", RunChunk(state, "function n(...) return select('#', ...) end"));
    for (const char* row : rows)
    {
        // Each row becomes `return <row>` and is run asking for one result. An empty string from
        // RunChunk means the chunk ran without error, and the row's value is left on top of the
        // stack.
        ASSERT_EQ("", RunChunk(state, (std::string("return ") + row).c_str(), 1)) << row;
        EXPECT_TRUE(lua_toboolean(state, -1)) << row;
        // Resets the stack so index -1 in the next row refers only to that row's result.
        lua_settop(state, 0);
    }
}

// Checks that the setters accept both a point made by CreatePoint and a plain table with X and Y
// fields. It also checks that they write the C++ objects themselves, not a copy.
TEST_F(ScriptFaceStateTest, SettersWriteTheObject)
{
    ASSERT_EQ("", RunChunk(state, "local p = CreatePoint(); p.X = 3; p.Y = 4\n"
                             "segment:SetPointA(p); segment:SetPointB({ X = 7, Y = 8 })\n"
                             "circle:SetCenter(p); circle:SetRadius(2.5)\n"
                             "ray:SetOrigin(p); ray:SetDirection({ X = 0, Y = 2 })\n"
                             "line:SetPoint(p); line:SetDirection({ X = 1, Y = 1 })"));
    // Reading the members directly shows that the script's userdata refers to these very objects.
    EXPECT_EQ(Vector2D(3, 4), segment.pointA);
    EXPECT_EQ(Vector2D(7, 8), segment.pointB);
    EXPECT_EQ(Vector2D(3, 4), circle.center);
    EXPECT_EQ(2.5f, circle.radius);
    EXPECT_EQ(Vector2D(3, 4), ray.origin);
    EXPECT_EQ(Vector2D(0, 2), ray.direction);
    EXPECT_EQ(Vector2D(3, 4), line.point);
    EXPECT_EQ(Vector2D(1, 1), line.direction);
    // A ray called without a direction gets the zero direction.
    ASSERT_EQ("", RunChunk(state, "ray:SetDirection()"));
    // SetDirection with no argument zeroes the direction. The earlier row `line:SetDirection() ==
    // nil` shows it also pushes nothing.
    EXPECT_EQ(Vector2D(0, 0), ray.direction);
}

// A result as text: numbers, booleans, points "(x, y)", segments
// "[a - b]", rays "<origin / direction>".
std::string Text(double number)
{
    // With %.9g, any float prints with enough digits to tell it apart, for example 0.1f prints as
    // 0.100000001. Both sides format through this function, so the script's doubles and C++'s
    // floats compare digit for digit.
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", number);
    return text;
}
std::string Text(const Vector2D& p)
{
    return "(" + Text(p.x) + ", " + Text(p.y) + ")";
}
std::string Text(const LineSegment2D& s)
{
    return "[" + Text(s.pointA) + " - " + Text(s.pointB) + "]";
}
std::string Text(const Ray2D& r)
{
    return "<" + Text(r.origin) + " / " + Text(r.direction) + ">";
}

// Formats every stack value from `first` up to the top, joined by single spaces, in the same
// layout Join gives the C++ side. The checks run in order: number, boolean, any table read as an
// X/Y point, a LineSegment2D userdata, a Ray2D userdata, and otherwise the Lua type name.
std::string ResultsFromScript(lua_State* state, int first)
{
    std::string text;
    for (int i = first; i <= lua_gettop(state); ++i)
    {
        if (!text.empty())
            text += " ";
        // A ToObject call that returns null falls through to the next kind. A value matching none
        // of the kinds prints as its type name, which makes a mismatch visible.
        if (lua_type(state, i) == LUA_TNUMBER)
            text += Text(lua_tonumber(state, i));
        else if (lua_type(state, i) == LUA_TBOOLEAN)
            text += lua_toboolean(state, i) ? "true" : "false";
        else if (lua_istable(state, i))
            text += Text(Vector2D(static_cast<float>(ScriptTest::NumberField(state, i, "X")),
                                  static_cast<float>(ScriptTest::NumberField(state, i, "Y"))));
        else if (auto* s = Lumora::Script::ToObject<LineSegment2D>(state, i, "LineSegment2D"))
            text += Text(*s);
        else if (auto* r = Lumora::Script::ToObject<Ray2D>(state, i, "Ray2D"))
            text += Text(*r);
        else
            text += luaL_typename(state, i);
    }
    return text;
}

// Joins the parts with one space between them. A leading empty part adds no space, so Join({"",
// "a"}) gives "a".
std::string Join(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

// One call of a face from a script against the same test in C++.
struct ClassificationCase
{
    // The label is printed with any failure to name the case.
    std::string label;
    // Neither pointer owns its shape; the shapes vector in the test owns them all.
    Core::Base* object;
    const char* method;
    Core::Base* argument;
    // Runs the same test in C++ and formats its code and out values, so it can be compared with
    // the script's results.
    std::function<std::string()> expected;
};

// Builds a list of cases, each pairing a script call `a:method(b)` with the same test done in C++.
// It then runs every case in one script state and compares the two texts.
TEST(ScriptFaceClassificationTest, AScriptGetsTheSameCodesAndPointsAsCpp)
{
    // The vector may reallocate as it grows, but that moves only the unique_ptrs, so the raw
    // pointers handed out stay valid for the whole test.
    std::vector<std::unique_ptr<Core::Base>> shapes;
    // Each helper builds a shape, stores it in `shapes`, and returns it with its own type so the
    // C++ side can call that type's methods.
    const auto segment = [&](float ax, float ay, float bx, float by) {
        shapes.emplace_back(new LineSegment2D(Vector2D(ax, ay), Vector2D(bx, by)));
        return static_cast<LineSegment2D*>(shapes.back().get());
    };
    const auto circle = [&](float x, float y, float r) {
        shapes.emplace_back(new Circle2D(Vector2D(x, y), r));
        return static_cast<Circle2D*>(shapes.back().get());
    };
    const auto ray = [&](float ox, float oy, float dx, float dy) {
        shapes.emplace_back(new Ray2D(Vector2D(ox, oy), Vector2D(dx, dy)));
        return static_cast<Ray2D*>(shapes.back().get());
    };
    const auto line = [&](float px, float py, float dx, float dy) {
        shapes.emplace_back(new Line2D(Vector2D(px, py), Vector2D(dx, dy)));
        return static_cast<Line2D*>(shapes.back().get());
    };

    // Every case is collected before any is run. The lambdas capture raw pointers by value, so
    // they still work after the loops end.
    std::vector<ClassificationCase> cases;
    // Segment against segment: crossing, apart, collinear overlap.
    for (LineSegment2D* other : {segment(5, -5, 5, 5), segment(20, -5, 20, 5), segment(2, 0, 4, 0),
                                 segment(0, 0.05f, 10, 0.05f), segment(12, 0, 14, 0)})
    {
        // A new base segment is made on each pass, so every pair uses its own object.
        LineSegment2D* self = segment(0, 0, 10, 0);
        // The expected text includes the out point and segment whatever the code is, so their
        // starting values are part of what the script must match.
        cases.push_back({"segment/segment " + Text(*other), self, "ClassifyToLineSegment", other, [=] {
                             Vector2D p(0, 0);
                             LineSegment2D s;
                             const int code = self->ClassifyToLineSegment(*other, p, s);
                             return Join({Text(code), Text(p), Text(s)});
                         }});
        cases.push_back({"segment/segment angle " + Text(*other), self, "AngleBetween", other,
                         [=] { return Text(self->AngleBetween(*other)); }});
    }
    // Everything against one circle.
    Circle2D* round = circle(0, 0, 5);
    // The segments cross the circle through its centre, run from the centre outward, lie inside it
    // (from -1 to 1), and touch it at the top along y = 5.
    for (LineSegment2D* self : {segment(-10, 0, 10, 0), segment(0, 0, 10, 0), segment(-1, 0, 1, 0), segment(-10, 5, 10, 5)})
    {
        cases.push_back({"segment/circle " + Text(*self), self, "ClassifyToCircle", round, [=] {
                             Vector2D points[2] = {Vector2D(0, 0), Vector2D(0, 0)};
                             const int code = self->ClassifyToCircle(*round, points);
                             return Join({Text(code), Text(points[0]), Text(points[1])});
                         }});
        cases.push_back({"segment tangent " + Text(*self), self, "Tangent", round, [=] {
                             Vector2D p(0, 0);
                             return Join({self->Tangent(*round, p) ? "true" : "false", Text(p)});
                         }});
        // The same segments are tested from the circle's side, through the circle's own method.
        cases.push_back({"circle/segment " + Text(*self), round, "ClassifyToLineSegment", self, [=] {
                             Vector2D points[2] = {Vector2D(0, 0), Vector2D(0, 0)};
                             const int code = round->ClassifyToLineSegment(*self, points);
                             return Join({Text(code), Text(points[0]), Text(points[1])});
                         }});
    }
    // The other circles overlap, touch from outside at (5, 0), coincide, lie inside without
    // touching, and lie apart.
    for (Circle2D* other : {circle(8, 0, 5), circle(10, 0, 5), circle(0, 0, 5), circle(1, 0, 1), circle(20, 0, 5)})
        cases.push_back({"circle/circle " + Text(other->center), round, "ClassifyToCircle", other, [=] {
                             Vector2D points[2] = {Vector2D(0, 0), Vector2D(0, 0)};
                             const int code = round->ClassifyToCircle(*other, points);
                             return Join({Text(code), Text(points[0]), Text(points[1])});
                         }});
    // The rays cross the circle from outside, start at its centre, start on the x axis at (10, 0)
    // pointing away, and pass along the tangent y = 5.
    for (Ray2D* self : {ray(-10, 0, 1, 0), ray(0, 0, 1, 0), ray(10, 0, 1, 0), ray(-10, 5, 1, 0)})
    {
        cases.push_back({"ray/circle " + Text(*self), self, "ClassifyToCircle", round, [=] {
                             Vector2D points[2] = {Vector2D(0, 0), Vector2D(0, 0)};
                             const int code = self->ClassifyToCircle(*round, points);
                             return Join({Text(code), Text(points[0]), Text(points[1])});
                         }});
        cases.push_back({"ray tangent " + Text(*self), self, "Tangent", round, [=] {
                             Vector2D p(0, 0);
                             return Join({self->Tangent(*round, p) ? "true" : "false", Text(p)});
                         }});
    }
    // The lines pass through the centre, touch the top at y = 5, and miss at y = 9.
    for (Line2D* self : {line(-10, 0, 1, 0), line(0, 5, 1, 0), line(0, 9, 1, 0)})
    {
        cases.push_back({"line/circle " + Text(self->point), self, "ClassifyToCircle", round, [=] {
                             Vector2D points[2] = {Vector2D(0, 0), Vector2D(0, 0)};
                             const int code = self->ClassifyToCircle(*round, points);
                             return Join({Text(code), Text(points[0]), Text(points[1])});
                         }});
        cases.push_back({"line tangent " + Text(self->point), self, "Tangent", round, [=] {
                             Vector2D p(0, 0);
                             return Join({self->Tangent(*round, p) ? "true" : "false", Text(p)});
                         }});
    }
    // Rays against rays: crossing, facing, apart, same direction.
    for (Ray2D* other : {ray(0, 0, 0, 1), ray(5, 0, -1, 0), ray(-5, 0, -1, 0), ray(5, 0, 1, 0), ray(3, 3, 1, 1)})
    {
        // Against this ray along +x from the origin, the others are as follows: one is
        // perpendicular at the origin, one faces back from (5, 0), one points away from behind,
        // one shares the direction from (5, 0), and one runs off diagonally from (3, 3).
        Ray2D* self = ray(0, 0, 1, 0);
        cases.push_back({"ray/ray " + Text(*other), self, "ClassifyToRay", other, [=] {
                             Vector2D p(0, 0);
                             LineSegment2D s;
                             Ray2D q;
                             // The four values here (code, point, segment, ray) match the four
                             // results that the row `n(ray:ClassifyToRay(ray)) == 4` expects.
                             const int code = self->ClassifyToRay(*other, p, s, q);
                             return Join({Text(code), Text(p), Text(s), Text(q)});
                         }});
        cases.push_back({"ray/ray angle " + Text(*other), self, "AngleBetween", other,
                         [=] { return Text(self->AngleBetween(*other)); }});
        cases.push_back({"ray/ray perpendicular " + Text(*other), self, "Perpendicular", other,
                         [=] { return std::string(self->Perpendicular(*other) ? "true" : "false"); }});
    }
    // The tests between kinds, each from both sides.
    LineSegment2D* crossing = segment(2, -2, 2, 2);
    // The probe meets the crossing segment at (2, 0), and the line `through` meets it at (2, -1).
    // `through` also meets the probe and `flat` at (1, 0).
    Ray2D* probe = ray(0, 0, 1, 0);
    Line2D* through = line(0, 1, 1, -1);
    Line2D* flat = line(0, 0, 1, 0);
    cases.push_back({"segment/ray", crossing, "ClassifyToRay", probe, [=] {
                         Vector2D p(0, 0);
                         LineSegment2D s;
                         const int code = crossing->ClassifyToRay(*probe, p, s);
                         return Join({Text(code), Text(p), Text(s)});
                     }});
    // The expected side calls the segment's method, so this case also checks that the ray-side
    // script method gives the same text as the segment-side one.
    cases.push_back({"ray/segment", probe, "ClassifyToLineSegment", crossing, [=] {
                         Vector2D p(0, 0);
                         LineSegment2D s;
                         const int code = crossing->ClassifyToRay(*probe, p, s);
                         return Join({Text(code), Text(p), Text(s)});
                     }});
    cases.push_back({"segment/line", crossing, "ClassifyToLine", through, [=] {
                         Vector2D p(0, 0);
                         const int code = crossing->ClassifyToLine(*through, p);
                         return Join({Text(code), Text(p)});
                     }});
    // As with ray/segment, the expected side calls the segment's ClassifyToLine, so the line-side
    // script call must agree with it.
    cases.push_back({"line/segment", through, "ClassifyToLineSegment", crossing, [=] {
                         Vector2D p(0, 0);
                         const int code = crossing->ClassifyToLine(*through, p);
                         return Join({Text(code), Text(p)});
                     }});
    cases.push_back({"line/ray", through, "ClassifyToRay", probe, [=] {
                         Vector2D p(0, 0);
                         const int code = through->ClassifyToRay(*probe, p);
                         return Join({Text(code), Text(p)});
                     }});
    // The expected side calls the line's ClassifyToRay, so the ray-side script call must give the
    // same code and point.
    cases.push_back({"ray/line", probe, "ClassifyToLine", through, [=] {
                         Vector2D p(0, 0);
                         const int code = through->ClassifyToRay(*probe, p);
                         return Join({Text(code), Text(p)});
                     }});
    cases.push_back({"line/line", through, "ClassifyToLine", flat, [=] {
                         Vector2D p(0, 0);
                         const int code = through->ClassifyToLine(*flat, p);
                         return Join({Text(code), Text(p)});
                     }});
    cases.push_back({"line/line angle", through, "AngleBetween", flat,
                     [=] { return Text(through->AngleBetween(*flat)); }});

    // A single script state serves every case. The globals `a` and `b` are overwritten for each
    // one.
    ScriptTest::ScopedScriptState scripts;
    lua_State* state = scripts.Get();
    for (const ClassificationCase& c : cases)
    {
        c.object->PushToScript(state);
        lua_setfield(state, LUA_GLOBALSINDEX, "a");
        c.argument->PushToScript(state);
        lua_setfield(state, LUA_GLOBALSINDEX, "b");
        // LUA_MULTRET keeps every result. Because the stack was emptied after the last case, the
        // results start at index 1.
        ASSERT_EQ("", RunChunk(state, (std::string("return a:") + c.method + "(b)").c_str(), LUA_MULTRET)) << c.label;
        EXPECT_EQ(c.expected(), ResultsFromScript(state, 1)) << c.label;
        // Empties the stack before the next case, so ResultsFromScript sees only that case's
        // results.
        lua_settop(state, 0);
    }
}
} // namespace
