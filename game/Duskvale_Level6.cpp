/*
 * Level six keeps two gates in step with a switch, a pressure plate and a zone on each frame,
 * after the base step and only when the shared flicker-and-timer step returns true. The
 * AddToVectors machine's start state gathers the level's block into bodies, and those bodies are
 * handed over when the player reaches zoneTrigger6_1, which also shuts gate6_1 and reapplies
 * gravity. The constructor builds the machine, and Save and Load write it after the base level, so
 * that file order is fixed.
 */
#include "Duskvale_Level6.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_BodyMachines.h"
#include "Duskvale_Gates.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_PhysicsBody.h"
#include "Lumora_Sprite.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("Level6");
}

// Matches by name; the block takes the name "heavyblock_interact" only once CollectBodies has
// renamed it.
bool ManOrBlockOn(const char* plate)
{
    return Duskvale::Touches(plate, "man") || Duskvale::Touches(plate, "heavyblock_interact");
}
} // namespace

Level6::Level6()
{
    BuildAddToVectorsSM();
}

Level6::~Level6() = default;

DUSKVALE_CLASS_FUNCTIONS(Level6)

void Level6::Save(Core::File* file)
{
    BaseLevel::Save(file);
    addToVectorsSM->Save(file);
}

void Level6::Load(Core::File* file)
{
    BaseLevel::Load(file);
    addToVectorsSM->Load(file);
}

void Level6::OnStart()
{
    BaseLevel::OnStart();
    flickerTimer.Start(120);
}

void Level6::Update(float dt)
{
    BaseLevel::Update(dt);
    // A false result ends the step before the gates and the body machine run.
    if (!Duskvale::StepFlickerAndTimer(*this, dt))
        return;
    // Runs before UpdateGates, so a gate closed here is already seen as closed by UpdateGates in
    // the same frame.
    CloseGateBehind();
    UpdateGates();
    addToVectorsSM->Run(dt);
}

void Level6::SetupCaptionTriggers()
{
    Duskvale::WireCaptions(Wiring().captions);
}

void Level6::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level6::SetupCheckpointTriggers()
{
    Duskvale::WireCheckpoints(Wiring().checkpoints);
}

void Level6::UpdateGates()
{
    Lumora::Sprite* gate1 = Duskvale::FindGate("gate6_1");
    if (Duskvale::IsGateClosed(gate1) && Duskvale::Touches("manTrigger6_1", "man"))
    {
        Duskvale::OpenGate(gate1);
        if (Lumora::Sprite* button = FindObject<Lumora::Sprite>("manTrigger6_1"))
            button->SetCurrentAnimationName(Core::String("GATETRIGGER_ON"), false);
        Duskvale::PlayNamedSound("gate_opening");
        // Returning here means gate6_2 is not examined in the frame that gate6_1 opens.
        return;
    }
    Lumora::Sprite* gate2 = Duskvale::FindGate("gate6_2");
    if (Duskvale::IsGateClosed(gate2) && ManOrBlockOn("trigger6_1"))
    {
        Duskvale::OpenGate(gate2);
        Duskvale::PlayNamedSound("gate_opening");
    }
    else if (Duskvale::IsGateOpen(gate2) && !ManOrBlockOn("trigger6_1"))
    {
        Duskvale::CloseGate(gate2);
        Duskvale::PlayNamedSound("gate_closing");
    }
}

void Level6::CloseGateBehind()
{
    Lumora::Sprite* gate = Duskvale::FindGate("gate6_1");
    // This acts only while gate6_1 is open, so once the gate has shut here the hand-over is not
    // repeated on later frames.
    if (!Duskvale::IsGateOpen(gate) || !Duskvale::Touches("zoneTrigger6_1", "man"))
        return;
    Duskvale::HandOverBodies(bodies);
    Duskvale::CloseGate(gate);
    Duskvale::PlayNamedSound("gate_closing");
    ReapplyGravityToAll(true);
}

void Level6::CollectBodies()
{
    // Runs when the machine enters its start state, not in the constructor, so the level's objects
    // must already exist by then.
    Duskvale::CollectBody("heavyblock_interact6_1", bodies, "heavyblock_interact");
}

void Level6::OnEnterStart(float /*dt*/)
{
    CollectBodies();
}

bool Level6::Always(float /*dt*/)
{
    return true;
}

void Level6::BuildAddToVectorsSM()
{
    // Built in the constructor because Save, Load and Update all dereference the machine without a
    // check.
    addToVectorsSM = Duskvale::BuildAddToVectorsSM(this, "S0", "start");
}
