// Cutting a byte stream back into frames, however the bytes are split, and
// refusing what no frame can be.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Network_Frame.h"
#include "Network_Lum_Stream_Buffer.h"

namespace
{

using Network::Lum_Stream_Buffer;
using NetTest::Frame;

// Feeds the pieces in order; the frames cut, as text, and the last status.
struct CutResult
{
    // Each cut frame copied as text, header included.
    std::vector<std::string> frames;
    // Starts as Open, so an empty list of pieces reports Open.
    Lum_Stream_Buffer::Status status = Lum_Stream_Buffer::Open;
    // Bytes the buffer still holds after the last piece fed.
    std::uint32_t held = 0;
};

// Uses one fresh buffer for all pieces. Blocks are copied into strings before FreeBlocks releases
// them, and feeding stops at the first status other than Open, so no piece after a bad frame
// reaches the buffer.
CutResult Cut(const std::vector<std::string>& pieces)
{
    CutResult result;
    Lum_Stream_Buffer buffer;
    for (const std::string& piece : pieces)
    {
        Lum_Stream_Buffer::BlockList blocks;
        result.status = buffer.Feed(piece.data(), std::uint32_t(piece.size()), blocks);
        for (const Lum_Stream_Buffer::Block& block : blocks)
            result.frames.emplace_back(reinterpret_cast<const char*>(block.first), block.second);
        Lum_Stream_Buffer::FreeBlocks(blocks);
        result.held = buffer.GetHeldBytes();
        if (result.status != Lum_Stream_Buffer::Open)
            break;
    }
    return result;
}

// Cuts must ascend; n cuts give n + 1 pieces, and a cut at 0 or at the end gives an empty piece.
// For example, "abcdef" with cuts {2, 4} gives "ab", "cd" and "ef".
std::vector<std::string> SplitAt(const std::string& bytes, std::vector<std::size_t> cuts)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t cut : cuts)
    {
        pieces.push_back(bytes.substr(start, cut - start));
        start = cut;
    }
    pieces.push_back(bytes.substr(start));
    return pieces;
}

// Covers an empty payload, a 300-byte payload and a message id near the top of the 32-bit range.
const std::vector<std::string> s_Three = {Frame(1, "alpha"), Frame(2, ""), Frame(0xFFFFFFFEu, std::string(300, 'z'))};

std::string Joined(const std::vector<std::string>& frames)
{
    std::string all;
    for (const std::string& frame : frames)
        all += frame;
    return all;
}

TEST(NetStreamBuffer, ThreeFramesSplitAtEveryPositionComeOutWholeAndInOrder)
{
    const std::string stream = Joined(s_Three);
    // The cut runs from 0 through the full size, so both ends also feed an empty piece, before or
    // after the whole stream.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        const CutResult result = Cut(SplitAt(stream, {cut}));
        EXPECT_EQ(s_Three, result.frames);
        // Nothing is held once the last frame is complete.
        EXPECT_EQ(0u, result.held);
    }
    // And one byte at a time.
    std::vector<std::string> bytes;
    for (char byte : stream)
        bytes.emplace_back(1, byte);
    EXPECT_EQ(s_Three, Cut(bytes).frames);
}

TEST(NetStreamBuffer, AFrameIsDeliveredOnlyOnceItsLastByteArrives)
{
    const std::string frame = Frame(9, "payload");
    // The header split 3 + 5, then the payload in two.
    const std::vector<std::string> pieces = SplitAt(frame, {3, 8, 11});
    Lum_Stream_Buffer buffer;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        Lum_Stream_Buffer::BlockList blocks;
        ASSERT_EQ(Lum_Stream_Buffer::Open, buffer.Feed(pieces[i].data(), std::uint32_t(pieces[i].size()), blocks));
        EXPECT_EQ(i + 1 == pieces.size() ? 1u : 0u, blocks.size());
        Lum_Stream_Buffer::FreeBlocks(blocks);
    }
    // With the frame complete, the buffer waits for no more bytes.
    EXPECT_EQ(0u, buffer.GetMissingBytes());
}

TEST(NetStreamBuffer, OneMebibyteInSixtyFourKibibyteReads)
{
    // Each byte follows from its own position, so a lost, doubled or shifted byte changes the
    // content.
    std::string payload(1024 * 1024, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 31 + 7);
    const std::string stream = Frame(3, payload) + Frame(4, "after");
    // The stream is 1048584 + 13 bytes, and cuts fall at each multiple of 65536 below that: 16
    // cuts, the last at 1048576. The final 21-byte piece therefore holds the last 8 bytes of the
    // large frame and all of the small one.
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 64 * 1024; cut < stream.size(); cut += 64 * 1024)
        cuts.push_back(cut);
    const CutResult result = Cut(SplitAt(stream, cuts));
    ASSERT_EQ(2u, result.frames.size());
    EXPECT_TRUE(result.frames[0] == Frame(3, payload));
    EXPECT_EQ(Frame(4, "after"), result.frames[1]);
}

TEST(NetStreamBuffer, LengthsNoFrameCanHaveCloseTheStream)
{
    struct Case
    {
        const char* what;
        std::uint32_t totalLength;
    };
    const Case cases[] = {
        {"zero", 0},
        {"shorter than the header", 7},
        {"one above the bound", Network::MaxFrameSize + 1},
        {"all ones", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An 8-byte header that is all zero except for the total-length word at offset 4, which
        // the buffer checks against the header size and MaxFrameSize.
        std::string bad(8, '\0');
        Network::WriteFrameWord(reinterpret_cast<std::uint8_t*>(&bad[0]) + 4, c.totalLength);
        // A good frame before it is still delivered; nothing after it.
        const CutResult result = Cut({Frame(1, "ok") + bad + Frame(2, "never")});
        EXPECT_EQ(Lum_Stream_Buffer::BadFrame, result.status);
        EXPECT_EQ(std::vector<std::string>{Frame(1, "ok")}, result.frames);
    }
    // The largest frame allowed is accepted.
    const CutResult largest = Cut({Frame(1, std::string(Network::MaxFrameSize - 8, 'x'))});
    EXPECT_EQ(Lum_Stream_Buffer::Open, largest.status);
    EXPECT_EQ(1u, largest.frames.size());
}

TEST(NetStreamBuffer, ASocketPairDeliversTheSameFrames)
{
    int sockets[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
    const std::string stream = Joined(s_Three);
    Lum_Stream_Buffer buffer;
    std::vector<std::string> frames;
    // Five bytes are written before each read, so frames reach ReceiveFrames cut at 5-byte steps
    // and are put back together across reads.
    for (std::size_t start = 0; start < stream.size(); start += 5)
    {
        ASSERT_TRUE(NetTest::RawSendAll(sockets[0], stream.data() + start, std::min<std::size_t>(5, stream.size() - start)));
        Lum_Stream_Buffer::BlockList blocks;
        ASSERT_EQ(Lum_Stream_Buffer::Open, buffer.ReceiveFrames(sockets[1], blocks));
        for (const Lum_Stream_Buffer::Block& block : blocks)
            frames.emplace_back(reinterpret_cast<const char*>(block.first), block.second);
        Lum_Stream_Buffer::FreeBlocks(blocks);
    }
    EXPECT_EQ(s_Three, frames);
    // The peer closes: readable with nothing to read.
    close(sockets[0]);
    Lum_Stream_Buffer::BlockList blocks;
    // Reading end-of-stream from the socket gives Closed, not Open.
    EXPECT_EQ(Lum_Stream_Buffer::Closed, buffer.ReceiveFrames(sockets[1], blocks));
    close(sockets[1]);
}

// Bounded runs with fixed seeds: the same failures every run.
TEST(NetStreamBufferProperty, RandomValidFramesAtRandomSplitsComeOutIdentical)
{
    // Each seed makes 1 to 12 frames with random ids and random bytes, mostly short payloads with
    // now and then a larger one. Cuts start within the first 64 bytes and come every 1 to 3000
    // bytes after that.
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<std::string> frames;
        const int count = 1 + int(random() % 12);
        for (int i = 0; i < count; ++i)
        {
            std::string payload(random() % (random() % 4 == 0 ? 20000 : 40), '\0');
            for (char& byte : payload)
                byte = char(random());
            frames.push_back(Frame(random(), payload));
        }
        const std::string stream = Joined(frames);
        std::vector<std::size_t> cuts;
        for (std::size_t at = random() % 64; at < stream.size(); at += 1 + random() % 3000)
            cuts.push_back(at);
        const CutResult result = Cut(SplitAt(stream, cuts));
        EXPECT_EQ(frames, result.frames);
        EXPECT_EQ(Lum_Stream_Buffer::Open, result.status);
    }
}

TEST(NetStreamBufferProperty, GarbageAndMutatedStreamsYieldWellFormedFramesOrAClose)
{
    // Even seeds give pure random bytes, up to 4999 of them. Odd seeds give six valid frames with
    // one to four bytes overwritten, so a header may claim any length.
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string stream;
        if (seed % 2 == 0)
        {
            stream.resize(random() % 5000);
            for (char& byte : stream)
                byte = char(random());
        }
        else
        {
            for (int i = 0; i < 6; ++i)
                stream += Frame(random(), std::string(random() % 100, 'p'));
            for (int flips = 1 + random() % 4; flips > 0; --flips)
                stream[random() % stream.size()] = char(random());
        }
        std::vector<std::size_t> cuts;
        for (std::size_t at = random() % 16; at < stream.size(); at += 1 + random() % 700)
            cuts.push_back(at);

        Lum_Stream_Buffer buffer;
        // The offset in the stream where the next cut frame must begin; it moves on by each
        // frame's length.
        std::size_t consumed = 0;
        for (const std::string& piece : SplitAt(stream, cuts))
        {
            Lum_Stream_Buffer::BlockList blocks;
            const Lum_Stream_Buffer::Status status = buffer.Feed(piece.data(), std::uint32_t(piece.size()), blocks);
            for (const Lum_Stream_Buffer::Block& block : blocks)
            {
                // Each frame is well formed and really lies in the stream,
                // right where the previous one ended.
                ASSERT_GE(block.second, Network::FrameHeaderSize);
                EXPECT_EQ(block.second, Network::ReadFrameWord(block.first + 4));
                ASSERT_LE(consumed + block.second, stream.size());
                EXPECT_EQ(0, std::memcmp(stream.data() + consumed, block.first, block.second));
                consumed += block.second;
            }
            Lum_Stream_Buffer::FreeBlocks(blocks);
            // Whatever the input, the bytes held between feeds never exceed MaxFrameSize.
            EXPECT_LE(buffer.GetHeldBytes(), Network::MaxFrameSize);
            if (status != Lum_Stream_Buffer::Open)
                break;
        }
    }
}

} // namespace
