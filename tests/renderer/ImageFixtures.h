#ifndef RENDERER_IMAGE_FIXTURES_H
#define RENDERER_IMAGE_FIXTURES_H

// Image files written by the tests themselves.

#include <cstdint>
#include <string>
#include <vector>

namespace RendererTest
{
    // RGBA pixels, rows top-down as image files hold them.
    struct Image
    {
        int width;
        int height;
        std::vector<std::uint8_t> pixels;

        Image(int w, int h);
        std::uint8_t* At(int x, int topDownRow);
        void Set(int x, int topDownRow, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    };

    bool WritePng(const std::string& path, const Image& image);
    bool WriteJpg(const std::string& path, const Image& image);
    bool WriteBmp(const std::string& path, const Image& image);

    // A raw surface file: header (format, width, height, pitch), then the
    // given bytes as they stand.
    bool WriteRaw(const std::string& path, std::int32_t format, std::int32_t width, std::int32_t height,
                  std::int32_t pitch, const std::vector<std::uint8_t>& bytes);
}

#endif
