/*
 * The music zone's behaviour: an entry starts or resumes a track, leaving starts the hold timer,
 * and Update advances exactly one stage per frame. The stages are separate flags that Update tests
 * in a fixed order (fade in, hold, fade out, quick fade), so the first flag set wins. The music
 * object is found by name at Setup and cast to a sound at each use, so a non-sound object simply
 * gets no volume or stop calls. InitMusicFields resets every stage and setting in each
 * constructor, at OnStart and at Setup.
 */
#include "Duskvale_BGMTrigger.h"

#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Sound.h"

DUSKVALE_CLASS_FUNCTIONS(BGMTrigger)

namespace
{
// Whether the player "man" is in his dying state; false without a player.
bool IsPlayerDying()
{
    const PlayerBehavior* player = FindObject<PlayerBehavior>("man");
    return player != nullptr && player->playerSM && player->IsInMove(PlayerMove::Die);
}

// The music object as a sound, at each use; null when it is none.
Lumora::Sound* AsSound(Lumora::GameObject* object)
{
    return dynamic_cast<Lumora::Sound*>(object);
}
} // namespace

BGMTrigger::BGMTrigger() : sound(nullptr)
{
    InitMusicFields();
}

BGMTrigger::BGMTrigger(const Lumora::SpriteAnimationList& animations) : ITrigger(animations), sound(nullptr)
{
    InitMusicFields();
}

// A copy gets no music object and the default rates, not those of the original; Setup has to bind
// it again.
BGMTrigger::BGMTrigger(const BGMTrigger& other) : ITrigger(other), sound(nullptr)
{
    InitMusicFields();
}

void BGMTrigger::InitMusicFields()
{
    holding = false;
    fadingIn = false;
    volume = 0.0f;
    fadingOut = false;
    leftZone = false;
    holdTimer = 0.0f;
    fadingOutNow = false;
    // Defaults: 0.5 per second rises from 0 to 1 in two seconds; 0.3 per second fades out in about
    // 3.3 seconds.
    fadeInRate = 0.5f;
    fadeOutRate = 0.3f;
    holdTime = 2.0f;
    loop = true;
}

Core::Object* BGMTrigger::Clone() const
{
    return LUMORA_NEW BGMTrigger(*this);
}

void BGMTrigger::OnStart()
{
    ITrigger::OnStart();
    InitMusicFields();
}

void BGMTrigger::Setup(const std::string& name, bool onceFlag)
{
    sound = FindObject<Lumora::GameObject>(name);
    once = onceFlag;
    InitMusicFields();
}


void BGMTrigger::GiveVolume()
{
    if (Lumora::Sound* music = AsSound(sound))
        music->SetVolume(volume);
}

void BGMTrigger::StopMusic()
{
    if (Lumora::Sound* music = AsSound(sound))
        music->Stop();
}

void BGMTrigger::OnEnter()
{
    fired = true;
    // A dying player starts nothing; the zone stays fired until he leaves.
    if (IsPlayerDying())
        return;
    if (leftZone)
    {
        // Back before the hold ran out (or during the fade-out): the music
        // goes on at its current stage.
        leftZone = false;
        holdTimer = 0.0f;
        return;
    }
    // An entry during the rise or at full volume changes nothing.
    if (fadingIn || holding)
        return;
    if (fadingOut)
        fadingOut = false; // rises again from where it is
    else
        volume = 0.0f;
    if (Lumora::Sound* music = AsSound(sound))
    {
        music->SetVolume(volume);
        music->Play(false);
        // Looping is set only when it differs from the wanted flag.
        if (music->GetLooping() != loop)
            music->SetLooping(loop);
    }
    fadingIn = true;
}

void BGMTrigger::OnLeave()
{
    fired = false;
    holdTimer = 0.0f;
    leftZone = true;
}

void BGMTrigger::FadeOutNow()
{
    holding = false;
    fadingIn = false;
    fadingOut = false;
    fadingOutNow = true;
}

void BGMTrigger::Update(float dt)
{
    ITrigger::Update(dt);
    if (fadingIn)
    {
        // Example: at dt = 1/60 and a rate of 0.5, the volume reaches 1 after 120 frames, then
        // clamps.
        volume += fadeInRate * dt;
        if (volume >= 1.0f)
        {
            volume = 1.0f;
            holding = true;
            fadingIn = false;
        }
        GiveVolume();
    }
    else if (holding)
    {
        // The hold counts only after leaving; OnEnter clears leftZone and holdTimer, which stops
        // the count.
        if (leftZone)
        {
            holdTimer += dt;
            if (holdTime <= holdTimer)
            {
                holding = false;
                fadingOut = true;
            }
        }
    }
    else if (fadingOut)
    {
        volume -= fadeOutRate * dt;
        if (volume <= 0.0f)
        {
            volume = 0.0f;
            fadingOut = false;
            StopMusic();
        }
        GiveVolume();
    }
    else if (fadingOutNow)
    {
        volume -= dt;
        if (volume <= 0.0f)
        {
            volume = 0.0f;
            fadingOutNow = false;
            StopMusic();
        }
        GiveVolume();
    }
}
