/*
 * Stores geometry arrays and hands them to the renderer by pointer. SetupArrays binds client-side
 * arrays and DrawPart draws one part's range; BindBuffers and DrawPartBuffered do the same through
 * vertex and index buffers shared with copies. ResetArrays and UnbindBuffers set the same slots
 * back to null or empty after drawing. Builders fill the arrays through the Add calls and can
 * Clear and refill them while keeping capacity.
 */
#include "Engine_Mesh.h"

// These checks back every reinterpret_cast to float in FloatsOf and the render entries: the
// element types must carry no padding.
static_assert(sizeof(Math::Vector3D) == 3 * sizeof(float), "vertices are handed to the renderer as float triples");
static_assert(sizeof(Math::Color) == 4 * sizeof(float), "colours are handed to the renderer as float quadruples");
static_assert(sizeof(Engine::TexCoord) == 2 * sizeof(float), "texture coordinates are handed over as float pairs");

namespace
{
    template <class Vector>
    const float* FloatsOf(const Vector& values)
    {
        // Returns null for an empty array, since data() of an empty vector need not be null. An
        // empty array therefore reaches the renderer as null, the same value ResetArrays sets.
        return values.empty() ? nullptr : reinterpret_cast<const float*>(values.data());
    }
}

Engine::Mesh::Mesh() : m_PrimitiveType(Renderer::PrimitiveTriangles)
{
}

Engine::Mesh::Mesh(const Mesh& other)
    : Core::Object(other), m_Parts(other.m_Parts), m_Vertices(other.m_Vertices),
      m_SecondVertices(other.m_SecondVertices), m_Normals(other.m_Normals), m_SecondNormals(other.m_SecondNormals),
      m_Colors(other.m_Colors), m_SecondaryColors(other.m_SecondaryColors), m_TexCoords(other.m_TexCoords),
      m_Indices(other.m_Indices), m_VertexBuffer(other.m_VertexBuffer), m_IndexBuffer(other.m_IndexBuffer),
      m_PrimitiveType(other.m_PrimitiveType)
{
    // Each non-null effect is cloned and a null entry stays null, so effect indices match the
    // source's.
    m_Effects.reserve(other.m_Effects.size());
    for (const Core::SmartPointer<Renderer::Effect>& effect : other.m_Effects)
        m_Effects.push_back(effect ? static_cast<Renderer::Effect*>(effect->Clone()) : nullptr);
}

Engine::Mesh::~Mesh()
{
}

Core::Object* Engine::Mesh::Clone() const
{
    return LUMORA_NEW Mesh(*this);
}

void Engine::Mesh::AddPart(const MeshPart& part)
{
    m_Parts.push_back(part);
}

void Engine::Mesh::AddVertex(const Math::Vector3D& vertex)
{
    m_Vertices.push_back(vertex);
}

void Engine::Mesh::AddColor(const Math::Color& color)
{
    m_Colors.push_back(color);
}

void Engine::Mesh::AddTexCoord(const TexCoord& coordinate)
{
    m_TexCoords.push_back(coordinate);
}

void Engine::Mesh::AddIndex(std::uint32_t index)
{
    m_Indices.push_back(index);
}

void Engine::Mesh::AddEffect(const Core::SmartPointer<Renderer::Effect>& effect)
{
    m_Effects.push_back(effect);
}

void Engine::Mesh::AddSecondVertex(const Math::Vector3D& vertex)
{
    m_SecondVertices.push_back(vertex);
}

void Engine::Mesh::AddNormal(const Math::Vector3D& normal)
{
    m_Normals.push_back(normal);
}

void Engine::Mesh::AddSecondNormal(const Math::Vector3D& normal)
{
    m_SecondNormals.push_back(normal);
}

void Engine::Mesh::SetVertex(int i, const Math::Vector3D& vertex)
{
    // A negative or out-of-range i writes nothing, and the array is never grown.
    if (i >= 0 && std::size_t(i) < m_Vertices.size())
        m_Vertices[std::size_t(i)] = vertex;
}

void Engine::Mesh::SetColor(int i, const Math::Color& color)
{
    if (i >= 0 && std::size_t(i) < m_Colors.size())
        m_Colors[std::size_t(i)] = color;
}

void Engine::Mesh::ReserveVertices(int n)
{
    // An n of zero or less reserves nothing, which also keeps a negative int from wrapping to a
    // huge size_t.
    if (n > 0)
        m_Vertices.reserve(std::size_t(n));
}

void Engine::Mesh::ReserveTexCoords(int n)
{
    if (n > 0)
        m_TexCoords.reserve(std::size_t(n));
}

void Engine::Mesh::Clear()
{
    // clear() keeps the storage, so a mesh rebuilt every frame (a text)
    // allocates nothing once its arrays have grown.
    m_Parts.clear();
    m_Vertices.clear();
    m_SecondVertices.clear();
    m_Normals.clear();
    m_SecondNormals.clear();
    m_Colors.clear();
    m_SecondaryColors.clear();
    m_TexCoords.clear();
    m_Indices.clear();
    m_Effects.clear();
}

const Engine::MeshPart* Engine::Mesh::GetPart(int index) const
{
    if (index < 0 || std::size_t(index) >= m_Parts.size())
        return nullptr;
    return &m_Parts[std::size_t(index)];
}

Core::SmartPointer<Renderer::Effect> Engine::Mesh::GetEffect(int index) const
{
    if (index < 0 || std::size_t(index) >= m_Effects.size())
        return Core::SmartPointer<Renderer::Effect>();
    return m_Effects[std::size_t(index)];
}

void Engine::Mesh::SetupArrays(Renderer::IRenderer& renderer) const
{
    // When neither vertex array has data, no vertex array is set. Otherwise the second vertices
    // win over the first.
    if (!m_SecondVertices.empty())
        renderer.SetVertexArray(FloatsOf(m_SecondVertices));
    else if (!m_Vertices.empty())
        renderer.SetVertexArray(FloatsOf(m_Vertices));
    // Without indices the parts address vertices: make sure no index array
    // of an earlier draw is still in place.
    renderer.SetIndexArray32(m_Indices.empty() ? nullptr : m_Indices.data());
    // Normals follow the same preference as vertices: second normals when present, else the first,
    // else null.
    renderer.SetNormalArray(!m_SecondNormals.empty() ? FloatsOf(m_SecondNormals) : FloatsOf(m_Normals));
    renderer.SetColorArray(FloatsOf(m_Colors));
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, FloatsOf(m_TexCoords));
    renderer.SetPrimitiveType(m_PrimitiveType);
}

void Engine::Mesh::ResetArrays(Renderer::IRenderer& renderer) const
{
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray32(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

void Engine::Mesh::DrawPart(Renderer::IRenderer& renderer, int part) const
{
    const MeshPart* record = GetPart(part);
    // A part index out of range draws nothing. The part's first and last go to the renderer as
    // stored, both inclusive.
    if (record)
        renderer.DrawIndexRange(record->first, record->last);
}

void Engine::Mesh::BindBuffers(Renderer::IRenderer& renderer) const
{
    // The buffers are shared with copies of the mesh, so binding here binds the same objects as
    // every clone.
    renderer.SetVertexBuffer(0, m_VertexBuffer);
    renderer.SetIndexBuffer(m_IndexBuffer);
}

void Engine::Mesh::DrawPartBuffered(Renderer::IRenderer& renderer, int part) const
{
    const MeshPart* record = GetPart(part);
    // Always drawn as triangles, whatever m_PrimitiveType holds. The range is the part's first and
    // last.
    if (record)
        renderer.DrawIndexedPrimitives(Renderer::PrimitiveTriangles, record->first, record->last);
}

void Engine::Mesh::UnbindBuffers(Renderer::IRenderer& renderer) const
{
    // Empty references unbind the slots that BindBuffers filled.
    renderer.SetVertexBuffer(0, Core::SmartPointer<Renderer::VertexBuffer>());
    renderer.SetIndexBuffer(Core::SmartPointer<Renderer::IndexBuffer>());
}
