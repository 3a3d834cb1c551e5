#pragma once
// Level five: a caption, a camera zone, two checkpoints, two warning sounds
// and three music zones that all fade out when the level ends. The timer
// runs 120 s.

#include "Duskvale_BaseLevel.h"

class Level5 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level5)

public:
    Level5();
    ~Level5() override;

    // The base start, then the timer set to 120 s.
    void OnStart() override;
    // The base step, then the flicker and the timer.
    void Update(float dt) override;
    void SetupCaptionTriggers() override;
    void SetupCameraTriggers() override;
    void SetupSoundTriggers() override;
    void SetupCheckpointTriggers() override;
    // "bgm_trigger1", "bgm_trigger2" and "bgm_trigger3" fade out now.
    void OnLevelEnd() override;
};
