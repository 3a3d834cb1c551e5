#pragma once
// Reading a Windows icon file (.ico) into one RGBA image, for window icons.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PAL
{
struct IconImage
{
    int32_t width = 0;
    int32_t height = 0;
    // width * height pixels, 4 bytes each (red, green, blue, alpha), rows
    // from the top.
    std::vector<uint8_t> pixels;
};

// Decodes the largest image of the icon file in data: PNG entries and 32-bit
// uncompressed bitmap entries are read; other entries are passed over. False
// (image untouched) when the data is no icon file or holds no readable entry.
bool DecodeIconFile(const uint8_t* data, std::size_t size, IconImage& image);
} // namespace PAL
