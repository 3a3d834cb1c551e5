// The script classes "HUD", "Form", "Button" and "RadioButton": their tables
// in order, and the HUD's and the widgets' own methods.
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Button.h"
#include "GUI_ControlMethodTable.h"
#include "GUI_Form.h"
#include "GUI_HUDMethodTable.h"
#include "GUI_RadioButton.h"
#include "GUI_WidgetMethodTables.h"
#include "Lua_MethodTable.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

using Core::SmartPointer;
using ScriptTest::RunChunk;

namespace
{
    // Walks the entries up to the first one whose name is null, which ends the table, and collects
    // the names in table order. Every entry must also carry an operation; a missing one fails the
    // test under that entry's name.
    std::vector<std::string> Names(const Lumora::Script::MethodTable& table)
    {
        std::vector<std::string> names;
        for (const Lumora::Script::MethodEntry* e = table.GetEntries(); e->name; ++e)
        {
            names.push_back(e->name);
            EXPECT_NE(nullptr, e->operation) << e->name;
        }
        return names;
    }

    // The Control methods every widget table repeats after its own.
    std::vector<std::string> Shared(bool withColourAndEnabling)
    {
        // The order matters, because the tables are compared name by name. The list holds 39
        // names. With the flag it holds 41: "SetModulationColor" comes after "GetFont" and
        // "SetEnabled" after "GetOpacity". Without the flag those two are left out, since the
        // button and radio button tables list them among their own methods.
        std::vector<std::string> names = {"SetPositionX", "SetPositionY", "GetPosition", "GetPositionX",
                                          "GetPositionY", "SetWidth", "GetWidth", "SetHeight", "GetHeight",
                                          "SetControlSize", "GetControlSize", "SetSkin", "GetSkin", "SetText",
                                          "GetText", "GetVisible", "SetFont", "GetFont"};
        if (withColourAndEnabling)
            names.push_back("SetModulationColor");
        for (const char* name : {"GetModulationColor", "SetTextModulationColor", "GetTextModulationColor",
                                 "GetOpacity"})
            names.push_back(name);
        if (withColourAndEnabling)
            names.push_back("SetEnabled");
        for (const char* name : {"GetEnabled", "SetName", "GetName", "SetTabStop", "GetTabStop", "SetTabIndex",
                                 "GetTabIndex", "Destroy", "GetRectangle", "GetClientRectangle", "GetFocused",
                                 "SetUserData", "GetUserData", "AddControl", "GetControl", "GetParent",
                                 "GetControlsCount"})
            names.push_back(name);
        return names;
    }

    // Takes the widget's own names by value and puts the shared names after them, so the widget's
    // own methods come first, as in the tables.
    std::vector<std::string> Join(std::vector<std::string> own, const std::vector<std::string>& shared)
    {
        own.insert(own.end(), shared.begin(), shared.end());
        return own;
    }

    // Forms "A" and "B" in the HUD, the HUD as the global "hud", a button and
    // a radio button in A.
    class WidgetScript : public GUITest::WidgetFixture
    {
    protected:
        // Each PushToScript leaves one value on the Lua stack, and the lua_setglobal after it pops
        // that value into a global. The stack is therefore empty again before the closing Frame.
        WidgetScript() : a(LUMORA_NEW GUI::Form), b(LUMORA_NEW GUI::Form), button(LUMORA_NEW GUI::Button),
                         radio(LUMORA_NEW GUI::RadioButton)
        {
            a->SetName(Core::String("A"));
            b->SetName(Core::String("B"));
            hud->AddForm(a.Get());
            hud->AddForm(b.Get());
            a->AddControl(button);
            a->AddControl(radio);
            hud->PushToScript(L());
            lua_setglobal(L(), "hud");
            radio->PushToScript(L());
            lua_setglobal(L(), "radio");
            button->PushToScript(L());
            lua_setglobal(L(), "button");
            Frame();
        }

        lua_State* L() const { return state.Get(); }

        // Runs the chunk for exactly one result. A failure comes back as "error: " followed by the
        // message. Otherwise the value on top is turned into text: nil gives "nil", a boolean
        // gives "true" or "false", and any other value goes through lua_tostring, so the number 10
        // reads "10".
        std::string Result(const std::string& code)
        {
            const std::string error = RunChunk(L(), code.c_str(), 1);
            if (!error.empty())
                return "error: " + error;
            std::string result;
            if (lua_isnil(L(), -1))
                result = "nil";
            else if (lua_isboolean(L(), -1))
                result = lua_toboolean(L(), -1) ? "true" : "false";
            else
                result = lua_tostring(L(), -1);
            // Popping the result leaves the stack as it was before the call, so every case in a
            // loop starts from the same stack height.
            lua_pop(L(), 1);
            return result;
        }

        // Declared before the widget pointers, so the script state is made first and destroyed
        // last, after the pointers have released their widgets.
        ScriptTest::ScopedScriptState state;
        SmartPointer<GUI::Form> a;
        SmartPointer<GUI::Form> b;
        SmartPointer<GUI::Button> button;
        SmartPointer<GUI::RadioButton> radio;
    };
}

// The counts check the hand-built lists themselves: 22 form names plus 41 shared names give 63, 6
// plus 39 give 45, and 8 plus 39 give 47.
TEST(WidgetTables, EachTableListsItsMethodsInOrder)
{
    EXPECT_EQ(std::vector<std::string>({"ShowCursor", "IsCursorVisible", "AddForm", "GetForm", "IsLoading"}),
              Names(GUI::GetHUDMethodTable()));
    const std::vector<std::string> form = Join(
        {"Close", "SetPosition", "SetOpacity", "SetVisible", "SetModal", "GetModal", "SetShowOnlyControls",
         "GetShowOnlyControls", "SetPicture", "GetPicture", "SetInactiveModulationColor", "GetInactiveModulationColor",
         "SetCloseButtonVisible", "GetCloseButtonVisible", "SetCaptionHeight", "GetCaptionHeight",
         "SetBottomBorderHeight", "GetBottomBorderHeight", "SetLeftBorderWidth", "GetLeftBorderWidth",
         "SetRightBorderWidth", "GetRightBorderWidth"},
        Shared(true));
    EXPECT_EQ(63u, form.size());
    EXPECT_EQ(form, Names(GUI::GetFormMethodTable()));
    const std::vector<std::string> button = Join(
        {"SetModulationColor", "SetPosition", "SetOpacity", "SetVisible", "SetEnabled", "UpdatePosition"},
        Shared(false));
    EXPECT_EQ(45u, button.size());
    EXPECT_EQ(button, Names(GUI::GetButtonMethodTable()));
    const std::vector<std::string> radio = Join({"UpdatePosition", "SetModulationColor", "SetPosition", "SetOpacity",
                                                 "SetVisible", "SetEnabled", "SetChecked", "GetChecked"},
                                                Shared(false));
    EXPECT_EQ(47u, radio.size());
    EXPECT_EQ(radio, Names(GUI::GetRadioButtonMethodTable()));
    for (const Lumora::Script::MethodTable* table :
         {&GUI::GetFormMethodTable(), &GUI::GetButtonMethodTable(), &GUI::GetRadioButtonMethodTable()})
        EXPECT_TRUE(table->IsA("Control")) << table->GetScriptName();
    // The form's GetText is the shared Control operation itself, so a change to it reaches every
    // table that uses it.
    EXPECT_EQ(GUI::GetControlOperation("GetText"), GUI::GetFormMethodTable().Find("GetText")->operation);
}

// Numbers are cut to whole indices, so 1.9 picks index 1, form "B". A negative index, an index
// past the two forms, 2^32, NaN, an unknown name or no argument each return no value at all, and
// select('#') counts 0. ShowCursor with no argument reads as false. AddForm ignores arguments that
// are not forms.
TEST_F(WidgetScript, TheHUDFindsAndAddsFormsByTheConventions)
{
    struct Case
    {
        const char* code;
        const char* result;
    };
    // The cases run in order on one HUD, so the cursor cases build on one another.
    const Case cases[] = {
        {"return hud:GetForm(0):GetName()", "A"},
        {"return hud:GetForm(1.9):GetName()", "B"},
        {"return hud:GetForm('B'):GetName()", "B"},
        {"return select('#', hud:GetForm(-1))", "0"},
        {"return select('#', hud:GetForm(2))", "0"},
        {"return select('#', hud:GetForm(4294967296))", "0"},
        {"return select('#', hud:GetForm(0/0))", "0"},
        {"return select('#', hud:GetForm('C'))", "0"},
        {"return select('#', hud:GetForm())", "0"},
        {"hud:ShowCursor(false) return hud:IsCursorVisible()", "false"},
        {"hud:ShowCursor() return hud:IsCursorVisible()", "false"},
        {"hud:ShowCursor(true) return hud:IsCursorVisible()", "true"},
        {"return hud:IsLoading()", "false"},
        {"hud:AddForm(7) hud:AddForm() hud:AddForm(button) return 'done'", "done"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Result(c.code)) << c.code;
    EXPECT_EQ(2u, hud->GetForms().size()) << "neither a number nor a button is a form";
}

TEST_F(WidgetScript, FormsButtonsAndRadioButtonsTakeTheirOwnArguments)
{
    struct Case
    {
        const char* code;
        const char* result;
    };
    // All cases share the same widgets, so later cases see what earlier ones set: after
    // SetModal(true), the bare SetModal() still reads true. Setting only R of the inactive colour
    // leaves A at 1. Close does not remove form A at once, and it can still be found by name.
    const Case cases[] = {
        {"local f = hud:GetForm('A') f:SetModal(true) return f:GetModal()", "true"},
        {"local f = hud:GetForm('A') f:SetModal() return f:GetModal()", "true"},
        {"local f = hud:GetForm('A') f:SetCaptionHeight(10) return f:GetCaptionHeight()", "10"},
        {"return hud:GetForm('A'):GetControl('CloseCloseClose'):GetWidth()", "8"},
        {"local f = hud:GetForm('B') f:SetPicture('x.png') return f:GetPicture()", "x.png"},
        {"local f = hud:GetForm('B') f:SetInactiveModulationColor({ R = 0.5 }) "
         "local c = f:GetInactiveModulationColor() return c.R .. ' ' .. c.A",
         "0.5 1"},
        {"local f = hud:GetForm('B') f:SetShowOnlyControls(true) return f:GetShowOnlyControls()", "true"},
        {"local f = hud:GetForm('B') f:SetCloseButtonVisible(false) return f:GetCloseButtonVisible()", "false"},
        {"radio:SetChecked(false) return radio:GetChecked()", "false"},
        {"radio:SetChecked(true) return radio:GetChecked()", "true"},
        {"radio:SetPosition({ X = 3, Y = 4 }) return radio:GetPositionX() .. ' ' .. radio:GetPositionY()", "3 4"},
        // Only a point table: two numbers are one number that is no table.
        {"radio:SetPosition(5, 6) return radio:GetPositionX() .. ' ' .. radio:GetPositionY()", "0 0"},
        {"button:SetPosition(5, 6) return button:GetPositionX() .. ' ' .. button:GetPositionY()", "5 6"},
        {"return button:GetParent():GetName()", "A"},
        {"hud:GetForm('A'):Close() return hud:GetForm('A'):GetName()", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Result(c.code)) << c.code;
    // Form A has been modal since the first case.
    EXPECT_EQ(a.Get(), hud->GetModalForm());
    EXPECT_EQ(1u, hud->GetControlsToDestroy().size()) << "closed at the end of the next update";
    // Passes if the text holds "nil", whether SetPosition returned nil or raised an error that
    // names it.
    EXPECT_NE(std::string::npos, Result("radio:SetChecked(true) return radio:SetPosition()").find("nil"));
    // A caption height that is not a number raises a script error instead of being ignored.
    EXPECT_NE(std::string::npos, Result("return hud:GetForm('A'):SetCaptionHeight('x')").find("error"));
}
