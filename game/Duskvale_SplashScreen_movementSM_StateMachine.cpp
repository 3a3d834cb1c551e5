// Builds "movementSM", the splash screen's sequence: each state lasts its
// hold time and then moves on. Listed in the machine's own order; the run
// order is CORVANTIS_IN, CORVANTIS_OUT, LUMORA_IN, LUMORA_OUT, PELBROOK_IN,
// PELBROOK_OUT, CAPTION_IN, CAPTION_OUT, TO_TITLE.

#include "Duskvale_SplashScreen.h"

#include "Core_Memory.h"

namespace
{
struct SplashStateForm
{
    const char* name;
    Lumora::StateAction<SplashScreen> onEnter;
    Lumora::StateAction<SplashScreen> onUpdate;
    std::int32_t next;  // -1: none
    float holdTime;     // seconds in the state before it moves on
};

const SplashStateForm States[] = {
    {"LUMORA_OUT", nullptr, &SplashScreen::OnUpdateLumoraOut, 2, 1.0f},
    {"PELBROOK_OUT", nullptr, &SplashScreen::OnUpdatePelbrookOut, 5, 1.5f},
    {"PELBROOK_IN", nullptr, &SplashScreen::OnUpdatePelbrookIn, 1, 2.0f},
    {"LUMORA_IN", nullptr, &SplashScreen::OnUpdateLumoraIn, 0, 2.0f},
    {"CORVANTIS_IN", nullptr, &SplashScreen::OnUpdateCorvantisIn, 7, 2.0f},
    {"CAPTION_IN", &SplashScreen::OnEnterCaptionIn, nullptr, 6, 2.0f},
    {"CAPTION_OUT", &SplashScreen::OnEnterCaptionOut, nullptr, 8, 1.5f},
    {"CORVANTIS_OUT", nullptr, &SplashScreen::OnUpdateCorvantisOut, 3, 1.0f},
    {"TO_TITLE", &SplashScreen::OnEnterToTitle, nullptr, -1, 0.0f},
};
const std::int32_t InitialState = 4; // "CORVANTIS_IN"
} // namespace

void SplashScreen::BuildMovementSM()
{
    typedef Lumora::State<SplashScreen> SplashState;
    Machine::StateList states;
    for (const SplashStateForm& form : States)
    {
        SplashState* state = LUMORA_NEW SplashState(0.0f);
        state->name = form.name;
        state->SetOnEnter(form.onEnter);
        state->SetOnUpdate(form.onUpdate);
        if (form.next >= 0)
            state->transitions.push_back({form.next, &SplashScreen::Always, form.holdTime, 0.0f});
        states.push_back(state);
    }
    movementSM = LUMORA_NEW Machine(states, InitialState, 0.0f, this);
    movementSM->name = "movementSM";
}
