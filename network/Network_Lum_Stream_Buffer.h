#pragma once
// Reassembly of one stream socket: the bytes received so far, cut into whole
// frames as they complete. It lives in its channel record and goes with it,
// so bytes of a closed connection never reach a later one that is given the
// same descriptor.

#include <cstdint>
#include <utility>
#include <vector>

#include "Core_Memory.h"

namespace Network
{

class Lum_Stream_Buffer
{
public:
    // A whole frame, header included, and its total length (AllocateBlock).
    typedef std::pair<std::uint8_t*, std::uint32_t> Block;
    typedef std::vector<Block, Core::PoolAllocator<Block>> BlockList;

    enum Status
    {
        Open,     // the connection stays open
        Closed,   // the peer closed or reset it
        BadFrame, // a header named a length out of bounds: close it
    };

    // The most a single read takes from the socket.
    static constexpr std::uint32_t ReadLimit = 256u * 1024u;

    Lum_Stream_Buffer();
    ~Lum_Stream_Buffer();
    Lum_Stream_Buffer(const Lum_Stream_Buffer&) = delete;
    Lum_Stream_Buffer& operator=(const Lum_Stream_Buffer&) = delete;

    // Takes the bytes and appends every frame they complete to `out`, in
    // order. BadFrame when a header's total length is below 8 or above
    // MaxFrameSize; the frames before it are still appended.
    Status Feed(const void* bytes, std::uint32_t count, BlockList& out);

    // Reads what the socket holds (at most ReadLimit bytes) and cuts it.
    // Closed when the peer closed or reset the connection.
    Status ReceiveFrames(int socket, BlockList& out);

    // Bytes held of a frame not yet complete.
    std::uint32_t GetHeldBytes() const { return m_Write - m_Read; }
    // Bytes still missing from the frame being cut (its header first).
    std::uint32_t GetMissingBytes() const;
    // Copies at most `count` of the held bytes (the start of the frame being
    // cut) to `out`; how many it copied.
    std::uint32_t CopyHeldBytes(std::uint8_t* out, std::uint32_t count) const;
    void Clear();

    // Frees every block of a list and empties it.
    static void FreeBlocks(BlockList& blocks);

private:
    // Room for `count` more bytes after the held ones; null when it cannot
    // be had.
    std::uint8_t* PrepareWrite(std::uint32_t count);
    Status CutFrames(BlockList& out);

    std::uint8_t* m_Start;
    std::uint32_t m_Capacity;
    // Offsets: the start of the frame being cut, and the end of the bytes held.
    std::uint32_t m_Read;
    std::uint32_t m_Write;
};

} // namespace Network
