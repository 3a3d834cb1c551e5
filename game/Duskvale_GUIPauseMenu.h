#pragma once
// The in-game menu ("pause") of every play level: while the player stands
// idle, Escape opens it, pauses the game, freezes the player and lets the
// music dip to a tenth of its volume; its items resume, quit to the title
// after a confirmation, restart the level from its beginning and open the
// options box. Escape or "resume" closes it and the volume climbs back. It
// waits 60 frames after its start before it does anything, and takes no
// input while the options box is open on top of it.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Duskvale_GUIElement.h"
#include "Lumora_StateMachine.h"

class GUIPauseMenu : public GUIElement
{
    LUMORA_DECLARE_CLASS(GUIPauseMenu)

public:
    typedef Lumora::StateMachine<GUIPauseMenu> MachineType;

    GUIPauseMenu();
    explicit GUIPauseMenu(const Lumora::SpriteAnimationList& animations);
    // The sprite part and the fields; the machine cloned, its states calling
    // the copy.
    GUIPauseMenu(const GUIPauseMenu& other);
    GUIPauseMenu& operator=(const GUIPauseMenu&) = delete;
    ~GUIPauseMenu() override;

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
    MachineType* GetPauseMenuSM() const { return pauseMenuSM.Get(); }

private:
    void BuildPauseMenuSM();
    void ShowItems(bool show);
    void UpdateSelection();
    void Act();

    // "PauseMenuSM"
    void EnterOff(float dt);
    void EnterOn(float dt);
    void UpdateOn(float dt);
    bool IsOpenRequested(float dt);
    bool IsCloseRequested(float dt);

    std::int16_t selection;   // 0 "resume", 1 "quit", 2 "restart", 3 "options"
    std::uint32_t inputDelay; // frames since the start, up to 60
    bool confirmQuit;         // the quit question shows
    Lumora::OwnedStateMachine<GUIPauseMenu> pauseMenuSM;
};
