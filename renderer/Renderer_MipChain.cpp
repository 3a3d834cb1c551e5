/*
 * Prepares decoded RGBA pixels for upload by colouring fully transparent pixels from their
 * neighbours, flipping row order and building the mipmap chain. BuildMipChain sizes every level
 * and lays them out in one buffer. It then streams the full image row by row into Take, which sums
 * each row into the first level. Whenever a level completes an output row, Take passes that row's
 * unrounded averages down to the next level, so every level fills in one pass.
 */
#include "Renderer_MipChain.h"

#include <algorithm>
#include <utility>

void Renderer::FillTransparentPixels(std::uint8_t* rgba, int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    for (int row = 0; row < height; ++row)
    {
        std::uint8_t* pixel = rgba + static_cast<std::size_t>(row) * stride;
        for (int column = 0; column < width; ++column, pixel += 4)
        {
            if (pixel[3] != 0)
                continue;
            // A fully transparent pixel still shows its colour where a filter
            // blends it with its neighbours: give it theirs, so that edges do
            // not fringe with whatever colour the editor left there.
            int red = 0;
            int green = 0;
            int blue = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
            {
                const int y = row + dy;
                if (y < 0 || y >= height)
                    continue;
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int x = column + dx;
                    if ((dx == 0 && dy == 0) || x < 0 || x >= width)
                        continue;
                    const std::uint8_t* neighbour = rgba + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4u;
                    // Filled pixels keep alpha 0, so they are skipped here too and the result does
                    // not depend on scan order.
                    if (neighbour[3] == 0)
                        continue;
                    red += neighbour[0];
                    green += neighbour[1];
                    blue += neighbour[2];
                    ++count;
                }
            }
            if (count == 0)
                continue;
            // Truncated, not rounded: neighbour reds 10 and 11 give 21 / 2 = 10.5, stored as 10.
            pixel[0] = static_cast<std::uint8_t>(static_cast<float>(red) / static_cast<float>(count));
            pixel[1] = static_cast<std::uint8_t>(static_cast<float>(green) / static_cast<float>(count));
            pixel[2] = static_cast<std::uint8_t>(static_cast<float>(blue) / static_cast<float>(count));
        }
    }
}

void Renderer::FlipRows(std::uint8_t* rgba, int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    // Swaps rows from both ends toward the middle; an odd middle row stays put, and heights 0 or 1
    // do nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgba + static_cast<std::size_t>(top) * stride, rgba + static_cast<std::size_t>(top + 1) * stride,
                         rgba + static_cast<std::size_t>(bottom) * stride);
}

namespace
{
    // A pixel's unrounded averages over its block of the full image: alpha,
    // and either colour times alpha (when any alpha is there) or the plain
    // colour (when none is).
    struct Average
    {
        // Level-0 entries hold colour times alpha, or the plain colour when alpha is 0; deeper
        // entries hold block means.
        float colour[3];
        float alpha;
    };

    // One level being made: the sums of the output row in progress.
    struct LevelInProgress
    {
        int width;
        int height;
        int factorX;
        int factorY;
        // rowsTaken counts the child rows summed into the current output row; rowsMade is the
        // index of the next output row.
        int rowsTaken = 0;
        int rowsMade = 0;
        std::uint8_t* output = nullptr; // top-down rows of this level
        std::vector<float> sums;        // per output pixel: weighted colour (3), plain colour (3), alpha
        std::vector<Average> row;       // the last finished row, for the level below
    };

    // Adds one child row to level index and, when that completes an output row, writes its bytes
    // and recurses into the next level with the row's averages.
    void Take(std::vector<LevelInProgress>& levels, std::size_t index, const Average* childRow)
    {
        LevelInProgress& level = levels[index];
        float* sum = level.sums.data();
        const Average* child = childRow;
        for (int x = 0; x < level.width; ++x, sum += 7)
        {
            for (int j = 0; j < level.factorX; ++j, ++child)
            {
                // Level-0 children with alpha 0 carry plain colour, so they must stay out of the
                // weighted sums. Sums 3..5 mix both kinds, but they are read only when every child
                // has alpha 0, and then all are plain.
                if (child->alpha > 0.0f)
                {
                    sum[0] += child->colour[0];
                    sum[1] += child->colour[1];
                    sum[2] += child->colour[2];
                }
                sum[3] += child->colour[0];
                sum[4] += child->colour[1];
                sum[5] += child->colour[2];
                sum[6] += child->alpha;
            }
        }
        if (++level.rowsTaken < level.factorY)
            return;

        // The row is complete: its averages, and its bytes rounded half up.
        const float count = static_cast<float>(level.factorX * level.factorY);
        std::uint8_t* out = level.output + static_cast<std::size_t>(level.rowsMade) * level.width * 4u;
        sum = level.sums.data();
        for (int x = 0; x < level.width; ++x, sum += 7, out += 4)
        {
            Average& average = level.row[static_cast<std::size_t>(x)];
            average.alpha = sum[6] / count;
            // Example, a 2x2 block of one red pixel with alpha 255 and three blue ones with alpha
            // 0: red 255*255 / 255 + 0.5 gives 255, blue 0, alpha 255 / 4 + 0.5 = 64.25 gives 64.
            if (sum[6] > 0.0f)
            {
                for (int c = 0; c < 3; ++c)
                {
                    average.colour[c] = sum[c] / count;
                    // Dividing by the alpha sum rather than by count gives the alpha-weighted
                    // mean; std::min caps the value at 255 before the cast.
                    out[c] = static_cast<std::uint8_t>(std::min(255.0f, sum[c] / sum[6] + 0.5f));
                }
            }
            else
            {
                // No alpha in the block: the plain mean, which the next level also receives as
                // plain colour.
                for (int c = 0; c < 3; ++c)
                {
                    average.colour[c] = sum[3 + c] / count;
                    out[c] = static_cast<std::uint8_t>(std::min(255.0f, average.colour[c] + 0.5f));
                }
            }
            out[3] = static_cast<std::uint8_t>(std::min(255.0f, average.alpha + 0.5f));
        }
        std::fill(level.sums.begin(), level.sums.end(), 0.0f);
        level.rowsTaken = 0;
        ++level.rowsMade;
        // The level below sums this row at once, so level.row can be overwritten by the next
        // completed row.
        if (index + 1 < levels.size())
            Take(levels, index + 1, level.row.data());
    }
}

void Renderer::BuildMipChain(const std::uint8_t* image, int width, int height, std::vector<MipLevel>& levels,
                             std::vector<std::uint8_t>& pixels)
{
    levels.clear();
    pixels.clear();
    if (image == nullptr || width <= 0 || height <= 0)
        return;

    // The levels whose sizes divide the level above by whole factors.
    std::size_t total = 0;
    int aboveWidth = width;
    int aboveHeight = height;
    // Example: 6x4 gives 3x2 (6 % 3 and 4 % 2 are 0), then 1x1; 10x10 gives 5x5, then stops
    // because 2 does not divide 5.
    for (int k = 1; aboveWidth > 1 || aboveHeight > 1; ++k)
    {
        const int levelWidth = std::max(1, width >> k);
        const int levelHeight = std::max(1, height >> k);
        if (aboveWidth % levelWidth != 0 || aboveHeight % levelHeight != 0)
            break;
        levels.push_back(MipLevel{levelWidth, levelHeight, total});
        total += static_cast<std::size_t>(levelWidth) * static_cast<std::size_t>(levelHeight) * 4u;
        aboveWidth = levelWidth;
        aboveHeight = levelHeight;
    }
    // A 1x1 image, or one like 5x5 whose first level already fails, gets no levels and no pixels.
    if (levels.empty())
        return;
    pixels.resize(total);

    std::vector<LevelInProgress> progress(levels.size());
    int childWidth = width;
    int childHeight = height;
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        LevelInProgress& level = progress[i];
        level.width = levels[i].width;
        level.height = levels[i].height;
        level.factorX = childWidth / level.width;
        level.factorY = childHeight / level.height;
        // The pointers are taken after the resize; pixels must not be resized while the chain is
        // built.
        level.output = pixels.data() + levels[i].offset;
        level.sums.assign(static_cast<std::size_t>(level.width) * 7u, 0.0f);
        level.row.resize(static_cast<std::size_t>(level.width));
        childWidth = level.width;
        childHeight = level.height;
    }

    // The full image's rows, one at a time, as averages of single pixels.
    std::vector<Average> row(static_cast<std::size_t>(width));
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* pixel = image + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4)
        {
            Average& average = row[static_cast<std::size_t>(x)];
            // Alpha 0 keeps weight 1, so a fully transparent pixel's plain colour survives for
            // blocks with no alpha at all.
            const float alpha = pixel[3];
            average.alpha = alpha;
            const float weight = pixel[3] != 0 ? alpha : 1.0f;
            average.colour[0] = pixel[0] * weight;
            average.colour[1] = pixel[1] * weight;
            average.colour[2] = pixel[2] * weight;
        }
        Take(progress, 0, row.data());
    }
}
