#pragma once
// The box every scene node carries for culling and debug display: a box in
// the node's own space, the same box in world space, and a mesh that draws
// the world box. The stream form of a node holds no box.
#include "Core_SmartPointer.h"
#include "Engine_Mesh.h"
#include "Math_BoundingBox.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3D.h"

namespace Engine
{
    // A box with the given eight corners, in the given order, centred at the
    // middle of their extent (the face planes are not used by the scene).
    Math::BoundingBox MakeBox(const Math::Vector3D corners[8]);

    class BoundingVolume
    {
    public:
        // The ±5 box in both spaces and a debug mesh drawn in a random colour
        // with alpha 0.5 (three numbers from the engine's random sequence).
        BoundingVolume();
        // Boxes copied; the mesh is a clone of the source's.
        BoundingVolume(const BoundingVolume& other);
        BoundingVolume& operator=(const BoundingVolume& other);
        ~BoundingVolume();

        // Local box = world box = box; the mesh shows it.
        void SetBox(const Math::BoundingBox& box);
        // Each world corner becomes the matrix applied to the same corner of
        // the local box; centre and faces stay.
        void Transform(const Math::Matrix4x4& matrix);
        // The world box grows to enclose the other's world box.
        void Merge(const BoundingVolume& other);
        // The mesh's eight vertices become the world box's corners.
        void UpdateMesh();

        Core::SmartPointer<Mesh> GetMesh() const { return m_Mesh; }
        const Math::BoundingBox& GetWorldBox() const { return m_WorldBox; }
        const Math::BoundingBox& GetLocalBox() const { return m_LocalBox; }
        Math::BoundingBox& GetWorldBox() { return m_WorldBox; }

    private:
        void BuildMesh(const Math::Color& color);

        Math::BoundingBox m_WorldBox;
        Math::BoundingBox m_LocalBox;
        Core::SmartPointer<Mesh> m_Mesh;
    };

    // The twelve triangles of a box over corners in Math::BoundingBox order,
    // shared by the bounding volume's and the camera's debug meshes.
    extern const std::uint32_t g_BoxIndices[36];
}
