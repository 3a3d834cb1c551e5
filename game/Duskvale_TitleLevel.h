#pragma once
// The title screen: a small room where the player can only walk. Walking off
// the right edge (past x = 450) leads to level one, off the left edge (past
// x = -450) to level eight; the fade out and the hand-over are the base's.
// There is no start-up wait, no death or exit check, and the fade runs even
// while a menu pauses the game.

#include <cstddef>

#include "Duskvale_BaseLevel.h"

class TitleLevel : public BaseLevel
{
public:
    TitleLevel();
    ~TitleLevel() override;

    // What the class registry makes.
    static Core::Object* Create();
    const char* GetClassName() const override; // "TitleLevel"
    std::size_t GetSize() const override;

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
