#pragma once

// The engine's text type: the standard narrow string over the pool allocator,
// with the few helpers the engine needs (suffix test, cutting, splitting,
// widening) and the free helpers for numbers and file names.
//
// Paths inside the engine are Windows-style: the separator is the backslash
// and every resource path is the program's folder followed by a relative part
// that starts with a backslash. Only PAL::ToSystemPath turns them into the
// host's form, right before a system call.

#include "Core_Memory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Core
{
class String;

// One 16-bit unit per byte of the source string (see String::ToWideString).
using WideString = std::basic_string<char16_t, std::char_traits<char16_t>, PoolAllocator<char16_t>>;
// The storage type under Core::String.
using BasicString = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;
// Delimiter sets and token lists of String::Split.
using CharVector = std::vector<char, PoolAllocator<char>>;
using StringVector = std::vector<String, PoolAllocator<String>>;

class String : public BasicString
{
public:
    using BasicString::BasicString;

    String() = default;
    String(const BasicString& text) : BasicString(text) {}
    String(BasicString&& text) noexcept : BasicString(std::move(text)) {}
    String(const std::string& text) : BasicString(text.data(), text.size()) {}

    using BasicString::operator=;

    // False when the string is shorter than the suffix, true for an empty
    // suffix, otherwise a byte-for-byte (case-sensitive) comparison of the end.
    bool EndsWith(const char* suffix) const;
    bool EndsWith(const BasicString& suffix) const;

    // Removes count characters from position on. Nothing changes when the
    // string is empty, count <= 0, position >= length or the range runs past
    // the end. Returns the string itself.
    String& RemoveRange(uint32_t position, int32_t count);

    // The characters from index to the end; empty when index >= length.
    String GetSubstringFrom(uint32_t index) const;

    // One 16-bit unit per byte, the byte taken as signed: bytes 0..127 keep
    // their value, bytes 128..255 become 0xFF80..0xFFFF.
    WideString ToWideString() const;

    // Cuts the string at every character of delimiters into out (cleared
    // first). Empty tokens are never produced; with keepDelimiters each
    // delimiter met is also pushed as a one-character token.
    void Split(const CharVector& delimiters, StringVector& out, bool keepDelimiters) const;

    std::string ToStdString() const { return std::string(data(), size()); }
};

// The value in decimal ("%u").
String ToString(uint32_t value);

// The part of path after its last backslash; the whole path when it has none.
// Only the backslash counts: engine paths always end in a backslash-separated
// part.
String GetFileName(const BasicString& path);
} // namespace Core

namespace std
{
template <>
struct hash<Core::String>
{
    size_t operator()(const Core::String& text) const noexcept
    {
        return hash<string_view>()(string_view(text.data(), text.size()));
    }
};
} // namespace std
