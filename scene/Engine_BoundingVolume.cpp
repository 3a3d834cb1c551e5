/*
 * Builds and updates bounding volumes. Each holds a local box, a world box derived from it, and a
 * debug mesh of eight coloured vertices joined by g_BoxIndices. SetBox resets both boxes and
 * refreshes the mesh. Transform and Merge change only the world box, so UpdateMesh must follow
 * them before the mesh shows the result.
 */
#include "Engine_BoundingVolume.h"
#include "Engine_Random.h"
#include <algorithm>

// Two triangles per face, indexing the eight corners in the order BuildMesh and MakeBox lay them
// out.
const std::uint32_t Engine::g_BoxIndices[36] = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                                5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 1, 6, 5};

Math::BoundingBox Engine::MakeBox(const Math::Vector3D corners[8])
{
    Math::BoundingBox box;
    // The extent starts from the first corner rather than zero, so a box away from the origin is
    // not stretched to include it.
    Math::Vector3D low = corners[0];
    Math::Vector3D high = corners[0];
    for (int i = 0; i < 8; ++i)
    {
        box.corners[i] = corners[i];
        low = Math::Vector3D(std::min(low.x, corners[i].x), std::min(low.y, corners[i].y),
                             std::min(low.z, corners[i].z));
        high = Math::Vector3D(std::max(high.x, corners[i].x), std::max(high.y, corners[i].y),
                              std::max(high.z, corners[i].z));
    }
    // For example, the ±5 corners of BuildMesh give low (-5, -5, -5), high (5, 5, 5) and a centre
    // at the origin.
    box.center = Math::Vector3D((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    return box;
}

Engine::BoundingVolume::BoundingVolume()
{
    // Three draws from the shared sequence, red first.
    const float r = float(Random()) / float(RandomMaximum);
    const float g = float(Random()) / float(RandomMaximum);
    const float b = float(Random()) / float(RandomMaximum);
    BuildMesh(Math::Color(r, g, b, 0.5f));
}

Engine::BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : m_WorldBox(other.m_WorldBox), m_LocalBox(other.m_LocalBox),
      m_Mesh(other.m_Mesh ? static_cast<Mesh*>(other.m_Mesh->Clone()) : nullptr)
{
}

Engine::BoundingVolume& Engine::BoundingVolume::operator=(const BoundingVolume& other)
{
    if (this != &other)
    {
        m_WorldBox = other.m_WorldBox;
        m_LocalBox = other.m_LocalBox;
        m_Mesh = other.m_Mesh ? static_cast<Mesh*>(other.m_Mesh->Clone()) : nullptr;
    }
    return *this;
}

Engine::BoundingVolume::~BoundingVolume()
{
}

void Engine::BoundingVolume::BuildMesh(const Math::Color& color)
{
    m_Mesh = LUMORA_NEW Mesh;
    m_Mesh->AddPart(MeshPart(0, 35, true));
    for (int i = 0; i < 8; ++i)
    {
        // The vertices start at the origin and keep that place after default construction until
        // SetBox or UpdateMesh moves them to the world corners.
        m_Mesh->AddVertex(Math::Vector3D());
        m_Mesh->AddColor(color);
    }
    for (std::uint32_t index : g_BoxIndices)
        m_Mesh->AddIndex(index);

    const Math::Vector3D corners[8] = {Math::Vector3D(5, 5, 5),    Math::Vector3D(-5, 5, 5),
                                       Math::Vector3D(-5, 5, -5),  Math::Vector3D(5, 5, -5),
                                       Math::Vector3D(5, -5, 5),   Math::Vector3D(-5, -5, 5),
                                       Math::Vector3D(-5, -5, -5), Math::Vector3D(5, -5, -5)};
    m_LocalBox = MakeBox(corners);
    m_WorldBox = m_LocalBox;
}

void Engine::BoundingVolume::SetBox(const Math::BoundingBox& box)
{
    m_LocalBox = box;
    m_WorldBox = box;
    // The mesh follows the new box at once, unlike after Transform or Merge.
    UpdateMesh();
}

void Engine::BoundingVolume::Transform(const Math::Matrix4x4& matrix)
{
    for (int i = 0; i < 8; ++i)
        m_WorldBox.corners[i] = matrix * m_LocalBox.corners[i];
}

void Engine::BoundingVolume::Merge(const BoundingVolume& other)
{
    // Works on world boxes only, so it belongs after Transform; the local box is left as it was.
    m_WorldBox = Math::BoundingBox::Merge(m_WorldBox, other.m_WorldBox, 0.0f);
}

void Engine::BoundingVolume::UpdateMesh()
{
    for (int i = 0; i < 8; ++i)
        m_Mesh->SetVertex(i, m_WorldBox.corners[i]);
}
