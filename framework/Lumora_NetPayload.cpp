/*
 * Encodes and decodes the message payloads in little-endian order. Writers append fields to a
 * NetworkFile in the order their readers expect. Readers take a peer's payload and its size, and
 * answer false wherever a field would run past the end. They build on IntAt, ReadLeadingInts and
 * ReadText.
 */
#include "Lumora_NetPayload.h"

#include <cstring>

#include "Lumora_LumBroadcast.h"
#include "Lumora_LumPlayer.h"
#include "Lumora_NetworkFile.h"

namespace Lumora
{
namespace NetPayload
{

std::int32_t IntAt(const std::uint8_t* bytes)
{
    // Built from single bytes, so the result depends neither on the machine's byte order nor on
    // the pointer's alignment.
    const std::uint32_t value = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                                (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
    return std::int32_t(value);
}

void PutInt(std::uint8_t* bytes, std::int32_t value)
{
    const std::uint32_t bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(bits >> (8 * i));
}

bool ReadLeadingInts(const std::uint8_t* payload, std::uint32_t size, std::int32_t* out, std::uint32_t count)
{
    // The product is taken in 64 bits, so a count near 2^32 cannot wrap to a small byte count and
    // pass the check.
    if (payload == nullptr || std::uint64_t(size) < std::uint64_t(count) * 4u)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = IntAt(payload + 4u * i);
    return true;
}

bool ReadText(const std::uint8_t* payload, std::uint32_t size, std::uint32_t offset, Core::String& text,
              std::uint32_t& next)
{
    if (payload == nullptr || offset >= size)
        return false;
    // The search stops at the payload's end, so a text with no zero byte inside it fails instead
    // of reading on.
    const void* end = std::memchr(payload + offset, 0, size - offset);
    if (end == nullptr)
        return false;
    const std::uint32_t length = std::uint32_t(static_cast<const std::uint8_t*>(end) - (payload + offset));
    text.assign(reinterpret_cast<const char*>(payload + offset), length);
    // Past the zero byte: a text "ab" at offset 0 has length 2 and next 3.
    next = offset + length + 1;
    return true;
}

void WriteText(NetworkFile& file, const Core::BasicString& text)
{
    // The text ends at its first zero byte on the receiving side, so that is
    // where it ends here too.
    const std::size_t length = std::strlen(text.c_str());
    file.Write(text.data(), std::uint32_t(length));
    file.WriteValue<std::uint8_t>(0);
}

void WriteAdvertisement(NetworkFile& file, const Network::NetAddress& server, std::int32_t maxPlayers,
                        std::int32_t currentPlayers, bool passwordProtected, const Core::String& hostName,
                        const Core::String& networkId)
{
    // Offsets: address at 0, maximum players at 16, current at 20, password flag at 24, name
    // length at 25, texts from 29.
    file.Write(server.GetSocketAddressBytes(), Network::NetAddress::SocketAddressSize);
    file.WriteValue<std::int32_t>(maxPlayers);
    file.WriteValue<std::int32_t>(currentPlayers);
    file.WriteValue<std::uint8_t>(passwordProtected ? 1 : 0);
    // The length counts the zero byte, so the name "abc" records 4, the distance from byte 29 to
    // the network id.
    file.WriteValue<std::uint32_t>(std::uint32_t(std::strlen(hostName.c_str()) + 1));
    WriteText(file, hostName);
    WriteText(file, networkId);
}

bool ReadAdvertisement(const std::uint8_t* payload, std::uint32_t size, LumBroadcast& out)
{
    if (payload == nullptr || size < AdvertisementHeaderSize)
        return false;
    const std::uint32_t nameLength = std::uint32_t(IntAt(payload + 25));
    // The host name takes L bytes from byte 29, its zero byte among them;
    // the network id and its zero byte follow inside the payload.
    const std::uint64_t idStart = std::uint64_t(AdvertisementHeaderSize) + nameLength;
    if (idStart >= size)
        return false;
    Core::String hostName;
    Core::String networkId;
    std::uint32_t next = 0;
    // next > idStart means the name runs past where L puts the network id; a name ending earlier
    // is accepted, and the id is still read from idStart.
    if (!ReadText(payload, size, AdvertisementHeaderSize, hostName, next) || next > idStart ||
        !ReadText(payload, size, std::uint32_t(idStart), networkId, next))
        return false;

    Network::NetAddress address;
    // The first 16 bytes are the raw socket address; RefreshText then rebuilds its text form from
    // them.
    address.SetSocketAddressBytes(payload);
    address.RefreshText();
    out.SetAddress(address);
    out.SetMaxPlayers(IntAt(payload + 16));
    out.SetCurrentPlayers(IntAt(payload + 20));
    out.SetPasswordProtected(payload[24] != 0);
    out.SetHostName(hostName);
    out.SetNetworkID(networkId);
    out.SetAge(0.0f);
    return true;
}

void WriteJoinRequest(NetworkFile& file, const Core::String& password, const LumPlayer& player)
{
    WriteText(file, password);
    const std::uint32_t start = file.GetSize();
    // The buffer grows before its data pointer is read, so WriteTo finds GetRecordSize bytes
    // behind the password.
    file.GetBuffer().bytes.resize(start + player.GetRecordSize());
    player.WriteTo(file.GetBuffer().GetData() + start);
}

bool ReadJoinRequest(const std::uint8_t* payload, std::uint32_t size, Core::String& password, LumPlayer& player)
{
    std::uint32_t next = 0;
    if (!ReadText(payload, size, 0, password, next))
        return false;
    // ReadText leaves next at most size, so the remainder cannot wrap; ReadFrom checks the
    // record's own fields.
    return player.ReadFrom(payload + next, size - next);
}

namespace
{
// Two integers, then a text from byte 8: the head of messages 5 and 10.
bool ReadTwoIntsAndText(const std::uint8_t* payload, std::uint32_t size, std::int32_t& first, std::int32_t& second,
                        Core::String& text, std::uint32_t& next)
{
    std::int32_t ids[2];
    if (!ReadLeadingInts(payload, size, ids, 2) || !ReadText(payload, size, 8, text, next))
        return false;
    first = ids[0];
    second = ids[1];
    return true;
}
} // namespace

bool ReadGroupCreated(const std::uint8_t* payload, std::uint32_t size, GroupCreated& out)
{
    std::uint32_t next = 0;
    if (!ReadTwoIntsAndText(payload, size, out.sender, out.group, out.name, next))
        return false;
    out.members.clear();
    // next never exceeds size, so the difference cannot wrap; 6 bytes left give one id and drop 2.
    for (; size - next >= 4; next += 4)
        out.members.push_back(IntAt(payload + next));
    return true;
}

bool ReadTextMessage(const std::uint8_t* payload, std::uint32_t size, Text& out)
{
    std::uint32_t next = 0;
    return ReadTwoIntsAndText(payload, size, out.sender, out.target, out.text, next);
}

bool ReadDataMessage(const std::uint8_t* payload, std::uint32_t size, Data& out)
{
    std::int32_t fields[4];
    // Once all 16 header bytes are known present, size - 16 below cannot wrap.
    if (!ReadLeadingInts(payload, size, fields, 4))
        return false;
    // A negative size or one beyond the bytes that follow describes no data.
    if (fields[3] < 0 || std::uint32_t(fields[3]) > size - 16)
        return false;
    out.sender = fields[0];
    out.group = fields[1];
    out.type = fields[2];
    out.size = fields[3];
    // The data points 16 bytes into the caller's payload and lives only as long as it does.
    out.data = fields[3] != 0 ? payload + 16 : nullptr;
    return true;
}

} // namespace NetPayload
} // namespace Lumora
