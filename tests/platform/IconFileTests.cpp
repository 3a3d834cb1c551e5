/*
 * Tests of icon-file decoding. Icon files are built in memory as a 6-byte header, a 16-byte
 * directory record for each entry, and then the entry data in order. Entries are either 32-bit
 * bitmaps with an AND mask or PNGs written by stb. The tests check that DecodeIconFile picks the
 * largest entry it can read, turns bitmaps into top-down RGBA, uses the mask when all alpha is
 * zero, and refuses malformed input while leaving width at 0. The last test writes an icon file to
 * /tmp and hands its path to a window.
 */
#include "PAL_IconFile.h"
#include "PAL_Window.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Values are written little-endian, low byte first.
void PutU16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A 32-bit bitmap entry; pixel (x, y) from the top is BGRA {x, y, 9, alpha}.
// The mask marks pixel (0, 0) transparent.
Bytes BitmapEntry(int width, int height, uint8_t alpha, uint16_t bitCount = 32)
{
    Bytes b;
    // The 40-byte header stores twice the height, because the entry's height covers both the
    // colour rows and the mask rows.
    PutU32(b, 40);
    PutU32(b, width);
    PutU32(b, height * 2);
    PutU16(b, 1);
    PutU16(b, bitCount);
    for (int i = 0; i < 6; ++i)
        PutU32(b, 0);
    // Each pixel is stored as B = x, G = row, R = 9 and then alpha; because the rows run
    // bottom-up, the top row comes last.
    for (int row = height - 1; row >= 0; --row) // bottom-up
        for (int x = 0; x < width; ++x)
        {
            b.push_back(uint8_t(x));
            b.push_back(uint8_t(row));
            b.push_back(9);
            b.push_back(alpha);
        }
    // Mask rows hold 1 bit per pixel, padded to 4 bytes: width 3 gives 4 bytes and width 64 gives
    // 8.
    const int stride = ((width + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row)
        for (int i = 0; i < stride; ++i)
            b.push_back((row == 0 && i == 0) ? 0x80 : 0x00);
    return b;
}

Bytes PngEntry(int width, int height)
{
    // Every byte is 200, so any channel of any pixel reads 200.
    std::vector<uint8_t> pixels(width * height * 4, 200);
    Bytes b;
    // stb may hand the PNG over in several chunks, and each one is appended to b through the
    // context pointer.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            Bytes* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &b, width, height, 4, pixels.data(), width * 4);
    return b;
}

// The file: header, directory, then the entries in order.
Bytes IconFile(const std::vector<Bytes>& entries)
{
    Bytes b;
    PutU16(b, 0);
    PutU16(b, 1);
    PutU16(b, uint32_t(entries.size()));
    // Data begins after the header and the directory: with two entries, 6 + 32 = 38.
    uint32_t offset = 6 + 16 * uint32_t(entries.size());
    for (const Bytes& e : entries)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(0); // sizes in the directory are not trusted
        PutU16(b, 1);
        PutU16(b, 32);
        PutU32(b, uint32_t(e.size()));
        PutU32(b, offset);
        offset += uint32_t(e.size());
    }
    for (const Bytes& e : entries)
        b.insert(b.end(), e.begin(), e.end());
    return b;
}

TEST(IconFileTest, TakesTheLargestReadableEntry)
{
    // The entries hold 4, 12 and 4096 pixels; the 8-bit entry cannot be read, so the 4 by 3 PNG
    // wins.
    Bytes file = IconFile({BitmapEntry(2, 2, 255), PngEntry(4, 3), BitmapEntry(64, 64, 255, 8)});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
    EXPECT_EQ(4, image.width); // the 8-bit 64 by 64 entry is passed over
    EXPECT_EQ(3, image.height);
    ASSERT_EQ(4u * 3 * 4, image.pixels.size());
    EXPECT_EQ(200, image.pixels[0]);
}

TEST(IconFileTest, BitmapEntryBecomesTopDownRGBA)
{
    Bytes file = IconFile({BitmapEntry(3, 2, 128)});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
    ASSERT_EQ(3, image.width);
    ASSERT_EQ(2, image.height);
    // Pixel (2, 1): red 9, green = row 1, blue = x 2, alpha as stored.
    const uint8_t* p = &image.pixels[(1 * 3 + 2) * 4];
    EXPECT_EQ(9, p[0]);
    EXPECT_EQ(1, p[1]);
    EXPECT_EQ(2, p[2]);
    EXPECT_EQ(128, p[3]);
}

TEST(IconFileTest, EmptyAlphaFallsBackToTheMask)
{
    Bytes file = IconFile({BitmapEntry(2, 2, 0)});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
    // Bytes 3 and 7 are the alpha values of pixels 0 and 1 in the top row.
    EXPECT_EQ(0, image.pixels[3]);   // (0, 0) is masked
    EXPECT_EQ(255, image.pixels[7]); // (1, 0) is not
}

TEST(IconFileTest, MalformedFilesAreRefused)
{
    Bytes good = IconFile({BitmapEntry(2, 2, 255)});
    std::vector<std::pair<std::string, Bytes>> cases;
    cases.push_back({"empty", Bytes()});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 6)});
    Bytes cursor = good;
    // Byte 2 is the file's type field.
    cursor[2] = 2;
    cases.push_back({"cursor file", cursor});
    Bytes manyEntries = good;
    // A count of 0xFFFF needs a directory far longer than the file.
    manyEntries[4] = 0xFF;
    manyEntries[5] = 0xFF;
    cases.push_back({"directory past the end", manyEntries});
    Bytes badOffset = good;
    // Bytes 18 and 21 are the low and high bytes of the first entry's offset (the directory begins
    // at 6, the offset at +12), which makes the offset 0x7F0000F0.
    badOffset[6 + 12] = 0xF0;
    badOffset[6 + 15] = 0x7F;
    cases.push_back({"entry past the end", badOffset});
    Bytes truncated(good.begin(), good.end() - 20);
    cases.push_back({"truncated pixels", truncated});
    Bytes huge = good;
    // The entry data starts at byte 22, and its width field begins 4 bytes in; setting the top
    // byte gives 0x40000000.
    huge[22 + 4 + 3] = 0x40; // width 0x40000000
    cases.push_back({"huge width", huge});
    Bytes badPng = IconFile({PngEntry(2, 2)});
    badPng.resize(badPng.size() - 30);
    cases.push_back({"truncated png", badPng});

    for (const auto& c : cases)
    {
        PAL::IconImage image;
        EXPECT_FALSE(PAL::DecodeIconFile(c.second.data(), c.second.size(), image)) << c.first;
        // A refused decode leaves the image at width 0.
        EXPECT_EQ(0, image.width) << c.first;
    }
    PAL::IconImage image;
    EXPECT_FALSE(PAL::DecodeIconFile(nullptr, 100, image));
}

TEST(IconFileTest, WindowTakesAnIconFromAFile)
{
    Bytes file = IconFile({BitmapEntry(16, 16, 255), PngEntry(32, 32)});
    // Putting the process id in the name keeps test processes that run at the same time from
    // sharing the file.
    std::string path = "/tmp/lumora_icon_" + std::to_string(getpid()) + ".ico";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    PAL::Window window(64, 64);
    window.SetIcon(path.c_str());
    EXPECT_EQ(path, std::string(window.GetIcon().c_str()));
    std::remove(path.c_str());
}
} // namespace
