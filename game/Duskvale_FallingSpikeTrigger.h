#pragma once
// An invisible sprite whose collision shape releases one hanging spike when
// the player touches it. It pairs with its spike by name: the trigger
// "fallingspikeTrigger_4" releases the spike "falling_spikes4". A spike that
// already falls or rests is left alone.

#include "Core_ClassRegistry.h"
#include "Lumora_Sprite.h"

class FallingSpikeTrigger : public Lumora::Sprite
{
    LUMORA_DECLARE_CLASS(FallingSpikeTrigger)

public:
    FallingSpikeTrigger();
    explicit FallingSpikeTrigger(const Lumora::SpriteAnimationList& animations);
    FallingSpikeTrigger(const FallingSpikeTrigger& other);

    Core::Object* Clone() const override;
    // Hidden; it keeps colliding.
    void OnStart() override;
    // While "man" touches its bounding rectangle, releases its spike if it
    // still hangs. A name without a part after '_', or no such spike, does
    // nothing.
    void Update(float dt) override;
};
