#include "Core_File.h"

#include "Core_ClassRegistry.h"
#include "Core_Object.h"

#include <algorithm>

namespace Core
{
File::File() : m_AddressIndexed(0), m_IdIndexed(0), m_LastId(0), m_Error(false)
{
}

File::~File()
{
    ResetObjectTable();
}

const uint32_t* File::FindId(const Object* object)
{
    // emplace keeps an existing entry: the first one recorded wins, as in a
    // front-to-back search of the table.
    for (; m_AddressIndexed < m_Table.size(); ++m_AddressIndexed)
    {
        const Entry& entry = m_Table[m_AddressIndexed];
        if (entry.object != nullptr)
            m_IdByAddress.emplace(entry.object, entry.id);
    }
    const auto found = m_IdByAddress.find(object);
    return found != m_IdByAddress.end() ? &found->second : nullptr;
}

Object* const* File::FindObject(uint32_t id)
{
    for (; m_IdIndexed < m_Table.size(); ++m_IdIndexed)
        m_ObjectById.emplace(m_Table[m_IdIndexed].id, m_Table[m_IdIndexed].object);
    const auto found = m_ObjectById.find(id);
    return found != m_ObjectById.end() ? &found->second : nullptr;
}

void File::ResetObjectTable()
{
    m_Table.clear();
    m_IdByAddress.clear();
    m_ObjectById.clear();
    m_AddressIndexed = 0;
    m_IdIndexed = 0;
    m_LastId = 0;
    // Objects the reads created that nothing else holds go now.
    std::vector<SmartPointer<Object>, PoolAllocator<SmartPointer<Object>>> created;
    created.swap(m_Created);
    created.clear();
}

void File::WriteObject(Object* object)
{
    if (object == nullptr)
    {
        WriteValue<uint8_t>(0);
        return;
    }
    WriteValue<uint8_t>(1);
    const char* name = object->GetClassName();

    if (const uint32_t* known = FindId(object))
    {
        WriteString(*this, name);
        WriteValue<uint32_t>(*known);
        return;
    }

    // Entered before Save runs, so a reference back to this object from
    // inside its own state (a cycle) writes only the id.
    ++m_LastId;
    m_Table.push_back(Entry{m_LastId, object});
    WriteString(*this, name);
    WriteValue<uint32_t>(m_LastId);
    object->Save(this);
}

Object* File::ReadObject()
{
    uint8_t present = 0;
    ReadValue(present);
    if (present == 0)
        return nullptr;

    String name;
    uint32_t id = 0;
    ReadString(*this, name);
    ReadValue(id);
    // A reference cut short names nothing reliable: create nothing from it.
    if (HasError())
        return nullptr;

    if (Object* const* known = FindObject(id))
        return *known;

    Object* object = CreateObject(name.c_str());
    m_Table.push_back(Entry{id, object});
    if (object != nullptr)
        m_Created.push_back(SmartPointer<Object>(object));
    if (object == nullptr)
    {
        // The unknown object's state follows in the stream and cannot be
        // skipped: everything after it would be read out of step.
        SetError();
        return nullptr;
    }
    object->Load(this);
    return object;
}

namespace
{
File& WriteBytesAsString(File& file, const char* bytes, size_t length)
{
    const uint32_t count = uint32_t(length);
    file.WriteValue<uint32_t>(count);
    if (count != 0)
        file.Write(bytes, count);
    return file;
}
} // namespace

File& WriteString(File& file, const BasicString& text)
{
    return WriteBytesAsString(file, text.data(), text.size());
}

File& WriteString(File& file, const char* text)
{
    return WriteBytesAsString(file, text, text != nullptr ? std::strlen(text) : 0);
}

File& ReadString(File& file, String& text)
{
    uint32_t length = 0;
    file.ReadValue(length);

    // The length comes from outside: take the bytes in bounded steps, so the
    // buffer only grows as far as bytes actually arrive.
    constexpr uint32_t step = 64 * 1024;
    String bytes;
    bytes.reserve(std::min(length, step));
    uint32_t left = file.HasError() ? 0 : length;
    while (left != 0)
    {
        const uint32_t count = std::min(left, step);
        const size_t start = bytes.size();
        bytes.resize(start + count);
        file.Read(&bytes[start], count);
        if (file.HasError())
            break;
        left -= count;
    }
    if (file.HasError())
    {
        text.clear();
        return file;
    }

    const size_t zero = bytes.find('\0');
    if (zero != String::npos)
        bytes.resize(zero);
    text = std::move(bytes);
    return file;
}
} // namespace Core
