#pragma once
// The music zone: while the player is in it, a named track of level music
// fades in and stays at full volume; once the player has left, the music is
// held for a while, then fades out and stops. The level's end fades it out
// quickly (FadeOutNow).
//
// Once the player has left, an entry only calls off the pending fade-out: a
// zone whose music has faded out completely stays silent for the rest of the
// level (Setup, when the level is built again, starts afresh). The once flag
// is kept but has no effect: leaving always re-arms the zone.

#include <string>

#include "Duskvale_ITrigger.h"

namespace Lumora
{
class GameObject;
} // namespace Lumora

class BGMTrigger : public ITrigger
{
    LUMORA_DECLARE_CLASS(BGMTrigger)

public:
    BGMTrigger();
    explicit BGMTrigger(const Lumora::SpriteAnimationList& animations);
    BGMTrigger(const BGMTrigger& other);

    Core::Object* Clone() const override;
    // The zone's start, then the music's state and settings as at Setup.
    void OnStart() override;
    // The edge detection, then one stage of the music per frame: fade in,
    // hold, fade out, or the quick fade out.
    void Update(float dt) override;

    // The music object: the first object of that name, whatever its class.
    void Setup(const std::string& name, bool once) override;
    void OnEnter() override;
    // Starts the hold time, whatever `once` says.
    void OnLeave() override;

    // Rates from durations in seconds: the volume goes 0 to 1 in t.
    void SetFadeInTime(float t) { fadeInRate = 1.0f / t; }
    void SetFadeOutTime(float t) { fadeOutRate = 1.0f / t; }
    void SetHoldTime(float t) { holdTime = t; }
    void SetLoop(bool value) { loop = value; }
    // From whatever stage, down to silence at 1 per second.
    void FadeOutNow();

    Lumora::GameObject* GetSound() const { return sound; }
    float GetVolume() const { return volume; }
    bool IsFadingIn() const { return fadingIn; }
    bool IsHolding() const { return holding; }
    bool IsFadingOut() const { return fadingOut; }
    bool IsFadingOutNow() const { return fadingOutNow; }
    bool HasLeftZone() const { return leftZone; }
    float GetFadeInRate() const { return fadeInRate; }
    float GetFadeOutRate() const { return fadeOutRate; }
    float GetHoldTime() const { return holdTime; }
    bool GetLoop() const { return loop; }

private:
    void InitMusicFields();
    void GiveVolume();
    void StopMusic();

    Lumora::GameObject* sound; // not owned: an object of the same level
    bool holding;
    bool fadingIn;
    float volume;
    bool fadingOut;
    bool leftZone;     // left since the last entry; the hold time runs only then
    float holdTimer;   // seconds held since the player left
    bool fadingOutNow; // the end-of-level fade
    float fadeInRate;  // volume per second
    float fadeOutRate; // volume per second
    float holdTime;    // seconds
    bool loop;         // the sound's looping flag when the music starts
};
