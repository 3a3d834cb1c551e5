#pragma once
// The toolkit's window: a control with a caption bar, left, right and bottom
// borders and a close button, all drawn from one skin, and a background
// picture behind its client area. Children are laid out from the bottom-left
// corner of the client area. The form moves while its caption is dragged,
// can be made modal, flashes for attention when the user presses elsewhere
// while it is modal, and closes through its close button or Close.
//
// A skin for forms holds at least seven frames: 0 caption, 1 left border,
// 2 right border, 3 bottom border, 4 close button (normal, focused,
// disabled), 5 close button pressed, 6 close button hovered.

#include "GUI_Button.h"
#include "GUI_Control.h"
#include "GUI_GuiImage.h"
#include "Engine_TextRenderContext.h"
#include "Renderer_ITexture.h"

namespace GUI
{
class Graphics;

class Form : public Control
{
    LUMORA_DECLARE_CLASS(Form)

public:
    // 256 by 256 at (0, 0): a caption of 32 and borders of 8 from the skin
    // "DefaultFormSkin", the close button "CloseCloseClose" (no tab stop,
    // shown on the caption, deaf to Enter), the skins folder's "Gray.png"
    // behind the client area, the font "DefaultFont", tinted blue while it
    // is the active form and pale blue otherwise. A form made while the HUD
    // loads a saved state builds nothing: its Load does.
    Form();
    ~Form() override;

    // A script object of the script type "Form".
    void PushToScript(lua_State* state) override;
    // The control record, then the form record: the four images and the
    // close button (object references), the picture's path, the flags, the
    // flash timers, the border sizes, the inactive tint, the drag state. Load
    // reads them, loads the picture again and subscribes to the close
    // button's click again (once).
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    void SetPosition(const Math::Vector2D& position) override;
    using Control::SetPosition;
    // Then the close button is shown only while the form is visible, draws
    // its own parts and wants it shown.
    void SetVisible(bool visible) override;
    // A release ends a drag.
    void OnMouseUp(MouseEventArgs* args) override;
    // A press on the caption starts a drag (not while only the controls are
    // shown).
    void OnMouseDown(MouseEventArgs* args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    // Follows the mouse while dragged.
    void PreUpdate(float dt) override;
    // Caption, borders, picture and caption text.
    void Draw(float dt) override;
    // (left border width, bottom border height).
    Math::Vector2D GetClientOffset() const override;
    void UpdatePosition() override;
    void OnOpacityChanged() override;
    // When enabled: no current tab stop, and every child deactivated; the
    // form's own focus stays.
    void Deactivate() override;
    // Without caption and borders.
    void UpdateClientRectangle() override;

    // Called by the HUD when it takes the form in; nothing here.
    virtual void OnOpen();
    // Called before the form is handed to the HUD for removal; nothing here.
    virtual void OnClose();

    // OnClose, then the HUD destroys the form at the end of its next update.
    void Close();
    // Starts the attention flash when the form is the HUD's active form and
    // no flash runs.
    void StartFlash();

    // The HUD's modal form (which blocks every other control): a form made
    // modal takes the place of the previous one, whose flag is cleared.
    void SetModal(bool modal);
    bool GetModal() const { return modal; }
    void SetShowOnlyControls(bool show);
    bool GetShowOnlyControls() const { return showOnlyControls; }
    // The path as given: no folder is put before it.
    void SetPicture(const Core::BasicString& path);
    const Core::String& GetPicture() const { return picturePath; }
    void SetInactiveModulationColor(const Math::Color& color) { inactiveModulationColor = color; }
    const Math::Color& GetInactiveModulationColor() const { return inactiveModulationColor; }
    void SetCloseButtonVisible(bool visible);
    bool GetCloseButtonVisible() const { return closeButtonVisible; }
    void SetCaptionHeight(float height);
    void SetBottomBorderHeight(float height);
    void SetLeftBorderWidth(float width);
    void SetRightBorderWidth(float width);
    float GetCaptionHeight() const { return captionHeight; }
    float GetBottomBorderHeight() const { return bottomBorderHeight; }
    float GetLeftBorderWidth() const { return leftBorderWidth; }
    float GetRightBorderWidth() const { return rightBorderWidth; }

    bool IsFlashing() const { return flashing; }
    bool GetFlashPhase() const { return flashPhase; }
    bool IsDragging() const { return dragging; }
    const Math::Vector2D& GetDragOffset() const { return dragOffset; }
    const Core::SmartPointer<GuiImage>& GetCaptionImage() const { return captionImage; }
    const Core::SmartPointer<GuiImage>& GetBottomBorderImage() const { return bottomBorderImage; }
    const Core::SmartPointer<GuiImage>& GetLeftBorderImage() const { return leftBorderImage; }
    const Core::SmartPointer<GuiImage>& GetRightBorderImage() const { return rightBorderImage; }
    const Core::SmartPointer<Button>& GetCloseButton() const { return closeButton; }
    const Core::SmartPointer<Engine::TextRenderContext>& GetPictureContext() const { return pictureContext; }
    const Core::SmartPointer<Renderer::ITexture>& GetPictureTexture() const { return pictureTexture; }

    // The caption strip at the form's screen position, cut to the parent's
    // visible client area, holds the mouse (edges included).
    bool IsMouseOverCaption() const;
    // The four images take the form's size and the border sizes.
    void LayoutBorderImages();
    // The close button's side: the caption height less 2, within 2 to 20.
    void SizeCloseButton();
    // The close button's top-right corner 2 units inside the form's.
    void PlaceCloseButton();
    // The close button's click handler: closes the form.
    void OnCloseButtonClicked(Control* sender);

private:
    // The four images at the form's screen position.
    void PlaceImages();
    void ApplyCloseButtonVisibility();
    // The border setters' common tail.
    void RelayoutBorders();
    // The tint of this frame, advancing the flash while it runs.
    Math::Color FrameTint(float dt);
    void DrawPicture(Graphics& graphics, float depth);
    void DrawCaptionText(Graphics& graphics, float depth);

    Core::SmartPointer<GuiImage> captionImage;
    Core::SmartPointer<GuiImage> bottomBorderImage;
    Core::SmartPointer<GuiImage> leftBorderImage;
    Core::SmartPointer<GuiImage> rightBorderImage;
    Core::SmartPointer<Button> closeButton;
    Core::String picturePath;
    Core::SmartPointer<Engine::TextRenderContext> pictureContext;
    Core::SmartPointer<Renderer::ITexture> pictureTexture;
    bool closeButtonVisible;
    bool showOnlyControls;
    bool flashing;
    bool flashPhase;
    bool modal;
    float flashToggleTime;
    float flashElapsed;
    float captionHeight;
    float bottomBorderHeight;
    float leftBorderWidth;
    float rightBorderWidth;
    Math::Color inactiveModulationColor;
    bool dragging;
    Math::Vector2D dragOffset;
};
} // namespace GUI
