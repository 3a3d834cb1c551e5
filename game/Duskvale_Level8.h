#pragma once
// Level eight: heavy blocks that fall with gravity, float blocks that rise
// against it and falling spikes under covers, each section following the
// player's gravity flips once the player has entered it; two gates opened
// by switches, the first closed again behind the player. The timer runs
// 120 s. When it is finished the game returns to the title.

#include <cstddef>

#include "Core_SmartPointer.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameState.h"
#include "Lumora_StateMachine.h"

class Level8 : public BaseLevel
{
    LUMORA_DECLARE_CLASS(Level8)

public:
    typedef Lumora::StateMachine<Level8> BodiesMachine;

    // "AddToVectors" built; no bodies yet.
    Level8();
    ~Level8() override;

    // The base level, then "AddToVectors".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The base start; "platform8_1" given "path8_1"; timer 120 s.
    void OnStart() override;
    // The base step; once initialised and unpaused: flicker, timer,
    // UpdateZones, UpdateGates, "AddToVectors".
    void Update(float dt) override;
    void SetupSoundTriggers() override;
    void SetupCameraTriggers() override;

    // At most one of the two switches opens its gate.
    void UpdateGates();
    // "zoneTrigger8_1" hands the first section over (on every frame it is
    // touched); "zoneTrigger8_2" with "gate8_1" open hands the second over
    // and closes "gate8_1" behind the player.
    void UpdateZones();
    // The blocks and spikes listed by section and renamed; the covers
    // renamed only.
    void CollectBodies();

    // --- "AddToVectors"'s callbacks and condition (dt unused) -----------------
    void OnEnterStart(float dt);
    bool Always(float dt);

    PhysicsBodyList bodies8_1; // the first section's bodies; not owned
    PhysicsBodyList bodies8_2; // the second section's bodies; not owned
    Core::SmartPointer<BodiesMachine> addToVectorsSM; // "AddToVectors"

private:
    void BuildAddToVectorsSM();
};
