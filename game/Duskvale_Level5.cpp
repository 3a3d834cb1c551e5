/*
 * Level five wires captions, cameras, sounds and checkpoints from the "Level5" table and runs a
 * 120 s timer through the shared flicker step. When the level ends, it fades its music zones with
 * the shared three-zone helper.
 */
#include "Duskvale_Level5.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_LevelWiring.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("Level5");
}
} // namespace

Level5::Level5() = default;

Level5::~Level5() = default;

DUSKVALE_CLASS_FUNCTIONS(Level5)

void Level5::OnStart()
{
    BaseLevel::OnStart();
    flickerTimer.Start(120);
}

void Level5::Update(float dt)
{
    BaseLevel::Update(dt);
    Duskvale::StepFlickerAndTimer(*this, dt);
}

void Level5::SetupCaptionTriggers()
{
    Duskvale::WireCaptions(Wiring().captions);
}

void Level5::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level5::SetupSoundTriggers()
{
    Duskvale::WireSounds(Wiring().sounds);
}

void Level5::SetupCheckpointTriggers()
{
    Duskvale::WireCheckpoints(Wiring().checkpoints);
}

void Level5::OnLevelEnd()
{
    Duskvale::FadeOutThreeMusicZones();
}
