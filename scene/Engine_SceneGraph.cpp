/*
 * Implements the root node of the scene tree and its per-frame drawing. A file-local pointer names
 * the current scene graph; the constructors and UpdateScene set it, and nothing clears it.
 * RenderViewport sets the queue's camera, begins viewport and camera, copies the camera's frustum,
 * has the tree queue its entries with Collect, clears the viewport, queues its background, then
 * flushes the queue before ending camera and viewport.
 */
#include "Engine_SceneGraph.h"
#include "Core_ClassRegistry.h"
#include "Engine_Camera.h"
#include "Engine_Group.h"
#include "Engine_Node.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_Text.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Renderer_EffectFactories.h"

// Each scene class registers itself from its own file, which a static library
// links only when something refers to it: the scene graph, which every
// program that draws a scene links, refers to them all, so that each stays
// creatable by name (saved games and scripts name them).
extern const Core::ClassRegistration* const g_SceneClassRegistrations[];
// The node classes' registrations are referred to only here, by address; a class left off this
// list may be dropped at link time.
const Core::ClassRegistration* const g_SceneClassRegistrations[] = {
    &Engine::Node::s_ClassRegistration,   &Engine::Group::s_ClassRegistration,
    &Engine::TransformationGroup::s_ClassRegistration, &Engine::Sprite::s_ClassRegistration,
    &Engine::SpriteAnimation::s_ClassRegistration, &Engine::Text::s_ClassRegistration,
};

namespace
{
    Engine::SceneGraph* s_CurrentSceneGraph = nullptr;
}

Engine::SceneGraph* Engine::GetCurrentSceneGraph()
{
    return s_CurrentSceneGraph;
}

Engine::SceneGraph::SceneGraph(Renderer::IRenderer* renderer)
    : viewportCount(0), currentViewportIndex(0), m_Renderer(renderer), m_Effect(Renderer::CreateDefaultEffect())
{
    m_RenderQueue.SetRenderer(renderer);
    s_CurrentSceneGraph = this;
}

Engine::SceneGraph::SceneGraph(const SceneGraph& other)
    : Group(other), viewportCount(other.viewportCount), currentViewportIndex(other.currentViewportIndex),
      m_Renderer(other.m_Renderer), m_Effect(Renderer::CreateDefaultEffect())
{
    m_RenderQueue.SetRenderer(m_Renderer);
    s_CurrentSceneGraph = this;
}

Engine::SceneGraph::~SceneGraph()
{
}

Core::Object* Engine::SceneGraph::Clone() const
{
    return LUMORA_NEW SceneGraph(*this);
}

void Engine::SceneGraph::Save(Core::File*)
{
}

void Engine::SceneGraph::Load(Core::File*)
{
}

std::int32_t Engine::SceneGraph::GetNodeType() const
{
    return NodeTypeSceneGraph;
}

void Engine::SceneGraph::Update(float seconds)
{
    // The root: no parent matrix to take and no box to merge into.
    RunUpdateCallback(seconds);
    // The root's own callback and controllers run before its box is transformed and before any
    // child is updated.
    UpdateControllers(seconds);
    m_BoundingVolume.Transform(m_WorldTransformation);
    for (const Core::SmartPointer<Node>& child : m_Children)
        child->Update(seconds);
}

void Engine::SceneGraph::Render()
{
    if (m_BoundingVolumeShown)
        SubmitBoundingVolume(m_Effect);
}

void Engine::SceneGraph::Reserved()
{
}

void Engine::SceneGraph::FlushRenderQueue()
{
    RenderQueue* queue = Engine::GetRenderQueue();
    if (!queue)
        return;
    // Flush draws what the tree queued for this viewport; Clear then empties the lists, keeping
    // the screen-space entries until the last viewport has drawn them.
    queue->Flush();
    queue->Clear();
}

void Engine::SceneGraph::UpdateScene(float seconds)
{
    // Nodes that ask for the current scene graph while updating get this one.
    s_CurrentSceneGraph = this;
    Update(seconds);
}

void Engine::SceneGraph::RenderViewport(const Core::SmartPointer<Camera>& camera,
                                        const Core::SmartPointer<Viewport>& viewport)
{
    // Without a camera, viewport or renderer nothing is drawn, and the queue keeps its previous
    // camera.
    if (!camera || !viewport || !m_Renderer)
        return;
    Renderer::IRenderer& renderer = *m_Renderer;
    RenderQueue* queue = Engine::GetRenderQueue();
    queue->SetCamera(camera);
    viewport->Begin(renderer);
    camera->Setup(renderer, viewport->width, viewport->height);
    m_Frustum = camera->GetFrustum();
    Collect(&m_Frustum);
    // Collect only queues entries, so clearing after it still comes before every pixel the flush
    // draws.
    viewport->Clear(renderer);
    viewport->DrawBackground();
    // The flush runs before camera and viewport end, so the entries are drawn under this
    // viewport's and camera's setup.
    FlushRenderQueue();
    camera->End(renderer);
    viewport->End(renderer);
}

void Engine::SceneGraph::ClearScreen(const Math::Color& color)
{
    if (!m_Renderer)
        return;
    const Renderer::DisplayMode mode = m_Renderer->GetDisplayMode();
    Viewport whole(0, 0, std::int32_t(mode.width), std::int32_t(mode.height));
    whole.Begin(*m_Renderer);
    whole.SetClearColor(color);
    whole.ClearColorBuffer(*m_Renderer);
    whole.End(*m_Renderer);
}
