// A polyline path from either of its two readers; the first byte picks which.
//   even: the rest is a path file (point count, then the points);
//   odd:  the rest is a saved path (the stream form).
// The path is then asked for points along it, saved, and the saved bytes
// must read back without an error and save to the same bytes.
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "Lumora_PolylinePath.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Fuzz::Bytes;
using Lumora::PolylinePath;

using Fuzz::Check;


void Use(const PolylinePath& path)
{
    Check(path.GetSegments().size() == path.GetRanges().size(), "segments and ranges differ in number");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float t : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f, -0.5f, 1.5f, nan})
    {
        Math::Vector2D position;
        Math::Vector2D direction;
        path.GetPointAt(t, position, direction);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    if (size == 0)
        return 0;
    Core::SmartPointer<PolylinePath> path;
    if (data[0] % 2 == 0)
    {
        path = LUMORA_NEW PolylinePath(Core::String(Fuzz::WriteScratchFile("path", data + 1, size - 1).c_str()));
        // A path built from points runs from 0 to 1 over finite ranges.
        const PolylinePath::RangeList& ranges = path->GetRanges();
        Check(ranges.empty() || (ranges.front().first == 0.0f && ranges.back().second == 1.0f),
              "a built path does not run from 0 to 1");
        Check(std::isfinite(path->GetTotalLength()), "a built path has no finite length");
    }
    else
    {
        path = LUMORA_NEW PolylinePath;
        Core::MemoryFile reader(data + 1, uint32_t(size - 1));
        path->Load(&reader);
    }
    Use(*path);

    const Bytes saved = Fuzz::SavedObject(*path);
    Core::SmartPointer<PolylinePath> again(LUMORA_NEW PolylinePath);
    Core::MemoryFile reader(saved.data(), uint32_t(saved.size()));
    again->Load(&reader);
    Check(!reader.HasError(), "a saved path does not read back");
    Check(Fuzz::SavedObject(*again) == saved, "a saved path reads back to other bytes");
    Use(*again);
    return 0;
}
