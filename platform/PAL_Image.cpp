#include "PAL_Image.h"
#include "PAL_FileSystem.h"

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

bool PAL::ResizeImageRGBA(const unsigned char* source, int sourceWidth, int sourceHeight,
                          unsigned char* target, int targetWidth, int targetHeight)
{
    if (source == nullptr || target == nullptr || sourceWidth <= 0 || sourceHeight <= 0 ||
        targetWidth <= 0 || targetHeight <= 0)
        return false;
    return stbir_resize_uint8_generic(source, sourceWidth, sourceHeight, 0,
                                      target, targetWidth, targetHeight, 0,
                                      4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                      STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}
