#pragma once
// A zone that plays a sound effect when the player enters it: again on every
// entry, or on the first entry only when set up with once.

#include <string>

#include "Duskvale_ITrigger.h"

namespace Lumora
{
class GameObject;
}

class SoundTrigger : public ITrigger
{
    LUMORA_DECLARE_CLASS(SoundTrigger)

public:
    SoundTrigger();
    explicit SoundTrigger(const Lumora::SpriteAnimationList& animations);
    SoundTrigger(const SoundTrigger& other);

    Core::Object* Clone() const override;
    // The sound: the first object of that name, whatever its class.
    void Setup(const std::string& name, bool once) override;
    // Plays the sound (not restarting one that plays); an object that is no
    // sound plays nothing.
    void OnEnter() override;

    Lumora::GameObject* GetSound() const { return sound; }

private:
    Lumora::GameObject* sound; // not owned: an object of the same level
};
