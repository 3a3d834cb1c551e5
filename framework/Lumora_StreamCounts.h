#pragma once
// Counts read from a stream (saved games, replays, network records) drive the
// loops and the lists of the framework's readers. A reader asks CountFits
// before it acts on one, and reads its items one by one after that, so that a
// damaged or hostile stream never makes it allocate or loop beyond the bytes
// that actually arrived.

#include <cstdint>

#include "Core_File.h"

namespace Lumora
{

// Whether `count` items of at least `minimumBytes` bytes each may still follow
// in the stream. False when the stream has failed already, and, for a stream
// in memory (whose end is known), when the bytes left cannot hold them; the
// stream's error state is then set, so what the record reads after it reads as
// zeros and the caller's load ends there.
bool CountFits(Core::File& file, std::uint32_t count, std::uint32_t minimumBytes);

// Reads a u32 count and that many object references, and appends every
// object of class T among them to the list (a null reference holds none and
// is passed over). An object of another class, a count the stream cannot
// hold, or a stream that fails ends the list there, with the stream's error
// state set.
template <class T, class List>
void ReadObjectList(Core::File& file, List& list)
{
    std::uint32_t count = 0;
    file.ReadValue(count);
    // The fewest bytes a reference takes: a null one.
    if (!CountFits(file, count, 1))
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        T* object = nullptr;
        Core::ReadObject(file, object);
        if (file.HasError())
            return;
        if (object)
            list.push_back(object);
    }
}

} // namespace Lumora
