#include "PAL_Image.h"
#include "PAL_FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stb_image.h>
#include <stb_image_resize.h>

PAL::DecodedImage::DecodedImage()
    : m_Width(0), m_Height(0), m_Pixels(nullptr), m_Recognised(false)
{
}

PAL::DecodedImage::~DecodedImage()
{
    Free();
}

void PAL::DecodedImage::Free()
{
    if (m_Pixels != nullptr)
        stbi_image_free(m_Pixels);
    m_Pixels = nullptr;
    m_Width = 0;
    m_Height = 0;
}

namespace
{
    enum class ImageKind
    {
        Unknown,
        Png,
        Bmp,
        Jpeg
    };

    ImageKind KindOf(const unsigned char* head, std::size_t size)
    {
        static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (size >= 8 && std::memcmp(head, png, 8) == 0)
            return ImageKind::Png;
        if (size >= 2 && head[0] == 'B' && head[1] == 'M')
            return ImageKind::Bmp;
        if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
            return ImageKind::Jpeg;
        return ImageKind::Unknown;
    }

    std::uint32_t Little(const unsigned char* bytes, int count)
    {
        std::uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | bytes[i];
        return value;
    }

    // The fewest bytes a file of this kind and size can hold its pixels in.
    // An uncompressed BMP holds every row; a PNG's compressed rows shrink at
    // most 1032 to 1 (the best that deflate reaches), each at least one bit
    // per pixel and a filter byte; a JPEG codes at least one bit for every
    // 8 by 8 block of its full-resolution component.
    unsigned long long LeastFileSize(ImageKind kind, const unsigned char* head, std::size_t headSize,
                                     unsigned long long width, unsigned long long height)
    {
        switch (kind)
        {
        case ImageKind::Bmp:
        {
            if (headSize < 30)
                return ~0ull;
            const std::uint32_t offset = Little(head + 10, 4);
            const std::uint32_t infoSize = Little(head + 14, 4);
            unsigned long long bits = 0;
            std::uint32_t compression = 0;
            if (infoSize == 12)
                bits = Little(head + 24, 2);
            else if (headSize >= 34)
            {
                bits = Little(head + 28, 2);
                compression = Little(head + 30, 4);
            }
            // Run-length files store less; the decoder reads no such file.
            if (compression != 0 && compression != 3 && compression != 6)
                return 0;
            const unsigned long long stride = (width * bits + 31) / 32 * 4;
            return offset + stride * height;
        }
        case ImageKind::Png:
            return height * (1 + (width + 7) / 8) / 1032;
        case ImageKind::Jpeg:
            return ((width + 7) / 8) * ((height + 7) / 8) / 8;
        default:
            return ~0ull;
        }
    }
}

bool PAL::DecodedImage::Load(const char* path, int maxSide)
{
    Free();
    m_Recognised = false;
    FILE* file = PAL::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = nullptr;

    // The header is not trusted: what it declares must be of a size the
    // engine takes and must fit in the file before any pixel is decoded.
    unsigned char head[64] = {};
    const std::size_t headSize = std::fread(head, 1, sizeof(head), file);
    long fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileSize = std::ftell(file);
    const ImageKind kind = KindOf(head, headSize);
    m_Recognised = kind != ImageKind::Unknown;
    if (kind != ImageKind::Unknown && fileSize >= 0 && std::fseek(file, 0, SEEK_SET) == 0 &&
        stbi_info_from_file(file, &width, &height, &channels) != 0 && width > 0 && height > 0 &&
        width <= maxSide && height <= maxSide &&
        static_cast<unsigned long long>(fileSize) >=
            LeastFileSize(kind, head, headSize, static_cast<unsigned long long>(width),
                          static_cast<unsigned long long>(height)))
        pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
    std::fclose(file);
    if (pixels == nullptr)
        return false;
    if (width <= 0 || height <= 0)
    {
        stbi_image_free(pixels);
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Pixels = pixels;
    return true;
}

namespace
{
    // Exact reduction by whole factors: every target pixel is the average of
    // its block of source pixels, colours weighted by their alpha. At whole
    // factors this is the ideal area filter, and far cheaper than a general
    // kernel, which matters for the mipmap chain of a large sheet.
    void ReduceByBlocks(const unsigned char* source, int sourceWidth, unsigned char* target, int targetWidth,
                        int targetHeight, int blockWidth, int blockHeight)
    {
        const std::size_t stride = static_cast<std::size_t>(sourceWidth) * 4u;
        const unsigned long long count = static_cast<unsigned long long>(blockWidth) * blockHeight;
        for (int ty = 0; ty < targetHeight; ++ty)
        {
            for (int tx = 0; tx < targetWidth; ++tx)
            {
                unsigned long long weighted[3] = {0, 0, 0};
                unsigned long long plain[3] = {0, 0, 0};
                unsigned long long alpha = 0;
                for (int by = 0; by < blockHeight; ++by)
                {
                    const unsigned char* p = source + static_cast<std::size_t>(ty * blockHeight + by) * stride +
                                             static_cast<std::size_t>(tx) * blockWidth * 4u;
                    for (int bx = 0; bx < blockWidth; ++bx, p += 4)
                    {
                        for (int c = 0; c < 3; ++c)
                        {
                            weighted[c] += static_cast<unsigned long long>(p[c]) * p[3];
                            plain[c] += p[c];
                        }
                        alpha += p[3];
                    }
                }
                unsigned char* out = target + (static_cast<std::size_t>(ty) * targetWidth + tx) * 4u;
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<unsigned char>(alpha != 0 ? (weighted[c] + alpha / 2) / alpha
                                                                   : (plain[c] + count / 2) / count);
                out[3] = static_cast<unsigned char>((alpha + count / 2) / count);
            }
        }
    }
}

bool PAL::ResizeImageRGBA(const unsigned char* source, int sourceWidth, int sourceHeight,
                          unsigned char* target, int targetWidth, int targetHeight)
{
    if (source == nullptr || target == nullptr || sourceWidth <= 0 || sourceHeight <= 0 ||
        targetWidth <= 0 || targetHeight <= 0)
        return false;
    if (sourceWidth % targetWidth == 0 && sourceHeight % targetHeight == 0)
    {
        ReduceByBlocks(source, sourceWidth, target, targetWidth, targetHeight, sourceWidth / targetWidth,
                       sourceHeight / targetHeight);
        return true;
    }
    return stbir_resize_uint8_generic(source, sourceWidth, sourceHeight, 0,
                                      target, targetWidth, targetHeight, 0,
                                      4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                      STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}
