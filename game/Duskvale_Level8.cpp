/*
 * Level eight has two switches that each open a gate and two section zones. Standing in
 * zoneTrigger8_1 hands bodies8_1 over. Reaching zoneTrigger8_2 while gate8_1 is open hands
 * bodies8_2 over, closes that gate behind the player and reapplies gravity. Blocks and spikes are
 * gathered into the two lists when the shared AddToVectors machine enters its start state; the
 * constructor builds that machine, and Save and Load write it after the base level. On each frame
 * after the base step, a false flicker-and-timer result skips the zones, the gates and the
 * machine.
 */
#include "Duskvale_Level8.h"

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
    return *Duskvale::FindLevelWiring("Level8");
}

// The blocks, in the order they join the first section.
struct BlockStep
{
    const char* name;
    const char* newName;
};
// Each pair goes to CollectBody in this order, and every block lands in bodies8_1 under its new
// name.
const BlockStep Blocks[] = {
    {"heavyblock8_1", "heavyblock"}, {"floatblock8_1", "floatblock"}, {"heavyblock8_2", "heavyblock"},
    {"floatblock8_2", "floatblock"}, {"heavyblock8_3", "heavyblock"}, {"floatblock8_3", "floatblock"},
};

// The spikes and the section they join: the first three the first section,
// the last three the second.
const char* const Spikes[] = {"falling_spikes1", "falling_spikes2", "falling_spikes3",
                              "falling_spikes4", "falling_spikes5", "falling_spikes6"};
const std::size_t SpikesOfFirstSection = 3;

// Opens the gate only when it is closed and the player touches the switch: it then shows the
// switch as on, plays the sound and returns true; otherwise it changes nothing and returns false.
bool SwitchOpens(const char* gateName, const char* switchName)
{
    Lumora::Sprite* gate = Duskvale::FindGate(gateName);
    if (!Duskvale::IsGateClosed(gate) || !Duskvale::Touches(switchName, "man"))
        return false;
    Duskvale::OpenGate(gate);
    if (Lumora::Sprite* button = FindObject<Lumora::Sprite>(switchName))
        button->SetCurrentAnimationName(Core::String("MANTRIGGER8_ON"), false);
    Duskvale::PlayNamedSound("gate_opening");
    return true;
}
} // namespace

Level8::Level8()
{
    BuildAddToVectorsSM();
}

Level8::~Level8() = default;

DUSKVALE_CLASS_FUNCTIONS(Level8)

void Level8::Save(Core::File* file)
{
    BaseLevel::Save(file);
    addToVectorsSM->Save(file);
}

void Level8::Load(Core::File* file)
{
    BaseLevel::Load(file);
    addToVectorsSM->Load(file);
}

void Level8::OnStart()
{
    BaseLevel::OnStart();
    Duskvale::GivePlatformsTheirPaths(Wiring().platforms);
    flickerTimer.Start(120);
}

void Level8::Update(float dt)
{
    BaseLevel::Update(dt);
    if (!Duskvale::StepFlickerAndTimer(*this, dt))
        return;
    UpdateZones();
    UpdateGates();
    addToVectorsSM->Run(dt);
}

void Level8::SetupSoundTriggers()
{
    Duskvale::WireSounds(Wiring().sounds);
}

void Level8::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level8::UpdateGates()
{
    // The second switch is tried only when the first opened nothing, so at most one gate opens per
    // frame.
    if (!SwitchOpens("gate8_1", "manTrigger8_1"))
        SwitchOpens("gate8_2", "manTrigger8_2");
}

void Level8::UpdateZones()
{
    if (Duskvale::Touches("zoneTrigger8_1", "man"))
    {
        Duskvale::HandOverBodies(bodies8_1);
        // Returning here means that while the player is in zoneTrigger8_1, the second zone is not
        // checked.
        return;
    }
    Lumora::Sprite* gate = Duskvale::FindGate("gate8_1");
    // Requiring gate8_1 to be open means that, once the gate closes here, this branch stays idle
    // until a switch reopens it.
    if (Duskvale::IsGateOpen(gate) && Duskvale::Touches("zoneTrigger8_2", "man"))
    {
        Duskvale::HandOverBodies(bodies8_2);
        Duskvale::CloseGate(gate);
        Duskvale::PlayNamedSound("gate_closing");
        ReapplyGravityToAll(true);
    }
}

void Level8::CollectBodies()
{
    for (const BlockStep& block : Blocks)
        Duskvale::CollectBody(block.name, bodies8_1, block.newName);
    // The index picks the section: spikes 0 to 2 join bodies8_1 and spikes 3 to 5 join bodies8_2.
    for (std::size_t i = 0; i < sizeof(Spikes) / sizeof(Spikes[0]); ++i)
    {
        // Kept as a std::string so the cover names can be built by appending, for example
        // "falling_spikes1" + "_cover1".
        const std::string spike = Spikes[i];
        if (PhysicsBody* body = FindObject<PhysicsBody>(spike))
            (i < SpikesOfFirstSection ? bodies8_1 : bodies8_2).push_back(body);
        // Covers are renamed even when the spike body itself is not found.
        for (const char* cover : {"_cover1", "_cover2"})
            if (Lumora::GameObject* object = FindObject<Lumora::GameObject>(spike + cover))
                object->SetName(Core::String("falling_spikes_cover"));
    }
}

void Level8::OnEnterStart(float /*dt*/)
{
    CollectBodies();
}

bool Level8::Always(float /*dt*/)
{
    return true;
}

void Level8::BuildAddToVectorsSM()
{
    addToVectorsSM = Duskvale::BuildAddToVectorsSM(this, "S0", "start");
}
