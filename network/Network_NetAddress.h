#pragma once
// An IPv4 socket address together with the text it was made from.
//
// The socket address is kept exactly as the system takes it: 16 bytes laid out
// as an IPv4 sockaddr_in (family 2 in host order, port and address in network
// byte order, 8 zero bytes). Peers copy those 16 bytes into their player
// records and session advertisements, so the layout is part of the protocol.

#include <netinet/in.h>

#include <cstdint>

#include "Core_String.h"

namespace Network
{

// Turns a host name into an IPv4 address (network byte order). Returns false
// when the name is unknown. Tests install their own so that no look-up leaves
// the machine.
typedef bool (*HostResolver)(const char* name, std::uint32_t& address);

// The resolver NetAddress::Set uses for texts that are not dotted addresses;
// null restores the system look-up. Returns the one it replaces.
HostResolver SetHostResolver(HostResolver resolver);
// The system look-up: the first IPv4 address getaddrinfo gives for the name.
bool ResolveHostBySystem(const char* name, std::uint32_t& address);

class NetAddress
{
public:
    static constexpr std::uint32_t SocketAddressSize = 16;

    // Family 2, port 0, address 0 (any), no text.
    NetAddress();
    // As Set(host, port).
    NetAddress(const char* host, int port);

    // Zeroes the record, sets family 2 and the port (a port whose 16-bit value
    // read as signed is 0 or less is stored as 0), keeps the text and takes its
    // address: a dotted address as it stands, otherwise the first address the
    // resolver gives for the name, otherwise 0 (any). Without a text the
    // address is 0 and the text empty.
    void Set(const char* host, int port);

    // The text becomes the dotted form of the stored address.
    void RefreshText();

    // Same port and IPv4 address; family and text are not compared.
    bool SamePeer(const NetAddress& other) const;

    // The 16 bytes as the system and the protocol take them.
    const std::uint8_t* GetSocketAddressBytes() const;
    void SetSocketAddressBytes(const std::uint8_t* bytes);
    const sockaddr_in& GetSocketAddress() const { return m_Address; }
    sockaddr_in& GetSocketAddress() { return m_Address; }

    // Port in host byte order; the IPv4 address in network byte order.
    std::uint16_t GetPort() const;
    void SetPort(std::uint16_t port);
    std::uint32_t GetIPv4() const { return m_Address.sin_addr.s_addr; }
    void SetIPv4(std::uint32_t address) { m_Address.sin_addr.s_addr = address; }

    const Core::String& GetHostText() const { return m_HostText; }

private:
    sockaddr_in m_Address;
    Core::String m_HostText;
};

static_assert(sizeof(sockaddr_in) == NetAddress::SocketAddressSize, "the record is 16 bytes");

} // namespace Network
