#pragma once
// The credits: one tall picture ("credits") scrolls up the screen; the music
// fades once half of it has gone by, and the title screen follows once it has
// scrolled out. Escape speeds it up for good.
//
// Not built on BaseLevel: no player, no checks, no fade box.

#include <cstddef>

#include "Core_ClassRegistry.h"
#include "Lumora_Level.h"

class CreditsScreen : public Lumora::Level
{
    LUMORA_DECLARE_CLASS(CreditsScreen)

public:
    // The level index the credits return to: the title screen.
    static const unsigned int TitleLevelIndex = 1;

    CreditsScreen();
    CreditsScreen(const CreditsScreen&) = delete;
    CreditsScreen& operator=(const CreditsScreen&) = delete;
    ~CreditsScreen() override;

    // Speed 8.5, fade over 2 s, not started; the level script's start is not
    // run.
    void OnStart() override;
    // Scroll, Escape, the music fade, the hand-over (dt unused).
    void Update(float dt) override;

    float scrollSpeed; // the picture's upward speed
    bool fadeStarted;  // the music fade has been started
    float fadeTime;    // seconds of the music fade
};
