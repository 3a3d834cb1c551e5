#include "PAL_Image.h"
#include "PAL_FileSystem.h"

#include <cstddef>
#include <cstdio>
#include <stb_image.h>
#include <stb_image_resize.h>

PAL::DecodedImage::DecodedImage()
    : m_Width(0), m_Height(0), m_Pixels(nullptr)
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

bool PAL::DecodedImage::Load(const char* path)
{
    Free();
    FILE* file = PAL::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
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
