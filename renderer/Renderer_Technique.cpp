/*
 * Groups passes with a list of restore states that puts the renderer back after drawing. Copying
 * clones every pass and restore state, so a copy shares no objects with its source.
 * BuildRestoreStates scans each state of each pass and keeps one reset clone per run-time class,
 * sorted by std::type_index. SaveStates fills those clones from the renderer through Fetch, and
 * RestoreStates writes them back through Apply, so classes in passes added after the last
 * BuildRestoreStates are neither saved nor restored.
 */
#include "Renderer_Technique.h"
#include "Renderer_IRenderer.h"
#include <algorithm>
#include <typeindex>
#include <typeinfo>

Renderer::Technique::Technique()
{
}

Renderer::Technique::Technique(const Technique& other) : Core::Object(other)
{
    // Empty passes stay empty in the copy.
    m_Passes.reserve(other.m_Passes.size());
    for (const Core::SmartPointer<Pass>& pass : other.m_Passes)
        m_Passes.push_back(pass ? static_cast<Pass*>(pass->Clone()) : nullptr);
    m_RestoreStates.reserve(other.m_RestoreStates.size());
    for (const Core::SmartPointer<State>& state : other.m_RestoreStates)
        m_RestoreStates.push_back(static_cast<State*>(state->Clone()));
}

Renderer::Technique::~Technique()
{
}

Core::Object* Renderer::Technique::Clone() const
{
    return LUMORA_NEW Technique(*this);
}

void Renderer::Technique::AddPass(const Core::SmartPointer<Pass>& pass)
{
    m_Passes.push_back(pass);
}

int Renderer::Technique::GetPassCount() const
{
    return int(m_Passes.size());
}

Core::SmartPointer<Renderer::Pass> Renderer::Technique::GetPass(int index) const
{
    // Returns an empty pointer for any index outside 0 .. count - 1, e.g. -1 or GetPassCount().
    if (index < 0 || std::size_t(index) >= m_Passes.size())
        return Core::SmartPointer<Pass>();
    return m_Passes[std::size_t(index)];
}

void Renderer::Technique::BuildRestoreStates()
{
    // The list stays sorted by run-time class (std::type_index order, fixed
    // for the run) with one entry per class. A class already present keeps
    // its entry, so the first state ever met of a class provides the fields a
    // reset keeps, and a repeated call adds only new classes.
    auto classOrder = [](const Core::SmartPointer<State>& entry, const std::type_index& type)
    {
        // Dereferencing first makes typeid report the held object's dynamic class, not the smart
        // pointer's type.
        const State& held = *entry;
        return std::type_index(typeid(held)) < type;
    };
    for (const Core::SmartPointer<Pass>& pass : m_Passes)
    {
        if (!pass)
            continue;
        for (int i = 0; i < pass->GetStateCount(); ++i)
        {
            Core::SmartPointer<State> state = pass->GetState(i);
            const State& met = *state;
            const std::type_index type(typeid(met));
            // Example: with the list [A, C], a met B gets place at C, which differs, so B is
            // inserted before C; a second A lands on A and is skipped.
            StateVector::iterator place =
                std::lower_bound(m_RestoreStates.begin(), m_RestoreStates.end(), type, classOrder);
            if (place != m_RestoreStates.end())
            {
                const State& held = **place;
                if (std::type_index(typeid(held)) == type)
                    continue;
            }
            Core::SmartPointer<State> restore(static_cast<State*>(state->Clone()));
            // The clone keeps only the fields ResetToDefaults leaves, so it records the class, not
            // this pass's values.
            restore->ResetToDefaults();
            m_RestoreStates.insert(place, restore);
        }
    }
}

int Renderer::Technique::GetRestoreStateCount() const
{
    return int(m_RestoreStates.size());
}

Core::SmartPointer<Renderer::State> Renderer::Technique::GetRestoreState(int index) const
{
    if (index < 0 || std::size_t(index) >= m_RestoreStates.size())
        return Core::SmartPointer<State>();
    return m_RestoreStates[std::size_t(index)];
}

void Renderer::Technique::SaveStates()
{
    Core::SmartPointer<IRenderer> renderer = GetRenderer();
    // With no current renderer nothing is fetched, and the restore states keep their earlier
    // values.
    if (renderer)
        SaveStates(*renderer);
}

void Renderer::Technique::SaveStates(IRenderer& renderer)
{
    for (const Core::SmartPointer<State>& state : m_RestoreStates)
        state->Fetch(renderer);
}

void Renderer::Technique::RestoreStates()
{
    Core::SmartPointer<IRenderer> renderer = GetRenderer();
    if (renderer)
        RestoreStates(*renderer);
}

void Renderer::Technique::RestoreStates(IRenderer& renderer)
{
    for (const Core::SmartPointer<State>& state : m_RestoreStates)
        state->Apply(renderer);
}
