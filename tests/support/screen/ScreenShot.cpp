#include "ScreenShot.h"

#include "ContentGen_Canvas.h"
#include "ContentGen_ContactSheets.h"
#include "Renderer_IRenderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace ScreenTest
{

namespace
{
const std::uint8_t* Pixel(const Shot& shot, int x, int y)
{
    return &shot.rgb[(std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 3u];
}

int Difference(const std::uint8_t* a, const std::uint8_t* b)
{
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d = std::max(d, std::abs(int(a[c]) - int(b[c])));
    return d;
}

// A frame is blank when, beside its most common colour, fewer pixels than
// this share stand out: a caption of a few letters on a dark screen already
// has several times as many.
constexpr double BlankShare = 1.0 / 5000.0;
constexpr int StandsOut = 24;

bool IsBlank(const Shot& shot)
{
    // The most common colour, from a sample every fourth pixel each way;
    // then every pixel that stands out from it.
    std::map<std::uint32_t, std::size_t> counts;
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4)
        {
            const std::uint8_t* p = Pixel(shot, x, y);
            ++counts[std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]];
        }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::uint8_t common[3] = {std::uint8_t(most->first >> 16), std::uint8_t(most->first >> 8),
                                    std::uint8_t(most->first)};
    std::size_t standing = 0;
    for (std::size_t i = 0; i < shot.rgb.size(); i += 3)
        standing += Difference(&shot.rgb[i], common) > StandsOut ? 1 : 0;
    return double(standing) < BlankShare * double(shot.width) * double(shot.height);
}

// The test pattern is grey, each texel row XOR column: along a row the grey
// level jumps back and forth over a wide range, and no level holds for long.
// Short stretches of rows are judged one by one, so that the pattern shows
// whether it is drawn stretched, tiled or on part of the screen; text and
// painted scenery have runs of one colour, a tint, or smooth shades.
constexpr int Stretch = 64;
constexpr int RowStep = 4;
constexpr double PatternShare = 0.05;

bool LooksLikePattern(const Shot& shot, int x0, int y)
{
    int counts[256] = {};
    int grey = 0;
    int low = 255;
    int high = 0;
    int turns = 0;
    int last = -1;
    int rising = 0;
    for (int x = x0; x < x0 + Stretch; ++x)
    {
        const std::uint8_t* p = Pixel(shot, x, y);
        if (std::abs(int(p[0]) - int(p[1])) > 2 || std::abs(int(p[1]) - int(p[2])) > 2)
            continue;
        ++grey;
        ++counts[p[1]];
        low = std::min(low, int(p[1]));
        high = std::max(high, int(p[1]));
        // Shades rise or fall; the pattern turns back and forth.
        if (last >= 0 && p[1] != last)
        {
            const int now = p[1] > last ? 1 : -1;
            turns += rising != 0 && now != rising ? 1 : 0;
            rising = now;
        }
        last = p[1];
    }
    if (grey < Stretch * 9 / 10)
        return false;
    int distinct = 0;
    int most = 0;
    for (int count : counts)
    {
        distinct += count > 0 ? 1 : 0;
        most = std::max(most, count);
    }
    return distinct >= 16 && most * 4 <= Stretch && high - low >= 16 && turns >= 4;
}

bool IsTestPattern(const Shot& shot)
{
    std::size_t stretches = 0;
    std::size_t like = 0;
    for (int y = 0; y < shot.height; y += RowStep)
        for (int x = 0; x + Stretch <= shot.width; x += Stretch)
        {
            ++stretches;
            like += LooksLikePattern(shot, x, y) ? 1 : 0;
        }
    return stretches > 0 && double(like) >= PatternShare * double(stretches);
}
} // namespace

Shot ReadBackBuffer(Renderer::IRenderer& renderer, const std::string& name, int frame)
{
    Renderer::ByteVector pixels;
    renderer.ReadPixels(pixels);
    const Renderer::DisplayMode mode = renderer.GetDisplayMode();
    Shot shot;
    shot.name = name;
    shot.frame = frame;
    shot.width = int(mode.width);
    shot.height = int(mode.height);
    // The renderer gives rows bottom-up, each padded to 4 bytes.
    const std::size_t row = (std::size_t(shot.width) * 3u + 3u) & ~std::size_t(3u);
    if (pixels.size() < row * std::size_t(shot.height))
        return Shot{name, frame, 0, 0, {}};
    shot.rgb.resize(std::size_t(shot.width) * 3u * std::size_t(shot.height));
    for (int y = 0; y < shot.height; ++y)
        std::memcpy(&shot.rgb[std::size_t(y) * shot.width * 3u], &pixels[std::size_t(shot.height - 1 - y) * row],
                    std::size_t(shot.width) * 3u);
    return shot;
}

std::size_t DistinctColours(const Shot& shot)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4)
        {
            const std::uint8_t* p = Pixel(shot, x, y);
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    return colours.size();
}

double ChangedShare(const Shot& a, const Shot& b)
{
    if (a.width != b.width || a.height != b.height)
        return 1.0;
    std::size_t changed = 0;
    const std::size_t count = std::size_t(a.width) * a.height;
    for (std::size_t i = 0; i < count; ++i)
        if (Difference(&a.rgb[i * 3], &b.rgb[i * 3]) > 8)
            ++changed;
    return count == 0 ? 0.0 : double(changed) / double(count);
}

Verdict Judge(const Shot& shot)
{
    if (shot.width <= 0 || shot.height <= 0 || IsBlank(shot))
        return Verdict::Blank;
    return IsTestPattern(shot) ? Verdict::TestPattern : Verdict::Drawn;
}

const char* Describe(Verdict verdict)
{
    switch (verdict)
    {
    case Verdict::Drawn: return "drawn";
    case Verdict::Blank: return "blank";
    case Verdict::TestPattern: return "the test pattern";
    }
    return "?";
}

std::string CheckScreen(const Shot& shot, const Shot* previous)
{
    const Verdict verdict = Judge(shot);
    if (verdict != Verdict::Drawn)
        return shot.name + " is " + Describe(verdict);
    if (previous != nullptr && ChangedShare(*previous, shot) <= 0.01)
        return shot.name + " is the same picture as " + previous->name;
    return "";
}

bool WritePng(const Shot& shot, const std::string& path)
{
    return shot.width > 0 && shot.height > 0 &&
           stbi_write_png(path.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3) != 0;
}

bool WritePng(const Shot& shot, const std::string& path, int maxWidth)
{
    if (shot.width <= 0 || shot.height <= 0)
        return false;
    ContentGen::Image image(shot.width, shot.height);
    cairo_surface_t* surface = image.GetSurface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < shot.height; ++y)
    {
        auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        const std::uint8_t* in = &shot.rgb[std::size_t(y) * shot.width * 3u];
        for (int x = 0; x < shot.width; ++x)
            out[x] = 0xFF000000u | (std::uint32_t(in[3 * x]) << 16) | (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x + 2];
    }
    cairo_surface_mark_dirty(surface);
    const ContentGen::Bytes bytes = ContentGen::Downscale(image, maxWidth)->EncodePng();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace ScreenTest
