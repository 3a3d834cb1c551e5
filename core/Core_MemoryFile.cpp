#include "Core_MemoryFile.h"

#include <algorithm>
#include <cstring>

namespace Core
{
MemoryFile::MemoryFile(const void* data, uint32_t size)
{
    if (data != nullptr && size != 0)
    {
        const uint8_t* first = static_cast<const uint8_t*>(data);
        m_Buffer.bytes.assign(first, first + size);
    }
}

MemoryFile::~MemoryFile() = default;

void MemoryFile::Write(const void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_Buffer.bytes.insert(m_Buffer.bytes.end(), first, first + count);
}

void MemoryFile::Read(void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    const uint32_t size = m_Buffer.GetSize();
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
