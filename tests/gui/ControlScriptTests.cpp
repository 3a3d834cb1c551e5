// The script classes "Control" and "NRectangle": their tables, and how the
// methods read their arguments (from position 1, nothing without them, a
// script error for a wrong number or string, nothing for a wrong object or a
// number no integer holds), with sizes as "CreateSize" tables.
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Control.h"
#include "GUI_ControlMethodTable.h"
#include "GUI_NRectangleMethodTable.h"
#include "GUI_Size.h"
#include "Lua_MethodTable.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

using Core::SmartPointer;
using GUI::Control;
using ScriptTest::RunChunk;

namespace
{
    // Collects the entry names in table order, stopping at the first entry whose name is null; the
    // walk depends on the table ending with such an entry.
    std::vector<std::string> Names(const Lumora::Script::MethodTable& table)
    {
        std::vector<std::string> names;
        for (const Lumora::Script::MethodEntry* e = table.GetEntries(); e->name; ++e)
            names.push_back(e->name);
        return names;
    }

    // A root named "root" with the children "first" and "second", each known
    // to the script by its name; a constructor of size tables.
    class ControlScript : public GUITest::ControlFixture
    {
    protected:
        ControlScript()
        {
            // The control the scripts call root is itself a child, at (10, 20) and 200 by 100
            // inside a root at the origin, so its rectangle reads left 10, bottom 20, right 210,
            // top 120 in the tests below.
            root = AddChild(*AddRoot(0, 0, 400, 400), 10, 20, 200, 100);
            root->SetName(Core::String("root"));
            // First sits at (1, 2) within root, so its client rectangle starts at (11, 22), the
            // numbers the translate case traces.
            first = AddChild(*root, 1, 2, 30, 40);
            first->SetName(Core::String("first"));
            second = AddChild(*root, 50, 2, 30, 40);
            second->SetName(Core::String("second"));
            // Each control is pushed and then popped into a global of its own name, which leaves
            // the stack as it was and lets chunks say root, first and second.
            for (Control* control : {root.Get(), first.Get(), second.Get()})
            {
                control->PushToScript(L());
                lua_setglobal(L(), control->GetName().c_str());
            }
            // Size tables handed to scripts carry the className this constructor sets, which is
            // why results read "Size"; the size conversion test replaces it.
            EXPECT_EQ("", RunChunk(L(), "function CreateSize() return { className = 'Size' } end"));
        }

        lua_State* L() const { return state.Get(); }

        // Runs the chunk and answers its one result as text ("nil" for
        // none); an error answers "error: " and the message.
        std::string Result(const std::string& code)
        {
            // An empty answer from RunChunk is taken as success with one result on the stack; any
            // other text is the error message.
            const std::string error = RunChunk(L(), code.c_str(), 1);
            if (!error.empty())
                return "error: " + error;
            // The result is popped after conversion, so the stack height is the same before and
            // after every case.
            const std::string result = AsText(-1);
            lua_pop(L(), 1);
            return result;
        }

        std::string AsText(int index)
        {
            // Nil and booleans are spelled out because lua_tostring gives no text for them;
            // numbers and strings go through lua_tostring, and anything it cannot convert, such as
            // a table or userdata, reads "?".
            switch (lua_type(L(), index))
            {
            case LUA_TNIL:
                return "nil";
            case LUA_TBOOLEAN:
                return lua_toboolean(L(), index) ? "true" : "false";
            default:
                return lua_tostring(L(), index) ? lua_tostring(L(), index) : "?";
            }
        }

        ScriptTest::ScopedScriptState state;
        SmartPointer<Control> root;
        SmartPointer<Control> first;
        SmartPointer<Control> second;
    };
}

// Whole vectors are compared, so a method added, dropped or moved in either table fails the test.
TEST_F(ControlScript, TablesHoldTheirMethodsInOrder)
{
    EXPECT_STREQ("Control", GUI::GetControlMethodTable().GetScriptName());
    EXPECT_EQ(std::vector<std::string>(
                  {"SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY",
                   "SetWidth", "SetHeight", "GetWidth", "GetHeight", "SetControlSize", "GetControlSize", "SetSkin",
                   "GetSkin", "SetText", "GetText", "SetVisible", "GetVisible", "SetFont", "GetFont",
                   "SetModulationColor", "GetModulationColor", "SetTextModulationColor", "GetTextModulationColor",
                   "SetOpacity", "GetOpacity", "SetEnabled", "GetEnabled", "SetName", "GetName", "SetTabStop",
                   "GetTabStop", "SetTabIndex", "GetTabIndex", "Destroy", "GetRectangle", "GetClientRectangle",
                   "GetFocused", "SetUserData", "GetUserData", "AddControl", "GetControl", "GetParent",
                   "GetControlsCount", "UpdatePosition"}),
              Names(GUI::GetControlMethodTable()));
    EXPECT_STREQ("NRectangle", GUI::GetNRectangleMethodTable().GetScriptName());
    EXPECT_EQ(std::vector<std::string>({"LuaZeroize", "SetPosition", "GetPosition", "SetSize", "GetSize", "SetLeft",
                                        "GetLeft", "SetBottom", "GetBottom", "SetWidth", "GetWidth", "SetHeight",
                                        "GetHeight", "GetRight", "GetTop", "IsInside", "IsValid", "Translate",
                                        "Intersect"}),
              Names(GUI::GetNRectangleMethodTable()));
}

// The cases trace the index rules: 1.9 is cut down to 1 and picks second, 0 picks first, while -1,
// 2, 4294967296.5, -1e300, NaN, an unknown name or no argument give no result at all. A table
// argument is a script error instead.
TEST_F(ControlScript, ChildrenAreChosenByIndexOrNameAndOnlyWithinRange)
{
    struct Case
    {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"return root:GetControl(1.9):GetName()", "second"},
        {"return root:GetControl(0):GetName()", "first"},
        {"return root:GetControl('second'):GetName()", "second"},
        {"return select('#', root:GetControl(-1))", "0"},
        {"return select('#', root:GetControl(2))", "0"},
        {"return select('#', root:GetControl(4294967296.5))", "0"},
        {"return select('#', root:GetControl(-1e300))", "0"},
        {"return select('#', root:GetControl(0/0))", "0"},
        {"return select('#', root:GetControl('third'))", "0"},
        {"return select('#', root:GetControl())", "0"},
        {"return first:GetParent():GetName()", "root"},
        {"return root:GetControlsCount()", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Result(c.code)) << c.code;
    EXPECT_NE(std::string::npos, Result("return root:GetControl({})").find("error: "));
}

// The cases share one control and run in order: "one coordinate" expects X to be 5 because "two
// numbers" set it, and "a size table" leaves the size 8 by 9 that is checked after the loop.
TEST_F(ControlScript, ArgumentsFollowTheConventions)
{
    struct Case
    {
        const char* name;
        const char* code;
        const char* result;
    };
    // Worked results: 5.7 becomes tab index 5, while 1e12, which no integer holds, leaves first's
    // index at 0; a colour without B reads B as 0; SetUserData(3) is ignored and second stays.
    const Case cases[] = {
        {"a setter without arguments", "root:SetOpacity(); root:SetPosition(); return root:GetOpacity() .. ' ' .. "
                                       "root:GetPositionX()",
         "1 10"},
        {"a number that is a string", "root:SetOpacity('abc')", "error"},
        {"a string that is a table", "root:SetName({})", "error"},
        {"an object that is a number", "root:AddControl(5); return root:GetControlsCount()", "2"},
        {"an object of another class", "root:AddControl(root:GetRectangle()); return root:GetControlsCount()", "2"},
        {"a point", "root:SetPosition({X = 3, Y = 4}); return root:GetPositionX() .. ' ' .. root:GetPositionY()",
         "3 4"},
        {"two numbers", "root:SetPosition(5, 6); return root:GetPosition().X .. ' ' .. root:GetPosition().Y", "5 6"},
        {"one coordinate", "root:SetPositionY(7); return root:GetPositionX() .. ' ' .. root:GetPositionY()", "5 7"},
        {"a size table", "root:SetControlSize({Width = 8, Height = 9}); local s = root:GetControlSize(); "
                         "return s.className .. ' ' .. s.Width .. ' ' .. root:GetHeight()",
         "Size 8 9"},
        {"a tab index no integer holds", "first:SetTabIndex(1e12); return first:GetTabIndex()", "0"},
        {"a tab index", "first:SetTabIndex(5.7); return first:GetTabIndex()", "5"},
        {"a colour", "root:SetModulationColor({R = 0.5, G = 0.25, A = 1}); local c = root:GetModulationColor(); "
                     "return c.className .. ' ' .. c.R .. ' ' .. c.G .. ' ' .. c.B .. ' ' .. c.A",
         "Color 0.5 0.25 0 1"},
        {"user data", "root:SetUserData(second); root:SetUserData(3); return root:GetUserData():GetName()",
         "second"},
        {"visibility as truth", "first:SetVisible(nil); return tostring(first:GetVisible())", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string result = Result(c.code);
        if (std::string(c.result) == "error")
            EXPECT_EQ(0u, result.find("error: ")) << result;
        else
            EXPECT_EQ(c.result, result);
    }
    // The control is checked from the C++ side too: the ignored user data, the size from the size
    // table, and an opacity of 1 that the failed SetOpacity('abc') did not change.
    EXPECT_EQ(second.Get(), root->GetUserData());
    EXPECT_EQ(Math::Vector2D(8, 9), root->GetControlSize());
    // The script error left the control as it was.
    EXPECT_EQ(1.0f, root->GetOpacity());
}

// Each call from the script goes through the control's own setter, so the event log sees one
// resize for SetWidth and another for SetHeight.
TEST_F(ControlScript, ControlsAreChangedThroughTheirOwnOperations)
{
    GUITest::EventLog log;
    log.Attach(*first);
    EXPECT_EQ("", RunChunk(L(), "first:SetWidth(11); first:SetHeight(12)"));
    EXPECT_EQ("resize resize", log.Take());
    EXPECT_EQ(Math::Vector2D(11, 12), first->GetControlSize());

    EXPECT_EQ("", RunChunk(L(), "root:SetOpacity(0.5); first:SetOpacity(0.5)"));
    // A child's opacity reads as its own times its parent's: 0.5 times 0.5 gives 0.25.
    EXPECT_EQ("0.25", Result("return first:GetOpacity()"));

    EXPECT_EQ("", RunChunk(L(), "first:SetTabStop(false)"));
    // Clearing first's tab stop leaves second as the root's only entry.
    EXPECT_EQ(1u, root->GetTabList().size());
    EXPECT_EQ("", RunChunk(L(), "first:SetEnabled(false); first:SetFont('Face'); first:SetText('hi'); "
                         "first:SetSkin('Skin'); first:SetName('renamed')"));
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_EQ(Core::String("Face"), first->GetFontName());
    // Setting the font stores the name and also gives the control a font, while the script's
    // GetFont answers the name.
    EXPECT_TRUE(first->GetFont());
    EXPECT_EQ("hi Skin renamed Face false false",
              Result("return first:GetText() .. ' ' .. first:GetSkin() .. ' ' .. first:GetName() .. ' ' .. "
                     "first:GetFont() .. ' ' .. tostring(first:GetEnabled()) .. ' ' .. "
                     "tostring(first:GetTabStop())"));

    // A control made outside the tree joins it through the script: AddControl makes root its
    // parent and the count goes from 2 to 3.
    SmartPointer<Control> third(LUMORA_NEW Control(Math::Vector2D(), 5, 5));
    third->PushToScript(L());
    lua_setglobal(L(), "third");
    EXPECT_EQ("", RunChunk(L(), "root:AddControl(third)"));
    EXPECT_EQ(root.Get(), third->GetParent());
    EXPECT_EQ(3, root->GetControlsCount());
    EXPECT_EQ("", RunChunk(L(), "third:Destroy()"));
    // Destroy from the script only queues the control with the HUD, so it is still alive and is
    // the queue's only entry here.
    ASSERT_EQ(1u, hud->GetControlsToDestroy().size());
    EXPECT_EQ(third.Get(), hud->GetControlsToDestroy()[0]);
}

// Each GetRectangle returns a new copy: changing it leaves the control's own rectangle at left 10.
TEST_F(ControlScript, RectanglesAreCopiesTheScriptOwns)
{
    struct Case
    {
        const char* name;
        const char* code;
        const char* result;
    };
    // Intersect traces: root spans 10 to 210 and first spans 11 to 41, giving left 11 and width 30
    // in a new rectangle while r keeps width 200. IsInside counts the edges, so (210, 120) is
    // inside and (211, 20) is not.
    const Case cases[] = {
        {"the control's rectangle", "local r = root:GetRectangle(); "
                                    "return r:GetLeft() .. ' ' .. r:GetBottom() .. ' ' .. r:GetRight() .. ' ' .. r:GetTop()",
         "10 20 210 120"},
        {"a copy", "local r = root:GetRectangle(); r:SetLeft(99); return root:GetRectangle():GetLeft()", "10"},
        {"translate needs both", "local r = first:GetClientRectangle(); r:Translate(5); local a = r:GetLeft(); "
                                 "r:Translate(5, 6); return a .. ' ' .. r:GetLeft() .. ' ' .. r:GetBottom()",
         "11 16 28"},
        {"a size that is no table", "local r = root:GetRectangle(); r:SetSize(5); "
                                    "return r:GetWidth() .. ' ' .. r:GetHeight()",
         "0 0"},
        {"a size", "local r = root:GetRectangle(); r:SetSize({Width = 3, Height = 4}); local s = r:GetSize(); "
                   "return s.className .. ' ' .. s.Width .. ' ' .. s.Height",
         "Size 3 4"},
        {"intersect makes a new rectangle", "local r = root:GetRectangle(); local a = first:GetRectangle(); "
                                            "local i = r:Intersect(a, root:GetRectangle()); "
                                            "return i:GetLeft() .. ' ' .. i:GetWidth() .. ' ' .. r:GetWidth() .. ' ' .. "
                                            "tostring(rawequal(i, r))",
         "11 30 200 false"},
        {"intersect needs two rectangles", "local r = root:GetRectangle(); "
                                           "return select('#', r:Intersect(r)) .. select('#', r:Intersect(r, 1))",
         "00"},
        {"inside with its edges", "local r = root:GetRectangle(); "
                                  "return tostring(r:IsInside(210, 120)) .. ' ' .. tostring(r:IsInside(211, 20)) .. ' ' .. "
                                  "select('#', r:IsInside(10))",
         "true false 0"},
        {"zeroed", "local r = root:GetRectangle(); r:LuaZeroize(); "
                   "return r:GetLeft() .. r:GetBottom() .. r:GetWidth() .. r:GetHeight() .. tostring(r:IsValid())",
         "0000false"},
        {"moved", "local r = root:GetRectangle(); r:SetPosition({X = 1, Y = 2}); local p = r:GetPosition(); "
                  "return p.className .. ' ' .. p.X .. ' ' .. p.Y",
         "Point2D 1 2"},
    };
    // The forced collection must run without error once all the copies made above are unreferenced
    // and collected.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Result(c.code)) << c.name;
    // Every copy goes with its userdata.
    EXPECT_EQ("", RunChunk(L(), "collectgarbage('collect')"));
}

// ToSize reads without popping: a number gives (0, 0), and a table without Width gives 0 for it,
// here (0, 6); the two pushed values stay on the stack until it is reset.
TEST_F(ControlScript, SizesConvertWithDefaultsAndAConstructorThatFails)
{
    lua_State* state = L();
    const int top = lua_gettop(state);
    lua_pushnumber(state, 3);
    EXPECT_EQ(Math::Vector2D(0, 0), GUI::ToSize(state, -1));
    lua_newtable(state);
    lua_pushnumber(state, 6);
    lua_setfield(state, -2, "Height");
    EXPECT_EQ(Math::Vector2D(0, 6), GUI::ToSize(state, -1));
    EXPECT_EQ(top + 2, lua_gettop(state));
    lua_settop(state, top);

    // Whatever the constructor does, a table with the two fields results.
    for (const char* constructor : {"CreateSize = nil", "function CreateSize() error('no') end",
                                    "function CreateSize() return 5 end"})
    {
        SCOPED_TRACE(constructor);
        ASSERT_EQ("", RunChunk(state, constructor));
        // PushSize answers the index of the table it pushed, one above the starting top, and the
        // table holds Width 2 and Height 3 even when CreateSize is missing, raises an error or
        // returns a number.
        const int table = GUI::PushSize(state, 2, 3);
        ASSERT_EQ(top + 1, table);
        EXPECT_EQ(2.0, ScriptTest::NumberField(state, table, "Width"));
        EXPECT_EQ(3.0, ScriptTest::NumberField(state, table, "Height"));
        lua_settop(state, top);
    }
}
