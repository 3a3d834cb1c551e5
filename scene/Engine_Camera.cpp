/*
 * Camera node. It keeps a debug frustum mesh with the same box indices as a bounding volume and
 * takes its world matrix from its parent at each update. Around one viewport's drawing, Setup
 * saves the renderer's projection and view and installs its own, and End puts the saved pair back.
 * The frustum used for culling and for the debug drawing is rebuilt in Setup from the current
 * world matrix, so Update must run before Setup in a frame.
 */
#include "Engine_Camera.h"
#include "Engine_BoundingVolume.h"
#include "Engine_Group.h"
#include "Engine_RenderQueue.h"
#include "Renderer_EffectFactories.h"
#include <algorithm>

namespace
{
    // White at half alpha; Render writes it to every vertex each time the frustum is drawn.
    const Math::Color FrustumColor(1.0f, 1.0f, 1.0f, 0.5f);
}

Engine::Camera::Camera(float fieldOfView, float nearDistance, float farDistance)
    : m_Effect(Renderer::CreateDefaultEffect()), m_FieldOfView(fieldOfView), m_FrustumMesh(LUMORA_NEW Mesh),
      m_ShowFrustum(false), m_Near(nearDistance), m_Far(farDistance)
{
    // The same 36-index box as a bounding volume; the vertices are placeholders until Render
    // copies the frustum corners in.
    m_FrustumMesh->AddPart(MeshPart(0, 35, true));
    for (int i = 0; i < 8; ++i)
    {
        m_FrustumMesh->AddVertex(Math::Vector3D());
        m_FrustumMesh->AddColor(FrustumColor);
    }
    for (std::uint32_t index : g_BoxIndices)
        m_FrustumMesh->AddIndex(index);

    // A 2-unit box around the camera; until the first update its world box
    // is ten times that.
    const Math::Vector3D corners[8] = {Math::Vector3D(1, 1, 1),    Math::Vector3D(-1, 1, 1),
                                       Math::Vector3D(-1, 1, -1),  Math::Vector3D(1, 1, -1),
                                       Math::Vector3D(1, -1, 1),   Math::Vector3D(-1, -1, 1),
                                       Math::Vector3D(-1, -1, -1), Math::Vector3D(1, -1, -1)};
    m_BoundingVolume.SetBox(MakeBox(corners));
    // The scale touches only the world box; the first Update recomputes the world box from the ±1
    // local box.
    m_BoundingVolume.Transform(Math::Matrix4x4::Scale(10.0f, 10.0f, 10.0f));
}

Engine::Camera::Camera(const Camera& other)
    : Node(other), m_Effect(other.m_Effect), m_FieldOfView(other.m_FieldOfView),
      m_SavedProjection(other.m_SavedProjection), m_SavedView(other.m_SavedView), m_Frustum(other.m_Frustum),
      m_FrustumMesh(static_cast<Mesh*>(other.m_FrustumMesh->Clone())), m_ShowFrustum(other.m_ShowFrustum),
      m_Near(other.m_Near), m_Far(other.m_Far)
{
}

Engine::Camera::~Camera()
{
}

Core::Object* Engine::Camera::Clone() const
{
    return LUMORA_NEW Camera(*this);
}

std::int32_t Engine::Camera::GetNodeType() const
{
    return NodeTypeCamera;
}

void Engine::Camera::Update(float seconds)
{
    RunUpdateCallback(seconds);
    UpdateControllers(seconds);
    // The camera's own transformation is not used: its world matrix is the parent's, so only the
    // group above places it.
    m_WorldTransformation = GetParentWorldMatrix();
    m_BoundingVolume.Transform(m_WorldTransformation);
    // Merged after the transform, so the parent's box grows to the camera's current world box.
    MergeIntoParent();
}

void Engine::Camera::Collect(Math::Frustum*)
{
}

void Engine::Camera::Render()
{
    // Both debug drawings use the camera's own default effect.
    if (m_BoundingVolumeShown)
        SubmitBoundingVolume(m_Effect);
    if (m_ShowFrustum)
    {
        for (int i = 0; i < 8; ++i)
        {
            // The vertices are refreshed on every render, so the mesh always shows the frustum
            // that Setup last built.
            m_FrustumMesh->SetVertex(i, m_Frustum.corners[i]);
            m_FrustumMesh->SetColor(i, FrustumColor);
        }
        RenderEntry entry;
        entry.effect = m_Effect;
        entry.mesh = m_FrustumMesh;
        entry.meshPart = 0;
        entry.primitiveType = Renderer::PrimitiveTriangles;
        SubmitToRenderQueue(entry);
    }
}

void Engine::Camera::RenderRecursive()
{
    // Only the camera's own debug drawings are submitted; children, if any, are not visited.
    Render();
}

Math::Vector3D Engine::Camera::GetWorldPosition() const
{
    // With a parent, the position comes straight from the parent's matrix rather than from the
    // copy stored at Update.
    const Math::Matrix4x4 world = m_Parent ? m_Parent->GetWorldMatrix() : m_WorldTransformation;
    return world * Math::Vector3D(0.0f, 0.0f, 0.0f);
}

Math::Matrix4x4 Engine::Camera::BuildProjection(std::int32_t width, std::int32_t height) const
{
    // A viewport of no height would give no finite aspect ratio.
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    return Math::Matrix4x4::Perspective(m_FieldOfView, aspect, m_Near, m_Far);
}

void Engine::Camera::SetupFrustum(Math::Frustum& frustum, std::int32_t width, std::int32_t height) const
{
    frustum.SetFromProjection(BuildProjection(width, height));
    // The projection's frustum is built in camera space; the world matrix moves it into world
    // space.
    frustum.Transform(m_WorldTransformation);
}

void Engine::Camera::Setup(Renderer::IRenderer& renderer, std::int32_t width, std::int32_t height)
{
    const Math::Matrix4x4 projection = BuildProjection(width, height);
    m_Frustum.SetFromProjection(projection);
    m_Frustum.Transform(m_WorldTransformation);
    // Setup overwrites the saved pair each time, so two Setup calls without an End between them
    // lose the first saved pair.
    m_SavedProjection = renderer.GetProjectionMatrix();
    m_SavedView = renderer.GetViewMatrix();
    renderer.SetProjectionMatrix(projection);
    // The inverse of the world matrix maps world space into the camera's space.
    renderer.SetViewMatrix(Math::Matrix4x4::Inverse(m_WorldTransformation));
}

void Engine::Camera::End(Renderer::IRenderer& renderer)
{
    // Without an earlier Setup, this loads whatever the saved matrices held from construction or
    // copy.
    renderer.SetProjectionMatrix(m_SavedProjection);
    renderer.SetViewMatrix(m_SavedView);
}
