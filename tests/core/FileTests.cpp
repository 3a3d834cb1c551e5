// Byte streams and the object-graph format: exact bytes of valid streams,
// round trips through memory and disk, disk modes, and streams that are cut
// short or carry what no writer wrote.

#include "StreamTestSupport.h"

#include "Core_DiskFile.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Core::SmartPointer;
using StreamTest::Bytes;
using StreamTest::BytesOf;
using StreamTest::Leaf;
using StreamTest::MakeLeaf;
using StreamTest::MakeNode;
using StreamTest::Node;

// The registered class names of the stream test types, as they appear in the expected bytes.
const char* const kLeafName = "StreamTest::Leaf";
const char* const kNodeName = "StreamTest::Node";

// Holds a leaf through a counted pointer of the leaf's own type, so that a
// reference to anything else is refused on reading.
class LeafHolder : public Core::Object
{
    LUMORA_DECLARE_CLASS(LeafHolder)
public:
    // A counted pointer of type Leaf, so ReadObjectRef can refuse an object of another class.
    SmartPointer<Leaf> leaf;
    void Save(Core::File* file) override { file->WriteObject(leaf); }
    void Load(Core::File* file) override { Core::ReadObjectRef(*file, leaf); }
};
// Registers LeafHolder under the name kHolderName repeats; the two strings must match for the
// hand-built streams below.
LUMORA_IMPLEMENT_CLASS(LeafHolder, "FileTests::LeafHolder")
const char* const kHolderName = "FileTests::LeafHolder";

// Reads its reference into a plain pointer, as a scene node reads its parent:
// the object it names is counted by nothing of the reader's.
class PlainLink : public Core::Object
{
    LUMORA_DECLARE_CLASS(PlainLink)
public:
    // A plain pointer, so nothing the reader owns keeps the linked object alive.
    Core::Object* link = nullptr;
    // The number of live PlainLink instances, showing which objects are freed when the stream
    // goes.
    static int s_Live;
    PlainLink() { ++s_Live; }
    ~PlainLink() override { --s_Live; }
    void Save(Core::File* file) override { file->WriteObject(link); }
    void Load(Core::File* file) override { link = file->ReadObject(); }
};
LUMORA_IMPLEMENT_CLASS(PlainLink, "FileTests::PlainLink")
int PlainLink::s_Live = 0;
const char* const kPlainLinkName = "FileTests::PlainLink";

class ObjectGraphTest : public ::testing::Test
{
protected:
    // The load counters are static, so each test starts them at 0 before counting loads.
    void SetUp() override
    {
        Node::s_Loads = 0;
        Leaf::s_Loads = 0;
    }
};

// --- exact bytes -----------------------------------------------------------

TEST_F(ObjectGraphTest, NullReferenceIsOneZeroByte)
{
    Core::MemoryFile file;
    file.WriteObject(nullptr);
    EXPECT_EQ(BytesOf(file), Bytes().U8(0).Get());
}

TEST_F(ObjectGraphTest, LeafWrittenOnceAndTwice)
{
    SmartPointer<Leaf> leaf = MakeLeaf("hi");
    Core::MemoryFile file;
    file.WriteObject(leaf);
    // The first reference carries the class name and id 1, followed by the leaf's string body.
    const Bytes once = Bytes().Ref(kLeafName, 1).Str("hi");
    EXPECT_EQ(BytesOf(file), once.Get());

    // The second reference repeats name and id, never the body.
    file.WriteObject(leaf);
    EXPECT_EQ(BytesOf(file), Bytes(once).Ref(kLeafName, 1).Get());
}

// In a cycle a to b to a, ids follow first appearance: a gets 1 and b gets 2. The return to a
// writes only its name and id 1, without a body.
TEST_F(ObjectGraphTest, IdsFollowFirstAppearanceAndCyclesWriteBackReferences)
{
    SmartPointer<Node> a = MakeNode(10);
    SmartPointer<Node> b = MakeNode(20, a);
    a->next = b;
    Core::MemoryFile file;
    file.WriteObject(a);
    // Clearing a's link breaks the counted cycle so both nodes can be freed.
    a->next = nullptr; // break the counted cycle

    const Bytes expected = Bytes()
                               .Ref(kNodeName, 1).I32(10)
                               .Ref(kNodeName, 2).I32(20)
                               .Ref(kNodeName, 1);
    EXPECT_EQ(BytesOf(file), expected.Get());
}

TEST_F(ObjectGraphTest, StringsKeepTheirLengthAndStopAtZeroWhenRead)
{
    Core::MemoryFile file;
    Core::WriteString(file, "ab");
    Core::WriteString(file, "");
    // "ab" is written with its length; an empty string is just a 32-bit length of 0.
    EXPECT_EQ(BytesOf(file), Bytes().Str("ab").U32(0).Get());

    Core::MemoryFile in;
    // The first string carries a zero byte in the middle. Reading keeps only "ab" but consumes all
    // five bytes, which the two later reads confirm.
    const std::vector<uint8_t> stream = Bytes().Str(std::string("ab\0cd", 5)).U32(0).Str("xyz").Get();
    in.Write(stream.data(), uint32_t(stream.size()));
    // The earlier contents must be replaced, not appended to.
    Core::String text("held text");
    Core::ReadString(in, text);
    EXPECT_EQ(text, "ab");
    Core::ReadString(in, text);
    EXPECT_EQ(text, "");
    Core::ReadString(in, text);
    EXPECT_EQ(text, "xyz");
    EXPECT_FALSE(in.HasError());
}

TEST_F(ObjectGraphTest, FixedSizeFieldsAreLittleEndian)
{
    Core::MemoryFile file;
    file.WriteValue<uint32_t>(0x01020304u);
    file.WriteValue<int16_t>(-2);
    file.WriteValue(true);
    file.WriteValue(1.0f);
    // The bytes are little-endian: 0x01020304 becomes 04 03 02 01, -2 as int16 becomes FE FF, a
    // bool takes one byte, and 1.0f (0x3F800000) becomes 00 00 80 3F.
    EXPECT_EQ(BytesOf(file), (std::vector<uint8_t>{4, 3, 2, 1, 0xFE, 0xFF, 1, 0, 0, 0x80, 0x3F}));

    bool flag = false;
    float number = 0;
    uint32_t word = 0;
    int16_t half = 0;
    Core::MemoryFile in(BytesOf(file).data(), file.GetSize());
    in.ReadValue(word);
    in.ReadValue(half);
    in.ReadValue(flag);
    in.ReadValue(number);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(half, -2);
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 1.0f);
}

// --- round trips -----------------------------------------------------------

TEST_F(ObjectGraphTest, SharedObjectReadsBackAsOnePointerLoadedOnce)
{
    SmartPointer<Leaf> shared = MakeLeaf("shared");
    SmartPointer<Node> first = MakeNode(1, shared);
    SmartPointer<Node> second = MakeNode(2, shared);
    Core::MemoryFile out;
    out.WriteObject(first);
    out.WriteObject(second);
    out.WriteObject(nullptr);

    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Node> firstRead = dynamic_cast<Node*>(in.ReadObject());
    SmartPointer<Node> secondRead = dynamic_cast<Node*>(in.ReadObject());
    EXPECT_EQ(in.ReadObject(), nullptr);
    ASSERT_TRUE(firstRead && secondRead);
    EXPECT_EQ(firstRead->value, 1);
    EXPECT_EQ(secondRead->value, 2);
    ASSERT_NE(firstRead->next.Get(), nullptr);
    // Both nodes point at one object, because the second reference to the shared leaf is a back
    // reference.
    EXPECT_EQ(firstRead->next.Get(), secondRead->next.Get());
    EXPECT_EQ(static_cast<Leaf*>(firstRead->next.Get())->text, "shared");
    // The leaf's Load runs once, though two nodes refer to it.
    EXPECT_EQ(Leaf::s_Loads, 1);
    EXPECT_EQ(Node::s_Loads, 2);
    EXPECT_FALSE(in.HasError());
}

TEST_F(ObjectGraphTest, CycleReadsBackWithBackReferenceToObjectStillLoading)
{
    SmartPointer<Node> a = MakeNode(10);
    a->next = MakeNode(20, a);
    Core::MemoryFile out;
    out.WriteObject(a);
    a->next = nullptr;

    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Node> aRead = dynamic_cast<Node*>(in.ReadObject());
    ASSERT_TRUE(aRead);
    Node* bRead = dynamic_cast<Node*>(aRead->next.Get());
    ASSERT_NE(bRead, nullptr);
    EXPECT_EQ(aRead->value, 10);
    EXPECT_EQ(bRead->value, 20);
    // b's link points at a while a's Load is still running; nextWasLoading records that state
    // during b's Load.
    EXPECT_EQ(bRead->next.Get(), aRead.Get());
    EXPECT_TRUE(bRead->nextWasLoading);
    EXPECT_EQ(Node::s_Loads, 2);
    EXPECT_FALSE(in.HasError());
    // Breaks the counted cycle of the objects read back, as with the originals.
    aRead->next = nullptr;
}

TEST_F(ObjectGraphTest, DiskAndMemoryStreamsCarryIdenticalBytes)
{
    StreamTest::ScratchFolder folder;
    SmartPointer<Leaf> leaf = MakeLeaf("on disk");
    SmartPointer<Node> root = MakeNode(3, MakeNode(4, leaf));
    // Engine paths use a backslash separator.
    const Core::String path = folder.EnginePath() + "\\graph.bin";

    Core::MemoryFile memory;
    {
        Core::DiskFile disk(path, Core::DiskFile::WriteMode);
        ASSERT_FALSE(disk.HasError());
        // Writes the same sequence into both streams so their bytes can be compared whole.
        for (Core::File* file : {static_cast<Core::File*>(&memory), static_cast<Core::File*>(&disk)})
        {
            file->WriteObject(root);
            file->WriteObject(leaf);
            Core::WriteString(*file, "tail");
        }
        EXPECT_FALSE(disk.HasError());
    }
    // The disk file has been closed by leaving its scope, so its bytes are complete when read
    // back.
    EXPECT_EQ(folder.ReadFile("graph.bin"), BytesOf(memory));

    Core::DiskFile disk(path, Core::DiskFile::ReadMode);
    ASSERT_FALSE(disk.HasError());
    SmartPointer<Node> rootRead = dynamic_cast<Node*>(disk.ReadObject());
    SmartPointer<Core::Object> leafRead = disk.ReadObject();
    Core::String tail;
    Core::ReadString(disk, tail);
    ASSERT_TRUE(rootRead);
    Node* inner = dynamic_cast<Node*>(rootRead->next.Get());
    ASSERT_NE(inner, nullptr);
    // The second write of the leaf within the same stream is a back reference, so it reads back as
    // the inner node's own leaf.
    EXPECT_EQ(inner->next.Get(), leafRead.Get());
    EXPECT_EQ(tail, "tail");
    EXPECT_FALSE(disk.HasError());
}

TEST_F(ObjectGraphTest, ObjectVectorsRoundTrip)
{
    SmartPointer<Leaf> leaf = MakeLeaf("v");
    std::vector<SmartPointer<Core::Object>> objects{leaf, nullptr, MakeNode(5), leaf};
    Core::MemoryFile out;
    Core::StreamWriteObjectVector(out, objects);

    // The vector starts with 7 stale entries; the read replaces its contents and leaves exactly
    // the 4 entries written.
    std::vector<SmartPointer<Core::Object>> read(7, SmartPointer<Core::Object>(MakeLeaf("stale")));
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::StreamReadObjectVector(in, read);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].Get(), read[3].Get());
    EXPECT_EQ(read[1].Get(), nullptr);
    ASSERT_NE(dynamic_cast<Node*>(read[2].Get()), nullptr);
    // Entries 0 and 3 are one leaf, loaded once.
    EXPECT_EQ(Leaf::s_Loads, 1);
    EXPECT_FALSE(in.HasError());
}

// --- disk modes -------------------------------------------------------------

TEST_F(ObjectGraphTest, DiskFileModes)
{
    StreamTest::ScratchFolder folder;
    const Core::String path = folder.EnginePath() + "\\mode.bin";
    folder.WriteFile("mode.bin", std::vector<uint8_t>(100, 0xAB));

    // Mode 2 is refused: the file stays closed and reports an error.
    Core::DiskFile other(path, 2);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(other.HasError());

    {
        // WriteMode replaces the 100 existing bytes with the single byte written.
        Core::DiskFile write(path, Core::DiskFile::WriteMode);
        ASSERT_FALSE(write.HasError());
        write.WriteValue<uint8_t>(7);
    }
    EXPECT_EQ(folder.ReadFile("mode.bin"), (std::vector<uint8_t>{7}));
}

// Open on a second path restarts the id table. The leaf, id 2 in the first file, is written as id
// 1 with its full body.
TEST_F(ObjectGraphTest, ReopenedDiskFileNumbersFromOneAgain)
{
    StreamTest::ScratchFolder folder;
    SmartPointer<Leaf> leaf = MakeLeaf("again");
    Core::DiskFile file(folder.EnginePath() + "\\first.bin", Core::DiskFile::WriteMode);
    file.WriteObject(MakeLeaf("other"));
    file.WriteObject(leaf);
    ASSERT_TRUE(file.Open(folder.EnginePath() + "\\second.bin", Core::DiskFile::WriteMode));
    file.WriteObject(leaf);
    file.Close();
    EXPECT_EQ(folder.ReadFile("second.bin"), Bytes().Ref(kLeafName, 1).Str("again").Get());
}

// A read of a missing file fills 0 into the value, a write does nothing, and an object read gives
// null.
TEST_F(ObjectGraphTest, ClosedDiskFileReadsZerosAndIgnoresWrites)
{
    StreamTest::ScratchFolder folder;
    Core::DiskFile file(folder.EnginePath() + "\\missing.bin", Core::DiskFile::ReadMode);
    EXPECT_TRUE(file.HasError());
    uint32_t value = 0xCCCCCCCC;
    file.ReadValue(value);
    EXPECT_EQ(value, 0u);
    file.WriteValue<uint32_t>(1);
    EXPECT_EQ(file.ReadObject(), nullptr);
}

// --- reads beyond the end, on both kinds of stream --------------------------

enum class StreamKind
{
    Memory,
    Disk
};

// Each test runs once on a memory stream and once on a disk stream over the same bytes.
class ShortStreamTest : public ::testing::TestWithParam<StreamKind>
{
protected:
    // A reading stream over exactly these bytes.
    Core::File& Over(const std::vector<uint8_t>& bytes)
    {
        if (GetParam() == StreamKind::Memory)
            m_File = std::make_unique<Core::MemoryFile>(bytes.data(), uint32_t(bytes.size()));
        else
        {
            m_Folder.WriteFile("short.bin", bytes);
            // The file is written before it is opened for reading, so the stream sees exactly
            // these bytes.
            m_File = std::make_unique<Core::DiskFile>(m_Folder.EnginePath() + "\\short.bin", Core::DiskFile::ReadMode);
        }
        return *m_File;
    }

private:
    StreamTest::ScratchFolder m_Folder;
    // Kept as a member so the reference Over returns stays valid for the rest of the test; each
    // call to Over replaces it.
    std::unique_ptr<Core::File> m_File;
};

TEST_P(ShortStreamTest, ReadPastEndZeroFillsAndStaysInError)
{
    Core::File& file = Over({0xAA, 0xBB, 0xCC});
    uint16_t first = 0;
    // The two bytes AA BB read as 0xBBAA, which fits and leaves no error.
    file.ReadValue(first);
    EXPECT_EQ(first, 0xBBAA);
    EXPECT_FALSE(file.HasError());

    uint32_t second = 0xFFFFFFFF;
    file.ReadValue(second);
    // Only CC remains, so the value is 0x000000CC with the rest zero-filled, and the error is set.
    EXPECT_EQ(second, 0xCCu);
    EXPECT_TRUE(file.HasError());

    uint8_t third = 0xFF;
    file.ReadValue(third);
    EXPECT_EQ(third, 0);
    EXPECT_TRUE(file.HasError());
    if (auto* memory = dynamic_cast<Core::MemoryFile*>(&file))
    {
        // The read position stops at the end of the data instead of moving past it.
        EXPECT_EQ(memory->GetBuffer().readPosition, 3u);
    }
}

TEST_P(ShortStreamTest, OversizedStringLengthGivesEmptyStringWithoutReadingOn)
{
    // The string claims 4 GB but only two bytes follow.
    Core::File& file = Over(Bytes().U32(0xFFFFFFFF).U8('a').U8('b').Get());
    Core::String text("held text");
    // A length larger than what remains gives an empty string and an error, replacing the held
    // text.
    Core::ReadString(file, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(file.HasError());
}

INSTANTIATE_TEST_SUITE_P(Streams, ShortStreamTest, ::testing::Values(StreamKind::Memory, StreamKind::Disk),
                         [](const ::testing::TestParamInfo<StreamKind>& info) {
                             // Names the instances "Memory" and "Disk" in test output.
                             return info.param == StreamKind::Memory ? "Memory" : "Disk";
                         });

// A memory stream that counts the bytes its readers ask for.
class CountingFile : public Core::MemoryFile
{
public:
    using MemoryFile::MemoryFile;
    void Read(void* bytes, uint32_t count) override
    {
        // Adds the count asked for before delegating, so even reads that fall short are counted.
        requested += count;
        MemoryFile::Read(bytes, count);
    }
    uint64_t requested = 0;
};

TEST(HostileStream, OversizedStringLengthStopsAtTheFirstShortRead)
{
    // A reader that trusted the length would ask for (and buffer) 4 GB.
    const std::vector<uint8_t> bytes = Bytes().U32(0xFFFFFFF0).U8('a').Get();
    CountingFile file(bytes.data(), uint32_t(bytes.size()));
    Core::String text;
    Core::ReadString(file, text);
    EXPECT_TRUE(file.HasError());
    // Allows the 4-byte length plus at most 64 KiB of requested text before the reader stops.
    EXPECT_LE(file.requested, 4u + 64u * 1024u);
}

// --- streams cut short or written by no writer ------------------------------

class HostileGraphTest : public ObjectGraphTest
{
protected:
    // root(7) -> inner(8) -> leaf("text"), then the leaf again, then a string.
    static std::vector<uint8_t> GoldenStream()
    {
        // The leaf appears twice, so the stream holds both a full object and a back reference.
        SmartPointer<Leaf> leaf = MakeLeaf("text");
        SmartPointer<Node> root = MakeNode(7, MakeNode(8, leaf));
        Core::MemoryFile out;
        out.WriteObject(root);
        out.WriteObject(leaf);
        Core::WriteString(out, "end");
        return BytesOf(out);
    }
};

TEST_F(HostileGraphTest, EveryCutPointEndsCleanlyWithError)
{
    const std::vector<uint8_t> golden = GoldenStream();
    // Tries every prefix length from 0 up to the whole stream.
    for (size_t cut = 0; cut <= golden.size(); ++cut)
    {
        SCOPED_TRACE("stream cut after " + std::to_string(cut) + " of " + std::to_string(golden.size()) + " bytes");
        Core::MemoryFile in(golden.data(), uint32_t(cut));
        SmartPointer<Core::Object> root = in.ReadObject();
        SmartPointer<Core::Object> leaf = in.ReadObject();
        Core::String tail;
        Core::ReadString(in, tail);
        // The error is set exactly when the stream is cut short, and the read position never
        // passes the cut.
        EXPECT_EQ(in.HasError(), cut < golden.size());
        EXPECT_LE(in.GetBuffer().readPosition, cut);
        if (cut == golden.size())
        {
            EXPECT_EQ(tail, "end");
            ASSERT_NE(leaf.Get(), nullptr);
            EXPECT_EQ(static_cast<Leaf*>(leaf.Get())->text, "text");
        }
    }
}

TEST_F(HostileGraphTest, UnregisteredClassGivesNullAndError)
{
    const std::vector<uint8_t> bytes = Bytes()
                                           .Ref("Nowhere::Missing", 1).I32(99) // its state, unreadable
                                           .Ref(kLeafName, 2).Str("after")
                                           .Get();
    Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
    // An unknown class name gives null and sets the error.
    EXPECT_EQ(in.ReadObject(), nullptr);
    EXPECT_TRUE(in.HasError());
    // The rest is out of step: nothing more is built from it.
    EXPECT_EQ(in.ReadObject(), nullptr);
    // The leaf after the unknown object is never built, so its load count stays at 0.
    EXPECT_EQ(Leaf::s_Loads, 0);
}

TEST_F(HostileGraphTest, UnregisteredChildStopsTheParentsLoad)
{
    const std::vector<uint8_t> bytes = Bytes()
                                           .Ref(kNodeName, 1).I32(5)
                                           .Ref("Nowhere::Missing", 2).I32(1).I32(2)
                                           .Get();
    Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
    SmartPointer<Node> node = dynamic_cast<Node*>(in.ReadObject());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->value, 5);
    // The node keeps its value of 5, but its link stays null once the child's class is unknown.
    EXPECT_EQ(node->next.Get(), nullptr);
    EXPECT_TRUE(in.HasError());
}

TEST_F(HostileGraphTest, ObjectOfTheWrongClassIsRefused)
{
    // A node whose reference names a leaf, read as a counted node pointer.
    const std::vector<uint8_t> bytes = Bytes().Ref(kLeafName, 1).Str("not a node").Get();
    Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
    SmartPointer<Node> node;
    // The object's class does not match the counted pointer's type, so the pointer stays null and
    // the error is set.
    Core::ReadObjectRef(in, node);
    EXPECT_EQ(node.Get(), nullptr);
    EXPECT_TRUE(in.HasError());
}

TEST_F(HostileGraphTest, RefusedObjectStillInsideItsOwnLoadSurvives)
{
    // The holder's leaf reference names the holder itself: the object of the
    // wrong class is the one whose Load is running, and nothing counts it yet.
    const std::vector<uint8_t> bytes = Bytes().Ref(kHolderName, 1).Ref(kHolderName, 1).Get();
    // The holder id 1 reads a back reference to itself as its leaf. That object is the wrong class
    // and is still inside its own Load, so it must not be freed when refused.
    SmartPointer<Core::Object> holder;
    {
        Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
        holder = in.ReadObject();
        ASSERT_NE(dynamic_cast<LeafHolder*>(holder.Get()), nullptr);
        EXPECT_EQ(static_cast<LeafHolder*>(holder.Get())->leaf.Get(), nullptr);
        EXPECT_TRUE(in.HasError());
    }
    // The stream let go of it; the reader's reference keeps it.
    EXPECT_EQ(holder->GetReferenceCount(), 1);
}

TEST_F(ObjectGraphTest, ObjectsOnlyTheStreamHoldsGoWithTheStream)
{
    // first -> second -> null, each link a plain pointer.
    const std::vector<uint8_t> bytes = Bytes().Ref(kPlainLinkName, 1).Ref(kPlainLinkName, 2).U8(0).Get();
    ASSERT_EQ(PlainLink::s_Live, 0);
    SmartPointer<Core::Object> first;
    {
        Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
        first = in.ReadObject();
        ASSERT_NE(first.Get(), nullptr);
        // The second is alive while the stream that made it is.
        EXPECT_EQ(PlainLink::s_Live, 2);
        EXPECT_NE(static_cast<PlainLink*>(first.Get())->link, nullptr);
        EXPECT_FALSE(in.HasError());
    }
    // Nothing but the stream held the second; the reader keeps the first.
    EXPECT_EQ(PlainLink::s_Live, 1);
    // After the stream is gone, the reader's pointer is the only count left on first.
    EXPECT_EQ(first->GetReferenceCount(), 1);
    first = nullptr;
    EXPECT_EQ(PlainLink::s_Live, 0);

    // A result nobody takes goes with the stream too.
    {
        Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
        // The result is discarded, so destroying the stream frees both objects.
        in.ReadObject();
    }
    EXPECT_EQ(PlainLink::s_Live, 0);
}

TEST_F(HostileGraphTest, HugeVectorCountReadsOnlyWhatIsThere)
{
    // The count claims 0xFFFFFFFF entries, but only one object follows.
    const std::vector<uint8_t> bytes = Bytes().U32(0xFFFFFFFF).Ref(kLeafName, 1).Str("one").Get();
    Core::MemoryFile in(bytes.data(), uint32_t(bytes.size()));
    std::vector<SmartPointer<Core::Object>> objects;
    Core::StreamReadObjectVector(in, objects);
    EXPECT_TRUE(in.HasError());
    // Only the entry actually present is kept, and the error is set.
    EXPECT_EQ(objects.size(), 1u);
}
} // namespace
