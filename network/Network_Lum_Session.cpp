/*
 * Runs a session's life cycle and its caller-side requests. Open resolves the local host, starts
 * the dispatcher, makes the table lock, the exit mutex and condition and the eventfd, and only
 * then starts the network thread; Close waits out both threads and undoes the rest. Callers never
 * wait on sockets: they find a record under the table lock, mark it or queue a request, release
 * the lock and write to the wake descriptor so the network thread serves it. Events reach the
 * callback either at once on the calling thread through Deliver, or through PostEvent into the
 * dispatcher's queue. Methods that take the table lock fail once Close has destroyed it.
 */
#include "Network_Lum_Session.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Network_Frame.h"

namespace Network
{

namespace
{
bool IsLoopback(std::uint32_t address)
{
    // The address is in network order: ntohl moves its first octet into the top byte, so any
    // 127.x.y.z gives 127 after the shift.
    return (ntohl(address) >> 24) == 127;
}

// The first interface that is up, not loopback, with an IPv4 address.
bool FindInterfaceAddress(std::uint32_t& address)
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool found = false;
    // The loop stops right after the first match, so address holds that interface's address, still
    // in network order.
    for (ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        found = true;
    }
    // Reached on every path after a successful getifaddrs, so the list is always released.
    freeifaddrs(interfaces);
    return found;
}
} // namespace

Lum_Session::Lum_Session()
    : m_ThreadManager(&m_Dispatcher.GetThreadManager()), m_Open(false), m_PasswordProtected(false), m_Hosting(false),
      m_NetworkPriority(0), m_ListenBacklog(0), m_NetworkThread(nullptr), m_BroadcastThread(nullptr),
      m_TableLock(nullptr), m_ExitMutex(nullptr), m_ExitCondition(nullptr), m_NetworkThreadEnded(false),
      m_BroadcastThreadEnded(false), m_NetworkThreadRunning(false), m_NetworkIntervalMs(1), m_WakeFd(-1),
      m_AdmissionTimeOutMs(0), m_AdmissionRequestId(AnyMessageId), m_MidFrameTimeOutMs(DefaultMidFrameTimeOutMs),
      m_NetworkPasses(0), m_Callback(nullptr), m_ReceiveTimeOutMs(DefaultReceiveTimeOutMs), m_Broadcast(nullptr),
      m_Context(nullptr), m_HighestSocket(-1)
{
}

Lum_Session::~Lum_Session()
{
    Close();
}

// ---------------------------------------------------------------------------
// Opening and closing

bool Lum_Session::ResolveLocalHost()
{
    // The buffer is zeroed and one byte is held back, so the name stays terminated even when
    // gethostname truncates it.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return false;
    m_HostName = name;

    std::uint32_t address = 0;
    // A set, non-empty variable replaces the host name's address: dotted IPv4 text is taken as it
    // is, anything else goes to the system resolver, and no loopback replacement follows.
    const char* forced = std::getenv("LUMORA_NET_HOST");
    if (forced != nullptr && forced[0] != '\0')
    {
        in_addr parsed;
        if (inet_aton(forced, &parsed) != 0)
            address = parsed.s_addr;
        else if (!ResolveHostBySystem(forced, address))
            return false;
    }
    else
    {
        if (!ResolveHostBySystem(name, address))
            return false;
        // Host names often map to a loopback address that other machines
        // cannot reach: an interface of the local network serves them.
        std::uint32_t reachable = 0;
        if (IsLoopback(address) && FindInterfaceAddress(reachable))
            address = reachable;
    }
    // Reset first so nothing of an earlier address survives; the text is refreshed before it is
    // copied out.
    m_HostAddress = NetAddress();
    m_HostAddress.SetIPv4(address);
    m_HostAddress.RefreshText();
    m_HostAddressText = m_HostAddress.GetHostText();
    return true;
}

bool Lum_Session::Open(const Core::String& name, const Core::String& password, bool passwordProtected,
                       Lum_Event_Callback callback, int networkPriority, bool createWorker, int maxEventThreads,
                       std::uint32_t workerSleepMs, std::uint32_t networkIntervalMs)
{
    // A session opens once: the manager makes a new one for every opening.
    if (m_Open.load() || m_TableLock != nullptr || m_Dispatcher.GetMode() != 0 || m_NetworkThreadEnded)
        return false;
    // Resolution comes first, so a failed resolution has started nothing and needs no clean-up.
    if (!ResolveLocalHost())
        return false;
    if (!m_Dispatcher.Initialize(&Lum_Session::Dispatch, createWorker, maxEventThreads, networkPriority,
                                 workerSleepMs))
    {
        m_Dispatcher.StopWorker();
        return false;
    }
    m_TableLock = m_ThreadManager->CreateRWLock();
    m_ExitMutex = m_ThreadManager->CreateMutex(PAL::MutexDefault);
    m_ExitCondition = m_ThreadManager->CreateCondition();
    // Non-blocking, so writing to a full counter fails instead of blocking WakeNetworkThread;
    // close-on-exec keeps it out of child processes.
    m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    m_Callback = callback;
    m_NetworkPriority = networkPriority;
    m_Name = name;
    m_Password = password;
    m_NetworkIntervalMs = networkIntervalMs;
    m_PasswordProtected = passwordProtected;

    // The thread is started only when every resource exists and the wake descriptor fits in an
    // fd_set, since the thread waits on it through the socket sets.
    if (m_TableLock != nullptr && m_ExitMutex != nullptr && m_ExitCondition != nullptr && m_WakeFd >= 0 &&
        m_WakeFd < FD_SETSIZE)
    {
        // Set before the thread starts, so a RequestClose waiting on it does not see false while
        // the thread is still starting.
        m_NetworkThreadRunning.store(true);
        m_NetworkThread = m_ThreadManager->CreateThread(&NetworkThreadMain, nullptr, this, networkPriority, false);
    }
    // Every failure above lands here: each resource is destroyed and its pointer reset (the
    // destroy calls may receive null for those never made), and the callback is dropped.
    if (m_NetworkThread == nullptr)
    {
        m_NetworkThreadRunning.store(false);
        m_Dispatcher.StopWorker();
        m_ThreadManager->DestroyCondition(m_ExitCondition);
        m_ThreadManager->DestroyMutex(m_ExitMutex);
        m_ThreadManager->DestroyRWLock(m_TableLock);
        m_ExitCondition = nullptr;
        m_ExitMutex = nullptr;
        m_TableLock = nullptr;
        m_Callback = nullptr;
        if (m_WakeFd >= 0)
            ::close(m_WakeFd);
        m_WakeFd = -1;
        return false;
    }
    // Set only once the thread runs, so OpenChannel refuses channels until then; SessionOpened
    // goes straight to the callback on this thread.
    m_Open.store(true);

    Lum_Event opened;
    opened.kind = SessionOpened;
    Deliver(opened);
    return true;
}

void Lum_Session::SignalThreadEnd(bool& endedFlag)
{
    // The flag changes under the exit mutex that Close holds around its check, so the signal
    // cannot fall between Close's check and its wait.
    m_ThreadManager->LockMutex(m_ExitMutex);
    endedFlag = true;
    m_ThreadManager->SignalCondition(m_ExitCondition, true);
    m_ThreadManager->UnlockMutex(m_ExitMutex);
}

bool Lum_Session::Close()
{
    bool wasOpen = true;
    // Only one of several concurrent Close calls gets past the exchange; the others, and any call
    // on a session not open, return false.
    if (!m_Open.compare_exchange_strong(wasOpen, false))
        return false;

    // Both threads are waited out (each signals as its last act), so nothing
    // touches a record or a lock after this.
    if (m_BroadcastThread != nullptr)
    {
        m_ThreadManager->LockMutex(m_ExitMutex);
        // The stop is asked with the exit mutex held; WaitCondition releases it while waiting, so
        // the thread can take it to set its ended flag.
        m_ThreadManager->StopThread(m_BroadcastThread);
        while (!m_BroadcastThreadEnded)
            m_ThreadManager->WaitCondition(m_ExitCondition, m_ExitMutex);
        m_ThreadManager->UnlockMutex(m_ExitMutex);
        m_BroadcastThread = nullptr;
        m_Broadcast = nullptr;
    }
    m_ThreadManager->LockMutex(m_ExitMutex);
    m_ThreadManager->StopThread(m_NetworkThread);
    // The wake pulls the network thread out of its wait so it sees the stop instead of waiting out
    // its idle ceiling.
    WakeNetworkThread();
    while (!m_NetworkThreadEnded)
        m_ThreadManager->WaitCondition(m_ExitCondition, m_ExitMutex);
    m_ThreadManager->UnlockMutex(m_ExitMutex);
    m_NetworkThread = nullptr;

    // Both threads have ended, so the write lock only excludes callers still reaching into the
    // tables.
    m_ThreadManager->WriteLock(m_TableLock);
    // While the dispatcher is stopping, closings are not posted at all; otherwise each goes in
    // unbounded, so a full queue cannot drop it.
    const bool stopping = m_Dispatcher.IsStopping();
    for (ChannelTable* table : {&m_Channels, &m_Connections})
    {
        const bool connections = table == &m_Connections;
        for (Lum_Channel* record : *table)
        {
            // A connection's peer reads what reached its socket, then the
            // end, rather than a reset that drops it.
            if (connections)
                record->EndStream();
            record->CloseSocket();
            // The event copies number, address and identity before FreeRecord deletes the record.
            Lum_Event closed;
            closed.kind = connections ? ConnectionClosed : ChannelClosed;
            closed.channelNumber = record->number;
            closed.address = record->remoteAddress;
            closed.connection = record->id;
            FreeRecord(record);
            if (!stopping)
                PostEvent(closed, nullptr, true);
        }
        table->clear();
    }
    // Waiters in RequestClose are released: the records they wait for went with the tables.
    for (Lum_Event& request : m_CloseRequests)
    {
        if (request.done != nullptr)
            request.done->store(true);
    }
    m_CloseRequests.clear();
    m_ConnectRequests.clear();
    // Queued sends still hold their data blocks, which are freed since no thread will send them.
    for (Lum_Event& request : m_SendRequests)
        FreeBlock(request.data);
    m_SendRequests.clear();
    m_Hosting = false;
    m_ThreadManager->UnlockRWLock(m_TableLock);

    // The worker stops before the drain, so queued events, closings included, are delivered on
    // this thread before SessionClosed.
    m_Dispatcher.StopWorker();
    m_Dispatcher.DrainAll();

    // Destroyed only after their last use above; m_NetworkThreadEnded stays true, so Open refuses
    // on this session afterwards.
    m_ThreadManager->DestroyRWLock(m_TableLock);
    m_ThreadManager->DestroyMutex(m_ExitMutex);
    m_ThreadManager->DestroyCondition(m_ExitCondition);
    m_TableLock = nullptr;
    m_ExitMutex = nullptr;
    m_ExitCondition = nullptr;
    ::close(m_WakeFd);
    m_WakeFd = -1;

    Lum_Event closed;
    closed.kind = SessionClosed;
    Deliver(closed);
    return true;
}

// ---------------------------------------------------------------------------
// Events

bool Lum_Session::Dispatch(Lum_Event* event)
{
    // For received data the callback's result decides the block: true, or no callback, frees it
    // and detaches it from the event and returns true; false keeps the block on the event and
    // returns false. For other kinds the callback's result is ignored and true is returned.
    if (event->kind == DataReceived)
    {
        const bool release = event->callback == nullptr || event->callback(event);
        if (release)
        {
            FreeBlock(event->data);
            event->DetachBlock();
        }
        return release;
    }
    if (event->callback != nullptr)
        event->callback(event);
    return true;
}

void Lum_Session::Deliver(Lum_Event event)
{
    // The copy is stamped with the session and callback and dispatched on the calling thread,
    // bypassing the queue.
    event.session = this;
    event.callback = m_Callback;
    Dispatch(&event);
}

Lum_Event_Dispatcher::PostResult Lum_Session::PostEvent(Lum_Event event, PAL::Thread* producer, bool unbounded)
{
    event.session = this;
    event.callback = m_Callback;
    // Closings are bounded by the sockets there are; they always go in, so
    // that a full queue never hides a lost connection.
    if (event.kind == ChannelClosed || event.kind == ConnectionClosed)
        unbounded = true;
    const Lum_Event_Dispatcher::PostResult result = m_Dispatcher.PostEvent(event, producer, unbounded);
    // Any result but Posted means the queue did not take the event, so its block is freed here.
    if (result != Lum_Event_Dispatcher::Posted)
        FreeBlock(event.data);
    return result;
}

void Lum_Session::PumpEvents(int limitMs, int idleMs, int* dispatched, int* remaining)
{
    m_Dispatcher.Pump(limitMs, idleMs, dispatched, remaining);
}

void Lum_Session::DispatchEvents(EventList& events)
{
    // Blocks that Dispatch releases are detached, so a later ClearEvents does not free them again.
    for (Lum_Event& event : events)
        Dispatch(&event);
}

void Lum_Session::ClearEvents(EventList& events)
{
    for (Lum_Event& event : events)
        FreeBlock(event.data);
    events.clear();
}

// ---------------------------------------------------------------------------
// Tables

bool Lum_Session::LockTable(bool write) const
{
    // False before Open made the lock or after Close destroyed it; callers treat that as a failed
    // request.
    if (m_TableLock == nullptr)
        return false;
    return write ? m_ThreadManager->WriteLock(m_TableLock) : m_ThreadManager->ReadLock(m_TableLock);
}

void Lum_Session::UnlockTable() const
{
    // Only after a LockTable call that returned true.
    m_ThreadManager->UnlockRWLock(m_TableLock);
}

Lum_Channel* Lum_Session::FindChannel(std::int32_t number) const
{
    for (Lum_Channel* record : m_Channels)
    {
        // Records marked closing are skipped by every look-up, so a number being closed counts as
        // free and can be opened again before the network thread removes the old record.
        if (record->number == number && !record->closing)
            return record;
    }
    return nullptr;
}

Lum_Channel* Lum_Session::FindConnection(std::int32_t number, const NetAddress& peer) const
{
    for (Lum_Channel* record : m_Connections)
    {
        // Table order decides: with two connections of one peer on a number, the earlier one is
        // returned.
        if (record->number == number && !record->closing && record->remoteAddress.SamePeer(peer))
            return record;
    }
    return nullptr;
}

Lum_Channel* Lum_Session::FindConnection(ConnectionId connection) const
{
    for (Lum_Channel* record : m_Connections)
    {
        if (record->id == connection && !record->closing)
            return record;
    }
    return nullptr;
}

int Lum_Session::CountConnections(std::int32_t number) const
{
    int count = 0;
    for (Lum_Channel* record : m_Connections)
    {
        // Connections already closing are not counted.
        if (record->number == number && !record->closing)
            ++count;
    }
    return count;
}

Lum_Channel* Lum_Session::NewRecord()
{
    Lum_Channel* record = LUMORA_NEW Lum_Channel;
    record->threadManager = m_ThreadManager;
    record->receiveMutex = m_ThreadManager->CreateMutex(PAL::MutexDefault);
    record->sendMutex = m_ThreadManager->CreateMutex(PAL::MutexDefault);
    record->useCountMutex = m_ThreadManager->CreateMutex(PAL::MutexDefault);
    // All three mutexes must exist; otherwise the partly made record is freed at once, destroying
    // whichever were made, and null returned.
    if (record->receiveMutex == nullptr || record->sendMutex == nullptr || record->useCountMutex == nullptr)
    {
        FreeRecord(record);
        return nullptr;
    }
    return record;
}

void Lum_Session::FreeRecord(Lum_Channel* record)
{
    m_ThreadManager->DestroyMutex(record->receiveMutex);
    m_ThreadManager->DestroyMutex(record->sendMutex);
    m_ThreadManager->DestroyMutex(record->useCountMutex);
    delete record;
}

void Lum_Session::QueueClose(Lum_Channel* record, std::atomic<bool>* done)
{
    // A repeat close queues nothing, and a done flag passed with it is never set.
    if (record->closing)
        return;
    record->closing = true;
    if (record->listening)
    {
        // Nothing is hosted on it any more: its connections, admitted or
        // not, end, once what was sent to them has gone out.
        for (Lum_Channel* connection : m_Connections)
        {
            // Connections already closing keep the close they have; the others start their ending
            // stage.
            if (connection->number == record->number && !connection->closing)
                BeginEnding(connection);
        }
    }
    Lum_Event request;
    request.kind = CloseRequest;
    request.channelNumber = record->number;
    // The request tells the network thread whether it names an accepted connection (1) or a
    // channel (0).
    request.failed = record->accepted ? 1 : 0;
    if (record->accepted)
    {
        // By its identity: another connection of the same peer may stand
        // before it in the table.
        request.address = record->remoteAddress;
        request.connection = record->id;
    }
    request.done = done;
    m_CloseRequests.push_back(request);
}

void Lum_Session::BeginEnding(Lum_Channel* record)
{
    // An answer that comes after this reaches nothing.
    record->requestState.store(Lum_Channel::Answered);
    // The ending time is taken once, so a second call keeps the first deadline.
    if (record->ending)
        return;
    record->ending = true;
    record->endingAt = Now();
}

void Lum_Session::CloseRecordLater(Lum_Channel* record)
{
    // If the lock is gone, Close is already freeing every record in the tables.
    if (!LockTable(true))
        return;
    QueueClose(record);
    UnlockTable();
    WakeNetworkThread();
}

void Lum_Session::WakeNetworkThread()
{
    if (m_WakeFd < 0)
        return;
    const std::uint64_t one = 1;
    // A full counter already wakes the thread: the write may fail then.
    ssize_t written = ::write(m_WakeFd, &one, sizeof(one));
    (void)written;
}

void Lum_Session::SetAdmissionTimeOut(std::uint32_t milliseconds)
{
    // The wake makes the network thread work out its deadlines again with the new value.
    m_AdmissionTimeOutMs.store(milliseconds);
    WakeNetworkThread();
}

void Lum_Session::SetMidFrameTimeOut(std::uint32_t milliseconds)
{
    m_MidFrameTimeOutMs.store(milliseconds);
    WakeNetworkThread();
}

bool Lum_Session::AdmitConnection(ConnectionId connection)
{
    return AnswerRequest(connection, Admitted);
}

bool Lum_Session::RefuseConnection(ConnectionId connection)
{
    return AnswerRequest(connection, Refused);
}

bool Lum_Session::IgnoreRequest(ConnectionId connection)
{
    return AnswerRequest(connection, Ignored);
}

bool Lum_Session::AnswerRequest(ConnectionId connection, Answer answer)
{
    if (!LockTable(true))
        return false;
    Lum_Channel* record = FindConnection(connection);
    // The first answer settles the request; the network thread notes a
    // request only while none has come.
    const bool answered =
        record != nullptr && record->requestState.exchange(Lum_Channel::Answered) != Lum_Channel::Answered;
    if (answered)
    {
        // Only Admitted sets the flag; Ignored leaves it false and does not end the connection.
        record->admitted = answer == Admitted;
        if (answer == Refused)
            BeginEnding(record);
    }
    UnlockTable();
    // The network thread closes a refused connection once its answer is out,
    // and one whose request was passed over once its admission time is past
    // (it may have waited beyond it for this answer).
    if (answered && answer != Admitted)
        WakeNetworkThread();
    return answered;
}

// ---------------------------------------------------------------------------
// Channels

Lum_Channel* Lum_Session::OpenChannel(std::int32_t number, int socketType, const NetAddress& bindAddress,
                                      std::uint32_t flags, std::uint32_t optionMask)
{
    // Checks the open flag and then takes the write lock, so a session closing or closed opens
    // nothing.
    if (!m_Open.load() || !LockTable(true))
        return nullptr;
    Lum_Channel* record = nullptr;
    if (FindChannel(number) == nullptr)
    {
        record = NewRecord();
        if (record != nullptr)
        {
            record->number = number;
            record->flags = flags;
            record->optionMask = optionMask;
            // A channel that fails to open leaves nothing behind, so its
            // number can be opened again at once.
            if (record->CreateSocket(socketType, bindAddress))
            {
                record->localAddress = bindAddress;
                m_Channels.push_back(record);
            }
            else
            {
                FreeRecord(record);
                record = nullptr;
            }
        }
    }
    UnlockTable();
    if (record != nullptr)
    {
        // The wake lets the network thread add the new socket to its next wait; ChannelOpened is
        // delivered after the unlock, since no callback may run under the table lock.
        WakeNetworkThread();
        Lum_Event opened;
        opened.kind = ChannelOpened;
        opened.channelNumber = number;
        Deliver(opened);
    }
    return record;
}

bool Lum_Session::CloseChannel(std::int32_t number, bool wait)
{
    // The finder runs inside RequestClose under the table lock.
    return RequestClose([this, number]() { return FindChannel(number); }, wait);
}

bool Lum_Session::CloseConnection(std::int32_t number, const NetAddress& peer, bool wait)
{
    // The peer is captured by reference; the finder runs only during this call, while the
    // reference is valid.
    return RequestClose([this, number, &peer]() { return FindConnection(number, peer); }, wait);
}

bool Lum_Session::CloseConnection(ConnectionId connection, bool wait)
{
    return RequestClose([this, connection]() { return FindConnection(connection); }, wait);
}

template <class Find>
bool Lum_Session::RequestClose(Find find, bool wait)
{
    // The flag lives in this frame and is handed to the request only with wait.
    std::atomic<bool> done(false);
    if (!LockTable(true))
        return false;
    Lum_Channel* record = find();
    if (record != nullptr)
        QueueClose(record, wait ? &done : nullptr);
    UnlockTable();
    if (record != nullptr)
        WakeNetworkThread();
    if (record == nullptr || !wait)
        return record != nullptr;

    // Nothing finishes the request once the network thread has ended, so
    // the wait stops then.
    while (!done.load() && m_NetworkThreadRunning.load())
        PAL::Sleep(0);
    // True reports that the close was queued, even when the wait ended before the record was gone.
    if (!done.load() && LockTable(true))
    {
        // The request outlives this wait: it must not name the flag.
        for (Lum_Event& request : m_CloseRequests)
        {
            if (request.done == &done)
                request.done = nullptr;
        }
        UnlockTable();
    }
    return true;
}

bool Lum_Session::Listen(std::int32_t number, int backlog)
{
    if (!LockTable(false))
        return false;
    Lum_Channel* record = FindChannel(number);
    // Retain holds a use of the record across the listen call, which runs with no lock held;
    // Release drops it at the end.
    if (record != nullptr)
        record->Retain();
    UnlockTable();
    if (record == nullptr)
        return false;
    const bool listening = listen(record->socket, backlog) == 0;
    if (listening && LockTable(true))
    {
        // Marked only after listen succeeds; from the next pass the network thread accepts on it.
        record->listening = true;
        record->backlog = backlog;
        UnlockTable();
        WakeNetworkThread();
    }
    record->Release();
    return listening;
}

bool Lum_Session::Connect(std::int32_t number, const NetAddress& peer)
{
    if (!LockTable(false))
        return false;
    Lum_Channel* record = FindChannel(number);
    if (record != nullptr)
        record->Retain();
    // Read while the table is still locked.
    const bool nonBlocking = record != nullptr && (record->optionMask & OptionNonBlocking) != 0;
    UnlockTable();
    if (record == nullptr)
        return false;

    bool result = false;
    if (nonBlocking)
    {
        if (LockTable(true))
        {
            bool pending = false;
            // One pending connect per channel number: another one while the first waits returns
            // false.
            for (const Lum_Event& request : m_ConnectRequests)
                pending = pending || request.channelNumber == number;
            if (!pending)
            {
                Lum_Event request;
                request.kind = ConnectRequest;
                request.channelNumber = number;
                request.address = peer;
                m_ConnectRequests.push_back(request);
                result = true;
            }
            UnlockTable();
        }
    }
    else
    {
        CheckDestination(peer, "connect");
        // A blocking connect runs with no table lock held, so other callers are not held up while
        // it waits.
        result = connect(record->socket, reinterpret_cast<const sockaddr*>(&peer.GetSocketAddress()),
                         sizeof(sockaddr_in)) == 0;
        if (result && LockTable(true))
        {
            record->connected = true;
            record->remoteAddress = peer;
            UnlockTable();
        }
    }
    record->Release();
    if (result)
        WakeNetworkThread();
    return result;
}

bool Lum_Session::Host(const NetAddress& address, int backlog)
{
    if (m_Hosting)
        return false;
    if (OpenChannel(2, SocketStream, address, ChannelWatched, OptionNonBlocking) == nullptr)
        return false;
    // Stored before Listen, so it holds the backlog even when Listen fails.
    m_ListenBacklog = backlog;
    if (!Listen(2, backlog))
    {
        // Closed without waiting; the session does not host then.
        CloseChannel(2, false);
        return false;
    }
    m_Hosting = true;
    return true;
}

bool Lum_Session::StopHosting(bool wait)
{
    // Channel 2 closed already (by CloseChannel, or a failed Host) hosts
    // nothing either: the session may host again.
    const bool closed = CloseChannel(2, wait);
    m_Hosting = false;
    return closed;
}

bool Lum_Session::ListenForBroadcasts(std::uint16_t port)
{
    NetAddress any;
    // The bind address is a default NetAddress with only the port set.
    any.SetPort(port);
    return OpenChannel(1, SocketDatagram, any, ChannelWatched, OptionBroadcast | OptionReuseAddress | OptionNonBlocking) !=
           nullptr;
}

bool Lum_Session::StopListeningForBroadcasts(bool wait)
{
    return CloseChannel(1, wait);
}

bool Lum_Session::GetLocalAddress(std::int32_t number, NetAddress& out)
{
    // The write lock, not the read lock that GetRemoteAddress takes, since RefreshLocalAddress is
    // called on the record.
    if (!LockTable(true))
        return false;
    Lum_Channel* record = FindChannel(number);
    if (record != nullptr)
        out = record->RefreshLocalAddress();
    UnlockTable();
    return record != nullptr;
}

bool Lum_Session::GetRemoteAddress(std::int32_t number, NetAddress& out)
{
    if (!LockTable(false))
        return false;
    Lum_Channel* record = FindChannel(number);
    if (record != nullptr)
        out = record->remoteAddress;
    UnlockTable();
    return record != nullptr;
}

bool Lum_Session::SetChannelFlags(std::int32_t number, std::uint32_t flags)
{
    if (!LockTable(true))
        return false;
    Lum_Channel* record = FindChannel(number);
    if (record != nullptr)
        record->flags = flags;
    UnlockTable();
    // The thread is woken even when no channel matched.
    WakeNetworkThread();
    return record != nullptr;
}

} // namespace Network
