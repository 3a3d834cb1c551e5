/*
 * Implements the String helpers declared in the header; both EndsWith overloads share one byte
 * comparison, and the rest work directly on the inherited string storage.
 */
#include "Core_String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Core
{
namespace
{
bool EndsWithBytes(const String& text, const char* suffix, size_t suffixLength)
{
    if (text.size() < suffixLength)
        return false;
    // The length check above keeps the subtraction from wrapping, and an empty suffix skips memcmp
    // entirely.
    return suffixLength == 0 || std::memcmp(text.data() + text.size() - suffixLength, suffix, suffixLength) == 0;
}
} // namespace

bool String::EndsWith(const char* suffix) const
{
    // A null suffix is treated as empty, so it matches any string.
    return suffix == nullptr || EndsWithBytes(*this, suffix, std::strlen(suffix));
}

bool String::EndsWith(const BasicString& suffix) const
{
    return EndsWithBytes(*this, suffix.data(), suffix.size());
}

String& String::RemoveRange(uint32_t position, int32_t count)
{
    // Widened so that a position near the top of the u32 range cannot wrap
    // around and pass the end test.
    const uint64_t length = size();
    // For "abcde", position 3 with count 3 gives 6 > 5, so nothing is removed rather than cutting
    // to the end.
    if (length == 0 || count <= 0 || position >= length || uint64_t(position) + uint64_t(count) > length)
        return *this;
    erase(position, size_type(count));
    return *this;
}

String String::GetSubstringFrom(uint32_t index) const
{
    if (index >= size())
        return String();
    return String(data() + index, size() - index);
}

WideString String::ToWideString() const
{
    WideString wide;
    wide.reserve(size());
    for (char c : *this)
        wide.push_back(char16_t(int16_t(static_cast<signed char>(c))));
    return wide;
}

void String::Split(const CharVector& delimiters, StringVector& out, bool keepDelimiters) const
{
    out.clear();
    if (delimiters.empty() || empty())
        return;

    String token;
    for (char c : *this)
    {
        // With delimiters {','} and keepDelimiters, "a,,b" gives "a", ",", ",", "b"; without
        // keepDelimiters it gives "a", "b".
        if (std::find(delimiters.begin(), delimiters.end(), c) == delimiters.end())
        {
            token.push_back(c);
            continue;
        }
        if (!token.empty())
        {
            out.push_back(token);
            token.clear();
        }
        if (keepDelimiters)
            out.push_back(String(1, c));
    }
    if (!token.empty())
        out.push_back(token);
}

String ToString(uint32_t value)
{
    char digits[16];
    // Sixteen bytes hold the ten digits of the largest u32 plus the terminator.
    std::snprintf(digits, sizeof(digits), "%u", unsigned(value));
    return String(digits);
}

String GetFileName(const BasicString& path)
{
    // A path ending in a backslash yields an empty name.
    const size_t slash = path.rfind('\\');
    if (slash == BasicString::npos)
        return String(path);
    return String(path.data() + slash + 1, path.size() - slash - 1);
}
} // namespace Core
