#pragma once
// Counts read from a stream (saved games, replays, network records) drive the
// loops and the lists of the framework's readers. A reader asks CountFits
// before it acts on one, and reads its items one by one after that, so that a
// damaged or hostile stream never makes it allocate or loop beyond the bytes
// that actually arrived.

#include <cstdint>

namespace Core
{
class File;
}

namespace Lumora
{

// Whether `count` items of at least `minimumBytes` bytes each may still follow
// in the stream. False when the stream has failed already, and, for a stream
// in memory (whose end is known), when the bytes left cannot hold them; the
// stream's error state is then set, so what the record reads after it reads as
// zeros and the caller's load ends there.
bool CountFits(Core::File& file, std::uint32_t count, std::uint32_t minimumBytes);

} // namespace Lumora
