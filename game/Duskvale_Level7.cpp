/*
 * Level seven runs three gate rules, three section zones, the shared AddToVectors machine and a
 * lift for one block carried by a moving platform. All of these run after the base step and only
 * while the level is initialised and unpaused. The machine's start state collects the three blocks
 * into per-section lists and keeps the third as platformBlock. The zones later hand each list
 * over, and zoneTrigger2_5 also locks gate2_4. OnStart resets the block pointers and the lock and
 * gives the platforms their paths before starting the 180 s timer.
 */
#include "Duskvale_Level7.h"

#include <cmath>

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_BodyMachines.h"
#include "Duskvale_Gates.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_PhysicsBody.h"
#include "Lumora_CollisionInfo.h"
#include "Lumora_Sprite.h"
#include "Lumora_Text.h"

namespace
{
const Duskvale::LevelWiring& Wiring()
{
    return *Duskvale::FindLevelWiring("Level7");
}

// Each plate gets its own block name: Trigger2_4 passes the renamed interactive block, and
// Trigger2_7 passes "heavyblock".
bool TouchedByManOr(const char* plate, const char* block)
{
    return Duskvale::Touches(plate, "man") || Duskvale::Touches(plate, block);
}

// A block closer to its platform's centre than this share of its frame
// height has sunk into it; it is lifted by 1.2 times that distance.
const float SunkShare = 0.3f;
// Example: a frame height of 40 gives h = 12, so a block 10 above the platform's centre (|10| <
// 12) is raised by 14.4.
const float LiftFactor = 1.2f;
} // namespace

Level7::Level7()
    : gate2_4Locked(false), platformBlock(nullptr), blockContact(nullptr)
{
    BuildAddToVectorsSM();
}

Level7::~Level7() = default;

DUSKVALE_CLASS_FUNCTIONS(Level7)

void Level7::Save(Core::File* file)
{
    BaseLevel::Save(file);
    addToVectorsSM->Save(file);
}

void Level7::Load(Core::File* file)
{
    BaseLevel::Load(file);
    addToVectorsSM->Load(file);
}

void Level7::OnStart()
{
    BaseLevel::OnStart();
    // Both pointers are cleared on every start; platformBlock is set again only when the machine
    // re-enters its start state and collects.
    blockContact = nullptr;
    platformBlock = nullptr;
    Duskvale::GivePlatformsTheirPaths(Wiring().platforms);
    flickerTimer.Start(180);
    gate2_4Locked = false;
}

void Level7::Update(float dt)
{
    BaseLevel::Update(dt);
    // This check replaces the flicker step's result as the gate for the level logic; the flicker
    // step itself runs last and its result is ignored.
    if (!initialised || GamePaused)
        return;
    UpdateGates();
    UpdateZones();
    addToVectorsSM->Run(dt);
    // Runs after the machine, so a block collected by the machine in this frame is checked in the
    // same frame.
    KeepBlockOnPlatform();
    Duskvale::StepFlickerAndTimer(*this, dt);
}

void Level7::SetupSoundTriggers()
{
    Duskvale::WireSounds(Wiring().sounds);
}

void Level7::SetupCaptionTriggers()
{
    Duskvale::WireCaptions(Wiring().captions);
}

void Level7::SetupCameraTriggers()
{
    Duskvale::WireCameras(Wiring().cameras);
}

void Level7::SetupCheckpointTriggers()
{
    Duskvale::WireCheckpoints(Wiring().checkpoints);
}

void Level7::OnLevelEnd()
{
    Duskvale::FadeOutThreeMusicZones();
}

void Level7::UpdateGates()
{
    Lumora::Sprite* gate3 = Duskvale::FindGate("gate2_3");
    if (Duskvale::IsGateClosed(gate3) && Duskvale::Touches("manTrigger2_3", "man"))
    {
        Duskvale::OpenGate(gate3);
        if (Lumora::Sprite* button = FindObject<Lumora::Sprite>("manTrigger2_3"))
            button->SetCurrentAnimationName(Core::String("GATETRIGGER_ON"), false);
        Duskvale::PlayNamedSound("gate_opening");
        // Returning makes a switch press the only gate change in that frame.
        return;
    }
    Lumora::Sprite* gate4 = Duskvale::FindGate("gate2_4");
    // Once UpdateZones has set the lock, the plate no longer opens or closes gate2_4, and gate2_7
    // is checked directly.
    if (!gate2_4Locked)
    {
        if (Duskvale::IsGateClosed(gate4) && TouchedByManOr("Trigger2_4", "heavyblock_interact"))
        {
            Duskvale::OpenGate(gate4);
            Duskvale::PlayNamedSound("gate_opening");
            return;
        }
        if (Duskvale::IsGateOpen(gate4) && !TouchedByManOr("Trigger2_4", "heavyblock_interact"))
        {
            Duskvale::CloseGate(gate4);
            Duskvale::PlayNamedSound("gate_closing");
            return;
        }
    }
    Lumora::Sprite* gate7 = Duskvale::FindGate("gate2_7");
    if (Duskvale::IsGateClosed(gate7) && TouchedByManOr("Trigger2_7", "heavyblock"))
    {
        Duskvale::OpenGate(gate7);
        Duskvale::PlayNamedSound("gate_opening");
    }
    else if (Duskvale::IsGateOpen(gate7) && !TouchedByManOr("Trigger2_7", "heavyblock"))
    {
        Duskvale::CloseGate(gate7);
        Duskvale::PlayNamedSound("gate_closing");
    }
}

void Level7::UpdateZones()
{
    // The zones are tested in this order and only the first one touched acts, so when zones
    // overlap, zoneTrigger2_4 wins.
    if (Duskvale::Touches("zoneTrigger2_4", "man"))
    {
        Duskvale::HandOverBodies(bodies2_4);
    }
    else if (Duskvale::Touches("zoneTrigger2_5", "man"))
    {
        // The lock is set before the gate check, so an open gate2_4 is closed once here and the
        // plate cannot reopen it.
        gate2_4Locked = true;
        Lumora::Sprite* gate4 = Duskvale::FindGate("gate2_4");
        if (Duskvale::IsGateOpen(gate4))
        {
            Duskvale::CloseGate(gate4);
            Duskvale::PlayNamedSound("gate_closing");
        }
        Duskvale::HandOverBodies(bodies2_5);
    }
    else if (Duskvale::Touches("zoneTrigger2_7", "man"))
    {
        Duskvale::HandOverBodies(bodies2_7);
    }
}

void Level7::CollectBodies()
{
    Duskvale::CollectBody("heavyblock_interact2_4_1", bodies2_4, "heavyblock_interact");
    Duskvale::CollectBody("heavyblock2_5_1", bodies2_5, "heavyblock");
    // Only the third block's result is kept, because it is the one KeepBlockOnPlatform lifts.
    platformBlock = Duskvale::CollectBody("heavyblock2_7_1", bodies2_7, "heavyblock");
}

void Level7::KeepBlockOnPlatform()
{
    if (platformBlock == nullptr)
        return;
    // Only the first collided sprite is considered; with no contacts, the debug text and
    // blockContact stay as they were.
    const Lumora::CollisionInfo contacts = platformBlock->GetCollisionInfo();
    const std::int32_t count = contacts.GetNumberOfCollidedSprites(true);
    if (count == 0)
        return;
    // Shows the contact count in a text object named "debug", if one exists.
    if (Lumora::Text* debug = FindObject<Lumora::Text>("debug"))
        debug->SetText(Core::String(std::to_string(count)));
    // blockContact keeps this first contact even when it turns out not to be the platform.
    blockContact = contacts.GetCollidedSprite(0, true);
    if (blockContact == nullptr || blockContact->GetName() != "platform")
        return;
    // A block below the centre may need several frames: dy = -0.5h becomes 0.7h, which is still
    // inside the band, so it is lifted again on the next frame.
    const float dy = platformBlock->GetPositionY() - blockContact->GetPositionY();
    const float h = SunkShare * static_cast<float>(platformBlock->GetFrameHeight(0));
    if (std::fabs(dy) < h)
        platformBlock->SetPositionY(platformBlock->GetPositionY() + LiftFactor * h);
}

void Level7::OnEnterStart(float /*dt*/)
{
    CollectBodies();
}

bool Level7::Always(float /*dt*/)
{
    return true;
}

void Level7::BuildAddToVectorsSM()
{
    addToVectorsSM = Duskvale::BuildAddToVectorsSM(this, "S1", "Start");
}
