#pragma once
// One session found on the local network through its host's advertisements.
// A plain value: the layer keeps a list of them and the game copies those of
// its own network id.

#include <cstdint>

#include "Core_Base.h"
#include "Core_String.h"
#include "Network_NetAddress.h"

namespace Lumora
{

class LumBroadcast : public Core::Base
{
public:
    // Empty strings and address, no players, age 0, not password-protected.
    LumBroadcast();

    void PushToScript(lua_State* state) override; // metatable "LumBroadcast"

    const Core::String& GetHostName() const { return m_HostName; }
    void SetHostName(const Core::String& name) { m_HostName = name; }
    const Core::String& GetNetworkID() const { return m_NetworkID; }
    void SetNetworkID(const Core::String& id) { m_NetworkID = id; }
    // The host's server address, its stream and datagram port; a copy, as
    // JoinGame takes it.
    Network::NetAddress GetAddress() const { return m_Address; }
    void SetAddress(const Network::NetAddress& address) { m_Address = address; }
    std::int32_t GetMaxPlayers() const { return m_MaxPlayers; }
    void SetMaxPlayers(std::int32_t count) { m_MaxPlayers = count; }
    std::int32_t GetCurrentPlayers() const { return m_CurrentPlayers; }
    void SetCurrentPlayers(std::int32_t count) { m_CurrentPlayers = count; }
    // Seconds since the session's last advertisement arrived.
    float GetAge() const { return m_Age; }
    void SetAge(float seconds) { m_Age = seconds; }
    bool IsPasswordProtected() const { return m_PasswordProtected != 0; }
    void SetPasswordProtected(bool isProtected) { m_PasswordProtected = isProtected ? 1 : 0; }

private:
    Core::String m_HostName;
    Core::String m_NetworkID;
    Network::NetAddress m_Address;
    std::int32_t m_MaxPlayers;
    std::int32_t m_CurrentPlayers;
    float m_Age;
    std::uint8_t m_PasswordProtected;
};

} // namespace Lumora
