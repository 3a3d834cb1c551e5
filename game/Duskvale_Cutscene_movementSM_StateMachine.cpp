// Builds "movementSM", the cutscene's pages: each page lasts its hold time
// and then moves on. Listed in the machine's own order; the pages run FILE,
// PATIENT, VESK, VICTIM, SYMPTOM, NOK, STATUS, END.

#include "Duskvale_Cutscene.h"

#include "Core_Memory.h"

namespace
{
struct PageForm
{
    const char* name;
    Lumora::StateAction<Cutscene> onEnter;
    Lumora::StateAction<Cutscene> onUpdate;
    Lumora::StateAction<Cutscene> onExit;
    std::int32_t next; // -1: none
    float holdTime;    // seconds on the page
};

const PageForm Pages[] = {
    {"VESK", &Cutscene::OnEnterVesk, nullptr, nullptr, 7, 3.0f},
    {"SYMPTOM", &Cutscene::OnEnterSymptom, nullptr, nullptr, 4, 3.0f},
    {"FILE", &Cutscene::OnEnterFile, &Cutscene::OnUpdateFile, nullptr, 3, 5.0f},
    {"PATIENT", &Cutscene::OnEnterPatient, nullptr, nullptr, 0, 3.0f},
    {"NOK", &Cutscene::OnEnterNok, nullptr, nullptr, 6, 3.0f},
    {"END", &Cutscene::OnEnterEnd, &Cutscene::OnUpdateEnd, nullptr, -1, 0.0f},
    {"STATUS", &Cutscene::OnEnterStatus, nullptr, &Cutscene::OnExitStatus, 5, 5.0f},
    {"VICTIM", &Cutscene::OnEnterVictim, nullptr, nullptr, 1, 3.0f},
};
const std::int32_t InitialPage = 2; // "FILE"
} // namespace

void Cutscene::BuildMovementSM()
{
    typedef Lumora::State<Cutscene> Page;
    Machine::StateList states;
    for (const PageForm& form : Pages)
    {
        Page* state = LUMORA_NEW Page(0.0f);
        state->name = form.name;
        state->SetOnEnter(form.onEnter);
        state->SetOnUpdate(form.onUpdate);
        state->SetOnExit(form.onExit);
        if (form.next >= 0)
            state->transitions.push_back({form.next, &Cutscene::Always, form.holdTime, 0.0f});
        states.push_back(state);
    }
    movementSM = LUMORA_NEW Machine(states, InitialPage, 0.0f, this);
    movementSM->name = "movementSM";
}
