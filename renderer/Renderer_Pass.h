#pragma once
// A pass is an ordered list of render states applied together before
// geometry is drawn. It holds at most one state per run-time class (the most
// derived class: the texture-unit classes of different units are different
// classes), in the order in which the classes were first set.
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Renderer_State.h"
#include <vector>

namespace Renderer
{
class IRenderer;

typedef std::vector<Core::SmartPointer<State>, Core::PoolAllocator<Core::SmartPointer<State>>> StateVector;

class Pass : public Core::Object
{
public:
    Pass();
    // A deep copy: the copy holds clones of this pass's states.
    Pass(const Pass& other);
    Pass& operator=(const Pass&) = delete;
    ~Pass() override;

    Core::Object* Clone() const override;

    // Replaces the state of the same run-time class in place and returns
    // its index, or appends the state and returns the new last index.
    // Setting the state already held leaves the list unchanged. A null
    // state changes nothing and gives -1.
    int SetState(const Core::SmartPointer<State>& state);
    int GetStateCount() const;
    // The state at index; empty when the index names no state.
    Core::SmartPointer<State> GetState(int index) const;

    // Applies every state in list order on the current renderer
    // (Renderer::GetRenderer); nothing while there is none.
    void Apply();
    void Apply(IRenderer& renderer);

private:
    StateVector m_States;
};
} // namespace Renderer
