#pragma once
// The screen object of a text run: one indexed quad per visible glyph, all
// drawn with one texture (the font's atlas) and one effect in a single draw.
// The GUI's drawing object fills it (four corners, four texture coordinates
// and six indices per glyph) and queues it; every control owns one for its
// text.
#include "Engine_Mesh.h"
#include "Engine_ScreenObject.h"
#include "Math_Vector3D.h"

namespace Engine
{
    class StringRenderContext : public ScreenObject
    {
    public:
        // No effect or texture, identity matrices, no glyphs, colour black
        // (0, 0, 0, 1), depth 0, visible.
        StringRenderContext();
        StringRenderContext(const StringRenderContext& other) = default;
        StringRenderContext& operator=(const StringRenderContext& other) = default;
        ~StringRenderContext() override;

        // 1: an indexed string (a quad context reports 0).
        std::int32_t GetKind() override { return 1; }
        Core::SmartPointer<Renderer::Effect> GetEffect() override { return effect; }
        Core::SmartPointer<Renderer::ITexture> GetTexture() override { return texture; }
        const Math::Matrix4x4* GetTransformation() override { return &transformation; }
        const Math::Matrix4x4* GetTextureMatrix() override { return &textureMatrix; }
        // The arrays, or null while they are empty.
        const float* GetVertices() override { return vertices.empty() ? nullptr : &vertices[0].x; }
        const float* GetTexCoords() override { return texCoords.empty() ? nullptr : &texCoords[0].u; }
        Math::Color GetColor() override { return color; }
        const std::uint16_t* GetIndices() override { return indices.empty() ? nullptr : indices.data(); }
        std::int32_t GetIndexCount() override { return std::int32_t(indices.size()); }
        float GetDepth() override { return depth; }
        // Empties the three arrays, releases effect and texture, depth 0,
        // identity matrices, colour (0, 0, 0, 1), visible.
        void Reset() override;
        bool IsVisible() override { return visible; }
        // Exactly when it has both an effect and a texture.
        bool IsDrawable() override { return effect.Get() != nullptr && texture.Get() != nullptr; }
        void BeforeDraw() override {}
        // Triangles.
        std::int32_t GetPrimitiveKind() override;

        Core::SmartPointer<Renderer::Effect> effect;
        Core::SmartPointer<Renderer::ITexture> texture;
        Math::Matrix4x4 transformation;
        Math::Matrix4x4 textureMatrix;
        // Four per glyph: bottom left, bottom right, top right, top left.
        PoolVector<Math::Vector3D> vertices;
        PoolVector<TexCoord> texCoords;
        Math::Color color;
        // Six per glyph: the triangles (0, 1, 2) and (0, 2, 3) of its corners.
        PoolVector<std::uint16_t> indices;
        float depth;
        // The drawable flag its owner keeps: cleared when nothing of the text
        // is left to show.
        bool visible;
    };
}
