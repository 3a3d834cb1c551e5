// Network addresses: the 16-byte record peers exchange, the port rule, the
// look-up order and what makes two addresses the same peer.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "Network_NetAddress.h"

namespace
{

using Network::NetAddress;

// Prints the socket record as uppercase hex byte pairs separated by spaces, the form the expected
// strings below use.
std::string Hex(const NetAddress& address)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    const std::uint8_t* bytes = address.GetSocketAddressBytes();
    for (std::uint32_t i = 0; i < NetAddress::SocketAddressSize; ++i)
    {
        if (i != 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Names only this resolver knows; everything else is unknown. No look-up
// leaves the machine.
bool FakeResolver(const char* name, std::uint32_t& address)
{
    // Only "gamehost" resolves, and its address is handed back in network byte order, as the
    // record stores it.
    if (std::strcmp(name, "gamehost") == 0)
    {
        address = htonl(0x0A000207); // 10.0.2.7
        return true;
    }
    return false;
}

class ResolverScope
{
public:
    // SetHostResolver returns the resolver it replaces, and the destructor puts that one back, so
    // a test's resolver does not outlive its scope.
    explicit ResolverScope(Network::HostResolver resolver) : m_Previous(Network::SetHostResolver(resolver)) {}
    ~ResolverScope() { Network::SetHostResolver(m_Previous); }

private:
    Network::HostResolver m_Previous;
};

TEST(NetAddress, TheRecordHoldsFamilyPortAndAddressInWireOrder)
{
    struct Case
    {
        const char* host;
        int port;
        const char* bytes;
        const char* text;
    };
    // The record reads: family 2 in two bytes, the port big-endian (3000 is 0B B8), the IPv4
    // address, then eight zero bytes. Only the low 16 bits of the port count, so 0x10050 gives
    // 0x0050, which is 80. With no host text the address is 0 and the text is empty.
    const Case cases[] = {
        {nullptr, 0, "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", ""},
        {"127.0.0.1", 3000, "02 00 0B B8 7F 00 00 01 00 00 00 00 00 00 00 00", "127.0.0.1"},
        // Ports read as signed 16-bit values: 0x8000 and above, and negative
        // ones, are stored as 0.
        {"127.0.0.1", 0x8000, "02 00 00 00 7F 00 00 01 00 00 00 00 00 00 00 00", "127.0.0.1"},
        {"127.0.0.1", 0x7FFF, "02 00 7F FF 7F 00 00 01 00 00 00 00 00 00 00 00", "127.0.0.1"},
        {"127.0.0.1", -5, "02 00 00 00 7F 00 00 01 00 00 00 00 00 00 00 00", "127.0.0.1"},
        {"127.0.0.1", 0x10050, "02 00 00 50 7F 00 00 01 00 00 00 00 00 00 00 00", "127.0.0.1"},
        // The broadcast address is kept as itself.
        {"255.255.255.255", 1, "02 00 00 01 FF FF FF FF 00 00 00 00 00 00 00 00", "255.255.255.255"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host ? c.host : "(no text)");
        SCOPED_TRACE(c.port);
        NetAddress address(c.host, c.port);
        EXPECT_EQ(c.bytes, Hex(address));
        EXPECT_EQ(c.text, address.GetHostText());
    }
}

TEST(NetAddress, NamesAreLookedUpAndUnknownOnesBecomeAny)
{
    ResolverScope scope(&FakeResolver);
    NetAddress known("gamehost", 80);
    EXPECT_EQ("02 00 00 50 0A 00 02 07 00 00 00 00 00 00 00 00", Hex(known));
    EXPECT_EQ("gamehost", known.GetHostText());

    // An unknown name gives address 0 but keeps its port and its text until RefreshText rewrites
    // the text from the numeric address.
    NetAddress unknown("no.such.host", 80);
    EXPECT_EQ(0u, unknown.GetIPv4());
    EXPECT_EQ(80, unknown.GetPort());
    EXPECT_EQ("no.such.host", unknown.GetHostText()) << "the text is kept";

    unknown.RefreshText();
    EXPECT_EQ("0.0.0.0", unknown.GetHostText());
}

TEST(NetAddress, LocalhostResolvesToLoopback)
{
    ResolverScope scope(nullptr); // the system look-up, which knows localhost
    NetAddress address("localhost", 3000);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), address.GetIPv4());
    address.RefreshText();
    EXPECT_EQ("127.0.0.1", address.GetHostText());
}

TEST(NetAddress, ASamePeerHasTheSamePortAndAddressWhateverItsText)
{
    ResolverScope scope(&FakeResolver);
    NetAddress byName("gamehost", 4000);
    NetAddress byNumber("10.0.2.7", 4000);
    EXPECT_TRUE(byName.SamePeer(byNumber));
    EXPECT_FALSE(byName.SamePeer(NetAddress("10.0.2.7", 4001)));
    EXPECT_FALSE(byName.SamePeer(NetAddress("10.0.2.8", 4000)));

    // A copy carries both the record and the original host text.
    NetAddress copy = byName;
    EXPECT_EQ(Hex(byName), Hex(copy));
    EXPECT_EQ("gamehost", copy.GetHostText());
}

} // namespace
