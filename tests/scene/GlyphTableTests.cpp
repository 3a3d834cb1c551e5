// The glyph table without an atlas: reading from any stream, and measurement
// over every metric a glyph file can hold.
#include "Engine_GlyphTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
