#pragma once
// Level seven, the longest gate puzzle: ten moving platforms, a gate behind
// a switch, two behind pressure plates, and three sections whose block
// follows gravity flips only while the player is in that section. A block
// carried by a platform is lifted off it when it sinks into it. The timer
// runs 180 s.

#include <cstddef>

#include "Core_SmartPointer.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameState.h"
#include "Lumora_StateMachine.h"

namespace Lumora
{
class GameObject;
}

class Level7 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level7)

public:
    typedef Lumora::StateMachine<Level7> BodiesMachine;

    // "AddToVectors" built; no bodies, no block yet.
    Level7();
    ~Level7() override;

    // The base level, then "AddToVectors".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The base start; no block; the platforms' paths; timer 180 s; the plate
    // of "gate2_4" examined again.
    void OnStart() override;
    // The base step; once initialised and unpaused: UpdateGates, UpdateZones,
    // "AddToVectors", KeepBlockOnPlatform, flicker, timer.
    void Update(float dt) override;
    void SetupSoundTriggers() override;
    void SetupCaptionTriggers() override;
    void SetupCameraTriggers() override;
    void SetupCheckpointTriggers() override;
    // The three music zones fade out now.
    void OnLevelEnd() override;

    // At most one gate change of "gate2_3", "gate2_4" and "gate2_7".
    void UpdateGates();
    // The first section zone touched by "man" hands its bodies over (again
    // on every frame it is touched); "zoneTrigger2_5" also locks "gate2_4"
    // closed for good.
    void UpdateZones();
    // The three blocks listed and renamed.
    void CollectBodies();
    // A block sunk into the platform carrying it is lifted out.
    void KeepBlockOnPlatform();

    // --- "AddToVectors"'s callbacks and condition (dt unused) -----------------
    void OnEnterStart(float dt);
    bool Always(float dt);

    PhysicsBodyList bodies2_4;     // handed over in "zoneTrigger2_4"; not owned
    PhysicsBodyList bodies2_5;     // handed over in "zoneTrigger2_5"; not owned
    PhysicsBodyList bodies2_7;     // handed over in "zoneTrigger2_7"; not owned
    bool gate2_4Locked;            // the plate of "gate2_4" is ignored for good
    Core::SmartPointer<BodiesMachine> addToVectorsSM; // "AddToVectors"
    PhysicsBody* platformBlock;    // "heavyblock2_7_1" once collected; not owned
    Lumora::GameObject* blockContact; // the block's first contact last seen; not owned

private:
    void BuildAddToVectorsSM();
};
