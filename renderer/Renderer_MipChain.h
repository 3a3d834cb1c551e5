#pragma once
// The pixel work of texture loading: the colour filling of fully transparent
// pixels, the row flip to the bottom-up order OpenGL takes, and the mipmap
// chain below a full image.
//
// Every level of the chain is the alpha-weighted box average of its block of
// the full image (colours weighted by their alpha; a block with no alpha at
// all gets the plain average of its colours). Each level is computed from the
// level above it, not from the full image again: the level above keeps its
// averages unrounded (alpha, and colour times alpha, as floats), so a level
// made this way differs from the direct average only where the rounding of a
// value that lies on a half step goes the other way.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Renderer
{
    // A fully transparent pixel takes the average colour (truncated) of its
    // non-transparent neighbours among the eight around it, keeping alpha 0;
    // with none it keeps its colour. In place: filled pixels stay
    // transparent, so none feeds another. Rows in either order.
    void FillTransparentPixels(std::uint8_t* rgba, int width, int height);

    // Reverses the order of the rows in place.
    void FlipRows(std::uint8_t* rgba, int width, int height);

    struct MipLevel
    {
        int width;
        int height;
        std::size_t offset; // of the level's first byte in the chain's pixels
    };

    // The levels below a width x height image (rows top-down, as decoded),
    // level k of max(1, width >> k) by max(1, height >> k), down to 1 by 1.
    // Levels are made from the level above while their sizes divide it by
    // whole factors (every level of a power-of-two image); the first level
    // that does not, and all below it, are left out. pixels receives the
    // levels made, each top-down, one after the other.
    void BuildMipChain(const std::uint8_t* image, int width, int height, std::vector<MipLevel>& levels,
                       std::vector<std::uint8_t>& pixels);
}
