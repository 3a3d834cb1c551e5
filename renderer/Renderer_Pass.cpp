/*
 * Holds a pass's render states, one per run-time class, and applies them in list order; copies
 * clone every state so a copied pass can be changed without touching the original.
 */
#include "Renderer_Pass.h"
#include "Renderer_IRenderer.h"
#include <typeinfo>

Renderer::Pass::Pass()
{
}

Renderer::Pass::Pass(const Pass& other) : Core::Object(other)
{
    m_States.reserve(other.m_States.size());
    // Clones keep their positions, so index i in the copy is the clone of index i here, which
    // effect copies use to find matching states.
    for (const Core::SmartPointer<State>& state : other.m_States)
        m_States.push_back(static_cast<State*>(state->Clone()));
}

Renderer::Pass::~Pass()
{
}

Core::Object* Renderer::Pass::Clone() const
{
    return LUMORA_NEW Pass(*this);
}

int Renderer::Pass::SetState(const Core::SmartPointer<State>& state)
{
    if (!state)
        return -1;
    const State& added = *state;
    const std::type_info& type = typeid(added);
    for (std::size_t i = 0; i < m_States.size(); ++i)
    {
        const State& held = *m_States[i];
        // typeid on the dereferenced state gives its dynamic class, so two different derived
        // classes never replace each other.
        if (typeid(held) == type)
        {
            m_States[i] = state;
            return int(i);
        }
    }
    m_States.push_back(state);
    return int(m_States.size()) - 1;
}

int Renderer::Pass::GetStateCount() const
{
    return int(m_States.size());
}

Core::SmartPointer<Renderer::State> Renderer::Pass::GetState(int index) const
{
    if (index < 0 || std::size_t(index) >= m_States.size())
        return Core::SmartPointer<State>();
    return m_States[std::size_t(index)];
}

void Renderer::Pass::Apply()
{
    Core::SmartPointer<IRenderer> renderer = GetRenderer();
    if (renderer)
        Apply(*renderer);
}

void Renderer::Pass::Apply(IRenderer& renderer)
{
    for (const Core::SmartPointer<State>& state : m_States)
        state->Apply(renderer);
}
