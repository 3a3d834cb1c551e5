/*
 * Level three wires captions, cameras and checkpoints from the "Level3" table, starts a 60 s
 * timer, and after each base step hands itself to the shared flicker-and-timer step.
 */
#include "Duskvale_Level3.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_LevelWiring.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("Level3");
}
} // namespace

Level3::Level3() = default;

Level3::~Level3() = default;

DUSKVALE_CLASS_FUNCTIONS(Level3)

void Level3::OnStart()
{
    BaseLevel::OnStart();
    flickerTimer.Start(60);
}

void Level3::Update(float dt)
{
    BaseLevel::Update(dt);
    Duskvale::StepFlickerAndTimer(*this, dt);
}

void Level3::SetupCaptionTriggers()
{
    Duskvale::WireCaptions(Wiring().captions);
}

void Level3::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level3::SetupCheckpointTriggers()
{
    Duskvale::WireCheckpoints(Wiring().checkpoints);
}
