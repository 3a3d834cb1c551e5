// Named-state machines driven by a test owner whose callbacks write a trace
// per step ("enter A", "update A", "exit A", "cond A>B") and whose conditions
// read a scripted value per step.

#include <gtest/gtest.h>

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_StateMachine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

using Trace = std::vector<std::string>;

// Test double passed to every machine as its owner: callbacks append labelled entries to the
// current step's trace, and conditions answer from `script` by step number, so each test compares
// traces instead of inspecting machine internals.
class Owner
{
public:
    // One trace per step, the last one filled by the step that runs.
    std::vector<Trace> steps;
    // The dt handed to each update callback, in call order, across all states; it shows whether an
    // entering step passes its own time on.
    std::vector<float> updateTimes;
    // Per condition ("A>B"), its value in step 1, 2, ... ('1' true); past
    // the end of its text the last value holds; an unscripted condition is
    // false.
    std::map<std::string, std::string> script;
    // When the trace entry `requestAt` is written, the owner asks `requestOf`
    // for the state `request`.
    std::string requestAt;
    std::string request;
    // Null means no request is made; when set, the request is made from inside whichever callback
    // writes `requestAt`, while that machine is still running.
    Lumora::StateMachine<Owner>* requestOf = nullptr;

    template <char S>
    void Enter(float)
    {
        Write(std::string("enter ") + S);
    }
    template <char S>
    void Exit(float)
    {
        Write(std::string("exit ") + S);
    }
    template <char S>
    void Tick(float dt)
    {
        updateTimes.push_back(dt);
        Write(std::string("update ") + S);
    }
    // The entry is written before the script is read, so the trace shows every condition the
    // machine tested, including false ones; a condition that is never tested leaves no entry.
    template <char From, char To>
    bool Condition(float)
    {
        // For From='A', To='B' this gives "A>B", the same key the tests put in `script`.
        const std::string key = std::string(1, From) + ">" + To;
        Write("cond " + key);
        const auto found = script.find(key);
        // An empty script text gives false here, so the `size() - 1` below never wraps.
        if (found == script.end() || found->second.empty())
            return false;
        // The step is 0-based, taken from the trace count that `Step` pushes before each run; a
        // call before any step reads position 0.
        const size_t index = steps.empty() ? 0 : steps.size() - 1;
        // Clamped to the last character: "1101" in step 6 reads index min(5, 3) = 3, which is '1';
        // "0011" in step 1 reads index 0, which is '0'.
        return found->second[std::min(index, found->second.size() - 1)] == '1';
    }

    // Every trace entry of every step, in order.
    Trace All() const
    {
        Trace all;
        for (const Trace& step : steps)
            all.insert(all.end(), step.begin(), step.end());
        return all;
    }

private:
    // All callbacks funnel through here. A call made outside `Step`, such as a direct `Run`,
    // appends to the last trace, or opens the first one if none exists yet.
    void Write(const std::string& entry)
    {
        if (steps.empty())
            steps.emplace_back();
        steps.back().push_back(entry);
        // `SetState` is called synchronously, so the machine receives the request in the middle of
        // its own callback; the request tests rely on this re-entry.
        if (entry == requestAt && requestOf != nullptr)
            requestOf->SetState(request.c_str());
    }
};

using Machine = Lumora::StateMachine<Owner>;
using StateBase = Lumora::StateBase<Owner>;
using State = Lumora::State<Owner>;
using MachinePointer = Core::SmartPointer<Machine>;

// A state named S whose enter, update and exit callbacks are traced.
template <char S>
State* MakeState(float minimumTime = 0.0f)
{
    // The state is returned as a raw pointer and handed to a machine's state list by the callers.
    State* state = LUMORA_NEW State(minimumTime);
    // The one-character name is what `SetState` matches and what `GetCurrentStateName` returns.
    state->name = std::string(1, S);
    state->SetOnEnter(&Owner::Enter<S>);
    state->SetOnUpdate(&Owner::Tick<S>);
    state->SetOnExit(&Owner::Exit<S>);
    return state;
}

// `target` is an index into the owning machine's state list, not a name; `holdTime` is how long
// the condition must stay true before the transition fires.
template <char From, char To>
void AddTransition(StateBase* state, int32_t target, float holdTime)
{
    // Braces follow the member order target, condition, hold time, elapsed; the saved stream
    // writes the same three numbers in that order. Elapsed starts at 0.
    state->transitions.push_back({target, &Owner::Condition<From, To>, holdTime, 0.0f});
}

// A machine named S with the given states; its enter callback is traced
// (a machine's exit never is).
template <char S>
Machine* MakeMachine(std::vector<StateBase*> states, int32_t initial, Owner* owner, float minimumTime = 0.0f)
{
    // The list order fixes the indices: position 0 is the first state, and `initial` and each
    // transition target refer to these positions.
    Machine::StateList list(states.begin(), states.end());
    // The owner passed here is the one whose callbacks every state of this machine calls.
    Machine* machine = LUMORA_NEW Machine(list, initial, minimumTime, owner);
    machine->name = std::string(1, S);
    // Only onEnter is set, so a machine adds an "enter" entry but never an "update" entry of its
    // own.
    machine->SetOnEnter(&Owner::Enter<S>);
    return machine;
}

// A: minimum time `minimumTime`, one transition A>B with `holdTime`; B, C
// without transitions.
MachinePointer MakeABC(Owner& owner, float minimumTime = 0.0f, float holdTime = 0.0f)
{
    // A is index 0 (initial), B is index 1 (the A>B target) and C is index 2.
    State* a = MakeState<'A'>(minimumTime);
    AddTransition<'A', 'B'>(a, 1, holdTime);
    return MakeMachine<'M'>({a, MakeState<'B'>(), MakeState<'C'>()}, 0, &owner);
}

// One machine step: opens a fresh trace first, so every entry `Run` writes lands in this step and
// `Condition` reads this step's script character.
void Step(Machine& machine, Owner& owner, float dt)
{
    owner.steps.emplace_back();
    machine.Run(dt);
}

void Steps(Machine& machine, Owner& owner, float dt, int count)
{
    for (int i = 0; i < count; ++i)
        Step(machine, owner, dt);
}

// The 1-based step whose trace holds `entry` first; 0 when none does.
int StepOf(const Owner& owner, const std::string& entry)
{
    // Steps are 1-based in the result, matching the character position in the script texts: step 1
    // reads character 0.
    for (size_t i = 0; i < owner.steps.size(); ++i)
    {
        for (const std::string& written : owner.steps[i])
        {
            if (written == entry)
                return int(i) + 1;
        }
    }
    return 0;
}

// --- timing -----------------------------------------------------------------

struct TimingCase
{
    // Label printed when an expectation fails.
    const char* what;
    float minimumTime;
    float holdTime;
    float dt;
    const char* script; // A>B per step, step 1 first
    // 1-based step of the first "cond A>B" entry; 0 would mean the condition was never tested.
    int firstConditionStep;
    // 1-based step in which A is left and B entered; 0 when the transition never fires within the
    // 8 steps.
    int firingStep;
};

class StateMachineTiming : public ::testing::TestWithParam<TimingCase>
{
};

// In the last case, with a minimum of 0.5 and a dt of 0.25, A's clock reaches 0.5 in step 3, so
// A>B is tested there with 0.25 held; step 4 brings the hold to 0.5 and it fires.
TEST_P(StateMachineTiming, ConditionsRunAfterTheMinimumTimeAndFireAfterTheHoldTime)
{
    const TimingCase& c = GetParam();
    Owner owner;
    owner.script["A>B"] = c.script;
    MachinePointer machine = MakeABC(owner, c.minimumTime, c.holdTime);
    // Eight steps is more than any case needs for its transition to fire.
    Steps(*machine, owner, c.dt, 8);
    EXPECT_EQ(c.firstConditionStep, StepOf(owner, "cond A>B")) << c.what;
    // Leaving A and entering B are checked to happen in the same step.
    EXPECT_EQ(c.firingStep, StepOf(owner, "exit A")) << c.what;
    EXPECT_EQ(c.firingStep, StepOf(owner, "enter B")) << c.what;
}

// Step 1 enters A and tests nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateMachineTiming,
    ::testing::Values(
        // 0.25, 0.5, 0.75, 1.0: tested in the 4th step after the one that entered A.
        TimingCase{"minimum 1.0", 1.0f, 0.0f, 0.25f, "1", 5, 5},
        // Held 0.2, 0.4, 0.6 in the tested steps 2, 3, 4.
        TimingCase{"hold 0.5, held throughout", 0.0f, 0.5f, 0.2f, "1", 2, 4},
        // False in the 2nd tested step: the timer starts over in step 4.
        TimingCase{"hold 0.5, broken once", 0.0f, 0.5f, 0.2f, "1101", 2, 6},
        TimingCase{"never true", 0.0f, 0.0f, 0.2f, "0", 2, 0},
        // The hold timer runs only once the minimum time has passed.
        TimingCase{"minimum then hold", 0.5f, 0.5f, 0.25f, "1", 3, 4}));

// Both conditions are true from the start and both hold times are 0, so only list order decides
// which transition fires.
TEST(StateMachine, FirstFiringTransitionWinsAndLaterConditionsAreNotRun)
{
    Owner owner;
    owner.script["A>B"] = "1";
    owner.script["A>C"] = "1";
    State* a = MakeState<'A'>();
    AddTransition<'A', 'B'>(a, 1, 0.0f);
    AddTransition<'A', 'C'>(a, 2, 0.0f);
    MachinePointer machine = MakeMachine<'M'>({a, MakeState<'B'>(), MakeState<'C'>()}, 0, &owner);
    Steps(*machine, owner, 0.1f, 2);
    // One firing step runs the condition, the old state's onExit, the new state's onEnter and then
    // one update of the new state, in that order.
    EXPECT_EQ((Trace{"cond A>B", "exit A", "enter B", "update B"}), owner.steps[1]);
    EXPECT_EQ(0, StepOf(owner, "cond A>C"));
    EXPECT_EQ("B", machine->GetCurrentStateName());
}

// Step 1 enters A and updates it but tests no transition; the transition fires in step 2.
TEST(StateMachine, EnteringStepRunsTheNewStateOnceWithItsTimeAndStartsItsClockAtZero)
{
    Owner owner;
    owner.script["A>B"] = "1";
    MachinePointer machine = MakeABC(owner);
    Step(*machine, owner, 0.3f);
    EXPECT_EQ((Trace{"enter A", "update A"}), owner.steps[0]);
    // The entering step still passes its dt to the update (0.3 below), but leaves the clock at
    // zero.
    EXPECT_EQ(0.0f, machine->GetTimeInState()) << "the first step's time is not counted";
    Step(*machine, owner, 0.25f);
    EXPECT_EQ((Trace{"cond A>B", "exit A", "enter B", "update B"}), owner.steps[1]);
    // Both steps passed their dt to an update, the first to A and the second to the newly entered
    // B.
    EXPECT_EQ((std::vector<float>{0.3f, 0.25f}), owner.updateTimes);
    EXPECT_EQ(0.0f, machine->GetTimeInState());
    Step(*machine, owner, 0.25f);
    EXPECT_EQ((Trace{"update B"}), owner.steps[2]);
    // Only the step after B was entered adds dt to its clock.
    EXPECT_EQ(0.25f, machine->GetTimeInState());
}

// --- forcing a state by name -------------------------------------------------

TEST(StateMachine, StateForcedBeforeTheFirstRunIsEnteredByIt)
{
    Owner owner;
    MachinePointer machine = MakeABC(owner);
    // Before any run the request switches the current state at once and leaves nothing pending.
    EXPECT_TRUE(machine->SetState("B"));
    EXPECT_EQ("B", machine->GetCurrentStateName());
    EXPECT_EQ(-1, machine->GetPendingIndex());
    EXPECT_TRUE(owner.steps.empty()) << "no callback before the first step";
    Steps(*machine, owner, 0.1f, 2);
    // The first run enters B instead of the initial A, then keeps updating B.
    EXPECT_EQ((Trace{"enter B", "update B", "update B"}), owner.All());
}

TEST(StateMachine, ForcedStateIsEnteredAtTheNextStepWithoutTestingTransitions)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> requests;
        Trace next;
    };
    // Each case starts a fresh machine, runs one step to enter A, makes the requests, and checks
    // the second step.
    const Case cases[] = {
        {"the current state", {"A"}, {"exit A", "enter A", "update A"}},
        {"another state", {"C"}, {"exit A", "enter C", "update C"}},
        {"two requests: the second", {"B", "C"}, {"exit A", "enter C", "update C"}},
        {"an unknown name changes nothing", {"Z"}, {"cond A>B", "update A"}},
        {"names are case-sensitive", {"c"}, {"cond A>B", "update A"}},
        {"an unknown name after a known one keeps it", {"C", "nothing"}, {"exit A", "enter C", "update C"}},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        // A hold time of 1.0 keeps A>B from firing within step 2 (0.1 held), so an unforced step
        // shows only "cond A>B" and "update A".
        MachinePointer machine = MakeABC(owner, 0.0f, 1.0f);
        owner.script["A>B"] = "1";
        Step(*machine, owner, 0.1f);
        for (const std::string& request : c.requests)
            machine->SetState(request.c_str());
        Step(*machine, owner, 0.1f);
        // A forced switch skips transition tests entirely, and forcing the current state still
        // runs its onExit and onEnter again. The last request before the step wins, and an unknown
        // name leaves an earlier request in place.
        EXPECT_EQ(c.next, owner.steps[1]) << c.what;
        // Taking a request clears it in the same step.
        EXPECT_EQ(-1, machine->GetPendingIndex()) << c.what;
    }
}

TEST(StateMachine, UnknownNameReturnsFalseAndTheMachineRunsAsIfNotAsked)
{
    Owner asked;
    Owner control;
    // With a hold of 0.15 and steps of 0.1, "0011" makes A>B fire in step 4: held 0.1 in step 3
    // and 0.2 in step 4.
    asked.script["A>B"] = control.script["A>B"] = "0011";
    MachinePointer machine = MakeABC(asked, 0.0f, 0.15f);
    MachinePointer twin = MakeABC(control, 0.0f, 0.15f);
    EXPECT_FALSE(machine->SetState("Q"));
    EXPECT_FALSE(machine->SetState(""));
    // The cast picks the C-string overload with a null pointer, which is refused like any unknown
    // name.
    EXPECT_FALSE(machine->SetState(static_cast<const char*>(nullptr)));
    for (int i = 0; i < 6; ++i)
    {
        // Before the third step, so the refused request arrives while A>B is being held.
        if (i == 2)
        {
            // Core::String overload; "AB" is refused even though it starts with a known name.
            EXPECT_FALSE(machine->SetState(Core::String("AB")));
        }
        Step(*machine, asked, 0.1f);
        Step(*twin, control, 0.1f);
    }
    // A machine fed only refused names behaves exactly like its twin, step by step.
    EXPECT_EQ(control.steps, asked.steps);
    EXPECT_EQ(twin->GetCurrentIndex(), machine->GetCurrentIndex());
}

// A request made by a callback is taken at the next step, except during a
// forced switch, whose request is cleared after its callbacks.
TEST(StateMachine, RequestFromACallbackIsDroppedOnlyDuringAForcedSwitch)
{
    struct Case
    {
        const char* what;
        bool forceB;         // after step 1, B is forced; else A>B fires in step 2
        const char* requestAt;
        Trace step3;
    };
    const Case cases[] = {
        {"forced switch, from onEnter", true, "enter B", {"update B"}},
        {"forced switch, from onExit", true, "exit A", {"update B"}},
        {"forced switch, from onUpdate", true, "update B", {"update B"}},
        {"transition, from onEnter", false, "enter B", {"exit B", "enter C", "update C"}},
        {"transition, from onUpdate", false, "update B", {"exit B", "enter C", "update C"}},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        MachinePointer machine = MakeABC(owner);
        // With "0", A>B never fires, so in the forced cases the switch to B comes only from
        // `SetState`.
        owner.script["A>B"] = c.forceB ? "0" : "1";
        // The machine's own callbacks call back into it, to ask for C.
        owner.requestOf = machine.Get();
        owner.requestAt = c.requestAt;
        owner.request = "C";
        Step(*machine, owner, 0.1f);
        // Forced after step 1, so step 2 leaves A and enters B.
        if (c.forceB)
            machine->SetState("B");
        Steps(*machine, owner, 0.1f, 2);
        // Guards the setup: the requesting entry must come in step 2, where the switch to B
        // happens.
        EXPECT_EQ(StepOf(owner, c.requestAt), 2) << c.what;
        // A request made during a forced switch leaves step 3 with a plain update of B; one made
        // after a fired transition is taken in step 3.
        EXPECT_EQ(c.step3, owner.steps[2]) << c.what;
    }
}

// The initial entry in step 1 is not a forced switch, so a request from its onEnter is kept.
TEST(StateMachine, RequestFromTheFirstStepsOnEnterIsTakenAtTheNextStep)
{
    Owner owner;
    MachinePointer machine = MakeABC(owner);
    owner.requestOf = machine.Get();
    owner.requestAt = "enter A";
    owner.request = "C";
    Steps(*machine, owner, 0.1f, 2);
    EXPECT_EQ((Trace{"exit A", "enter C", "update C"}), owner.steps[1]);
}

// --- resets --------------------------------------------------------------------

TEST(StateMachine, FiringTransitionOfAPlainStateZeroesAllItsTimers)
{
    Owner owner;
    // A>C is listed first and is tested before A>B each step, so its timer keeps growing until A>B
    // fires.
    owner.script["A>C"] = "1";  // held, but far from its hold time
    owner.script["A>B"] = "0001";
    State* a = MakeState<'A'>();
    // A hold time of 100 is never reached in this test.
    AddTransition<'A', 'C'>(a, 2, 100.0f);
    AddTransition<'A', 'B'>(a, 1, 0.0f);
    MachinePointer machine = MakeMachine<'M'>({a, MakeState<'B'>(), MakeState<'C'>()}, 0, &owner);
    Steps(*machine, owner, 0.25f, 3);
    // Steps 2 and 3 tested A>C and added 0.25 each; step 1 only entered A.
    EXPECT_FLOAT_EQ(0.5f, a->transitions[0].elapsed);
    Step(*machine, owner, 0.25f);
    ASSERT_EQ("B", machine->GetCurrentStateName());
    // Leaving a plain state zeroes every timer, including the one that did not fire.
    EXPECT_EQ(0.0f, a->transitions[0].elapsed);
    EXPECT_EQ(0.0f, a->transitions[1].elapsed);
}

// P holds N (a machine over X and Y) and C. N's own transitions are N>D,
// held but never reaching its hold time, and N>C; X's is X>Y, held likewise.
struct NestedFixture
{
    // Shared by every callback of P, N and their states.
    Owner owner;
    State* x = nullptr;
    Machine* n = nullptr;
    MachinePointer p;

    NestedFixture()
    {
        x = MakeState<'X'>();
        AddTransition<'X', 'Y'>(x, 1, 100.0f);
        n = MakeMachine<'N'>({x, MakeState<'Y'>()}, 0, &owner);
        // N's transitions live in P's list: index 2 is D and index 1 is C.
        AddTransition<'N', 'D'>(n, 2, 100.0f);
        AddTransition<'N', 'C'>(n, 1, 0.0f);
        p = MakeMachine<'P'>({n, MakeState<'C'>(), MakeState<'D'>()}, 0, &owner);
        // True in every step; with a hold time of 100 these conditions only build up timers.
        owner.script["N>D"] = "1";
        owner.script["X>Y"] = "1";
    }
};

TEST(StateMachine, NestedMachineWhoseTransitionFiresResetsItsStatesAndKeepsItsOtherTimers)
{
    NestedFixture f;
    f.owner.script["N>C"] = "0001";
    Steps(*f.p, f.owner, 0.25f, 3);
    EXPECT_EQ((Trace{"enter N", "enter X", "update X"}), f.owner.steps[0]);
    // P tests N's transitions first, then N runs and tests X's transition and updates X. N adds no
    // update entry of its own.
    EXPECT_EQ((Trace{"cond N>D", "cond N>C", "cond X>Y", "update X"}), f.owner.steps[1]);
    EXPECT_FLOAT_EQ(0.5f, f.n->transitions[0].elapsed);
    EXPECT_FLOAT_EQ(0.5f, f.x->transitions[0].elapsed);
    // N has run, so its next run will not re-enter X.
    EXPECT_FALSE(f.n->IsFirstUpdate());

    Step(*f.p, f.owner, 0.25f);
    // Leaving N calls none of its states' onExit, nor its own.
    EXPECT_EQ((Trace{"cond N>D", "cond N>C", "enter C", "update C"}), f.owner.steps[3]);
    // Unlike a plain state, which zeroes every timer on leaving, the machine zeroes only the
    // transition that fired.
    EXPECT_FLOAT_EQ(0.75f, f.n->transitions[0].elapsed) << "a machine keeps its own other timers";
    EXPECT_EQ(0.0f, f.n->transitions[1].elapsed);
    EXPECT_EQ(0.0f, f.x->transitions[0].elapsed) << "its states are reset";
    // N will enter its initial state again the next time it runs.
    EXPECT_TRUE(f.n->IsFirstUpdate());
}

TEST(StateMachine, NestedMachineLeftAndEnteredAgainStartsAtItsInitialState)
{
    NestedFixture f;
    f.owner.script["X>Y"] = "01";
    // With no hold time, X>Y fires in step 2, the first step it reads '1'.
    f.x->transitions[0].holdTime = 0.0f;
    Steps(*f.p, f.owner, 0.1f, 2);
    ASSERT_EQ("Y", f.n->GetCurrentStateName());
    // Forced from P, so N is left without any onExit callback.
    f.p->SetState("C");
    Step(*f.p, f.owner, 0.1f);
    EXPECT_EQ((Trace{"enter C", "update C"}), f.owner.steps[2]) << "no onExit of Y";
    // Leaving N has already put it back on its initial state X.
    EXPECT_EQ("X", f.n->GetCurrentStateName());
    f.p->SetState("N");
    Step(*f.p, f.owner, 0.1f);
    // Entering N again runs its onEnter and X's, not Y's.
    EXPECT_EQ((Trace{"exit C", "enter N", "enter X", "update X"}), f.owner.steps[3]);
}

TEST(StateMachine, RestartReturnsToTheBuiltConditionWithoutCallbacks)
{
    NestedFixture f;
    Steps(*f.p, f.owner, 0.25f, 3);
    // A pending request that `Restart` must discard.
    f.p->SetState("D");
    const Trace before = f.owner.All();
    // Restart writes no trace entries, so the traces before and after must match.
    f.p->Restart(0.25f);
    EXPECT_EQ(before, f.owner.All());
    EXPECT_EQ(0, f.p->GetCurrentIndex());
    EXPECT_EQ(-1, f.p->GetPendingIndex());
    EXPECT_TRUE(f.p->IsFirstUpdate());
    EXPECT_EQ(0.0f, f.p->GetTimeInState());
    EXPECT_EQ(0.0f, f.x->transitions[0].elapsed) << "nested machines are reset";
    EXPECT_TRUE(f.n->IsFirstUpdate());
    Step(*f.p, f.owner, 0.25f);
    // The following run starts exactly like a fresh machine's first step.
    EXPECT_EQ((Trace{"enter N", "enter X", "update X"}), f.owner.steps.back());
}

TEST(StateMachine, MachineWithoutOwnerDoesNothingOnRunOrRestart)
{
    Owner owner;
    MachinePointer machine = MakeABC(owner);
    // Without an owner, `Run` leaves the machine untouched, still waiting for its first update.
    machine->SetOwner(nullptr);
    machine->Run(0.1f);
    EXPECT_TRUE(machine->IsFirstUpdate());
    machine->SetOwner(&owner);
    // The second step tests A>B, which has no script and so stays false.
    Steps(*machine, owner, 0.1f, 2);
    machine->SetOwner(nullptr);
    // Without an owner, `Restart` does nothing either, so the first update stays done.
    machine->Restart(0.1f);
    EXPECT_FALSE(machine->IsFirstUpdate());
    // Only the two steps run with an owner wrote entries.
    EXPECT_EQ((Trace{"enter A", "update A", "cond A>B", "update A"}), owner.All());
}

// --- streams ---------------------------------------------------------------------

std::vector<uint8_t> SaveBytes(StateBase& state)
{
    Core::MemoryFile file;
    state.Save(&file);
    // Copies the saved bytes out so that tests can compare and edit them.
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

bool LoadBytes(StateBase& state, const std::vector<uint8_t>& bytes)
{
    // Reads only from the given bytes, so a cut vector shows how Load handles a stream that ends
    // early.
    Core::MemoryFile file(bytes.data(), uint32_t(bytes.size()));
    state.Load(&file);
    // True only when no read ran past the end or otherwise failed.
    return !file.HasError();
}

// A>B and B>A, one transition each.
MachinePointer MakeAB(Owner& owner)
{
    // Every number differs from the others, so a field read at a wrong offset shows.
    State* a = MakeState<'A'>(0.5f);
    AddTransition<'A', 'B'>(a, 1, 0.75f);
    State* b = MakeState<'B'>();
    AddTransition<'B', 'A'>(b, 0, 2.0f);
    return MakeMachine<'M'>({a, b}, 0, &owner);
}

TEST(StateMachineStream, TwoPlainStatesWriteTheirFieldsInOrder)
{
    Owner owner;
    MachinePointer machine = MakeAB(owner);
    const std::vector<uint8_t> bytes = SaveBytes(*machine);
    // Twelve bytes of transition plus 5 for the one-character name plus 4 for the minimum time
    // gives 21 per state, 42 for both, then 17 bytes for the machine itself.
    ASSERT_EQ(59u, bytes.size());

    Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
    // Each reader consumes the next field in order. No counts or type tags come before them, so
    // only a machine built with the same states and transitions can take this stream back.
    auto i32 = [&in] { int32_t value = 0; in.ReadValue(value); return value; };
    auto f32 = [&in] { float value = 0; in.ReadValue(value); return value; };
    auto str = [&in] { Core::String value; Core::ReadString(in, value); return std::string(value.c_str()); };
    EXPECT_EQ(1, i32());       // A>B: target, hold, elapsed
    EXPECT_EQ(0.75f, f32());
    EXPECT_EQ(0.0f, f32());
    EXPECT_EQ("A", str());
    EXPECT_EQ(0.5f, f32());    // A's minimum time
    EXPECT_EQ(0, i32());       // B>A
    EXPECT_EQ(2.0f, f32());
    EXPECT_EQ(0.0f, f32());
    EXPECT_EQ("B", str());
    EXPECT_EQ(0.0f, f32());
    EXPECT_EQ(0.0f, f32());    // time in state
    EXPECT_EQ(0, i32());       // current
    EXPECT_EQ(-1, i32());      // pending
    EXPECT_EQ(0, i32());       // initial
    uint8_t first = 0;
    in.ReadValue(first);
    // 1 because this machine has not run yet.
    EXPECT_EQ(1, first);
    EXPECT_FALSE(in.HasError());
    // Every byte was consumed by the fields above.
    EXPECT_EQ(in.GetBuffer().readPosition, in.GetSize());
}

// P over [A, N over [X, Y], B]; timers, names and minimum times differ per
// state, so that a field read into the wrong place shows.
MachinePointer MakeNestedForStreams(Owner& owner)
{
    // A has two transitions, so its part of the stream is 12 bytes longer than X's or Y's.
    State* a = MakeState<'A'>(0.3f);
    AddTransition<'A', 'N'>(a, 1, 0.4f);
    AddTransition<'A', 'B'>(a, 2, 1.0f);
    State* x = MakeState<'X'>(0.1f);
    AddTransition<'X', 'Y'>(x, 1, 0.5f);
    State* y = MakeState<'Y'>(0.2f);
    AddTransition<'Y', 'X'>(y, 0, 0.3f);
    // N has its own minimum time of 0.2 and, below, its own transition to B.
    Machine* n = MakeMachine<'N'>({x, y}, 0, &owner, 0.2f);
    AddTransition<'N', 'B'>(n, 2, 1.5f);
    State* b = MakeState<'B'>();
    AddTransition<'B', 'A'>(b, 0, 0.6f);
    return MakeMachine<'P'>({a, n, b}, 0, &owner);
}

void ScriptNested(Owner& owner)
{
    // Each script turns true at a different step, so over the 29 steps the machine passes through
    // A, N (with X and Y) and B.
    owner.script["A>N"] = "0111";
    owner.script["A>B"] = "1";
    owner.script["X>Y"] = "0000001111111";
    owner.script["Y>X"] = "1";
    owner.script["N>B"] = "00000000000000000111";
    owner.script["B>A"] = "1";
}

TEST(StateMachineStream, LoadedMachineRunsOnAsTheSavedOne)
{
    Owner first;
    ScriptNested(first);
    MachinePointer saved = MakeNestedForStreams(first);
    // Nine steps leave timers and nested state partly advanced before saving.
    Steps(*saved, first, 0.1f, 9);
    saved->SetState("B");
    // The later request replaces the earlier one, so N is left pending while already current.
    saved->SetState("N"); // pending, over N's current state
    ASSERT_EQ("N", saved->GetCurrentStateName());
    // Index 1 in P's list is N.
    Machine* savedN = static_cast<Machine*>(saved->GetStates()[1].Get());
    ASSERT_GT(savedN->GetTimeInState(), 0.0f);
    // At least one nested transition timer is non-zero, so the stream carries nested timer values.
    ASSERT_GT(savedN->GetStates()[0]->transitions[0].elapsed + savedN->GetStates()[1]->transitions[0].elapsed, 0.0f);
    const std::vector<uint8_t> bytes = SaveBytes(*saved);

    Owner second;
    ScriptNested(second);
    // Lines up step numbers so both owners' scripts read the same character in each later step.
    second.steps.resize(first.steps.size()); // the scripts read the step number
    MachinePointer loaded = MakeNestedForStreams(second);
    ASSERT_TRUE(LoadBytes(*loaded, bytes));
    // Saving the loaded machine gives back the same bytes, so no saved field is lost or changed.
    EXPECT_EQ(bytes, SaveBytes(*loaded));
    EXPECT_EQ(saved->GetCurrentIndex(), loaded->GetCurrentIndex());
    EXPECT_EQ(1, loaded->GetPendingIndex());
    EXPECT_EQ(saved->GetInitialIndex(), loaded->GetInitialIndex());
    EXPECT_EQ(saved->GetTimeInState(), loaded->GetTimeInState());
    // The first-update flag is restored too, so the loaded machine does not re-enter its state on
    // the next run.
    EXPECT_FALSE(loaded->IsFirstUpdate());
    Machine* loadedN = static_cast<Machine*>(loaded->GetStates()[1].Get());
    EXPECT_EQ(savedN->GetCurrentStateName(), loadedN->GetCurrentStateName());
    EXPECT_EQ(savedN->GetTimeInState(), loadedN->GetTimeInState());

    const size_t from = first.steps.size();
    Steps(*saved, first, 0.1f, 20);
    Steps(*loaded, second, 0.1f, 20);
    // From the save point onward both machines must write identical traces.
    for (size_t i = from; i < first.steps.size(); ++i)
        EXPECT_EQ(first.steps[i], second.steps[i]) << "step " << i + 1;
}

TEST(StateMachineStream, LoadRestoresNamesMinimumTimesAndHoldTimes)
{
    Owner owner;
    MachinePointer source = MakeAB(owner);
    StateBase* a = source->GetStates()[0].Get();
    a->name = "Alpha";
    a->minimumTime = 4.0f;
    // Names, minimum times, hold times and timers are all taken from the stream, not from the
    // target's build.
    a->transitions[0].holdTime = 9.0f;
    a->transitions[0].elapsed = 0.125f;
    const std::vector<uint8_t> bytes = SaveBytes(*source);

    MachinePointer target = MakeAB(owner);
    ASSERT_TRUE(LoadBytes(*target, bytes));
    const StateBase* loaded = target->GetStates()[0].Get();
    EXPECT_EQ("Alpha", loaded->name);
    EXPECT_EQ(4.0f, loaded->minimumTime);
    EXPECT_EQ(9.0f, loaded->transitions[0].holdTime);
    EXPECT_EQ(0.125f, loaded->transitions[0].elapsed);
    // Lookup by name uses the loaded name.
    EXPECT_TRUE(target->SetState("Alpha"));
}

// A saved game is outside data: indices that name no state, or a stream that
// ends early, leave the machine as built and started over.
TEST(StateMachineStream, DamagedStreamKeepsTheBuiltMachineAndResetsIt)
{
    // MakeAB's 59 bytes: A's target at 0, B's at 21, time in state at 42,
    // current 46, pending 50, initial 54, first-update flag 58.
    struct Damage
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // Each damage writes one 4-byte index at the offsets listed above.
    const Damage damages[] = {
        {"current past the end", 46, 2},   {"current negative", 46, -1}, {"pending past the end", 50, 2},
        {"pending -2", 50, -2},            {"initial past the end", 54, 7}, {"A's target past the end", 0, 2},
        {"B's target negative", 21, -1},
    };
    Owner owner;
    owner.script["A>B"] = "1";
    MachinePointer source = MakeAB(owner);
    // With dt 1.0, step 2 passes A's minimum of 0.5 and its hold of 0.75 at once, so A>B fires and
    // B is current after step 3.
    Steps(*source, owner, 1.0f, 3);
    // The machine has already run, so this request stays pending instead of switching at once.
    source->SetState("A");
    const std::vector<uint8_t> good = SaveBytes(*source);
    ASSERT_EQ(59u, good.size());

    // Checks the as-built values of MakeAB, even where the stream held others (elapsed, current,
    // pending).
    auto expectBuiltAndReset = [](Machine& machine, const std::string& what) {
        EXPECT_EQ(0, machine.GetCurrentIndex()) << what;
        EXPECT_EQ(-1, machine.GetPendingIndex()) << what;
        EXPECT_EQ(0, machine.GetInitialIndex()) << what;
        EXPECT_TRUE(machine.IsFirstUpdate()) << what;
        EXPECT_EQ(0.0f, machine.GetTimeInState()) << what;
        const StateBase& a = *machine.GetStates()[0];
        const StateBase& b = *machine.GetStates()[1];
        EXPECT_EQ("A", a.name) << what;
        EXPECT_EQ("B", b.name) << what;
        EXPECT_EQ(1, a.transitions[0].target) << what;
        EXPECT_EQ(0, b.transitions[0].target) << what;
        EXPECT_EQ(0.75f, a.transitions[0].holdTime) << what;
        EXPECT_EQ(0.0f, a.transitions[0].elapsed) << what;
        EXPECT_EQ(0.5f, a.minimumTime) << what;
    };

    {
        Owner other;
        MachinePointer target = MakeAB(other);
        ASSERT_TRUE(LoadBytes(*target, good));
        // The undamaged stream carries its indices over: B current and A pending.
        EXPECT_EQ(1, target->GetCurrentIndex());
        EXPECT_EQ(0, target->GetPendingIndex());
    }
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bytes = good;
        // Overwrites a single int in place; every other byte stays valid.
        std::memcpy(bytes.data() + damage.offset, &damage.value, 4);
        Owner other;
        MachinePointer target = MakeAB(other);
        // Gives the target non-zero time in state, so the reset to zero is visible.
        Steps(*target, other, 0.1f, 2); // running, its time in state going
        // The result is not checked, since some indices may be fully read; only the state left
        // behind counts.
        LoadBytes(*target, bytes);
        expectBuiltAndReset(*target, damage.what);
        Steps(*target, other, 0.1f, 1);
        // After a refused load the next step enters A as in a first run.
        EXPECT_EQ((Trace{"enter A", "update A"}), other.steps.back()) << damage.what;
    }
    // Every cut length, including 0 and cuts just after a complete field, is refused, so nothing
    // read before the cut is applied.
    for (size_t length = 0; length < good.size(); ++length)
    {
        Owner other;
        MachinePointer target = MakeAB(other);
        EXPECT_FALSE(LoadBytes(*target, std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(length))));
        expectBuiltAndReset(*target, "cut at " + std::to_string(length));
    }
}

TEST(StateMachineStream, NestedMachineWithABadIndexIsRefusedWhole)
{
    Owner owner;
    MachinePointer source = MakeNestedForStreams(owner);
    std::vector<uint8_t> bytes = SaveBytes(*source);
    // A: two transitions, name "A" -> 33 bytes; X and Y: 21 each; N's current
    // follows its time in state.
    const size_t nestedCurrent = 33 + 21 + 21 + 4;
    int32_t current = 0;
    std::memcpy(&current, bytes.data() + nestedCurrent, 4);
    ASSERT_EQ(0, current);
    // N has only two states, so 2 names none of them.
    current = 2;
    std::memcpy(bytes.data() + nestedCurrent, &current, 4);
    // Everything else of the stream is good and different from the target.
    bytes[bytes.size() - 13] = 2; // P's current: B

    MachinePointer target = MakeNestedForStreams(owner);
    std::vector<uint8_t> onlyOuter = SaveBytes(*source);
    onlyOuter[onlyOuter.size() - 13] = 2;
    // The same outer change alone loads, so any refusal below comes only from N's bad index.
    ASSERT_TRUE(LoadBytes(*target, onlyOuter));
    ASSERT_EQ(2, target->GetCurrentIndex());

    target = MakeNestedForStreams(owner);
    LoadBytes(*target, bytes);
    // P keeps its built current (0), not the stream's 2, because the whole load is refused.
    EXPECT_EQ(0, target->GetCurrentIndex());
    const Machine* n = static_cast<const Machine*>(target->GetStates()[1].Get());
    EXPECT_EQ(0, n->GetCurrentIndex());
    EXPECT_TRUE(n->IsFirstUpdate());
}

// --- clone and owner ------------------------------------------------------------

TEST(StateMachine, CloneIsDeepAndSetOwnerReachesNestedMachines)
{
    NestedFixture f;
    Steps(*f.p, f.owner, 0.25f, 3);
    const float nestedHeld = f.x->transitions[0].elapsed;
    ASSERT_GT(nestedHeld, 0.0f);
    const Trace sourceTrace = f.owner.All();

    // The clone is taken after three steps, so it should carry the running timers and flags.
    MachinePointer clone(static_cast<Machine*>(f.p->CloneState()));
    ASSERT_EQ(f.p->GetStates().size(), clone->GetStates().size());
    // Must be a machine and not a copied plain state.
    Machine* cloneN = dynamic_cast<Machine*>(clone->GetStates()[0].Get());
    ASSERT_NE(nullptr, cloneN);
    EXPECT_NE(f.n, cloneN);
    EXPECT_EQ("N", cloneN->name);
    EXPECT_EQ(f.n->transitions[0].elapsed, cloneN->transitions[0].elapsed);
    EXPECT_EQ(nestedHeld, cloneN->GetStates()[0]->transitions[0].elapsed);
    // Nested states are new objects as well.
    EXPECT_NE(f.x, cloneN->GetStates()[0].Get());
    EXPECT_EQ(f.p->GetTimeInState(), clone->GetTimeInState());
    // The clone continues from where the source was, without re-entering.
    EXPECT_FALSE(clone->IsFirstUpdate());

    Owner other;
    other.script = f.owner.script;
    // Matches the step count so the copied scripts read the same positions.
    other.steps.resize(f.owner.steps.size());
    // Setting the owner on the outer clone also reaches its nested machine, but not the source.
    clone->SetOwner(&other);
    EXPECT_EQ(&other, cloneN->GetOwner());
    EXPECT_EQ(&f.owner, f.p->GetOwner());
    EXPECT_EQ(&f.owner, f.n->GetOwner());
    Steps(*clone, other, 0.25f, 2);
    // The clone keeps testing N's and X's transitions without entering anything.
    EXPECT_EQ((Trace{"cond N>D", "cond N>C", "cond X>Y", "update X"}), other.steps.back());
    cloneN->Restart(0.25f);
    // `Run` is called outside `Step`, so its entries are appended to the last trace, after the
    // step just checked.
    cloneN->Run(0.25f);
    // After the nested restart, N's own run enters X again; `Restart` itself adds nothing.
    EXPECT_EQ((Trace{"cond N>D", "cond N>C", "cond X>Y", "update X", "enter X", "update X"}), other.steps.back());

    EXPECT_EQ(sourceTrace, f.owner.All()) << "the source's owner is untouched";
    // Running the clone did not advance the source's timers.
    EXPECT_EQ(nestedHeld, f.x->transitions[0].elapsed) << "the source's timers are its own";
    EXPECT_FALSE(f.n->IsFirstUpdate());
}

TEST(StateMachine, StateReportsTheObjectClassName)
{
    Owner owner;
    MachinePointer machine = MakeABC(owner);
    // Both machines and plain states report "Object".
    EXPECT_STREQ("Object", machine->GetClassName());
    EXPECT_STREQ("Object", machine->GetStates()[0]->GetClassName());
}

} // namespace
