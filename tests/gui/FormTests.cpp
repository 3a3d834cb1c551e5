// Forms: the layout and the close button, showing only the controls,
// modality and the attention flash, dragging, and what a frame draws.
#include "Core_SmartPointer.h"
#include "Engine_StringRenderContext.h"
#include "GUITestSupport.h"
#include "GUI_Button.h"
#include "GUI_Form.h"
#include "GUI_ResourceFolders.h"

#include <gtest/gtest.h>

#include <string>

using Core::SmartPointer;
using GUI::Button;
using GUI::Form;
using GUI::NRectangle;

namespace
{
    class Forms : public GUITest::WidgetFixture
    {
    protected:
        // Creates a named form at (x, y) and hands the HUD a raw pointer to it. The returned smart
        // pointer is what the test keeps to hold the form.
        SmartPointer<Form> Open(float x, float y, const char* name)
        {
            SmartPointer<Form> form(LUMORA_NEW Form);
            form->SetName(Core::String(name));
            form->SetPosition(x, y);
            hud->AddForm(form.Get());
            return form;
        }

        // One frame of the HUD without the render, so that what it queued can
        // be counted; the queue is emptied before the next one.
        int QueuedByUpdate(float dt = 0.05f)
        {
            hud->Render();
            mouse->Update();
            keyboard->Update();
            hud->Update(dt);
            return QueuedScreenObjects();
        }
    };

    // Compares field by field, so a failure names the one edge that differs and carries `what` to
    // say which rectangle it was.
    void ExpectRectangle(const NRectangle& expected, const NRectangle& actual, const std::string& what)
    {
        EXPECT_EQ(expected.left, actual.left) << what;
        EXPECT_EQ(expected.bottom, actual.bottom) << what;
        EXPECT_EQ(expected.width, actual.width) << what;
        EXPECT_EQ(expected.height, actual.height) << what;
    }

    // The modulation colours a new form reports when active and when inactive. The tests compare
    // image colours against them to tell which state a form is drawn in.
    const Math::Color ActiveTint(2.0f / 255, 106.0f / 255, 254.0f / 255, 1);
    const Math::Color InactiveTint(129.0f / 255, 169.0f / 255, 232.0f / 255, 1);
}

TEST_F(Forms, ANewFormIsLaidOutFromItsSkin)
{
    SmartPointer<Form> form(LUMORA_NEW Form);
    EXPECT_EQ(Math::Vector2D(256, 256), form->GetControlSize());
    // The client area is what the borders and caption leave. Width 256 - 8 - 8 = 240; height 256 -
    // 8 (bottom border) - 32 (caption) = 216.
    ExpectRectangle(NRectangle(8, 8, 240, 216), form->GetClientRectangle(), "client");
    EXPECT_EQ(Core::String("DefaultFormSkin"), form->GetSkin());
    EXPECT_EQ(Core::String("DefaultFont"), form->GetFontName());
    EXPECT_EQ(GUI::GetSkinFilePath(Core::String("Gray.png")), form->GetPicture());
    EXPECT_EQ(ActiveTint, form->GetModulationColor());
    EXPECT_EQ(InactiveTint, form->GetInactiveModulationColor());
    // Checks that the blue channel holds exactly 254/255 as a float.
    EXPECT_EQ(0.99607843f, form->GetModulationColor().b);

    // The placement and skin frame expected for one border image.
    struct Image
    {
        const char* name;
        GUI::GuiImage* image;
        NRectangle place;
        std::uint32_t frame;
    };
    // The caption sits on top, at 256 - 32 = 224, and the right border starts at 256 - 8 = 248.
    // The bottom, left and right borders draw skin frames 3, 1 and 2; the caption draws frame 0.
    for (const Image& i : {Image{"caption", form->GetCaptionImage().Get(), NRectangle(0, 224, 256, 32), 0},
                           Image{"bottom", form->GetBottomBorderImage().Get(), NRectangle(0, 0, 256, 8), 3},
                           Image{"left", form->GetLeftBorderImage().Get(), NRectangle(0, 8, 8, 216), 1},
                           Image{"right", form->GetRightBorderImage().Get(), NRectangle(248, 8, 8, 216), 2}})
    {
        ASSERT_TRUE(i.image) << i.name;
        EXPECT_EQ(Math::Vector2D(i.place.left, i.place.bottom), i.image->GetPosition()) << i.name;
        EXPECT_EQ(i.place.width, i.image->GetWidth()) << i.name;
        EXPECT_EQ(i.place.height, i.image->GetHeight()) << i.name;
        EXPECT_EQ(i.frame, i.image->GetFrame()) << i.name;
    }

    const SmartPointer<Button>& close = form->GetCloseButton();
    ASSERT_TRUE(close);
    EXPECT_EQ(form.Get(), close->GetParent());
    EXPECT_EQ(Core::String("CloseCloseClose"), close->GetName());
    EXPECT_EQ(Math::Vector2D(20, 20), close->GetControlSize());
    // Its top-right corner 2 units inside the form's.
    ExpectRectangle(NRectangle(234, 234, 20, 20), close->GetRectangle(), "close button");
    EXPECT_FALSE(close->IsTabStop());
    EXPECT_TRUE(form->GetTabList().empty());
    EXPECT_EQ(1, close->GetClipMode());
    EXPECT_FALSE(close->GetClickOnEnter());
    EXPECT_EQ(Core::String("DefaultFormSkin"), close->GetSkin());
    EXPECT_EQ(1u, close->GetClickEvent().size());
    // Indexes `frames` by the state value itself, so the loop relies on Normal being 0 and the
    // five states up to Focused being consecutive.
    const std::uint32_t frames[] = {4, 5, 6, 4, 4};
    for (std::int32_t state = Button::Normal; state <= Button::Focused; ++state)
        EXPECT_EQ(frames[state], close->GetStateFrame(state)) << state;
    // A new close button shows its Normal frame, and its image is as wide as the button.
    EXPECT_EQ(4u, close->GetImage()->GetFrame());
    EXPECT_EQ(20.0f, close->GetImage()->GetWidth());
}

TEST_F(Forms, TheCaptionHeightSizesTheCloseButton)
{
    struct Case
    {
        float caption;
        float side;
    };
    // Each pair is a caption height and the close button side it should give. 10 gives 8 and 22
    // gives 20, two less than the caption. 100 is held at 20, and 3 gives 2.
    for (const Case& c : {Case{10, 8}, Case{3, 2}, Case{100, 20}, Case{22, 20}})
    {
        SmartPointer<Form> form(LUMORA_NEW Form);
        form->SetPosition(40, 50);
        form->SetCaptionHeight(c.caption);
        const SmartPointer<Button>& close = form->GetCloseButton();
        EXPECT_EQ(Math::Vector2D(c.side, c.side), close->GetControlSize()) << c.caption;
        EXPECT_EQ(c.side, close->GetImage()->GetWidth()) << c.caption;
        const NRectangle& r = close->GetRectangle();
        // Whatever its size, the button's top-right corner stays 2 inside the form's: 40 + 254 and
        // 50 + 254.
        EXPECT_EQ(40 + 254.0f, r.GetRight()) << c.caption;
        EXPECT_EQ(50 + 254.0f, r.GetTop()) << c.caption;
        EXPECT_EQ(c.caption, form->GetCaptionImage()->GetHeight()) << c.caption;
        // The side borders fill what the caption and the 8-high bottom border leave. A caption of
        // 10 gives 256 - 10 - 8 = 238.
        EXPECT_EQ(256 - c.caption - 8, form->GetLeftBorderImage()->GetHeight()) << c.caption;
        // The caption stays on top. For a caption of 10 it sits at 50 + 256 - 10 = 296.
        EXPECT_EQ(50 + 256 - c.caption, form->GetCaptionImage()->GetPosition().y) << c.caption;
        EXPECT_EQ(256 - c.caption - 8, form->GetClientRectangle().height) << c.caption;
    }
}

TEST_F(Forms, ShowingOnlyTheControlsDrawsNothingOfTheFormItself)
{
    // The cursor is hidden and the pointer moved outside the form, which spans 100 to 356, so
    // neither adds quads to the counts below.
    hud->ShowCursor(false);
    PointAt(700, 550);
    SmartPointer<Form> form = Open(100, 100, "F");
    SmartPointer<Button> child(LUMORA_NEW Button);
    child->SetPosition(10, 10);
    form->AddControl(child);
    // The first counted frame is thrown away. Only the second, steady one is checked.
    QueuedByUpdate();
    // Caption 9 quads, bottom border 6, side borders 6 each, picture 1,
    // close button 9, the child 9; the empty caption text is not queued.
    EXPECT_EQ(46, QueuedByUpdate());
    EXPECT_TRUE(form->GetCloseButton()->IsVisible());

    form->SetShowOnlyControls(true);
    EXPECT_FALSE(form->GetCloseButton()->IsVisible());
    EXPECT_EQ(9, QueuedByUpdate()) << "the child alone";

    // A press on the caption starts no drag.
    PointAt(200, 340);
    // (200, 340) lies in the caption band, which spans y 324 to 356 for a form at (100, 100). The
    // pointer settles for one frame before the button goes down.
    Frame();
    SetButton(PAL::VK_LeftButton, true);
    Frame();
    EXPECT_FALSE(form->IsDragging());
    PointAt(230, 320);
    Frame();
    // The pointer moved by (30, -20), yet the form stays put.
    EXPECT_EQ(Math::Vector2D(100, 100), form->GetPosition());
    SetButton(PAL::VK_LeftButton, false);
    Frame();

    form->SetShowOnlyControls(false);
    EXPECT_TRUE(form->GetCloseButton()->IsVisible());
}

TEST_F(Forms, TheCloseButtonShowsOnlyWhileTheFormDoes)
{
    SmartPointer<Form> form(LUMORA_NEW Form);
    Button& close = *form->GetCloseButton();
    form->SetVisible(false);
    EXPECT_FALSE(close.IsVisible());
    form->SetCloseButtonVisible(true);
    // Asking for the button while the form is hidden does not show its image.
    EXPECT_FALSE(close.GetImage()->IsVisible());
    form->SetVisible(true);
    EXPECT_TRUE(close.GetImage()->IsVisible());
    form->SetCloseButtonVisible(false);
    EXPECT_FALSE(close.GetImage()->IsVisible());
    form->SetVisible(true);
    // Showing the form again does not bring back a button that SetCloseButtonVisible(false) hid.
    EXPECT_FALSE(close.GetImage()->IsVisible());
}

TEST_F(Forms, AModalFormTakesThePlaceOfThePreviousOne)
{
    SmartPointer<Form> a = Open(0, 0, "A");
    SmartPointer<Form> b = Open(300, 0, "B");
    // Turning modal also makes the form the active form and the pending top form.
    a->SetModal(true);
    EXPECT_EQ(a.Get(), hud->GetModalForm());
    EXPECT_EQ(a.Get(), hud->GetActiveForm());
    EXPECT_EQ(a.Get(), hud->GetPendingTopForm());
    // A second modal form clears the first one's flag rather than stacking on it.
    b->SetModal(true);
    EXPECT_FALSE(a->GetModal());
    EXPECT_EQ(b.Get(), hud->GetModalForm());
    a->SetModal(false); // already cleared: nothing
    EXPECT_EQ(b.Get(), hud->GetModalForm());
    EXPECT_EQ(b.Get(), hud->GetActiveForm());
    EXPECT_EQ(b.Get(), hud->GetPendingTopForm());
    // Clearing the last modal form clears the active and pending top forms as well.
    b->SetModal(false);
    EXPECT_EQ(nullptr, hud->GetModalForm());
    EXPECT_EQ(nullptr, hud->GetActiveForm());
    EXPECT_EQ(nullptr, hud->GetPendingTopForm());
}

TEST_F(Forms, TheFlashAlternatesTintsAndEndsOnTheActiveOne)
{
    SmartPointer<Form> form = Open(100, 100, "M");
    // One frame after Open lets the newest form become the active one, and only the active form
    // may flash.
    Frame();
    // Reads the caption's colour as 'A' for the active tint and 'I' for anything else.
    auto tint = [&] { return form->GetCaptionImage()->GetColor() == ActiveTint ? 'A' : 'I'; };
    form->StartFlash();
    ASSERT_TRUE(form->IsFlashing());
    std::string tints;
    for (int frame = 0; frame < 16; ++frame)
    {
        Frame(0.05f);
        tints += tint();
        // A second start during the flash does not restart it.
        if (frame == 5)
            form->StartFlash();
    }
    // Strict thresholds: a switch after more than 0.1 s (every third frame
    // at 0.05 s), the end after more than 0.8 s.
    EXPECT_EQ("IIAAAIIIAAAIIIAA", tints);
    // Once the flash has ended, the phase is left true and the active tint is on the borders too,
    // not only on the caption.
    EXPECT_FALSE(form->IsFlashing());
    EXPECT_TRUE(form->GetFlashPhase());
    EXPECT_EQ(ActiveTint, form->GetBottomBorderImage()->GetColor());

    // A form that is not the active one starts no flash, nor advances one.
    SmartPointer<Form> other = Open(500, 100, "Other");
    Frame();
    form->StartFlash();
    EXPECT_FALSE(form->IsFlashing());
    // Once the form is made active, the same call starts a flash.
    hud->SetActiveForm(form.Get());
    form->StartFlash();
    ASSERT_TRUE(form->IsFlashing());
    // With another form active, 20 frames (1 s) pass without the flash ending, and the caption
    // keeps the inactive tint.
    hud->SetActiveForm(other.Get());
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.05f);
    EXPECT_TRUE(form->IsFlashing());
    EXPECT_EQ(InactiveTint, form->GetCaptionImage()->GetColor());
}

TEST_F(Forms, DraggingTheCaptionMovesTheFormAndItsChildren)
{
    SmartPointer<Form> form = Open(100, 100, "F");
    SmartPointer<Button> child(LUMORA_NEW Button);
    child->SetPosition(10, 10);
    form->AddControl(child);
    Frame();
    // The pointer rests on the caption for one frame before the press.
    PointAt(200, 340);
    Frame();
    SetButton(PAL::VK_RightButton, true); // any button drags
    Frame();
    ASSERT_TRUE(form->IsDragging());
    // The offset is the pointer minus the form's position: (200 - 100, 340 - 100) = (100, 240).
    EXPECT_EQ(Math::Vector2D(100, 240), form->GetDragOffset());
    PointAt(230, 320);
    Frame();
    // The form follows the pointer less that offset: (230 - 100, 320 - 240) = (130, 80).
    EXPECT_EQ(Math::Vector2D(130, 80), form->GetPosition());
    // The child moves with the form. Form, plus 8 of border, plus the child's 10: 130 + 8 + 10 =
    // 148 and 80 + 8 + 10 = 98.
    EXPECT_EQ(Math::Vector2D(148, 98), child->GetImage()->GetPosition());
    // The caption moves too: 80 + 224 = 304.
    EXPECT_EQ(Math::Vector2D(130, 304), form->GetCaptionImage()->GetPosition());
    SetButton(PAL::VK_RightButton, false);
    Frame();
    EXPECT_FALSE(form->IsDragging());
    PointAt(300, 300);
    Frame();
    EXPECT_EQ(Math::Vector2D(130, 80), form->GetPosition());

    // A modal form appears mid-drag: the release never reaches the form,
    // which lets go of the mouse all the same.
    PointAt(230, 320);
    // The form now spans 130 to 386 across and 80 to 336 up, so (230, 320) is on its caption
    // again.
    Frame();
    SetButton(PAL::VK_LeftButton, true);
    Frame();
    ASSERT_TRUE(form->IsDragging());
    SmartPointer<Form> modal = Open(500, 300, "M");
    modal->SetModal(true);
    Frame();
    SetButton(PAL::VK_LeftButton, false);
    Frame();
    EXPECT_FALSE(form->IsDragging());
    const Math::Vector2D at = form->GetPosition();
    PointAt(50, 50);
    Frame();
    // Moving the pointer after the release leaves the form where it was.
    EXPECT_EQ(at, form->GetPosition());
}

TEST_F(Forms, AFrameDrawsTheTintedSkinThePictureAndTheCaptionText)
{
    SmartPointer<Form> form = Open(100, 100, "F");
    form->SetText(Core::String("Title"));
    form->SetTextModulationColor(Math::Color(0, 1, 0, 1));
    Frame();
    const float d = form->GetDepth();
    // The form has a positive depth. Its images and text are compared against that value below.
    EXPECT_LT(0.0f, d);
    for (GUI::GuiImage* image : {form->GetCaptionImage().Get(), form->GetRightBorderImage().Get()})
    {
        EXPECT_EQ(d, image->GetDepth());
        EXPECT_EQ(ActiveTint, image->GetColor());
        // With no clipping parent, the clip each image last used is the whole 800 by 600 screen.
        EXPECT_EQ(NRectangle(0, 0, 800, 600), image->GetLastClip());
    }
    const Engine::TextRenderContext& picture = *form->GetPictureContext();
    // The picture fills the client area. The form at 100 plus the 8 of border gives 108; the far
    // corner is 108 + 240 = 348 across and 108 + 216 = 324 up.
    EXPECT_EQ(Math::Vector3D(108, 108, 0), picture.corners[0]);
    EXPECT_EQ(Math::Vector3D(348, 324, 0), picture.corners[2]);
    EXPECT_EQ(Math::Color(1, 1, 1, 1), picture.color);
    EXPECT_EQ(d, picture.depth);

    // The caption's centre patch is 16 high, below the 20 of a line: the
    // text starts at the patch's bottom, a glyph spacing from its left.
    const NRectangle centre = form->GetCaptionImage()->GetCentrePatch();
    const Engine::StringRenderContext& text = *form->GetStringContext();
    ASSERT_FALSE(text.vertices.empty());
    // The 1 of glyph spacing comes from the fixture font, which gives every glyph a spacing of 1.
    EXPECT_EQ(centre.left + 1, text.vertices[0].x);
    EXPECT_EQ(centre.bottom, text.vertices[0].y);
    // The text is placed 0.1 off the form's depth.
    EXPECT_FLOAT_EQ(d + 0.1f, text.depth);
    EXPECT_EQ(Math::Color(0, 1, 0, 1), text.color);
    for (const Math::Vector3D& vertex : text.vertices)
    {
        EXPECT_GE(vertex.y, centre.bottom);
        EXPECT_LE(vertex.y, centre.GetTop());
    }

    // A caption of 40 leaves a centre patch of 24: the line is centred in it.
    form->SetCaptionHeight(40);
    Frame();
    // A caption of 40 leaves a centre patch of 40 - 8 - 8 = 24, so the 20-high line starts (24 -
    // 20) / 2 = 2 above the patch's bottom.
    EXPECT_EQ(form->GetCaptionImage()->GetCentrePatch().bottom + 2, text.vertices[0].y);

    // Another form activated: the pale tint.
    SmartPointer<Form> other = Open(500, 100, "G");
    Frame();
    // Opening and framing another form makes that form active, so this one turns to the pale tint.
    EXPECT_EQ(InactiveTint, form->GetCaptionImage()->GetColor());
}

TEST_F(Forms, TheCloseButtonClosesTheFormAtTheNextFrame)
{
    // A form that counts its OnClose calls.
    struct Counting : Form
    {
        void OnClose() override { ++closes; }
        int closes = 0;
    };
    SmartPointer<Counting> form(LUMORA_NEW Counting);
    form->SetPosition(100, 100);
    hud->AddForm(form.Get());
    Frame();
    // Aims at the close button's centre. The button spans 234 to 254 from the form's corner, so
    // 244 is its middle.
    PointAt(100 + 244, 100 + 244);
    Frame();
    Frame();
    SetButton(PAL::VK_LeftButton, true);
    Frame();
    // The button shows frame 5 while held down.
    EXPECT_EQ(5u, form->GetCloseButton()->GetImage()->GetFrame()) << "pressed";
    SetButton(PAL::VK_LeftButton, false);
    Frame();
    // The release calls OnClose once, but the form stays in the HUD until the next update.
    EXPECT_EQ(1, form->closes);
    EXPECT_EQ(form.Get(), hud->FindForm(Core::String())) << "until the next update";
    Frame();
    EXPECT_EQ(nullptr, hud->FindForm(Core::String()));
    // Removing the form on the next frame does not call OnClose again.
    EXPECT_EQ(1, form->closes);
}
