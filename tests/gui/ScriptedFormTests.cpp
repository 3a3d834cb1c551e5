// A GUI built by a script through the tables, driven by injected mouse input
// in one window, with the pixels it shows: clicks, radio groups, a modal
// form with its flash and its close button, and a drag.
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Button.h"
#include "GUI_Form.h"
#include "GUI_RadioButton.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <lua.hpp>

using Core::SmartPointer;
using GUI::Button;
using GUI::Form;
using GUI::RadioButton;
using GUITest::SkinCellColor;
using ScriptTest::RunChunk;

namespace
{
    // Caption tints: noteTint compares a caption's colour with ActiveTint exactly, and Tinted
    // multiplies skin colours by these.
    const Math::Color ActiveTint(2.0f / 255, 106.0f / 255, 254.0f / 255, 1);
    const Math::Color InactiveTint(129.0f / 255, 169.0f / 255, 232.0f / 255, 1);

    // Run in a state where the fixture has set the seven controls and hud as globals; M is added
    // after F, so it starts as the active form.
    const char* const Build = R"(
        F = form1
        F:SetName('F')
        F:SetPosition(100, 100)
        ok = button1
        ok:SetName('ok')
        ok:SetText('OK')
        ok:SetPosition(10, 150)
        ok:SetControlSize({ Width = 80, Height = 30 })
        cancel = button2
        cancel:SetName('cancel')
        cancel:SetPosition({ X = 120, Y = 150 })
        cancel:SetControlSize({ Width = 80, Height = 30 })
        F:AddControl(ok)
        F:AddControl(cancel)
        for i, r in ipairs({ radio1, radio2, radio3 }) do
            r:SetName('r' .. i)
            r:SetPosition({ X = 10 + 30 * (i - 1), Y = 100 })
            F:AddControl(r)
        end
        hud:AddForm(F)
        M = form2
        M:SetName('M')
        M:SetPosition({ X = 450, Y = 150 })
        hud:AddForm(M)
    )";

    // Notes the events of the controls it is attached to.
    struct Events
    {
        // Each handler appends "kind:name ", so the log keeps the order in which the events fired.
        void Checked(GUI::Control* c) { log += "checked:" + std::string(c->GetName()) + " "; }
        void Click(GUI::Control* c) { log += "click:" + std::string(c->GetName()) + " "; }
        void MouseClick(GUI::Control* c) { log += "mouseclick:" + std::string(c->GetName()) + " "; }
        // Swapping hands back the log and leaves it empty for the next step.
        std::string Take()
        {
            std::string taken;
            taken.swap(log);
            return taken;
        }
        std::string log;
    };

    class ScriptedForms : public GUITest::WidgetFixture
    {
    protected:
        ScriptedForms()
        {
            // A cursor that shows nothing, so that the pixels under the mouse
            // are the controls'.
            GUITest::WriteProgramPng(GUITest::ArrowPng, 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 0));
            // names and made pair up by index: control i becomes the global names[i].
            const char* names[] = {"form1", "form2", "button1", "button2", "radio1", "radio2", "radio3"};
            SmartPointer<GUI::Control> made[] = {
                SmartPointer<GUI::Control>(LUMORA_NEW Form),        SmartPointer<GUI::Control>(LUMORA_NEW Form),
                SmartPointer<GUI::Control>(LUMORA_NEW Button),      SmartPointer<GUI::Control>(LUMORA_NEW Button),
                SmartPointer<GUI::Control>(LUMORA_NEW RadioButton), SmartPointer<GUI::Control>(LUMORA_NEW RadioButton),
                SmartPointer<GUI::Control>(LUMORA_NEW RadioButton)};
            for (int i = 0; i < 7; ++i)
            {
                // held keeps a smart pointer to each control for the fixture's lifetime.
                held.push_back(made[i]);
                // The control pushed here is popped by lua_setglobal into the global of the same
                // index.
                made[i]->PushToScript(L());
                lua_setglobal(L(), names[i]);
            }
            hud->PushToScript(L());
            lua_setglobal(L(), "hud");
        }
        ~ScriptedForms() override { GUITest::RemoveProgramFile(GUITest::ArrowPng); }

        lua_State* L() const { return state.Get(); }

        // Runs code expecting one result and turns nil and booleans into words; anything else is
        // read with lua_tostring, and a run error comes back prefixed with "error: ".
        std::string Result(const std::string& code)
        {
            const std::string error = RunChunk(L(), code.c_str(), 1);
            if (!error.empty())
                return "error: " + error;
            const std::string result = lua_isnil(L(), -1)       ? "nil"
                                       : lua_isboolean(L(), -1) ? (lua_toboolean(L(), -1) ? "true" : "false")
                                                                : lua_tostring(L(), -1);
            // Popping the result keeps the stack balanced from one call to the next.
            lua_pop(L(), 1);
            return result;
        }

        // A frame drawn into a cleared back buffer, where the pixels are read.
        void Step()
        {
            // Input devices are updated before the HUD so that its update sees this frame's mouse
            // and keys.
            mouse->Update();
            keyboard->Update();
            // Clearing to opaque black is what the background checks at (50, 50) expect.
            gl.R().ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
            hud->Update(0.05f);
            hud->Render();
        }

        void MoveTo(int x, int y)
        {
            // Two steps, so that what the first frame picks up at the new position has been drawn
            // by the second before pixels are read.
            PointAt(x, y);
            Step();
            Step();
        }

        void Press(bool held_)
        {
            SetButton(PAL::VK_LeftButton, held_);
            Step();
        }

        // The pixel at (x, y) is the colour within 2 per channel (tinted
        // colours are products that the card rounds its own way).
        void ExpectPixel(std::vector<int> expected, int x, int y, const std::string& what)
        {
            const std::vector<int> got = gl.Pixel(x, y);
            ASSERT_EQ(3u, got.size());
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(std::abs(expected[c] - got[c]), 2)
                    << what << " at (" << x << ", " << y << ") channel " << c << ": " << expected[c] << " vs "
                    << got[c];
        }

        static std::vector<int> Tinted(std::vector<int> colour, const Math::Color& tint)
        {
            const float t[3] = {tint.r, tint.g, tint.b};
            for (int c = 0; c < 3; ++c)
                colour[c] = int(colour[c] * t[c] + 0.5f);
            return colour;
        }

        // The caption's cells that the close button leaves uncovered, at the
        // caption's bottom-left corner (x, y).
        void ExpectCaption(int x, int y, const Math::Color& tint, const std::string& what)
        {
            // Columns at x + 4, 128 and 252 and rows at y + 28, 16 and 4 sample the 3 by 3 cells
            // from the top row down; cells 2 and 5, the right column's upper two rows, are skipped
            // as the close button covers them.
            const int columns[3] = {x + 4, x + 128, x + 252};
            const int rows[3] = {y + 28, y + 16, y + 4};
            for (int cell : {0, 1, 3, 4, 6, 7, 8})
                ExpectPixel(Tinted(SkinCellColor(GUITest::FormSkin, 0, cell), tint), columns[cell % 3],
                            rows[cell / 3], what + " caption cell " + std::to_string(cell));
        }

        ScriptTest::ScopedScriptState state;
        std::vector<SmartPointer<GUI::Control>> held;
    };
}

TEST_F(ScriptedForms, ClicksRadioGroupsModalityAndDragsThroughTheTables)
{
    ASSERT_EQ("", RunChunk(L(), Build));
    Form* f = dynamic_cast<Form*>(hud->FindForm(Core::String("F")));
    ASSERT_NE(nullptr, f);
    Button* ok = dynamic_cast<Button*>(f->FindChild(Core::String("ok")));
    Button* cancel = dynamic_cast<Button*>(f->FindChild(Core::String("cancel")));
    RadioButton* r[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(nullptr, r[i] = dynamic_cast<RadioButton*>(f->FindChild(Core::String("r" + std::to_string(i + 1)))));
    ASSERT_NE(nullptr, ok);
    ASSERT_NE(nullptr, cancel);
    Events events;
    GUITest::EventLog okLog;
    // ok gets its own event log; the shared Events log serves cancel and the radios.
    okLog.Attach(*ok);
    // Click handlers go on cancel, r1 and r2 only; r3 gets just the checked handler below.
    for (GUI::Control* c : {static_cast<GUI::Control*>(cancel), static_cast<GUI::Control*>(r[0]),
                            static_cast<GUI::Control*>(r[1])})
    {
        GUI::AddHandler(c->GetClickEvent(), &events, &Events::Click);
        GUI::AddHandler(c->GetMouseClickEvent(), &events, &Events::MouseClick);
    }
    for (RadioButton* radio : r)
        GUI::AddHandler(radio->GetCheckedEvent(), &events, &Events::Checked);

    // 1. The first frame: r1 checked, the first tab stop focused. M, added
    // last, is the active form: F wears the pale tint.
    PointAt(50, 50);
    Step();
    EXPECT_TRUE(r[0]->GetChecked());
    EXPECT_EQ(ok, hud->GetKeyboardFocus());
    // The first frame's events, such as r1 being checked, are dropped so that later logs start
    // clean.
    events.Take();
    Step();
    ExpectCaption(100, 324, InactiveTint, "F inactive");
    ExpectPixel({0, 0, 0}, 50, 50, "background");
    // ok (118, 258, 80 by 30) is focused; cancel (228, 258) is normal.
    ExpectPixel(SkinCellColor(GUITest::ButtonSkin, 3, 4), 130, 273, "ok focused");
    ExpectPixel(SkinCellColor(GUITest::ButtonSkin, 0, 4), 240, 273, "cancel normal");

    // 2. Click "ok".
    MoveTo(130, 273);
    ExpectPixel(SkinCellColor(GUITest::ButtonSkin, 2, 4), 130, 273, "ok hovered");
    okLog.Take();
    Press(true);
    // Pressing over ok captures the mouse to it until the release.
    EXPECT_EQ(ok, hud->GetCaptureControl());
    EXPECT_EQ(1u, ok->GetImage()->GetFrame());
    ExpectPixel(SkinCellColor(GUITest::ButtonSkin, 1, 4), 130, 273, "ok pressed");
    Press(false);
    EXPECT_EQ(nullptr, hud->GetCaptureControl());
    EXPECT_EQ("true", Result("return ok:GetFocused()"));
    // The image frame goes from 1 while pressed to 2 after release, with the mouse still over ok.
    EXPECT_EQ(2u, ok->GetImage()->GetFrame());
    const std::string okEvents = okLog.Take();
    EXPECT_EQ("hover down0 hover click mouseclick up0", okEvents) << "one click and one mouse click";
    Step();
    // Clicking a control of F makes F the active form, so its caption takes the strong tint.
    ExpectCaption(100, 324, ActiveTint, "F active");

    // 3. Click r2 (at 148, 208): checked before its click event, r1 unchecked.
    MoveTo(154, 214);
    Press(true);
    Press(false);
    EXPECT_EQ("checked:r2 click:r2 mouseclick:r2 ", events.Take());
    EXPECT_TRUE(r[1]->GetChecked());
    EXPECT_FALSE(r[0]->GetChecked());
    for (int frame = 0; frame < 12; ++frame)
        Step(); // past the double-click window
    Press(true);
    Press(false);
    // Clicking a radio that is already checked fires no checked event.
    EXPECT_EQ(std::string::npos, events.Take().find("checked")) << "checked already";
    MoveTo(50, 50);
    // Focused by the press and checked: frame 5; its top-left cell alone.
    EXPECT_EQ(5u, r[1]->GetImage()->GetFrame());
    ExpectPixel(SkinCellColor(GUITest::RadioButtonSkin, 5, 0), 150, 219, "r2 checked");

    // 4. The script makes M modal.
    ASSERT_EQ("", RunChunk(L(), "hud:GetForm('M'):SetModal(true)"));
    Form* m = dynamic_cast<Form*>(hud->FindForm(Core::String("M")));
    ASSERT_NE(nullptr, m);
    // Over cancel, which the modal M should now block.
    MoveTo(240, 273);
    events.Take();
    std::string tints;
    // Records per frame whether M's caption wears the active tint (A) or not (I).
    auto noteTint = [&] { tints += m->GetCaptionImage()->GetColor() == ActiveTint ? 'A' : 'I'; };
    Press(true);
    noteTint();
    ExpectCaption(450, 374, InactiveTint, "M flashing");
    Press(false);
    noteTint();
    EXPECT_EQ("", events.Take()) << "cancel is blocked";
    for (int frame = 0; frame < 14; ++frame)
    {
        Step();
        noteTint();
    }
    // Sixteen samples: the press, the release and 14 steps; the caption alternates in runs of
    // three frames and ends active, with the flash over.
    EXPECT_EQ("IIAAAIIIAAAIIIAA", tints);
    EXPECT_FALSE(m->IsFlashing());
    ExpectCaption(450, 374, ActiveTint, "M after the flash");

    // M's close button (top-right at 704, 404) closes it at the next frame.
    MoveTo(694, 394);
    Press(true);
    Press(false);
    // The close takes effect one frame after the click, hence the extra step.
    Step();
    // select('#', ...) counts the values returned, so 0 means GetForm returns nothing for a name
    // no longer present.
    EXPECT_EQ("0", Result("return select('#', hud:GetForm('M'))"));
    EXPECT_EQ(nullptr, hud->GetModalForm());
    MoveTo(240, 273);
    Press(true);
    Press(false);
    EXPECT_EQ("click:cancel mouseclick:cancel ", events.Take()) << "F takes input again";

    // 5. Drag F's caption by (30, -20).
    const Math::Vector2D okImage = ok->GetImage()->GetPosition();
    const Math::Vector2D r2Image = r[1]->GetImage()->GetPosition();
    MoveTo(200, 340);
    Press(true);
    // One frame at the new position with the button held moves F before the release.
    PointAt(230, 320);
    Step();
    Press(false);
    // F started at (100, 100) and moved by (30, -20).
    EXPECT_EQ(Math::Vector2D(130, 80), f->GetPosition());
    EXPECT_EQ(okImage + Math::Vector2D(30, -20), ok->GetImage()->GetPosition());
    EXPECT_EQ(r2Image + Math::Vector2D(30, -20), r[1]->GetImage()->GetPosition());
    MoveTo(50, 50);
    ExpectCaption(130, 304, ActiveTint, "F moved");
    // (110, 340) lay in F's old caption but is left of its new one, which now starts at x 130.
    ExpectPixel({0, 0, 0}, 110, 340, "where F's caption was");
}
