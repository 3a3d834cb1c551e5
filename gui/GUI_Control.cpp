#include "GUI_Control.h"

#include "GUI_HUD.h"
#include "GUI_MousePosition.h"

#include <algorithm>

namespace GUI
{
Control::Control(const Math::Vector2D& position_, float width_, float height_)
    : position(position_), parent(nullptr), visible(true), enabled(true), focused(false), depth(0.0f),
      clipMode(ClippedByParentClient), width(width_), height(height_)
{
    UpdateRectangles();
}

Control::~Control()
{
    if (HUD* hud = HUD::GetInstance())
        hud->DetachControl(this);
}

void Control::PreUpdate(float)
{
}

void Control::Draw(float)
{
}

Math::Vector2D Control::GetClientOffset() const
{
    return Math::Vector2D();
}

void Control::UpdateDepth()
{
    depth = DepthCounter;
}

void Control::Activate()
{
    if (!IsEnabled())
        return;
    focused = true;
    if (HUD* hud = HUD::GetInstance())
        hud->SetKeyboardFocus(this);
}

void Control::Deactivate()
{
    if (!IsEnabled())
        return;
    focused = false;
    HUD* hud = HUD::GetInstance();
    if (hud != nullptr && hud->GetKeyboardFocus() == this)
        hud->SetKeyboardFocus(nullptr);
}

void Control::OnUpdate(float)
{
}

void Control::UpdateClientRectangle()
{
    clientRectangle = rectangle;
}

bool Control::IsVisible() const
{
    return visible && (parent == nullptr || parent->IsVisible());
}

bool Control::IsEnabled() const
{
    return enabled && (parent == nullptr || parent->IsEnabled());
}

Math::Vector2D Control::GetAbsolutePosition() const
{
    if (parent == nullptr)
        return position;
    return parent->GetAbsolutePosition() + parent->GetClientOffset() + position;
}

void Control::ResetDepth()
{
    depth = 0.0f;
    for (const Core::SmartPointer<Control>& child : children)
        child->ResetDepth();
}

void Control::UpdateRectangles()
{
    const Math::Vector2D absolute = GetAbsolutePosition();
    rectangle = NRectangle(absolute.x, absolute.y, width, height);
    UpdateClientRectangle();
    UpdateVisibleRectangles();
    for (const Core::SmartPointer<Control>& child : children)
        child->UpdateRectangles();
}

void Control::UpdateVisibleRectangles()
{
    visibleRectangle = rectangle;
    visibleClientRectangle = clientRectangle;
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
    // Later controls take greater depths: they are drawn and found in front.
    DepthCounter += 1.0f;
    UpdateDepth();
    ApplyPendingRemovals();
    PreUpdate(dt);
    // By index and through a held reference: a child's update may add
    // children here.
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Core::SmartPointer<Control> child = children[i];
        child->Update(dt);
    }
    Draw(dt);
}

void Control::ApplyPendingRemovals()
{
    ControlVector removals;
    removals.swap(childrenToRemove);
    for (const Core::SmartPointer<Control>& removed : removals)
    {
        if (removed.Get() == this)
            continue;
        const auto found = std::find(children.begin(), children.end(), removed);
        if (found != children.end())
            children.erase(found);
        if (HUD* hud = HUD::GetInstance())
            hud->UnregisterControl(removed.Get());
    }
}

void Control::Destroy()
{
    if (HUD* hud = HUD::GetInstance())
        hud->QueueDestroy(this);
}

void Control::UnregisterSubtree(Control* control)
{
    for (const Core::SmartPointer<Control>& child : control->children)
        UnregisterSubtree(child.Get());
    if (HUD* hud = HUD::GetInstance())
        hud->UnregisterControl(control);
    ControlVector released;
    released.swap(control->children);
}

void Control::DestroyNow()
{
    // Held until the end: leaving the HUD's lists may drop the last
    // reference.
    Core::SmartPointer<Control> self(this);
    UnregisterSubtree(this);
    HUD* hud = HUD::GetInstance();
    if (parent != nullptr)
    {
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
    if (hud->FindTopmostRoot() != nullptr)
        hud->SetPendingTopForm(root);
    if (Control* previous = hud->GetActiveForm())
        previous->Deactivate();
    hud->SetActiveForm(root);
    root->Activate();
}
} // namespace GUI

