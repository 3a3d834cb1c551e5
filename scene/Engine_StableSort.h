#pragma once
// Stable sorts that allocate nothing once their scratch storage has grown.
// The render queue sorts small key records with them every frame, so equal
// keys keep their insertion order and a frame allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine
{
    // Runs of 16 sorted by insertion, then merged bottom-up through the
    // scratch vector.
    template <class Vector, class Less>
    void StableSort(Vector& items, Vector& scratch, Less less)
    {
        typedef typename Vector::value_type Item;
        const std::size_t count = items.size();
        if (count < 2)
            return;

        const std::size_t run = 16;
        Item* data = items.data();
        for (std::size_t start = 0; start < count; start += run)
        {
            const std::size_t end = std::min(start + run, count);
            for (std::size_t i = start + 1; i < end; ++i)
            {
                Item item = data[i];
                std::size_t j = i;
                // Moving only past strictly greater items keeps equal ones in order.
                while (j > start && less(item, data[j - 1]))
                {
                    data[j] = data[j - 1];
                    --j;
                }
                data[j] = item;
            }
        }
        if (count <= run)
            return;

        if (scratch.size() < count)
            scratch.resize(count);
        Item* from = data;
        Item* to = scratch.data();
        for (std::size_t width = run; width < count; width *= 2)
        {
            for (std::size_t low = 0; low < count; low += 2 * width)
            {
                const std::size_t middle = std::min(low + width, count);
                const std::size_t high = std::min(low + 2 * width, count);
                std::size_t left = low, right = middle, out = low;
                while (left < middle && right < high)
                    to[out++] = less(from[right], from[left]) ? from[right++] : from[left++];
                while (left < middle)
                    to[out++] = from[left++];
                while (right < high)
                    to[out++] = from[right++];
            }
            std::swap(from, to);
        }
        if (from != data)
            std::copy(from, from + count, data);
    }
}

namespace Engine
{
    // An unsigned key that orders as the float does (-0 and +0 alike), for
    // the radix sort below.
    inline std::uint32_t OrderedBits(float value)
    {
        value += 0.0f; // -0 becomes +0
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
    }

    // A stable sort of records by an unsigned 32-bit key (least significant
    // byte first, one counting pass per byte; a byte that is the same in
    // every record is skipped). Linear in the number of records, so depth
    // sorts of many sprites sharing few depths cost little. At most 2^32 - 1
    // records.
    template <class Vector, class KeyOf>
    void RadixSort(Vector& items, Vector& scratch, KeyOf keyOf)
    {
        const std::size_t count = items.size();
        if (count < 2)
            return;
        std::uint32_t histogram[4][256] = {};
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t key = keyOf(items[i]);
            for (int b = 0; b < 4; ++b)
                ++histogram[b][(key >> (8 * b)) & 0xFFu];
        }
        if (scratch.size() < count)
            scratch.resize(count);
        auto* from = items.data();
        auto* to = scratch.data();
        for (int b = 0; b < 4; ++b)
        {
            std::uint32_t* counts = histogram[b];
            if (counts[(keyOf(from[0]) >> (8 * b)) & 0xFFu] == count)
                continue;
            std::uint32_t offset = 0;
            for (int v = 0; v < 256; ++v)
            {
                const std::uint32_t n = counts[v];
                counts[v] = offset;
                offset += n;
            }
            for (std::size_t i = 0; i < count; ++i)
                to[counts[(keyOf(from[i]) >> (8 * b)) & 0xFFu]++] = from[i];
            std::swap(from, to);
        }
        if (from != items.data())
            std::copy(from, from + count, items.data());
    }
}
