// The network file: objects written whole, and read back only as networked
// objects of a known class with a complete record.

#include <gtest/gtest.h>

#include "Core_ClassRegistry.h"
#include "Lumora_NetworkFile.h"
#include "NetTestBox.h"

namespace
{

using Lumora::NetworkFile;

TEST(NetworkFile, NullIsTheSingleByteZero)
{
    NetworkFile out;
    out.WriteNetworkObject(nullptr);
    // A null object is written as the single marker byte 0. Reading it back gives null without
    // setting the error flag.
    ASSERT_EQ(1u, out.GetSize());
    EXPECT_EQ(0, out.GetData()[0]);

    NetworkFile in(out.GetData(), out.GetSize());
    EXPECT_EQ(nullptr, in.ReadObject());
    EXPECT_FALSE(in.HasError());
}

TEST(NetworkFile, AnObjectTravelsWholeEachTimeItIsWritten)
{
    Core::SmartPointer<NetTest::Box> box = LUMORA_NEW NetTest::Box;
    box->name = "crate";
    box->x = 1.5f;
    box->y = -2.0f;

    NetworkFile out;
    out.WriteNetworkObject(box);
    EXPECT_TRUE(box->sawOwnFile);
    EXPECT_EQ(nullptr, box->GetNetworkFile()) << "the network file is cleared after the call";
    // Worked size: 1 marker, 4 + 12 for "NetTest::Box", 4 + 5 for "crate", then two 4-byte floats,
    // which makes 34 bytes.
    const std::uint32_t once = out.GetSize();
    // byte 1, class name as a string, then the record
    ASSERT_EQ(1u + 4u + std::strlen("NetTest::Box") + 4u + 5u + 8u, once);
    EXPECT_EQ(1, out.GetData()[0]);
    out.WriteNetworkObject(box);
    // A second write of the same box appends another full 34 bytes, so the size goes to 68.
    EXPECT_EQ(2 * once, out.GetSize()) << "no back-references: the second copy is whole";

    NetworkFile in(out.GetData(), out.GetSize());
    for (int copy = 0; copy < 2; ++copy)
    {
        Core::SmartPointer<Core::Object> read = in.ReadObject();
        NetTest::Box* loaded = dynamic_cast<NetTest::Box*>(read.Get());
        ASSERT_NE(nullptr, loaded);
        // Each read builds a fresh box from the record rather than handing back the one that was
        // written.
        EXPECT_NE(box.Get(), loaded);
        EXPECT_EQ("crate", loaded->name);
        EXPECT_EQ(1.5f, loaded->x);
        EXPECT_EQ(-2.0f, loaded->y);
        EXPECT_TRUE(loaded->sawOwnFile);
        EXPECT_EQ(nullptr, loaded->GetNetworkFile());
    }
    EXPECT_FALSE(in.HasError());
}

// Payloads come from peers: anything but a whole networked object reads as
// null, and an object made for it does not outlive the read.
TEST(NetworkFile, ForeignOrDamagedEntriesReadAsNull)
{
    NetworkFile whole;
    Core::SmartPointer<NetTest::Box> box = LUMORA_NEW NetTest::Box;
    box->name = "crate";
    whole.WriteNetworkObject(box);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Forges an entry by hand: marker 1, a class name, then the raw record bytes, copied out of
    // the file into a string.
    auto entry = [](const std::string& className, const std::string& record) {
        NetworkFile file;
        file.WriteValue<std::uint8_t>(1);
        Core::WriteString(file, className.c_str());
        file.Write(record.data(), std::uint32_t(record.size()));
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    };
    const std::string wholeBytes(reinterpret_cast<const char*>(whole.GetData()), whole.GetSize());
    // The "class name cut short" case keeps 8 bytes: the marker, the 4-byte length and only 3 of
    // the name's 12 characters.
    const Case cases[] = {
        {"a class that is not registered", entry("NetTest::Nothing", "")},
        {"a registered class that is not a networked object", entry("Object", "")},
        {"a record cut short", wholeBytes.substr(0, wholeBytes.size() - 3)},
        {"a class name cut short", wholeBytes.substr(0, 8)},
        {"a name length past the end", std::string("\x01\xff\xff\xff\xff", 5)},
        {"nothing at all", std::string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With "a record cut short" the class is known, so a box is built before the read fails.
        // The count shows that box is gone once ReadObject returns.
        const int liveBefore = NetTest::Box::liveCount;
        NetworkFile in(c.bytes.data(), std::uint32_t(c.bytes.size()));
        EXPECT_EQ(nullptr, in.ReadObject());
        // Every refused case, empty input included, sets the error flag, unlike the null byte 0,
        // which reads cleanly.
        EXPECT_TRUE(in.HasError());
        EXPECT_EQ(liveBefore, NetTest::Box::liveCount) << "an object made for a refused entry is released";
    }
}

} // namespace
