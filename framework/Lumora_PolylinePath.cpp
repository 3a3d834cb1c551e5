#include "Lumora_PolylinePath.h"

#include "Core_DiskFile.h"
#include "Core_File.h"
#include "Core_FileReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace Lumora
{

PolylinePath::PolylinePath() : m_TotalLength(0.0f) {}

PolylinePath::PolylinePath(const Core::BasicString& path) : m_TotalLength(0.0f)
{
    Core::DiskFile file(path, Core::DiskFile::ReadMode);
    if (!file.IsOpen())
    {
        const Core::String reason = Core::String("cannot be opened (") + std::strerror(errno) + "); the path is empty";
        Core::ReportFileErrorOnce(path.c_str(), reason.c_str());
        return;
    }
    uint32_t count = 0;
    file.ReadValue(count);
    // The count is only what the file claims: points are kept as they are
    // read, so a short file gives its whole points and a huge count costs
    // nothing the file does not hold.
    PointList points;
    for (uint32_t i = 0; i < count && !file.HasError(); ++i)
    {
        Math::Vector2D point;
        point.Read(file);
        if (file.HasError())
            break;
        points.push_back(point);
    }
    if (file.HasError())
        Core::ReportFileErrorOnce(path.c_str(), "a path file cut short; the path keeps the points read before the cut");
    Build(points);
}

PolylinePath::~PolylinePath() = default;

void PolylinePath::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "PolylinePath");
}

void PolylinePath::Save(Core::File* file)
{
    file->WriteValue<uint32_t>(uint32_t(m_Segments.size()));
    for (const Segment& segment : m_Segments)
    {
        segment.first.Write(*file);
        segment.second.Write(*file);
    }
    file->WriteValue<uint32_t>(uint32_t(m_Ranges.size()));
    for (const Range& range : m_Ranges)
    {
        file->WriteValue<float>(range.first);
        file->WriteValue<float>(range.second);
    }
    file->WriteValue<float>(m_TotalLength);
}

void PolylinePath::Load(Core::File* file)
{
    MakeEmpty();
    // Records are made as the stream delivers them, never at a count read
    // from it: a count the stream cannot back ends in its error state.
    SegmentList segments;
    uint32_t segmentCount = 0;
    file->ReadValue(segmentCount);
    for (uint32_t i = 0; i < segmentCount && !file->HasError(); ++i)
    {
        Segment segment;
        segment.first.Read(*file);
        segment.second.Read(*file);
        if (!file->HasError())
            segments.push_back(segment);
    }
    RangeList ranges;
    uint32_t rangeCount = 0;
    file->ReadValue(rangeCount);
    for (uint32_t i = 0; i < rangeCount && !file->HasError(); ++i)
    {
        Range range;
        file->ReadValue(range.first);
        file->ReadValue(range.second);
        if (!file->HasError())
            ranges.push_back(range);
    }
    float totalLength = 0.0f;
    file->ReadValue(totalLength);
    if (file->HasError())
        return;
    // Each range belongs to the segment of the same index.
    if (segments.size() != ranges.size())
    {
        file->SetError();
        return;
    }
    m_Segments.swap(segments);
    m_Ranges.swap(ranges);
    m_TotalLength = totalLength;
}

void PolylinePath::GetPointAt(float t, Math::Vector2D& position, Math::Vector2D& direction) const
{
    const size_t count = std::min(m_Ranges.size(), m_Segments.size());
    for (size_t i = 0; i < count; ++i)
    {
        const Range& range = m_Ranges[i];
        if (range.first <= t && t <= range.second)
        {
            const Math::Vector2D& start = m_Segments[i].first;
            const Math::Vector2D& end = m_Segments[i].second;
            direction = end - start;
            // A range of zero width (a segment of no length) holds one t
            // only, which is where the segment starts.
            const float width = range.second - range.first;
            position = width == 0.0f ? start : start + direction * ((t - range.first) / width);
            return;
        }
    }
    position = Math::Vector2D(0.0f, 0.0f);
    direction = Math::Vector2D(1.0f, 0.0f);
}

void PolylinePath::Build(const PointList& points)
{
    MakeEmpty();
    if (points.size() < 2)
        return;
    float totalLength = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        totalLength += (points[i + 1] - points[i]).Length();
    // Points that all coincide, or a coordinate that is not a finite number,
    // would put NaN into every range.
    if (!(totalLength > 0.0f) || !std::isfinite(totalLength))
        return;
    m_Segments.reserve(points.size() - 1);
    m_Ranges.reserve(points.size() - 1);
    float from = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const float to = from + (points[i + 1] - points[i]).Length() / totalLength;
        m_Segments.emplace_back(points[i], points[i + 1]);
        m_Ranges.emplace_back(from, to);
        from = to;
    }
    // The fractions add up to 1 only within rounding, and may fall short of
    // it: a follower held at the very end asks for 1 and must still find the
    // last segment.
    m_Ranges.back().second = 1.0f;
    m_TotalLength = totalLength;
}

void PolylinePath::MakeEmpty()
{
    m_Segments.clear();
    m_Ranges.clear();
    m_TotalLength = 0.0f;
}

LUMORA_IMPLEMENT_CLASS(PolylinePath, "Lumora::PolylinePath")

} // namespace Lumora
