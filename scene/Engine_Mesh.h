#pragma once
// The engine's container of drawable geometry: vertices, colours, texture
// coordinates and 32-bit indices, split into parts, with a list of effects.
// The render queue draws one part of a mesh per render entry; the text node,
// the camera, every bounding volume and the render queue's sprite quad build
// meshes.
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Color.h"
#include "Math_Vector3D.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include <cstdint>
#include <vector>

namespace Engine
{
    // One texture coordinate pair of texture unit 0, laid out as the two
    // floats the renderer's texture-coordinate arrays take.
    struct TexCoord
    {
        float u;
        float v;

        TexCoord() : u(0.0f), v(0.0f) {}
        TexCoord(float u_, float v_) : u(u_), v(v_) {}
        bool operator==(const TexCoord& o) const { return u == o.u && v == o.v; }
        bool operator!=(const TexCoord& o) const { return !(*this == o); }
    };

    struct MeshPart
    {
        std::int32_t first;    // first vertex, or first index when the mesh has indices
        std::int32_t last;     // last one, inclusive
        std::int32_t reserved; // every builder stores -1
        // An entry drawing this part goes to the render queue's blended
        // (depth-sorted) list even when its effect is not transparent.
        bool blended;

        MeshPart() : first(0), last(0), reserved(-1), blended(false) {}
        MeshPart(std::int32_t first_, std::int32_t last_, bool blended_)
            : first(first_), last(last_), reserved(-1), blended(blended_)
        {
        }
    };

    template <class T>
    using PoolVector = std::vector<T, Core::PoolAllocator<T>>;

    class Mesh : public Core::Object
    {
    public:
        // Every array empty, no buffers, primitive type 4 (triangles).
        Mesh();
        // Copies every array; each effect is cloned (a deep copy) and the
        // clone held by the copy; the buffers are shared.
        Mesh(const Mesh& other);
        Mesh& operator=(const Mesh&) = delete;
        ~Mesh() override;

        Core::Object* Clone() const override;

        void AddPart(const MeshPart& part);
        void AddVertex(const Math::Vector3D& vertex);
        void AddColor(const Math::Color& color);
        void AddTexCoord(const TexCoord& coordinate);
        void AddIndex(std::uint32_t index);
        void AddEffect(const Core::SmartPointer<Renderer::Effect>& effect);
        // Arrays that no builder of the engine fills; the binding prefers the
        // second vertices and normals when they are not empty.
        void AddSecondVertex(const Math::Vector3D& vertex);
        void AddNormal(const Math::Vector3D& normal);
        void AddSecondNormal(const Math::Vector3D& normal);

        // Overwrite element i of the vertices or the colours; nothing when
        // there is no such element.
        void SetVertex(int i, const Math::Vector3D& vertex);
        void SetColor(int i, const Math::Color& color);

        // Room for n elements; the contents stay.
        void ReserveVertices(int n);
        void ReserveTexCoords(int n);

        // Empties every array and releases the effects; the buffers and the
        // primitive type stay.
        void Clear();

        int GetPartCount() const { return int(m_Parts.size()); }
        // The part at index, or null when there is none.
        const MeshPart* GetPart(int index) const;
        const PoolVector<MeshPart>& GetParts() const { return m_Parts; }
        const PoolVector<Math::Vector3D>& GetVertices() const { return m_Vertices; }
        const PoolVector<Math::Vector3D>& GetSecondVertices() const { return m_SecondVertices; }
        const PoolVector<Math::Vector3D>& GetNormals() const { return m_Normals; }
        const PoolVector<Math::Vector3D>& GetSecondNormals() const { return m_SecondNormals; }
        const PoolVector<Math::Color>& GetColors() const { return m_Colors; }
        const PoolVector<Math::Color>& GetSecondaryColors() const { return m_SecondaryColors; }
        const PoolVector<TexCoord>& GetTexCoords() const { return m_TexCoords; }
        const PoolVector<std::uint32_t>& GetIndices() const { return m_Indices; }
        int GetEffectCount() const { return int(m_Effects.size()); }
        // The effect at index, or empty.
        Core::SmartPointer<Renderer::Effect> GetEffect(int index) const;

        std::int32_t GetPrimitiveType() const { return m_PrimitiveType; }
        void SetPrimitiveType(std::int32_t type) { m_PrimitiveType = type; }

        // Binding and drawing through the renderer (the render queue's use).
        // SetupArrays gives the renderer every array that is not empty (null
        // for an empty one) and the primitive type; ResetArrays sets them all
        // back to null. The secondary colours are never handed over: nothing
        // fills them, and the renderer reads three floats per vertex there
        // while a colour holds four.
        void SetupArrays(Renderer::IRenderer& renderer) const;
        void ResetArrays(Renderer::IRenderer& renderer) const;
        // DrawIndexRange over the part's range; nothing for a missing part.
        void DrawPart(Renderer::IRenderer& renderer, int part) const;
        void BindBuffers(Renderer::IRenderer& renderer) const;
        void DrawPartBuffered(Renderer::IRenderer& renderer, int part) const;
        void UnbindBuffers(Renderer::IRenderer& renderer) const;
        Core::SmartPointer<Renderer::VertexBuffer> GetVertexBuffer() const { return m_VertexBuffer; }
        Core::SmartPointer<Renderer::IndexBuffer> GetIndexBuffer() const { return m_IndexBuffer; }

    private:
        PoolVector<MeshPart> m_Parts;
        PoolVector<Math::Vector3D> m_Vertices;
        PoolVector<Math::Vector3D> m_SecondVertices;
        PoolVector<Math::Vector3D> m_Normals;
        PoolVector<Math::Vector3D> m_SecondNormals;
        PoolVector<Math::Color> m_Colors;
        PoolVector<Math::Color> m_SecondaryColors;
        PoolVector<TexCoord> m_TexCoords;
        PoolVector<std::uint32_t> m_Indices;
        PoolVector<Core::SmartPointer<Renderer::Effect>> m_Effects;
        Core::SmartPointer<Renderer::VertexBuffer> m_VertexBuffer;
        Core::SmartPointer<Renderer::IndexBuffer> m_IndexBuffer;
        std::int32_t m_PrimitiveType;
    };
}
