#pragma once
// A leaf node that draws line segments in one colour; the framework's line
// game object and the sprite object's collision display use it. Not
// registered: its class name and stream form are the plain node's.
#include "Engine_LineSet.h"

namespace Engine
{
    class Lines : public LineSet
    {
    public:
        // No points, the default colour, opacity 1.
        Lines();
        // Copies the points; colour and opacity start again at their defaults.
        Lines(const Lines& other);
        ~Lines() override;

        Core::Object* Clone() const override;

        // Appends the segment's two points.
        void AddLine(const Math::Vector3D& start, const Math::Vector3D& end);
        // Points 2i and 2i + 1. An index that names no segment changes
        // nothing, and its points read as (0, 0, 0).
        void SetStartPoint(int i, const Math::Vector3D& point);
        Math::Vector3D GetStartPoint(int i) const;
        void SetEndPoint(int i, const Math::Vector3D& point);
        Math::Vector3D GetEndPoint(int i) const;
        int GetLineCount() const { return int(m_Points.size() / 2); }

    private:
        bool HasSegment(int i) const { return i >= 0 && std::size_t(i) < m_Points.size() / 2; }
    };
}
