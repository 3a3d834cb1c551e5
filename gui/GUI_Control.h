#pragma once
// The base of every GUI element: a rectangle in GUI space with a parent,
// children, visibility, enabling, opacity, text, font, skin name, cursor, tab
// order and thirteen event lists. Controls form trees whose roots are the
// forms the HUD holds; every frame the HUD updates each form, which walks its
// tree: it assigns drawing depths, applies deferred structural changes, turns
// mouse and keyboard input into events, lets each control draw itself and
// recurses into the children.
//
// Positions are relative to the parent's client area; four rectangles in
// absolute GUI coordinates (origin bottom left, y up) are recomputed every
// frame for the hit test and the drawing code.
//
// Owners hold controls through counted references; a control's parent and
// the HUD's control list and slots hold plain pointers. A control that goes
// away takes itself out of the HUD's list and slots, and a child that leaves
// its parent no longer names it (nor is named by it).

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "GUI_Cursor.h"
#include "GUI_MemberFunction.h"
#include "GUI_MouseEventArgs.h"
#include "GUI_NRectangle.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace GUI
{
class Control;

typedef std::vector<Core::SmartPointer<Control>, Core::PoolAllocator<Core::SmartPointer<Control>>> ControlVector;
typedef std::vector<Control*, Core::PoolAllocator<Control*>> ControlPointerVector;

// The handlers of the events that pass the control, and of the mouse events
// that pass the control and the mouse record.
typedef MemberFunctionBase1Param<Control*> ControlHandler;
typedef MemberFunctionBase2Param<Control*, MouseEventArgs*> MouseHandler;
typedef EventList<ControlHandler> ControlEvent;
typedef EventList<MouseHandler> MouseEvent;

class Control : public Core::Object
{
    LUMORA_DECLARE_CLASS(Control)

public:
    enum ClipMode : std::int32_t
    {
        NotClipped = 0,
        ClippedByParent = 1,       // by the parent's visible rectangle
        ClippedByParentClient = 2, // by the parent's visible client rectangle
    };

    // At (0, 0), 64 by 64: the control the class registry makes.
    Control();
    // At the position with the size; visible, enabled, a tab stop, clipped by
    // the parent's client area, white, opaque, the cursors folder's arrow
    // with its hot spot at the image's top-left corner, a string context of
    // its own, rectangles computed, depth 0.
    Control(const Math::Vector2D& position, float width, float height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The virtual operations, in this order after those of Core::Object.

    // Null: a control keeps no script.
    LuaScript* GetScript() override;
    // A script object of the script type "Control".
    void PushToScript(lua_State* state) override;
    // Leaves the HUD's lists and slots, releases everything it holds and
    // deletes its handlers; the children it still holds no longer name it.
    ~Control() override;
    // Null: controls are not cloned.
    Core::Object* Clone() const override;
    // The control record: geometry, tree, names, colours, flags, tab order,
    // mouse state (the handlers, the font and the string context are not
    // written). Load reads it back, looks the font up again without
    // OnFontChanged, and leaves the control without handlers.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // Moves the control (relative to its parent's client area) and brings
    // its rectangles and its children's up to date.
    virtual void SetPosition(const Math::Vector2D& position);
    virtual void SetText(const Core::BasicString& text);
    virtual Core::String GetText() const;
    // Shows or hides the control; a focused control's parent moves the focus
    // on to its next eligible tab stop, whether the control was shown or
    // hidden.
    virtual void SetVisible(bool visible);
    // The font of that name from the fonts folder, then OnFontChanged; the
    // same name again does nothing.
    virtual void SetFont(const Core::BasicString& name);
    virtual void SetModulationColor(const Math::Color& color);
    // Clamped to 0..1; then OnOpacityChanged on the control and on every
    // descendant.
    virtual void SetOpacity(float opacity);
    // A focused control that is disabled (or whose parent is) has its parent
    // move the focus on; then OnEnabledChanged on the control and on every
    // descendant.
    virtual void SetEnabled(bool enabled);

    // The event raisers: each calls the handlers of its list in order.
    virtual void OnClick();
    virtual void OnDoubleClick();
    virtual void OnReservedEvent();
    virtual void OnMouseClick();
    virtual void OnMouseDoubleClick();
    virtual void OnMouseEnter();
    virtual void OnMouseHover();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(MouseEventArgs* args);
    virtual void OnMouseUp(MouseEventArgs* args);
    // Focuses and activates first (the control, or its parent when the
    // control passes presses on), then calls the handlers.
    virtual void OnMouseDown(MouseEventArgs* args);
    virtual void OnReservedMouseEvent(MouseEventArgs* args);
    virtual void OnResize();

    // Hooks, empty here.
    virtual void OnSkinChanged();
    virtual void OnFontChanged();
    // Called on the focused control when a control without parent is pressed.
    virtual void OnRootMouseDown();
    // Before the children are updated.
    virtual void PreUpdate(float dt);
    // After the children are updated; subclasses draw themselves here.
    virtual void Draw(float dt);

    // Whether the control is the HUD's hovered control (as of its update).
    virtual bool IsMouseOver() const;
    // The offset of the client origin from the position; (0, 0) here.
    virtual Math::Vector2D GetClientOffset() const;
    // Brings what depends on the absolute position up to date after the
    // parent moved: here the control's rectangles, then each child's
    // UpdatePosition; the position itself stays.
    virtual void UpdatePosition();
    // depth = the GUI depth counter.
    virtual void UpdateDepth();
    // Empty hooks, run on the control and each descendant after SetEnabled
    // and SetOpacity.
    virtual void OnEnabledChanged();
    virtual void OnOpacityChanged();
    // When enabled: focused, and the HUD's keyboard focus.
    virtual void Activate();
    // When enabled: not focused, and the HUD's keyboard focus is dropped
    // when it is this control.
    virtual void Deactivate();
    // SelectNextTabStop, and when it moved, FocusCurrentTabStop.
    virtual void FocusNextTabStop();
    // Moves the tab position to the next eligible (enabled and visible)
    // entry of the tab list, wrapping; whether it changed. False when no
    // entry is eligible.
    virtual bool SelectNextTabStop();
    // Makes entry `index` current when it is eligible and not current
    // already; whether it did.
    virtual bool SelectTabStop(std::int32_t index);
    // Activates the current entry (when eligible), deactivating the previous
    // one when the position changed.
    virtual void FocusCurrentTabStop();
    // The first eligible entry becomes current and previous, and active.
    virtual void FocusFirstTabStop();
    // Called by the HUD on each form after its update; nothing here.
    virtual void OnUpdate(float dt);
    // The client rectangle is the whole rectangle here.
    virtual void UpdateClientRectangle();

    // Tree.

    // Appends the child (its parent becomes this control), adds it to the
    // tab list when it is a tab stop (then sorts the list), runs its
    // UpdatePosition, remembers it as the last added child and registers it
    // with the HUD. Nothing for null, for the control itself, or for one of
    // its ancestors (which would make the tree a loop). A child that already
    // had a parent stays among that parent's children too.
    void AddControl(const Core::SmartPointer<Control>& child);
    // The child at the index; null outside 0 .. count - 1.
    Control* GetChild(int index) const;
    // The first child of that name, or null.
    Control* FindChild(const Core::BasicString& name) const;
    int GetControlsCount() const { return int(children.size()); }
    Control* GetParent() const { return parent; }
    bool IsRoot() const { return parent == nullptr; }
    const ControlVector& GetChildren() const { return children; }
    const ControlVector& GetChildrenToRemove() const { return childrenToRemove; }
    Control* GetLastAddedChild() const { return lastAddedChild; }
    Control* GetRememberedSelection() const { return rememberedSelection; }
    const Core::SmartPointer<Control>& GetPendingFrontChild() const { return pendingFrontChild; }

    // Names, text, skin, font, colours.

    void SetName(const Core::BasicString& name_) { name = name_; }
    const Core::String& GetName() const { return name; }
    // Stores a different skin name and calls OnSkinChanged.
    void SetSkin(const Core::BasicString& skin);
    const Core::String& GetSkin() const { return skinName; }
    const Core::String& GetFontName() const { return fontName; }
    const Core::SmartPointer<Engine::BitmapFont>& GetFont() const { return font; }
    const Core::SmartPointer<Engine::StringRenderContext>& GetStringContext() const { return stringContext; }
    const Core::SmartPointer<Cursor>& GetCursor() const { return cursor; }
    const Math::Color& GetModulationColor() const { return modulationColor; }
    void SetTextModulationColor(const Math::Color& color) { textModulationColor = color; }
    const Math::Color& GetTextModulationColor() const { return textModulationColor; }
    // The own opacity; GetEffectiveOpacity multiplies in the ancestors'.
    float GetOpacity() const { return opacity; }
    Core::Object* GetUserData() const { return userData; }
    void SetUserData(Core::Object* object) { userData = object; }

    // Size and position.

    // Stores the size and raises OnResize; the rectangles follow at the
    // HUD's rectangle pass (or the next SetPosition).
    void SetControlSize(const Math::Vector2D& size);
    Math::Vector2D GetControlSize() const { return Math::Vector2D(width, height); }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    const Math::Vector2D& GetPosition() const { return position; }
    void SetPosition(float x, float y) { SetPosition(Math::Vector2D(x, y)); }
    float GetDepth() const { return depth; }
    std::int32_t GetClipMode() const { return clipMode; }
    void SetClipMode(std::int32_t mode) { clipMode = mode; }

    const NRectangle& GetRectangle() const { return rectangle; }
    const NRectangle& GetClientRectangle() const { return clientRectangle; }
    const NRectangle& GetVisibleRectangle() const { return visibleRectangle; }
    const NRectangle& GetVisibleClientRectangle() const { return visibleClientRectangle; }
    // What the control's drawing is clipped to: the whole display for a
    // root; else the parent's visible client rectangle in clip mode 2 and its
    // visible rectangle otherwise.
    NRectangle GetDrawClipRectangle() const;

    // Own flag and every ancestor's.
    bool IsVisible() const;
    bool IsEnabled() const;
    // The own opacity, times the parent's effective opacity when that is
    // below 1.
    float GetEffectiveOpacity() const;
    // The parent's absolute position plus its client offset plus the
    // position; the position itself for a root.
    Math::Vector2D GetAbsolutePosition() const;

    // Tab order and focus.

    // Joins (true) or leaves (false) the parent's tab list, which is then
    // sorted; nothing when the flag does not change.
    void SetTabStop(bool tabStop);
    bool IsTabStop() const { return tabStop; }
    // Stores the index; the parent's tab list is sorted by it at its next
    // sort, which then numbers the entries 0, 1, 2 ...
    void SetTabIndex(std::int32_t index) { tabIndex = index; }
    std::int32_t GetTabIndex() const { return tabIndex; }
    const ControlVector& GetTabList() const { return tabList; }
    std::int32_t GetTabPosition() const { return tabPosition; }
    std::int32_t GetPreviousTabPosition() const { return previousTabPosition; }
    // No current and no previous entry.
    void ResetTabPosition();
    bool IsFocused() const { return focused; }
    void SetClickOnEnter(bool clickOnEnter_) { clickOnEnter = clickOnEnter_; }
    bool GetClickOnEnter() const { return clickOnEnter; }
    bool PassesToParent() const { return passesToParent; }
    bool IsHovered() const;
    bool IsActiveForm() const;

    // Makes the root of control the HUD's active form: it comes to the front
    // at the next update when some root is shown and enabled; the previous
    // active form is deactivated and the root activated. Nothing when the
    // root already is the active form.
    static void ActivateRoot(Control* control);
    // When enabled and visible: the HUD's selected control, remembered by
    // the parent.
    void Select();
    // For a root that is pressed: its remembered child becomes the HUD's
    // selected control again (when enabled and visible); a remembered
    // control that is no longer a child is forgotten.
    void RestoreSelection();

    // Per frame.

    // depth = 0 for the control and all its descendants.
    void ResetDepth();
    // The four rectangles of the control, then of each child.
    void UpdateRectangles();
    // Visible (with its ancestors) and the GUI mouse position inside the
    // control's rectangle, cut to the parent's area by the clip mode; edges
    // count as inside.
    bool HitTest() const;
    // The per-frame walk: the pending front child, the next depth, the
    // pending child removals, the first-update focus, the input events, the
    // mouse position kept, PreUpdate, the children's updates in order, Draw.
    void Update(float dt);

    // Asks the HUD to destroy the control at the end of its next update.
    void Destroy();
    // Unregisters the control's subtree from the HUD (emptying every
    // children list of it), then leaves its parent at the parent's next
    // update, or the HUD's forms at the HUD's next update for a root.
    void DestroyNow();

    // Whether the links among the controls reachable from these (through
    // children, pending removals, tab lists, front children and parents)
    // make a forest: every parent chain ends, and every child names as its
    // parent the control that holds it, which in turn holds every control
    // that names it. A loaded GUI state that fails this is not used.
    static bool AreLinksConsistent(const ControlPointerVector& controls);
    // Drops every link among the controls reachable from these, so that
    // whatever loops they hold is freed with them.
    static void UnlinkAll(const ControlPointerVector& controls);

    // The event lists, for GUI::AddHandler.
    ControlEvent& GetClickEvent() { return clickEvent; }
    ControlEvent& GetDoubleClickEvent() { return doubleClickEvent; }
    ControlEvent& GetReservedEvent() { return reservedEvent; }
    ControlEvent& GetMouseClickEvent() { return mouseClickEvent; }
    ControlEvent& GetMouseDoubleClickEvent() { return mouseDoubleClickEvent; }
    ControlEvent& GetMouseEnterEvent() { return mouseEnterEvent; }
    ControlEvent& GetMouseHoverEvent() { return mouseHoverEvent; }
    ControlEvent& GetMouseLeaveEvent() { return mouseLeaveEvent; }
    MouseEvent& GetMouseMoveEvent() { return mouseMoveEvent; }
    MouseEvent& GetMouseUpEvent() { return mouseUpEvent; }
    MouseEvent& GetMouseDownEvent() { return mouseDownEvent; }
    MouseEvent& GetReservedMouseEvent() { return reservedMouseEvent; }
    ControlEvent& GetResizeEvent() { return resizeEvent; }

protected:
    // Whether this control is the given one or is held by it, through the
    // counted links of controls (children, those to remove, the tab list,
    // the child to bring to the front, a form's close button). A loaded link
    // to such a control would make a counted cycle that never frees.
    bool IsReachedFrom(const Control* start) const;
    // rectangle = (absolute position, size), then the client and the visible
    // rectangles; the children's stay as they are.
    void UpdateOwnRectangles();
    void UpdateVisibleRectangles();
    // Stable by tab index, then every entry's index becomes its position.
    void SortTabList();
    // Whether the tab-list entry at the index exists and is enabled and
    // visible.
    bool IsEligibleTabStop(std::int32_t index) const;
    // The HUD has a modal form and this control is neither it nor one of its
    // direct children.
    bool IsBlockedByModalForm() const;

    ControlEvent clickEvent;
    ControlEvent doubleClickEvent;
    ControlEvent reservedEvent;
    ControlEvent mouseClickEvent;
    ControlEvent mouseDoubleClickEvent;
    ControlEvent mouseEnterEvent;
    ControlEvent mouseHoverEvent;
    ControlEvent mouseLeaveEvent;
    MouseEvent mouseMoveEvent;
    MouseEvent mouseUpEvent;
    MouseEvent mouseDownEvent;
    MouseEvent reservedMouseEvent;
    ControlEvent resizeEvent;
    Math::Vector2D position;
    NRectangle rectangle;
    NRectangle clientRectangle;
    NRectangle visibleRectangle;
    NRectangle visibleClientRectangle;
    ControlVector children;
    ControlVector childrenToRemove;
    Control* parent;
    Control* lastAddedChild;
    Control* rememberedSelection;
    Core::String name;
    Core::SmartPointer<Cursor> cursor;
    Math::Color modulationColor;
    Math::Color textModulationColor;
    float opacity;
    bool visible;
    bool enabled;
    bool tabStop;
    bool focused;
    bool firstUpdatePending;
    std::int32_t tabIndex;
    Core::String text;
    Core::String fontName;
    Core::SmartPointer<Engine::BitmapFont> font;
    Core::SmartPointer<Engine::StringRenderContext> stringContext;
    Core::String skinName;
    float depth;
    std::int32_t clipMode;
    std::int32_t tabPosition;
    std::int32_t previousTabPosition;
    Core::Object* userData;
    ControlVector tabList;
    float width;
    float height;
    Math::Vector2D previousMousePosition;
    bool mouseInside;
    bool pressedHere;
    bool passesToParent;
    bool clickPending;
    float doubleClickMinTime;
    float doubleClickMaxTime;
    float clickTimer;
    bool clickOnEnter;
    bool hovered;
    Math::Vector2D mousePosition;
    Core::SmartPointer<Control> pendingFrontChild;

private:
    // Step 5 of the update: hover state, Tab and Enter keys, mouse events,
    // click timing.
    void HandleInput(float dt);
    void ApplyPendingRemovals();
    // The first update's part of the radio-button group rule.
    void CheckFirstRadioButton();
    // A child leaves `children`: its parent link and this control's
    // remembered links to it go.
    void ForgetChild(Control* child);
    // Whether the control is this one or one of its ancestors.
    bool IsSelfOrAncestor(const Control* control) const;
    // Reads a list of control references, keeping the controls only: a null
    // entry, and one that holds this control (IsReachedFrom), are left out.
    void ReadControlList(Core::File& file, ControlVector& list);
    // The hook on the control, then on each child's subtree in order.
    template <class Hook>
    void RunOnSubtree(Hook hook);
    static void UnregisterSubtree(Control* control);
};
} // namespace GUI
