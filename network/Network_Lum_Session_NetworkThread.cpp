// The network thread of a session: each pass completes close requests,
// starts non-blocking connects, sends queued frames, accepts connections and
// reads every watched socket, and turns what happens into events.

#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Network_Frame.h"
#include "Network_Lum_Session.h"

namespace Network
{

namespace
{
// A close that must wait for a record's users is tried again this soon.
const double CloseRetryMs = 1.0;
// An ending connection whose peer has not acknowledged what was sent to it
// yet is looked at again this soon (acknowledgements wake nothing).
const double AcknowledgementPollMs = 5.0;

// The identity the last accepted connection took, over the program's run:
// sessions share it, so that none gives one another gave.
std::atomic<ConnectionId> s_LastConnectionId{NoConnection};

// An accept that fails for want of a descriptor leaves its connection in
// the listen queue: trying again at once would fail again.
bool LacksDescriptor(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}
} // namespace

double Lum_Session::Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Lum_Session::NetworkThreadMain(PAL::Thread* thread)
{
    Lum_Session* session = static_cast<Lum_Session*>(thread->GetUserData());
    while (session->RunNetworkPass(thread))
    {
    }
    session->m_NetworkThreadRunning.store(false);
    session->SignalThreadEnd(session->m_NetworkThreadEnded);
}

bool Lum_Session::AddCandidate(SocketSet& set, CandidateList& list, Lum_Channel* record, Action action)
{
    // Every socket of the session fits a set: none is kept at or above
    // FD_SETSIZE, so each pass watches every socket, however many there are.
    if (record->socket < 0 || record->socket >= FD_SETSIZE)
        return false;
    FD_SET(record->socket, &set.set);
    list.push_back(Candidate{record, record->socket, action});
    if (record->socket > m_HighestSocket)
        m_HighestSocket = record->socket;
    return true;
}

bool Lum_Session::RunNetworkPass(PAL::Thread* thread)
{
    // 1. The table, for the bookkeeping steps only.
    m_ThreadManager->WriteLock(m_TableLock);
    if (!thread->IsRunning())
    {
        m_ThreadManager->UnlockRWLock(m_TableLock);
        return false;
    }

    // 2. Fresh sets and lists.
    FD_ZERO(&m_ReadSet.set);
    FD_ZERO(&m_WriteSet.set);
    FD_ZERO(&m_ExceptionSet.set);
    m_ReadList.clear();
    m_WriteList.clear();
    m_ExceptionList.clear();
    m_HighestSocket = -1;

    // 3 to 5. Requests.
    ServeCloseRequests(thread);
    ServeConnectRequests(thread);
    ServeSendRequests(thread);

    // Sockets holding the rest of a frame wait to be writable.
    for (ChannelTable* table : {&m_Channels, &m_Connections})
    {
        for (Lum_Channel* record : *table)
        {
            if (record->HasPending() && !record->closing)
                AddCandidate(m_WriteSet, m_WriteList, record, DoFlushPending);
        }
    }

    // Connections past their time close; the wait ends by the next such time.
    const double now = Now();
    double waitMs = ServeDeadlines(now);

    // 6. Watched sockets.
    for (ChannelTable* table : {&m_Channels, &m_Connections})
    {
        for (Lum_Channel* record : *table)
        {
            if ((record->flags & ChannelWatched) == 0 || record->closing)
                continue;
            Action action = DoReadDatagram;
            if (record->listening && record->acceptRestUntil > now)
            {
                // Its waiting connection would find no descriptor yet.
                waitMs = std::min(waitMs, record->acceptRestUntil - now);
                continue;
            }
            if (record->listening)
                action = DoAccept;
            else if (record->socketType == SocketStream && record->connected)
                action = DoReadStream;
            else if (record->socketType == SocketStream)
            {
                // Not connected (yet, or its connect failed): nothing to read.
                // Such a socket is always ready to read, so watching it would
                // spin this thread, and a read racing the caller's connect
                // could take the stream's first bytes.
                continue;
            }
            AddCandidate(m_ReadSet, m_ReadList, record, action);
        }
    }

    // Closes still waiting for a record's users are tried again soon.
    if (!m_CloseRequests.empty())
        waitMs = std::min(waitMs, CloseRetryMs);

    // 7.
    m_ThreadManager->UnlockRWLock(m_TableLock);
    m_NetworkPasses.fetch_add(1);

    // 8 and 9. One wait on the sockets and on the wake-up descriptor: an idle
    // session sleeps here until something happens, a request comes or the
    // next deadline is due.
    FD_SET(m_WakeFd, &m_ReadSet.set);
    const int highest = std::max(m_HighestSocket, m_WakeFd);
    waitMs = std::max(0.0, std::min(waitMs, double(IdleWaitCeilingMs)));
    const long waitMicroseconds = long(std::ceil(waitMs * 1000.0));
    timeval timeOut;
    timeOut.tv_sec = waitMicroseconds / 1000000;
    timeOut.tv_usec = waitMicroseconds % 1000000;
    const int ready = select(highest + 1, &m_ReadSet.set, &m_WriteSet.set, &m_ExceptionSet.set, &timeOut);
    if (ready <= 0)
        return true;
    if (FD_ISSET(m_WakeFd, &m_ReadSet.set))
    {
        std::uint64_t count = 0;
        ssize_t drained = ::read(m_WakeFd, &count, sizeof(count));
        (void)drained;
    }

    // 10. Reads.
    for (const Candidate& candidate : m_ReadList)
    {
        if (!FD_ISSET(candidate.socket, &m_ReadSet.set))
            continue;
        switch (candidate.action)
        {
        case DoAccept:
            AcceptConnection(thread, candidate.record);
            break;
        case DoReadStream:
            ReadStream(thread, candidate.record);
            break;
        default:
            ReceiveDatagram(thread, candidate.record);
            break;
        }
    }

    // 11. Writes.
    for (const Candidate& candidate : m_WriteList)
    {
        if (!FD_ISSET(candidate.socket, &m_WriteSet.set))
            continue;
        switch (candidate.action)
        {
        case DoFinishConnect:
            FinishConnect(thread, candidate.record);
            break;
        case DoSendRequested:
            SendQueued(thread, candidate.record);
            break;
        case DoFlushPending:
            if (!candidate.record->FlushPending())
                CloseRecordLater(candidate.record);
            break;
        default:
            break;
        }
    }

    // 12. Exceptions: only connects wait on them.
    for (const Candidate& candidate : m_ExceptionList)
    {
        if (FD_ISSET(candidate.socket, &m_ExceptionSet.set))
            FailConnect(thread, candidate.record);
    }
    return true;
}

double Lum_Session::ServeDeadlines(double now)
{
    double next = double(IdleWaitCeilingMs);
    const std::uint32_t admission = m_AdmissionTimeOutMs.load();
    const std::uint32_t midFrame = m_MidFrameTimeOutMs.load();
    for (ChannelTable* table : {&m_Channels, &m_Connections})
    {
        for (Lum_Channel* record : *table)
        {
            if (record->closing || record->listening || record->socketType != SocketStream ||
                (record->flags & ChannelWatched) == 0 || !record->connected)
                continue;
            double due = -1.0;
            if (record->ending)
            {
                // Closed once everything sent to it has gone out and the peer
                // has acknowledged it: a reset after that (a peer that goes
                // on sending) takes nothing from it. However late the
                // refusal (or the listener's close) came, the peer has one
                // admission time from it to take what it was sent.
                int unacknowledged = 0;
                if (!record->HasPending() &&
                    (ioctl(record->socket, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged <= 0))
                {
                    QueueClose(record);
                    continue;
                }
                if (!record->HasPending())
                    next = std::min(next, AcknowledgementPollMs);
                due = record->endingAt + double(admission != 0 ? admission : DefaultEndingTimeOutMs);
            }
            else if (record->accepted && admission != 0 && !record->admitted)
            {
                // The admission time closes a connection that has not asked
                // in time; one whose request arrived whole waits for its
                // answer, however long its owner takes to decide.
                due = record->acceptedAt + double(admission);
                if (due <= now && HoldsRequest(record))
                    due = -1.0;
            }
            if (midFrame != 0 && record->streamBuffer.GetHeldBytes() != 0)
            {
                const double stalled = record->lastReceivedAt + double(midFrame);
                due = due < 0.0 ? stalled : std::min(due, stalled);
            }
            if (due < 0.0)
                continue;
            if (due <= now)
                QueueClose(record);
            else
                next = std::min(next, due - now);
        }
    }
    return next;
}

bool Lum_Session::IsRequest(std::uint32_t messageId) const
{
    const std::uint32_t request = m_AdmissionRequestId.load();
    return request == AnyMessageId || messageId == request;
}

bool Lum_Session::HoldsRequest(const Lum_Channel* record) const
{
    // Read: its event may wait in the queue for the owner's answer. Once
    // answered, the connection has had its one request: later ones, read
    // or waiting, ask for nothing.
    const int state = record->requestState.load();
    if (state != Lum_Channel::NotAsked)
        return state == Lum_Channel::Asked;
    // Arrived whole but not read yet (connections are accepted before they
    // are read in a pass): the frame's header is held or waiting in the
    // socket, and the bytes held and waiting reach the length it declares.
    // A request that has only partly arrived asks for nothing yet, so bytes
    // that never finish a request cannot hold a place.
    std::uint8_t header[FrameHeaderSize];
    const std::uint32_t held = record->streamBuffer.GetHeldBytes();
    std::uint32_t known = record->streamBuffer.CopyHeldBytes(header, sizeof(header));
    if (known < sizeof(header))
    {
        const ssize_t peeked =
            recv(record->socket, header + known, sizeof(header) - known, MSG_PEEK | MSG_DONTWAIT);
        if (peeked > 0)
            known += std::uint32_t(peeked);
    }
    if (known < sizeof(header) || !IsRequest(ReadFrameWord(header)))
        return false;
    const std::uint32_t length = ReadFrameWord(header + 4);
    if (!IsAcceptableFrameLength(length))
        return false;
    int waiting = 0;
    if (ioctl(record->socket, FIONREAD, &waiting) != 0 || waiting < 0)
        waiting = 0;
    return std::uint64_t(held) + std::uint64_t(waiting) >= length;
}

Lum_Channel* Lum_Session::ChooseEviction(std::int32_t number) const
{
    // The table holds connections in the order they came: the oldest that
    // asks for nothing, or whose refusal has gone out (it closes anyway).
    for (Lum_Channel* record : m_Connections)
    {
        if (record->number != number || record->closing || record->admitted)
            continue;
        if (record->ending ? !record->HasPending() : !HoldsRequest(record))
            return record;
    }
    return nullptr;
}

// Step 3 (table lock held).
void Lum_Session::ServeCloseRequests(PAL::Thread* thread)
{
    for (RequestList::iterator it = m_CloseRequests.begin(); it != m_CloseRequests.end();)
    {
        const Lum_Event& request = *it;
        const bool connection = request.failed != 0;
        ChannelTable& table = connection ? m_Connections : m_Channels;
        ChannelTable::iterator found = table.begin();
        for (; found != table.end(); ++found)
        {
            if ((*found)->number != request.channelNumber)
                continue;
            if (!connection)
                break;
            if (request.connection != NoConnection ? (*found)->id == request.connection
                                                   : (*found)->remoteAddress.SamePeer(request.address))
                break;
        }
        if (found == table.end())
        {
            if (request.done != nullptr)
                request.done->store(true);
            it = m_CloseRequests.erase(it);
            continue;
        }
        Lum_Channel* record = *found;
        // The socket stays open while anyone uses the record: a descriptor
        // closed under a user could be reused at once by another socket.
        // An ending connection's peer reads what it was sent, then the end.
        const bool unused = record->GetUseCount() <= 0;
        if (unused && record->ending)
            record->EndStream();
        if (!unused || !record->CloseSocket())
        {
            ++it;
            continue;
        }
        Lum_Event closed;
        closed.kind = connection ? ConnectionClosed : ChannelClosed;
        closed.channelNumber = record->number;
        closed.address = record->remoteAddress;
        closed.connection = record->id;
        table.erase(found);
        FreeRecord(record);
        if (request.done != nullptr)
            request.done->store(true);
        it = m_CloseRequests.erase(it);
        PostEvent(closed, thread);
        // A descriptor is free: resting listeners may take their
        // connections now.
        for (Lum_Channel* channel : m_Channels)
            channel->acceptRestUntil = 0.0;
    }
}

// Step 4 (table lock held).
void Lum_Session::ServeConnectRequests(PAL::Thread* thread)
{
    for (RequestList::iterator it = m_ConnectRequests.begin(); it != m_ConnectRequests.end();)
    {
        Lum_Channel* record = FindChannel(it->channelNumber);
        Lum_Event result;
        result.kind = ConnectResult;
        result.channelNumber = it->channelNumber;
        result.address = it->address;
        result.failed = 1;
        if (record == nullptr)
        {
            it = m_ConnectRequests.erase(it);
            PostEvent(result, thread);
            continue;
        }
        if (!record->connectInProgress)
        {
            record->connectInProgress = true;
            CheckDestination(it->address, "connect");
            const int started = connect(record->socket, reinterpret_cast<const sockaddr*>(&it->address.GetSocketAddress()),
                                        sizeof(sockaddr_in));
            if (started != 0 && errno != EINPROGRESS && errno != EINTR)
            {
                record->connectInProgress = false;
                it = m_ConnectRequests.erase(it);
                PostEvent(result, thread);
                continue;
            }
        }
        // A connect completes as writable; a refused one too.
        AddCandidate(m_WriteSet, m_WriteList, record, DoFinishConnect);
        AddCandidate(m_ExceptionSet, m_ExceptionList, record, DoFinishConnect);
        ++it;
    }
}

// Step 5 (table lock held).
void Lum_Session::ServeSendRequests(PAL::Thread* thread)
{
    for (RequestList::iterator it = m_SendRequests.begin(); it != m_SendRequests.end();)
    {
        Lum_Channel* record = FindChannel(it->channelNumber);
        Lum_Channel* target = record;
        if (it->connection != NoConnection)
        {
            // A send to one accepted connection goes to it or nowhere.
            target = record != nullptr ? FindConnection(it->connection) : nullptr;
        }
        else if (record != nullptr && record->socketType == SocketStream)
        {
            if (record->connectInProgress)
            {
                ++it;
                continue;
            }
            if (!record->connected)
            {
                // The last accepted connection of that peer.
                target = nullptr;
                for (Lum_Channel* connection : m_Connections)
                {
                    if (connection->number == record->number && !connection->closing &&
                        connection->remoteAddress.SamePeer(it->address))
                        target = connection;
                }
            }
            else if (!record->remoteAddress.SamePeer(it->address))
                target = nullptr;
        }
        if (target == nullptr)
        {
            Lum_Event result;
            result.kind = SendResult;
            result.channelNumber = it->channelNumber;
            result.address = it->address;
            result.failed = 1;
            FreeBlock(it->data);
            it = m_SendRequests.erase(it);
            PostEvent(result, thread);
            continue;
        }
        bool listed = false;
        for (const Candidate& candidate : m_WriteList)
            listed = listed || (candidate.record == target && candidate.action == DoSendRequested);
        if (!listed)
            AddCandidate(m_WriteSet, m_WriteList, target, DoSendRequested);
        ++it;
    }
}

// Step 10, a listening socket.
void Lum_Session::AcceptConnection(PAL::Thread* thread, Lum_Channel* listener)
{
    sockaddr_in peer;
    std::memset(&peer, 0, sizeof(peer));
    socklen_t length = sizeof(peer);
    // The accepted socket keeps the listener's blocking mode.
    const int flags = (listener->optionMask & OptionNonBlocking) != 0 ? SOCK_NONBLOCK : 0;
    const int socket = accept4(listener->socket, reinterpret_cast<sockaddr*>(&peer), &length, flags);

    Lum_Event accepted;
    accepted.kind = ConnectionAccepted;
    accepted.channelNumber = listener->number;
    accepted.failed = 1;
    if (socket == -1)
    {
        const int error = errno;
        if (LacksDescriptor(error))
        {
            if (LockTable(true))
            {
                RestListener(thread, listener);
                UnlockTable();
            }
        }
        else if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
            PostEvent(accepted, thread);
        return;
    }
    accepted.address.GetSocketAddress() = peer;
    accepted.address.RefreshText();
    // A descriptor beyond the set's range could never be watched.
    if (socket >= FD_SETSIZE || !LockTable(true))
    {
        ::close(socket);
        PostEvent(accepted, thread);
        return;
    }
    Lum_Channel* record = nullptr;
    // A listener keeps at most its backlog and four more connections.
    const bool room = CountConnections(listener->number) < listener->backlog + 4 || MakeRoom(listener->number);
    if (room)
        record = NewRecord();
    if (record == nullptr)
    {
        UnlockTable();
        ::close(socket);
        PostEvent(accepted, thread);
        return;
    }
    record->number = listener->number;
    record->socketType = listener->socketType;
    record->flags = listener->flags;
    record->optionMask = listener->optionMask;
    record->localAddress = listener->localAddress;
    record->accepted = true;
    record->connected = true;
    record->socket = socket;
    record->remoteAddress = accepted.address;
    record->id = s_LastConnectionId.fetch_add(1) + 1;
    record->acceptedAt = Now();
    record->lastReceivedAt = record->acceptedAt;
    m_Connections.push_back(record);
    // Taken in the pass in which its listener was closed: it ends with the
    // listener's other connections.
    if (listener->closing)
        BeginEnding(record);
    accepted.channel = record;
    accepted.connection = record->id;
    accepted.failed = 0;
    PostEvent(accepted, thread);
    UnlockTable();
}

bool Lum_Session::MakeRoom(std::int32_t number)
{
    // Only with admission: the oldest connection that may go.
    if (m_AdmissionTimeOutMs.load() == 0)
        return false;
    Lum_Channel* evicted = ChooseEviction(number);
    if (evicted != nullptr)
        QueueClose(evicted);
    return evicted != nullptr;
}

void Lum_Session::RestListener(PAL::Thread* thread, Lum_Channel* listener)
{
    // The listener is not watched while it rests: one failure a rest.
    if (listener->closing)
        return;
    // Room as at the bound: the connection that goes gives its descriptor,
    // and its close ends the rest.
    MakeRoom(listener->number);
    listener->acceptRestUntil = Now() + double(AcceptRestMs);
    Lum_Event failed;
    failed.kind = ConnectionAccepted;
    failed.channelNumber = listener->number;
    failed.failed = 1;
    PostEvent(failed, thread);
}

void Lum_Session::PostFrames(PAL::Thread* thread, Lum_Channel* record, Lum_Stream_Buffer::BlockList& blocks)
{
    // The frames of one read enter the queue under one hold of its mutex.
    m_FrameEvents.clear();
    for (const Lum_Stream_Buffer::Block& block : blocks)
    {
        m_FrameEvents.emplace_back();
        Lum_Event& received = m_FrameEvents.back();
        received.kind = DataReceived;
        received.callback = m_Callback;
        received.session = this;
        received.channelNumber = record->number;
        received.channel = record;
        received.address = record->remoteAddress;
        received.connection = record->id;
        received.AttachBlock(block.first, block.second);
    }
    blocks.clear();
    std::size_t posted = 0;
    const Lum_Event_Dispatcher::PostResult result =
        m_Dispatcher.PostEvents(m_FrameEvents.data(), m_FrameEvents.size(), thread, posted);
    for (std::size_t i = posted; i < m_FrameEvents.size(); ++i)
        FreeBlock(m_FrameEvents[i].data);
    m_FrameEvents.clear();
    // A stream cannot skip a frame: one that does not fit ends it.
    if (result == Lum_Event_Dispatcher::Full)
        CloseRecordLater(record);
}

bool Lum_Session::ReceiveStreamFrames(Lum_Channel* record, Lum_Stream_Buffer::BlockList& out)
{
    // The reassembly state is the record's own: it goes with the record, so
    // a descriptor the system reuses starts afresh.
    return record->streamBuffer.ReceiveFrames(record->socket, out) != Lum_Stream_Buffer::Open;
}

// Step 10, a connected stream socket.
void Lum_Session::ReadStream(PAL::Thread* thread, Lum_Channel* record)
{
    const std::uint32_t heldBefore = record->streamBuffer.GetHeldBytes();
    const bool closed = ReceiveStreamFrames(record, m_FrameBlocks);
    // Any bytes count as life: a frame that grows is not stalled.
    if (!m_FrameBlocks.empty() || record->streamBuffer.GetHeldBytes() != heldBefore)
        record->lastReceivedAt = Now();
    // A connection's first request is noted before its event can reach the
    // owner, whose answer settles it; later ones ask for nothing.
    if (record->accepted && record->requestState.load() == Lum_Channel::NotAsked)
    {
        for (const Lum_Stream_Buffer::Block& block : m_FrameBlocks)
        {
            if (!IsRequest(ReadFrameWord(block.first)))
                continue;
            int notAsked = Lum_Channel::NotAsked;
            record->requestState.compare_exchange_strong(notAsked, Lum_Channel::Asked);
            break;
        }
    }
    PostFrames(thread, record, m_FrameBlocks);
    if (closed)
        CloseRecordLater(record);
}

// Step 10, any other watched socket: one datagram.
void Lum_Session::ReceiveDatagram(PAL::Thread* thread, Lum_Channel* record)
{
    std::uint8_t* block = nullptr;
    std::uint32_t totalLength = 0;
    Lum_Event event;
    m_ThreadManager->LockMutex(record->receiveMutex);
    const long received = record->ReceiveDatagramFrame(block, totalLength, event.address);
    const int error = errno;
    m_ThreadManager->UnlockMutex(record->receiveMutex);

    if (received < 0)
    {
        // The host's datagram channel ignores its errors; a reset closes any
        // other one.
        if (record->number != 4 && error == ECONNRESET)
            CloseRecordLater(record);
        return;
    }
    // Malformed datagrams are dropped; the channel stays open.
    if (block == nullptr)
        return;
    event.kind = DataReceived;
    event.channelNumber = record->number;
    event.channel = record;
    event.AttachBlock(block, totalLength);
    if (PostEvent(event, thread) == Lum_Event_Dispatcher::Full)
        m_Dispatcher.CountDrop();
}

// Step 11, a connect in progress turned writable: done, or refused.
void Lum_Session::FinishConnect(PAL::Thread* thread, Lum_Channel* record)
{
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(record->socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (!LockTable(true))
        return;
    Lum_Event result;
    result.kind = ConnectResult;
    result.channelNumber = record->number;
    RequestList::iterator request = m_ConnectRequests.begin();
    while (request != m_ConnectRequests.end() && request->channelNumber != record->number)
        ++request;
    if (request != m_ConnectRequests.end())
        result.address = request->address;
    if (error == 0)
    {
        record->connectInProgress = false;
        record->connected = true;
        record->remoteAddress = result.address;
        if (request != m_ConnectRequests.end())
            m_ConnectRequests.erase(request);
        result.channel = record;
        result.failed = 0;
    }
    else
    {
        record->connectInProgress = false;
        record->connected = false;
        for (RequestList::iterator it = m_ConnectRequests.begin(); it != m_ConnectRequests.end();)
            it = it->channelNumber == record->number ? m_ConnectRequests.erase(it) : ++it;
        result.failed = 1;
    }
    PostEvent(result, thread);
    UnlockTable();
}

// Step 12.
void Lum_Session::FailConnect(PAL::Thread* thread, Lum_Channel* record)
{
    if (!LockTable(true))
        return;
    if (record->connectInProgress)
    {
        record->connectInProgress = false;
        record->connected = false;
        for (RequestList::iterator it = m_ConnectRequests.begin(); it != m_ConnectRequests.end();)
            it = it->channelNumber == record->number ? m_ConnectRequests.erase(it) : ++it;
        Lum_Event result;
        result.kind = ConnectResult;
        result.channelNumber = record->number;
        result.address = record->remoteAddress;
        result.failed = 1;
        PostEvent(result, thread);
    }
    UnlockTable();
}

// Step 11, a queued frame for this socket.
void Lum_Session::SendQueued(PAL::Thread* thread, Lum_Channel* record)
{
    if (!LockTable(true))
        return;
    Lum_Event request;
    bool found = false;
    for (RequestList::iterator it = m_SendRequests.begin(); it != m_SendRequests.end(); ++it)
    {
        if (it->channelNumber != record->number)
            continue;
        if (it->connection != NoConnection
                ? it->connection != record->id
                : record->socketType == SocketStream && !record->remoteAddress.SamePeer(it->address))
            continue;
        request = *it;
        m_SendRequests.erase(it);
        found = true;
        break;
    }
    UnlockTable();
    if (!found)
        return;

    bool sent;
    if (record->socketType == SocketStream)
    {
        const Lum_Channel::SendStatus status = record->SendStreamBytes(request.data, request.totalLength);
        sent = status == Lum_Channel::Sent || status == Lum_Channel::Kept;
        if (status == Lum_Channel::Overflow)
            CloseRecordLater(record);
    }
    else
        sent = record->RawSendTo(request.data, int(request.totalLength), request.address, MSG_DONTWAIT) >= 0;
    FreeBlock(request.data);

    Lum_Event result;
    result.kind = SendResult;
    result.channelNumber = request.channelNumber;
    result.address = request.address;
    result.failed = sent ? 0 : 1;
    PostEvent(result, thread);
}

} // namespace Network
