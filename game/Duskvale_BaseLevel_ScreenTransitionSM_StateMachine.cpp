// Builds "ScreenTransitionSM": the fade box fades out at the start of the
// level ("FADEOUT"), stays hidden while the level plays ("IDLE") and fades
// back in once the level has ended ("FADEIN"), which then asks for the next
// level.

#include "Duskvale_BaseLevel.h"

#include "Core_Memory.h"

void BaseLevel::BuildScreenTransitionSM()
{
    typedef Lumora::State<BaseLevel> LevelState;
    Machine::StateList states;

    LevelState* idle = LUMORA_NEW LevelState(0.0f);
    idle->name = "IDLE";
    idle->SetOnEnter(&BaseLevel::OnEnterIdle);
    idle->transitions.push_back({2, &BaseLevel::IdleToFadeIn, 0.0f, 0.0f});
    states.push_back(idle);

    LevelState* fadeOut = LUMORA_NEW LevelState(0.0f);
    fadeOut->name = "FADEOUT";
    fadeOut->SetOnUpdate(&BaseLevel::OnUpdateFadeOut);
    fadeOut->transitions.push_back({0, &BaseLevel::FadeOutToIdle, 0.0f, 0.0f});
    states.push_back(fadeOut);

    LevelState* fadeIn = LUMORA_NEW LevelState(0.0f);
    fadeIn->name = "FADEIN";
    fadeIn->SetOnEnter(&BaseLevel::OnEnterFadeIn);
    fadeIn->SetOnUpdate(&BaseLevel::OnUpdateFadeIn);
    states.push_back(fadeIn);

    screenTransitionSM = LUMORA_NEW Machine(states, 1, 0.0f, this);
    screenTransitionSM->name = "ScreenTransitionSM";
}
