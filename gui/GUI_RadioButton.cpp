/*
 * Implements the radio button control around one skinned image. Changes to position, visibility,
 * colour, opacity and size are copied onto the image, and ShowLook picks the image's frame from a
 * look plus the checked offset. Mouse and activation handlers pass on to Control only while the
 * button is enabled, and they switch the look around that call. Save and Load must use the same
 * order: the Control record, then the image reference, then the checked flag.
 */
#include "GUI_RadioButton.h"

#include "Core_File.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"
#include "GUI_StreamReference.h"

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::RadioButton, "GUI::RadioButton")

namespace
{
const float DefaultSize = 64.0f;
const float Side = 13.0f;
} // namespace

RadioButton::RadioButton() : Control(Math::Vector2D(0.0f, 0.0f), DefaultSize, DefaultSize), checked(false)
{
    // During a load, Load assigns the image from the stream, so an image built here would be
    // thrown away. The image stays null until then, which is why every use of it below checks for
    // null.
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->IsLoading())
        return;
    width = Side;
    height = Side;
    // Stored without a resize; the rectangles follow the size at once.
    UpdateOwnRectangles();
    image = LUMORA_NEW GuiImage(GetSkinPath(Core::String("DefaultRadioButtonSkin")), Math::Vector2D(Side, Side));
    image->SetPosition(Math::Vector2D(0.0f, 0.0f));
    // checked is still false here, so CheckedFrame adds nothing: a new unfocused button shows
    // frame 1.
    ShowLook(focused ? FocusedLook : NormalLook);
}

RadioButton::~RadioButton()
{
}

void RadioButton::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "RadioButton");
}

void RadioButton::ShowLook(std::uint32_t look)
{
    // While the button is checked, the frame moves on by CheckedOffset: HoverLook 3 shows frame 8.
    // With no image, the look is not shown.
    if (image)
        image->SetFrame(CheckedFrame(look));
}

void RadioButton::SetPosition(const Math::Vector2D& position_)
{
    // The base stores the new position first, so GetAbsolutePosition already gives the new place
    // when the image is moved.
    Control::SetPosition(position_);
    if (image)
        image->SetPosition(GetAbsolutePosition());
}

void RadioButton::SetVisible(bool visible_)
{
    Control::SetVisible(visible_);
    if (image)
        image->SetVisible(visible_);
}

void RadioButton::SetModulationColor(const Math::Color& color)
{
    Control::SetModulationColor(color);
    if (image)
        image->SetColor(color);
}

void RadioButton::OnClick()
{
    // The button is checked before the base call, so click handlers already see it checked and its
    // siblings unchecked.
    if (!IsEnabled())
        return;
    SetChecked(true);
    Control::OnClick();
}

void RadioButton::OnReservedEvent()
{
    if (IsEnabled())
        Control::OnReservedEvent();
}

void RadioButton::OnMouseClick()
{
    if (IsEnabled())
        Control::OnMouseClick();
}

void RadioButton::OnMouseDoubleClick()
{
    if (IsEnabled())
        Control::OnMouseDoubleClick();
}

void RadioButton::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    ShowLook(HoverLook);
    Control::OnMouseEnter();
}

void RadioButton::OnMouseHover()
{
    if (IsEnabled())
        Control::OnMouseHover();
}

void RadioButton::OnMouseLeave()
{
    if (!IsEnabled())
        return;
    ShowLook(focused ? FocusedLook : NormalLook);
    Control::OnMouseLeave();
}

void RadioButton::OnMouseMove(MouseEventArgs* args)
{
    if (IsEnabled())
        Control::OnMouseMove(args);
}

void RadioButton::OnMouseUp(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    ShowLook(HoverLook);
    Control::OnMouseUp(args);
}

void RadioButton::OnMouseDown(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    ShowLook(PressedLook);
    Control::OnMouseDown(args);
}

void RadioButton::OnResize()
{
    if (image)
    {
        image->SetWidth(width);
        image->SetHeight(height);
    }
    Control::OnResize();
}

void RadioButton::OnSkinChanged()
{
    if (image)
        image = GuiImage::CreateReskinned(GetSkinPath(skinName), *image);
}

void RadioButton::Draw(float)
{
    if (!IsVisible() || !image)
        return;
    image->SetDepth(GetDepth());
    image->Draw(GetDrawClipRectangle());
}

void RadioButton::UpdatePosition()
{
    if (image)
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void RadioButton::OnEnabledChanged()
{
    ShowLook(IsEnabled() ? NormalLook : DisabledLook);
}

void RadioButton::OnOpacityChanged()
{
    if (image)
        image->SetOpacity(GetEffectiveOpacity());
}

void RadioButton::Activate()
{
    if (!IsEnabled())
        return;
    Control::Activate();
    ShowLook(FocusedLook);
}

void RadioButton::Deactivate()
{
    if (!IsEnabled())
        return;
    Control::Deactivate();
    ShowLook(NormalLook);
}

void RadioButton::OnChecked()
{
    checkedEvent.Raise(this);
}

void RadioButton::SetChecked(bool checked_)
{
    // Only a change from unchecked to checked raises the event and walks the siblings. The event
    // fires before the siblings are unchecked, so a handler may still see another checked button.
    // Each sibling's SetChecked(false) takes the else branch, so the walk goes no deeper.
    if (!checked && checked_)
    {
        checked = true;
        OnChecked();
        if (parent != nullptr)
        {
            // Over a snapshot: a handler may change the parent's children.
            const ControlVector siblings(parent->GetChildren());
            for (const Core::SmartPointer<Control>& sibling : siblings)
            {
                RadioButton* other = dynamic_cast<RadioButton*>(sibling.Get());
                // This button is already checked at this point, so without the other != this test
                // it would uncheck itself.
                if (other != nullptr && other != this && other->checked)
                    other->SetChecked(false);
            }
        }
    }
    else
    {
        checked = checked_;
    }
    // The focused look wins over the disabled one: a focused checked button shows frame 5, and a
    // disabled checked one shows frame 7.
    ShowLook(focused ? FocusedLook : !IsEnabled() ? DisabledLook : NormalLook);
}

void RadioButton::Save(Core::File* file)
{
    Control::Save(file);
    file->WriteObject(image.Get());
    file->WriteValue(checked);
}

void RadioButton::Load(Core::File* file)
{
    Control::Load(file);
    // If the stream is damaged or holds another class, the image is null and the button draws
    // nothing.
    image = ReadReference<GuiImage>(*file);
    file->ReadValue(checked);
}
} // namespace GUI
