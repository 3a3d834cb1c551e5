#pragma once
// The scene-graph node a viewport is drawn from. It sits under a
// transformation group that places it in the world, builds a perspective
// projection from its field of view and the viewport's aspect ratio, keeps
// the view frustum the scene graph culls against, loads projection and view
// into the renderer for one viewport and restores the previous ones after.
// It looks along its negative z axis with y up.
//
// Not registered: a camera written to a stream comes back as a plain node.
#include "Core_SmartPointer.h"
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"

namespace Engine
{
    class Camera : public Node
    {
    public:
        // The framework passes its camera's field of view, 0.1 and 10000.
        Camera(float fieldOfView, float nearDistance, float farDistance);
        // Shares the effect; copies everything else, the frustum mesh fully.
        Camera(const Camera& other);
        ~Camera() override;

        Core::Object* Clone() const override;

        std::int32_t GetNodeType() const override;
        // World matrix from the parent, the box moved by it and merged into
        // the parent's.
        void Update(float seconds) override;
        // A camera adds nothing to the render queue in the scene pass.
        void Collect(Math::Frustum* frustum) override;
        // The debug drawings: bounding volume and frustum when shown.
        void Render() override;
        void RenderRecursive() override;

        void SetFOV(float degrees) { m_FieldOfView = degrees; }
        float GetFOV() const { return m_FieldOfView; }
        float GetNear() const { return m_Near; }
        float GetFar() const { return m_Far; }
        void SetShowFrustum(bool show) { m_ShowFrustum = show; }
        bool GetShowFrustum() const { return m_ShowFrustum; }
        const Math::Frustum& GetFrustum() const { return m_Frustum; }
        // The parent's world matrix applied to the origin.
        Math::Vector3D GetWorldPosition() const;
        Core::SmartPointer<Renderer::Effect> GetEffect() const { return m_Effect; }
        Core::SmartPointer<Mesh> GetFrustumMesh() const { return m_FrustumMesh; }

        // Projection from the field of view and width / height, the frustum
        // placed in the world; the renderer's projection and view are saved
        // and replaced (the view by the inverse of the world matrix). A width
        // or height below 1 counts as 1.
        void Setup(Renderer::IRenderer& renderer, std::int32_t width, std::int32_t height);
        // Puts back the projection and view that Setup saved.
        void End(Renderer::IRenderer& renderer);
        // Fills a caller's frustum as Setup fills the camera's own.
        void SetupFrustum(Math::Frustum& frustum, std::int32_t width, std::int32_t height) const;

    private:
        Math::Matrix4x4 BuildProjection(std::int32_t width, std::int32_t height) const;

        Core::SmartPointer<Renderer::Effect> m_Effect;
        float m_FieldOfView;
        Math::Matrix4x4 m_SavedProjection;
        Math::Matrix4x4 m_SavedView;
        Math::Frustum m_Frustum;
        // Held by counted reference: render entries of the frame refer to it.
        Core::SmartPointer<Mesh> m_FrustumMesh;
        bool m_ShowFrustum;
        float m_Near;
        float m_Far;
    };
}
