#pragma once
// The engine's concrete screen object: one textured quad of four corners,
// drawn as the triangles (0, 1, 2) and (0, 2, 3). Its owner (the GUI, a
// viewport's background) fills the public members directly. The GUI builds
// its quads from it and derives its image context from it.
#include "Engine_Mesh.h"
#include "Engine_ScreenObject.h"
#include "Math_Vector3D.h"

namespace Engine
{
    class TextRenderContext : public ScreenObject
    {
    public:
        // No effect or texture, identity matrices, zero corners and texture
        // coordinates, colour black (0, 0, 0, 1), the standard indices, depth
        // 0, visible, triangles.
        TextRenderContext();
        TextRenderContext(const TextRenderContext& other) = default;
        TextRenderContext& operator=(const TextRenderContext& other) = default;
        ~TextRenderContext() override;

        std::int32_t GetKind() override { return 0; }
        Core::SmartPointer<Renderer::Effect> GetEffect() override { return effect; }
        Core::SmartPointer<Renderer::ITexture> GetTexture() override { return texture; }
        const Math::Matrix4x4* GetTransformation() override { return &transformation; }
        const Math::Matrix4x4* GetTextureMatrix() override { return &textureMatrix; }
        const float* GetVertices() override { return &corners[0].x; }
        const float* GetTexCoords() override { return &texCoords[0].u; }
        Math::Color GetColor() override { return color; }
        const std::uint16_t* GetIndices() override { return indices; }
        std::int32_t GetIndexCount() override { return IndexCount; }
        float GetDepth() override { return depth; }
        // Releases effect and texture and returns every member to its value
        // at construction, except the colour, which becomes the engine's
        // default white.
        void Reset() override;
        bool IsVisible() override { return visible; }
        // Exactly when it has an effect.
        bool IsDrawable() override { return effect.Get() != nullptr; }
        void BeforeDraw() override {}
        std::int32_t GetPrimitiveKind() override { return primitiveType; }

        enum
        {
            CornerCount = 4,
            IndexCount = 6
        };

        Core::SmartPointer<Renderer::Effect> effect;
        Core::SmartPointer<Renderer::ITexture> texture;
        Math::Matrix4x4 transformation;
        Math::Matrix4x4 textureMatrix;
        Math::Vector3D corners[CornerCount];
        TexCoord texCoords[CornerCount];
        Math::Color color;
        std::uint16_t indices[IndexCount];
        float depth;
        bool visible;
        std::int32_t primitiveType;

    private:
        void SetStandardIndices();
    };
}
