/*
 * Test helpers for stream serialization. Node and Leaf save and load themselves through Core::File
 * and count their loads in static counters. Node also records whether the Node it references was
 * still loading when the reference was read. Bytes builds expected byte sequences, and BytesOf
 * pulls a MemoryFile's contents out for comparison. ScratchFolder owns a temporary directory,
 * writes and reads files beneath it, and removes it on destruction.
 */
#include "StreamTestSupport.h"

#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

LUMORA_IMPLEMENT_CLASS(StreamTest::Node, "StreamTest::Node")
LUMORA_IMPLEMENT_CLASS(StreamTest::Leaf, "StreamTest::Leaf")

namespace StreamTest
{
int Node::s_Loads = 0;
int Leaf::s_Loads = 0;

void Node::Save(Core::File* file)
{
    file->WriteValue(value);
    file->WriteObject(next);
}

void Node::Load(Core::File* file)
{
    ++s_Loads;
    loading = true;
    file->ReadValue(value);
    Core::ReadObjectRef(*file, next);
    // loading is true only inside Load, so a reference that resolves to a node still mid-load
    // records true here.
    if (Node* nextNode = dynamic_cast<Node*>(next.Get()))
        nextWasLoading = nextNode->loading;
    loading = false;
}

void Leaf::Save(Core::File* file)
{
    Core::WriteString(file, text);
}

void Leaf::Load(Core::File* file)
{
    ++s_Loads;
    Core::ReadString(file, text);
}

Core::SmartPointer<Node> MakeNode(int32_t value, Core::Object* next)
{
    Core::SmartPointer<Node> node = LUMORA_NEW Node;
    node->value = value;
    node->next = next;
    return node;
}

Core::SmartPointer<Leaf> MakeLeaf(const char* text)
{
    Core::SmartPointer<Leaf> leaf = LUMORA_NEW Leaf;
    leaf->text = text;
    return leaf;
}

Bytes& Bytes::U8(uint8_t value)
{
    m_Bytes.push_back(value);
    return *this;
}

Bytes& Bytes::U32(uint32_t value)
{
    // Emits the low byte first, so 0x01020304 becomes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        m_Bytes.push_back(uint8_t(value >> shift));
    return *this;
}

Bytes& Bytes::Str(const std::string& text)
{
    // A 32-bit length prefix with no terminator, so "ab" becomes 02 00 00 00 'a' 'b'.
    U32(uint32_t(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    return *this;
}

std::vector<uint8_t> BytesOf(const Core::File& file)
{
    // A reference dynamic_cast throws std::bad_cast if the file is not a MemoryFile.
    const auto& memory = dynamic_cast<const Core::MemoryFile&>(file);
    return std::vector<uint8_t>(memory.GetData(), memory.GetData() + memory.GetSize());
}

ScratchFolder::ScratchFolder()
{
    std::random_device seed;
    // Two random values make name clashes between concurrent runs unlikely.
    const std::string name = "lumora-stream-" + std::to_string(seed()) + "-" + std::to_string(seed());
    m_Path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(m_Path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(m_Path, ignored);
}

void ScratchFolder::WriteFile(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path full = m_Path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << full;
}

std::vector<uint8_t> ScratchFolder::ReadFile(const std::filesystem::path& relative) const
{
    std::ifstream in(m_Path / relative, std::ios::binary);
    // If the file cannot be opened, the stream fails and an empty vector is returned.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace StreamTest
