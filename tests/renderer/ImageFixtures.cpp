/*
 * Builds zeroed RGBA images in memory and writes them to disk, as PNG, JPEG or BMP through
 * stb_image_write, or as a raw surface file with a little-endian header.
 */
#include "ImageFixtures.h"

#include <cstdio>
#include <stb_image_write.h>

// Four bytes per pixel, all zero; both sizes are widened to size_t before multiplying so the
// product cannot overflow int.
RendererTest::Image::Image(int w, int h)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0)
{
}

// Byte offset (row * width + x) * 4: in a 4-wide image, pixel (2, 1) starts at (4 + 2) * 4 = 24;
// there is no bounds check.
std::uint8_t* RendererTest::Image::At(int x, int topDownRow)
{
    return pixels.data() + (static_cast<std::size_t>(topDownRow) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) * 4u;
}

void RendererTest::Image::Set(int x, int topDownRow, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    std::uint8_t* pixel = At(x, topDownRow);
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

bool RendererTest::WritePng(const std::string& path, const Image& image)
{
    // The stride is width * 4 bytes per row; stb returns 0 on failure.
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

bool RendererTest::WriteJpg(const std::string& path, const Image& image)
{
    return stbi_write_jpg(path.c_str(), image.width, image.height, 4, image.pixels.data(), 95) != 0;
}

bool RendererTest::WriteBmp(const std::string& path, const Image& image)
{
    return stbi_write_bmp(path.c_str(), image.width, image.height, 4, image.pixels.data()) != 0;
}

// Each header value is written least significant byte first whatever the host order, so 258
// becomes 02 01 00 00; with empty bytes only the 16-byte header is written, and success is the
// result of closing the file.
bool RendererTest::WriteRaw(const std::string& path, std::int32_t format, std::int32_t width, std::int32_t height,
                            std::int32_t pitch, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const std::int32_t header[4] = {format, width, height, pitch};
    for (std::int32_t value : header)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(value);
        const std::uint8_t bytesLE[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                         static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        std::fwrite(bytesLE, 1, 4, file);
    }
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    return std::fclose(file) == 0;
}
