#pragma once
// What lines and circles share: a list of points drawn as separate line
// segments (two points each) in one colour at the node's world matrix, never
// culled. The world matrix is the parent's; there is no update callback, no
// controller and no bounding-volume work.
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Math_Color.h"
#include "Math_Vector3D.h"

namespace Engine
{
    typedef PoolVector<Math::Vector3D> PointVector;

    class LineSet : public Node
    {
    public:
        void Update(float seconds) override;
        void Collect(Math::Frustum* frustum) override;
        // One line entry for all the points, when the node is visible and has
        // a point; the points stay unchanged until the queue is flushed.
        void Render() override;
        void RenderRecursive() override;

        const PointVector& GetPoints() const { return m_Points; }
        void SetColor(const Math::Color& color) { m_Color = color; }
        const Math::Color& GetColor() const { return m_Color; }
        void SetOpacity(float opacity) { m_Opacity = opacity; }
        float GetOpacity() const { return m_Opacity; }

    protected:
        // No points, the default colour, opacity 1.
        LineSet();
        LineSet(const LineSet& other) = default;
        ~LineSet() override;

        PointVector m_Points;
        Math::Color m_Color;
        float m_Opacity;
    };
}
