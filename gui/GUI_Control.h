#pragma once
// The base of every GUI element: a rectangle in GUI space with a parent,
// children, visibility, enabling and a drawing depth. Controls form trees
// whose roots are the forms the HUD holds; every frame the HUD updates each
// form, which walks its tree, and finds the frontmost control under the
// mouse.
//
// Positions are relative to the parent's client area; four rectangles in
// absolute GUI coordinates (origin bottom left, y up) are recomputed every
// frame for the hit test and the drawing code.
//
// Owners hold controls through counted references; a control's parent and
// the HUD's control list and slots hold plain pointers, and a control that
// goes away takes itself out of the HUD's list and slots.

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "GUI_NRectangle.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace GUI
{
class Control;

typedef std::vector<Core::SmartPointer<Control>, Core::PoolAllocator<Core::SmartPointer<Control>>> ControlVector;

class Control : public Core::Object
{
public:
    enum ClipMode : std::int32_t
    {
        NotClipped = 0,
        ClippedByParent = 1,       // by the parent's visible rectangle
        ClippedByParentClient = 2, // by the parent's visible client rectangle
    };

    // At the position with the size; visible, enabled, clipped by the
    // parent's client area, depth 0, rectangles computed.
    Control(const Math::Vector2D& position, float width, float height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Leaves the HUD's control list, its destruction list and its slots.
    ~Control() override;

    // Runs before the children are updated; nothing here.
    virtual void PreUpdate(float dt);
    // Runs after the children are updated; subclasses draw themselves here.
    virtual void Draw(float dt);
    // The offset of the client origin from the position; (0, 0) here.
    virtual Math::Vector2D GetClientOffset() const;
    // depth = the GUI depth counter.
    virtual void UpdateDepth();
    // When enabled: focused, and the HUD's keyboard focus.
    virtual void Activate();
    // When enabled: not focused, and the HUD's keyboard focus is dropped
    // when it is this control.
    virtual void Deactivate();
    // Called by the HUD on each form after its update; nothing here.
    virtual void OnUpdate(float dt);
    // The client rectangle is the whole rectangle here.
    virtual void UpdateClientRectangle();

    void SetName(const Core::BasicString& name_) { name = name_; }
    const Core::String& GetName() const { return name; }
    Control* GetParent() const { return parent; }
    bool IsRoot() const { return parent == nullptr; }
    float GetDepth() const { return depth; }
    std::int32_t GetClipMode() const { return clipMode; }
    void SetClipMode(std::int32_t mode) { clipMode = mode; }
    int GetControlsCount() const { return int(children.size()); }

    const NRectangle& GetRectangle() const { return rectangle; }
    const NRectangle& GetClientRectangle() const { return clientRectangle; }
    const NRectangle& GetVisibleRectangle() const { return visibleRectangle; }
    const NRectangle& GetVisibleClientRectangle() const { return visibleClientRectangle; }

    // Own flag and every ancestor's.
    bool IsVisible() const;
    bool IsEnabled() const;
    // The parent's absolute position plus its client offset plus the
    // position; the position itself for a root.
    Math::Vector2D GetAbsolutePosition() const;

    // depth = 0 for the control and all its descendants.
    void ResetDepth();
    // The four rectangles of the control, then of each child.
    void UpdateRectangles();
    // Visible (with its ancestors) and the GUI mouse position inside the
    // control's rectangle, cut to the parent's area by the clip mode; edges
    // count as inside.
    bool HitTest() const;

    // The per-frame walk: takes the next depth, drops the children whose
    // removal is pending, PreUpdate, the children's updates in order, Draw.
    void Update(float dt);

    // Asks the HUD to destroy the control at the end of its next update.
    void Destroy();
    // Unregisters the control's subtree from the HUD (emptying every
    // children list of it), then leaves its parent at the parent's next
    // update, or the HUD's forms at the HUD's next update for a root.
    void DestroyNow();

    // Makes the root of control the HUD's active form: it comes to the front
    // at the next update when some root is shown and enabled; the previous
    // active form is deactivated and the root activated. Nothing when the
    // root already is the active form.
    static void ActivateRoot(Control* control);

private:
    void UpdateVisibleRectangles();
    void ApplyPendingRemovals();
    static void UnregisterSubtree(Control* control);

    Math::Vector2D position;
    NRectangle rectangle;
    NRectangle clientRectangle;
    NRectangle visibleRectangle;
    NRectangle visibleClientRectangle;
    ControlVector children;
    ControlVector childrenToRemove;
    Control* parent;
    Core::String name;
    bool visible;
    bool enabled;
    bool focused;
    float depth;
    std::int32_t clipMode;
    float width;
    float height;
};
} // namespace GUI
