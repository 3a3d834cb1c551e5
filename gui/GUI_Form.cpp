/*
 * Implements the window-style form: a control framed by a caption strip, a bottom border and two
 * side borders, with a close button in the caption and a picture over its client area. Changing a
 * border size, the size or the skin repositions and resizes the four border images and the close
 * button; Draw tints the frame by whether the HUD holds the form as the active form, including a
 * short flash. Dragging starts on a mouse press over the caption and follows the mouse in
 * PreUpdate until every button is up. Save and Load write and read the same fields in the same
 * order.
 */
#include "GUI_Form.h"

#include "Core_File.h"
#include "GUI_Graphics.h"
#include "GUI_HUD.h"
#include "GUI_MousePosition.h"
#include "GUI_ResourceFolders.h"
#include "GUI_StreamReference.h"
#include "Input_Mouse.h"
#include "Renderer_TextureOGL.h"

#include <algorithm>

namespace GUI
{
// Registers the class under "GUI::Form" so streams can create a form by name.
LUMORA_IMPLEMENT_CLASS(GUI::Form, "GUI::Form")

namespace
{
// Size before the HUD-loading check, which a form made during loading keeps until Load restores
// its own.
const float DefaultSize = 64.0f;
const float FormSize = 256.0f;
const float CaptionHeight = 32.0f;
const float BorderSize = 8.0f;
// Tints of caption and borders while the form is the active form, and while
// it is not.
const Math::Color ActiveTint(2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f);
const Math::Color InactiveTint(129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f);
// The flash switches tint after this long, and stops after the second.
const float FlashToggleSeconds = 0.1f;
const float FlashSeconds = 0.8f;
// Lifts the caption text just above the frame images drawn at the form's depth, so it lands on top
// of them.
const float CaptionTextDepthOffset = 0.1f;
// The close button's side stays within these, 2 units inside the caption.
const float CloseButtonMinSide = 2.0f;
const float CloseButtonMaxSide = 20.0f;
const float CloseButtonInset = 2.0f;

// Frame indices within the skin image for each frame piece and the close button's states.
enum SkinFrame : std::uint32_t
{
    CaptionFrame = 0,
    LeftBorderFrame = 1,
    RightBorderFrame = 2,
    BottomBorderFrame = 3,
    CloseButtonFrame = 4,
    CloseButtonPressedFrame = 5,
    CloseButtonHoverFrame = 6,
};

// Each frame piece is a separate GuiImage of the shared skin, showing the one frame given and
// sized to its piece of the frame.
Core::SmartPointer<GuiImage> MakeImage(const Core::String& skin, float width, float height, std::uint32_t frame)
{
    Core::SmartPointer<GuiImage> image(LUMORA_NEW GuiImage(skin, Math::Vector2D(width, height)));
    image->SetFrame(frame);
    return image;
}

// Left, middle or right.
bool AnyMouseButtonHeld()
{
    // Without a mouse device no button counts as held, so a drag in progress ends on the next
    // PreUpdate.
    Input::Mouse* mouse = Input::GetMouse();
    if (mouse == nullptr)
        return false;
    for (std::int32_t button = 0; button < 3; ++button)
        if (mouse->IsPressed(button))
            return true;
    return false;
}
} // namespace

Form::Form()
    : Control(Math::Vector2D(0.0f, 0.0f), DefaultSize, DefaultSize), closeButtonVisible(true),
      showOnlyControls(false), flashing(false), flashPhase(true), modal(false), flashToggleTime(0.0f),
      flashElapsed(0.0f), captionHeight(CaptionHeight), bottomBorderHeight(BorderSize), leftBorderWidth(BorderSize),
      rightBorderWidth(BorderSize), inactiveModulationColor(0.0f, 0.0f, 0.0f, 1.0f), dragging(false)
{
    // While the HUD is loading, construction stops here with the 64 by 64 size, no skin, images,
    // close button or picture; Load then reads the images, button and fields from the stream.
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->IsLoading())
        return;

    width = FormSize;
    height = FormSize;

    skinName = "DefaultFormSkin";
    const Core::String skin = GetSkinPath(skinName);
    // With the defaults, 256 - 32 - 8 = 216: the side borders fill the height between caption and
    // bottom border.
    const float sideHeight = height - captionHeight - bottomBorderHeight;
    captionImage = MakeImage(skin, width, captionHeight, CaptionFrame);
    bottomBorderImage = MakeImage(skin, width, bottomBorderHeight, BottomBorderFrame);
    leftBorderImage = MakeImage(skin, leftBorderWidth, sideHeight, LeftBorderFrame);
    rightBorderImage = MakeImage(skin, rightBorderWidth, sideHeight, RightBorderFrame);

    // The button is also held by closeButton, so the form can resize and reskin it after
    // AddControl.
    closeButton = LUMORA_NEW Button;
    SizeCloseButton();
    PlaceCloseButton();
    closeButton->SetSkin(skinName);
    closeButton->SetNormalFrame(CloseButtonFrame);
    closeButton->SetPressedFrame(CloseButtonPressedFrame);
    closeButton->SetHoverFrame(CloseButtonHoverFrame);
    closeButton->SetDisabledFrame(CloseButtonFrame);
    closeButton->SetFocusedFrame(CloseButtonFrame);
    closeButton->RefreshImage();
    closeButton->SetTabStop(false);
    // Clipped by the whole form, so that it shows on the caption.
    closeButton->SetClipMode(ClippedByParent);
    closeButton->SetName(Core::String("CloseCloseClose"));
    closeButton->SetClickOnEnter(false);
    // The handler is added before AddControl; Load adds it again after reading the button, because
    // a loaded control carries no handlers.
    AddHandler(closeButton->GetClickEvent(), this, &Form::OnCloseButtonClicked);
    AddControl(Core::SmartPointer<Control>(closeButton.Get()));

    // Every new form starts with the Gray.png picture from the skin folder.
    picturePath = GetSkinFilePath(Core::String("Gray.png"));
    pictureTexture = Renderer::CreateTexture(picturePath, true);
    pictureContext = LUMORA_NEW Engine::TextRenderContext;

    // Positions the border images; the constructor's Control base had none to place.
    SetPosition(Math::Vector2D(0.0f, 0.0f));
    SetFont(Core::String("DefaultFont"));

    modulationColor = ActiveTint;
    inactiveModulationColor = InactiveTint;
}

Form::~Form()
{
}

void Form::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Form");
}

void Form::OnOpen()
{
}

void Form::OnClose()
{
}

void Form::PlaceImages()
{
    // The frame is placed in absolute coordinates with y upward: the bottom border sits at the
    // form's origin and the caption at its top edge.
    const Math::Vector2D at = GetAbsolutePosition();
    if (captionImage)
        captionImage->SetPosition(Math::Vector2D(at.x, at.y + height - captionHeight));
    if (bottomBorderImage)
        bottomBorderImage->SetPosition(at);
    if (leftBorderImage)
        leftBorderImage->SetPosition(Math::Vector2D(at.x, at.y + bottomBorderHeight));
    if (rightBorderImage)
        rightBorderImage->SetPosition(Math::Vector2D(at.x + width - rightBorderWidth, at.y + bottomBorderHeight));
}

void Form::LayoutBorderImages()
{
    // Applies the current border sizes to the images; the side borders span what the caption and
    // bottom border leave, 216 for a 256-high form with 32 and 8.
    const float sideHeight = height - captionHeight - bottomBorderHeight;
    const struct
    {
        GuiImage* image;
        float width;
        float height;
    } layout[] = {{captionImage.Get(), width, captionHeight},
                  {bottomBorderImage.Get(), width, bottomBorderHeight},
                  {leftBorderImage.Get(), leftBorderWidth, sideHeight},
                  {rightBorderImage.Get(), rightBorderWidth, sideHeight}};
    for (const auto& entry : layout)
        if (entry.image != nullptr)
        {
            entry.image->SetWidth(entry.width);
            entry.image->SetHeight(entry.height);
        }
}

void Form::SizeCloseButton()
{
    if (!closeButton)
        return;
    // Clamped to between 2 and 20: a 32-high caption gives min(max(30, 2), 20) = 20, and a 3-high
    // caption gives 2.
    const float side = std::min(std::max(captionHeight - CloseButtonInset, CloseButtonMinSide), CloseButtonMaxSide);
    closeButton->SetControlSize(Math::Vector2D(side, side));
}

void Form::PlaceCloseButton()
{
    // Returns when the button is null, as in a form built during HUD loading or loaded without a
    // button.
    if (!closeButton)
        return;
    // Relative to the client area's origin, as every child is placed.
    closeButton->SetPosition(width - leftBorderWidth - closeButton->GetWidth() - CloseButtonInset,
                             height - bottomBorderHeight - closeButton->GetHeight() - CloseButtonInset);
}

void Form::SetPosition(const Math::Vector2D& position_)
{
    // The base call moves the control; the images are then placed at the new absolute position,
    // since they are not children.
    Control::SetPosition(position_);
    PlaceImages();
}

void Form::ApplyCloseButtonVisibility()
{
    // Shown only when the form is visible, the frame is drawn (not showing only controls) and the
    // flag allows it; all three setters pass through here.
    if (closeButton)
        closeButton->SetVisible(IsVisible() && !showOnlyControls ? closeButtonVisible : false);
}

void Form::SetVisible(bool visible_)
{
    Control::SetVisible(visible_);
    ApplyCloseButtonVisibility();
}

void Form::SetCloseButtonVisible(bool visible_)
{
    closeButtonVisible = visible_;
    ApplyCloseButtonVisibility();
}

void Form::SetShowOnlyControls(bool show)
{
    showOnlyControls = show;
    ApplyCloseButtonVisibility();
}

void Form::RelayoutBorders()
{
    // Reapplying the current position repositions the border images for the new border sizes
    // before the images are resized and the button is placed again.
    SetPosition(position);
    LayoutBorderImages();
    SizeCloseButton();
    PlaceCloseButton();
    UpdatePosition();
}

void Form::SetCaptionHeight(float height_)
{
    captionHeight = height_;
    RelayoutBorders();
}

void Form::SetBottomBorderHeight(float height_)
{
    bottomBorderHeight = height_;
    RelayoutBorders();
}

void Form::SetLeftBorderWidth(float width_)
{
    leftBorderWidth = width_;
    RelayoutBorders();
}

void Form::SetRightBorderWidth(float width_)
{
    rightBorderWidth = width_;
    RelayoutBorders();
}

bool Form::IsMouseOverCaption() const
{
    const Math::Vector2D at = GetAbsolutePosition();
    // The caption strip in absolute coordinates, narrowed to the parent's visible client area;
    // when the two do not overlap the mouse cannot be over the caption.
    NRectangle strip(at.x, at.y + height - captionHeight, width, captionHeight);
    if (parent != nullptr && !NRectangle::Intersect(strip, strip, parent->GetVisibleClientRectangle()))
        return false;
    const Math::Vector2D mouse = GetMousePosition();
    return strip.IsInside(mouse.x, mouse.y);
}

void Form::OnMouseUp(MouseEventArgs* args)
{
    if (dragging)
    {
        // Releasing ends a drag and clears the offset the next drag would otherwise reuse.
        dragging = false;
        dragOffset = Math::Vector2D(0.0f, 0.0f);
    }
    Control::OnMouseUp(args);
}

void Form::OnMouseDown(MouseEventArgs* args)
{
    // A press that is not on the caption, or on a form showing only its controls, cancels any
    // drag.
    if (IsMouseOverCaption() && !showOnlyControls)
    {
        dragging = true;
        // The grab offset keeps the pressed point under the mouse: at position (100, 50) with the
        // mouse at (130, 290) the offset is (30, 240), and a mouse at (140, 300) then puts the
        // form at (110, 60).
        dragOffset = GetMousePosition() - position;
    }
    else
    {
        dragging = false;
        dragOffset = Math::Vector2D(0.0f, 0.0f);
    }
    Control::OnMouseDown(args);
}

void Form::PreUpdate(float)
{
    if (!dragging)
        return;
    // A release the form never heard of (it arrived while a modal form
    // blocked the form) ends the drag too: no form stays glued to the mouse.
    if (!AnyMouseButtonHeld())
    {
        dragging = false;
        dragOffset = Math::Vector2D(0.0f, 0.0f);
        return;
    }
    // The form moves only on frames where the mouse reports movement, by the offset taken at the
    // press.
    Input::Mouse* mouse = Input::GetMouse();
    if (mouse != nullptr && mouse->IsMoved())
        SetPosition(GetMousePosition() - dragOffset);
}

void Form::OnResize()
{
    // Sizes first, then the button, then the images' positions, so everything matches the new
    // width and height before the base resize handling.
    LayoutBorderImages();
    SizeCloseButton();
    PlaceCloseButton();
    SetPosition(position);
    Control::OnResize();
}

void Form::OnSkinChanged()
{
    // Each existing image is swapped for a reskinned copy of itself; a null piece stays null.
    const Core::String skin = GetSkinPath(skinName);
    for (Core::SmartPointer<GuiImage>* image : {&captionImage, &bottomBorderImage, &leftBorderImage, &rightBorderImage})
        if (*image)
            *image = GuiImage::CreateReskinned(skin, **image);
    if (closeButton)
        closeButton->SetSkin(skinName);
    SetPosition(position);
}

Math::Color Form::FrameTint(float dt)
{
    // An inactive form always gets the inactive tint, and its flash counters are not advanced
    // while it stays inactive.
    const bool active = IsActiveForm();
    Math::Color tint = active ? modulationColor : inactiveModulationColor;
    if (!active || !flashing)
        return tint;
    // Toggle time accumulates per frame and resets after passing 0.1 seconds: with dt 0.04 the
    // tint switches on the third frame.
    flashToggleTime += dt;
    if (flashToggleTime > FlashToggleSeconds)
    {
        flashToggleTime = 0.0f;
        flashPhase = !flashPhase;
    }
    // flashPhase starts true, so a flash opens with the inactive tint and then alternates.
    tint = flashPhase ? inactiveModulationColor : modulationColor;
    flashElapsed += dt;
    // After more than 0.8 seconds of flashing the counters and phase reset and the active tint
    // returns.
    if (flashElapsed > FlashSeconds)
    {
        flashToggleTime = 0.0f;
        flashElapsed = 0.0f;
        flashing = false;
        flashPhase = true;
        tint = modulationColor;
    }
    return tint;
}

void Form::Draw(float dt)
{
    Graphics* graphics = CurrentGraphics;
    // A form that shows only its controls draws no frame, picture or caption text; its children
    // are drawn apart from this method.
    if (showOnlyControls || !IsVisible() || graphics == nullptr)
        return;
    const float d = GetDepth();
    const Math::Color tint = FrameTint(dt);
    GuiImage* const images[] = {captionImage.Get(), bottomBorderImage.Get(), leftBorderImage.Get(),
                                rightBorderImage.Get()};
    // Frame images are clipped to the parent's client area, or to the whole screen for a top-level
    // form.
    const NRectangle clip =
        parent != nullptr ? parent->GetClientRectangle()
                          : NRectangle(0.0f, 0.0f, float(graphics->GetScreenWidth()), float(graphics->GetScreenHeight()));
    for (GuiImage* image : images)
        if (image != nullptr)
        {
            image->SetDepth(d);
            image->SetColor(tint);
            image->Draw(clip);
        }
    DrawPicture(*graphics, d);
    DrawCaptionText(*graphics, d);
}

void Form::DrawPicture(Graphics& graphics, float d)
{
    graphics.Reset();
    // The picture follows the caption image's opacity, which OnOpacityChanged keeps equal to the
    // form's effective opacity; without a caption it uses that opacity directly.
    graphics.SetOpacity(captionImage ? captionImage->GetOpacity() : GetEffectiveOpacity());
    graphics.SetDepth(d);
    graphics.SetSmooth(true);
    if (pictureContext)
    {
        // The whole picture over the visible client area, untinted.
        graphics.DrawImage(*pictureContext, TRectangle(visibleClientRectangle), pictureTexture);
        graphics.Submit(pictureContext);
    }
    graphics.SetSmooth(false);
}

void Form::DrawCaptionText(Graphics& graphics, float d)
{
    if (!captionImage)
        return;
    // Text is clipped to the caption's centre patch, so it does not run onto the caption edges or
    // the close button area outside it.
    const NRectangle& patch = captionImage->GetCentrePatch();
    graphics.SetClipRectangle(patch);
    graphics.SetFont(font);
    graphics.SetDepth(d + CaptionTextDepthOffset);
    graphics.SetColor(textModulationColor);
    // From the patch's left edge; centred only vertically, and only when the
    // line fits.
    const float lineHeight = font ? font->GetLineHeight() : 0.0f;
    const float x = patch.left;
    // Example: a 24-high patch and a 16-high line start the text 4 above the patch bottom; a
    // 30-high line starts at the bottom itself.
    const float y = lineHeight < patch.height ? patch.bottom + (patch.height - lineHeight) * 0.5f : patch.bottom;
    graphics.DrawText(*stringContext, x, y, text, font.Get());
    graphics.SubmitText(stringContext);
}

Math::Vector2D Form::GetClientOffset() const
{
    // Children are offset past the left and bottom borders, matching the client rectangle below.
    return Math::Vector2D(leftBorderWidth, bottomBorderHeight);
}

void Form::UpdatePosition()
{
    // Images first, since the base update moves only the children.
    PlaceImages();
    Control::UpdatePosition();
}

void Form::OnOpacityChanged()
{
    // The close button gets the same opacity along with the four frame images.
    const float o = GetEffectiveOpacity();
    for (GuiImage* image :
         {captionImage.Get(), bottomBorderImage.Get(), leftBorderImage.Get(), rightBorderImage.Get()})
        if (image != nullptr)
            image->SetOpacity(o);
    if (closeButton)
        closeButton->SetOpacity(o);
}

void Form::Deactivate()
{
    // A disabled form keeps its tab position and its children stay as they are.
    if (!IsEnabled())
        return;
    ResetTabPosition();
    // Iterates a copy of the child list, so the loop stays valid if a child's Deactivate changes
    // the form's children.
    const ControlVector snapshot(children);
    for (const Core::SmartPointer<Control>& child : snapshot)
        child->Deactivate();
}

void Form::UpdateClientRectangle()
{
    // With 8-wide borders and a 32-high caption, a 256 by 256 form gets a client area 240 wide and
    // 216 high, starting 8 right of and 8 above its bottom-left corner.
    clientRectangle = NRectangle(rectangle.left + leftBorderWidth, rectangle.bottom + bottomBorderHeight,
                                 rectangle.width - rightBorderWidth - leftBorderWidth,
                                 rectangle.height - captionHeight - bottomBorderHeight);
}

void Form::Close()
{
    // The OnClose hook runs while the form is still whole, before Destroy.
    OnClose();
    Destroy();
}

void Form::OnCloseButtonClicked(Control*)
{
    Close();
}

void Form::StartFlash()
{
    HUD* hud = HUD::GetInstance();
    // Only the HUD's active form flashes, and a call during a flash does not restart it.
    if (hud != nullptr && hud->GetActiveForm() == this && !flashing)
        flashing = true;
}

void Form::SetModal(bool modal_)
{
    // Setting the current value again does nothing, so the HUD is not asked twice.
    if (modal_ == modal)
        return;
    modal = modal_;
    HUD* hud = HUD::GetInstance();
    if (hud == nullptr)
        return;
    if (modal)
    {
        // The previous modal form keeps its other HUD slots.
        Form* previous = dynamic_cast<Form*>(hud->GetModalForm());
        // The previous form's flag is cleared directly rather than through SetModal, so its own
        // call cannot clear the HUD slot this form is taking.
        if (previous != nullptr && previous != this)
            previous->modal = false;
        hud->SetModalForm(this);
    }
    else if (hud->GetModalForm() == this)
    {
        hud->SetModalForm(nullptr);
    }
}

void Form::SetPicture(const Core::BasicString& path)
{
    picturePath = path;
    // A new render context accompanies each new picture texture.
    pictureTexture = Renderer::CreateTexture(picturePath, true);
    pictureContext = LUMORA_NEW Engine::TextRenderContext;
}

void Form::Save(Core::File* file)
{
    // The field order after the base data must match Load exactly: images, close button, picture
    // path, five flags, six floats, inactive tint, drag flag, drag offset.
    Control::Save(file);
    for (GuiImage* image :
         {captionImage.Get(), bottomBorderImage.Get(), leftBorderImage.Get(), rightBorderImage.Get()})
        file->WriteObject(image);
    file->WriteObject(closeButton.Get());
    Core::WriteString(*file, picturePath);
    for (bool flag : {closeButtonVisible, showOnlyControls, flashing, flashPhase, modal})
        file->WriteValue(flag);
    for (float value :
         {flashToggleTime, flashElapsed, captionHeight, bottomBorderHeight, leftBorderWidth, rightBorderWidth})
        file->WriteValue(value);
    *file << inactiveModulationColor;
    file->WriteValue(dragging);
    *file << dragOffset;
}

void Form::Load(Core::File* file)
{
    // Reads in the same order Save wrote; each reference reader yields null for an object the
    // stream cannot supply.
    Control::Load(file);
    for (Core::SmartPointer<GuiImage>* image : {&captionImage, &bottomBorderImage, &leftBorderImage, &rightBorderImage})
        *image = ReadReference<GuiImage>(*file);
    closeButton = ReadReference<Button>(*file);
    // A close button that holds this form would never free.
    if (closeButton && IsReachedFrom(closeButton.Get()))
        closeButton.Reset();
    Core::ReadString(*file, picturePath);
    for (bool* flag : {&closeButtonVisible, &showOnlyControls, &flashing, &flashPhase, &modal})
        file->ReadValue(*flag);
    for (float* value :
         {&flashToggleTime, &flashElapsed, &captionHeight, &bottomBorderHeight, &leftBorderWidth, &rightBorderWidth})
        file->ReadValue(*value);
    *file >> inactiveModulationColor;
    file->ReadValue(dragging);
    *file >> dragOffset;

    // The texture is looked up again from the loaded path, and the picture gets a fresh render
    // context.
    pictureTexture = Renderer::CreateTexture(picturePath, true);
    pictureContext = LUMORA_NEW Engine::TextRenderContext;
    // A loaded control has no handlers; an equal one is never added twice.
    if (closeButton)
        AddHandler(closeButton->GetClickEvent(), this, &Form::OnCloseButtonClicked);
}
} // namespace GUI
