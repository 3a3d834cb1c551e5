// Sending frames, and the synchronous receive a caller uses while the
// network thread does not read the channel.

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Core_Clock.h"
#include "Network_Frame.h"
#include "Network_Lum_Session.h"

namespace Network
{

namespace
{
// Peers refuse frames above the bound: such a frame is never sent.
bool IsSendable(const void* data, std::uint32_t size)
{
    // A null pointer is accepted only with a size of zero. The sum is taken in 64 bits so a size
    // near the 32-bit limit cannot wrap past the bound: a size of 0xFFFFFFFF plus the header would
    // wrap to a small number in 32 bits, but here it stays above MaxFrameSize and is refused.
    return (data != nullptr || size == 0) && std::uint64_t(size) + FrameHeaderSize <= MaxFrameSize;
}
} // namespace

// The frame is built before the table lock is taken, so the copy happens outside it. On success
// the block's ownership passes to the request in m_SendRequests, and the network thread is woken
// to send it. If the lock fails, the block is freed here and nothing is queued.
bool Lum_Session::QueueSend(std::int32_t number, std::uint32_t messageId, const void* data, std::uint32_t size,
                            const NetAddress& destination, ConnectionId connection)
{
    // Both callers check IsSendable first, so this 32-bit sum cannot wrap.
    const std::uint32_t frameSize = size + FrameHeaderSize;
    std::uint8_t* block = AllocateBlock(frameSize);
    WriteFrame(block, messageId, data, size);
    if (!LockTable(true))
    {
        FreeBlock(block);
        return false;
    }
    Lum_Event request;
    request.kind = SendRequest;
    request.channelNumber = number;
    request.address = destination;
    request.connection = connection;
    request.AttachBlock(block, frameSize);
    m_SendRequests.push_back(request);
    UnlockTable();
    // The wake comes after the unlock, so the woken network thread can take the table lock and
    // find the request.
    WakeNetworkThread();
    return true;
}

// Kept means part of the frame is held for later, and the call still counts as success. Overflow
// schedules the channel for closing and fails. Any other status also fails.
bool Lum_Session::SendOnStream(Lum_Channel* target, std::uint32_t messageId, const void* data, std::uint32_t size)
{
    const Lum_Channel::SendStatus status = target->SendStreamFrame(messageId, data, size);
    if (status == Lum_Channel::Kept)
        WakeNetworkThread(); // to watch for room for the rest
    if (status == Lum_Channel::Overflow)
        CloseRecordLater(target);
    return status == Lum_Channel::Sent || status == Lum_Channel::Kept;
}

// Under the table lock the channel and, for a listening stream, its connection are retained. Their
// fields are copied so the send can run without the lock while neither record goes away.
bool Lum_Session::Send(std::int32_t number, std::uint32_t messageId, const void* data, std::uint32_t size,
                       const NetAddress& destination, int* bytesSent, int /*unused*/)
{
    if (!IsSendable(data, size) || !LockTable(false))
        return false;
    Lum_Channel* record = FindChannel(number);
    Lum_Channel* connection = nullptr;
    bool queued = false;
    bool stream = false;
    bool connected = false;
    NetAddress peer;
    if (record != nullptr)
    {
        record->Retain();
        queued = (record->flags & ChannelQueued) != 0;
        stream = record->socketType == SocketStream;
        connected = record->connected;
        peer = record->remoteAddress;
        // Only an unqueued, unconnected stream (a listening channel) needs the accepted connection
        // for the destination.
        if (stream && !queued && !connected)
        {
            connection = FindConnection(number, destination);
            if (connection != nullptr)
                connection->Retain();
        }
    }
    UnlockTable();
    if (record == nullptr)
        return false;

    bool result = false;
    if (queued)
        result = QueueSend(number, messageId, data, size, destination, NoConnection);
    else if (!stream)
        result = record->SendDatagramFrame(messageId, data, size, destination) >= 0;
    else
    {
        // A stream sends only to its own peer: the connected one, or on a
        // listening channel the accepted connection of the destination.
        Lum_Channel* target = connected ? (peer.SamePeer(destination) ? record : nullptr) : connection;
        // A connected stream given another peer's address leaves target null, so the send fails
        // without touching the socket.
        if (target != nullptr)
            result = SendOnStream(target, messageId, data, size);
    }
    if (connection != nullptr)
        connection->Release();
    record->Release();
    // The reported count includes the header: a 100-byte payload reports 100 + FrameHeaderSize.
    if (result && bytesSent != nullptr)
        *bytesSent = int(size + FrameHeaderSize);
    return result;
}

// The queued decision comes from the listening channel that has the connection's number. For a
// queued send, the connection's own remote address is used as the destination.
bool Lum_Session::SendToConnection(ConnectionId connection, std::uint32_t messageId, const void* data,
                                   std::uint32_t size, int* bytesSent)
{
    if (!IsSendable(data, size) || !LockTable(false))
        return false;
    Lum_Channel* target = FindConnection(connection);
    const Lum_Channel* listener = target != nullptr ? FindChannel(target->number) : nullptr;
    const bool queued = listener != nullptr && (listener->flags & ChannelQueued) != 0;
    std::int32_t number = -1;
    NetAddress peer;
    if (target != nullptr)
    {
        target->Retain();
        number = target->number;
        peer = target->remoteAddress;
    }
    UnlockTable();
    if (target == nullptr)
        return false;
    const bool result = queued ? QueueSend(number, messageId, data, size, peer, connection)
                               : SendOnStream(target, messageId, data, size);
    target->Release();
    if (result && bytesSent != nullptr)
        *bytesSent = int(size + FrameHeaderSize);
    return result;
}

// ---------------------------------------------------------------------------
// Receive

bool Lum_Session::WaitReadable(int socket, double deadline)
{
    // Waits in slices of at most 1000 ms, rounded up so a fraction such as 0.3 becomes 1 rather
    // than a busy zero-timeout poll. EINTR and early timeouts loop again. A deadline already past,
    // such as 0.0 from a non-blocking caller, gives one zero-timeout poll and then false.
    for (;;)
    {
        const double left = deadline - Core::GetTime();
        const int timeOut = left <= 0.0 ? 0 : int(std::ceil(std::min(left, 1000.0)));
        pollfd entry;
        entry.fd = socket;
        entry.events = POLLIN;
        entry.revents = 0;
        const int ready = poll(&entry, 1, timeOut);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && Core::GetTime() >= deadline)
            return false;
    }
}

// Each block becomes one DataReceived event that takes ownership of it. The list is cleared so the
// caller cannot free the same blocks again.
void Lum_Session::ListReceived(Lum_Channel* record, const NetAddress& address, Lum_Stream_Buffer::BlockList& blocks,
                               EventList& out)
{
    for (const Lum_Stream_Buffer::Block& block : blocks)
    {
        Lum_Event event;
        event.kind = DataReceived;
        event.callback = m_Callback;
        event.session = this;
        event.channelNumber = record->number;
        event.channel = record;
        event.address = address;
        event.AttachBlock(block.first, block.second);
        out.push_back(event);
    }
    blocks.clear();
}

// The channel's receive mutex is held for the whole read. The first read takes what FIONREAD
// reports, capped by ReadLimit and the buffer's capacity. The result is true once that first Feed
// stays Open, even if completing a cut-off frame later fails; that partial frame stays in the
// local buffer, which goes out of scope. When the result is false, all blocks are freed instead of
// listed.
bool Lum_Session::ReceiveStream(Lum_Channel* record, bool nonBlocking, double deadline, EventList& out)
{
    m_ThreadManager->LockMutex(record->receiveMutex);
    bool result = false;
    Lum_Stream_Buffer frames;
    Lum_Stream_Buffer::BlockList blocks;
    int available = 0;
    // A non-blocking channel passes 0.0, so only a single zero-timeout poll is made.
    if (WaitReadable(record->socket, nonBlocking ? 0.0 : deadline) &&
        ioctl(record->socket, FIONREAD, &available) == 0 && available > 0 &&
        record->EnsureBuffer(std::min(std::uint32_t(available), Lum_Stream_Buffer::ReadLimit), 0))
    {
        const ssize_t received =
            recv(record->socket, record->receiveBuffer, std::min(std::uint32_t(available), record->receiveCapacity),
                 MSG_DONTWAIT);
        if (received > 0 && frames.Feed(record->receiveBuffer, std::uint32_t(received), blocks) ==
                                Lum_Stream_Buffer::Open)
        {
            result = true;
            // A frame cut off by the end of what was there is completed by
            // reading exactly what it misses, so nothing of a later frame is
            // taken from the network thread.
            while (frames.GetMissingBytes() != 0)
            {
                const std::uint32_t missing =
                    std::min(frames.GetMissingBytes(), Lum_Stream_Buffer::ReadLimit);
                if (!WaitReadable(record->socket, deadline) || !record->EnsureBuffer(missing, 0))
                    break;
                const ssize_t more = recv(record->socket, record->receiveBuffer, missing, MSG_DONTWAIT);
                // A spurious wakeup or a signal goes back to waiting for the rest of the frame
                // until the deadline.
                if (more < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (more <= 0 ||
                    frames.Feed(record->receiveBuffer, std::uint32_t(more), blocks) != Lum_Stream_Buffer::Open)
                    break;
            }
        }
        // Readable with nothing to read: the peer closed the connection.
    }
    if (result)
        ListReceived(record, record->remoteAddress, blocks, out);
    else
        Lum_Stream_Buffer::FreeBlocks(blocks);
    m_ThreadManager->UnlockMutex(record->receiveMutex);
    return result;
}

// The wait happens before the mutex is taken. Datagrams are then drained until FIONREAD reports
// nothing left. A receive of zero or more bytes that yields no block is skipped.
bool Lum_Session::ReceiveDatagrams(Lum_Channel* record, bool nonBlocking, double deadline, EventList& out)
{
    if (!WaitReadable(record->socket, nonBlocking ? 0.0 : deadline))
        return false;
    m_ThreadManager->LockMutex(record->receiveMutex);
    bool result = true;
    for (;;)
    {
        std::uint8_t* block = nullptr;
        std::uint32_t totalLength = 0;
        NetAddress sender;
        const long received = record->ReceiveDatagramFrame(block, totalLength, sender);
        if (received < 0)
        {
            // An empty socket still counts as success. Only other errors return false.
            result = errno == EAGAIN || errno == EWOULDBLOCK;
            break;
        }
        if (block != nullptr)
        {
            Lum_Stream_Buffer::BlockList blocks;
            blocks.push_back(Lum_Stream_Buffer::Block(block, totalLength));
            ListReceived(record, sender, blocks, out);
        }
        int available = 0;
        if (ioctl(record->socket, FIONREAD, &available) != 0 || available == 0)
            break;
    }
    m_ThreadManager->UnlockMutex(record->receiveMutex);
    return result;
}

// The channel's flags, type and options are copied under the table lock. Watched channels are
// refused because the network thread reads them. The deadline is m_ReceiveTimeOutMs past the
// current clock.
bool Lum_Session::Receive(std::int32_t number, EventList& out)
{
    if (!LockTable(false))
        return false;
    Lum_Channel* record = FindChannel(number);
    std::uint32_t flags = 0;
    int type = -1;
    bool connected = false;
    bool nonBlocking = false;
    if (record != nullptr)
    {
        record->Retain();
        flags = record->flags;
        type = record->socketType;
        connected = record->connected;
        nonBlocking = (record->optionMask & OptionNonBlocking) != 0;
    }
    UnlockTable();
    if (record == nullptr)
        return false;
    // The network thread alone reads a watched channel.
    if ((flags & ChannelWatched) != 0)
    {
        record->Release();
        return false;
    }

    const double deadline = Core::GetTime() + double(m_ReceiveTimeOutMs);
    bool result = false;
    // A datagram channel is drained directly and a connected stream is read on its own socket.
    // Otherwise the channel is listening, and its connections are read.
    if (type == SocketDatagram)
        result = ReceiveDatagrams(record, nonBlocking, deadline, out);
    else if (connected)
        result = ReceiveStream(record, nonBlocking, deadline, out);
    else
    {
        // A listening channel: every accepted connection of it.
        std::vector<Lum_Channel*, Core::PoolAllocator<Lum_Channel*>> connections;
        if (LockTable(false))
        {
            for (Lum_Channel* connection : m_Connections)
            {
                // Connections already closing are skipped. Each kept one is retained so it
                // outlives the unlock.
                if (connection->number == number && !connection->closing)
                {
                    connection->Retain();
                    connections.push_back(connection);
                }
            }
            UnlockTable();
        }
        std::vector<pollfd> entries;
        for (Lum_Channel* connection : connections)
            entries.push_back(pollfd{connection->socket, POLLIN, 0});
        bool any = false;
        // One poll covers all connections. It repeats only on EINTR, and a timeout or any other
        // error ends the wait. Unlike WaitReadable, this timeout is not capped.
        while (!entries.empty() && !any)
        {
            const double left = nonBlocking ? 0.0 : deadline - Core::GetTime();
            const int ready = poll(entries.data(), entries.size(), left <= 0.0 ? 0 : int(std::ceil(left)));
            if (ready > 0)
                any = true;
            else if (ready == 0 || errno != EINTR)
                break;
        }
        // entries and connections were filled in the same order, so index i refers to the same
        // connection in both. ReceiveStream is called non-blocking because poll already reported
        // the socket. POLLHUP and POLLERR are included so a closed peer is visited, where
        // ReceiveStream returns false.
        for (std::size_t i = 0; any && i < connections.size(); ++i)
        {
            if ((entries[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                ReceiveStream(connections[i], true, deadline, out))
                result = true;
        }
        // Every connection retained above is released, whether or not it was read.
        for (Lum_Channel* connection : connections)
            connection->Release();
    }
    record->Release();
    return result;
}

} // namespace Network
