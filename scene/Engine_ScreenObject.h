#pragma once
// Something drawn in screen pixels after the scene, outside the scene graph:
// the GUI's controls, images and cursor, and the background picture of a
// viewport. The render queue reads through this interface everything it
// needs to draw one (see Engine_RenderQueue.h).
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_Effect.h"
#include "Renderer_ITexture.h"
#include <cstdint>

namespace Engine
{
    class ScreenObject : public Core::Object
    {
    public:
        ~ScreenObject() override;

        // 0 for a quad context; the GUI's string context reports 1.
        virtual std::int32_t GetKind() = 0;
        // The effect to draw with.
        virtual Core::SmartPointer<Renderer::Effect> GetEffect() = 0;
        // The texture bound on unit 0.
        virtual Core::SmartPointer<Renderer::ITexture> GetTexture() = 0;
        // The world matrix of the vertices.
        virtual const Math::Matrix4x4* GetTransformation() = 0;
        // The texture matrix of unit 0.
        virtual const Math::Matrix4x4* GetTextureMatrix() = 0;
        // Three floats per vertex.
        virtual const float* GetVertices() = 0;
        // Two floats per vertex, texture unit 0.
        virtual const float* GetTexCoords() = 0;
        // The current colour for drawing.
        virtual Math::Color GetColor() = 0;
        virtual const std::uint16_t* GetIndices() = 0;
        // Number of indices to draw.
        virtual std::int32_t GetIndexCount() = 0;
        // Drawing order among screen objects, ascending.
        virtual float GetDepth() = 0;
        // Back to the empty state.
        virtual void Reset() = 0;
        // The visible flag its owner keeps; the render queue does not consult it.
        virtual bool IsVisible() = 0;
        // Whether the render queue accepts it.
        virtual bool IsDrawable() = 0;
        // Called by the render queue just before drawing it.
        virtual void BeforeDraw() = 0;
        // The renderer's primitive type; 4 = triangles.
        virtual std::int32_t GetPrimitiveKind() = 0;
    };
}
