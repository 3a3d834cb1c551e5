#pragma once
// The first screen of the game: three logos ("corvantis", "lumora",
// "pelbrook") fade in and out one after the other, then the caption types a
// line of story, and the title screen follows: 13 seconds in all. Escape,
// Space, Enter or a left click leave at once; any other key or a right click
// skips the logo being shown (or the caption).
//
// Not built on BaseLevel: no player, no checks, no fade box. The fades are
// counted per update, whatever the frame time.

#include <cstddef>
#include <string>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Lumora_Level.h"
#include "Lumora_StateMachine.h"

class SplashScreen : public Lumora::Level
{
    // Create (what the class registry makes), GetClassName ("SplashScreen") and
    // GetSize; the record is in the game's registration unit.
    LUMORA_DECLARE_CLASS(SplashScreen)

public:
    typedef Lumora::StateMachine<SplashScreen> Machine;

    // The level, then "movementSM".
    SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;
    ~SplashScreen() override;

    // The level, then "movementSM".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // Nothing: the level script's start is not run either.
    void OnStart() override;
    // "movementSM", then the keys and mouse buttons that leave or skip.
    void Update(float dt) override;

    // One fade step of the object of that name, if there is one: in, +0.02
    // while its opacity is below 1 (the last step may pass 1 slightly); out,
    // -0.02 without a lower bound.
    void FadeSprite(const std::string& name, bool fadeIn);

    // --- "movementSM"'s callbacks and condition (dt unused) ---------------------
    void OnUpdateLumoraOut(float dt);
    void OnUpdatePelbrookOut(float dt);
    void OnUpdatePelbrookIn(float dt);
    void OnUpdateLumoraIn(float dt);
    void OnUpdateCorvantisIn(float dt);
    void OnEnterCaptionIn(float dt);
    void OnEnterCaptionOut(float dt);
    void OnUpdateCorvantisOut(float dt);
    void OnEnterToTitle(float dt);
    bool Always(float dt);

    Lumora::OwnedStateMachine<SplashScreen> movementSM; // "movementSM"

private:
    // The generated machine builder.
    void BuildMovementSM();
};
