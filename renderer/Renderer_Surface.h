#pragma once

// An image in main memory: 8-bit R, G, B, A per pixel, rows stored from the
// bottom of the image up, the layout OpenGL takes for textures and for
// glDrawPixels.
//
// Raw surface file (little-endian, no magic number), read when a file is no
// PNG, BMP or JPEG image:
//   0  i32 format (stored as read)    8  i32 height
//   4  i32 width                      12 i32 pitch (stored as read)
//   16 width * height * 4 bytes: R, G, B, A, bottom row first

#include "Renderer_IRenderer.h"

#include "Core_Object.h"
#include "Core_String.h"

#include <cstdint>

namespace Renderer
{
class Surface : public Core::Object
{
public:
    // Decodes a PNG, BMP or JPEG file (the upper-cased path must end in
    // ".PNG", ".BMP" or ".JPG"), else reads a raw surface file, else makes
    // the 256 by 256 test pattern. A file that is such an image but cannot
    // be decoded gives the pattern. Never fails.
    explicit Surface(const Core::String& path);
    // A zero-filled surface.
    Surface(int width, int height, int format);
    ~Surface() override;

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetPitch() const { return m_Pitch; }
    std::uint8_t* GetPixels() { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }
    const std::uint8_t* GetPixels() const { return m_Pixels.empty() ? nullptr : m_Pixels.data(); }

    // Takes decoded RGBA pixels, rows top-down, into this surface: rows
    // are stored bottom-up, and every fully transparent pixel takes the
    // average colour (truncated) of its non-transparent neighbours, read
    // from the source, keeping alpha 0.
    void SetFromTopDownRGBA(const std::uint8_t* pixels, int width, int height);

    // The decoder's gate: the path names a PNG, BMP or JPEG file.
    static bool IsDecodableImagePath(const Core::String& path);

    // How many surfaces this process has made as the test pattern: a
    // run that shows every picture it loads leaves it unchanged.
    static std::uint64_t GetTestPatternCount();

private:
    bool LoadImage(const Core::String& path);
    bool LoadRaw(const Core::String& path);
    void MakeTestPattern();

    std::int32_t m_Format;
    std::int32_t m_Width;
    std::int32_t m_Height;
    std::int32_t m_Pitch;
    ByteVector m_Pixels;
};
} // namespace Renderer
