#pragma once
// The final level: once the player walks right of x = 0 the game takes over,
// runs the player to the right while it fades out, fades the music past
// x = 500, and ends the level when the player has faded away; the cutscene
// follows.

#include "Duskvale_BaseLevel.h"

class LevelFinal : public BaseLevel
{
    LUMORA_DECLARE_CLASS(LevelFinal)

public:
    LevelFinal();
    ~LevelFinal() override;

    // The base start, the level not ended, the timer set to 60 s.
    void OnStart() override;
    // The base step; once initialised and unpaused: flicker, timer, then the
    // scripted run while the player is right of 0.
    void Update(float dt) override;
    void SetupSoundTriggers() override;
    // "bgm_trigger1" fades out now (as in level one).
    void OnLevelEnd() override;
};
