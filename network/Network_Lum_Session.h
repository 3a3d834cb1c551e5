#pragma once
// A session of the socket engine: the unit a game opens to host or to join.
// It keeps a table of numbered channels (sockets) and of the connections
// accepted on them, moves framed messages over them and reports what happens
// as events to one callback. All socket work that waits runs on the session's
// network thread; the caller only appends requests and drains events.
//
// Channel numbers are the caller's, with fixed uses inside the engine: 0 the
// advertisement sender, 1 the advertisement listener, 2 the host's listening
// stream channel, 4 the host's datagram channel.
//
// Locks, in the order they may be taken: the table lock (both tables and the
// three request lists), then the event queue's mutex, then a record's
// use-count mutex. A record's send or receive mutex is taken with no other
// lock held, and no callback runs while the table lock or the queue mutex is
// held.

#include <sys/select.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <vector>

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_Lum_Channel.h"
#include "Network_Lum_Event.h"
#include "Network_Lum_Event_Dispatcher.h"
#include "Network_NetAddress.h"

namespace Network
{

class Lum_Broadcast_Data;

class Lum_Session : public Core::Object
{
public:
    typedef std::vector<Lum_Event, Core::PoolAllocator<Lum_Event>> EventList;

    // How long the synchronous Receive waits for data by default.
    static constexpr std::uint32_t DefaultReceiveTimeOutMs = 5000;
    // A stream that stops sending in the middle of a frame for this long is
    // closed, so that a silent peer cannot hold its connection and buffer.
    static constexpr std::uint32_t DefaultMidFrameTimeOutMs = 10000;
    // The longest the network thread waits in one pass when nothing wakes it
    // (requests, stops and socket activity wake it at once).
    static constexpr std::uint32_t IdleWaitCeilingMs = 1000;
    // How long an ending connection (refused, or its listener closed) may
    // take to hand its peer what was sent to it when no admission time-out
    // is set; with one, that time-out bounds it.
    static constexpr std::uint32_t DefaultEndingTimeOutMs = 5000;
    // A listener whose accept finds no free descriptor rests this long at
    // most: it is tried again as soon as a record of the session closes.
    static constexpr std::uint32_t AcceptRestMs = 100;

    Lum_Session();
    // Closes the session first.
    ~Lum_Session() override;
    Lum_Session(const Lum_Session&) = delete;
    Lum_Session& operator=(const Lum_Session&) = delete;

    // Resolves the local host, starts the event dispatcher and the network
    // thread and reports kind 0 (SessionOpened) before it returns. Called by
    // the manager.
    bool Open(const Core::String& name, const Core::String& password, bool passwordProtected,
              Lum_Event_Callback callback, int networkPriority, bool createWorker, int maxEventThreads,
              std::uint32_t workerSleepMs, std::uint32_t networkIntervalMs);
    // Stops the broadcast and network threads and waits for their end, closes
    // every channel (kind 6 each) and connection (kind 7 each), delivers what
    // is queued and then kind 8, all before it returns. False when not open.
    bool Close();
    bool IsOpen() const { return m_Open.load(); }

    // Opens a channel: a socket of the type (SocketStream, SocketDatagram)
    // with the option mask, bound to the address; kind 5 is reported before it
    // returns. Null for a number in use, a closing session, or a socket the
    // system refuses (the number can be opened again at once).
    Lum_Channel* OpenChannel(std::int32_t number, int socketType, const NetAddress& bindAddress, std::uint32_t flags,
                             std::uint32_t optionMask);
    // Leaves the close to the network thread. With wait, returns once the
    // record is gone (at once when no network thread runs). A connection is
    // named by its peer (the first one of that peer not closing already) or
    // by its identity. A listening channel's connections end with it: each
    // is closed once what was sent to it has gone out (as a refused one is),
    // and answers no longer reach them.
    bool CloseChannel(std::int32_t number, bool wait);
    bool CloseConnection(std::int32_t number, const NetAddress& peer, bool wait);
    bool CloseConnection(ConnectionId connection, bool wait);

    bool Listen(std::int32_t number, int backlog);
    // A blocking channel connects at once; a non-blocking one (option 64)
    // leaves it to the network thread, which reports kind 2.
    bool Connect(std::int32_t number, const NetAddress& peer);

    // Sends one frame (message id, size + 8, the data). On a queued channel
    // (flags 2) the network thread sends it and reports kind 4. A stream
    // sends only to its peer (on a listening channel: to the accepted
    // connection of that peer). `bytesSent` receives the frame's size.
    bool Send(std::int32_t number, std::uint32_t messageId, const void* data, std::uint32_t size,
              const NetAddress& destination, int* bytesSent = nullptr, int unused = 0);
    // Sends one frame on that accepted connection, and on no other one of
    // the same peer; false once it is closing or gone.
    bool SendToConnection(ConnectionId connection, std::uint32_t messageId, const void* data, std::uint32_t size,
                          int* bytesSent = nullptr);
    // Waits (at most the receive time-out) for data on a channel the network
    // thread does not read and lists what arrived as kind-3 events. False on
    // a watched or non-blocking channel without data, when the peer closes,
    // and when the time-out passes.
    bool Receive(std::int32_t number, EventList& out);

    void PumpEvents(int limitMs, int idleMs, int* dispatched, int* remaining);
    // Applies the dispatch rule to each listed event; the events stay listed.
    void DispatchEvents(EventList& events);
    // Frees every block the events still hold and empties the list.
    void ClearEvents(EventList& events);

    // Channel 2, listening, non-blocking and watched.
    bool Host(const NetAddress& address, int backlog);
    // Closes channel 2, and with it every connection accepted on it. The
    // session no longer hosts afterwards, even when channel 2 was closed
    // already (false then).
    bool StopHosting(bool wait);
    bool IsHosting() const { return m_Hosting; }
    // Channel 1: a watched datagram channel on the port, shared with other
    // listeners (options 81).
    bool ListenForBroadcasts(std::uint16_t port);
    bool StopListeningForBroadcasts(bool wait);

    // Sends a frame from channel 0 every intervalMs (the first at once) to the
    // host address with the kind's bytes set to 255 (see
    // MakeBroadcastDestination), until the session closes. False while one
    // runs.
    bool StartBroadcast(int port, int addressKind, std::uint32_t intervalMs, std::uint32_t messageId,
                        const void* payload, std::uint32_t size, int priority);
    // The payload of the running broadcast; false when none runs.
    bool UpdateBroadcast(const void* payload, std::uint32_t size);

    bool GetLocalAddress(std::int32_t number, NetAddress& out);
    bool GetRemoteAddress(std::int32_t number, NetAddress& out);
    bool SetChannelFlags(std::int32_t number, std::uint32_t flags);

    const Core::String& GetHostAddress() const { return m_HostAddressText; }
    const Core::String& GetHostName() const { return m_HostName; }
    const NetAddress& GetHostNetAddress() const { return m_HostAddress; }
    const Core::String& GetName() const { return m_Name; }
    const Core::String& GetPassword() const { return m_Password; }
    bool IsPasswordProtected() const { return m_PasswordProtected; }

    // What the opener ties to the session (the network layer that opened it):
    // a callback reaches it through the event's session. Null until set; the
    // session never reads it.
    void SetContext(void* context) { m_Context = context; }
    void* GetContext() const { return m_Context; }

    // Admission of accepted connections. A connection asks for admission
    // once, with its first request (a frame of the request id); a later
    // request asks for nothing. From the moment every byte of that first
    // request has arrived (its frame delivered, or all its bytes held or
    // waiting in the socket, by the length its header declares) until the
    // owner answers it, the connection keeps its place, past its time-out
    // too: no request is cut off before its answer, however long its owner
    // takes. The answer names the connection by its identity, so it goes to
    // the connection that asked and to no other of the same peer:
    // - admitted, the connection stays and has no time-out;
    // - refused, it is closed once everything sent to it has gone out and
    //   its peer has acknowledged it, its sending side first, so that the
    //   peer reads its answer whole and then the end of the stream; a peer
    //   that does not take it is closed at the latest one time-out after
    //   the refusal (DefaultEndingTimeOutMs without a time-out);
    // - passed over, it has asked for nothing.
    // With a time-out (0, the default, turns it off), a connection that is
    // not admitted and does not wait for its answer is closed once that
    // time has passed since it was accepted; a listener at its bound makes
    // room for a newcomer by closing its oldest such connection, or one
    // whose refusal has gone out, and refuses the newcomer when every place
    // is admitted or waits for its answer. A listener whose accept finds no
    // free descriptor makes room the same way, and rests (AcceptRestMs at
    // most) instead of trying again at once.
    void SetAdmissionTimeOut(std::uint32_t milliseconds);
    std::uint32_t GetAdmissionTimeOut() const { return m_AdmissionTimeOutMs.load(); }
    // The message id of the frames that ask for admission. Until it is set,
    // every frame counts as a request.
    static constexpr std::uint32_t AnyMessageId = 0xFFFFFFFFu;
    void SetAdmissionRequestId(std::uint32_t messageId) { m_AdmissionRequestId.store(messageId); }
    std::uint32_t GetAdmissionRequestId() const { return m_AdmissionRequestId.load(); }
    // The owner's answers to a connection (one that has not asked yet may be
    // answered too). Only the first answer counts: each is false when the
    // connection is closing or gone, or was answered already.
    bool AdmitConnection(ConnectionId connection);
    bool RefuseConnection(ConnectionId connection);
    bool IgnoreRequest(ConnectionId connection);
    void SetMidFrameTimeOut(std::uint32_t milliseconds);
    std::uint32_t GetMidFrameTimeOut() const { return m_MidFrameTimeOutMs.load(); }
    // Passes the network thread has made (an idle session makes few).
    std::uint64_t GetNetworkPassCount() const { return m_NetworkPasses.load(); }

    std::uint32_t GetReceiveTimeOut() const { return m_ReceiveTimeOutMs; }
    void SetReceiveTimeOut(std::uint32_t milliseconds) { m_ReceiveTimeOutMs = milliseconds; }
    // Datagram events dropped because the event queue was full.
    std::uint64_t GetDroppedDatagrams() const { return m_Dispatcher.GetDroppedCount(); }
    Lum_Event_Dispatcher& GetDispatcher() { return m_Dispatcher; }

    // Host name and address: LUMORA_NET_HOST when it is set; otherwise the
    // host name's first IPv4 address, or, when that is a loopback address,
    // the first interface that is up and not loopback.
    bool ResolveLocalHost();

    // The engine's dispatch rule.
    static bool Dispatch(Lum_Event* event);

private:
    typedef std::list<Lum_Channel*, Core::PoolAllocator<Lum_Channel*>> ChannelTable;
    typedef std::list<Lum_Event, Core::PoolAllocator<Lum_Event>> RequestList;
    // A socket the network thread waits on in one pass, with what it does
    // when the socket is ready; taken under the table lock, so the pass
    // reads no record field that callers change.
    enum Action
    {
        DoAccept,          // a listening socket
        DoReadStream,      // a connected stream socket
        DoReadDatagram,    // any other watched socket
        DoFinishConnect,   // a non-blocking connect in progress
        DoSendRequested,   // a queued send waits
        DoFlushPending,    // the rest of a frame waits
    };
    struct Candidate
    {
        Lum_Channel* record;
        int socket;
        Action action;
    };
    typedef std::vector<Candidate, Core::PoolAllocator<Candidate>> CandidateList;
    struct SocketSet
    {
        fd_set set;
    };

    // The network thread and its passes.
    static void NetworkThreadMain(PAL::Thread* thread);
    // One pass; false once the thread was asked to stop.
    bool RunNetworkPass(PAL::Thread* thread);
    void ServeCloseRequests(PAL::Thread* thread);
    void ServeConnectRequests(PAL::Thread* thread);
    void ServeSendRequests(PAL::Thread* thread);
    bool AddCandidate(SocketSet& set, CandidateList& list, Lum_Channel* record, Action action);
    // Closes connections past their admission or mid-frame time, and those
    // refused once their answer has gone out and been acknowledged; returns
    // the milliseconds until the next such time (table lock held for
    // writing).
    double ServeDeadlines(double now);
    // Wakes the network thread out of its wait.
    void WakeNetworkThread();
    // The network thread's clock for its deadlines, in milliseconds.
    static double Now();
    // Marks a record closing and queues its close, an accepted connection's
    // by its identity; with `done`, set once the record is gone (table lock
    // held for writing). A record closing already is left as it is. A
    // listener's connections begin to end.
    void QueueClose(Lum_Channel* record, std::atomic<bool>* done = nullptr);
    // A connection's last stage: it takes no answer, and closes once what
    // was sent to it has gone out (table lock held for writing).
    void BeginEnding(Lum_Channel* record);
    // With admission, closes the connection that makes room for a newcomer
    // on the listener of that number (ChooseEviction); false when none may
    // go (table lock held for writing).
    bool MakeRoom(std::int32_t number);
    // An accept found no descriptor: room is made as at the bound, and the
    // listener rests, with one failed event (table lock held for writing).
    void RestListener(PAL::Thread* thread, Lum_Channel* listener);
    // At a listener's bound, or when an accept finds no descriptor: the
    // connection to close for a newcomer (the oldest that may go, see
    // SetAdmissionTimeOut), or null.
    Lum_Channel* ChooseEviction(std::int32_t number) const;
    // Whether an accepted connection holds a request that has arrived whole
    // and is not answered yet.
    bool HoldsRequest(const Lum_Channel* record) const;
    bool IsRequest(std::uint32_t messageId) const;
    enum Answer
    {
        Admitted,
        Refused,
        Ignored,
    };
    bool AnswerRequest(ConnectionId connection, Answer answer);
    void AcceptConnection(PAL::Thread* thread, Lum_Channel* listener);
    void ReadStream(PAL::Thread* thread, Lum_Channel* record);
    // Reads a connected stream socket and cuts what it holds into frames;
    // true when the connection closed (or sent what no frame can be).
    bool ReceiveStreamFrames(Lum_Channel* record, Lum_Stream_Buffer::BlockList& out);
    void ReceiveDatagram(PAL::Thread* thread, Lum_Channel* record);
    void FinishConnect(PAL::Thread* thread, Lum_Channel* record);
    void SendQueued(PAL::Thread* thread, Lum_Channel* record);
    void FailConnect(PAL::Thread* thread, Lum_Channel* record);
    void SignalThreadEnd(bool& endedFlag);

    // The broadcast thread.
    static void BroadcastThreadMain(PAL::Thread* thread);

    // Table look-ups (table lock held).
    Lum_Channel* FindChannel(std::int32_t number) const;
    Lum_Channel* FindConnection(std::int32_t number, const NetAddress& peer) const;
    Lum_Channel* FindConnection(ConnectionId connection) const;
    int CountConnections(std::int32_t number) const;

    // Records: made with their three mutexes, freed with them (table lock
    // held for writing, or no network thread running).
    Lum_Channel* NewRecord();
    void FreeRecord(Lum_Channel* record);
    // Marks the record closing and leaves its close to the network thread;
    // with wait, until it is done (the record found under the table lock,
    // which the call takes).
    template <class Find>
    bool RequestClose(Find find, bool wait);
    // Sending's two ways: a request to the network thread (a queued
    // channel), and a frame a stream record sends now.
    bool QueueSend(std::int32_t number, std::uint32_t messageId, const void* data, std::uint32_t size,
                   const NetAddress& destination, ConnectionId connection);
    bool SendOnStream(Lum_Channel* target, std::uint32_t messageId, const void* data, std::uint32_t size);
    // Closes a record from a thread that holds no lock: connections by peer,
    // channels by number.
    void CloseRecordLater(Lum_Channel* record);

    // Events made by the engine: a copy of `event` with the session and its
    // callback filled in, posted; a kind-3 block that cannot go in is freed.
    Lum_Event_Dispatcher::PostResult PostEvent(Lum_Event event, PAL::Thread* producer, bool unbounded = false);
    void Deliver(Lum_Event event);
    void PostFrames(PAL::Thread* thread, Lum_Channel* record, Lum_Stream_Buffer::BlockList& blocks);

    // Receive's parts.
    bool WaitReadable(int socket, double deadline);
    bool ReceiveStream(Lum_Channel* record, bool nonBlocking, double deadline, EventList& out);
    bool ReceiveDatagrams(Lum_Channel* record, bool nonBlocking, double deadline, EventList& out);
    void ListReceived(Lum_Channel* record, const NetAddress& address, Lum_Stream_Buffer::BlockList& blocks,
                      EventList& out);

    bool LockTable(bool write) const;
    void UnlockTable() const;

    Lum_Event_Dispatcher m_Dispatcher;
    PAL::ThreadManager* m_ThreadManager;
    std::atomic<bool> m_Open;
    bool m_PasswordProtected;
    bool m_Hosting;
    int m_NetworkPriority;
    int m_ListenBacklog;
    Core::String m_HostName;
    Core::String m_HostAddressText;
    NetAddress m_HostAddress;
    Core::String m_Name;
    Core::String m_Password;
    ChannelTable m_Channels;
    ChannelTable m_Connections;
    RequestList m_CloseRequests;
    RequestList m_ConnectRequests;
    RequestList m_SendRequests;
    PAL::Thread* m_NetworkThread;
    PAL::Thread* m_BroadcastThread;
    PAL::RWLock* m_TableLock;
    PAL::Mutex* m_ExitMutex;
    PAL::Condition* m_ExitCondition;
    bool m_NetworkThreadEnded;
    bool m_BroadcastThreadEnded;
    std::atomic<bool> m_NetworkThreadRunning;
    // As the opener gave it. The network thread does not pace itself by it:
    // it waits on its sockets and its wake-up descriptor instead.
    std::uint32_t m_NetworkIntervalMs;
    // The network thread waits on its sockets and on this descriptor, which
    // callers write to wake it.
    int m_WakeFd;
    std::atomic<std::uint32_t> m_AdmissionTimeOutMs;
    std::atomic<std::uint32_t> m_AdmissionRequestId;
    std::atomic<std::uint32_t> m_MidFrameTimeOutMs;
    std::atomic<std::uint64_t> m_NetworkPasses;
    Lum_Event_Callback m_Callback;
    std::uint32_t m_ReceiveTimeOutMs;
    Lum_Broadcast_Data* m_Broadcast;
    void* m_Context;

    // The network thread's sets and candidates, kept across passes.
    SocketSet m_ReadSet;
    SocketSet m_WriteSet;
    SocketSet m_ExceptionSet;
    int m_HighestSocket;
    CandidateList m_ReadList;
    CandidateList m_WriteList;
    CandidateList m_ExceptionList;
    // The network thread's frames of one stream read, kept between reads so
    // that their room is not made again for every read.
    Lum_Stream_Buffer::BlockList m_FrameBlocks;
    EventList m_FrameEvents;
};

// The broadcast destination of a host address: kind 1 sets its last byte to
// 255, kind 2 its last two, kind 3 its last three; any other kind gives
// 255.255.255.255. Family 2, the port given.
NetAddress MakeBroadcastDestination(const NetAddress& hostAddress, int addressKind, std::uint16_t port);

} // namespace Network
