#pragma once
// Level two, which teaches flipping gravity up and down: captions and
// camera zones. The timer runs 60 s and darkens the flicker.

#include "Duskvale_BaseLevel.h"

class Level2 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level2)

public:
    Level2();
    ~Level2() override;

    // The base start, then the timer set to 60 s.
    void OnStart() override;
    // The base step, then the flicker and the timer once initialised and
    // unpaused.
    void Update(float dt) override;
    void SetupCaptionTriggers() override;
    void SetupCameraTriggers() override;

};
