#pragma once
// A zone that stores the checkpoint a restarted level resumes from: the
// player's place (the trigger's position), facing and gravity, and the
// camera's place 350 units behind the player. Each checkpoint is stored on
// its first entry only, so going back through an older one keeps the newer.

#include <cstdint>
#include <string>

#include "Duskvale_ITrigger.h"

class CheckPointTrigger : public ITrigger
{
    LUMORA_DECLARE_CLASS(CheckPointTrigger)

public:
    CheckPointTrigger();
    explicit CheckPointTrigger(const Lumora::SpriteAnimationList& animations);
    CheckPointTrigger(const CheckPointTrigger& other);

    Core::Object* Clone() const override;
    // The zone's start, then once, facing 1 and gravity 1.
    void OnStart() override;
    // Acts on no object: both arguments are ignored and the trigger fires once.
    void Setup(const std::string& name, bool once) override;
    // Writes the game-wide checkpoint record.
    void OnEnter() override;

    // Levels write these after start: 1 right, -1 left; 1 down, -1 up.
    std::int32_t facing;
    std::int32_t gravity;
};
