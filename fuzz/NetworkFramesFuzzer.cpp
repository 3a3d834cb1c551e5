// Frames from a peer, through both receive paths; the first byte picks which.
//   even: a stream connection. The rest is cut into reads (a length byte,
//         then up to that many bytes) and fed to the reassembly buffer;
//   odd:  datagrams. The rest is cut the same way into datagrams, each sent
//         over the loopback to a datagram channel and taken with its frame
//         check.
// Each path is compared with a plain reading of the frame layout: the frames
// delivered are exactly the whole, acceptable frames the bytes hold, in
// order, and a stream stops at the first unacceptable header.
#include "FuzzSupport.h"

#include "Network_Frame.h"
#include "Network_Lum_Channel.h"
#include "Network_Lum_Stream_Buffer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{
using Fuzz::Bytes;
using Network::Lum_Stream_Buffer;

using Fuzz::Check;

// The input after the mode byte as reads: a length byte, then that many
// bytes (fewer at the end).
std::vector<Bytes> Pieces(const uint8_t* data, size_t size)
{
    std::vector<Bytes> pieces;
    size_t at = 0;
    while (at < size)
    {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        pieces.emplace_back(data + at + 1, data + at + 1 + length);
        at += 1 + length;
    }
    return pieces;
}

// Frames of a stream cut by the layout alone, and whether a header was
// refused (everything from it on is never delivered).
std::vector<Bytes> ExpectedStreamFrames(const Bytes& stream, bool& refused)
{
    std::vector<Bytes> frames;
    refused = false;
    size_t at = 0;
    while (stream.size() - at >= Network::FrameHeaderSize)
    {
        const uint32_t length = Network::ReadFrameWord(stream.data() + at + 4);
        if (!Network::IsAcceptableFrameLength(length))
        {
            refused = true;
            break;
        }
        if (stream.size() - at < length)
            break;
        frames.emplace_back(stream.begin() + long(at), stream.begin() + long(at + length));
        at += length;
    }
    return frames;
}

void FuzzStream(const std::vector<Bytes>& reads)
{
    Lum_Stream_Buffer buffer;
    Lum_Stream_Buffer::BlockList blocks;
    Bytes stream;
    bool closed = false;
    for (const Bytes& read : reads)
    {
        stream.insert(stream.end(), read.begin(), read.end());
        if (buffer.Feed(read.data(), uint32_t(read.size()), blocks) == Lum_Stream_Buffer::BadFrame)
        {
            // The connection closes: nothing more is read from it.
            closed = true;
            break;
        }
        Check(buffer.GetHeldBytes() < Network::MaxFrameSize, "more than one frame held");
    }
    bool refused = false;
    const std::vector<Bytes> expected = ExpectedStreamFrames(stream, refused);
    Check(closed == refused, "a stream closed on other bytes than a bad header");
    Check(blocks.size() == expected.size(), "another number of frames than the stream holds");
    for (size_t i = 0; i < blocks.size(); ++i)
        Check(blocks[i].second == expected[i].size() &&
                  std::memcmp(blocks[i].first, expected[i].data(), expected[i].size()) == 0,
              "a delivered frame differs from the stream's");
    if (!closed)
        buffer.GetMissingBytes();
    Lum_Stream_Buffer::FreeBlocks(blocks);
}

// A datagram channel on the loopback and a plain socket sending to it, for
// the whole process.
struct Loopback
{
    Loopback() : sender(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        Check(channel.CreateSocket(Network::SocketDatagram, Network::NetAddress("127.0.0.1", 0)),
              "no datagram channel on the loopback");
        destination = channel.localAddress;
        Check(sender != -1, "no sending socket");
    }
    ~Loopback() { ::close(sender); }
    Network::Lum_Channel channel;
    Network::NetAddress destination;
    int sender;
};

void FuzzDatagrams(const std::vector<Bytes>& datagrams)
{
    static Loopback loopback;
    for (const Bytes& datagram : datagrams)
    {
        const auto& to = loopback.destination.GetSocketAddress();
        if (sendto(loopback.sender, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof(to)) != ssize_t(datagram.size()))
            continue;
        uint8_t* block = nullptr;
        uint32_t length = 0;
        Network::NetAddress source;
        const long received = loopback.channel.ReceiveDatagramFrame(block, length, source);
        Check(received == long(datagram.size()), "a datagram was not taken whole");
        const bool whole = datagram.size() >= Network::FrameHeaderSize &&
                           Network::ReadFrameWord(datagram.data() + 4) >= Network::FrameHeaderSize &&
                           Network::ReadFrameWord(datagram.data() + 4) <= datagram.size();
        Check(whole == (block != nullptr), "a datagram's frame was taken against its header");
        if (block != nullptr)
        {
            Check(length == Network::ReadFrameWord(datagram.data() + 4) &&
                      std::memcmp(block, datagram.data(), length) == 0,
                  "a datagram's frame differs from the datagram");
            Network::FreeBlock(block);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    if (size == 0)
        return 0;
    const std::vector<Bytes> pieces = Pieces(data + 1, size - 1);
    if (data[0] % 2 == 0)
        FuzzStream(pieces);
    else
        FuzzDatagrams(pieces);
    return 0;
}
