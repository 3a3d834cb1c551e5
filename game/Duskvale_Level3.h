#pragma once
// Level three, which teaches the jump and the mid-air flip: captions, a camera
// zone and the first checkpoint. The timer runs 60 s and darkens the flicker.

#include "Duskvale_BaseLevel.h"

class Level3 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level3)

public:
    Level3();
    ~Level3() override;

    // The base start, then the timer set to 60 s.
    void OnStart() override;
    // The base step, then the flicker and the timer once initialised and
    // unpaused.
    void Update(float dt) override;
    void SetupCaptionTriggers() override;
    void SetupCameraTriggers() override;
    void SetupCheckpointTriggers() override;
};
