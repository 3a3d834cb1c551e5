/*
 * Builds IPv4 socket addresses from a host text and port, and keeps the text beside the 16-byte
 * sockaddr_in. Set takes a dotted address as it stands. For any other text it asks the installed
 * resolver, or the getaddrinfo look-up when none is installed. The resolver is one process-wide
 * atomic pointer that SetHostResolver swaps. The raw-byte accessors copy the record verbatim, so
 * the family and zero padding travel with it.
 */
#include "Network_NetAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace Network
{

namespace
{
// Null means ResolveHostBySystem; it is atomic so a swap and a concurrent Set each see either the
// old pointer or the new one.
std::atomic<HostResolver> s_Resolver{nullptr};
} // namespace

HostResolver SetHostResolver(HostResolver resolver)
{
    // Returns the previous resolver so a caller can put it back afterwards.
    return s_Resolver.exchange(resolver);
}

bool ResolveHostBySystem(const char* name, std::uint32_t& address)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    addrinfo* results = nullptr;
    // On failure `address` is left untouched.
    if (getaddrinfo(name, nullptr, &hints, &results) != 0 || results == nullptr)
        return false;
    bool found = false;
    for (addrinfo* entry = results; entry != nullptr; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in))
        {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    freeaddrinfo(results);
    return found;
}

NetAddress::NetAddress()
{
    std::memset(&m_Address, 0, sizeof(m_Address));
    m_Address.sin_family = AF_INET;
}

NetAddress::NetAddress(const char* host, int port) : NetAddress()
{
    Set(host, port);
}

void NetAddress::Set(const char* host, int port)
{
    std::memset(&m_Address, 0, sizeof(m_Address));
    m_Address.sin_family = AF_INET;
    // Example: port 70000 wraps to 4464 and is kept; port 40000 reads as -25536 and is stored as
    // 0.
    const std::int16_t signedPort = static_cast<std::int16_t>(static_cast<std::uint16_t>(port));
    m_Address.sin_port = signedPort <= 0 ? 0 : htons(static_cast<std::uint16_t>(signedPort));

    if (host == nullptr)
    {
        m_HostText.clear();
        return;
    }
    m_HostText = host;
    // inet_aton, unlike inet_addr, tells a bad text from 255.255.255.255, so
    // the broadcast address is kept as itself.
    in_addr parsed;
    if (inet_aton(host, &parsed) != 0)
    {
        m_Address.sin_addr = parsed;
        return;
    }
    // Loaded once so the pointer tested is the one called; if resolution fails, the address stays
    // 0 (any) from the memset above.
    HostResolver resolver = s_Resolver.load();
    std::uint32_t resolved = 0;
    if ((resolver ? resolver : &ResolveHostBySystem)(host, resolved))
        m_Address.sin_addr.s_addr = resolved;
}

void NetAddress::RefreshText()
{
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &m_Address.sin_addr, text, sizeof(text)) != nullptr)
        m_HostText = text;
    else
        m_HostText.clear();
}

bool NetAddress::SamePeer(const NetAddress& other) const
{
    return m_Address.sin_port == other.m_Address.sin_port &&
           m_Address.sin_addr.s_addr == other.m_Address.sin_addr.s_addr;
}

const std::uint8_t* NetAddress::GetSocketAddressBytes() const
{
    return reinterpret_cast<const std::uint8_t*>(&m_Address);
}

void NetAddress::SetSocketAddressBytes(const std::uint8_t* bytes)
{
    // `bytes` must hold 16 bytes; the family is overwritten too, and the host text is not
    // refreshed.
    std::memcpy(&m_Address, bytes, sizeof(m_Address));
}

std::uint16_t NetAddress::GetPort() const
{
    return ntohs(m_Address.sin_port);
}

void NetAddress::SetPort(std::uint16_t port)
{
    m_Address.sin_port = htons(port);
}

} // namespace Network
