/*
 * Level four wires cameras, sounds and checkpoints from the "Level4" table, runs a 120 s timer
 * through the shared flicker step, and at the start of play sets the player's gravity before the
 * base class and gives the moving platforms their paths after it.
 */
#include "Duskvale_Level4.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GameState.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_PlayerBehavior.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("Level4");
}
} // namespace

Level4::Level4() = default;

Level4::~Level4() = default;

DUSKVALE_CLASS_FUNCTIONS(Level4)

void Level4::OnStart()
{
    BaseLevel::OnStart();
    flickerTimer.Start(120);
}

void Level4::Update(float dt)
{
    BaseLevel::Update(dt);
    Duskvale::StepFlickerAndTimer(*this, dt);
}

void Level4::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level4::SetupSoundTriggers()
{
    Duskvale::WireSounds(Wiring().sounds);
}

void Level4::SetupCheckpointTriggers()
{
    Duskvale::WireCheckpoints(Wiring().checkpoints);
}

void Level4::StartLevel()
{
    // Upside down from the start; a checkpoint record, restored by the base
    // start of play, overrides it.
    if (PlayerBehavior* man = FindObject<PlayerBehavior>("man"))
        man->gravitySM->SetState(PlayerGravityName(PlayerGravity::Up));
    BaseLevel::StartLevel();
    // Paths come from the same wiring table and are handed out only after the base start of play
    // has run.
    Duskvale::GivePlatformsTheirPaths(Wiring().platforms);
}
