/*
 * Plays the object that Setup found by name as a sound whenever OnEnter runs, then sets fired;
 * this class stores once and fired but never reads them.
 */
#include "Duskvale_SoundTrigger.h"

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Lumora_Sound.h"

DUSKVALE_CLASS_FUNCTIONS(SoundTrigger)

SoundTrigger::SoundTrigger() : sound(nullptr)
{
}

SoundTrigger::SoundTrigger(const Lumora::SpriteAnimationList& animations) : ITrigger(animations), sound(nullptr)
{
}

// A copy starts with no sound, so Setup must run again on a clone before it can play anything.
SoundTrigger::SoundTrigger(const SoundTrigger& other) : ITrigger(other), sound(nullptr)
{
}

Core::Object* SoundTrigger::Clone() const
{
    return LUMORA_NEW SoundTrigger(*this);
}

void SoundTrigger::Setup(const std::string& name, bool onceFlag)
{
    sound = FindObject<Lumora::GameObject>(name);
    once = onceFlag;
}

void SoundTrigger::OnEnter()
{
    if (Lumora::Sound* effect = dynamic_cast<Lumora::Sound*>(sound))
        effect->Play(false);
    fired = true;
}
