// The records of forms, buttons and radio buttons inside the GUI state: a
// whole GUI read back into a cleared HUD, and a form whose image slot names
// an object of another class.
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Button.h"
#include "GUI_Cursor.h"
#include "GUI_Form.h"
#include "GUI_RadioButton.h"
#include "GUI_ResourceFolders.h"

#include <gtest/gtest.h>

using Core::SmartPointer;
using GUI::Button;
using GUI::Form;
using GUI::RadioButton;

namespace
{
    class WidgetStream : public GUITest::WidgetFixture
    {
    protected:
        // Looks the child up by name and casts it to T. A child that is missing or of another
        // class gives null and a failure naming it; the caller must still check for null.
        template <class T>
        T* Find(GUI::Control& parent, const char* name)
        {
            T* found = dynamic_cast<T*>(parent.FindChild(Core::String(name)));
            EXPECT_NE(nullptr, found) << name;
            return found;
        }
    };
}

TEST_F(WidgetStream, AWholeGUIReadsBackIntoAClearedHUD)
{
    {
        // The widgets are made inside this scope, so once it ends only the HUD holds references to
        // them; Clear then drops the forms.
        SmartPointer<Form> f(LUMORA_NEW Form);
        f->SetName(Core::String("F"));
        f->SetPosition(100, 100);
        f->SetCaptionHeight(24);
        f->SetInactiveModulationColor(Math::Color(0.25f, 0.5f, 0.75f, 1));
        f->SetText(Core::String("Options"));
        SmartPointer<Button> ok(LUMORA_NEW Button);
        ok->SetName(Core::String("ok"));
        ok->SetPressedFrame(3);
        ok->SetControlSize(Math::Vector2D(90, 30));
        f->AddControl(ok);
        SmartPointer<RadioButton> r1(LUMORA_NEW RadioButton);
        r1->SetName(Core::String("r1"));
        r1->SetPosition(0, 50);
        f->AddControl(r1);
        SmartPointer<Form> g(LUMORA_NEW Form);
        g->SetName(Core::String("G"));
        g->SetPosition(450, 100);
        hud->AddForm(f.Get());
        hud->AddForm(g.Get());
        // G is added and one frame has run before it is made modal. The pointer is then moved over
        // G and two more frames give the HUD its hover state.
        Frame();
        g->SetModal(true);
        PointAt(480, 200); // over G
        Frame();
        Frame();
    }
    // Keyboard focus and hover are checked before saving, because the reload must bring both back.
    ASSERT_EQ(Core::String("ok"), hud->GetKeyboardFocus()->GetName());
    ASSERT_EQ(Core::String("G"), hud->GetHoverControl()->GetName());
    Core::MemoryFile written;
    hud->Save(written);
    hud->Clear();
    ASSERT_TRUE(hud->GetForms().empty()) << "the forms went with the HUD's references";

    // Reads from a copy of the saved bytes. Loading into the same cleared HUD must rebuild both
    // forms, restore modal, active and hover form G, and give the focus back to "ok".
    Core::MemoryFile reading(written.GetData(), written.GetSize());
    ASSERT_TRUE(hud->Load(reading));
    ASSERT_EQ(2u, hud->GetForms().size());
    Form* f = dynamic_cast<Form*>(hud->FindForm(Core::String("F")));
    Form* g = dynamic_cast<Form*>(hud->FindForm(Core::String("G")));
    ASSERT_NE(nullptr, f);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(g, hud->GetModalForm());
    EXPECT_EQ(g, hud->GetActiveForm());
    EXPECT_EQ(g, hud->GetHoverControl());
    EXPECT_EQ(Core::String("ok"), hud->GetKeyboardFocus()->GetName());
    EXPECT_TRUE(g->GetModal());
    EXPECT_FALSE(f->GetModal());

    // Made while the HUD loaded, the forms built no close button of their
    // own: their children are the loaded ones.
    EXPECT_EQ(3, f->GetControlsCount());
    // F's three children are "ok", "r1" and its close button, which FindChild finds below; G holds
    // only its close button.
    EXPECT_EQ(1, g->GetControlsCount());
    EXPECT_EQ(24.0f, f->GetCaptionHeight());
    EXPECT_EQ(Math::Color(0.25f, 0.5f, 0.75f, 1), f->GetInactiveModulationColor());
    // The picture was never set, yet it comes back as the skin path of "Gray.png" with a texture
    // and a context loaded.
    EXPECT_EQ(GUI::GetSkinFilePath(Core::String("Gray.png")), f->GetPicture());
    ASSERT_TRUE(f->GetPictureTexture());
    ASSERT_TRUE(f->GetPictureContext());
    EXPECT_EQ(Core::String("Options"), f->GetText());
    ASSERT_TRUE(f->GetCaptionImage());
    EXPECT_EQ(24.0f, f->GetCaptionImage()->GetHeight());
    // The caption lies at x 100 and y 100 + 256 - 24 = 332, which follows from the saved caption
    // height of 24.
    EXPECT_EQ(Math::Vector2D(100, 100 + 256 - 24), f->GetCaptionImage()->GetPosition());
    EXPECT_EQ(f->GetCloseButton().Get(), f->FindChild(Core::String("CloseCloseClose")));

    Button* ok = Find<Button>(*f, "ok");
    ASSERT_NE(nullptr, ok);
    // The pressed frame 3 survives the reload. The button is Focused because it held the keyboard
    // focus, and its image shows frame 3 at the saved width of 90.
    EXPECT_EQ(3u, ok->GetStateFrame(Button::Pressed));
    EXPECT_EQ(Button::Focused, ok->GetState());
    ASSERT_TRUE(ok->GetImage());
    EXPECT_EQ(3u, ok->GetImage()->GetFrame());
    EXPECT_EQ(90.0f, ok->GetImage()->GetWidth());
    EXPECT_TRUE(ok->GetArrowContext());
    EXPECT_EQ(16, ok->GetArrowTexture()->GetWidth());
    RadioButton* r1 = Find<RadioButton>(*f, "r1");
    ASSERT_NE(nullptr, r1);
    EXPECT_TRUE(r1->GetChecked());
    EXPECT_EQ(6u, r1->GetImage()->GetFrame());

    // The close button closes its form again, once.
    EXPECT_EQ(1u, g->GetCloseButton()->GetClickEvent().size());
    Frame();
    // The point 694, 344 is 244 pixels right of and below G's position of 450, 100. The button is
    // then pressed and released over two frames.
    PointAt(450 + 244, 100 + 244);
    Frame();
    Frame();
    SetButton(PAL::VK_LeftButton, true);
    Frame();
    SetButton(PAL::VK_LeftButton, false);
    Frame();
    // The click only queues G for removal; the following frame removes it, leaving F as the one
    // form and no modal form.
    EXPECT_EQ(1u, hud->GetFormsToRemove().size());
    Frame();
    ASSERT_EQ(1u, hud->GetForms().size());
    EXPECT_EQ(f, hud->GetForms()[0].Get());
    EXPECT_EQ(nullptr, hud->GetModalForm());
}

TEST_F(WidgetStream, AFormWhoseImageSlotHoldsACursorDrawsWithoutIt)
{
    SmartPointer<Form> original(LUMORA_NEW Form);
    original->SetPosition(100, 100);
    SmartPointer<GUI::Cursor> cursor(LUMORA_NEW GUI::Cursor);
    // The control record, three images, then a cursor where the right border
    // belongs; the rest of the form record follows as Save writes it.
    Core::MemoryFile written;
    // Writes the stream by hand. It holds the control record, the caption, bottom and left border
    // images, then a cursor in the right border's slot, and finally the close button.
    original->Control::Save(&written);
    written.WriteObject(original->GetCaptionImage().Get());
    written.WriteObject(original->GetBottomBorderImage().Get());
    written.WriteObject(original->GetLeftBorderImage().Get());
    written.WriteObject(cursor.Get());
    written.WriteObject(original->GetCloseButton().Get());

    SmartPointer<Form> loaded(LUMORA_NEW Form);
    Core::MemoryFile reading(written.GetData(), written.GetSize());
    loaded->Load(&reading);
    // The read sets the stream's error flag. The images read before the cursor are kept, and
    // neither the right border nor the close button is taken.
    EXPECT_TRUE(reading.HasError());
    EXPECT_TRUE(loaded->GetCaptionImage());
    EXPECT_TRUE(loaded->GetLeftBorderImage());
    EXPECT_FALSE(loaded->GetRightBorderImage());
    EXPECT_FALSE(loaded->GetCloseButton()) << "nothing is taken from a damaged stream";

    // It lays itself out, draws and goes without the missing parts.
    hud->AddForm(loaded.Get());
    // The form is sized, skinned, made half opaque, shown and run for two frames without a right
    // border or a close button.
    loaded->SetCaptionHeight(20);
    loaded->SetControlSize(Math::Vector2D(200, 200));
    loaded->SetSkin(Core::String("DefaultButtonSkin"));
    loaded->SetOpacity(0.5f);
    loaded->SetVisible(true);
    Frame();
    Frame();
    // The form's opacity reaches the caption image.
    EXPECT_EQ(0.5f, loaded->GetCaptionImage()->GetOpacity());
    // Close takes effect through the frames that follow, after which the HUD holds no form.
    loaded->Close();
    Frame();
    Frame();
    EXPECT_TRUE(hud->GetForms().empty());
}
