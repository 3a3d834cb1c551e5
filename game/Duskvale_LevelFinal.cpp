#include "Duskvale_LevelFinal.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Level1.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_PlayerBehavior.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("LevelFinal");
}

// Past this x the game runs the player; past the second the music fades.
const float kTakeOverX = 0.0f;
const float kMusicFadeX = 500.0f;
const float kPlayerFadeStep = 0.005f;
const float kForcedSpeed = 15.0f;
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
    if (player->GetPositionX() > kTakeOverX)
    {
        player->SetFrozen(true);
        player->playerSM->SetState("RUN");
        player->SetFacing(1);
        player->SetOpacity(player->GetOpacity() - kPlayerFadeStep);
        player->speed = kForcedSpeed;
        if (player->GetPositionX() > kMusicFadeX)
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
