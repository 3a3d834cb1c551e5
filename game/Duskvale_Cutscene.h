#pragma once
// The cutscene after the final level: a patient's file typed page by page
// into the caption while an ending picture fades in behind it, then the
// credits. Escape moves on to the next page, except on the last two.
//
// Not built on BaseLevel: no player, no checks, no fade box.

#include <cstddef>
#include <string>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Lumora_Level.h"
#include "Lumora_StateMachine.h"

class Cutscene : public Lumora::Level
{
    LUMORA_DECLARE_CLASS(Cutscene)

public:
    typedef Lumora::StateMachine<Cutscene> Machine;

    // The level, then "movementSM".
    Cutscene();
    Cutscene(const Cutscene&) = delete;
    Cutscene& operator=(const Cutscene&) = delete;
    ~Cutscene() override;

    // The level, then "movementSM".
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The ending picture is not to fade in; the level script's start is not
    // run.
    void OnStart() override;
    // "movementSM", then Escape, then the ending picture's fade.
    void Update(float dt) override;

    // Whether the page shown is `state`.
    bool IsInState(const std::string& state) const;
    // The object of that name, if any and below 0.8 opacity, gains 0.005.
    void FadeObjectIn(const std::string& name);

    // --- "movementSM"'s callbacks and condition (dt unused) ---------------------
    void OnEnterVesk(float dt);
    void OnEnterSymptom(float dt);
    void OnEnterFile(float dt);
    void OnUpdateFile(float dt);
    void OnEnterPatient(float dt);
    void OnEnterNok(float dt);
    void OnEnterEnd(float dt);
    void OnUpdateEnd(float dt);
    void OnEnterStatus(float dt);
    void OnExitStatus(float dt);
    void OnEnterVictim(float dt);
    bool Always(float dt);

    bool endingFadeIn;                 // "ending" fades in (else out)
    Lumora::OwnedStateMachine<Cutscene> movementSM; // "movementSM"

private:
    // The generated machine builder.
    void BuildMovementSM();
};

namespace Duskvale
{
// The pages' texts, as typed.
extern const char* const CutscenePatientText;
extern const char* const CutsceneNextOfKinText;
} // namespace Duskvale
