#pragma once

// Core::File is the engine's abstract byte stream and the home of its
// object-graph format. Every serialisable class writes its state in Save and
// reads it back in Load through this interface; references between objects go
// through WriteObject / ReadObject, which write each object once per stream
// and refer to it by a number (1, 2, 3 ... in order of first appearance)
// after that.
//
// All multi-byte numbers are little-endian; use WriteValue / ReadValue for
// fixed-size fields.
//
// Error state: a read that cannot deliver every requested byte fills the rest
// of the caller's buffer with zeros and sets a sticky error flag, so loaders
// that read garbage see zeros (a count of 0 ends their loops) and the caller
// can test HasError once at the end.

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Core
{
class File
{
public:
    File();
    virtual ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Writes count raw bytes at the current position.
    virtual void Write(const void* bytes, uint32_t count) = 0;
    // Reads count raw bytes into bytes. When fewer are available, the rest of
    // the buffer is zero-filled and the error state is set.
    virtual void Read(void* bytes, uint32_t count) = 0;

    // Writes a reference: a present byte (0 for null), then the class name
    // and the object's id in this stream, then, only the first time the object
    // is written here, the object's own Save output.
    virtual void WriteObject(Object* object);
    // Reads what WriteObject wrote. A known id returns the object already read
    // (no Load, no reference taken); otherwise the object is created through
    // the class registry and its Load runs. Null for a null reference, for a
    // class name that is not registered (which also sets the error state) and
    // for a reference the stream could not deliver whole. The result carries
    // no counted reference of the caller's: store it in a SmartPointer.
    //
    // The stream itself holds a counted reference to every object a read
    // creates until its table is reset (reopening, destruction). An object
    // that the read made but nothing took (a parent named only by a child's
    // back link, one refused by its reader) is released then; none is
    // released while it may still be inside its own Load further up the
    // stack.
    virtual Object* ReadObject();

    // True once any read came up short, a class name was unknown, or the
    // stream itself failed. Sticky until the stream is reopened.
    virtual bool HasError() const { return m_Error; }
    void SetError() { m_Error = true; }

    // Fixed-size fields (integers, enums, floats, doubles, bool as one byte),
    // little-endian whatever the host.
    template <typename T>
    void WriteValue(T value)
    {
        static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "fixed-size field expected");
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        ToLittleEndian(bytes, sizeof(T));
        Write(bytes, sizeof(T));
    }
    template <typename T>
    void ReadValue(T& value)
    {
        static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "fixed-size field expected");
        unsigned char bytes[sizeof(T)];
        Read(bytes, sizeof(T));
        ToLittleEndian(bytes, sizeof(T));
        if (std::is_same<T, bool>::value)
            bytes[0] = bytes[0] != 0; // any other byte value is not a valid bool
        std::memcpy(&value, bytes, sizeof(T));
    }

protected:
    // Forgets every object written or read: the next object gets id 1 again.
    void ResetObjectTable();
    // A reopened stream starts without error.
    void ClearError() { m_Error = false; }

private:
    static void ToLittleEndian(unsigned char* bytes, size_t count)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        for (size_t i = 0; i < count / 2; ++i)
            std::swap(bytes[i], bytes[count - 1 - i]);
#else
        (void)bytes;
        (void)count;
#endif
    }

    struct Entry
    {
        uint32_t id;
        Object* object;
    };

    // Objects already written to or read from this stream, in order of first
    // appearance. The two indexes beside it hold the first entry for each
    // address and each id, so look-ups answer what a front-to-back search of
    // the table would, in constant time. Each index catches up with the table
    // only when it is searched, so a stream that only writes (or only reads)
    // keeps just the index it uses.
    std::vector<Entry, PoolAllocator<Entry>> m_Table;
    std::unordered_map<const Object*, uint32_t, std::hash<const Object*>, std::equal_to<const Object*>,
                       PoolAllocator<std::pair<const Object* const, uint32_t>>>
        m_IdByAddress;
    std::unordered_map<uint32_t, Object*, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       PoolAllocator<std::pair<const uint32_t, Object*>>>
        m_ObjectById;
    // One counted reference to each object a read created (see ReadObject).
    std::vector<SmartPointer<Object>, PoolAllocator<SmartPointer<Object>>> m_Created;
    size_t m_AddressIndexed; // table entries already in m_IdByAddress
    size_t m_IdIndexed;      // table entries already in m_ObjectById
    uint32_t m_LastId;
    bool m_Error;

    const uint32_t* FindId(const Object* object);
    Object* const* FindObject(uint32_t id);
};

// A string in a stream: u32 length L, then the L bytes, no terminator.
File& WriteString(File& file, const BasicString& text);
File& WriteString(File& file, const char* text);
// Reads a string written by WriteString into text. The text ends at the first
// zero byte; L = 0 gives the empty string. A length the stream cannot deliver
// sets the error state and gives the empty string, without reserving memory
// for more bytes than actually arrive.
File& ReadString(File& file, String& text);

inline File* WriteString(File* file, const BasicString& text) { return &WriteString(*file, text); }
inline File* WriteString(File* file, const char* text) { return &WriteString(*file, text); }
inline File* ReadString(File* file, String& text) { return &ReadString(*file, text); }

// Object references held by counted pointers.

// Writes one object reference (null allowed); returns the stream for chaining.
inline File& StreamWriteObject(File& file, Object* object)
{
    file.WriteObject(object);
    return file;
}

// Reads one object reference into a plain pointer (no reference taken). An
// object of another class than T gives null and sets the error state; like
// every object the read created, the stream holds it until its table is reset,
// so one that nothing else holds is released then (after the error the stream
// hands out none of its objects again).
template <class T>
File& ReadObject(File& file, T*& object)
{
    Object* read = file.ReadObject();
    object = dynamic_cast<T*>(read);
    if (read != nullptr && object == nullptr)
        file.SetError();
    return file;
}

// Reads one object reference into a counted pointer, releasing what it held.
template <class T>
File& ReadObjectRef(File& file, SmartPointer<T>& reference)
{
    T* object = nullptr;
    ReadObject(file, object);
    reference = object;
    return file;
}

// Writes a u32 element count, then one object reference per element.
template <class Vector>
File& StreamWriteObjectVector(File& file, const Vector& objects)
{
    file.WriteValue<uint32_t>(uint32_t(objects.size()));
    for (const auto& object : objects)
        file.WriteObject(object.Get());
    return file;
}

// Reads a u32 count N and N object references into the vector's slots 0 to
// N - 1 (slots beyond N are released). The count comes from the stream: the
// vector grows one element per reference actually read, and a stream that
// fails part-way leaves only the elements read before the failure.
template <class Vector>
File& StreamReadObjectVector(File& file, Vector& objects)
{
    uint32_t count = 0;
    file.ReadValue(count);
    if (file.HasError())
        count = 0;
    if (objects.size() > count)
        objects.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        typename Vector::value_type element;
        ReadObjectRef(file, element);
        if (file.HasError())
        {
            objects.resize(i);
            break;
        }
        if (i < objects.size())
            objects[i] = element;
        else
            objects.push_back(element);
    }
    return file;
}
} // namespace Core
