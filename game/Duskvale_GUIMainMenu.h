#pragma once
// The title screen's menu ("pause"): while the player stands idle, Escape
// opens it and freezes the player; its items switch full screen, mute and
// unmute, go to the credits and, asked twice, quit the program. Escape closes
// it again. It waits 60 frames after its start before it does anything.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Duskvale_GUIElement.h"
#include "Lumora_StateMachine.h"

class GUIMainMenu : public GUIElement
{
    LUMORA_DECLARE_CLASS(GUIMainMenu)

public:
    typedef Lumora::StateMachine<GUIMainMenu> MachineType;

    GUIMainMenu();
    explicit GUIMainMenu(const Lumora::SpriteAnimationList& animations);
    // The sprite part and the fields; the machine cloned, its states calling
    // the copy.
    GUIMainMenu(const GUIMainMenu& other);
    GUIMainMenu& operator=(const GUIMainMenu&) = delete;
    ~GUIMainMenu() override;

    Core::Object* Clone() const override;
    // The sprite's form, then the machine's.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // Selection, delay and question back to their start; does not hide.
    void OnStart() override;
    void Update(float dt) override;
    // The element's Hide, and the quit question withdrawn.
    void Hide() override;

    std::int16_t GetSelection() const { return selection; }
    std::uint32_t GetInputDelay() const { return inputDelay; }
    bool IsConfirmingQuit() const { return confirmQuit; }
    MachineType* GetMenuSM() const { return menuSM.Get(); }

private:
    void BuildMenuSM();
    void ShowItems(bool show);
    void UpdateSelection();
    void Act();

    // "MenuSM"
    void EnterOn(float dt);
    void UpdateOn(float dt);
    void EnterOff(float dt);
    bool IsOpenRequested(float dt);
    bool IsCloseRequested(float dt);

    std::int16_t selection;   // 0 "fullscreen", 1 "mute", 2 "credits", 3 "quit"
    std::uint32_t inputDelay; // frames since the start, up to 60
    bool confirmQuit;         // the quit question shows
    Lumora::OwnedStateMachine<GUIMainMenu> menuSM;
};
