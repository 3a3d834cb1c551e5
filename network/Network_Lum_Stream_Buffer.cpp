/*
 * Reassembles length-prefixed frames from a stream socket. ReceiveFrames reads what is waiting
 * into one growable byte buffer, and CutFrames copies each complete frame into its own allocated
 * block appended to the caller's list. The held bytes lie between m_Read and m_Write. PrepareWrite
 * compacts them to the front and grows the buffer before each write. GetMissingBytes and
 * CopyHeldBytes inspect an unfinished frame without consuming it.
 */
#include "Network_Lum_Stream_Buffer.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "Network_Frame.h"

namespace Network
{

Lum_Stream_Buffer::Lum_Stream_Buffer() : m_Start(nullptr), m_Capacity(0), m_Read(0), m_Write(0) {}

Lum_Stream_Buffer::~Lum_Stream_Buffer()
{
    Clear();
}

void Lum_Stream_Buffer::Clear()
{
    delete[] m_Start;
    m_Start = nullptr;
    m_Capacity = 0;
    m_Read = 0;
    m_Write = 0;
}

std::uint32_t Lum_Stream_Buffer::GetMissingBytes() const
{
    // With nothing held no frame is started. A partial header needs the rest of the header.
    // Otherwise the frame word at offset 4 gives the total length: 10 held of a declared 30 means
    // 20 are missing.
    const std::uint32_t held = m_Write - m_Read;
    if (held == 0)
        return 0;
    if (held < FrameHeaderSize)
        return FrameHeaderSize - held;
    const std::uint32_t totalLength = ReadFrameWord(m_Start + m_Read + 4);
    return totalLength > held ? totalLength - held : 0;
}

std::uint32_t Lum_Stream_Buffer::CopyHeldBytes(std::uint8_t* out, std::uint32_t count) const
{
    const std::uint32_t copied = std::min(count, m_Write - m_Read);
    if (copied != 0)
        std::memcpy(out, m_Start + m_Read, copied);
    return copied;
}

void Lum_Stream_Buffer::FreeBlocks(BlockList& blocks)
{
    for (Block& block : blocks)
        FreeBlock(block.first);
    blocks.clear();
}

std::uint8_t* Lum_Stream_Buffer::PrepareWrite(std::uint32_t count)
{
    // The frame being cut moves to the front first, so the buffer never holds
    // more than one unfinished frame and the new bytes.
    if (m_Read != 0)
    {
        // Compacting first means only unread bytes are kept, and growth is measured from the
        // front.
        std::memmove(m_Start, m_Start + m_Read, m_Write - m_Read);
        m_Write -= m_Read;
        m_Read = 0;
    }
    const std::uint64_t needed = std::uint64_t(m_Write) + count;
    if (needed > m_Capacity)
    {
        // Grow by doubling (frames arrive in many reads), but never beyond
        // what one unfinished frame and one read can need.
        const std::uint64_t bound = std::uint64_t(MaxFrameSize) + std::max(count, ReadLimit);
        // From 4096 capacity needing 5000, this doubles to 8192 if the bound allows. The result is
        // never less than needed, even when needed exceeds the bound.
        std::uint64_t capacity = std::max<std::uint64_t>(needed, std::min<std::uint64_t>(2ull * m_Capacity, bound));
        capacity = std::max<std::uint64_t>(capacity, 4096);
        std::uint8_t* grown = new (std::nothrow) std::uint8_t[std::size_t(capacity)];
        // On allocation failure the held bytes stay untouched and the caller gets nullptr.
        if (grown == nullptr)
            return nullptr;
        if (m_Write != 0)
            std::memcpy(grown, m_Start, m_Write);
        delete[] m_Start;
        m_Start = grown;
        m_Capacity = std::uint32_t(capacity);
    }
    return m_Start + m_Write;
}

Lum_Stream_Buffer::Status Lum_Stream_Buffer::Feed(const void* bytes, std::uint32_t count, BlockList& out)
{
    if (count != 0)
    {
        std::uint8_t* room = PrepareWrite(count);
        if (room == nullptr)
            return Open;
        std::memcpy(room, bytes, count);
        m_Write += count;
    }
    return CutFrames(out);
}

Lum_Stream_Buffer::Status Lum_Stream_Buffer::CutFrames(BlockList& out)
{
    for (;;)
    {
        const std::uint32_t held = m_Write - m_Read;
        if (held < FrameHeaderSize)
            break;
        const std::uint32_t totalLength = ReadFrameWord(m_Start + m_Read + 4);
        // A bad length stops cutting with m_Read unmoved, so the offending frame stays held.
        if (!IsAcceptableFrameLength(totalLength))
            return BadFrame;
        // An unfinished frame waits at m_Read for later reads.
        if (held < totalLength)
            break;
        std::uint8_t* block = AllocateBlock(totalLength);
        std::memcpy(block, m_Start + m_Read, totalLength);
        out.push_back(Block(block, totalLength));
        m_Read += totalLength;
    }
    // Once everything is consumed, both offsets return to zero, so the next write needs no
    // memmove.
    if (m_Read == m_Write)
    {
        m_Read = 0;
        m_Write = 0;
    }
    return Open;
}

Lum_Stream_Buffer::Status Lum_Stream_Buffer::ReceiveFrames(int socket, BlockList& out)
{
    int available = 0;
    if (ioctl(socket, FIONREAD, &available) != 0 || available <= 0)
        return Closed; // readable with nothing to read: the peer closed it
    // At most ReadLimit bytes are taken per call; the rest stays in the socket for a later pass.
    const std::uint32_t count = std::min(std::uint32_t(available), ReadLimit);
    std::uint8_t* room = PrepareWrite(count);
    if (room == nullptr)
        return Open;
    ssize_t received;
    do
        received = recv(socket, room, count, MSG_DONTWAIT);
    while (received < 0 && errno == EINTR);
    if (received == 0)
        return Closed;
    if (received < 0)
    {
        if (errno == ECONNRESET || errno == ECONNABORTED)
            return Closed;
        // Other errors, such as EAGAIN, keep the stream open with nothing added.
        return Open;
    }
    m_Write += std::uint32_t(received);
    return CutFrames(out);
}

} // namespace Network
