#pragma once
// The record the socket engine hands to its session callback, also used for
// the requests its callers leave to the network thread.

#include <atomic>
#include <cstdint>

#include "Network_NetAddress.h"

namespace Network
{

class Lum_Session;
class Lum_Channel;
struct Lum_Event;

// An accepted connection's identity: never 0 and never given again over the
// program's run, by its session or any other, so that it names one
// connection even after another one comes from the same address and port,
// and a record kept past its session names no connection of a later one.
typedef std::uint64_t ConnectionId;
const ConnectionId NoConnection = 0;

// The session callback. For data (kind 3) its result decides who frees the
// block: true (or no callback) and the engine frees it after the call; false
// and the callback keeps it (FreeBlock when done). Other results are ignored.
typedef bool (*Lum_Event_Callback)(Lum_Event* event);

enum Lum_Event_Kind
{
    SessionOpened = 0,
    ConnectionAccepted = 1,
    ConnectResult = 2,
    DataReceived = 3,
    SendResult = 4,
    ChannelOpened = 5,
    ChannelClosed = 6,
    ConnectionClosed = 7,
    SessionClosed = 8,
    // Requests; they never reach the callback.
    ConnectRequest = 9,
    SendRequest = 10,
    CloseRequest = 11,
};

struct Lum_Event
{
    // The session's callback when the event was made.
    Lum_Event_Callback callback = nullptr;
    // A close request's done flag (set once the record is gone), or null.
    std::atomic<bool>* done = nullptr;
    // One whole frame, header included, and its total length (0 without data).
    std::uint8_t* data = nullptr;
    std::uint32_t totalLength = 0;
    std::int32_t kind = 0;
    Lum_Session* session = nullptr;
    // -1 for kinds 0 and 8.
    std::int32_t channelNumber = -1;
    // The channel or connection concerned, or null.
    Lum_Channel* channel = nullptr;
    // The peer or destination.
    NetAddress address;
    // The accepted connection concerned (kinds 1, 3 and 7, and the requests
    // that name one), or NoConnection.
    ConnectionId connection = NoConnection;
    // The frame's first header word; all ones without data.
    std::uint32_t messageId = 0xFFFFFFFFu;
    // The payload inside the block (null without data) and its length.
    std::uint8_t* payload = nullptr;
    std::uint32_t payloadLength = 0;
    // 1 when the reported operation failed; for a close request, 1 when it
    // closes an accepted connection.
    std::uint8_t failed = 0;

    // Points message id, payload and payload length at the block's frame.
    void AttachBlock(std::uint8_t* block, std::uint32_t length);
    // Forgets the block without freeing it.
    void DetachBlock();
};

} // namespace Network
