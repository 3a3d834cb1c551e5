/*
 * Holds children by counted reference and forwards each tree-wide call to them in list order. A
 * child's parent field is a plain pointer back to the group, set on add, clone or load, and reset
 * by the destructor. Load and Node::Load work together: while m_ReadingChildren is raised, each
 * child read drops the parent it names, and the group sets it. Update sets the world matrix, then
 * the box, then the children, then merges upward.
 */
#include "Engine_Group.h"
#include "Core_File.h"

#include <unordered_set>

LUMORA_IMPLEMENT_CLASS(Engine::Group, "Engine::Group")

Engine::Group::Group() : m_ReadingChildren(false)
{
}

// The node part copies other's parent pointer as it is. Each child is a fresh clone, so the two
// trees share no node.
Engine::Group::Group(const Group& other) : Node(other), m_ReadingChildren(false)
{
    m_Children.reserve(other.m_Children.size());
    for (const Core::SmartPointer<Node>& child : other.m_Children)
    {
        Core::SmartPointer<Node> copy(static_cast<Node*>(child->Clone()));
        copy->SetParent(this);
        m_Children.push_back(copy);
    }
}

Engine::Group::~Group()
{
    // Only children still naming this group are reset. The field takes no reference, so it would
    // dangle once the group is gone, while a child now parented elsewhere keeps its new parent.
    for (const Core::SmartPointer<Node>& child : m_Children)
    {
        if (child->GetParent() == this)
            child->SetParent(nullptr);
    }
}

Core::Object* Engine::Group::Clone() const
{
    return LUMORA_NEW Group(*this);
}

void Engine::Group::Save(Core::File* file)
{
    Node::Save(file);
    Core::StreamWriteObjectVector(*file, m_Children);
}

void Engine::Group::Load(Core::File* file)
{
    Node::Load(file);
    std::uint32_t count = 0;
    file->ReadValue(count);
    // The count comes from the stream: stop at the first reference that
    // cannot be read, and keep no null or foreign object as a child.
    m_ReadingChildren = true;
    // Children read are appended after any already held. Once the stream has an error, the loop
    // ends at its next test.
    for (std::uint32_t i = 0; i < count && !file->HasError(); ++i)
    {
        Node* read = nullptr;
        Core::ReadObject(*file, read);
        Core::SmartPointer<Node> child(read);
        if (!child || file->HasError())
            continue;
        if (IsWithin(child.Get()))
        {
            file->SetError();
            continue;
        }
        // Set here because the child's own Load saw m_ReadingChildren and left its parent null.
        child->SetParent(this);
        m_Children.push_back(child);
    }
    m_ReadingChildren = false;
}

bool Engine::Group::HoldsChild(const Node* node) const
{
    for (const Core::SmartPointer<Node>& child : m_Children)
    {
        if (child.Get() == node)
            return true;
    }
    return false;
}

bool Engine::Group::IsWithin(const Node* node) const
{
    // A walk down the node's groups, each visited once: a damaged stream can
    // list one group under many others.
    PoolVector<const Group*> pending;
    std::unordered_set<const Group*, std::hash<const Group*>, std::equal_to<const Group*>,
                       Core::PoolAllocator<const Group*>>
        seen;
    // A node that is not a group has no children and cannot hold this group: nothing is pushed and
    // the result is false.
    if (const Group* top = dynamic_cast<const Group*>(node))
        pending.push_back(top);
    while (!pending.empty())
    {
        const Group* group = pending.back();
        pending.pop_back();
        // Tested before the seen set, so this group is found even when reached twice. Example: A
        // holds B and B holds this; pending goes [A], then [B], then [this], which returns true.
        if (group == this)
            return true;
        // A group listed under several others is expanded once, which also ends the walk if the
        // groups form a loop.
        if (!seen.insert(group).second)
            continue;
        for (const Core::SmartPointer<Node>& child : group->m_Children)
        {
            if (const Group* below = dynamic_cast<const Group*>(child.Get()))
                pending.push_back(below);
        }
    }
    return false;
}

std::int32_t Engine::Group::GetNodeType() const
{
    return NodeTypeGroup;
}

bool Engine::Group::IsLeaf() const
{
    return false;
}

void Engine::Group::Visit(void* argument)
{
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->Visit(argument);
}

Core::SmartPointer<Engine::Node> Engine::Group::FindNode(const Core::BasicString& name)
{
    if (m_Name == name)
        return Core::SmartPointer<Node>(this);
    for (const Core::SmartPointer<Node>& child : m_Children)
    {
        Core::SmartPointer<Node> found = child->FindNode(name);
        if (found)
            return found;
    }
    return Core::SmartPointer<Node>();
}

void Engine::Group::Hook()
{
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->Hook();
}

void Engine::Group::Update(float seconds)
{
    RunUpdateCallback(seconds);
    UpdateControllers(seconds);
    // A group without a parent keeps its own world matrix. One with a parent must have it set
    // before the children read it in their Update.
    if (m_Parent)
        m_WorldTransformation = m_Parent->GetWorldMatrix();
    UpdateBoxAndChildren(seconds);
}

void Engine::Group::UpdateBoxAndChildren(float seconds)
{
    // The box restarts from the local box and grows by what the children
    // merge into it; only then does it go into the parent's.
    m_BoundingVolume.Transform(m_WorldTransformation);
    // Children update after the transform, so their merges grow this group's box. The merge into
    // the parent comes last, so it carries them.
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->Update(seconds);
    MergeIntoParent();
}

void Engine::Group::Collect(Math::Frustum*)
{
    RenderRecursive();
}

void Engine::Group::Render()
{
}

void Engine::Group::RenderRecursive()
{
    Render();
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->RenderRecursive();
}

void Engine::Group::SetVisibleRecursive(bool visible)
{
    m_Visible = visible;
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->SetVisibleRecursive(visible);
}

void Engine::Group::SetBoundingVolumeShownRecursive(bool shown)
{
    m_BoundingVolumeShown = shown;
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->SetBoundingVolumeShownRecursive(shown);
}

void Engine::Group::AddChild(const Core::SmartPointer<Node>& child)
{
    if (!child)
        return;
    child->SetParent(this);
    m_Children.push_back(child);
    child->OnAttach();
}

void Engine::Group::RemoveChild(const Core::SmartPointer<Node>& child)
{
    for (NodeVector::iterator it = m_Children.begin(); it != m_Children.end(); ++it)
    {
        if (it->Get() == child.Get())
        {
            // Returning straight after erase is required because erase invalidates the iterator.
            // Erasing may drop the last reference and destroy the child.
            m_Children.erase(it);
            return;
        }
    }
}

void Engine::Group::RemoveAllChildren()
{
    // Each child is notified while still held. Clear then releases the references but leaves their
    // parent fields naming this group.
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->OnDetach();
    m_Children.clear();
}

Core::SmartPointer<Engine::Node> Engine::Group::GetChild(int index) const
{
    if (index < 0 || std::size_t(index) >= m_Children.size())
        return Core::SmartPointer<Node>();
    return m_Children[std::size_t(index)];
}
