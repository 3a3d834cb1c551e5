// Surfaces from image files, raw surface files and the test pattern.

#include "ImageFixtures.h"
#include "RendererTestSupport.h"

#include "Renderer_Surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>

using Renderer::Surface;

namespace
{
    // Returns the address of pixel x in stored row storedRow, taking 4 bytes per pixel and rows
    // packed at width times 4 rather than the surface's pitch; for a 2-wide surface, row 1 and x 0
    // give offset (1 * 2 + 0) * 4 = 8.
    const std::uint8_t* Stored(const Surface& surface, int x, int storedRow)
    {
        // The row index is widened to size_t before the multiply, so the byte offset is computed
        // in size_t rather than int.
        return surface.GetPixels() + (static_cast<std::size_t>(storedRow) * surface.GetWidth() + x) * 4u;
    }

    // Checks the four bytes in r, g, b, a order, and each failure message names the pixel's x and
    // stored row.
    void ExpectPixel(const Surface& surface, int x, int storedRow, int r, int g, int b, int a)
    {
        const std::uint8_t* p = Stored(surface, x, storedRow);
        EXPECT_EQ(r, p[0]) << "x " << x << " row " << storedRow;
        EXPECT_EQ(g, p[1]) << "x " << x << " row " << storedRow;
        EXPECT_EQ(b, p[2]) << "x " << x << " row " << storedRow;
        EXPECT_EQ(a, p[3]) << "x " << x << " row " << storedRow;
    }

    // Recognises the fallback test pattern: 256 by 256 with a pitch of 1024 (256 * 4 bytes), plus
    // one spot check of stored pixel (5, 3). Any real image of those sizes would need that exact
    // pixel to be mistaken for it.
    bool IsPattern(const Surface& surface)
    {
        if (surface.GetWidth() != 256 || surface.GetHeight() != 256 || surface.GetPitch() != 1024)
            return false;
        const std::uint8_t* p = Stored(surface, 5, 3);
        return p[0] == 6 && p[1] == 6 && p[2] == 6 && p[3] == 255;
    }
}

// Every path handed out by Path is deleted when the fixture is destroyed, so a failing ASSERT,
// which returns from the test body, still leaves no files behind.
class SurfaceFiles : public ::testing::Test
{
protected:
    std::string Path(const char* name)
    {
        std::string path = RendererTest::TemporaryPath(name);
        // The path is recorded before anything is written, so a partly written file is removed
        // too; removing a path that was never created simply fails and is ignored.
        made.push_back(path);
        return path;
    }

    ~SurfaceFiles() override
    {
        for (const std::string& path : made)
            std::remove(path.c_str());
    }

    std::vector<std::string> made;
};

// The image is written top row first, but the surface keeps the bottom row first; pitch 8 is 2
// pixels * 4 bytes, and decoded images report format 0.
TEST_F(SurfaceFiles, PngRowsAreStoredBottomUp)
{
    RendererTest::Image image(2, 2);
    image.Set(0, 0, 10, 20, 30, 255);
    image.Set(1, 0, 40, 50, 60, 255);
    image.Set(0, 1, 70, 80, 90, 255);
    image.Set(1, 1, 1, 2, 3, 255);
    const std::string path = Path("rows.png");
    ASSERT_TRUE(RendererTest::WritePng(path, image));

    Surface surface(path.c_str());
    ASSERT_EQ(2, surface.GetWidth());
    ASSERT_EQ(2, surface.GetHeight());
    EXPECT_EQ(8, surface.GetPitch());
    EXPECT_EQ(0, surface.GetFormat());
    // The image's top-left pixel is the third one stored.
    const std::uint8_t* third = surface.GetPixels() + 8;
    EXPECT_EQ(10, third[0]);
    EXPECT_EQ(20, third[1]);
    EXPECT_EQ(30, third[2]);
    EXPECT_EQ(255, third[3]);
    // Stored row 0 is the image's bottom row, (0,1) and (1,1) as set above.
    ExpectPixel(surface, 0, 0, 70, 80, 90, 255);
    ExpectPixel(surface, 1, 0, 1, 2, 3, 255);
}

// Transparent pixels get the average colour of their opaque neighbours, diagonal ones included,
// while their own alpha stays 0; the transparent grey ones are not counted.
TEST_F(SurfaceFiles, TransparentPixelsTakeTheirNeighboursColour)
{
    RendererTest::Image image(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image.Set(x, y, 200, 200, 200, 0);
    image.Set(0, 0, 100, 0, 0, 255);   // up-left of the centre
    image.Set(2, 1, 0, 50, 0, 255);    // right of the centre
    image.Set(1, 1, 7, 8, 9, 0);       // the centre, transparent
    const std::string path = Path("fill.png");
    ASSERT_TRUE(RendererTest::WritePng(path, image));

    Surface surface(path.c_str());
    // Stored row 1 is the middle row.
    ExpectPixel(surface, 1, 1, 50, 25, 0, 0);
    // The bottom-right pixel sees only the green one among its neighbours.
    ExpectPixel(surface, 2, 0, 0, 50, 0, 0);
    // Opaque pixels are untouched.
    ExpectPixel(surface, 0, 2, 100, 0, 0, 255);
    // With 3 rows the middle row is stored row 1 either way up, so image (2,1) stays at stored row
    // 1.
    ExpectPixel(surface, 2, 1, 0, 50, 0, 255);
}

// With no opaque neighbour there is nothing to average, so the pixel keeps its own colour rather
// than turning black.
TEST_F(SurfaceFiles, TransparentPixelAmongTransparentOnesKeepsItsColour)
{
    RendererTest::Image image(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image.Set(x, y, 11, 22, 33, 0);
    const std::string path = Path("clear.png");
    ASSERT_TRUE(RendererTest::WritePng(path, image));
    Surface surface(path.c_str());
    ExpectPixel(surface, 1, 1, 11, 22, 33, 0);
}

TEST_F(SurfaceFiles, DecoderGateIsTheUpperCasedExtension)
{
    // Only png, bmp and jpg pass, in any letter case; "jpeg" and "tga" fail, and a bare "png" with
    // no dot has no extension at all.
    EXPECT_TRUE(Surface::IsDecodableImagePath("a\\b.png"));
    EXPECT_TRUE(Surface::IsDecodableImagePath("B.PnG"));
    EXPECT_TRUE(Surface::IsDecodableImagePath("c.bmp"));
    EXPECT_TRUE(Surface::IsDecodableImagePath("d.JPG"));
    EXPECT_FALSE(Surface::IsDecodableImagePath("e.jpeg"));
    EXPECT_FALSE(Surface::IsDecodableImagePath("f.tga"));
    EXPECT_FALSE(Surface::IsDecodableImagePath("png"));
    EXPECT_FALSE(Surface::IsDecodableImagePath(""));

    // A PNG named .tga is read as a raw surface file, which it is not.
    RendererTest::Image image(2, 2);
    const std::string png = Path("x.png");
    const std::string tga = Path("x.tga");
    ASSERT_TRUE(RendererTest::WritePng(png, image));
    ASSERT_TRUE(RendererTest::WritePng(tga, image));
    EXPECT_EQ(2, Surface(png.c_str()).GetWidth());
    // The choice follows the name alone: the same PNG bytes under .tga fail as a raw file and give
    // the pattern.
    EXPECT_TRUE(IsPattern(Surface(tga.c_str())));
}

TEST_F(SurfaceFiles, BmpAndJpgAreDecoded)
{
    RendererTest::Image image(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.Set(x, y, 0, 128, 255, 255);
    const std::string bmp = Path("x.bmp");
    const std::string jpg = Path("x.jpg");
    ASSERT_TRUE(RendererTest::WriteBmp(bmp, image));
    ASSERT_TRUE(RendererTest::WriteJpg(jpg, image));
    for (const std::string& path : {bmp, jpg})
    {
        Surface surface(path.c_str());
        EXPECT_EQ(4, surface.GetWidth()) << path;
        EXPECT_EQ(2, surface.GetHeight()) << path;
        const std::uint8_t* p = Stored(surface, 3, 1);
        // Green is compared within 4 because JPG is lossy; alpha reads back as 255 for both
        // formats.
        EXPECT_NEAR(128, p[1], 4) << path;
        EXPECT_EQ(255, p[3]) << path;
    }
}

// Raw header values are kept as written: format 7 and pitch 99 come back even though 3 * 4 = 12
// bytes make a row.
TEST_F(SurfaceFiles, RawFileRoundTripKeepsRowsAndHeader)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 3 * 2 * 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    const std::string path = Path("raw.tga");
    ASSERT_TRUE(RendererTest::WriteRaw(path, 7, 3, 2, 99, bytes));
    Surface surface(path.c_str());
    EXPECT_EQ(7, surface.GetFormat());
    EXPECT_EQ(3, surface.GetWidth());
    EXPECT_EQ(2, surface.GetHeight());
    EXPECT_EQ(99, surface.GetPitch());
    // Bottom row first, as stored in the file.
    ExpectPixel(surface, 0, 0, 0, 1, 2, 3);
    ExpectPixel(surface, 2, 1, 20, 21, 22, 23);
}

TEST_F(SurfaceFiles, MalformedRawHeadersGiveThePattern)
{
    struct RawCase
    {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::size_t bytes;
    };
    // Negative sides, 23 bytes where 3 * 2 * 4 = 24 are needed, sides whose byte count cannot fit
    // 32 bits, and sides far larger than the data all give the pattern.
    const RawCase cases[] = {{"negative-width.raw", -3, 2, 64},
                             {"negative-height.raw", 3, -2, 64},
                             {"short.raw", 3, 2, 23},
                             {"overflow.raw", 0x7FFFFFFF, 0x7FFFFFFF, 16},
                             {"huge.raw", 65536, 65536, 16}};
    for (const RawCase& c : cases)
    {
        const std::string path = Path(c.name);
        ASSERT_TRUE(RendererTest::WriteRaw(path, 0, c.width, c.height, 0,
                                           std::vector<std::uint8_t>(c.bytes, 1)));
        EXPECT_TRUE(IsPattern(Surface(path.c_str()))) << c.name;
    }
    // Shorter than the header itself.
    const std::string stub = Path("stub.raw");
    // Three bytes, too few to hold a header at all.
    std::FILE* file = std::fopen(stub.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite("abc", 1, 3, file);
    std::fclose(file);
    EXPECT_TRUE(IsPattern(Surface(stub.c_str())));
}

TEST(SurfacePattern, EmptyOrMissingPathGivesThePattern)
{
    Surface empty("");
    EXPECT_TRUE(IsPattern(empty));
    // Two more pattern pixels beyond IsPattern's spot check, at stored rows 0 and 1.
    ExpectPixel(empty, 0, 0, 0, 0, 0, 255);
    ExpectPixel(empty, 255, 1, 254, 254, 254, 255);
    EXPECT_TRUE(IsPattern(Surface("/no/such/folder/picture.png")));
    EXPECT_TRUE(IsPattern(Surface("\\no\\such\\file.dat")));
}

// A surface made from sizes has pitch 5 * 4 = 20 and all 60 bytes zero.
TEST(SurfaceBlank, SizedSurfaceIsZeroFilled)
{
    Surface surface(5, 3, 0);
    EXPECT_EQ(5, surface.GetWidth());
    EXPECT_EQ(3, surface.GetHeight());
    EXPECT_EQ(20, surface.GetPitch());
    for (int i = 0; i < 5 * 3 * 4; ++i)
        ASSERT_EQ(0, surface.GetPixels()[i]);
}

namespace
{
    // The process's peak resident size so far, in kilobytes.
    long PeakKilobytes()
    {
        rusage usage{};
        // ru_maxrss is a high-water mark that never falls, so a difference of two readings shows
        // only growth past the earlier peak.
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    // Appends value low byte first, size bytes in all: 55 with size 4 gives 55, 0, 0, 0.
    void PutLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
}

TEST_F(SurfaceFiles, ImagesThatCannotHoldTheirDeclaredPixelsGiveThePattern)
{
    // A 55-byte BMP whose header declares 16384 by 16384 at 24 bits, and one
    // within the decoder's sides that is still far too short; then a PNG
    // larger than any side allowed, with its pixels.
    struct Case
    {
        const char* name;
        std::int32_t side;
    };
    // Both BMPs declare square sides and 24 bits; only one byte of pixel data follows either
    // header.
    for (const Case& c : {Case{"huge.bmp", 16384}, Case{"short.bmp", 4096}})
    {
        // Standard BMP headers: signature, file size 55, reserved, data offset 54, info-header
        // size 40, width, height, then planes and bit count.
        std::vector<std::uint8_t> bmp{'B', 'M'};
        for (std::uint32_t value : {55u, 0u, 54u, 40u, std::uint32_t(c.side), std::uint32_t(c.side)})
            PutLittle(bmp, value, 4);
        PutLittle(bmp, 1, 2);
        PutLittle(bmp, 24, 2);
        // The six remaining info-header fields; the third and fourth are the horizontal and
        // vertical resolutions.
        for (int i = 0; i < 6; ++i)
            PutLittle(bmp, i == 2 || i == 3 ? 2835 : 0, 4);
        bmp.push_back(0);
        // 2 + 24 + 4 + 24 header bytes plus the single pixel byte.
        ASSERT_EQ(55u, bmp.size());
        const std::string path = Path(c.name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(bmp.data(), 1, bmp.size(), file);
        std::fclose(file);

        const long before = PeakKilobytes();
        Surface surface(path.c_str());
        EXPECT_TRUE(IsPattern(surface)) << c.name;
        // Pixels for 16384 by 16384 at 24 bits would take 768 MiB, far above the 64 MiB of growth
        // allowed, so passing shows the file was refused before its pixel buffer was made.
        EXPECT_LT(PeakKilobytes() - before, 64L * 1024) << c.name << ": refused before its pixels were made";
    }

    // A one-row PNG 8193 pixels wide with all its pixels present still gives the pattern, so the
    // side limit is checked apart from the file's length.
    RendererTest::Image wide(8193, 1);
    const std::string png = Path("wide.png");
    ASSERT_TRUE(RendererTest::WritePng(png, wide));
    EXPECT_TRUE(IsPattern(Surface(png.c_str())));
}

TEST_F(SurfaceFiles, LargeImageWithItsPixelsStillLoads)
{
    RendererTest::Image image(2048, 2048);
    image.Set(2047, 0, 9, 8, 7, 255);
    const std::string path = Path("large.png");
    ASSERT_TRUE(RendererTest::WritePng(path, image));
    Surface surface(path.c_str());
    ASSERT_EQ(2048, surface.GetWidth());
    ASSERT_EQ(2048, surface.GetHeight());
    // The image's top-right pixel (2047, 0) lands in the last stored row.
    ExpectPixel(surface, 2047, 2047, 9, 8, 7, 255);
}

// An image the game asked for that is missing or damaged: one line on
// standard error naming the file and why, however often it is asked for,
// and the test pattern in its place. An empty path asks for nothing.
TEST_F(SurfaceFiles, AMissingOrDamagedImageIsReportedOncePerFile)
{
    // Never written, so loading it fails to open; it is registered only so that any stray file
    // gets removed.
    const std::string missing = Path("missing-picture.png");
    const std::string damaged = Path("damaged-picture.png");
    RendererTest::Image image(4, 4);
    ASSERT_TRUE(RendererTest::WritePng(damaged, image));
    // Random-looking bytes after a valid signature: recognised, refused.
    std::FILE* file = std::fopen(damaged.c_str(), "r+b");
    ASSERT_NE(nullptr, file);
    // Keeps the 8-byte PNG signature and the first chunk's length and type, and overwrites the 15
    // bytes of header data after them.
    std::fseek(file, 16, SEEK_SET);
    std::fwrite("\x7f\x01\xff\x10\x00\x00\x00\x00garbage", 1, 15, file);
    std::fclose(file);
    // The .dat name is not a decodable extension, so it takes the raw-file path and is too short
    // for a header.
    const std::string notImage = Path("not-an-image.dat");
    file = std::fopen(notImage.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite("ab", 1, 2, file);
    std::fclose(file);

    const struct
    {
        std::string path;
        std::string reason;
    } rows[] = {
        {missing, "cannot be opened (No such file or directory); a test pattern is shown instead"},
        {damaged, "a damaged image (or one larger than the engine takes); a test pattern is shown instead"},
        {notImage, "not an image the engine can read; a test pattern is shown instead"},
    };
    for (const auto& row : rows)
    {
        ::testing::internal::CaptureStderr();
        // Three loads of the same path must produce one line between them.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(IsPattern(Surface(row.path.c_str()))) << row.path;
        // "No such file or directory" is the system's error text for a missing file.
        EXPECT_EQ("Lumora: " + row.path + ": " + row.reason + "\n", ::testing::internal::GetCapturedStderr());
    }
    ::testing::internal::CaptureStderr();
    // An empty path gives the pattern but prints nothing.
    EXPECT_TRUE(IsPattern(Surface("")));
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
}
