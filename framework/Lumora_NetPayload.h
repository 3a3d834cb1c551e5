#pragma once
// The framework's network messages: their ids, and the readers and writers of
// their payloads. All integers are 32-bit little-endian; a text is a byte
// string ended by a zero byte.
//
// A payload comes from a peer. The readers never look past its end: a payload
// too short for its fields, a text that does not end within it, or a size
// beyond the bytes that follow makes them answer false, and the caller then
// drops the message whole.

#include <cstdint>
#include <vector>

#include "Core_Memory.h"
#include "Core_String.h"
#include "Network_NetAddress.h"

namespace Lumora
{

class LumBroadcast;
class LumPlayer;
class NetworkFile;

namespace NetMessageId
{
enum : std::uint32_t
{
    Advertisement = 0,  // host's broadcast sender: the advertisement packet
    JoinRequest = 1,    // client: password text, the client's record
    JoinReply = 2,      // host: the new player id, or -1 full, -2 wrong password, -4 refused
    PlayerAdded = 3,    // host: a record
    PlayerRemoved = 4,  // host: a record
    GroupCreated = 5,   // client: sender, group id, name text, member ids
    GroupDestroyed = 6, // client: sender, group id
    ObjectCreated = 7,  // host: layer index, network class name (string), network record
    ObjectRemoved = 8,  // host, or a client for its own objects: owner, object number
    ObjectSync = 9,     // host: object count, owner, object number, sync record
    Text = 10,          // any peer: sender, target value, text
    Data = 11,          // any peer: sender, group id, data type, data size, data
    LevelName = 12,     // host: the current level's name as text
    WorldSnapshot = 13, // host: object count, then entries as in message 7
    KeyboardState = 14, // client: sender, 12-byte key records
    MouseState = 15,    // client: sender, the 28-byte mouse snapshot
    LevelSwitched = 16, // client: sender (asks for the world)
    Ping = 17,          // host: the host player's id
    PingAnswer = 18,    // client: its player id
};
} // namespace NetMessageId

// The session's channels as the layer uses them.
namespace NetChannel
{
enum : std::int32_t
{
    BroadcastListener = 1, // a client's advertisement listener (datagram)
    HostStream = 2,        // the host's listening stream and its accepted connections
    ClientStream = 3,      // a client's stream to the host
    HostDatagram = 4,      // the host's datagrams, on the stream's port
    ClientDatagram = 5,    // a client's datagrams, on its stream's port
};
} // namespace NetChannel

namespace NetPayload
{

// A 32-bit little-endian integer at `bytes`.
std::int32_t IntAt(const std::uint8_t* bytes);
void PutInt(std::uint8_t* bytes, std::int32_t value);

typedef std::vector<std::int32_t, Core::PoolAllocator<std::int32_t>> IdList;

// The advertisement packet before its two texts (the texts follow from byte
// 29 on), and the smallest packet that can hold both.
const std::uint32_t AdvertisementHeaderSize = 29;
const std::uint32_t AdvertisementMinimumSize = 31;

// Reads the first `count` integers; false when the payload is shorter.
bool ReadLeadingInts(const std::uint8_t* payload, std::uint32_t size, std::int32_t* out, std::uint32_t count);

// A text from `offset` up to its zero byte, which must lie inside the
// payload. On success `next` is the offset after the zero byte.
bool ReadText(const std::uint8_t* payload, std::uint32_t size, std::uint32_t offset, Core::String& text,
              std::uint32_t& next);
// The text's bytes and its zero byte.
void WriteText(NetworkFile& file, const Core::BasicString& text);

// Message 0. The host name's length L (with its zero byte) is read as a
// 32-bit number and checked in 64-bit arithmetic, so no L wraps past the end.
void WriteAdvertisement(NetworkFile& file, const Network::NetAddress& server, std::int32_t maxPlayers,
                        std::int32_t currentPlayers, bool passwordProtected, const Core::String& hostName,
                        const Core::String& networkId);
bool ReadAdvertisement(const std::uint8_t* payload, std::uint32_t size, LumBroadcast& out);

// Message 1: the password text, then the player's record.
void WriteJoinRequest(NetworkFile& file, const Core::String& password, const LumPlayer& player);
bool ReadJoinRequest(const std::uint8_t* payload, std::uint32_t size, Core::String& password, LumPlayer& player);

// Message 5.
struct GroupCreated
{
    std::int32_t sender = 0;
    std::int32_t group = 0;
    Core::String name;
    // Every whole 4-byte id after the name; a last id cut short is left out.
    IdList members;
};
bool ReadGroupCreated(const std::uint8_t* payload, std::uint32_t size, GroupCreated& out);

// Message 10.
struct Text
{
    std::int32_t sender = 0;
    std::int32_t target = 0;
    Core::String text;
};
bool ReadTextMessage(const std::uint8_t* payload, std::uint32_t size, Text& out);

// Message 11: the data points into the payload (null when its size is 0).
struct Data
{
    std::int32_t sender = 0;
    std::int32_t group = 0;
    std::int32_t type = 0;
    std::int32_t size = 0;
    const std::uint8_t* data = nullptr;
};
bool ReadDataMessage(const std::uint8_t* payload, std::uint32_t size, Data& out);

} // namespace NetPayload
} // namespace Lumora
