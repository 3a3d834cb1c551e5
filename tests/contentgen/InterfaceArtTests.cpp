// The icon and the GUI toolkit's shipped pictures and skins, read as the
// platform and the toolkit read them.
#include "ContentTestSupport.h"
#include "PAL_IconFile.h"
#include "PAL_Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    TEST(GameIcon, HoldsSixteenThirtyTwoAndFortyEightPixelPngEntries)
    {
        const ContentTest::Bytes bytes = ContentTest::ReadBytes(ContentTest::HostPath("GameIcon\\GameIcon.ico"));
        // A 6-byte header plus three 16-byte directory entries, which is 54 bytes.
        ASSERT_GE(bytes.size(), 6u + 3u * 16u);
        // In the ICO header, reserved must be 0, type 1 means icon, and the count must be exactly
        // 3, since the loop below reads three entries.
        EXPECT_EQ(0, ContentTest::Little16(bytes, 0));
        EXPECT_EQ(1, ContentTest::Little16(bytes, 2));
        ASSERT_EQ(3, ContentTest::Little16(bytes, 4));
        const int sizes[] = {16, 32, 48};
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(sizes[i]);
            // Entry i starts right after the header. Its first two bytes are width and height,
            // which are exact here because every size is below 256.
            const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
            EXPECT_EQ(sizes[i], bytes[entry]);
            EXPECT_EQ(sizes[i], bytes[entry + 1]);
            // Bytes 8 to 11 of the entry hold the image's byte length, and bytes 12 to 15 hold its
            // offset from the file's start.
            const std::uint32_t size = ContentTest::Little32(bytes, entry + 8);
            const std::uint32_t offset = ContentTest::Little32(bytes, entry + 12);
            // The offset is widened before the addition so that a large offset plus length cannot
            // wrap around in 32 bits and pass the bound.
            ASSERT_LE(static_cast<std::size_t>(offset) + size, bytes.size());
            const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            // Every entry must be stored as PNG, recognised by the standard 8-byte signature.
            EXPECT_EQ(0, std::memcmp(bytes.data() + offset, png, 8));
        }
        PAL::IconImage image;
        // The decoder is expected to yield the 48-pixel entry, the largest of the three.
        ASSERT_TRUE(PAL::DecodeIconFile(bytes.data(), bytes.size(), image));
        EXPECT_EQ(48, image.width);
        EXPECT_EQ(48, image.height);
        // Opaque at the centre, clear in the corner.
        EXPECT_EQ(255, image.pixels[(24 * 48 + 24) * 4 + 3]);
        EXPECT_EQ(0, image.pixels[3]);
    }

    struct SkinFrame
    {
        // Eight floats of 4 bytes make each frame 32 bytes in the description file.
        float values[8]; // x, y, width, height, innerLeft, innerRight, innerBottom, innerTop
    };

    TEST(Skins, DescriptionsHoldTheirFramesInsideTheirTextures)
    {
        struct Case
        {
            const char* name;
            std::uint32_t frames;
        };
        for (const Case& c : {Case{"DefaultFormSkin", 7}, Case{"DefaultButtonSkin", 5}, Case{"DefaultRadioButtonSkin", 10}})
        {
            SCOPED_TRACE(c.name);
            const std::string base = std::string("Skins\\") + c.name + "\\" + c.name;
            const ContentTest::Bytes gui = ContentTest::ReadBytes(ContentTest::HostPath(base + ".gui"));
            // A 4-byte frame count followed by 32 bytes per frame, so DefaultFormSkin's 7 frames
            // need exactly 228 bytes.
            ASSERT_EQ(4u + 32u * c.frames, gui.size());
            EXPECT_EQ(c.frames, ContentTest::Little32(gui, 0));
            PAL::DecodedImage texture;
            ASSERT_TRUE(texture.Load(ContentTest::EnginePath(base + ".png").c_str()));
            for (std::uint32_t i = 0; i < c.frames; ++i)
            {
                SCOPED_TRACE(i);
                SkinFrame frame;
                // The bytes are copied rather than read through a cast, so no float is read from
                // an unaligned address; they are taken in the host's byte order.
                std::memcpy(frame.values, gui.data() + 4 + 32 * i, 32);
                const float x = frame.values[0], y = frame.values[1], w = frame.values[2], h = frame.values[3];
                EXPECT_GT(w, 0.0f);
                EXPECT_GT(h, 0.0f);
                EXPECT_GE(x, 0.0f);
                EXPECT_GE(y, 0.0f);
                EXPECT_LE(x + w, static_cast<float>(texture.GetWidth()));
                EXPECT_LE(y + h, static_cast<float>(texture.GetHeight()));
                EXPECT_LE(0.0f, frame.values[4]);
                EXPECT_LE(frame.values[4], frame.values[5]);
                // The inner bounds must be ordered and lie within the frame's own width and
                // height.
                EXPECT_LE(frame.values[5], w);
                EXPECT_LE(0.0f, frame.values[6]);
                EXPECT_LE(frame.values[6], frame.values[7]);
                EXPECT_LE(frame.values[7], h);
                // Every frame is drawn: its centre is opaque (rows from the
                // image's bottom in the description, from the top in the file).
                const int cx = static_cast<int>(x + w / 2);
                // For example, y 10 and h 20 in a 64-row texture put the centre 20 rows up from
                // the bottom, which is file row 64 - 1 - 20 = 43.
                const int cy = texture.GetHeight() - 1 - static_cast<int>(y + h / 2);
                EXPECT_EQ(255, texture.GetPixels()[(static_cast<std::size_t>(cy) * texture.GetWidth() + cx) * 4 + 3]);
            }
        }
    }

    TEST(Skins, PlainPicturesHaveTheirSizesAndColours)
    {
        struct Case
        {
            const char* path;
            int width;
            int height;
        };
        const Case cases[] = {
            {"Skins\\White.png", 8, 8},
            {"Skins\\Gray.png", 64, 64},
            {"Cursors\\Arrow.png", 32, 32},
            {"Skins\\Overlays\\ComboDown.png", 16, 16},
            {"Skins\\Overlays\\ComboDownDisabled.png", 16, 16},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.path);
            PAL::DecodedImage image;
            ASSERT_TRUE(image.Load(ContentTest::EnginePath(c.path).c_str()));
            EXPECT_EQ(c.width, image.GetWidth());
            EXPECT_EQ(c.height, image.GetHeight());
        }
        PAL::DecodedImage white;
        ASSERT_TRUE(white.Load(ContentTest::EnginePath("Skins\\White.png").c_str()));
        // 8 by 8 is 64 pixels, read four bytes at a time. Since 0xFFFFFFFF has every byte set to
        // 255, the check does not depend on byte order.
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(0xFFFFFFFFu, reinterpret_cast<const std::uint32_t*>(white.GetPixels())[i]);
        // The cursor is drawn with its top-left corner at the mouse: the tip.
        PAL::DecodedImage arrow;
        ASSERT_TRUE(arrow.Load(ContentTest::EnginePath("Cursors\\Arrow.png").c_str()));
        // Pixel (2, 2), near the tip, must be nearly opaque, while the far corner (31, 31) must be
        // fully clear.
        EXPECT_GT(arrow.GetPixels()[(2 * 32 + 2) * 4 + 3], 200);
        EXPECT_EQ(0, arrow.GetPixels()[(31 * 32 + 31) * 4 + 3]);
    }
}
