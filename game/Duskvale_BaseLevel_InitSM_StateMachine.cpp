// Builds "InitSM": a tenth of a second in "START", then "INIT" starts the
// level and hands over to "DONE", from which the level's checks run.

#include "Duskvale_BaseLevel.h"

#include "Core_Memory.h"

void BaseLevel::BuildInitSM()
{
    typedef Lumora::State<BaseLevel> LevelState;
    Machine::StateList states;

    LevelState* done = LUMORA_NEW LevelState(0.0f);
    done->name = "DONE";
    done->SetOnEnter(&BaseLevel::OnEnterDone);
    states.push_back(done);

    LevelState* start = LUMORA_NEW LevelState(0.0f);
    start->name = "START";
    start->transitions.push_back({2, &BaseLevel::Always, 0.1f, 0.0f});
    states.push_back(start);

    LevelState* init = LUMORA_NEW LevelState(0.0f);
    init->name = "INIT";
    init->SetOnEnter(&BaseLevel::OnEnterInit);
    init->transitions.push_back({0, &BaseLevel::Always, 0.0f, 0.0f});
    states.push_back(init);

    initSM = LUMORA_NEW Machine(states, 1, 0.0f, this);
    initSM->name = "InitSM";
}
