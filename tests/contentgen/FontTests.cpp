// The generated bitmap fonts as the engine reads them: glyph files of the
// documented size, square atlases of ten cells a row, ink that stays inside
// its cell and matches the metrics the GUI measures with, and the game's
// texts laid out by the engine inside the 800 by 600 view.
#include "ContentTestSupport.h"
#include "Engine_BitmapFont.h"
#include "Engine_GlyphTable.h"
#include "Engine_Text.h"
#include "PAL_Image.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
    // The same four fonts are checked in every font test that does not choose its own list.
    const char* const FontNames[] = {"Font0", "Monologue", "Formal", "DefaultFont"};

    // The bounding box, in cell coordinates, of every pixel with non-zero alpha in one glyph cell,
    // plus flags for ink touching the cell's edge or any ink that is not pure white.
    struct CellInk
    {
        bool any = false;
        int minX = 0, minY = 0, maxX = 0, maxY = 0; // rows from the cell's top
        bool onBorder = false;
        bool notWhite = false;
    };

    CellInk InkOf(const PAL::DecodedImage& atlas, int character, int cell)
    {
        // Cells are laid out row by row, ten to a row, starting at character 32. For example, 'A'
        // (65) gives k 33, which is column 3 of row 3, so its cell starts 3*cell from the left and
        // 3*cell from the top.
        const int k = character - 32;
        const int left = (k % 10) * cell;
        const int top = (k / 10) * cell;
        CellInk ink;
        for (int y = 0; y < cell; ++y)
        {
            for (int x = 0; x < cell; ++x)
            {
                // Pixels are four bytes each in rows from the image's top, with alpha in byte 3.
                const unsigned char* p =
                    atlas.GetPixels() + (static_cast<std::size_t>(top + y) * atlas.GetWidth() + left + x) * 4;
                // Any alpha above zero counts as ink, even faint antialiasing.
                if (p[3] == 0)
                    continue;
                ink.onBorder |= x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
                ink.notWhite |= p[0] != 255 || p[1] != 255 || p[2] != 255;
                // The first ink pixel seeds the box; without this step the zero defaults would
                // pull minX and minY to 0.
                if (!ink.any)
                {
                    ink.any = true;
                    ink.minX = ink.maxX = x;
                    ink.minY = ink.maxY = y;
                }
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
        return ink;
    }

    TEST(Fonts, GlyphFilesAndAtlasesFollowTheFontFormat)
    {
        for (const char* name : FontNames)
        {
            SCOPED_TRACE(name);
            const std::string base = std::string("Fonts\\") + name + "\\" + name;
            const ContentTest::Bytes lbf = ContentTest::ReadBytes(ContentTest::HostPath(base + ".lbf"));
            ASSERT_GE(lbf.size(), 4u);
            // The file starts with a count of 2-byte name units, and the rest has a fixed size. A
            // count of 5 therefore requires exactly 3310 bytes.
            const std::uint32_t nameUnits = ContentTest::Little32(lbf, 0);
            EXPECT_GT(nameUnits, 0u);
            EXPECT_EQ(3300u + 2u * nameUnits, lbf.size());

            Engine::GlyphTable table;
            table.Read(Core::String(ContentTest::EnginePath(base + ".lbf").c_str()));
            // Header 4 is the cell size that InkOf uses to locate each glyph in the atlas.
            const int cell = table.GetHeader(4);
            ASSERT_GT(cell, 0);
            EXPECT_GT(table.GetHeader(7), 0);

            PAL::DecodedImage atlas;
            ASSERT_TRUE(atlas.Load(ContentTest::EnginePath(base + ".png").c_str()));
            EXPECT_EQ(atlas.GetWidth(), atlas.GetHeight());
            // There are 96 codes (32 to 127), so k reaches 95, in row 9. A square atlas at least
            // ten cells wide is therefore also ten cells tall, which keeps InkOf inside the image
            // for every code.
            EXPECT_GE(atlas.GetWidth(), 10 * cell);

            for (int character = 32; character < 128; ++character)
            {
                SCOPED_TRACE(character);
                Engine::Glyph glyph;
                table.GetGlyph(static_cast<char>(character), glyph);
                EXPECT_EQ(character, glyph.code);
                EXPECT_EQ(0, glyph.spacing);
                const CellInk ink = InkOf(atlas, character, cell);
                EXPECT_FALSE(ink.onBorder) << "ink reaches the cell's edge";
                EXPECT_FALSE(ink.notWhite) << "glyphs are white, their coverage in alpha";
                // Space and 127 must be blank, and they skip the advance and box checks below.
                if (character == 32 || character == 127)
                {
                    EXPECT_FALSE(ink.any);
                    continue;
                }
                ASSERT_TRUE(ink.any) << "no ink";
                EXPECT_GT(glyph.advance, 0);
                // The measured box is the ink: width, height, and the bottom
                // edge at header 2 below the cell's top plus the y offset.
                EXPECT_EQ(ink.maxX - ink.minX + 1, glyph.width);
                EXPECT_EQ(ink.maxY - ink.minY + 1, glyph.height);
                // Rearranged, this says ink.maxY + 1 equals header 6 plus header 2 minus yOffset.
                // With those headers summing to 20 and a yOffset of 3, the lowest ink must lie in
                // row 16.
                EXPECT_EQ(cell - (table.GetHeader(6) + table.GetHeader(2)) + glyph.yOffset, cell - (ink.maxY + 1));
                // The pen origin lies in the cell, left of the ink's far edge.
                EXPECT_GE(glyph.xOffset, 0.0f);
                EXPECT_LE(glyph.xOffset, static_cast<float>(ink.maxX + 1));
            }
        }
        EXPECT_TRUE(ContentTest::Exists(ContentTest::HostPath("Fonts\\DejaVu-License.txt")));
    }

    TEST(Fonts, MonospaceFontsAdvanceEvenly)
    {
        // Only these two fonts are required to be monospaced. The space's advance is the reference
        // that every printable character 33 to 126 must match.
        for (const char* name : {"Font0", "Monologue"})
        {
            SCOPED_TRACE(name);
            Engine::GlyphTable table;
            table.Read(Core::String(ContentTest::EnginePath(std::string("Fonts\\") + name + "\\" + name + ".lbf").c_str()));
            Engine::Glyph space;
            table.GetGlyph(' ', space);
            for (int character = 33; character < 127; ++character)
            {
                Engine::Glyph glyph;
                table.GetGlyph(static_cast<char>(character), glyph);
                EXPECT_EQ(space.advance, glyph.advance) << character;
            }
        }
    }

    // The texts of the game, at their positions, laid out by the engine:
    // every whole cell inside the view (+-400 by +-300).
    TEST(Fonts, GameTextsFitTheView)
    {
        struct Case
        {
            const char* font;
            // A std::string, so that the status line can be built by concatenating 41 dots.
            std::string text;
            float x;
            float y;
        };
        const Case cases[] = {
            {"Formal", "Options - [ESC]", 288, 269},
            {"Formal", "Skip - [ESC]", 298, 269},
            {"Monologue", "<YOU CAN INVERT GRAVITY ONCE WHILE FALLING IN MID-AIR>|", -300, -225},
            {"Monologue", "Wake up... please wake up....!", -152, 0},
            {"Monologue", "Are you sure? \nPress <Enter> again to confirm.", -157, 4},
            {"Monologue", "CURRENT STATUS OF PATIENT:\n" + std::string(41, '.'), -347, 201},
        };
        // Created once and kept alive for the whole loop, so every font and text below is made
        // while it exists.
        SceneTest::GLScene gl(64, 64);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            const std::string base = std::string("Fonts\\") + c.font + "\\" + c.font;
            Core::SmartPointer<Engine::BitmapFont> font(
                LUMORA_NEW Engine::BitmapFont(Core::String(ContentTest::EnginePath(base).c_str())));
            ASSERT_GT(font->GetCellSize(), 0);
            Core::SmartPointer<Engine::Text> text(LUMORA_NEW Engine::Text(Core::String(c.text.c_str()), false));
            text->SetFont(font);
            float extents[4];
            // The extents are used as left, bottom, right and top relative to the text's position.
            // For example, "Options - [ESC]" at x 288 passes only if its right extent is at most
            // 112.
            text->Layout(extents);
            EXPECT_GE(c.x + extents[0], -400.0f);
            EXPECT_LE(c.x + extents[2], 400.0f);
            EXPECT_GE(c.y + extents[1], -300.0f);
            EXPECT_LE(c.y + extents[3], 300.0f);
        }
    }
}
