/*
 * Gives a networked object whose fields round-trip through a network file, and builds a state
 * machine over one Owner. Crate's full record is its name, then its sync record (x, y), then the
 * flag. Build wires every state to the same Owner callbacks. It nests a two-state machine, AIR, as
 * the third entry of a four-entry machine.
 */
#include "FuzzClasses.h"

#include "Lumora_NetworkFile.h"

namespace FuzzNet
{
// Writes the name, then x and y through NetworkSyncSend, then open. NetworkLoad reads the same
// fields in the same order, so a change to either method must be mirrored in the other, or every
// later field is read from the wrong bytes.
void Crate::NetworkSave(Lumora::NetworkFile* file)
{
    Core::WriteString(*file, name);
    NetworkSyncSend(file);
    file->WriteValue(open);
}

void Crate::NetworkLoad(Lumora::NetworkFile* file)
{
    Core::ReadString(*file, name);
    NetworkSyncReceive(file);
    file->ReadValue(open);
}

// The sync record is only the position, x before y; the full record reuses it between the name and
// the flag.
void Crate::NetworkSyncSend(Lumora::NetworkFile* file)
{
    file->WriteValue(x);
    file->WriteValue(y);
}

void Crate::NetworkSyncReceive(Lumora::NetworkFile* file)
{
    file->ReadValue(x);
    file->ReadValue(y);
}
} // namespace FuzzNet
LUMORA_IMPLEMENT_CLASS(FuzzNet::Crate, "FuzzNet::Crate")

namespace FuzzStates
{
namespace
{
State* MakeState(const char* name, float minimumTime)
{
    // Every state gets the same Enter, Tick and Leave, so entering any state adds one to
    // Owner::calls, leaving subtracts one, and each update adds one to frame.
    State* state = LUMORA_NEW State(minimumTime);
    state->name = name;
    state->SetOnEnter(&Owner::Enter);
    state->SetOnUpdate(&Owner::Tick);
    state->SetOnExit(&Owner::Leave);
    return state;
}
} // namespace

Machine* Build(Owner* owner)
{
    Machine::StateList inner;
    State* rise = MakeState("RISE", 0.0f);
    // Here the first number of a transition lines up with the push order below: RISE 0, FALL 1.
    rise->transitions.push_back({1, &Owner::Even, 0.05f, 0.0f});
    State* fall = MakeState("FALL", 0.1f);
    fall->transitions.push_back({0, &Owner::Third, 0.0f, 0.0f});
    inner.push_back(rise);
    inner.push_back(fall);
    Machine* air = LUMORA_NEW Machine(inner, 0, 0.2f, owner);
    air->name = "AIR";
    air->transitions.push_back({3, &Owner::Third, 0.0f, 0.0f});

    // The push order below gives STAND 0, JOG 1, AIR 2 and LAND 3, the numbers the transitions
    // above use.
    Machine::StateList states;
    State* stand = MakeState("STAND", 0.0f);
    stand->transitions.push_back({1, &Owner::Even, 0.1f, 0.0f});
    stand->transitions.push_back({2, &Owner::Third, 0.0f, 0.0f});
    State* jog = MakeState("JOG", 0.05f);
    jog->transitions.push_back({0, &Owner::Third, 0.5f, 0.0f});
    jog->transitions.push_back({2, &Owner::Always, 0.3f, 0.0f});
    State* land = MakeState("LAND", 0.0f);
    land->transitions.push_back({0, &Owner::Always, 0.0f, 0.0f});
    states.push_back(stand);
    states.push_back(jog);
    states.push_back(air);
    states.push_back(land);
    Machine* machine = LUMORA_NEW Machine(states, 0, 0.0f, owner);
    machine->name = "PlayerSM";
    return machine;
}
} // namespace FuzzStates
