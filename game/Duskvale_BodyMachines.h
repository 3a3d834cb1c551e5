#pragma once
// "AddToVectors", the machine of levels six to eight that collects the
// level's gravity bodies once, on its second step: a first state that always
// moves on, and a second that collects on entry and stays.

#include <cstdint>

#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Lumora_StateMachine.h"

namespace Duskvale
{
template <class LevelType>
Core::SmartPointer<Lumora::StateMachine<LevelType>> BuildAddToVectorsSM(LevelType* owner, const char* firstState,
                                                                       const char* collectState)
{
    typedef Lumora::State<LevelType> LevelState;
    typename Lumora::StateMachine<LevelType>::StateList states;
    LevelState* first = LUMORA_NEW LevelState(0.0f);
    first->name = firstState;
    first->transitions.push_back({1, &LevelType::Always, 0.0f, 0.0f});
    states.push_back(first);
    LevelState* collect = LUMORA_NEW LevelState(0.0f);
    collect->name = collectState;
    collect->SetOnEnter(&LevelType::OnEnterStart);
    states.push_back(collect);
    Core::SmartPointer<Lumora::StateMachine<LevelType>> machine =
        LUMORA_NEW Lumora::StateMachine<LevelType>(states, 0, 0.0f, owner);
    machine->name = "AddToVectors";
    return machine;
}
} // namespace Duskvale
