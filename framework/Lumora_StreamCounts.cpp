/*
 * Decides whether a stream can still hold a claimed number of items, and marks the stream failed
 * when it cannot.
 */
#include "Lumora_StreamCounts.h"

#include "Core_MemoryFile.h"

namespace Lumora
{

bool CountFits(Core::File& file, std::uint32_t count, std::uint32_t minimumBytes)
{
    if (file.HasError())
        return false;
    const Core::MemoryFile* memory = dynamic_cast<const Core::MemoryFile*>(&file);
    if (!memory)
        return true;
    const Core::ByteBuffer& buffer = memory->GetBuffer();
    const std::uint64_t left = buffer.readPosition < buffer.GetSize() ? buffer.GetSize() - buffer.readPosition : 0;
    // The count is widened to 64 bits before the multiply, so even the largest count times the
    // largest size cannot wrap around.
    if (std::uint64_t(count) * minimumBytes <= left)
        return true;
    file.SetError();
    return false;
}

} // namespace Lumora
