#pragma once
// The title screen: a small room where the player can only walk. Walking off
// the right edge (past x = 450) leads to level one, off the left edge (past
// x = -450) to level eight; the fade out and the hand-over are the base's.
// There is no start-up wait, no death or exit check, and the fade runs even
// while a menu pauses the game.

#include <cstddef>

#include "Core_ClassRegistry.h"
#include "Duskvale_BaseLevel.h"

class TitleLevel : public BaseLevel
{
    // Create (what the class registry makes), GetClassName ("TitleLevel") and
    // GetSize; the record is in the game's registration unit.
    LUMORA_DECLARE_CLASS(TitleLevel)

public:
    TitleLevel();
    ~TitleLevel() override;


    // In place of the base's start: the player found and kept from flipping
    // gravity, the caption typing the hint, not ended, no players or gravity
    // bodies listed, gravity (0, 0), the checkpoint given up (a game started
    // from the title starts its first level from the beginning).
    void OnStart() override;
    // In place of the base's update: "ScreenTransitionSM", paused or not;
    // the flip lock again; past an edge the music fades out and the level
    // ends (every frame the player stays beyond it).
    void Update(float dt) override;
};
