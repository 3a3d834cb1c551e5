// The mipmap chain made level from level: every level within one step per
// channel of the box average of its block of the full image, and only the
// levels whose sizes divide the level above.
#include "PAL_Image.h"
#include "Renderer_MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
    // Noise with transparent holes and faint pixels, where rounding of the
    // weights matters most.
    std::vector<std::uint8_t> Noise(int width, int height, std::uint32_t seed)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            seed = seed * 1664525u + 1013904223u;
            pixels[i] = static_cast<std::uint8_t>(seed >> 24);
            pixels[i + 1] = static_cast<std::uint8_t>(seed >> 16);
            pixels[i + 2] = static_cast<std::uint8_t>(seed >> 8);
            const std::uint32_t kind = (seed >> 4) & 7u;
            pixels[i + 3] = kind == 0 ? 0 : (kind == 1 ? static_cast<std::uint8_t>(1 + (seed & 3u)) : 255);
        }
        return pixels;
    }

    TEST(MipChain, EveryLevelIsWithinOneStepOfTheDirectAverage)
    {
        struct Case
        {
            int width;
            int height;
            std::size_t levels;
        };
        // A fully transparent corner checks the plain colour average too.
        for (const Case& c : {Case{64, 64, 6}, Case{128, 32, 7}, Case{24, 12, 4}, Case{1, 8, 3}})
        {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
            std::vector<std::uint8_t> image = Noise(c.width, c.height, 7u);
            for (int y = 0; y < c.height / 2; ++y)
                for (int x = 0; x < c.width / 2; ++x)
                    image[(static_cast<std::size_t>(y) * c.width + x) * 4 + 3] = 0;
            std::vector<Renderer::MipLevel> levels;
            std::vector<std::uint8_t> pixels;
            Renderer::BuildMipChain(image.data(), c.width, c.height, levels, pixels);
            ASSERT_EQ(c.levels, levels.size());
            for (std::size_t k = 0; k < levels.size(); ++k)
            {
                SCOPED_TRACE(k + 1);
                const Renderer::MipLevel& level = levels[k];
                EXPECT_EQ(std::max(1, c.width >> (k + 1)), level.width);
                EXPECT_EQ(std::max(1, c.height >> (k + 1)), level.height);
                std::vector<std::uint8_t> direct(static_cast<std::size_t>(level.width) * level.height * 4);
                ASSERT_TRUE(PAL::ResizeImageRGBA(image.data(), c.width, c.height, direct.data(), level.width,
                                                 level.height));
                int worst = 0;
                for (std::size_t i = 0; i < direct.size(); ++i)
                    worst = std::max(worst, std::abs(int(direct[i]) - int(pixels[level.offset + i])));
                EXPECT_LE(worst, 1);
            }
        }
    }

    TEST(MipChain, StopsAtTheFirstLevelThatDoesNotDivideTheOneAbove)
    {
        // 20 x 12: 10 x 6, 5 x 3, then 2 x 1 does not divide 5 x 3.
        std::vector<std::uint8_t> image = Noise(20, 12, 3u);
        std::vector<Renderer::MipLevel> levels;
        std::vector<std::uint8_t> pixels;
        Renderer::BuildMipChain(image.data(), 20, 12, levels, pixels);
        ASSERT_EQ(2u, levels.size());
        EXPECT_EQ(5, levels[1].width);
        EXPECT_EQ(3, levels[1].height);
        EXPECT_EQ((10u * 6u + 5u * 3u) * 4u, pixels.size());
    }

    TEST(MipChain, FillingInPlaceReadsOnlyOpaqueNeighbours)
    {
        // Two transparent pixels side by side between two opaque ones: each
        // takes only the opaque neighbour's colour, never the other's fill.
        std::vector<std::uint8_t> row = {100, 0, 0, 255, 7, 7, 7, 0, 9, 9, 9, 0, 0, 50, 0, 255};
        Renderer::FillTransparentPixels(row.data(), 4, 1);
        const std::vector<std::uint8_t> expected = {100, 0, 0, 255, 100, 0, 0, 0, 0, 50, 0, 0, 0, 50, 0, 255};
        EXPECT_EQ(expected, row);
        std::vector<std::uint8_t> column = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
        Renderer::FlipRows(column.data(), 1, 3);
        EXPECT_EQ((std::vector<std::uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}), column);
    }
}
