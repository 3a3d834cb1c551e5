#pragma once
// One socket of a session: a channel the caller opened, or a connection
// accepted on a listening channel. The record never moves while it is in its
// table, so a pointer to it stays valid until the network thread (or the
// session's Close) removes it; whoever works on it outside the table lock
// raises its use count first.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Core_Memory.h"
#include "Network_Lum_Event.h"
#include "Network_Lum_Stream_Buffer.h"
#include "Network_NetAddress.h"

namespace PAL
{
class ThreadManager;
struct Mutex;
} // namespace PAL

namespace Network
{

// Socket types.
const int SocketStream = 1;
const int SocketDatagram = 2;

// Channel flags.
const std::uint32_t ChannelWatched = 1; // the network thread reads it and delivers events
const std::uint32_t ChannelQueued = 2;  // sends go through the network thread

// Option mask bits, applied in increasing order.
const std::uint32_t OptionBroadcast = 1;
const std::uint32_t OptionDebug = 2;
const std::uint32_t OptionDontRoute = 4;
const std::uint32_t OptionKeepAlive = 8;
const std::uint32_t OptionReuseAddress = 16;
const std::uint32_t OptionNoDelay = 32;
const std::uint32_t OptionNonBlocking = 64;
const std::uint32_t OptionDontLinger = 128;

// The most bytes of unfinished frames a socket may keep waiting for the peer
// (1 MiB); a peer that reads slower than that is cut off.
const std::uint32_t MaxPendingSendBytes = 1024u * 1024u;

// Test hook: called before every connect and every send with its
// destination, so that a test can fail on traffic that would leave the
// machine. Null (the default) checks nothing.
typedef void (*DestinationCheck)(const NetAddress& destination, const char* operation);
DestinationCheck SetDestinationCheck(DestinationCheck check);
void CheckDestination(const NetAddress& destination, const char* operation);

// Applies an option mask to a socket of the given type; false at the first
// option the system refuses.
bool ApplyOptionMask(int socket, int socketType, std::uint32_t mask);

class Lum_Channel
{
public:
    enum SendStatus
    {
        Sent,     // the frame went out whole
        Kept,     // the rest waits in the record for the socket to turn writable
        Failed,   // the system refused it (nothing more can go out)
        Overflow, // the peer does not read: the connection must close
    };

    Lum_Channel();
    ~Lum_Channel();
    Lum_Channel(const Lum_Channel&) = delete;
    Lum_Channel& operator=(const Lum_Channel&) = delete;

    // Creates the socket, applies the option mask (before bind, so that
    // listeners can share a port), binds it and reads back its address. True
    // without a change when the record already has a socket. A descriptor at
    // or above FD_SETSIZE cannot be watched: it is closed and the call fails.
    bool CreateSocket(int type, const NetAddress& bindAddress);
    // The local address as the socket reports it.
    const NetAddress& RefreshLocalAddress();
    // Closes the socket; only a close that succeeds forgets it.
    bool CloseSocket();
    // Ends a stream's sending side and passes over what the peer sent that
    // was not read, so that closing the socket next sends no reset: the peer
    // reads everything sent to it, then the end of the stream.
    void EndStream();

    // Grows the receive (0) or send (1) buffer to at least `size` bytes; the
    // contents are not kept.
    bool EnsureBuffer(std::uint32_t size, int which);

    // The use count, under its mutex.
    void Retain();
    void Release();
    int GetUseCount();

    // -1 without a socket, data or size; otherwise what recv / send / sendto
    // answer. Sends never raise SIGPIPE.
    int RawReceive(void* buffer, int size, int flags);
    int RawSend(const void* data, int size, int flags);
    int RawSendTo(const void* data, int size, const NetAddress& address, int flags);

    // Takes the next datagram into the receive buffer (the caller holds the
    // receive mutex) and, when it holds a whole frame, copies the frame into
    // a new block. An empty datagram, one too short for its header and one
    // whose header claims more than it holds give no block. Returns what
    // recvfrom answered.
    long ReceiveDatagramFrame(std::uint8_t*& block, std::uint32_t& totalLength, NetAddress& source);

    // Sends a frame built in the send buffer on a stream socket, after any
    // rest of an earlier frame. Takes the send mutex; called with no other
    // lock held.
    SendStatus SendStreamFrame(std::uint32_t messageId, const void* payload, std::uint32_t size);
    // The same for a frame already built (a queued send's block).
    SendStatus SendStreamBytes(const void* data, std::uint32_t size);
    // Sends a frame built in the send buffer to a datagram destination; what
    // sendto answers, or -1 when the buffer cannot grow.
    int SendDatagramFrame(std::uint32_t messageId, const void* payload, std::uint32_t size,
                          const NetAddress& destination);
    // Sends what waits, as far as the socket takes it (network thread, when
    // the socket is writable). False when the socket failed.
    bool FlushPending();
    bool HasPending() const { return m_PendingSize.load() != 0; }

    int socket;
    int socketType;
    std::uint8_t* receiveBuffer;
    std::uint32_t receiveCapacity;
    std::uint8_t* sendBuffer;
    std::uint32_t sendCapacity;
    PAL::Mutex* receiveMutex;
    PAL::Mutex* sendMutex;
    std::int32_t number;
    std::uint32_t flags;
    std::uint32_t optionMask;
    NetAddress localAddress;
    std::int32_t useCount;
    PAL::Mutex* useCountMutex;
    bool accepted;
    bool connectInProgress;
    bool connected;
    bool closing;
    NetAddress remoteAddress;

    // The manager that made the three mutexes.
    PAL::ThreadManager* threadManager;
    // A listening channel: its backlog (it keeps at most backlog + 4
    // accepted connections).
    bool listening;
    std::int32_t backlog;
    // Reassembly of what the network thread reads from this stream socket.
    Lum_Stream_Buffer streamBuffer;
    // Kept by the network thread (steady-clock milliseconds): when the
    // connection was accepted and when its socket last gave bytes.
    double acceptedAt;
    double lastReceivedAt;
    // An accepted connection's identity, unique over the program's run:
    // no session, this one or another, gives it again (NoConnection for the
    // session's own channels).
    ConnectionId id;
    // An accepted connection's admission (Lum_Session). It asks once, with
    // its first request: the network thread notes that request as it reads
    // it, before its event can reach the owner, and the owner's first answer
    // settles it (admitted, refused, or neither: passed over). The answer
    // and the time the connection began to end are written under the table
    // lock.
    enum RequestState
    {
        NotAsked,
        Asked,
        Answered,
    };
    std::atomic<int> requestState;
    bool admitted;
    // Refused, or its listener closed: it is closed once what was sent to
    // it has gone out and its peer has acknowledged it, at the latest a
    // bounded time after `endingAt`.
    bool ending;
    double endingAt;
    // A listening channel whose accept found no descriptor to take is not
    // tried again before this time (steady-clock milliseconds; 0: it is
    // not resting), or before a record of the session closes.
    double acceptRestUntil;

private:
    SendStatus SendLocked(const std::uint8_t* data, std::uint32_t size);

    // The rest of frames the socket did not take yet, sent before anything
    // later; guarded by the send mutex, its size readable without it.
    std::vector<std::uint8_t, Core::PoolAllocator<std::uint8_t>> m_Pending;
    std::uint32_t m_PendingOffset;
    std::atomic<std::uint32_t> m_PendingSize;
};

} // namespace Network
