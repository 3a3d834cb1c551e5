/*
 * Level two wires captions and cameras from the "Level2" table, starts a 60 s timer, and after
 * each base step hands itself to the shared flicker-and-timer step.
 */
#include "Duskvale_Level2.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_LevelWiring.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("Level2");
}
} // namespace

Level2::Level2() = default;

Level2::~Level2() = default;

DUSKVALE_CLASS_FUNCTIONS(Level2)

void Level2::OnStart()
{
    BaseLevel::OnStart();
    flickerTimer.Start(60);
}

void Level2::Update(float dt)
{
    BaseLevel::Update(dt);
    Duskvale::StepFlickerAndTimer(*this, dt);
}

void Level2::SetupCaptionTriggers()
{
    Duskvale::WireCaptions(Wiring().captions);
}

void Level2::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}
