#pragma once
// The toolkit's push button: one skin image whose frame follows the button's
// state (normal, pressed, hover, disabled, focused), with the control's text
// centred on it. A button raises its click and mouse events only while it is
// enabled (with its ancestors). A button that passes presses to its parent
// (a part of a bigger control) also draws a drop-down arrow over its middle.
//
// A skin for buttons holds at least five frames: 0 normal, 1 pressed,
// 2 hover, 3 focused, 4 disabled.

#include "GUI_Control.h"
#include "GUI_GuiImage.h"
#include "Engine_TextRenderContext.h"
#include "Renderer_ITexture.h"

#include <cstdint>

namespace GUI
{
class Button : public Control
{
    LUMORA_DECLARE_CLASS(Button)

public:
    enum State : std::int32_t
    {
        Normal = 0,
        Pressed = 1,
        Hover = 2,
        Disabled = 3,
        Focused = 4,
    };

    // At (0, 0), 64 by 64, with the font "DefaultFont" and the skin
    // "DefaultButtonSkin", whose image is 75 by 25 until the first resize;
    // the arrow pictures of the overlays folder. A button made while the HUD
    // loads a saved state builds nothing: its Load does.
    Button();
    ~Button() override;

    // A script object of the script type "Button".
    void PushToScript(lua_State* state) override;
    // The control record, then the five frame numbers (u32 each), the state
    // (32-bit) and the image (object reference). Load reads them and loads
    // the arrow pictures again.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The image follows the position, the visibility and the colour.
    void SetPosition(const Math::Vector2D& position) override;
    using Control::SetPosition;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;

    // Silent while not enabled; enter, leave, up and down also set the state.
    void OnClick() override;
    void OnReservedEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(MouseEventArgs* args) override;
    void OnMouseUp(MouseEventArgs* args) override;
    void OnMouseDown(MouseEventArgs* args) override;
    // The image takes the button's size, then the resize event.
    void OnResize() override;
    // The image of the new skin in the place of the old one, at (0, 0) until
    // the button is placed again.
    void OnSkinChanged() override;
    // The image of the state's frame, then the text centred on the image's
    // centre patch, then the arrow when the button passes presses on.
    void Draw(float dt) override;
    void UpdatePosition() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    // Focused, unless the button is hovered with the left button held (a
    // press in progress keeps its look).
    void Activate() override;
    void Deactivate() override;

    void SetNormalFrame(std::uint32_t frame) { normalFrame = frame; }
    void SetPressedFrame(std::uint32_t frame) { pressedFrame = frame; }
    void SetHoverFrame(std::uint32_t frame) { hoverFrame = frame; }
    void SetDisabledFrame(std::uint32_t frame) { disabledFrame = frame; }
    void SetFocusedFrame(std::uint32_t frame) { focusedFrame = frame; }
    // The frame of a state.
    std::uint32_t GetStateFrame(std::int32_t state) const;
    std::int32_t GetState() const { return state; }

    // The image shows the frame of the state (a frame the skin does not hold
    // is ignored by the image).
    void ApplyStateFrame();
    // ApplyStateFrame, then the image's positions and geometry.
    void RefreshImage();

    const Core::SmartPointer<GuiImage>& GetImage() const { return image; }
    const Core::SmartPointer<Engine::TextRenderContext>& GetArrowContext() const { return arrowContext; }
    const Core::SmartPointer<Renderer::ITexture>& GetArrowTexture() const { return arrowTexture; }
    const Core::SmartPointer<Renderer::ITexture>& GetArrowDisabledTexture() const { return arrowDisabledTexture; }

private:
    void LoadArrows();

    std::uint32_t normalFrame;
    std::uint32_t pressedFrame;
    std::uint32_t hoverFrame;
    std::uint32_t disabledFrame;
    std::uint32_t focusedFrame;
    std::int32_t state;
    Core::SmartPointer<GuiImage> image;
    Core::SmartPointer<Engine::TextRenderContext> arrowContext;
    Core::SmartPointer<Renderer::ITexture> arrowTexture;
    Core::SmartPointer<Renderer::ITexture> arrowDisabledTexture;
};
} // namespace GUI
