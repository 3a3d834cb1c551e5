#pragma once
// The frame every message travels in, over streams and datagrams alike:
//
//   offset 0  u32 message id (the caller's message type)
//   offset 4  u32 total length = 8 + payload size
//   offset 8  the payload
//
// little-endian, no padding. A stream carries frames back to back; a datagram
// carries exactly one, and its total length must not exceed the bytes it
// holds. Peers are not trusted: a total length below the header or above
// MaxFrameSize is never accepted.

#include <cstdint>
#include <cstring>

namespace Network
{

const std::uint32_t FrameHeaderSize = 8;
// The largest frame the engine accepts from a peer (4 MiB).
const std::uint32_t MaxFrameSize = 4u * 1024u * 1024u;

inline std::uint32_t ReadFrameWord(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

inline void WriteFrameWord(std::uint8_t* bytes, std::uint32_t value)
{
    bytes[0] = std::uint8_t(value);
    bytes[1] = std::uint8_t(value >> 8);
    bytes[2] = std::uint8_t(value >> 16);
    bytes[3] = std::uint8_t(value >> 24);
}

// Writes the header and the payload into `out`, which holds size + 8 bytes.
inline void WriteFrame(std::uint8_t* out, std::uint32_t messageId, const void* payload, std::uint32_t size)
{
    WriteFrameWord(out, messageId);
    WriteFrameWord(out + 4, size + FrameHeaderSize);
    if (size != 0)
        std::memcpy(out + FrameHeaderSize, payload, size);
}

inline bool IsAcceptableFrameLength(std::uint32_t totalLength)
{
    return totalLength >= FrameHeaderSize && totalLength <= MaxFrameSize;
}

// Data blocks (whole frames handed to the event callback) are allocated with
// AllocateBlock; a callback that keeps one frees it with FreeBlock.
std::uint8_t* AllocateBlock(std::uint32_t size);
void FreeBlock(std::uint8_t* block);

} // namespace Network
