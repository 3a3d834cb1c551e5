#pragma once
// A technique is a list of passes together with the states that put the
// renderer back after drawing: before a draw it records the renderer's
// current values of every state class its passes touch (SaveStates), and
// after the draw it applies those values again (RestoreStates). Classes that
// no pass touches are never read or written.
//
// Drawing with a technique: SaveStates, Apply of the pass, the draw calls,
// RestoreStates. Building one: fill the passes, AddPass each, then
// BuildRestoreStates once the last pass is complete.
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Renderer_Pass.h"
#include <vector>

namespace Renderer
{
class IRenderer;

typedef std::vector<Core::SmartPointer<Pass>, Core::PoolAllocator<Core::SmartPointer<Pass>>> PassVector;

class Technique : public Core::Object
{
public:
    Technique();
    // A deep copy: clones of the passes and of the restore states.
    Technique(const Technique& other);
    Technique& operator=(const Technique&) = delete;
    ~Technique() override;

    Core::Object* Clone() const override;

    // Appends the pass; no duplicate check, restore states untouched.
    void AddPass(const Core::SmartPointer<Pass>& pass);
    int GetPassCount() const;
    // The pass at index; empty when the index names no pass.
    Core::SmartPointer<Pass> GetPass(int index) const;

    // Adds one restore state (a reset clone) for every state class that
    // occurs in a pass and is not in the restore list yet. The first
    // state met of a class provides the fields a reset keeps (a texture
    // unit's coordinate generation and one-dimensional flag).
    void BuildRestoreStates();
    int GetRestoreStateCount() const;
    Core::SmartPointer<State> GetRestoreState(int index) const;

    // Fetch / Apply of every restore state, in list order, on the current
    // renderer (Renderer::GetRenderer; nothing while there is none) or on
    // the given one.
    void SaveStates();
    void SaveStates(IRenderer& renderer);
    void RestoreStates();
    void RestoreStates(IRenderer& renderer);

private:
    PassVector m_Passes;
    StateVector m_RestoreStates;
};
} // namespace Renderer
