/*
 * Runs the final level's scripted exit. After the shared flicker-and-timer step, on each unpaused
 * frame a player right of TakeOverX is frozen, set running to the right at a fixed speed and faded
 * a little. Past MusicFadeX the music fade is called, and the level ends once the player's opacity
 * drops below zero.
 */
#include "Duskvale_LevelFinal.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Level1.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_PlayerBehavior.h"

namespace
{
// The dereference relies on "LevelFinal" being one of the rows that BuildWirings pushes.
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("LevelFinal");
}

// Past this x the game runs the player; past the second the music fades.
const float TakeOverX = 0.0f;
const float MusicFadeX = 500.0f;
const float PlayerFadeStep = 0.005f;
const float ForcedSpeed = 15.0f;
} // namespace

LevelFinal::LevelFinal() = default;

LevelFinal::~LevelFinal() = default;

DUSKVALE_CLASS_FUNCTIONS(LevelFinal)

void LevelFinal::OnStart()
{
    BaseLevel::OnStart();
    levelEnded = false;
    flickerTimer.Start(60);
}

void LevelFinal::Update(float dt)
{
    BaseLevel::Update(dt);
    if (!Duskvale::StepFlickerAndTimer(*this, dt) || player == nullptr)
        return;
    if (player->GetPositionX() > TakeOverX)
    {
        player->SetFrozen(true);
        player->playerSM->SetState(PlayerMoveName(PlayerMove::Run));
        player->SetFacing(1);
        // At 0.005 a frame, an opacity of 1 falls to zero in about 200 frames.
        player->SetOpacity(player->GetOpacity() - PlayerFadeStep);
        player->speed = ForcedSpeed;
        if (player->GetPositionX() > MusicFadeX)
            OnLevelEnd();
    }
    if (player->GetOpacity() < 0.0f)
        levelEnded = true;
}

void LevelFinal::SetupSoundTriggers()
{
    Duskvale::WireSounds(Wiring().sounds);
}

void LevelFinal::OnLevelEnd()
{
    Duskvale::FadeOutFirstMusicZone();
}
