/*
 * Loads a surface's RGBA pixels from a path. Names with an image extension go to the PAL decoder
 * and are stored with rows bottom-up; other files are read as a raw header followed by pixels;
 * anything unreadable becomes a 256 by 256 grey test pattern. A file that cannot be used is
 * reported through ReportFileErrorOnce, while an empty path makes the pattern silently. Every
 * pattern made raises a process-wide counter.
 */
#include "Renderer_Surface.h"
#include "Renderer_MipChain.h"

#include "Core_FileReport.h"
#include "PAL_FileSystem.h"
#include "PAL_Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
    const int PatternSize = 256;
    // Four little-endian 32-bit fields: format, width, height and pitch.
    const std::uint32_t RawHeaderSize = 16;
    // Surfaces may be read on a loading thread.
    std::atomic<std::uint64_t> g_TestPatterns{0};

    // Little-endian whatever the host byte order; bytes 16, 0, 0, 0 read as 16.
    std::int32_t ReadInt32(const std::uint8_t* bytes)
    {
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                    (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                    (static_cast<std::uint32_t>(bytes[3]) << 24);
        return static_cast<std::int32_t>(value);
    }
}

Renderer::Surface::Surface(const Core::String& path)
    : m_Format(0), m_Width(0), m_Height(0), m_Pitch(0)
{
    // LoadImage also returns true when it has already put up a pattern for a damaged image, so
    // such a file is never tried as raw data.
    if (LoadImage(path))
        return;
    if (!path.empty() && LoadRaw(path))
        return;
    MakeTestPattern();
    // No path asks for no image; any other is a file the game's content
    // should have had.
    if (path.empty())
        return;
    // The file is opened again only to tell a file that cannot be opened from one that opens but
    // could not be read.
    if (std::FILE* file = PAL::OpenFile(path, "rb"))
    {
        std::fclose(file);
        Core::ReportFileErrorOnce(path.c_str(), "not an image the engine can read; a test pattern is shown instead");
    }
    else
    {
        const Core::String reason = Core::String("cannot be opened (") + std::strerror(errno) +
                                    "); a test pattern is shown instead";
        Core::ReportFileErrorOnce(path.c_str(), reason.c_str());
    }
}

Renderer::Surface::Surface(int width, int height, int format)
    : m_Format(format), m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0), m_Pitch(m_Width * 4)
{
    // Negative sizes become 0 and give an empty buffer; every byte starts at zero.
    m_Pixels.assign(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4u, 0);
}

Renderer::Surface::~Surface()
{
}

bool Renderer::Surface::IsDecodableImagePath(const Core::String& path)
{
    // Compares the last four characters in upper case, so photo.Png matches, while a .jpeg name
    // does not and goes to the raw loader.
    if (path.size() < 4)
        return false;
    char suffix[5];
    for (int i = 0; i < 4; ++i)
        suffix[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[path.size() - 4 + i])));
    suffix[4] = '\0';
    return std::strcmp(suffix, ".PNG") == 0 || std::strcmp(suffix, ".BMP") == 0 || std::strcmp(suffix, ".JPG") == 0;
}

bool Renderer::Surface::LoadImage(const Core::String& path)
{
    if (!IsDecodableImagePath(path))
        return false;
    PAL::DecodedImage image;
    if (!image.Load(path.c_str()))
    {
        // A PNG, BMP or JPEG image the decoder refused (damaged, cut short,
        // or declaring more pixels than it holds or the engine takes) is no
        // raw surface file either: it cannot be read.
        if (!image.WasRecognised())
            return false;
        MakeTestPattern();
        Core::ReportFileErrorOnce(path.c_str(), "a damaged image (or one larger than the engine takes); a test "
                                                "pattern is shown instead");
        return true;
    }
    SetFromTopDownRGBA(image.GetPixels(), image.GetWidth(), image.GetHeight());
    return true;
}

void Renderer::Surface::SetFromTopDownRGBA(const std::uint8_t* source, int width, int height)
{
    m_Format = 0;
    m_Width = width;
    m_Height = height;
    m_Pitch = width * 4;
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    m_Pixels.resize(stride * static_cast<std::size_t>(height));
    // Decoded rows are top-down and stored rows bottom-up, so with height 3 source row 0 becomes
    // row 2.
    for (int row = 0; row < height; ++row)
        std::copy(source + static_cast<std::size_t>(row) * stride, source + static_cast<std::size_t>(row + 1) * stride,
                  m_Pixels.data() + static_cast<std::size_t>(height - 1 - row) * stride);
    FillTransparentPixels(m_Pixels.data(), width, height);
}

bool Renderer::Surface::LoadRaw(const Core::String& path)
{
    std::FILE* file = PAL::OpenFile(path, "rb");
    if (file == nullptr)
        return false;

    bool ok = false;
    std::uint8_t header[RawHeaderSize];
    if (std::fread(header, 1, RawHeaderSize, file) == RawHeaderSize)
    {
        const std::int32_t format = ReadInt32(header);
        const std::int32_t width = ReadInt32(header + 4);
        const std::int32_t height = ReadInt32(header + 8);
        const std::int32_t pitch = ReadInt32(header + 12);

        // The header is not trusted: negative sizes, a pixel count beyond what
        // a surface can address, or a file shorter than the header announces
        // make the file unreadable rather than a read past its end.
        long remaining = -1;
        // The bytes left after the header come from seeking to the end and back; any ftell or
        // fseek failure leaves -1 and rejects the file.
        const long here = std::ftell(file);
        if (here >= 0 && std::fseek(file, 0, SEEK_END) == 0)
        {
            remaining = std::ftell(file) - here;
            if (std::fseek(file, here, SEEK_SET) != 0)
                remaining = -1;
        }
        // Worked: width 100 and height 50 need 20000 bytes; the product is taken in 64 bits before
        // the limit check.
        const unsigned long long bytes =
            static_cast<unsigned long long>(width < 0 ? 0 : width) * static_cast<unsigned long long>(height < 0 ? 0 : height) * 4ull;
        if (width >= 0 && height >= 0 && bytes <= 0x7FFFFFFFull && remaining >= 0 &&
            static_cast<unsigned long long>(remaining) >= bytes)
        {
            ByteVector pixels(static_cast<std::size_t>(bytes));
            // A zero-pixel surface skips the read; the members change only after a full read, so a
            // failure leaves them for the constructor's fallback.
            if (bytes == 0 || std::fread(pixels.data(), 1, pixels.size(), file) == pixels.size())
            {
                m_Format = format;
                m_Width = width;
                m_Height = height;
                m_Pitch = pitch;
                m_Pixels.swap(pixels);
                ok = true;
            }
        }
    }
    std::fclose(file);
    return ok;
}

std::uint64_t Renderer::Surface::GetTestPatternCount()
{
    return g_TestPatterns.load();
}

void Renderer::Surface::MakeTestPattern()
{
    // Counted on every call, including the one LoadImage makes for a damaged image.
    ++g_TestPatterns;
    m_Format = 0;
    m_Width = PatternSize;
    m_Height = PatternSize;
    m_Pitch = PatternSize * 4;
    m_Pixels.resize(static_cast<std::size_t>(PatternSize) * PatternSize * 4u);
    std::uint8_t* out = m_Pixels.data();
    for (int row = 0; row < PatternSize; ++row)
        for (int column = 0; column < PatternSize; ++column, out += 4)
        {
            // XOR of row and column gives the grey, 0 to 255 for a 256-pixel side; row 3, column 5
            // gives 6.
            const std::uint8_t grey = static_cast<std::uint8_t>(row ^ column);
            out[0] = grey;
            out[1] = grey;
            out[2] = grey;
            out[3] = 255;
        }
}
