/*
 * Implements the in-memory byte stream: writes append to the buffer's string storage, and reads
 * copy from its read position and advance it. A short read zero-fills the rest of the output and
 * flags the error through File.
 */
#include "Core_MemoryFile.h"

#include <algorithm>
#include <cstring>

namespace Core
{
MemoryFile::MemoryFile(const void* data, uint32_t size)
{
    if (data != nullptr && size != 0)
        m_Buffer.bytes.assign(static_cast<const char*>(data), size);
}

MemoryFile::~MemoryFile() = default;

void MemoryFile::Write(const void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    m_Buffer.bytes.append(static_cast<const char*>(bytes), count);
}

void MemoryFile::Read(void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    const uint32_t size = m_Buffer.GetSize();
    // Clamping the position keeps size - position from wrapping when the read position was moved
    // past the end.
    const uint32_t position = std::min(m_Buffer.readPosition, size);
    const uint32_t available = std::min(count, size - position);
    unsigned char* out = static_cast<unsigned char*>(bytes);
    if (available != 0)
        std::memcpy(out, m_Buffer.GetData() + position, available);
    m_Buffer.readPosition = position + available;
    if (available < count)
    {
        std::memset(out + available, 0, count - available);
        SetError();
    }
}
} // namespace Core
