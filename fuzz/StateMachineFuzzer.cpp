// A saved state machine read into a machine built by the same builder
// (FuzzClasses.h), as an owner loads its machine from a saved game. The machine then runs, is forced into states by
// name and saved; the saved bytes must read back without an error and save
// to the same bytes. A stream that is refused must leave the machine as
// built.
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "FuzzClasses.h"

#include <vector>

namespace
{
using Fuzz::Bytes;

using Fuzz::Check;

using FuzzStates::Build;
using FuzzStates::Machine;
using FuzzStates::Owner;


// Every index names a state of its machine, at every depth.
void CheckIndices(const Machine& machine)
{
    const int32_t count = int32_t(machine.GetStates().size());
    Check(machine.GetCurrentIndex() >= 0 && machine.GetCurrentIndex() < count, "current names no state");
    Check(machine.GetInitialIndex() >= 0 && machine.GetInitialIndex() < count, "initial names no state");
    Check(machine.GetPendingIndex() >= -1 && machine.GetPendingIndex() < count, "pending names no state");
    for (const auto& state : machine.GetStates())
    {
        for (const auto& transition : state->transitions)
            Check(transition.target >= 0 && transition.target < count, "a transition names no state");
        if (const Machine* nested = dynamic_cast<const Machine*>(state.Get()))
            CheckIndices(*nested);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Owner owner;
    Core::SmartPointer<Machine> machine(Build(&owner));
    const Bytes built = Fuzz::SavedObject(*machine);
    {
        Core::MemoryFile reader(data, uint32_t(size));
        machine->Load(&reader);
        if (reader.HasError())
            Check(Fuzz::SavedObject(*machine) == built, "a refused stream changed the machine");
    }
    CheckIndices(*machine);

    for (int step = 0; step < 12; ++step)
    {
        if (step == 4)
            machine->SetState("JOG");
        if (step == 7)
            machine->SetState("AIR");
        if (step == 9)
            machine->SetState("NONE");
        machine->Run(1.0f / 30.0f);
        CheckIndices(*machine);
    }
    machine->GetCurrentStateName();
    Core::SmartPointer<Lumora::StateBase<Owner>> clone(machine->CloneState());

    const Bytes saved = Fuzz::SavedObject(*machine);
    Core::SmartPointer<Machine> again(Build(&owner));
    Core::MemoryFile reader(saved.data(), uint32_t(saved.size()));
    again->Load(&reader);
    Check(!reader.HasError(), "a saved machine does not read back");
    Check(Fuzz::SavedObject(*again) == saved, "a saved machine reads back to other bytes");
    return 0;
}
