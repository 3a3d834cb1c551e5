#include "Engine_Node.h"
#include "Core_File.h"
#include "Engine_Group.h"
#include "Engine_RenderQueue.h"

LUMORA_IMPLEMENT_CLASS(Engine::Node, "Engine::Node")

namespace
{
    void DoNothing(const Core::SmartPointer<Engine::Node>&, float)
    {
    }
}

void Engine::Node::WriteFlag(Core::File& file, bool flag)
{
    file.WriteValue<std::uint8_t>(flag ? 1 : 0);
}

bool Engine::Node::ReadFlag(Core::File& file)
{
    std::uint8_t flag = 0;
    file.ReadValue(flag);
    return flag != 0;
}

Engine::Node::Node()
    : m_Parent(nullptr), m_SpareFlag(true), m_MergeIntoParent(true), m_BoundingVolumeShown(false), m_Visible(true),
      m_ScreenSpace(false), m_UpdateCallback(&DoNothing)
{
}

Engine::Node::Node(const Node& other)
    : Core::Object(other), m_WorldTransformation(other.m_WorldTransformation), m_Parent(other.m_Parent),
      m_BoundingVolume(other.m_BoundingVolume), m_SpareFlag(other.m_SpareFlag),
      m_MergeIntoParent(other.m_MergeIntoParent), m_BoundingVolumeShown(other.m_BoundingVolumeShown),
      m_Visible(other.m_Visible), m_ScreenSpace(other.m_ScreenSpace), m_UpdateCallback(other.m_UpdateCallback),
      m_Name(other.m_Name)
{
    for (const Core::SmartPointer<Controller>& controller : other.m_Controllers)
    {
        Core::SmartPointer<Controller> copy(static_cast<Controller*>(controller->Clone()));
        copy->SetNode(this);
        m_Controllers.push_back(copy);
    }
}

Engine::Node::~Node()
{
    for (const Core::SmartPointer<Controller>& controller : m_Controllers)
        controller->SetNode(nullptr);
}

Core::Object* Engine::Node::Clone() const
{
    return LUMORA_NEW Node(*this);
}

void Engine::Node::Save(Core::File* file)
{
    *file << m_WorldTransformation;
    file->WriteObject(m_Parent);
    // The bounding volume writes nothing.
    WriteFlag(*file, m_SpareFlag);
    WriteFlag(*file, m_MergeIntoParent);
    WriteFlag(*file, m_BoundingVolumeShown);
    WriteFlag(*file, m_Visible);
    WriteFlag(*file, m_ScreenSpace);
    Core::WriteString(*file, m_Name);
}

void Engine::Node::Load(Core::File* file)
{
    *file >> m_WorldTransformation;
    // The parent pointer takes no reference: the parent holds its children,
    // and a node names as its parent only a group that holds it, so that the
    // pointer never outlives the group. A group still reading its children
    // sets the field itself for each child it takes; one that is done (made
    // by this read, from a stream that wrote the child first) already has.
    Group* parent = nullptr;
    Core::ReadObject(*file, parent);
    m_Parent = parent != nullptr && !parent->IsReadingChildren() && parent->HoldsChild(this) ? parent : nullptr;
    m_SpareFlag = ReadFlag(*file);
    m_MergeIntoParent = ReadFlag(*file);
    m_BoundingVolumeShown = ReadFlag(*file);
    m_Visible = ReadFlag(*file);
    m_ScreenSpace = ReadFlag(*file);
    Core::ReadString(*file, m_Name);
}

std::int32_t Engine::Node::GetNodeType() const
{
    return NodeTypePlain;
}

bool Engine::Node::IsLeaf() const
{
    return true;
}

void Engine::Node::Visit(void*)
{
}

Math::Matrix4x4 Engine::Node::GetWorldTransformation() const
{
    return m_WorldTransformation;
}

Core::SmartPointer<Engine::Node> Engine::Node::FindNode(const Core::BasicString& name)
{
    return m_Name == name ? Core::SmartPointer<Node>(this) : Core::SmartPointer<Node>();
}

void Engine::Node::Hook()
{
}

void Engine::Node::Update(float seconds)
{
    RunUpdateCallback(seconds);
    UpdateControllers(seconds);
    if (m_Parent)
        m_WorldTransformation = m_Parent->GetWorldMatrix();
    // The node's own boxes are not recomputed: a plain node only grows its
    // parent's box by what it holds.
    MergeIntoParent();
}

void Engine::Node::Collect(Math::Frustum*)
{
}

void Engine::Node::Render()
{
    if (m_BoundingVolumeShown)
        m_BoundingVolume.UpdateMesh();
}

void Engine::Node::RenderRecursive()
{
}

void Engine::Node::OnAttach()
{
}

void Engine::Node::OnDetach()
{
}

void Engine::Node::SetVisibleRecursive(bool visible)
{
    m_Visible = visible;
}

void Engine::Node::SetBoundingVolumeShownRecursive(bool shown)
{
    m_BoundingVolumeShown = shown;
}

void Engine::Node::UpdateControllers(float seconds)
{
    for (const Core::SmartPointer<Controller>& controller : m_Controllers)
        controller->Update(seconds);
}

void Engine::Node::SetVisible(bool visible, bool recursive)
{
    if (recursive)
        SetVisibleRecursive(visible);
    else
        m_Visible = visible;
}

void Engine::Node::SetBoundingVolumeShown(bool shown, bool recursive)
{
    if (recursive)
        SetBoundingVolumeShownRecursive(shown);
    else
        m_BoundingVolumeShown = shown;
}

void Engine::Node::SetUpdateCallback(UpdateCallback callback)
{
    m_UpdateCallback = callback ? callback : &DoNothing;
}

void Engine::Node::AddController(const Core::SmartPointer<Controller>& controller)
{
    if (!controller)
        return;
    controller->SetNode(this);
    m_Controllers.push_back(controller);
}

void Engine::Node::RunUpdateCallback(float seconds)
{
    // The default callback does nothing, and skipping it spares a counted
    // reference to a node that may not be held by one (a member or a stack
    // object); a real callback gets the node by counted reference.
    if (m_UpdateCallback != &DoNothing)
        m_UpdateCallback(Core::SmartPointer<Node>(this), seconds);
}

Math::Matrix4x4 Engine::Node::GetParentWorldMatrix() const
{
    return m_Parent ? m_Parent->GetWorldMatrix() : Math::Matrix4x4();
}

void Engine::Node::MergeIntoParent()
{
    if (m_MergeIntoParent && m_Parent)
        m_Parent->GetBoundingVolume().Merge(m_BoundingVolume);
}

void Engine::Node::SubmitBoundingVolume(const Core::SmartPointer<Renderer::Effect>& effect)
{
    m_BoundingVolume.UpdateMesh();
    // The corners are already in world space: identity world matrix.
    RenderEntry entry;
    entry.effect = effect;
    entry.mesh = m_BoundingVolume.GetMesh();
    entry.meshPart = 0;
    entry.primitiveType = Renderer::PrimitiveTriangles;
    SubmitToRenderQueue(entry);
}
