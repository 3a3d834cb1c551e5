#pragma once

// A byte stream over a byte buffer in memory: writes append at the end, reads
// take bytes from the read position on. The network layer's message files
// derive from it.

#include "Core_File.h"
#include "Core_String.h"

#include <cstdint>

namespace Core
{
struct ByteBuffer
{
    uint32_t readPosition = 0;
    // The raw bytes (zeros included). Held in the engine string because it
    // appends and grows with block copies; a vector over the pool allocator
    // copies byte by byte.
    BasicString bytes;

    uint32_t GetSize() const { return uint32_t(bytes.size()); }
    const uint8_t* GetData() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    uint8_t* GetData() { return reinterpret_cast<uint8_t*>(&bytes[0]); }
};

class MemoryFile : public File
{
public:
    // The buffer holds a copy of the size bytes (none without data), read
    // position 0.
    explicit MemoryFile(const void* data = nullptr, uint32_t size = 0);
    ~MemoryFile() override;

    // Appends the bytes at the end of the buffer.
    void Write(const void* bytes, uint32_t count) override;
    // Copies count bytes from the read position and advances it. Asking for
    // more than is left copies what is left, zero-fills the rest, leaves the
    // position at the end and sets the error state (see File::HasError).
    void Read(void* bytes, uint32_t count) override;

    ByteBuffer& GetBuffer() { return m_Buffer; }
    const ByteBuffer& GetBuffer() const { return m_Buffer; }
    uint32_t GetSize() const { return m_Buffer.GetSize(); }
    const uint8_t* GetData() const { return m_Buffer.GetData(); }

private:
    ByteBuffer m_Buffer;
};
} // namespace Core
