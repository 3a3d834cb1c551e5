/*
 * Implements the base GUI control, a node in a tree whose child lists hold smart pointers while
 * the parent is a plain link set and cleared by hand. Each child list has a tab list that orders
 * the focusable children. Update is the per-frame walk. It brings a pending child to the front,
 * takes a depth from a shared counter and applies queued removals. It runs a one-time focus and
 * radio setup, handles input, updates the children over a snapshot and then draws. Visibility,
 * enablement, opacity and position are worked out by walking up the parents, and rectangles are
 * recomputed walking down. Save and Load stream every field in one fixed order, and the loading
 * helpers reject links that would close a loop.
 */
#include "GUI_Control.h"

#include "Core_File.h"
#include "GUI_CursorManager.h"
#include "GUI_Form.h"
#include "GUI_Graphics.h"
#include "GUI_HUD.h"
#include "GUI_MousePosition.h"
#include "GUI_RadioButton.h"
#include "GUI_ResourceFolders.h"
#include "GUI_StreamReference.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

#include <algorithm>
#include <vector>
#include <unordered_set>

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::Control, "GUI::Control")

namespace
{
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);
// The cursor image's top-left corner sits at the mouse position.
const Math::Vector2D ArrowHotSpot(0.0f, 32.0f);
const float DefaultSize = 64.0f;
// A second release counts as a double click only if it comes between 0.1 and 0.5 seconds after the
// first click.
const float DoubleClickMinTime = 0.1f;
const float DoubleClickMaxTime = 0.5f;
const std::int32_t MouseButtons = 3;

// Compares stored pointers with the given one, so it finds the very object and not an equal one.
template <class Vector>
bool Contains(const Vector& list, const Control* control)
{
    for (const auto& entry : list)
        if (entry.Get() == control)
            return true;
    return false;
}

// Removes only the first match, so a control listed twice stays in the list once.
template <class Vector>
void RemoveFirst(Vector& list, const Control* control)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Get() == control)
        {
            list.erase(it);
            return;
        }
}

// The first mouse button (left, middle, right) for which the test holds, or
// MouseEventArgs::None.
template <class Test>
std::uint32_t FirstButton(Test test)
{
    for (std::int32_t button = 0; button < MouseButtons; ++button)
        if (test(button))
            return std::uint32_t(button);
    return MouseEventArgs::None;
}

// Starts at false, so a read that leaves the value untouched yields false.
bool ReadFlag(Core::File& file)
{
    bool flag = false;
    file.ReadValue(flag);
    return flag;
}
} // namespace

Control::Control() : Control(Math::Vector2D(0.0f, 0.0f), DefaultSize, DefaultSize)
{
}

// Every control starts with its own arrow cursor, white colours, full opacity, visible, enabled
// and a tab stop. With no parent yet, UpdateRectangles sets the rectangles from the position and
// size alone.
Control::Control(const Math::Vector2D& position_, float width_, float height_)
    : position(position_), parent(nullptr), lastAddedChild(nullptr), rememberedSelection(nullptr),
      cursor(LUMORA_NEW Cursor(GetCursorPath(Core::String("Arrow.png")))), modulationColor(White),
      textModulationColor(White), opacity(1.0f), visible(true), enabled(true), tabStop(true), focused(false),
      firstUpdatePending(true), tabIndex(0), stringContext(LUMORA_NEW Engine::StringRenderContext), depth(0.0f),
      clipMode(ClippedByParentClient), tabPosition(-1), previousTabPosition(-1), userData(nullptr),
      width(width_), height(height_), mouseInside(false), pressedHere(false), passesToParent(false),
      clickPending(false), doubleClickMinTime(DoubleClickMinTime), doubleClickMaxTime(DoubleClickMaxTime),
      clickTimer(0.0f), clickOnEnter(true), hovered(false)
{
    cursor->SetHotSpot(ArrowHotSpot);
    UpdateRectangles();
    depth = 0.0f;
}

LuaScript* Control::GetScript()
{
    return nullptr;
}

void Control::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Control");
}

// Leaves the HUD first, so the HUD holds no link to a control that is going away.
Control::~Control()
{
    if (HUD* hud = HUD::GetInstance())
        hud->DetachControl(this);
    // Children that outlive this control (held elsewhere) must not reach it.
    for (ControlVector* list : {&children, &childrenToRemove, &tabList})
        for (const Core::SmartPointer<Control>& child : *list)
            if (child && child->parent == this)
                child->parent = nullptr;
    if (pendingFrontChild && pendingFrontChild->parent == this)
        pendingFrontChild->parent = nullptr;
}

Core::Object* Control::Clone() const
{
    return nullptr;
}

// The children's UpdatePosition uses the parent's new position, but their visible rectangles clip
// against its old ones. The UpdateRectangles call that follows redoes every rectangle with the new
// values.
void Control::SetPosition(const Math::Vector2D& position_)
{
    position = position_;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Core::SmartPointer<Control> child = children[i];
        child->UpdatePosition();
    }
    UpdateRectangles();
}

void Control::SetText(const Core::BasicString& text_)
{
    text = text_;
}

Core::String Control::GetText() const
{
    return text;
}

// A focused control hands focus to the next eligible tab stop of its parent. SelectNextTabStop
// skips invisible entries, so a hidden control is passed over.
void Control::SetVisible(bool visible_)
{
    visible = visible_;
    if (parent != nullptr && focused && enabled && parent->IsEnabled())
    {
        if (parent->SelectNextTabStop())
            parent->FocusCurrentTabStop();
    }
}

void Control::SetFont(const Core::BasicString& name)
{
    // The same name returns early, with no reload and no OnFontChanged.
    if (name == fontName)
        return;
    fontName = name;
    font = Engine::GetFont(GetFontPath(fontName));
    OnFontChanged();
}

void Control::SetModulationColor(const Math::Color& color)
{
    modulationColor = color;
}

// Values over 1 clamp to 1 and negatives to 0, so 1.5 becomes 1 and -0.2 becomes 0. The hook runs
// over the whole subtree because the effective opacity of each descendant depends on this one.
void Control::SetOpacity(float opacity_)
{
    // NaN counts as fully transparent.
    opacity = opacity_ >= 0.0f ? std::min(opacity_, 1.0f) : 0.0f;
    RunOnSubtree([](Control& control) { control.OnOpacityChanged(); });
}

// Disabling this control, or enabling it under a disabled parent, while it is focused moves focus
// to the parent's next eligible stop. Every descendant is told, since IsEnabled includes the
// ancestors.
void Control::SetEnabled(bool enabled_)
{
    enabled = enabled_;
    if (parent != nullptr && focused && (!enabled || !parent->IsEnabled()))
    {
        if (parent->SelectNextTabStop())
            parent->FocusCurrentTabStop();
    }
    RunOnSubtree([](Control& control) { control.OnEnabledChanged(); });
}

// Pre-order: this control's hook runs before its children's.
template <class Hook>
void Control::RunOnSubtree(Hook hook)
{
    hook(*this);
    // Over a snapshot: a hook may change the children.
    const ControlVector snapshot(children);
    for (const Core::SmartPointer<Control>& child : snapshot)
        child->RunOnSubtree(hook);
}

void Control::OnClick()
{
    clickEvent.Raise(this);
}

void Control::OnDoubleClick()
{
    doubleClickEvent.Raise(this);
}

void Control::OnReservedEvent()
{
    reservedEvent.Raise(this);
}

void Control::OnMouseClick()
{
    mouseClickEvent.Raise(this);
}

void Control::OnMouseDoubleClick()
{
    mouseDoubleClickEvent.Raise(this);
}

void Control::OnMouseEnter()
{
    mouseEnterEvent.Raise(this);
}

void Control::OnMouseHover()
{
    mouseHoverEvent.Raise(this);
}

void Control::OnMouseLeave()
{
    mouseLeaveEvent.Raise(this);
}

void Control::OnMouseMove(MouseEventArgs* args)
{
    mouseMoveEvent.Raise(this, args);
}

void Control::OnMouseUp(MouseEventArgs* args)
{
    mouseUpEvent.Raise(this, args);
}

void Control::OnMouseDown(MouseEventArgs* args)
{
    // A press brings the pressed control's root to the front as the active
    // form, moves the keyboard focus to the control through its parent's tab
    // order and makes it the selected control. A control that passes presses
    // on does all of that for its parent instead.
    Control* pressed = passesToParent ? parent : this;
    if (pressed != nullptr)
    {
        Control* holder = pressed->parent;
        // A root pressed directly has no tab order to join. Instead the current keyboard focus is
        // told of the press through OnRootMouseDown.
        if (pressed == this && holder == nullptr)
        {
            HUD* hud = HUD::GetInstance();
            if (Control* focus = hud != nullptr ? hud->GetKeyboardFocus() : nullptr)
                focus->OnRootMouseDown();
        }
        else if (holder != nullptr && holder->SelectTabStop(pressed->tabIndex))
        {
            holder->FocusCurrentTabStop();
        }
        ActivateRoot(pressed);
        // A child becomes the selected control and its parent remembers it. A pressed root instead
        // restores the child it last remembered.
        if (pressed->parent != nullptr)
            pressed->Select();
        else
            pressed->RestoreSelection();
    }
    mouseDownEvent.Raise(this, args);
}

void Control::OnReservedMouseEvent(MouseEventArgs* args)
{
    reservedMouseEvent.Raise(this, args);
}

void Control::OnResize()
{
    resizeEvent.Raise(this);
}

void Control::OnSkinChanged()
{
}

void Control::OnFontChanged()
{
}

void Control::OnRootMouseDown()
{
}

void Control::PreUpdate(float)
{
}

void Control::Draw(float)
{
}

bool Control::IsMouseOver() const
{
    return hovered;
}

Math::Vector2D Control::GetClientOffset() const
{
    return Math::Vector2D();
}

// Own rectangles first, because each child clips against its parent's visible rectangles.
void Control::UpdatePosition()
{
    UpdateOwnRectangles();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Core::SmartPointer<Control> child = children[i];
        child->UpdatePosition();
    }
}

void Control::UpdateDepth()
{
    // DepthCounter is shared by all controls and Update raises it before each control takes it. So
    // depths follow the order of the update walk.
    depth = DepthCounter;
}

void Control::OnEnabledChanged()
{
}

void Control::OnOpacityChanged()
{
}

// A disabled control, or one under a disabled ancestor, is never activated.
void Control::Activate()
{
    if (!IsEnabled())
        return;
    focused = true;
    if (HUD* hud = HUD::GetInstance())
        hud->SetKeyboardFocus(this);
}

// Clears the HUD's keyboard focus only when this control holds it, so deactivating a stale stop
// does not take focus from another control.
void Control::Deactivate()
{
    if (!IsEnabled())
        return;
    focused = false;
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->GetKeyboardFocus() == this)
        hud->SetKeyboardFocus(nullptr);
}

void Control::FocusNextTabStop()
{
    if (SelectNextTabStop())
        FocusCurrentTabStop();
}

// Any index outside the list, -1 included, is not eligible, nor is an entry that is hidden or
// disabled through its ancestors.
bool Control::IsEligibleTabStop(std::int32_t index) const
{
    if (index < 0 || std::size_t(index) >= tabList.size())
        return false;
    const Control* entry = tabList[std::size_t(index)].Get();
    return entry->IsEnabled() && entry->IsVisible();
}

bool Control::SelectNextTabStop()
{
    // Nothing moves when no entry is eligible, which also keeps the walk below from looping for
    // ever.
    const std::int32_t count = std::int32_t(tabList.size());
    bool any = false;
    for (std::int32_t i = 0; i < count && !any; ++i)
        any = IsEligibleTabStop(i);
    if (!any)
        return false;
    previousTabPosition = tabPosition;
    // From -1 (or a position the list no longer has) the walk starts at 0.
    do
    {
        // With three entries, entry 1 disabled and the position at 0, the walk goes 0 to 1, which
        // is skipped, then to 2. From 2 it wraps to 0. With one eligible entry already current,
        // the walk comes back to it and the call returns false.
        tabPosition = tabPosition + 1 >= count || tabPosition < -1 ? 0 : tabPosition + 1;
    } while (!IsEligibleTabStop(tabPosition));
    return tabPosition != previousTabPosition;
}

bool Control::SelectTabStop(std::int32_t index)
{
    // Returns false without touching the positions when the stop is already current or is not
    // eligible.
    if (index == tabPosition || !IsEligibleTabStop(index))
        return false;
    previousTabPosition = tabPosition;
    tabPosition = index;
    return true;
}

// Activates the current stop and deactivates the previous one only when they differ and the
// previous index is still in the list.
void Control::FocusCurrentTabStop()
{
    if (!IsEligibleTabStop(tabPosition))
        return;
    // Held: deactivating and activating run hooks of subclasses.
    const Core::SmartPointer<Control> current = tabList[std::size_t(tabPosition)];
    if (tabPosition != previousTabPosition && previousTabPosition >= 0 &&
        std::size_t(previousTabPosition) < tabList.size())
    {
        const Core::SmartPointer<Control> previous = tabList[std::size_t(previousTabPosition)];
        previous->Deactivate();
    }
    current->Activate();
}

// Both positions are set to the first eligible stop, so a later FocusCurrentTabStop does not
// deactivate anything. With no eligible stop nothing changes.
void Control::FocusFirstTabStop()
{
    for (std::int32_t i = 0; std::size_t(i) < tabList.size(); ++i)
        if (IsEligibleTabStop(i))
        {
            tabPosition = i;
            previousTabPosition = i;
            const Core::SmartPointer<Control> first = tabList[std::size_t(i)];
            first->Activate();
            return;
        }
}

void Control::OnUpdate(float)
{
}

void Control::UpdateClientRectangle()
{
    // In the base class the client area is the whole rectangle.
    clientRectangle = rectangle;
}

bool Control::IsSelfOrAncestor(const Control* control) const
{
    for (const Control* link = this; link != nullptr; link = link->parent)
        if (link == control)
            return true;
    return false;
}

// True when this control can be reached from start through child lists, pending removals, tab
// lists, front children or a form's close button. ReadControlList uses it to drop an entry that
// already leads back here, since that entry would become both a descendant and an ancestor.
bool Control::IsReachedFrom(const Control* start) const
{
    // Each control visited once: a damaged stream can list one control in
    // many lists.
    std::vector<const Control*> pending;
    std::unordered_set<const Control*> seen;
    pending.push_back(start);
    while (!pending.empty())
    {
        const Control* control = pending.back();
        pending.pop_back();
        if (control == nullptr || !seen.insert(control).second)
            continue;
        if (control == this)
            return true;
        for (const ControlVector* list : {&control->children, &control->childrenToRemove, &control->tabList})
            for (const Core::SmartPointer<Control>& held : *list)
                pending.push_back(held.Get());
        pending.push_back(control->pendingFrontChild.Get());
        if (const Form* form = dynamic_cast<const Form*>(control))
            pending.push_back(form->GetCloseButton().Get());
    }
    return false;
}

void Control::ReadControlList(Core::File& file, ControlVector& list)
{
    std::uint32_t count = 0;
    file.ReadValue(count);
    // A failed count reads as an empty list instead of a count of unknown size.
    if (file.HasError())
        count = 0;
    list.clear();
    // One by one, so that each entry is checked against the links read
    // before it; a cut list keeps what was read before the cut.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Core::SmartPointer<Control> entry;
        Core::ReadObjectRef(file, entry);
        if (file.HasError())
            break;
        if (entry && !IsReachedFrom(entry.Get()))
            list.push_back(entry);
    }
}

// Sorting after the push renumbers every tab index to its place. Indices 5, 2 and 9 sort as 2, 5,
// 9 and then become 0, 1, 2. The new child's rectangles are computed against this control right
// away.
void Control::AddControl(const Core::SmartPointer<Control>& child)
{
    // An ancestor as a child would make every walk up or down the tree
    // endless.
    if (!child || IsSelfOrAncestor(child.Get()))
        return;
    child->parent = this;
    children.push_back(child);
    if (child->tabStop)
    {
        tabList.push_back(child);
        SortTabList();
    }
    child->UpdatePosition();
    lastAddedChild = child.Get();
    if (HUD* hud = HUD::GetInstance())
        hud->RegisterControl(child.Get());
}

Control* Control::GetChild(int index) const
{
    // Negative or too large indices give null instead of reading outside the list.
    if (index < 0 || std::size_t(index) >= children.size())
        return nullptr;
    return children[std::size_t(index)].Get();
}

Control* Control::FindChild(const Core::BasicString& name_) const
{
    // Searches direct children only and returns the first with that name.
    for (const Core::SmartPointer<Control>& child : children)
        if (child->name == name_)
            return child.Get();
    return nullptr;
}

void Control::SetSkin(const Core::BasicString& skin)
{
    if (skin == skinName)
        return;
    skinName = skin;
    OnSkinChanged();
}

void Control::SetControlSize(const Math::Vector2D& size)
{
    // Only the size and the resize hook change here; Button resizes its image in that hook.
    width = size.x;
    height = size.y;
    OnResize();
}

NRectangle Control::GetDrawClipRectangle() const
{
    // A root clips to the screen. Without current graphics it gets an empty rectangle.
    if (parent == nullptr)
    {
        Graphics* graphics = CurrentGraphics;
        return graphics != nullptr
                   ? NRectangle(0.0f, 0.0f, float(graphics->GetScreenWidth()), float(graphics->GetScreenHeight()))
                   : NRectangle();
    }
    // Any mode other than ClippedByParentClient uses the parent's whole visible rectangle.
    return clipMode == ClippedByParentClient ? parent->visibleClientRectangle : parent->visibleRectangle;
}

bool Control::IsVisible() const
{
    // Hidden as soon as any ancestor is hidden, whatever this control's own flag says.
    return visible && (parent == nullptr || parent->IsVisible());
}

bool Control::IsEnabled() const
{
    return enabled && (parent == nullptr || parent->IsEnabled());
}

// Multiplies down the parent chain. An opacity of 0.8 under a parent at 0.5 and a grandparent at 1
// gives 0.4.
float Control::GetEffectiveOpacity() const
{
    if (parent == nullptr)
        return opacity;
    const float inherited = parent->GetEffectiveOpacity();
    return inherited < 1.0f ? opacity * inherited : opacity;
}

// Adds each ancestor's position and client offset. A parent at (10, 20) with no offset and a child
// at (5, 5) gives (15, 25).
Math::Vector2D Control::GetAbsolutePosition() const
{
    if (parent == nullptr)
        return position;
    return parent->GetAbsolutePosition() + parent->GetClientOffset() + position;
}

void Control::SetTabStop(bool tabStop_)
{
    // An unchanged value returns early, so the control is never listed twice in its parent's tab
    // list.
    if (tabStop_ == tabStop)
        return;
    tabStop = tabStop_;
    if (parent == nullptr)
        return;
    if (tabStop)
        parent->tabList.push_back(Core::SmartPointer<Control>(this));
    else
        RemoveFirst(parent->tabList, this);
    parent->SortTabList();
}

void Control::SortTabList()
{
    // Stable whatever the list's length: equal indices keep their order.
    std::stable_sort(tabList.begin(), tabList.end(),
                     [](const Core::SmartPointer<Control>& a, const Core::SmartPointer<Control>& b)
                     { return a->tabIndex < b->tabIndex; });
    // After sorting, tabIndex equals the place in the list, which OnMouseDown passes to
    // SelectTabStop.
    for (std::size_t i = 0; i < tabList.size(); ++i)
        tabList[i]->tabIndex = std::int32_t(i);
}

void Control::ResetTabPosition()
{
    tabPosition = -1;
    previousTabPosition = -1;
}

// The HUD's hover control, not the hovered flag that HandleInput caches once per frame.
bool Control::IsHovered() const
{
    HUD* hud = HUD::GetInstance();
    return hud != nullptr && hud->GetHoverControl() == this;
}

bool Control::IsActiveForm() const
{
    HUD* hud = HUD::GetInstance();
    return hud != nullptr && hud->GetActiveForm() == this;
}

// Walks to the root and makes it the active form, deactivating the previous form before activating
// the new one. Nothing happens when the root is already active.
void Control::ActivateRoot(Control* control)
{
    HUD* hud = HUD::GetInstance();
    if (control == nullptr || hud == nullptr)
        return;
    Control* root = control;
    while (root->parent != nullptr)
        root = root->parent;
    if (root == hud->GetActiveForm())
        return;
    // The root is queued to come to the top only while the HUD has some topmost root.
    if (hud->FindTopmostRoot() != nullptr)
        hud->SetPendingTopForm(root);
    if (Control* previous = hud->GetActiveForm())
        previous->Deactivate();
    hud->SetActiveForm(root);
    root->Activate();
}

void Control::Select()
{
    // A hidden or disabled control is neither selected nor remembered.
    if (!IsEnabled() || !IsVisible())
        return;
    if (HUD* hud = HUD::GetInstance())
        hud->SetSelectedControl(this);
    if (parent != nullptr)
        parent->rememberedSelection = this;
}

void Control::RestoreSelection()
{
    if (rememberedSelection == nullptr)
        return;
    // A remembered control that is no longer a child is forgotten. A disabled or hidden one is
    // kept but not selected.
    if (!Contains(children, rememberedSelection))
    {
        rememberedSelection = nullptr;
        return;
    }
    if (rememberedSelection->IsEnabled() && rememberedSelection->IsVisible())
    {
        if (HUD* hud = HUD::GetInstance())
            hud->SetSelectedControl(rememberedSelection);
        if (Control* holder = rememberedSelection->parent)
            holder->rememberedSelection = rememberedSelection;
    }
}

// Resets the depth of the whole subtree; the next Update gives each control a fresh depth.
void Control::ResetDepth()
{
    depth = 0.0f;
    for (const Core::SmartPointer<Control>& child : children)
        child->ResetDepth();
}

void Control::UpdateOwnRectangles()
{
    const Math::Vector2D absolute = GetAbsolutePosition();
    rectangle = NRectangle(absolute.x, absolute.y, width, height);
    UpdateClientRectangle();
    UpdateVisibleRectangles();
}

void Control::UpdateRectangles()
{
    UpdateOwnRectangles();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Core::SmartPointer<Control> child = children[i];
        child->UpdateRectangles();
    }
}

void Control::UpdateVisibleRectangles()
{
    visibleRectangle = rectangle;
    visibleClientRectangle = clientRectangle;
    // A root or an unclipped control keeps its full rectangles.
    if (clipMode == NotClipped || parent == nullptr)
        return;
    const NRectangle& area =
        clipMode == ClippedByParentClient ? parent->visibleClientRectangle : parent->visibleRectangle;
    // An overlap thinner than one unit counts as nothing left.
    if (!NRectangle::Intersect(visibleRectangle, rectangle, area))
        visibleRectangle = NRectangle();
    if (!NRectangle::Intersect(visibleClientRectangle, clientRectangle, area))
        visibleClientRectangle = NRectangle();
}

// Builds its test area from the current position and size, not the cached rectangle. It then clips
// that area to the parent as UpdateVisibleRectangles does, so a point in a clipped-away part does
// not hit.
bool Control::HitTest() const
{
    if (!IsVisible())
        return false;
    const Math::Vector2D absolute = GetAbsolutePosition();
    NRectangle test(absolute.x, absolute.y, width, height);
    if (parent != nullptr && (clipMode == ClippedByParent || clipMode == ClippedByParentClient))
    {
        const NRectangle& area =
            clipMode == ClippedByParentClient ? parent->visibleClientRectangle : parent->visibleRectangle;
        if (!NRectangle::Intersect(test, test, area))
            return false;
    }
    const Math::Vector2D mouse = GetMousePosition();
    return test.IsInside(mouse.x, mouse.y);
}

void Control::Update(float dt)
{
    // Moving the front child to the end makes it update last, so it takes the greatest depth among
    // its siblings.
    if (pendingFrontChild && Contains(children, pendingFrontChild.Get()))
    {
        const Core::SmartPointer<Control> front = pendingFrontChild;
        RemoveFirst(children, front.Get());
        children.push_back(front);
        pendingFrontChild.Reset();
    }

    // Later controls take greater depths: they are drawn and found in front.
    DepthCounter += 1.0f;
    UpdateDepth();

    ApplyPendingRemovals();

    // The flag is saved and loaded, so a loaded control that has already run this setup does not
    // run it again.
    if (firstUpdatePending)
    {
        FocusFirstTabStop();
        CheckFirstRadioButton();
        firstUpdatePending = false;
    }

    HandleInput(dt);
    // Stored after input is handled, so next frame's HandleInput tells a still pointer from a
    // moving one.
    previousMousePosition = mousePosition;

    PreUpdate(dt);
    // Over a snapshot of held references: a child's update (its handlers)
    // may add or remove children here.
    const ControlVector snapshot(children);
    for (const Core::SmartPointer<Control>& child : snapshot)
        child->Update(dt);
    // Drawn after the children, but its depth was taken before theirs, so the children still lie
    // in front.
    Draw(dt);
}

void Control::CheckFirstRadioButton()
{
    // A group of radio buttons starts with one checked: the first enabled
    // one, unless one already is.
    RadioButton* first = nullptr;
    for (const Core::SmartPointer<Control>& child : children)
    {
        RadioButton* radio = dynamic_cast<RadioButton*>(child.Get());
        if (radio == nullptr)
            continue;
        if (radio->GetChecked())
            return;
        if (first == nullptr && radio->IsEnabled())
            first = radio;
    }
    if (first != nullptr)
    {
        // Held: checking runs the button's handlers.
        const Core::SmartPointer<Control> held(first);
        first->SetChecked(true);
    }
}

// No control is blocked when there is no modal form. Otherwise only the modal form itself and its
// direct children pass.
bool Control::IsBlockedByModalForm() const
{
    HUD* hud = HUD::GetInstance();
    const Control* modal = hud != nullptr ? hud->GetModalForm() : nullptr;
    return modal != nullptr && modal != this && modal != parent;
}

void Control::HandleInput(float dt)
{
    HUD* hud = HUD::GetInstance();
    if (hud == nullptr)
        return;
    Input::Mouse* mouse = Input::GetMouse();
    Input::Keyboard* keyboard = Input::GetKeyboard();
    // The hovered control and the capture were found at the end of the
    // previous frame.
    auto isHovered = [&] { return hud->GetHoverControl() == this; };
    auto holdsCapture = [&] { return hud->GetCaptureControl() == this; };
    auto inReach = [&] { return holdsCapture() || hud->GetCaptureControl() == nullptr; };
    auto buttonDown = [&](std::int32_t button) { return mouse != nullptr && mouse->IsDown(button); };
    auto buttonUp = [&](std::int32_t button) { return mouse != nullptr && mouse->IsUp(button); };

    hovered = isHovered();
    mousePosition = GetMousePosition();

    // Tab is handled only by the root that is the active form, which moves focus through its own
    // tab list.
    if (parent == nullptr && hud->GetActiveForm() == this && keyboard != nullptr &&
        keyboard->IsTriggered(Input::Key_Tab))
        FocusNextTabStop();

    // Enter clicks a focused control when clickOnEnter is set, even when the pointer is elsewhere.
    if (!IsBlockedByModalForm() && focused && clickOnEnter && keyboard != nullptr &&
        keyboard->IsTriggered(Input::Key_Enter))
        OnClick();

    // A control reacts to the pointer only while it is hovered and either holds the capture or no
    // control does.
    if (isHovered() && inReach())
    {
        if (!IsBlockedByModalForm() && IsEnabled() && hovered)
        {
            if (CursorManager* manager = CursorManager::GetInstance())
                manager->SetCursor(cursor);
        }
        if (!IsBlockedByModalForm() && hovered && !mouseInside)
        {
            mouseInside = true;
            OnMouseEnter();
        }
    }

    // A leave can also fire while the control is hovered, when it has just become unhovered this
    // frame and holds or shares the capture.
    if (inReach() && !IsBlockedByModalForm() && !hovered && mouseInside)
    {
        mouseInside = false;
        OnMouseLeave();
    }

    if (isHovered() && inReach())
    {
        if (!IsBlockedByModalForm() && hovered)
        {
            // An unchanged pointer raises hover; a moved one raises a move with the button held,
            // checking left first, then right, then middle.
            if (previousMousePosition == mousePosition)
            {
                OnMouseHover();
            }
            else
            {
                std::uint32_t button = MouseEventArgs::None;
                if (mouse != nullptr && mouse->IsPressed(MouseEventArgs::Left))
                    button = MouseEventArgs::Left;
                else if (buttonDown(MouseEventArgs::Right))
                    button = MouseEventArgs::Right;
                else if (buttonDown(MouseEventArgs::Middle))
                    button = MouseEventArgs::Middle;
                MouseEventArgs args(button, mousePosition.x, mousePosition.y);
                OnMouseMove(&args);
            }
        }
        const std::uint32_t down = FirstButton(buttonDown);
        if (hovered && down != MouseEventArgs::None)
        {
            // A press on a control behind a modal form signals that form and does not count as a
            // press.
            if (IsBlockedByModalForm())
            {
                hud->SignalModalForm();
            }
            else
            {
                // Marks that the press began over this control; only such a press can end in a
                // click here.
                pressedHere = true;
                MouseEventArgs args(down, mousePosition.x, mousePosition.y);
                OnMouseDown(&args);
            }
        }
    }

    // The timer runs only while a click is pending. Once it passes 0.5 seconds, the pending click
    // is dropped.
    if (clickTimer > doubleClickMaxTime)
    {
        clickPending = false;
        clickTimer = 0.0f;
    }
    else if (clickPending)
    {
        clickTimer += dt;
    }

    const std::uint32_t up = FirstButton(buttonUp);
    if (holdsCapture() && !IsBlockedByModalForm() && pressedHere && up != MouseEventArgs::None)
    {
        pressedHere = false;
        // Releasing outside the control raises the up event but no click.
        if (mouseInside)
        {
            // A first release at time 0 clicks and starts the timer. A release 0.3 seconds later
            // is a double click. One 0.05 seconds later is below the minimum and counts as another
            // single click.
            if (clickPending && doubleClickMinTime <= clickTimer && clickTimer <= doubleClickMaxTime)
            {
                clickPending = false;
                OnDoubleClick();
                OnMouseDoubleClick();
            }
            else
            {
                clickPending = true;
                OnClick();
                OnMouseClick();
            }
            clickTimer = 0.0f;
        }
        MouseEventArgs args(up, mousePosition.x, mousePosition.y);
        OnMouseUp(&args);
    }
}

// Clears only the links that point at the child, and the child's parent only if it is this
// control.
void Control::ForgetChild(Control* child)
{
    if (child->parent == this)
        child->parent = nullptr;
    if (lastAddedChild == child)
        lastAddedChild = nullptr;
    if (rememberedSelection == child)
        rememberedSelection = nullptr;
}

void Control::ApplyPendingRemovals()
{
    ControlVector removals;
    // Swapped out first, so removals queued while this loop runs wait for the next update. A
    // control queued for removal from itself is skipped.
    removals.swap(childrenToRemove);
    for (const Core::SmartPointer<Control>& removed : removals)
    {
        if (removed.Get() == this)
            continue;
        RemoveFirst(children, removed.Get());
        RemoveFirst(tabList, removed.Get());
        SortTabList();
        if (HUD* hud = HUD::GetInstance())
            hud->UnregisterControl(removed.Get());
        // Still a child when it was added twice.
        if (!Contains(children, removed.Get()))
            ForgetChild(removed.Get());
    }
}

void Control::Destroy()
{
    if (HUD* hud = HUD::GetInstance())
        hud->QueueDestroy(this);
}

// Children are unregistered before their parent. Afterwards each level's child list is empty and
// the children's links to it are cleared.
void Control::UnregisterSubtree(Control* control)
{
    for (const Core::SmartPointer<Control>& child : control->children)
        UnregisterSubtree(child.Get());
    if (HUD* hud = HUD::GetInstance())
        hud->UnregisterControl(control);
    ControlVector released;
    released.swap(control->children);
    for (const Core::SmartPointer<Control>& child : released)
        control->ForgetChild(child.Get());
}

void Control::DestroyNow()
{
    // Held until the end: leaving the HUD's lists may drop the last
    // reference.
    const Core::SmartPointer<Control> self(this);
    UnregisterSubtree(this);
    HUD* hud = HUD::GetInstance();
    if (parent != nullptr)
    {
        // A child is removed on its parent's next Update through ApplyPendingRemovals; a root is
        // taken out of the HUD's forms at once.
        parent->childrenToRemove.push_back(self);
        if (hud != nullptr)
            hud->ForgetControl(this);
    }
    else if (hud != nullptr)
    {
        hud->RemoveForm(this);
    }
    if (hud != nullptr)
        hud->ForgetControl(this);
}

namespace
{
typedef std::unordered_set<Control*, std::hash<Control*>, std::equal_to<Control*>, Core::PoolAllocator<Control*>>
    ControlSet;

// Every control reachable from the given ones through the links a loaded
// state holds.
ControlSet Reachable(const ControlPointerVector& controls)
{
    ControlSet seen;
    ControlPointerVector pending(controls);
    while (!pending.empty())
    {
        Control* control = pending.back();
        pending.pop_back();
        if (control == nullptr || !seen.insert(control).second)
            continue;
        for (const ControlVector* list : {&control->GetChildren(), &control->GetChildrenToRemove(),
                                          &control->GetTabList()})
            for (const Core::SmartPointer<Control>& linked : *list)
                pending.push_back(linked.Get());
        pending.push_back(control->GetPendingFrontChild().Get());
        pending.push_back(control->GetParent());
    }
    return seen;
}
} // namespace

// Fails when a parent chain loops, when a control is missing from its parent's children, or when a
// child names another parent. A chain longer than the count of reachable controls must have
// looped.
bool Control::AreLinksConsistent(const ControlPointerVector& controls)
{
    const ControlSet all = Reachable(controls);
    for (Control* control : all)
    {
        // A chain longer than the number of controls has come round again.
        std::size_t steps = 0;
        for (const Control* link = control->parent; link != nullptr; link = link->parent)
            if (++steps > all.size())
                return false;
        if (control->parent != nullptr && !Contains(control->parent->children, control))
            return false;
        for (const Core::SmartPointer<Control>& child : control->children)
            if (child->parent != control)
                return false;
    }
    return true;
}

void Control::UnlinkAll(const ControlPointerVector& controls)
{
    const ControlSet all = Reachable(controls);
    // Held while the links go, so that none is freed half-way.
    const ControlVector held(all.begin(), all.end());
    // Every link of every reachable control is cleared while the held copies keep them alive until
    // the function returns.
    for (Control* control : all)
    {
        control->parent = nullptr;
        control->lastAddedChild = nullptr;
        control->rememberedSelection = nullptr;
        control->children.clear();
        control->childrenToRemove.clear();
        control->tabList.clear();
        control->pendingFrontChild.Reset();
    }
}

void Control::Save(Core::File* file)
{
    *file << position << rectangle << clientRectangle << visibleRectangle << visibleClientRectangle;
    Core::StreamWriteObjectVector(*file, children);
    Core::StreamWriteObjectVector(*file, childrenToRemove);
    file->WriteObject(parent);
    file->WriteObject(lastAddedChild);
    file->WriteObject(rememberedSelection);
    Core::WriteString(*file, name);
    file->WriteObject(cursor.Get());
    *file << modulationColor << textModulationColor;
    file->WriteValue(opacity);
    for (bool flag : {visible, enabled, tabStop, focused, firstUpdatePending})
        file->WriteValue(flag);
    file->WriteValue(tabIndex);
    Core::WriteString(*file, text);
    Core::WriteString(*file, fontName);
    Core::WriteString(*file, skinName);
    file->WriteValue(depth);
    file->WriteValue(clipMode);
    file->WriteValue(tabPosition);
    file->WriteValue(previousTabPosition);
    file->WriteObject(userData);
    Core::StreamWriteObjectVector(*file, tabList);
    file->WriteValue(width);
    file->WriteValue(height);
    *file << previousMousePosition;
    for (bool flag : {mouseInside, pressedHere, passesToParent, clickPending})
        file->WriteValue(flag);
    file->WriteValue(doubleClickMinTime);
    file->WriteValue(doubleClickMaxTime);
    file->WriteValue(clickTimer);
    file->WriteValue(clickOnEnter);
    file->WriteValue(hovered);
    *file << mousePosition;
    file->WriteObject(pendingFrontChild.Get());
}

void Control::Load(Core::File* file)
{
    *file >> position >> rectangle >> clientRectangle >> visibleRectangle >> visibleClientRectangle;
    ReadControlList(*file, children);
    ReadControlList(*file, childrenToRemove);
    parent = ReadReference<Control>(*file);
    lastAddedChild = ReadReference<Control>(*file);
    rememberedSelection = ReadReference<Control>(*file);
    Core::ReadString(*file, name);
    Core::SmartPointer<Cursor> loadedCursor;
    Core::ReadObjectRef(*file, loadedCursor);
    // On a failed read the constructor's cursor is kept, so a control never ends up without one.
    if (!file->HasError())
        cursor = loadedCursor;
    *file >> modulationColor >> textModulationColor;
    file->ReadValue(opacity);
    for (bool* flag : {&visible, &enabled, &tabStop, &focused, &firstUpdatePending})
        *flag = ReadFlag(*file);
    file->ReadValue(tabIndex);
    Core::ReadString(*file, text);
    Core::ReadString(*file, fontName);
    Core::ReadString(*file, skinName);
    file->ReadValue(depth);
    file->ReadValue(clipMode);
    file->ReadValue(tabPosition);
    file->ReadValue(previousTabPosition);
    userData = ReadReference<Core::Object>(*file);
    ReadControlList(*file, tabList);
    file->ReadValue(width);
    file->ReadValue(height);
    *file >> previousMousePosition;
    for (bool* flag : {&mouseInside, &pressedHere, &passesToParent, &clickPending})
        *flag = ReadFlag(*file);
    file->ReadValue(doubleClickMinTime);
    file->ReadValue(doubleClickMaxTime);
    file->ReadValue(clickTimer);
    clickOnEnter = ReadFlag(*file);
    hovered = ReadFlag(*file);
    *file >> mousePosition;
    Core::ReadObjectRef(*file, pendingFrontChild);
    // A front child from which this control can be reached would close a loop, so it is dropped.
    if (pendingFrontChild && IsReachedFrom(pendingFrontChild.Get()))
        pendingFrontChild.Reset();

    // The remembered links name children only; anything else would outlive
    // what it names.
    if (!Contains(children, lastAddedChild))
        lastAddedChild = nullptr;
    if (!Contains(children, rememberedSelection))
        rememberedSelection = nullptr;
    // A stored font name is a file-name part: one that names a folder would
    // reach outside the fonts folder. No name is no font, as for a new
    // control.
    if (fontName.empty() || !IsPlainName(fontName))
        font.Reset();
    else
        font = Engine::GetFont(GetFontPath(fontName));
}
} // namespace GUI
