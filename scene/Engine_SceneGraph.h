#pragma once
// The root of the scene-graph tree and the object through which the world is
// updated and drawn each frame. It owns the render queue, keeps a copy of the
// view frustum of the viewport being drawn (sprites and texts cull against
// it) and the viewport counters by which the queue knows the last viewport.
//
// Per frame: UpdateScene once, ClearScreen when the level has a clear colour,
// then RenderViewport for every viewport after setting viewportCount and
// currentViewportIndex.
//
// The scene graph is not registered and is part of no stream: it answers the
// class name "Engine::Group" and its Save and Load write and read nothing.
#include "Core_SmartPointer.h"
#include "Engine_Group.h"
#include "Engine_RenderQueue.h"
#include "Math_Color.h"
#include "Math_Frustum.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include <cstdint>

namespace Engine
{
    class Camera;
    class Viewport;

    class SceneGraph : public Group
    {
    public:
        // Builds the render queue (which becomes the global render queue) and
        // gives it the renderer; builds the default effect of the scene
        // graph's debug box; becomes the current scene graph.
        explicit SceneGraph(Renderer::IRenderer* renderer);
        // Over the same renderer: clones of the children, the same viewport
        // counters, a new default effect and a new render queue (the global
        // one); becomes the current scene graph.
        SceneGraph(const SceneGraph& other);
        // The global pointers are not cleared.
        ~SceneGraph() override;

        Core::Object* Clone() const override;
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        std::int32_t GetNodeType() const override;
        void Update(float seconds) override;
        // Queues the debug box when it is shown.
        void Render() override;

        // Nothing calls it.
        virtual void Reserved();
        // The global render queue's Flush, then its Clear.
        virtual void FlushRenderQueue();
        // Makes this scene graph the current one, then updates the tree.
        virtual void UpdateScene(float seconds);

        // Draws the tree for one viewport; nothing reaches the screen before
        // the queue is flushed, so the viewport's clear comes first.
        void RenderViewport(const Core::SmartPointer<Camera>& camera, const Core::SmartPointer<Viewport>& viewport);
        // Clears the colour buffer of the whole display; the renderer's
        // viewport and scissor come back as they were.
        void ClearScreen(const Math::Color& color);

        const Math::Frustum& GetFrustum() const { return m_Frustum; }
        Renderer::IRenderer* GetRenderer() const { return m_Renderer; }
        // The queue this scene graph owns (the global one while it is the newest).
        RenderQueue& GetQueue() { return m_RenderQueue; }
        Core::SmartPointer<Renderer::Effect> GetEffect() const { return m_Effect; }

        // Written by the level before each viewport is drawn.
        std::int32_t viewportCount;
        std::int32_t currentViewportIndex;

    private:
        Math::Frustum m_Frustum;
        Renderer::IRenderer* m_Renderer;
        Core::SmartPointer<Renderer::Effect> m_Effect;
        RenderQueue m_RenderQueue;
    };

    // The current scene graph (a plain pointer, not cleared when it goes).
    SceneGraph* GetCurrentSceneGraph();
}
