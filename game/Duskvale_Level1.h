#pragma once
// Level one, the tutorial room: captions that teach the keys, a camera zone,
// a music zone, and the lady, whose machine the level runs once the level is
// under way. Level one neither counts down nor darkens its flicker.

#include "Duskvale_BaseLevel.h"

class LadyBehavior;

class Level1 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level1)

public:
    Level1();
    ~Level1() override;

    // The base start, then the timer set to 60 s.
    void OnStart() override;
    // The base step, then the lady's "Level1SM" once initialised and unpaused.
    void Update(float dt) override;
    // The base start of play, the player's flip locked, the lady found.
    void StartLevel() override;
    void SetupCaptionTriggers() override;
    void SetupCameraTriggers() override;
    void SetupSoundTriggers() override;
    // "bgm_trigger1" fades out now.
    void OnLevelEnd() override;

    LadyBehavior* lady; // "lady", found at the start of play; not owned
};

namespace Duskvale
{
// The end of level of level one and the final level.
void FadeOutFirstMusicZone();
} // namespace Duskvale
