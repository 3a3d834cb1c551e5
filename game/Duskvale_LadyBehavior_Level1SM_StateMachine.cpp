// Builds "Level1SM", the lady's machine: she sits (the initial state), points
// once the player has stood in "gui_trigger3", and fades once the pointing
// animation has run past its eleventh frame. Listed in the machine's own
// order.

#include "Duskvale_LadyBehavior.h"

#include "Core_Memory.h"

namespace
{
struct LadyStateForm
{
    const char* name;
    Lumora::StateAction<LadyBehavior> onEnter;
    Lumora::StateAction<LadyBehavior> onUpdate;
    std::int32_t next; // -1: none
    Lumora::StateCondition<LadyBehavior> condition;
};

const LadyStateForm States[] = {
    {"FADE", &LadyBehavior::OnEnterFade, &LadyBehavior::OnUpdateFade, -1, nullptr},
    {"POINT", &LadyBehavior::OnEnterPoint, nullptr, 0, &LadyBehavior::PointToFade},
    {"SIT", &LadyBehavior::OnEnterSit, &LadyBehavior::OnUpdateSit, 1, &LadyBehavior::SitToPoint},
};
const std::int32_t InitialState = 2; // "SIT"
} // namespace

void LadyBehavior::BuildLevel1SM()
{
    typedef Lumora::State<LadyBehavior> LadyState;
    Machine::StateList states;
    for (const LadyStateForm& form : States)
    {
        LadyState* state = LUMORA_NEW LadyState(0.0f);
        state->name = form.name;
        state->SetOnEnter(form.onEnter);
        state->SetOnUpdate(form.onUpdate);
        if (form.next >= 0)
            state->transitions.push_back({form.next, form.condition, 0.0f, 0.0f});
        states.push_back(state);
    }
    level1SM = LUMORA_NEW Machine(states, InitialState, 0.0f, this);
    level1SM->name = "Level1SM";
}
