#pragma once
// Event handlers: delegates that bind an object and one of its member
// functions. A control keeps one list of them per event; a list owns its
// delegates and deletes them when it goes (with its control). There is no
// way to remove a single handler.
//
//     GUI::AddHandler(closeButton->GetClickEvent(), this, &Form::OnCloseClicked);

#include "Core_Memory.h"

#include <cstddef>
#include <vector>

namespace GUI
{
// A handler of one argument.
template <class Arg>
class MemberFunctionBase1Param
{
public:
    virtual ~MemberFunctionBase1Param() = default;
    virtual void Invoke(Arg arg) = 0;
};

// A handler of two arguments.
template <class Arg1, class Arg2>
class MemberFunctionBase2Param
{
public:
    virtual ~MemberFunctionBase2Param() = default;
    virtual void Invoke(Arg1 arg1, Arg2 arg2) = 0;
};

// A member function of T taking one argument, bound to a target.
template <class T, class Arg>
class MemberFunction1Param : public MemberFunctionBase1Param<Arg>
{
public:
    typedef void (T::*Function)(Arg);

    MemberFunction1Param(T* target_, Function function_) : target(target_), function(function_) {}

    // A null function is bound to nothing and calls nothing.
    void Invoke(Arg arg) override
    {
        if (function != nullptr)
            (target->*function)(arg);
    }

    // The same target and the same member function (null functions are all
    // the same).
    bool Binds(const T* target_, Function function_) const { return target == target_ && function == function_; }

private:
    T* target;
    Function function;
};

// A member function of T taking two arguments, bound to a target.
template <class T, class Arg1, class Arg2>
class MemberFunction2Param : public MemberFunctionBase2Param<Arg1, Arg2>
{
public:
    typedef void (T::*Function)(Arg1, Arg2);

    MemberFunction2Param(T* target_, Function function_) : target(target_), function(function_) {}

    void Invoke(Arg1 arg1, Arg2 arg2) override
    {
        if (function != nullptr)
            (target->*function)(arg1, arg2);
    }

    bool Binds(const T* target_, Function function_) const { return target == target_ && function == function_; }

private:
    T* target;
    Function function;
};

// An event's handlers in the order they were added; the list owns them.
template <class Delegate>
class EventList
{
    typedef std::vector<Delegate*, Core::PoolAllocator<Delegate*>> Handlers;

public:
    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    ~EventList()
    {
        for (Delegate* handler : handlers)
            delete handler;
    }

    std::size_t size() const { return handlers.size(); }
    bool empty() const { return handlers.empty(); }
    Delegate* operator[](std::size_t index) const { return handlers[index]; }
    typename Handlers::const_iterator begin() const { return handlers.begin(); }
    typename Handlers::const_iterator end() const { return handlers.end(); }

    // Takes the handler over.
    void Append(Delegate* handler) { handlers.push_back(handler); }

    // Calls every handler, the first first. By index, since a handler may add
    // handlers to the list it runs from; those run too.
    template <class... Args>
    void Raise(Args... args) const
    {
        for (std::size_t i = 0; i < handlers.size(); ++i)
            handlers[i]->Invoke(args...);
    }

private:
    Handlers handlers;
};

// Adds a handler calling target's member function, unless the target is null
// or the list already holds one for the same target and function.
template <class T, class Arg>
void AddHandler(EventList<MemberFunctionBase1Param<Arg>>& list, T* target, void (T::*function)(Arg))
{
    if (target == nullptr)
        return;
    for (MemberFunctionBase1Param<Arg>* handler : list)
    {
        const auto* bound = dynamic_cast<const MemberFunction1Param<T, Arg>*>(handler);
        if (bound != nullptr && bound->Binds(target, function))
            return;
    }
    list.Append(new MemberFunction1Param<T, Arg>(target, function));
}

template <class T, class Arg1, class Arg2>
void AddHandler(EventList<MemberFunctionBase2Param<Arg1, Arg2>>& list, T* target,
                void (T::*function)(Arg1, Arg2))
{
    if (target == nullptr)
        return;
    for (MemberFunctionBase2Param<Arg1, Arg2>* handler : list)
    {
        const auto* bound = dynamic_cast<const MemberFunction2Param<T, Arg1, Arg2>*>(handler);
        if (bound != nullptr && bound->Binds(target, function))
            return;
    }
    list.Append(new MemberFunction2Param<T, Arg1, Arg2>(target, function));
}
} // namespace GUI
