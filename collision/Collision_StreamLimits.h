#pragma once
// Bounds that the collision loaders put on counts read from a stream. Saved
// streams stay far below them; a malformed stream cannot make a loader
// allocate without limit, write past a list, or grow a list by nothing.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Collision2D
{

// Largest list length a loader accepts (records of one list, shapes of one
// frame, entries of one table or cell list).
constexpr int32_t MaxLoadedCount = 65536;
// Largest record list a loader accepts (contacts of one kind in one step,
// entries of one tile-map contact).
constexpr int32_t MaxLoadedRecords = 4096;
// Largest maximum interpolation value a stream may set.
constexpr int32_t MaxLoadedInterpolationValue = 1000;
// Records a loader makes beyond the counted ones and the open one, when the
// stream's buffer size asks for more: the rest of the buffer is made when a
// step fills the list. Buffers reached in play stay below it, and a stream
// whose lists name huge buffers around nested lists allocates no more than
// its records back.
constexpr int32_t MaxEagerSpareRecords = 32;
// Largest growth step of a record list.
constexpr int32_t MaxGrowthStep = 1024;

// A count read from a stream: negative reads as 0, beyond the limit as the limit.
template <class Count>
int32_t ClampLoadedCount(Count count)
{
    if (std::is_signed<Count>::value && count < Count(0))
        return 0;
    if (uint64_t(count) > uint64_t(MaxLoadedCount))
        return MaxLoadedCount;
    return int32_t(count);
}

// A record-list length read from a stream, kept to 0..MaxLoadedRecords.
template <class Count>
int32_t ClampLoadedRecords(Count count)
{
    const int32_t clamped = ClampLoadedCount(count);
    return clamped > MaxLoadedRecords ? MaxLoadedRecords : clamped;
}

// The length a loaded record list gets: the counted records, the open one,
// and the rest of its buffer up to MaxEagerSpareRecords more.
inline size_t LoadedListLength(int64_t buffer, int64_t count)
{
    const int64_t needed = count + 1;
    const int64_t wanted = buffer < needed + MaxEagerSpareRecords ? buffer : needed + MaxEagerSpareRecords;
    return size_t(wanted > needed ? wanted : needed);
}

// The number of records a list grows by: its delta, kept to 1..MaxGrowthStep.
template <class Count>
Count GrowthStep(Count delta)
{
    if (std::is_signed<Count>::value && delta < Count(1))
        return Count(1);
    if (delta == Count(0))
        return Count(1);
    if (uint64_t(delta) > uint64_t(MaxGrowthStep))
        return Count(MaxGrowthStep);
    return delta;
}

} // namespace Collision2D
