/*
 * Decodes an icon file held in memory into RGBA pixels of its largest readable entry. The header
 * and directory are checked first; each entry is then measured, PNG entries through stb_image and
 * others as uncompressed 32-bit bitmaps, and the one with the largest pixel area is decoded.
 * Bitmap entries are turned from bottom-up BGRA into top-down RGBA, taking transparency from the
 * mask when no alpha byte is set.
 */
#include "PAL_IconFile.h"

#include <cstring>

#include <stb_image.h>

namespace PAL
{
namespace
{
// Icons larger than this are no icons; it also keeps the size sums below far
// from overflowing.
const int32_t MaxIconSide = 4096;

// Little-endian, whatever the host byte order.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The fixed PNG file signature; entries starting with it are PNG data.
const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(const uint8_t* data, std::size_t size)
{
    return size >= sizeof(PngSignature) && std::memcmp(data, PngSignature, sizeof(PngSignature)) == 0;
}

// A 32-bit bitmap entry: header, colour rows (bottom-up, BGRA), then the
// 1-bit transparency mask rows, each row padded to 4 bytes.
struct BitmapEntry
{
    int32_t width;
    int32_t height;
    std::size_t colourOffset;
    std::size_t maskOffset; // 0 when the entry has no complete mask
};

bool ReadBitmapEntry(const uint8_t* data, std::size_t size, BitmapEntry& entry)
{
    if (size < 40)
        return false;
    uint32_t headerSize = ReadU32(data);
    int32_t width = static_cast<int32_t>(ReadU32(data + 4));
    int32_t doubledHeight = static_cast<int32_t>(ReadU32(data + 8));
    uint16_t bitCount = ReadU16(data + 14);
    uint32_t compression = ReadU32(data + 16);
    // Only uncompressed 32-bit entries are accepted; other depths and compressions make the entry
    // unreadable.
    if (headerSize < 40 || headerSize > size || bitCount != 32 || compression != 0)
        return false;
    // The height counts the colour rows and the mask rows.
    int32_t height = doubledHeight / 2;
    if (width <= 0 || height <= 0 || width > MaxIconSide || height > MaxIconSide)
        return false;
    // Bounded by MaxIconSide, so at most 4096·4096·4 bytes.
    std::size_t colourBytes = static_cast<std::size_t>(width) * 4 * height;
    if (size - headerSize < colourBytes)
        return false;
    // One bit per pixel, rounded up to 32 bits: width 32 gives 4 bytes, width 48 gives 8.
    std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    entry.width = width;
    entry.height = height;
    entry.colourOffset = headerSize;
    // Offset 0 can mean "no mask" because the header alone is at least 40 bytes.
    entry.maskOffset = (size - headerSize - colourBytes >= maskStride * height) ? headerSize + colourBytes : 0;
    return true;
}

void DecodeBitmapEntry(const uint8_t* data, const BitmapEntry& entry, IconImage& image)
{
    const std::size_t width = static_cast<std::size_t>(entry.width);
    const std::size_t height = static_cast<std::size_t>(entry.height);
    const std::size_t maskStride = ((width + 31) / 32) * 4;
    image.width = entry.width;
    image.height = entry.height;
    image.pixels.assign(width * height * 4, 0);

    // Any nonzero alpha byte means the alpha channel is used and the mask is ignored for every
    // pixel.
    bool anyAlpha = false;
    for (std::size_t i = 0; i < width * height; ++i)
        anyAlpha = anyAlpha || data[entry.colourOffset + i * 4 + 3] != 0;

    for (std::size_t row = 0; row < height; ++row)
    {
        // Bitmap rows run bottom-up.
        const uint8_t* source = data + entry.colourOffset + (height - 1 - row) * width * 4;
        const uint8_t* mask = entry.maskOffset ? data + entry.maskOffset + (height - 1 - row) * maskStride : nullptr;
        uint8_t* target = &image.pixels[row * width * 4];
        for (std::size_t x = 0; x < width; ++x)
        {
            // Blue and red swap places; green stays.
            target[x * 4 + 0] = source[x * 4 + 2];
            target[x * 4 + 1] = source[x * 4 + 1];
            target[x * 4 + 2] = source[x * 4 + 0];
            uint8_t alpha = source[x * 4 + 3];
            // Old icons leave the alpha bytes empty and mark transparent
            // pixels in the mask only.
            if (!anyAlpha)
                alpha = (mask && (mask[x / 8] & (0x80 >> (x % 8)))) ? 0 : 255;
            target[x * 4 + 3] = alpha;
        }
    }
}
} // namespace

bool DecodeIconFile(const uint8_t* data, std::size_t size, IconImage& image)
{
    // Reserved field 0 and type 1 (icon); the third field is the entry count.
    if (!data || size < 6 || ReadU16(data) != 0 || ReadU16(data + 2) != 1)
        return false;
    const std::size_t count = ReadU16(data + 4);
    // Each directory entry is 16 bytes; a count of at most 65535 keeps the product small.
    if (size - 6 < count * 16)
        return false;

    // Pick the largest readable entry by its real pixel size.
    const uint8_t* bestData = nullptr;
    std::size_t bestSize = 0;
    int64_t bestArea = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const uint8_t* directory = data + 6 + i * 16;
        uint32_t length = ReadU32(directory + 8);
        uint32_t offset = ReadU32(directory + 12);
        // Entries reaching past the data are skipped, and lengths are kept within int because
        // stb_image takes an int size.
        if (offset > size || length > size - offset || length == 0 || length > 0x7FFFFFFFu)
            continue;
        const uint8_t* entryData = data + offset;
        int32_t width = 0;
        int32_t height = 0;
        if (IsPng(entryData, length))
        {
            int components = 0;
            if (!stbi_info_from_memory(entryData, static_cast<int>(length), &width, &height, &components))
                continue;
            if (width <= 0 || height <= 0 || width > MaxIconSide || height > MaxIconSide)
                continue;
        }
        else
        {
            BitmapEntry entry;
            if (!ReadBitmapEntry(entryData, length, entry))
                continue;
            width = entry.width;
            height = entry.height;
        }
        int64_t area = static_cast<int64_t>(width) * height;
        // Strictly greater, so among equal areas the earlier entry is kept.
        if (area > bestArea)
        {
            bestArea = area;
            bestData = entryData;
            bestSize = length;
        }
    }
    // No entry could be read, or the directory was empty.
    if (!bestData)
        return false;

    if (IsPng(bestData, bestSize))
    {
        int width = 0;
        int height = 0;
        int components = 0;
        // Asking for 4 components makes stb_image return RGBA whatever the PNG stores.
        stbi_uc* pixels = stbi_load_from_memory(bestData, static_cast<int>(bestSize), &width, &height, &components, 4);
        if (!pixels)
            return false;
        image.width = width;
        image.height = height;
        // Copied into the vector so the stb_image buffer can be freed at once.
        image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
        stbi_image_free(pixels);
        return true;
    }

    BitmapEntry entry;
    // Read again to rebuild the offsets, which the selection loop did not keep.
    if (!ReadBitmapEntry(bestData, bestSize, entry))
        return false;
    DecodeBitmapEntry(bestData, entry, image);
    return true;
}
} // namespace PAL
