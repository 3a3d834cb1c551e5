// The glyph table without an atlas: reading from any stream, and measurement
// over every metric a glyph file can hold.
#include "Engine_GlyphTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <limits>
#include <vector>

using namespace Engine;

namespace
{
    void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size = 4)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }

    // No name, zero headers, and every record zero but 'A': width 10, the
    // given advance and spacing.
    GlyphTable TableWithA(std::int32_t advance, std::int32_t spacing)
    {
        std::vector<std::uint8_t> bytes;
        Put(bytes, 0);
        for (int h = 0; h < GlyphTable::HeaderCount; ++h)
            Put(bytes, 0);
        for (int k = 0; k < GlyphTable::GlyphCount; ++k)
        {
            const bool a = k == 'A' - GlyphTable::FirstCharacter;
            Put(bytes, std::uint32_t(32 + k), 2);
            for (std::int32_t value : {a ? 10 : 0, a ? advance : 0, 0, 0, 0, 0, a ? spacing : 0, 0})
                Put(bytes, std::uint32_t(value));
        }
        GlyphTable table;
        std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        table.Read(file);
        std::fclose(file);
        return table;
    }
}

TEST(GlyphTable, MeasuresMetricsAtTheEndsOfTheirRange)
{
    // advance - spacing does not fit 32 bits in any of these; measured, the
    // second 'A' starts that far from the first (float-rounded).
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Case
    {
        std::int32_t advance, spacing;
        float width;
    };
    const Case cases[] = {{most, -1, 2147483648.0f}, {least, 1, 2147483648.0f}, {most, least, 2147483648.0f}};
    for (const Case& c : cases)
    {
        const GlyphTable table = TableWithA(c.advance, c.spacing);
        Glyph a;
        table.GetGlyph('A', a);
        EXPECT_EQ(c.advance, a.advance);
        float width = 0, height = 0;
        table.MeasureText("AA", width, height);
        EXPECT_EQ(c.width, width) << c.advance << " " << c.spacing;
    }
}

TEST(GlyphTable, NoFileLeavesEverythingZero)
{
    GlyphTable table;
    table.Read(static_cast<std::FILE*>(nullptr));
    Glyph a;
    table.GetGlyph('A', a);
    EXPECT_EQ(0, a.advance);
    EXPECT_EQ(0, table.GetHeader(4));
    float width = -1, height = -1;
    table.MeasureText("AB", width, height);
    EXPECT_EQ(0.0f, width);
}

// A font's glyph file that is missing or cut short: its texts take no room
// (the fields read as zero), and one line on standard error says which file
// and why, once however often the font is made.
TEST(GlyphTable, AMissingOrCutGlyphFileIsReportedOncePerFile)
{
    char pattern[] = "/tmp/lumora-glyphs-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern;
    const std::string missing = folder + "/Missing.lbf";
    const std::string cut = folder + "/Cut.lbf";
    std::FILE* file = std::fopen(cut.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    // A name length of 2 and one of its two units: cut in the name.
    std::fwrite("\x02\x00\x00\x00\x41\x00", 1, 6, file);
    std::fclose(file);

    const struct
    {
        std::string path;
        std::string reason;
    } rows[] = {
        {missing, "the font's glyph file cannot be opened (No such file or directory); its texts take no room and "
                  "show nothing"},
        {cut, "the font's glyph file is cut short; the glyphs past the cut take no room and show nothing"},
    };
    for (const auto& row : rows)
    {
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i)
        {
            GlyphTable table;
            table.Read(Core::String(row.path.c_str()));
            float width = -1, height = -1;
            table.MeasureText("AB", width, height);
            EXPECT_EQ(0.0f, width) << row.path;
        }
        EXPECT_EQ("Lumora: " + row.path + ": " + row.reason + "\n", ::testing::internal::GetCapturedStderr());
    }
    std::remove(cut.c_str());
    rmdir(folder.c_str());
}
