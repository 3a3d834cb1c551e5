// Buttons and radio buttons under a real form: the frames their states show,
// silence while disabled, the text and the arrow of a button, and the group
// rule of radio buttons.
#include "Core_SmartPointer.h"
#include "Engine_StringRenderContext.h"
#include "GUITestSupport.h"
#include "GUI_Button.h"
#include "GUI_Form.h"
#include "GUI_RadioButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::SmartPointer;
using GUI::Button;
using GUI::Form;
using GUI::NRectangle;
using GUI::RadioButton;

namespace
{
    // A button whose presses go to its parent (the toolkit sets the flag only
    // from a loaded record).
    struct PartButton : Button
    {
        // The flag is set in the constructor, so every PartButton passes its presses to its parent
        // from the moment it is made.
        PartButton() { passesToParent = true; }
    };

    // A form at (100, 100): its client area starts at (108, 108).
    class Widgets : public GUITest::WidgetFixture
    {
    protected:
        Widgets() : form(LUMORA_NEW Form)
        {
            form->SetPosition(100, 100);
            hud->AddForm(form.Get());
        }

        // Positions are in the parent's client area: the default parent is the form, so (0, 0)
        // lands on screen at (108, 108). The returned pointer shares ownership with the parent.
        template <class T>
        SmartPointer<T> Add(float x, float y, GUI::Control* parent = nullptr)
        {
            SmartPointer<T> control(LUMORA_NEW T);
            control->SetPosition(x, y);
            (parent != nullptr ? parent : form.Get())->AddControl(control);
            return control;
        }

        // One press frame and one release frame, the smallest click the form's frame step turns
        // into a click.
        void Click()
        {
            SetButton(PAL::VK_LeftButton, true);
            Frame();
            SetButton(PAL::VK_LeftButton, false);
            Frame();
        }

        SmartPointer<Form> form;
    };

    // Notes the frame a radio button shows at each of its events.
    struct FrameLog
    {
        void Checked(GUI::Control* c) { Note("checked", c); }
        void Click(GUI::Control* c) { Note("click", c); }
        void Note(const char* name, GUI::Control* c)
        {
            // Each entry is the event name, the image frame and a space, e.g. "checked0 ". The
            // cast assumes the handler is attached only to radio buttons.
            log += std::string(name) + std::to_string(static_cast<RadioButton*>(c)->GetImage()->GetFrame()) + " ";
        }
        std::string log;
    };
}

TEST_F(Widgets, AButtonsImageKeepsItsOwnSizeUntilTheFirstResize)
{
    SmartPointer<Button> button(LUMORA_NEW Button);
    // The control defaults to 64 by 64 while its image keeps its own 75 by 25 until SetControlSize
    // resizes both.
    EXPECT_EQ(Math::Vector2D(64, 64), button->GetControlSize());
    EXPECT_EQ(75.0f, button->GetImage()->GetWidth());
    EXPECT_EQ(25.0f, button->GetImage()->GetHeight());
    EXPECT_EQ(0u, button->GetImage()->GetFrame());
    EXPECT_EQ(Core::String("DefaultButtonSkin"), button->GetSkin());
    EXPECT_EQ(Core::String("DefaultFont"), button->GetFontName());
    EXPECT_EQ(16, button->GetArrowTexture()->GetWidth());
    button->SetControlSize(Math::Vector2D(100, 30));
    EXPECT_EQ(100.0f, button->GetImage()->GetWidth());
    EXPECT_EQ(30.0f, button->GetImage()->GetHeight());
}

TEST_F(Widgets, ButtonFramesFollowEnterPressReleaseAndLeave)
{
    struct Case
    {
        const char* name;
        bool passes;
        bool tabStop;
        const char* frames;
    };
    // After enter, press, release, leave: the press focuses a tab stop.
    for (const Case& c : {Case{"tab stop", false, true, "2 1 2 3"}, Case{"passes on", true, true, "2 1 2 0"},
                          Case{"no tab stop", false, false, "2 1 2 0"}})
    {
        SCOPED_TRACE(c.name);
        // Added first, `other` is the first tab stop, so `button` has no focus until its press
        // gives it focus.
        SmartPointer<Button> other = Add<Button>(0, 150); // the first tab stop
        SmartPointer<Button> button = c.passes ? SmartPointer<Button>(Add<PartButton>(0, 0)) : Add<Button>(0, 0);
        button->SetTabStop(c.tabStop);
        // Two frames away from the button give it a plain start before the pointer enters. At
        // (130, 120) the pointer is inside the button, which spans 108 to 172 on both axes.
        PointAt(500, 500);
        Frame();
        Frame();
        std::string frames;
        auto note = [&] { frames += std::to_string(button->GetImage()->GetFrame()) + " "; };
        PointAt(130, 120);
        Frame();
        Frame();
        note();
        SetButton(PAL::VK_LeftButton, true);
        Frame();
        note();
        SetButton(PAL::VK_LeftButton, false);
        Frame();
        note();
        PointAt(500, 500);
        Frame();
        Frame();
        // After leaving, a focused tab stop shows frame 3. A button that passes its presses on, or
        // is no tab stop, never takes focus, so it returns to frame 0.
        note();
        EXPECT_EQ(std::string(c.frames) + " ", frames);
        // Both buttons go, and two frames run, before the next case adds new ones at the same
        // places.
        button->Destroy();
        other->Destroy();
        Frame();
        Frame();
    }
}

TEST_F(Widgets, ADisabledButtonShowsItsFrameAndStaysSilent)
{
    SmartPointer<Form> inner = Add<Form>(0, 0);
    inner->SetCloseButtonVisible(false);
    SmartPointer<Button> button = Add<Button>(0, 0, inner.Get());
    GUITest::EventLog log;
    log.Attach(*button);
    // The button's screen position: both client offsets of 8 in.
    PointAt(130, 130);
    // First the button itself is disabled, then its parent form: either way the button shows frame
    // 4 and raises nothing, even through a direct OnClick.
    for (GUI::Control* disabled : {static_cast<GUI::Control*>(button.Get()), static_cast<GUI::Control*>(inner.Get())})
    {
        disabled->SetEnabled(false);
        Frame();
        Frame();
        EXPECT_EQ(4u, button->GetImage()->GetFrame());
        Click();
        button->OnClick();
        EXPECT_EQ("", log.Take());
        EXPECT_EQ(Button::Disabled, button->GetState());
        disabled->SetEnabled(true);
        Frame();
        EXPECT_NE(4u, button->GetImage()->GetFrame());
        PointAt(500, 500);
        Frame();
        Frame();
        EXPECT_EQ(0u, button->GetImage()->GetFrame());
        // Hover events from re-enabling are dropped, and the pointer returns over the button for
        // the next pass.
        log.Take();
        PointAt(130, 130);
    }
}

TEST_F(Widgets, ButtonTextIsCentredOnTheCentrePatchAndClippedToIt)
{
    SmartPointer<Button> button = Add<Button>(10, 10);
    button->SetControlSize(Math::Vector2D(100, 30));
    const Engine::BitmapFont& font = *button->GetFont();
    struct Case
    {
        const char* text;
        bool centred;
    };
    for (const Case& c : {Case{"OK", true}, Case{"A caption far too wide", false}})
    {
        button->SetText(Core::String(c.text));
        Frame();
        const NRectangle patch = button->GetImage()->GetCentrePatch();
        float tw = 0, th = 0;
        font.MeasureText(Core::String(c.text), tw, th);
        // "OK" is centred on the 100 by 30 button's centre patch, while the too-wide caption
        // starts at the patch's left edge. Both sit 2 further right.
        const float x = (c.centred ? patch.left + (patch.width - tw) * 0.5f : patch.left) + 2;
        const Engine::StringRenderContext& text = *button->GetStringContext();
        ASSERT_FALSE(text.vertices.empty()) << c.text;
        // The first glyph stands a spacing right of the pen; the patch (14
        // high) is lower than a line (20), so the text starts at its bottom.
        EXPECT_EQ(x + 1, text.vertices[0].x) << c.text;
        EXPECT_EQ(patch.bottom, text.vertices[0].y) << c.text;
        for (const Math::Vector3D& vertex : text.vertices)
        {
            // No vertex goes past the patch's right edge or its top, so the wide caption is
            // clipped to the patch.
            EXPECT_LE(vertex.x, patch.GetRight()) << c.text;
            EXPECT_LE(vertex.y, patch.GetTop()) << c.text;
        }
        EXPECT_FLOAT_EQ(button->GetDepth() + 0.1f, text.depth);
        EXPECT_EQ(Math::Color(1, 1, 1, 1), text.color);
    }
    button->SetEnabled(false);
    Frame();
    // Disabling switches the text to a different colour from the enabled white.
    EXPECT_EQ(Math::Color(172.0f / 255, 168.0f / 255, 153.0f / 255, 1), button->GetStringContext()->color);
}

TEST_F(Widgets, AButtonThatPassesPressesOnDrawsTheArrow)
{
    SmartPointer<Button> plain = Add<Button>(0, 100);
    SmartPointer<Button> button = Add<PartButton>(10, 10);
    button->SetControlSize(Math::Vector2D(100, 30));
    Frame();
    EXPECT_EQ(nullptr, plain->GetArrowContext()->effect.Get()) << "no arrow";
    const Engine::TextRenderContext& arrow = *button->GetArrowContext();
    // The button spans (118, 118) to (218, 148): a 16-unit square in its
    // middle.
    EXPECT_EQ(Math::Vector3D(160, 125, 0), arrow.corners[0]);
    EXPECT_EQ(Math::Vector3D(176, 141, 0), arrow.corners[2]);
    EXPECT_FLOAT_EQ(button->GetDepth() + 0.01f, arrow.depth);
    EXPECT_EQ(button->GetArrowTexture(), arrow.texture);
    button->SetEnabled(false);
    Frame();
    // The same context swaps to the disabled arrow texture once the button is disabled.
    EXPECT_EQ(button->GetArrowDisabledTexture(), arrow.texture);
}

TEST_F(Widgets, RadioButtonsFormOneGroupPerParent)
{
    SmartPointer<Form> other = Add<Form>(0, 100);
    SmartPointer<Button> plain = Add<Button>(0, 0);
    SmartPointer<RadioButton> r1 = Add<RadioButton>(100, 0);
    SmartPointer<RadioButton> r2 = Add<RadioButton>(120, 0);
    SmartPointer<RadioButton> r3 = Add<RadioButton>(140, 0);
    SmartPointer<RadioButton> elsewhere = Add<RadioButton>(0, 0, other.Get());
    EXPECT_EQ(Math::Vector2D(13, 13), r1->GetControlSize());
    elsewhere->SetChecked(true);
    r1->SetEnabled(false);
    // The first update checks the first enabled radio button of each parent. r1 is disabled, so r2
    // is checked, while `elsewhere` keeps its own check.
    Frame();
    // The first update checks the first enabled one.
    EXPECT_FALSE(r1->GetChecked());
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_EQ(2u, r1->GetImage()->GetFrame()) << "disabled, unchecked";

    FrameLog log;
    GUI::AddHandler(r3->GetCheckedEvent(), &log, &FrameLog::Checked);
    r3->SetChecked(true);
    r3->SetChecked(true);
    // Checking r3 twice raises the event once: the first and last "checked" in the log are the
    // same one.
    EXPECT_EQ(log.log.rfind("checked"), log.log.find("checked")) << "raised once: " << log.log;
    EXPECT_FALSE(r2->GetChecked());
    EXPECT_TRUE(elsewhere->GetChecked()) << "another parent";
    r1->SetChecked(true);
    // Checking r1 unchecks r3 even though r1 is disabled, because the group rule ignores enabled
    // state. The disabled, checked look is frame 7.
    EXPECT_EQ(7u, r1->GetImage()->GetFrame()) << "disabled, checked";
    EXPECT_FALSE(r3->GetChecked());
    r1->SetChecked(false);
    Frame();
    for (RadioButton* r : {r1.Get(), r2.Get(), r3.Get()})
        EXPECT_FALSE(r->GetChecked()) << "the first update's rule does not run again";
    r1->SetEnabled(true);
    // Re-enabled and still unchecked, r1 shows frame 1, the same unchecked, unfocused look r1
    // shows after losing focus further down.
    EXPECT_EQ(1u, r1->GetImage()->GetFrame());
}

TEST_F(Widgets, ARadioButtonIsCheckedByAClickBeforeItsClickEvent)
{
    SmartPointer<RadioButton> r1 = Add<RadioButton>(0, 0);
    SmartPointer<RadioButton> r2 = Add<RadioButton>(20, 0);
    SmartPointer<RadioButton> r3 = Add<RadioButton>(40, 0);
    FrameLog log;
    for (RadioButton* r : {r2.Get(), r3.Get()})
    {
        GUI::AddHandler(r->GetCheckedEvent(), &log, &FrameLog::Checked);
        GUI::AddHandler(r->GetClickEvent(), &log, &FrameLog::Click);
    }
    Frame();
    ASSERT_TRUE(r1->GetChecked());
    ASSERT_TRUE(r1->IsFocused());

    // r2 (at 128, 108) is not the current tab stop: the press focuses it.
    // The checked event comes before the image shows the checked look, the
    // click event after it.
    PointAt(134, 114);
    Frame();
    Frame();
    EXPECT_EQ(3u, r2->GetImage()->GetFrame()) << "hovered";
    SetButton(PAL::VK_LeftButton, true);
    Frame();
    EXPECT_EQ(0u, r2->GetImage()->GetFrame()) << "pressed, then focused";
    SetButton(PAL::VK_LeftButton, false);
    Frame();
    // The checked event sees frame 0, before the checked look; the click event sees 5. The image
    // ends on frame 8.
    EXPECT_EQ("checked0 click5 ", log.log);
    EXPECT_EQ(8u, r2->GetImage()->GetFrame());
    EXPECT_FALSE(r1->GetChecked());
    EXPECT_EQ(1u, r1->GetImage()->GetFrame()) << "unchecked, no longer focused";
    log.log.clear();
    // The 0.6-second frame keeps the next click from counting as a double click.
    Frame(0.6f); // past the double-click window
    Click();     // checked already: only the click
    EXPECT_EQ("click5 ", log.log);

    // A click on the current tab stop keeps the pressed look until checked.
    log.log.clear();
    r2->SetChecked(false);
    Frame(0.6f);
    SetButton(PAL::VK_LeftButton, true);
    Frame();
    // r2 already holds focus, so the press shows frame 4 and the checked event still sees 4.
    EXPECT_EQ(4u, r2->GetImage()->GetFrame());
    SetButton(PAL::VK_LeftButton, false);
    Frame();
    EXPECT_EQ("checked4 click5 ", log.log);
    EXPECT_EQ(8u, r2->GetImage()->GetFrame());

    // Disabled: clicks are ignored.
    r3->SetEnabled(false);
    EXPECT_EQ(2u, r3->GetImage()->GetFrame());
    // r3 spans 148 to 161, so (154, 114) is over it. Disabled, it shows frame 2 and ignores the
    // click.
    PointAt(154, 114);
    Frame();
    log.log.clear();
    Click();
    EXPECT_EQ("", log.log);
    EXPECT_FALSE(r3->GetChecked());
    r3->SetEnabled(true);
    EXPECT_EQ(1u, r3->GetImage()->GetFrame());
}
