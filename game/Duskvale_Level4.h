#pragma once
// Level four begins with gravity inverted (the player on the ceiling) and
// has four moving platforms, two checkpoints that record the gravity to
// restart with and three warning sounds. The timer runs 120 s.

#include "Duskvale_BaseLevel.h"

class Level4 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level4)

public:
    Level4();
    ~Level4() override;

    // The base start, then the timer set to 120 s.
    void OnStart() override;
    // The base step, then the flicker and the timer.
    void Update(float dt) override;
    // "UP" asked of the player's gravity machine, then the base start of play
    // (a checkpoint overrides it), then the platforms' paths.
    void StartLevel() override;
    void SetupCameraTriggers() override;
    void SetupSoundTriggers() override;
    void SetupCheckpointTriggers() override;
};
