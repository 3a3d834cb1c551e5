#pragma once
// Pictures of the running game for the tests: the back buffer read into a
// shot, the measures the screen tests compare shots by, and the screen
// checker, which tells a drawn screen from a blank one and from the
// renderer's test pattern (what a picture that could not be loaded shows).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Renderer
{
class IRenderer;
}

namespace ScreenTest
{

// One frame's picture: RGB, rows from the top.
struct Shot
{
    std::string name;
    int frame = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The renderer's back buffer (call it after the frame is drawn, before it is
// presented).
Shot ReadBackBuffer(Renderer::IRenderer& renderer, const std::string& name, int frame);

// Distinct colours, counted on a coarse grid: a flat or almost flat screen
// has a handful.
std::size_t DistinctColours(const Shot& shot);
// Share of pixels whose colour differs by more than a few steps; 1 when the
// sizes differ.
double ChangedShare(const Shot& a, const Shot& b);

enum class Verdict
{
    Drawn,
    Blank,       // one colour, give or take a few stray pixels
    TestPattern, // a good part of the screen shows the test pattern
};
Verdict Judge(const Shot& shot);
const char* Describe(Verdict verdict);

// What the checker asks of a screen that follows another: drawn, and not the
// same picture. Empty when it passes, else what is wrong.
std::string CheckScreen(const Shot& shot, const Shot* previous);

// The shot as a PNG at its own size; false when the file cannot be written.
bool WritePng(const Shot& shot, const std::string& path);
// The same, scaled down to at most maxWidth pixels wide; for galleries.
bool WritePng(const Shot& shot, const std::string& path, int maxWidth);

} // namespace ScreenTest
