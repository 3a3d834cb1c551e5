/*
 * Builds the push button on top of Control. Each mouse and click hook is forwarded to Control only
 * while IsEnabled holds. The enter, leave, up, down, enable, activate and deactivate hooks also
 * set the state field. Draw turns that state into an image frame through GetStateFrame on every
 * frame, so the look follows the state with no separate refresh. Changes to position, visibility,
 * colour, size and opacity are pushed into the image as they happen.
 */
#include "GUI_Button.h"

#include "Core_File.h"
#include "GUI_Graphics.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"
#include "GUI_StreamReference.h"
#include "Input_Mouse.h"
#include "Renderer_TextureOGL.h"

#include <algorithm>

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::Button, "GUI::Button")

namespace
{
const float DefaultSize = 64.0f;
const Math::Vector2D ImageSize(75.0f, 25.0f);
// The text of a disabled button, whatever its text colour.
const Math::Color DisabledTextColor(172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f);
// In front of the image: the arrow, and the text in front of it.
const float ArrowDepthOffset = 0.01f;
const float TextDepthOffset = 0.1f;
// Added after centring, so the text sits two units to the right of the centre of the image's
// patch.
const float TextShift = 2.0f;
} // namespace

Button::Button()
    : Control(Math::Vector2D(0.0f, 0.0f), DefaultSize, DefaultSize), normalFrame(0), pressedFrame(1), hoverFrame(2),
      disabledFrame(4), focusedFrame(3), state(Normal)
{
    // While the HUD loads, the constructor returns with no font, skin name, image or arrows. Every
    // later use of image or arrowContext checks for it, and Load fills them in.
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->IsLoading())
        return;
    SetFont(Core::String("DefaultFont"));
    skinName = "DefaultButtonSkin";
    image = LUMORA_NEW GuiImage(GetSkinPath(skinName), ImageSize);
    image->SetPosition(Math::Vector2D(0.0f, 0.0f));
    // Control's constructor leaves focused false, so a new button always starts Normal here.
    state = focused ? Focused : Normal;
    LoadArrows();
}

Button::~Button()
{
}

void Button::LoadArrows()
{
    arrowTexture = Renderer::CreateTexture(GetOverlayPath(Core::String("ComboDown.png")), true);
    arrowDisabledTexture = Renderer::CreateTexture(GetOverlayPath(Core::String("ComboDownDisabled.png")), true);
    arrowContext = LUMORA_NEW Engine::TextRenderContext;
}

void Button::PushToScript(lua_State* state_)
{
    PushPointerToScript(state_, this, "Button");
}

void Button::SetPosition(const Math::Vector2D& position_)
{
    Control::SetPosition(position_);
    if (image)
        image->SetPosition(GetAbsolutePosition());
}

void Button::SetVisible(bool visible_)
{
    Control::SetVisible(visible_);
    if (image)
        image->SetVisible(visible_);
}

void Button::SetModulationColor(const Math::Color& color)
{
    Control::SetModulationColor(color);
    if (image)
        image->SetColor(color);
}

void Button::OnClick()
{
    if (IsEnabled())
        Control::OnClick();
}

void Button::OnReservedEvent()
{
    if (IsEnabled())
        Control::OnReservedEvent();
}

void Button::OnMouseClick()
{
    if (IsEnabled())
        Control::OnMouseClick();
}

void Button::OnMouseDoubleClick()
{
    if (IsEnabled())
        Control::OnMouseDoubleClick();
}

void Button::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    state = Hover;
    Control::OnMouseEnter();
}

void Button::OnMouseHover()
{
    if (IsEnabled())
        Control::OnMouseHover();
}

void Button::OnMouseLeave()
{
    if (!IsEnabled())
        return;
    // Leaving shows the focused frame while the button holds keyboard focus, and the normal frame
    // otherwise.
    state = focused ? Focused : Normal;
    Control::OnMouseLeave();
}

void Button::OnMouseMove(MouseEventArgs* args)
{
    if (IsEnabled())
        Control::OnMouseMove(args);
}

void Button::OnMouseUp(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    state = Hover;
    Control::OnMouseUp(args);
}

void Button::OnMouseDown(MouseEventArgs* args)
{
    if (!IsEnabled())
        return;
    // Set before Control::OnMouseDown, which may move focus and call Activate. Activate then sees
    // a hovered button with the left button held and keeps Pressed.
    state = Pressed;
    Control::OnMouseDown(args);
}

void Button::OnResize()
{
    if (image)
    {
        image->SetWidth(width);
        image->SetHeight(height);
    }
    Control::OnResize();
}

void Button::OnSkinChanged()
{
    if (image)
        image = GuiImage::CreateReskinned(GetSkinPath(skinName), *image);
}

void Button::UpdatePosition()
{
    if (image)
        image->SetPosition(GetAbsolutePosition());
    Control::UpdatePosition();
}

void Button::OnEnabledChanged()
{
    // IsEnabled includes the ancestors, and SetEnabled runs this hook over the whole subtree. So a
    // button under a disabled parent turns Disabled too.
    state = IsEnabled() ? Normal : Disabled;
}

void Button::OnOpacityChanged()
{
    if (image)
        image->SetOpacity(GetEffectiveOpacity());
}

void Button::Activate()
{
    if (!IsEnabled())
        return;
    Control::Activate();
    Input::Mouse* mouse = Input::GetMouse();
    const bool pressing = IsHovered() && mouse != nullptr && mouse->IsPressed(MouseEventArgs::Left);
    if (!pressing)
        state = Focused;
}

void Button::Deactivate()
{
    if (!IsEnabled())
        return;
    Control::Deactivate();
    // Normal even when the pointer is still over the button.
    state = Normal;
}

// Maps by name, not by number. Disabled is 3 and Focused is 4, yet their frames default to 4 and
// 3, as the skin lays them out. Any unknown state gets the normal frame.
std::uint32_t Button::GetStateFrame(std::int32_t state_) const
{
    switch (state_)
    {
    case Pressed:
        return pressedFrame;
    case Hover:
        return hoverFrame;
    case Disabled:
        return disabledFrame;
    case Focused:
        return focusedFrame;
    default:
        return normalFrame;
    }
}

void Button::ApplyStateFrame()
{
    if (image)
        image->SetFrame(GetStateFrame(state));
}

void Button::RefreshImage()
{
    ApplyStateFrame();
    if (image)
    {
        image->RebuildPositions();
        image->RebuildGeometry();
    }
}

void Button::Draw(float)
{
    Graphics* graphics = CurrentGraphics;
    if (!IsVisible() || graphics == nullptr)
        return;
    const float d = GetDepth();
    // Applied on every draw, so a state change shows on the next frame without calling
    // RefreshImage.
    ApplyStateFrame();
    const NRectangle clip = GetDrawClipRectangle();
    if (image)
    {
        image->SetDepth(d);
        image->Draw(clip);
    }
    const float o = GetEffectiveOpacity();

    // The text is placed inside the image's centre patch, so a button without an image draws no
    // text.
    if (!text.empty() && image)
    {
        const NRectangle& patch = image->GetCentrePatch();
        NRectangle textClip;
        // The overlap, even when empty: then nothing of the text shows.
        NRectangle::Intersect(textClip, patch, clip);
        graphics->Reset();
        graphics->SetOpacity(o);
        graphics->SetClipRectangle(textClip);
        graphics->SetColor(IsEnabled() ? textModulationColor : DisabledTextColor);
        graphics->SetDepth(d + TextDepthOffset);
        float textWidth = 0.0f;
        float textHeight = 0.0f;
        float lineHeight = 0.0f;
        // With no font, the width and line height stay 0, and the text origin falls on the centre
        // of the patch.
        if (font)
        {
            font->MeasureText(text, textWidth, textHeight);
            lineHeight = font->GetLineHeight();
        }
        // With a patch left of 10 and width of 60 and a text width of 40, x = 10 + 10 = 20, then
        // 22 after TextShift. Text wider than the patch starts at its left edge.
        float x = patch.width > textWidth ? patch.left + (patch.width - textWidth) * 0.5f : patch.left;
        // With a patch bottom of 5, a height of 25 and a line height of 15, y = 5 + 5 = 10.
        const float y = patch.height > lineHeight ? patch.bottom + (patch.height - lineHeight) * 0.5f : patch.bottom;
        x += TextShift;
        graphics->DrawText(*stringContext, x, y, text, font.Get());
        graphics->SubmitText(stringContext);
    }

    // The arrow draws only for a button that passes presses to its parent, and only once
    // LoadArrows has made its context.
    if (passesToParent && arrowContext)
    {
        graphics->Reset();
        graphics->SetOpacity(o);
        graphics->SetClipRectangle(clip);
        graphics->SetDepth(d + ArrowDepthOffset);
        graphics->SetSmooth(true);
        graphics->SetColor(modulationColor);
        const Math::Vector2D absolute = GetAbsolutePosition();
        // For a 100 by 20 button and a 16-wide arrow texture, side = 16 and the square sits 42 in
        // and 2 down from the button's corner.
        float side = std::min(width, height);
        if (arrowTexture)
            side = std::min(side, float(arrowTexture->GetWidth()));
        const TRectangle square(absolute.x + (width - side) * 0.5f, absolute.y + (height - side) * 0.5f, side, side);
        graphics->DrawImage(*arrowContext, square, IsEnabled() ? arrowTexture : arrowDisabledTexture);
        graphics->Submit(arrowContext);
        graphics->SetSmooth(false);
    }
}

void Button::Save(Core::File* file)
{
    Control::Save(file);
    // Load reads these fields in exactly this order, so the two lists must change together.
    for (std::uint32_t value : {normalFrame, pressedFrame, hoverFrame, disabledFrame, focusedFrame})
        file->WriteValue(value);
    file->WriteValue(state);
    file->WriteObject(image.Get());
}

void Button::Load(Core::File* file)
{
    Control::Load(file);
    for (std::uint32_t* value : {&normalFrame, &pressedFrame, &hoverFrame, &disabledFrame, &focusedFrame})
        file->ReadValue(*value);
    file->ReadValue(state);
    image = ReadReference<GuiImage>(*file);
    // The arrow textures and their context are not part of the stream, so they are made again.
    LoadArrows();
}
} // namespace GUI
