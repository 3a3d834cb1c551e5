#pragma once
// Shared by the stream tests: two small registered classes (a node with a
// value and a counted reference to another object, a leaf with a text), a
// builder for expected byte streams and a scratch folder on disk.

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace StreamTest
{
class Node : public Core::Object
{
    LUMORA_DECLARE_CLASS(Node)
public:
    int32_t value = 0;
    Core::SmartPointer<Core::Object> next;

    // What Load saw: whether the object its reference named was itself still
    // inside its own Load (a back-reference in a cycle).
    bool loading = false;
    bool nextWasLoading = false;

    static int s_Loads;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
};

class Leaf : public Core::Object
{
    LUMORA_DECLARE_CLASS(Leaf)
public:
    Core::String text;

    static int s_Loads;

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
};

Core::SmartPointer<Node> MakeNode(int32_t value, Core::Object* next = nullptr);
Core::SmartPointer<Leaf> MakeLeaf(const char* text);

// Expected streams, little-endian field by field.
class Bytes
{
public:
    Bytes& U8(uint8_t value);
    Bytes& U32(uint32_t value);
    Bytes& I32(int32_t value) { return U32(uint32_t(value)); }
    Bytes& Str(const std::string& text);
    // An object reference header: present byte 1, class name, id.
    Bytes& Ref(const std::string& className, uint32_t id) { return U8(1).Str(className).U32(id); }

    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

std::vector<uint8_t> BytesOf(const Core::File& file);

// A fresh folder under the system's temporary folder, removed with its
// content at the end of the test.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& Path() const { return m_Path; }
    // The folder as an engine path prefix (host form; engine parts are
    // appended with backslashes).
    Core::String EnginePath() const { return Core::String(m_Path.string()); }

    void WriteFile(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadFile(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_Path;
};
} // namespace StreamTest
