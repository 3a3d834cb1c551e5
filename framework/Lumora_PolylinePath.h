#pragma once
// A route of straight segments between consecutive points, parameterised by
// the fraction of its length travelled: given a value from 0 to 1 it answers
// where on the route that fraction lies and in which direction the route runs
// there. The moving platforms each load one from a path file.
//
// Path file (raw little-endian bytes, no header, no extension): a u32 point
// count N, then N points of two f32 (x, y). A missing file gives an empty path;
// a file shorter than its count promises gives the path of the whole points it
// holds.

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Lumora
{

class PolylinePath : public Core::Object
{
    LUMORA_DECLARE_CLASS(PolylinePath)

public:
    typedef std::pair<Math::Vector2D, Math::Vector2D> Segment; // start, end
    typedef std::pair<float, float> Range;                     // from, to
    typedef std::vector<Segment, Core::PoolAllocator<Segment>> SegmentList;
    typedef std::vector<Range, Core::PoolAllocator<Range>> RangeList;
    typedef std::vector<Math::Vector2D, Core::PoolAllocator<Math::Vector2D>> PointList;

    // Empty, total length 0 (what the class registry creates before Load).
    PolylinePath();
    // Reads the path file at `path` (an engine path, mapped when opened) and
    // builds the path from its points.
    explicit PolylinePath(const Core::BasicString& path);
    ~PolylinePath() override;

    // Script userdata with the metatable "PolylinePath".
    void PushToScript(lua_State* state) override;

    // Segments (u32 count, start and end per segment), ranges (u32 count, from
    // and to per range), total length. 4 + 16S + 4 + 8S + 4 bytes.
    void Save(Core::File* file) override;
    // Reads what Save wrote. A stream that fails before the end, or whose
    // segment and range counts differ, leaves the path empty.
    void Load(Core::File* file) override;

    // The first segment whose range holds t (both ends included, so a shared
    // end belongs to the earlier segment) gives the point at t, interpolated
    // on it, and its direction end - start (not normalised). A range of zero
    // width gives its segment's start. With no such segment (t outside 0..1,
    // NaN, an empty path) the point is (0, 0) and the direction (1, 0).
    void GetPointAt(float t, Math::Vector2D& position, Math::Vector2D& direction) const;

    const SegmentList& GetSegments() const { return m_Segments; }
    const RangeList& GetRanges() const { return m_Ranges; }
    // The sum of the segments' lengths; 0 for an empty path.
    float GetTotalLength() const { return m_TotalLength; }

private:
    // Segments between consecutive points, their total length and their
    // ranges, all in single precision. Fewer than two points, or points that
    // all coincide (total length 0), give an empty path: no range then holds
    // any t, and none divides by the length.
    void Build(const PointList& points);
    void MakeEmpty();

    SegmentList m_Segments;
    RangeList m_Ranges;
    float m_TotalLength;
};

} // namespace Lumora
