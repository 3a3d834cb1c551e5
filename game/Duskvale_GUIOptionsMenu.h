#pragma once
// The options box ("optionsbox") that the pause menu opens on top of itself:
// back to the pause menu, full screen or window, mute or unmute. Escape also
// closes it. Only the pause menu turns it on; while it is invisible it does
// nothing at all, and it skips its first two visible frames.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Duskvale_GUIElement.h"
#include "Lumora_StateMachine.h"

class GUIOptionsMenu : public GUIElement
{
    LUMORA_DECLARE_CLASS(GUIOptionsMenu)

public:
    typedef Lumora::StateMachine<GUIOptionsMenu> MachineType;

    GUIOptionsMenu();
    explicit GUIOptionsMenu(const Lumora::SpriteAnimationList& animations);
    // The sprite part and the selection; the machine cloned, its states
    // calling the copy.
    GUIOptionsMenu(const GUIOptionsMenu& other);
    GUIOptionsMenu& operator=(const GUIOptionsMenu&) = delete;
    ~GUIOptionsMenu() override;

    Core::Object* Clone() const override;
    // The sprite's form, then the machine's.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // Pop scales, shown frames and selection back to 0; does not hide.
    void OnStart() override;
    void Update(float dt) override;
    // The element's Hide, and "fadebox" hidden at opacity 0.
    void Hide() override;

    std::int16_t GetSelection() const { return selection; }
    MachineType* GetOptionsSM() const { return optionsSM.Get(); }

private:
    void BuildOptionsSM();
    void ShowItems(bool show);
    void Act();

    // "OptionsSM"
    void EnterOn(float dt);
    void UpdateOn(float dt);
    void EnterOff(float dt);
    bool IsCloseRequested(float dt);

    std::int16_t selection; // 0 "resume2", 1 "fullscreen", 2 "mute"
    Lumora::OwnedStateMachine<GUIOptionsMenu> optionsSM;
};
