#pragma once
// A small check-mark control drawn from a skin of ten frames: five looks
// (focused, normal, disabled, hover, pressed) for the unchecked button, the
// same five for the checked one (frame f + 5). Radio buttons that share a
// parent form one group: checking one unchecks every other checked radio
// button among the parent's children. A click checks the button. It draws no
// text.

#include "GUI_Control.h"
#include "GUI_GuiImage.h"

#include <cstdint>

namespace GUI
{
class RadioButton : public Control
{
    LUMORA_DECLARE_CLASS(RadioButton)

public:
    // The unchecked looks; a checked button shows each one five frames on.
    enum Look : std::uint32_t
    {
        FocusedLook = 0,
        NormalLook = 1,
        DisabledLook = 2,
        HoverLook = 3, // also after a mouse button is released
        PressedLook = 4,
    };
    static constexpr std::uint32_t CheckedOffset = 5;

    // At (0, 0), 13 by 13, unchecked, with an image of the skin
    // "DefaultRadioButtonSkin" (its own skin name stays empty). One made
    // while the HUD loads a saved state builds nothing: its Load does.
    RadioButton();
    ~RadioButton() override;

    // A script object of the script type "RadioButton".
    void PushToScript(lua_State* state) override;
    // The control record, then the image (object reference) and the checked
    // flag (a byte).
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The image follows the position, the visibility and the colour.
    void SetPosition(const Math::Vector2D& position) override;
    using Control::SetPosition;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;

    // Silent while not enabled. A click checks the button before the click
    // event; enter, leave, up and down show their looks.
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
    void OnResize() override;
    void OnSkinChanged() override;
    // The image, clipped as the control's drawing is.
    void Draw(float dt) override;
    void UpdatePosition() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void Activate() override;
    void Deactivate() override;

    // Raises the checked event with the button as sender.
    virtual void OnChecked();

    // Checking an unchecked button raises OnChecked, then unchecks the other
    // checked radio buttons among its parent's children; anything else only
    // stores the value. Then the image shows the focused, disabled or normal
    // look.
    void SetChecked(bool checked);
    bool GetChecked() const { return checked; }

    // The frame of a look: look + 5 while checked.
    std::uint32_t CheckedFrame(std::uint32_t look) const { return checked ? look + CheckedOffset : look; }

    ControlEvent& GetCheckedEvent() { return checkedEvent; }
    const Core::SmartPointer<GuiImage>& GetImage() const { return image; }

private:
    void ShowLook(std::uint32_t look);

    ControlEvent checkedEvent;
    Core::SmartPointer<GuiImage> image;
    bool checked;
};
} // namespace GUI
