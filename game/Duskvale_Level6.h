#pragma once
// Level six, the first gate puzzle: a switch opens "gate6_1", which closes
// again behind the player in "zoneTrigger6_1" (where the level's block starts
// to follow gravity flips); a plate holds "gate6_2" open while the player or
// the block stands on it. The timer runs 120 s.

#include <cstddef>

#include "Core_SmartPointer.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameState.h"
#include "Lumora_StateMachine.h"

class Level6 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level6)

public:
    typedef Lumora::StateMachine<Level6> BodiesMachine;

    // "AddToVectors" built; no bodies yet.
    Level6();
    ~Level6() override;

    // The base level, then "AddToVectors".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The base start, then the timer set to 120 s.
    void OnStart() override;
    // The base step; once initialised and unpaused: flicker, timer,
    // CloseGateBehind, UpdateGates, "AddToVectors".
    void Update(float dt) override;
    void SetupCaptionTriggers() override;
    void SetupCameraTriggers() override;
    void SetupCheckpointTriggers() override;

    // At most one gate change: the switch opens "gate6_1"; the plate
    // "trigger6_1" opens "gate6_2" while touched by "man" or
    // "heavyblock_interact" and closes it once touched by neither.
    void UpdateGates();
    // "gate6_1" open and "zoneTrigger6_1" touched by "man": the level's
    // bodies handed over, the gate closed behind the player.
    void CloseGateBehind();
    // "heavyblock_interact6_1" listed and renamed "heavyblock_interact".
    void CollectBodies();

    // --- "AddToVectors"'s callbacks and condition (dt unused) -----------------
    void OnEnterStart(float dt);
    bool Always(float dt);

    PhysicsBodyList bodies;                      // the level's gravity bodies; not owned
    Core::SmartPointer<BodiesMachine> addToVectorsSM; // "AddToVectors"

private:
    void BuildAddToVectorsSM();
};
