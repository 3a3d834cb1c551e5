/*
 * Releases a hanging spike when "man" collides with this invisible trigger, finding the spike anew
 * on each frame of contact from the piece of the trigger's name after its first '_'.
 */
#include "Duskvale_FallingSpikeTrigger.h"

#include "Duskvale_Blocks.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Lumora_CollisionInfo.h"

DUSKVALE_CLASS_FUNCTIONS(FallingSpikeTrigger)

FallingSpikeTrigger::FallingSpikeTrigger()
{
}

FallingSpikeTrigger::FallingSpikeTrigger(const Lumora::SpriteAnimationList& animations) : Lumora::Sprite(animations)
{
}

FallingSpikeTrigger::FallingSpikeTrigger(const FallingSpikeTrigger& other) : Lumora::Sprite(other)
{
}

Core::Object* FallingSpikeTrigger::Clone() const
{
    return LUMORA_NEW FallingSpikeTrigger(*this);
}

void FallingSpikeTrigger::OnStart()
{
    SetVisible(false);
}

void FallingSpikeTrigger::Update(float /*dt*/)
{
    if (!GetCollisionInfo().IsCollidedWithSprite(Core::String("man"), false))
        return;
    Core::CharVector delimiters;
    delimiters.push_back('_');
    Core::StringVector parts;
    // Only the second piece counts: "trig_7_x" pairs with "falling_spikes7".
    GetName().Split(delimiters, parts, false);
    if (parts.size() < 2)
        return;
    FallingSpike* spike = FindObject<FallingSpike>("falling_spikes" + parts[1].ToStdString());
    // Contact lasts many frames; the flags keep a falling or resting spike from being released
    // again.
    if (spike != nullptr && !spike->resting && !spike->falling)
        spike->Release();
}
