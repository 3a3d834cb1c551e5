#pragma once
// Named-state machines over an owner class T: the behaviour of every game
// class that has any. A state calls member functions of its owner when it is
// entered, updated and left, and leaves through transitions whose condition,
// another member function of the owner, has held for a hold time; a machine
// tests the current state's transitions only once that state has lasted its
// minimum time, and code can force a state by name, which takes effect at the
// machine's next step. A machine is itself a state, so machines nest.
//
// Machines are built by generated code of the game, one builder per machine:
//
//     typedef Lumora::State<PlayerBehavior> PlayerState;
//     Lumora::StateMachine<PlayerBehavior>::StateList states;
//     PlayerState* stand = LUMORA_NEW PlayerState(0.0f);
//     stand->name = "STAND";
//     stand->SetOnEnter(&PlayerBehavior::StandEnter);
//     stand->SetOnUpdate(&PlayerBehavior::StandUpdate);
//     stand->transitions.push_back({1, &PlayerBehavior::StandToJog, 0.0f, 0.0f});
//     states.push_back(stand);
//     ...
//     playerSM = LUMORA_NEW Lumora::StateMachine<PlayerBehavior>(states, 0, 0.0f, this);
//     playerSM->name = "PlayerSM";
//
// and the owner calls Run once per frame. Callbacks are member-function
// pointers of T taking the frame time in seconds; an unset (null) callback is
// skipped, and so is every callback while no owner is given.
//
// Stream form (owners save and load their machines by calling Save and Load
// directly; no class of this file is registered, and each reports the class
// name "Object"): a state writes, per transition in order, target (i32),
// hold time (f32) and elapsed time (f32), then its name (string) and minimum
// time (f32). A machine writes each of its states' forms in order (a nested
// machine its own), then time in state (f32), current (i32), pending (i32),
// initial (i32) and the first-update flag (1 byte). No count is written, and
// neither are a machine's own transitions, name and minimum time: Load reads
// into a machine built by the same builder.

#include "Core_File.h"
#include "Core_MemoryFile.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumora
{

// An owner's callback run on entering, updating or leaving a state.
template <class T>
using StateAction = void (T::*)(float dt);
// An owner's condition of a transition.
template <class T>
using StateCondition = bool (T::*)(float dt);

// One outgoing transition of a state. Builders append {target, condition,
// hold time, 0}.
template <class T>
struct StateTransition
{
    int32_t target;               // index of the target state in the machine's list
    StateCondition<T> condition;  // what must hold
    float holdTime;               // seconds the condition must hold without a break
    float elapsed;                // seconds it has held so far
};

template <class T>
class StateBase : public Core::Object
{
public:
    typedef std::vector<StateTransition<T>, Core::PoolAllocator<StateTransition<T>>> TransitionList;

    // The fields the builders write.
    TransitionList transitions; // tested in this order
    Core::String name;          // what SetState looks for
    StateAction<T> onEnter;
    StateAction<T> onExit;
    float minimumTime;          // seconds the state lasts before its transitions are tested

    ~StateBase() override = default;

    // Per transition target, hold time and elapsed time, then name and
    // minimum time.
    void Save(Core::File* file) override
    {
        for (const StateTransition<T>& transition : transitions)
        {
            file->WriteValue<int32_t>(transition.target);
            file->WriteValue<float>(transition.holdTime);
            file->WriteValue<float>(transition.elapsed);
        }
        Core::WriteString(*file, name);
        file->WriteValue<float>(minimumTime);
    }
    // Reads what Save wrote into the transitions the state already has. The
    // targets are checked by the machine that loads the state.
    void Load(Core::File* file) override
    {
        for (StateTransition<T>& transition : transitions)
        {
            file->ReadValue(transition.target);
            file->ReadValue(transition.holdTime);
            file->ReadValue(transition.elapsed);
        }
        Core::ReadString(*file, name);
        file->ReadValue(minimumTime);
    }

    virtual void SetOnEnter(StateAction<T> action) { onEnter = action; }
    virtual void SetOnExit(StateAction<T> action) { onExit = action; }
    // A new state (count 0) with the same transitions, elapsed times included,
    // name, callbacks and minimum time; a machine clones its states too.
    virtual StateBase* CloneState() const = 0;
    // Back to the state's built condition: every transition's timer at 0.
    virtual void Reset(T* /*owner*/, float /*dt*/)
    {
        for (StateTransition<T>& transition : transitions)
            transition.elapsed = 0.0f;
    }
    // One frame while the state is current.
    virtual void Update(T* owner, float dt) = 0;
    virtual void OnEnter(T* owner, float dt) { Call(onEnter, owner, dt); }
    virtual void OnExit(T* owner, float dt) { Call(onExit, owner, dt); }
    // Runs the conditions in list order: a false one restarts its timer, a
    // true one adds dt to it. The first whose timer reaches its hold time
    // resets this state (its timer and, for a plain state, every other one
    // back to 0) and gives its target; the conditions after it are not run.
    // -1 when none fires.
    virtual int32_t CheckTransitions(T* owner, float dt)
    {
        for (std::size_t i = 0; i < transitions.size(); ++i)
        {
            StateTransition<T>& transition = transitions[i];
            if (transition.condition == nullptr || owner == nullptr)
                continue;
            if (!(owner->*transition.condition)(dt))
            {
                transition.elapsed = 0.0f;
                continue;
            }
            transition.elapsed += dt;
            if (transition.holdTime <= transition.elapsed)
            {
                transition.elapsed = 0.0f;
                const int32_t target = transition.target;
                Reset(owner, dt);
                return target;
            }
        }
        return -1;
    }

protected:
    explicit StateBase(float minimumTime_)
        : onEnter(nullptr), onExit(nullptr), minimumTime(minimumTime_)
    {
    }
    StateBase(const StateBase&) = default;
    StateBase& operator=(const StateBase&) = default;

    static void Call(StateAction<T> action, T* owner, float dt)
    {
        if (action != nullptr && owner != nullptr)
            (owner->*action)(dt);
    }
};

template <class T>
class State : public StateBase<T>
{
public:
    // Called every frame while the state is current.
    StateAction<T> onUpdate;

    // No transitions, empty name, no callbacks.
    explicit State(float minimumTime) : StateBase<T>(minimumTime), onUpdate(nullptr) {}
    State(const State&) = default;
    State& operator=(const State&) = delete;
    ~State() override = default;

    StateBase<T>* CloneState() const override { return LUMORA_NEW State(*this); }
    void Update(T* owner, float dt) override { StateBase<T>::Call(onUpdate, owner, dt); }

    virtual void SetOnUpdate(StateAction<T> action) { onUpdate = action; }
};

template <class T>
class StateMachine : public StateBase<T>
{
public:
    typedef std::vector<Core::SmartPointer<StateBase<T>>, Core::PoolAllocator<Core::SmartPointer<StateBase<T>>>>
        StateList;

    // Takes a reference to each state. The machine starts at `initial`,
    // nothing pending, before its first update; `minimumTime` is its own as a
    // state of a parent machine. It has no transitions, name or callbacks of
    // its own until the builder gives them.
    StateMachine(const StateList& states, int32_t initial, float minimumTime, T* owner)
        : StateBase<T>(minimumTime), m_States(states), m_Owner(owner), m_TimeInState(0.0f), m_Current(initial),
          m_Pending(-1), m_Initial(initial), m_FirstUpdate(true)
    {
    }
    // Deep: every state is cloned (CloneState), the rest copied.
    StateMachine(const StateMachine& other)
        : StateBase<T>(other), m_Owner(other.m_Owner), m_TimeInState(other.m_TimeInState),
          m_Current(other.m_Current), m_Pending(other.m_Pending), m_Initial(other.m_Initial),
          m_FirstUpdate(other.m_FirstUpdate)
    {
        m_States.reserve(other.m_States.size());
        for (const Core::SmartPointer<StateBase<T>>& state : other.m_States)
            m_States.push_back(state ? state->CloneState() : nullptr);
    }
    StateMachine& operator=(const StateMachine&) = delete;
    ~StateMachine() override = default;

    // The states' forms in order, then time in state, current, pending,
    // initial and the first-update flag.
    void Save(Core::File* file) override
    {
        for (const Core::SmartPointer<StateBase<T>>& state : m_States)
            state->Save(file);
        file->WriteValue<float>(m_TimeInState);
        file->WriteValue<int32_t>(m_Current);
        file->WriteValue<int32_t>(m_Pending);
        file->WriteValue<int32_t>(m_Initial);
        file->WriteValue<bool>(m_FirstUpdate);
    }
    // Reads what Save wrote into a machine built by the same builder. A saved
    // game is outside data: when the stream fails, or any index it gave
    // (current, pending, initial or a transition target, here or in a nested
    // machine) names no state, the machine keeps the values it had and
    // starts over (Reset).
    void Load(Core::File* file) override
    {
        Core::MemoryFile kept;
        Save(&kept);
        ReadForm(file);
        if (file->HasError() || !HasValidIndices())
        {
            Core::MemoryFile restore(kept.GetData(), kept.GetSize());
            ReadForm(&restore);
            Reset(m_Owner, 0.0f);
        }
    }

    StateBase<T>* CloneState() const override { return LUMORA_NEW StateMachine(*this); }

    // Back to the built condition without leaving the current state: time 0,
    // initial state current, nothing pending, first update next, then every
    // state's Reset in list order. No onEnter or onExit is called.
    void Reset(T* owner, float dt) override
    {
        m_TimeInState = 0.0f;
        m_Current = m_Initial;
        m_FirstUpdate = true;
        m_Pending = -1;
        for (const Core::SmartPointer<StateBase<T>>& state : m_States)
            state->Reset(owner, dt);
    }

    // One step of the machine; exactly one of three cases applies.
    void Update(T* owner, float dt) override
    {
        if (!IsStateIndex(m_Current))
            return;
        if (m_FirstUpdate)
        {
            // The first step enters the current state; no transition is
            // tested and the step's time is not counted.
            m_TimeInState = 0.0f;
            m_FirstUpdate = false;
            m_States[m_Current]->OnEnter(owner, dt);
            m_States[m_Current]->Update(owner, dt);
            return;
        }
        if (m_Pending != -1)
        {
            // A forced state, possibly the current one, is left and entered.
            // The request is cleared only after the callbacks, so one made by
            // them in this step is dropped.
            const int32_t next = m_Pending;
            m_TimeInState = 0.0f;
            m_States[m_Current]->OnExit(owner, dt);
            m_Current = next;
            m_States[m_Current]->OnEnter(owner, dt);
            m_States[m_Current]->Update(owner, dt);
            m_Pending = -1;
            return;
        }
        m_TimeInState += dt;
        if (m_States[m_Current]->minimumTime <= m_TimeInState)
        {
            const int32_t next = m_States[m_Current]->CheckTransitions(owner, dt);
            if (IsStateIndex(next))
            {
                // The step that changes state does not count in the new
                // state's time, but runs its update.
                m_TimeInState = 0.0f;
                m_States[m_Current]->OnExit(owner, dt);
                m_Current = next;
                m_States[m_Current]->OnEnter(owner, dt);
            }
        }
        m_States[m_Current]->Update(owner, dt);
    }

    // Leaving a nested machine resets it, so that it starts from its initial
    // state the next time it is entered; its states' onExit is not called.
    void OnExit(T* owner, float dt) override { Reset(owner, dt); }

    // One step with the machine's own owner; nothing without one. The owner
    // calls it every frame.
    virtual void Run(float dt)
    {
        if (m_Owner != nullptr)
            Update(m_Owner, dt);
    }
    // Reset with the machine's own owner; nothing without one.
    virtual void Restart(float dt)
    {
        if (m_Owner != nullptr)
            Reset(m_Owner, dt);
    }

    // Forces the first state named exactly `stateName` (case-sensitive).
    // Before the first update it becomes current at once, without callbacks
    // (the first update enters it); after it, it is entered at the next step,
    // and a later call before that step replaces the request. False, with
    // nothing changed, when no state has the name.
    bool SetState(const char* stateName)
    {
        if (stateName == nullptr)
            return false;
        for (std::size_t i = 0; i < m_States.size(); ++i)
        {
            if (m_States[i] && m_States[i]->name == stateName)
            {
                if (m_FirstUpdate)
                    m_Current = int32_t(i);
                else
                    m_Pending = int32_t(i);
                return true;
            }
        }
        return false;
    }
    bool SetState(const Core::BasicString& stateName) { return SetState(stateName.c_str()); }

    // A copy of the current state's name.
    Core::String GetCurrentStateName() const
    {
        return IsStateIndex(m_Current) ? m_States[m_Current]->name : Core::String();
    }

    // Gives this machine and every machine nested among its states, at any
    // depth, the owner whose member functions they call.
    void SetOwner(T* owner)
    {
        m_Owner = owner;
        for (const Core::SmartPointer<StateBase<T>>& state : m_States)
        {
            if (StateMachine* nested = dynamic_cast<StateMachine*>(state.Get()))
                nested->SetOwner(owner);
        }
    }

    const StateList& GetStates() const { return m_States; }
    T* GetOwner() const { return m_Owner; }
    float GetTimeInState() const { return m_TimeInState; }
    int32_t GetCurrentIndex() const { return m_Current; }
    int32_t GetPendingIndex() const { return m_Pending; }
    int32_t GetInitialIndex() const { return m_Initial; }
    bool IsFirstUpdate() const { return m_FirstUpdate; }

private:
    bool IsStateIndex(int32_t index) const { return index >= 0 && std::size_t(index) < m_States.size(); }

    // Every field of the stream form, nested machines included, read without
    // checks.
    void ReadForm(Core::File* file)
    {
        for (const Core::SmartPointer<StateBase<T>>& state : m_States)
        {
            if (StateMachine* nested = dynamic_cast<StateMachine*>(state.Get()))
                nested->ReadForm(file);
            else
                state->Load(file);
        }
        file->ReadValue(m_TimeInState);
        file->ReadValue(m_Current);
        file->ReadValue(m_Pending);
        file->ReadValue(m_Initial);
        file->ReadValue(m_FirstUpdate);
    }

    // Whether every index names a state of its machine, at every depth.
    bool HasValidIndices() const
    {
        if (!IsStateIndex(m_Current) || !IsStateIndex(m_Initial) || (m_Pending != -1 && !IsStateIndex(m_Pending)))
            return false;
        for (const Core::SmartPointer<StateBase<T>>& state : m_States)
        {
            for (const StateTransition<T>& transition : state->transitions)
            {
                if (!IsStateIndex(transition.target))
                    return false;
            }
            const StateMachine* nested = dynamic_cast<const StateMachine*>(state.Get());
            if (nested != nullptr && !nested->HasValidIndices())
                return false;
        }
        return true;
    }

    StateList m_States;   // a state's index is its position
    T* m_Owner;           // not counted
    float m_TimeInState;  // seconds since the current state was entered
    int32_t m_Current;
    int32_t m_Pending;    // -1: none
    int32_t m_Initial;    // where Reset returns to
    bool m_FirstUpdate;
};

// A machine as a field of the object that owns it (the object whose member
// functions its states call). A copy of the owner clones the machine and
// hands the clone to the copy; the owner saves and loads it with its own
// stream form, which the machine's form follows unchanged. Otherwise it
// reads like the pointer to the machine it holds.
template <class T>
class OwnedStateMachine
{
public:
    typedef StateMachine<T> Machine;

    OwnedStateMachine() = default;
    // Takes a machine a builder made.
    OwnedStateMachine(const Core::SmartPointer<Machine>& machine) : m_Machine(machine) {}
    // A clone of what `other` holds (nothing when it holds none), owned by
    // `owner` and every machine nested in it.
    OwnedStateMachine(const OwnedStateMachine& other, T* owner) { TakeCloneOf(other, owner); }
    OwnedStateMachine(const OwnedStateMachine&) = delete;
    OwnedStateMachine& operator=(const OwnedStateMachine&) = delete;
    OwnedStateMachine& operator=(const Core::SmartPointer<Machine>& machine)
    {
        m_Machine = machine;
        return *this;
    }

    // Holds a clone of what `other` holds, as the constructor above makes it.
    void TakeCloneOf(const OwnedStateMachine& other, T* owner)
    {
        m_Machine = nullptr;
        if (other.m_Machine)
        {
            m_Machine = LUMORA_NEW Machine(*other.m_Machine);
            m_Machine->SetOwner(owner);
        }
    }

    // The machine's stream form (see above).
    void Save(Core::File* file) const { m_Machine->Save(file); }
    void Load(Core::File* file) { m_Machine->Load(file); }

    Machine* Get() const { return m_Machine.Get(); }
    Machine* operator->() const { return m_Machine.Get(); }
    Machine& operator*() const { return *m_Machine; }
    explicit operator bool() const { return static_cast<bool>(m_Machine); }
    operator const Core::SmartPointer<Machine>&() const { return m_Machine; }

private:
    Core::SmartPointer<Machine> m_Machine;
};

} // namespace Lumora
