/*
 * Holds a network player's identity, input devices and a fixed-layout byte record. WriteTo fills
 * exactly the bytes GetRecordSize counts: a 4-byte id, a host flag byte, the socket address bytes,
 * then the name and a zero byte. ReadFrom parses the same layout back. It changes no field unless
 * a terminator lies within the given size.
 */
#include "Lumora_LumPlayer.h"

#include <cstring>

#include "Lumora_NetPayload.h"

namespace Lumora
{

LumPlayer::LumPlayer()
    : m_ID(0), m_IsLocal(0), m_IsHost(0), m_WorldSynced(0), m_PingTime(0.0), m_Connection(Network::NoConnection)
{}

LumPlayer::LumPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::NetAddress& address)
    : m_Name(name), m_ID(0), m_IsLocal(isLocal ? 1 : 0), m_IsHost(isHost ? 1 : 0), m_Address(address), m_WorldSynced(0),
      m_PingTime(0.0), m_Connection(Network::NoConnection)
{
}

LumPlayer::~LumPlayer() = default;

void LumPlayer::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "LumPlayer");
}

Input::Keyboard* LumPlayer::GetKeyboard() const
{
    // The local host uses the machine's own devices. Every other player gets the ones given by
    // SetDevices, which are null until set.
    if (IsLocal() && IsHost())
        return Input::GetKeyboard();
    return m_Keyboard.Get();
}

Input::Mouse* LumPlayer::GetMouse() const
{
    if (IsLocal() && IsHost())
        return Input::GetMouse();
    return m_Mouse.Get();
}

void LumPlayer::SetDevices(Input::Keyboard* keyboard, Input::Mouse* mouse)
{
    m_Keyboard = keyboard;
    m_Mouse = mouse;
}

std::uint32_t LumPlayer::GetRecordSize() const
{
    // strlen stops at the first zero byte, so a name holding one is counted, and written by
    // WriteTo, only up to it.
    return RecordHeaderSize + std::uint32_t(std::strlen(m_Name.c_str())) + 1;
}

void LumPlayer::WriteTo(void* out) const
{
    std::uint8_t* bytes = static_cast<std::uint8_t*>(out);
    NetPayload::PutInt(bytes, m_ID);
    bytes[4] = m_IsHost ? 1 : 0;
    std::memcpy(bytes + 5, m_Address.GetSocketAddressBytes(), Network::NetAddress::SocketAddressSize);
    const std::size_t length = std::strlen(m_Name.c_str());
    std::memcpy(bytes + RecordHeaderSize, m_Name.data(), length);
    bytes[RecordHeaderSize + length] = 0;
}

bool LumPlayer::ReadFrom(const void* bytes, std::uint32_t size)
{
    const std::uint8_t* record = static_cast<const std::uint8_t*>(bytes);
    // The size must exceed the header so that at least the terminator fits. A record of
    // RecordHeaderSize + 1 bytes ending in zero reads an empty name.
    if (record == nullptr || size <= RecordHeaderSize)
        return false;
    // memchr searches only within size, so a name without a terminator is refused before any field
    // changes.
    const void* end = std::memchr(record + RecordHeaderSize, 0, size - RecordHeaderSize);
    if (end == nullptr)
        return false;
    m_ID = NetPayload::IntAt(record);
    m_IsHost = record[4] != 0 ? 1 : 0;
    m_Address.SetSocketAddressBytes(record + 5);
    m_Address.RefreshText();
    m_Name.assign(reinterpret_cast<const char*>(record + RecordHeaderSize),
                  static_cast<const std::uint8_t*>(end) - (record + RecordHeaderSize));
    return true;
}

} // namespace Lumora
