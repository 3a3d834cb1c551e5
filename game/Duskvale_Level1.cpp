/*
 * Level one takes its captions, cameras and sounds from the "Level1" wiring table. It finds the
 * lady when play starts and, after each base step, runs her machine itself.
 */
#include "Duskvale_Level1.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_LadyBehavior.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_PlayerBehavior.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    // Dereferenced without a check, so a "Level1" entry must exist.
    return *Duskvale::FindLevelWiring("Level1");
}
} // namespace

namespace Duskvale
{
void FadeOutFirstMusicZone()
{
    FadeOutMusicZones({"bgm_trigger1"});
}
} // namespace Duskvale

Level1::Level1() : lady(nullptr) {}

Level1::~Level1() = default;

DUSKVALE_CLASS_FUNCTIONS(Level1)

void Level1::OnStart()
{
    BaseLevel::OnStart();
    flickerTimer.Start(60);
}

void Level1::Update(float dt)
{
    BaseLevel::Update(dt);
    // Her machine advances only here, so while the game is paused, or before the level is
    // initialised, she stays in her current state.
    if (initialised && !GamePaused && lady != nullptr)
        lady->level1SM->Run(dt);
}

void Level1::StartLevel()
{
    BaseLevel::StartLevel();
    // Set at the start of play; her sitting state keeps setting it on every update.
    if (player != nullptr)
        player->SetGravityFlipLocked(true);
    lady = FindObject<LadyBehavior>("lady");
}

void Level1::SetupCaptionTriggers()
{
    Duskvale::WireCaptions(Wiring().captions);
}

void Level1::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level1::SetupSoundTriggers()
{
    Duskvale::WireSounds(Wiring().sounds);
}

void Level1::OnLevelEnd()
{
    Duskvale::FadeOutFirstMusicZone();
}
