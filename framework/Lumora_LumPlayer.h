#pragma once
// One peer of a network session as the network layer knows it: its name, the
// id the host gave it, whether it is this peer's own player and whether it is
// the hosting peer's, its stream and datagram address, and the keyboard and
// mouse that its input messages drive on the host.

#include <cstdint>

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Network_Lum_Event.h"
#include "Network_NetAddress.h"

namespace Lumora
{

class LumPlayer : public Core::Object
{
public:
    // Every field empty or 0; the ping time reads 0 until an answer sets it.
    LumPlayer();
    // Id 0, not world-synced.
    LumPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::NetAddress& address);
    ~LumPlayer() override;

    void PushToScript(lua_State* state) override; // metatable "LumPlayer"

    const Core::String& GetName() const { return m_Name; }
    std::int32_t GetID() const { return m_ID; }
    void SetID(std::int32_t id) { m_ID = id; }
    bool IsLocal() const { return m_IsLocal != 0; }
    bool IsHost() const { return m_IsHost != 0; }
    const Network::NetAddress& GetAddress() const { return m_Address; }
    void SetAddress(const Network::NetAddress& address) { m_Address = address; }
    bool IsWorldSynced() const { return m_WorldSynced != 0; }
    void SetWorldSynced(bool synced) { m_WorldSynced = synced ? 1 : 0; }
    // On the host, the stream connection a remote player joined on: the
    // player's reliable messages come and go on it alone. NoConnection
    // elsewhere; it is no part of the record.
    Network::ConnectionId GetConnection() const { return m_Connection; }
    void SetConnection(Network::ConnectionId connection) { m_Connection = connection; }
    double GetPingTime() const { return m_PingTime; }
    void SetPingTime(double milliseconds) { m_PingTime = milliseconds; }

    // The devices this player drives: the game's own keyboard and mouse for
    // the hosting peer's own player, otherwise the player's network-fed ones
    // (null until the host gives it some).
    Input::Keyboard* GetKeyboard() const;
    Input::Mouse* GetMouse() const;
    void SetDevices(Input::Keyboard* keyboard, Input::Mouse* mouse);

    // The player record that messages 1, 3 and 4 carry, little-endian: id (4
    // bytes), is-host (1), the address's 16-byte socket address as stored,
    // the name and a zero byte; 22 + name length bytes. The name ends at its
    // first zero byte.
    static constexpr std::uint32_t RecordHeaderSize = 21;
    std::uint32_t GetRecordSize() const;
    // Writes the record into `out`, which holds at least GetRecordSize bytes.
    void WriteTo(void* out) const;
    // Sets id, is-host, the socket address (its text rebuilt in dotted form)
    // and the name from a record of at most `size` bytes. False, the player
    // unchanged, when the record does not fit: shorter than its fixed fields,
    // or a name whose zero byte lies beyond `size`.
    bool ReadFrom(const void* bytes, std::uint32_t size);

private:
    Core::SmartPointer<Input::Keyboard> m_Keyboard;
    Core::SmartPointer<Input::Mouse> m_Mouse;
    Core::String m_Name;
    std::int32_t m_ID;
    std::uint8_t m_IsLocal;
    std::uint8_t m_IsHost;
    Network::NetAddress m_Address;
    std::uint8_t m_WorldSynced;
    double m_PingTime;
    Network::ConnectionId m_Connection;
};

} // namespace Lumora
