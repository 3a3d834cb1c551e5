/*
 * Wraps one IPv4 socket for the network layer. Creation applies an option mask and binds. The raw
 * send calls pass each destination to a process-wide check hook first, datagram receives copy one
 * validated frame into a block, and stream sends never wait. Bytes a stream socket will not take
 * at once go to a pending queue under sendMutex, which FlushPending later drains, and
 * m_PendingSize tracks how much is waiting. threadManager, sendMutex and useCountMutex must be set
 * before any locked call.
 */
#include "Network_Lum_Channel.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "Network_Frame.h"
#include "PAL_ThreadManager.h"

namespace Network
{

namespace
{
// Null means no check. The hook is swapped atomically, so one thread may install it while others
// send.
std::atomic<DestinationCheck> s_DestinationCheck{nullptr};

bool SetIntOption(int socket, int level, int option, int value)
{
    return setsockopt(socket, level, option, &value, sizeof(value)) == 0;
}

bool SetNonBlocking(int socket)
{
    const int current = fcntl(socket, F_GETFL, 0);
    return current != -1 && fcntl(socket, F_SETFL, current | O_NONBLOCK) == 0;
}

// Only ever grows, and contents are never preserved. A big enough buffer is kept as is; otherwise
// the old one is deleted first. After a failed allocation, buffer is null and capacity is 0, so
// the next call tries again.
bool ReplaceBuffer(std::uint8_t*& buffer, std::uint32_t& capacity, std::uint32_t size)
{
    if (capacity >= size)
        return true;
    delete[] buffer;
    buffer = nullptr;
    capacity = 0;
    buffer = new (std::nothrow) std::uint8_t[size];
    if (buffer == nullptr)
        return false;
    capacity = size;
    return true;
}
} // namespace

DestinationCheck SetDestinationCheck(DestinationCheck check)
{
    // Returns the previous hook so that a caller can restore it.
    return s_DestinationCheck.exchange(check);
}

void CheckDestination(const NetAddress& destination, const char* operation)
{
    // RawSend and RawSendTo call this before every send. Anything the hook returns is ignored.
    if (DestinationCheck check = s_DestinationCheck.load())
        check(destination, operation);
}

bool ApplyOptionMask(int socket, int socketType, std::uint32_t mask)
{
    // Walks the single bits 1, 2, 4 and so on up to OptionDontLinger, so higher bits in mask are
    // ignored. The first option that fails ends the call with false, and the options already
    // applied stay set.
    for (std::uint32_t bit = 1; bit <= OptionDontLinger; bit <<= 1)
    {
        if ((mask & bit) == 0)
            continue;
        bool applied = true;
        switch (bit)
        {
        case OptionBroadcast:
            applied = SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1);
            break;
        case OptionDebug:
            applied = SetIntOption(socket, SOL_SOCKET, SO_DEBUG, 1);
            break;
        case OptionDontRoute:
            applied = SetIntOption(socket, SOL_SOCKET, SO_DONTROUTE, 1);
            break;
        case OptionKeepAlive:
            applied = SetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
            break;
        case OptionReuseAddress:
            applied = SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
            break;
        case OptionNoDelay:
            applied = SetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
            break;
        case OptionNonBlocking:
            applied = SetNonBlocking(socket);
            break;
        case OptionDontLinger:
            // Lingering is a stream matter: datagram sockets make no call.
            if (socketType == SocketStream)
            {
                // l_onoff = 0 is the ordinary close: it returns at once, and the system still
                // sends whatever is queued.
                linger off;
                off.l_onoff = 0;
                off.l_linger = 0;
                applied = setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof(off)) == 0;
            }
            break;
        }
        if (!applied)
            return false;
    }
    return true;
}

Lum_Channel::Lum_Channel()
    : socket(-1), socketType(-1), receiveBuffer(nullptr), receiveCapacity(0), sendBuffer(nullptr), sendCapacity(0),
      receiveMutex(nullptr), sendMutex(nullptr), number(-1), flags(0), optionMask(0), useCount(0),
      useCountMutex(nullptr), accepted(false), connectInProgress(false), connected(false), closing(false),
      threadManager(nullptr), listening(false), backlog(0), acceptedAt(0.0), lastReceivedAt(0.0), id(NoConnection),
      requestState(NotAsked), admitted(false), ending(false), endingAt(0.0), acceptRestUntil(0.0), m_PendingOffset(0),
      m_PendingSize(0)
{
}

Lum_Channel::~Lum_Channel()
{
    if (socket != -1)
        ::close(socket);
    delete[] receiveBuffer;
    delete[] sendBuffer;
}

bool Lum_Channel::CreateSocket(int type, const NetAddress& bindAddress)
{
    // An existing socket is kept, whatever type or address is asked for now.
    if (socket != -1)
        return true;
    // Any type other than SocketStream gives a datagram socket.
    const int created = ::socket(AF_INET, type == SocketStream ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (created == -1)
        return false;
    // Descriptors at or above FD_SETSIZE cannot go into an fd_set for select, so they are refused.
    // Options are applied before bind so that SO_REUSEADDR can affect it.
    if (created >= FD_SETSIZE || !ApplyOptionMask(created, type, optionMask) ||
        bind(created, reinterpret_cast<const sockaddr*>(&bindAddress.GetSocketAddress()), sizeof(sockaddr_in)) != 0)
    {
        ::close(created);
        return false;
    }
    socket = created;
    socketType = type;
    // After binding to port 0, this learns the port the system chose.
    RefreshLocalAddress();
    return true;
}

const NetAddress& Lum_Channel::RefreshLocalAddress()
{
    if (socket != -1)
    {
        socklen_t length = sizeof(sockaddr_in);
        // If getsockname fails, localAddress keeps its earlier value.
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&localAddress.GetSocketAddress()), &length) == 0)
            localAddress.RefreshText();
    }
    return localAddress;
}

bool Lum_Channel::CloseSocket()
{
    if (socket == -1)
        return true;
    // On any close failure other than EINTR, the descriptor stays recorded and false is returned.
    if (::close(socket) != 0 && errno != EINTR)
        return false;
    // After EINTR Linux has released the descriptor all the same.
    socket = -1;
    socketType = -1;
    return true;
}

void Lum_Channel::EndStream()
{
    if (socket == -1)
        return;
    // Sends end-of-stream to the peer, then drains at most 256 reads of 4096 bytes without
    // blocking. It stops at the peer's own end (a return of 0) or at any error except EINTR, so
    // EAGAIN also stops it. The socket stays open, and CloseSocket still has to follow.
    shutdown(socket, SHUT_WR);
    // Bounded: a peer that keeps sending is reset after all.
    char discarded[4096];
    for (int i = 0; i < 256; ++i)
    {
        const ssize_t got = recv(socket, discarded, sizeof(discarded), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
}

bool Lum_Channel::EnsureBuffer(std::uint32_t size, int which)
{
    // 0 selects the receive buffer; any other value selects the send buffer.
    if (which == 0)
        return ReplaceBuffer(receiveBuffer, receiveCapacity, size);
    return ReplaceBuffer(sendBuffer, sendCapacity, size);
}

void Lum_Channel::Retain()
{
    // The count only changes here. Nothing is freed when it reaches zero; callers read it with
    // GetUseCount.
    threadManager->LockMutex(useCountMutex);
    ++useCount;
    threadManager->UnlockMutex(useCountMutex);
}

void Lum_Channel::Release()
{
    threadManager->LockMutex(useCountMutex);
    --useCount;
    threadManager->UnlockMutex(useCountMutex);
}

int Lum_Channel::GetUseCount()
{
    threadManager->LockMutex(useCountMutex);
    const int count = useCount;
    threadManager->UnlockMutex(useCountMutex);
    return count;
}

int Lum_Channel::RawReceive(void* buffer, int size, int receiveFlags)
{
    if (socket == -1 || buffer == nullptr || size <= 0)
        return -1;
    // Returns recv's result as is: the bytes read, 0 when a stream peer has ended, or -1 with
    // errno set. Bad arguments also return -1, but without a call that sets errno.
    return int(recv(socket, buffer, std::size_t(size), receiveFlags));
}

int Lum_Channel::RawSend(const void* data, int size, int sendFlags)
{
    if (socket == -1 || data == nullptr || size <= 0)
        return -1;
    CheckDestination(remoteAddress, "send");
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE that
    // would end the process.
    return int(send(socket, data, std::size_t(size), sendFlags | MSG_NOSIGNAL));
}

int Lum_Channel::RawSendTo(const void* data, int size, const NetAddress& address, int sendFlags)
{
    if (socket == -1 || data == nullptr)
        return -1;
    CheckDestination(address, "sendto");
    return int(sendto(socket, data, std::size_t(size), sendFlags | MSG_NOSIGNAL,
                      reinterpret_cast<const sockaddr*>(&address.GetSocketAddress()), sizeof(sockaddr_in)));
}

long Lum_Channel::ReceiveDatagramFrame(std::uint8_t*& block, std::uint32_t& totalLength, NetAddress& source)
{
    // The largest datagram a socket delivers.
    const int maxDatagramSize = 65536;
    block = nullptr;
    totalLength = 0;
    int available = 0;
    // FIONREAD reports the size of the next waiting datagram. At least one byte is allocated so
    // recvfrom always has room, and a datagram longer than the buffer is cut to the buffer's size.
    if (ioctl(socket, FIONREAD, &available) != 0 || available < 1)
        available = 1;
    if (available > maxDatagramSize)
        available = maxDatagramSize;
    if (!EnsureBuffer(std::uint32_t(available), 0))
        return -1;
    sockaddr_in from;
    std::memset(&from, 0, sizeof(from));
    socklen_t length = sizeof(from);
    const ssize_t received = recvfrom(socket, receiveBuffer, std::size_t(available), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&from), &length);
    if (received >= ssize_t(FrameHeaderSize))
    {
        const std::uint32_t frameLength = ReadFrameWord(receiveBuffer + 4);
        // The length word must cover the header and fit within what arrived; any trailing bytes
        // are dropped. For example, 20 bytes received with a length of 12 give a 12-byte block,
        // while a length of 24 leaves block null.
        if (frameLength >= FrameHeaderSize && frameLength <= std::uint32_t(received))
        {
            // The caller owns this block and frees it with FreeBlock.
            block = AllocateBlock(frameLength);
            std::memcpy(block, receiveBuffer, frameLength);
            totalLength = frameLength;
            source.GetSocketAddress() = from;
            source.RefreshText();
        }
    }
    // The byte count is returned even when no frame was accepted, so callers tell the cases apart
    // by block. A result of -1 means a buffer or recvfrom failure.
    return long(received);
}

Lum_Channel::SendStatus Lum_Channel::SendStreamFrame(std::uint32_t messageId, const void* payload, std::uint32_t size)
{
    // There is one shared send buffer, so the lock stops concurrent senders from overwriting each
    // other's frame before it reaches SendLocked.
    threadManager->LockMutex(sendMutex);
    SendStatus status = Failed;
    if (EnsureBuffer(size + FrameHeaderSize, 1))
    {
        WriteFrame(sendBuffer, messageId, payload, size);
        status = SendLocked(sendBuffer, size + FrameHeaderSize);
    }
    threadManager->UnlockMutex(sendMutex);
    return status;
}

Lum_Channel::SendStatus Lum_Channel::SendStreamBytes(const void* data, std::uint32_t size)
{
    threadManager->LockMutex(sendMutex);
    // The bytes go out exactly as given; any framing is the caller's task.
    const SendStatus status = SendLocked(static_cast<const std::uint8_t*>(data), size);
    threadManager->UnlockMutex(sendMutex);
    return status;
}

int Lum_Channel::SendDatagramFrame(std::uint32_t messageId, const void* payload, std::uint32_t size,
                                   const NetAddress& destination)
{
    threadManager->LockMutex(sendMutex);
    int result = -1;
    if (EnsureBuffer(size + FrameHeaderSize, 1))
    {
        WriteFrame(sendBuffer, messageId, payload, size);
        // This is one non-blocking sendto with no pending queue. When the socket buffer is full,
        // the result is -1 with EAGAIN and the frame is not sent.
        result = RawSendTo(sendBuffer, int(size + FrameHeaderSize), destination, MSG_DONTWAIT);
    }
    threadManager->UnlockMutex(sendMutex);
    return result;
}

// Requires sendMutex to be held. Returns Sent when all bytes left and Kept when the rest was
// queued. Returns Overflow when queuing would pass MaxPendingSendBytes, and Failed on a socket
// error or a send of 0 bytes. After Overflow or Failed, part of data may already have gone out.
Lum_Channel::SendStatus Lum_Channel::SendLocked(const std::uint8_t* data, std::uint32_t size)
{
    SendStatus status = Sent;
    std::uint32_t sent = 0;
    // While anything is waiting, new bytes skip the socket and join the queue, so they can never
    // overtake older bytes.
    if (m_PendingSize.load() == 0)
    {
        // Never wait for a slow peer on the caller's thread: what the socket
        // does not take now waits for the network thread.
        while (sent < size)
        {
            const int result = RawSend(data + sent, int(size - sent), MSG_DONTWAIT);
            if (result > 0)
                sent += std::uint32_t(result);
            else if (result < 0 && errno == EINTR)
                continue;
            else if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            else
            {
                status = Failed;
                break;
            }
        }
    }
    if (status != Failed && sent < size)
    {
        const std::uint32_t waiting = m_PendingSize.load();
        // The sum is done in 64 bits so a large size cannot wrap the 32-bit total.
        if (std::uint64_t(waiting) + (size - sent) > MaxPendingSendBytes)
            status = Overflow;
        else
        {
            // Bytes already flushed are removed before appending. For example, 100 queued bytes at
            // offset 60 plus 30 new bytes become 70 bytes at offset 0, with m_PendingSize 70.
            if (m_PendingOffset != 0)
            {
                m_Pending.erase(m_Pending.begin(), m_Pending.begin() + m_PendingOffset);
                m_PendingOffset = 0;
            }
            const std::uint8_t* rest = data + sent;
            m_Pending.insert(m_Pending.end(), rest, rest + (size - sent));
            m_PendingSize.store(waiting + (size - sent));
            status = Kept;
        }
    }
    return status;
}

bool Lum_Channel::FlushPending()
{
    // Sends from m_PendingOffset onward without blocking, and a partial send only moves the
    // offset. For example, with 70 bytes waiting and 50 taken, the offset becomes 50 and
    // m_PendingSize becomes 20.
    threadManager->LockMutex(sendMutex);
    bool healthy = true;
    while (m_PendingOffset < m_Pending.size())
    {
        const int result =
            RawSend(m_Pending.data() + m_PendingOffset, int(m_Pending.size() - m_PendingOffset), MSG_DONTWAIT);
        if (result > 0)
            m_PendingOffset += std::uint32_t(result);
        else if (result < 0 && errno == EINTR)
            continue;
        else if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
        {
            healthy = false;
            break;
        }
    }
    // The queue is emptied when all of it has gone out. It is also emptied on a socket error, in
    // which case the waiting bytes are dropped and false is returned.
    if (m_PendingOffset == m_Pending.size() || !healthy)
    {
        m_Pending.clear();
        m_PendingOffset = 0;
    }
    // Kept in step with the queue so that SendLocked's first check sees whether anything is still
    // waiting.
    m_PendingSize.store(std::uint32_t(m_Pending.size() - m_PendingOffset));
    threadManager->UnlockMutex(sendMutex);
    return healthy;
}

} // namespace Network
