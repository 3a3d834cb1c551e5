/*
 * Builds the bitmap fonts listed by GetFontSpecs. BuildFont measures the 96 characters from 32 on
 * with cairo and sizes one square cell that fits every glyph's ink with a one-pixel margin. It
 * renders the glyphs white into a power-of-two square atlas, ten cells a row, then scans each cell
 * for its real ink bounds to fill the glyph records and headers. EncodeGlyphFile writes out the
 * name, headers and records. DrawBitmapText reads the same records and atlas back to lay out text,
 * so all three must agree on cell size, baseline and record fields.
 */
#include "ContentGen_FontBuilder.h"

#include "ContentGen_ResourceTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace ContentGen
{
    const std::vector<FontSpec>& GetFontSpecs()
    {
        // Font0: the debug line. Monologue: captions and the patient file.
        // Formal: the corner hints. DefaultFont: the GUI toolkit's text.
        static const std::vector<FontSpec> specs = {
            {"Font0", Face::Mono, 12.0},
            {"Monologue", Face::Mono, 18.0},
            {"Formal", Face::Serif, 12.0},
            {"DefaultFont", Face::Sans, 12.0},
        };
        return specs;
    }

    namespace
    {
        // Cell k holds character 32 + k, at column k % 10 and row k / 10.
        const int FirstCharacter = 32;
        const int GlyphCount = 96;
        const int CellsPerRow = 10;

        int NextPowerOfTwo(int value)
        {
            // Returns the smallest power of two at or above value: 1 for anything up to 1, and 256
            // for 150.
            int result = 1;
            while (result < value)
                result *= 2;
            return result;
        }

        struct Ink
        {
            // False when the cell has no pixel with nonzero alpha; the bounds then mean nothing.
            bool any = false;
            int minX = 0, minY = 0, maxX = 0, maxY = 0; // inclusive, rows from the cell's top
        };

        Ink FindInk(const Image& atlas, int left, int top, int size)
        {
            // The flush puts pixels drawn through cairo into memory before the data is read
            // directly.
            cairo_surface_flush(atlas.GetSurface());
            const unsigned char* data = cairo_image_surface_get_data(atlas.GetSurface());
            const int stride = cairo_image_surface_get_stride(atlas.GetSurface());
            Ink ink;
            for (int y = 0; y < size; ++y)
            {
                for (int x = 0; x < size; ++x)
                {
                    // Each pixel of an ARGB32 surface is one native 32-bit word with alpha in the
                    // top byte; any nonzero alpha counts as ink.
                    const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(
                        data + static_cast<std::size_t>(top + y) * stride + (left + x) * 4);
                    if ((pixel >> 24) == 0)
                        continue;
                    if (!ink.any)
                    {
                        // The first ink pixel seeds all four bounds.
                        ink = Ink{true, x, y, x, y};
                        continue;
                    }
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
            }
            return ink;
        }
    }

    BuiltFont BuildFont(const FontSpec& spec)
    {
        BuiltFont font;
        font.spec = spec;
        // The size is rounded for the name, so 18.0 gives "18px" after the face name.
        const long sizeLabel = std::lround(spec.pixelSize);
        font.displayName = GetFaceName(spec.face) + " " + std::to_string(sizeLabel) + "px";

        // Metrics from the outlines, unhinted.
        Image scratch(1, 1);
        cairo_t* measure = scratch.NewContext();
        // The context is destroyed before throwing so it does not outlive the error.
        if (!SelectFont(measure, spec.face, spec.pixelSize))
        {
            cairo_destroy(measure);
            throw std::runtime_error("cannot read " + GetFontFile(spec.face));
        }
        cairo_font_extents_t fontExtents;
        cairo_font_extents(measure, &fontExtents);
        cairo_text_extents_t extents[GlyphCount];
        double above = 0.0;
        double below = 0.0;
        for (int k = 0; k < GlyphCount; ++k)
        {
            const char text[2] = {static_cast<char>(FirstCharacter + k), 0};
            // The last slot, character 127, is measured as a space, so its advance is a space's.
            cairo_text_extents(measure, k == GlyphCount - 1 ? " " : text, &extents[k]);
            // The space and that last slot have no ink and are left out of the vertical extent.
            if (k == 0 || k == GlyphCount - 1)
                continue;
            // above is the tallest ascent (y_bearing is negative above the baseline); below is the
            // deepest descent.
            above = std::max(above, -extents[k].y_bearing);
            below = std::max(below, extents[k].y_bearing + extents[k].height);
        }
        cairo_destroy(measure);

        // One empty pixel between the ink and every edge of its cell.
        const int baseline = 1 + static_cast<int>(std::ceil(above));
        // With above 9.3 and below 2.4, the baseline is 11 and the starting cell 11 + 3 + 1 = 15.
        int cell = baseline + static_cast<int>(std::ceil(below)) + 1;
        std::vector<int> penColumn(GlyphCount, 1);
        // An x bearing of 0.6 gives pen column 1 and one of -1.2 gives column 3; either way the
        // ink starts at pixel 1 or later, leaving column 0 clear.
        for (int k = 1; k < GlyphCount - 1; ++k)
        {
            // The pen origin sits in the cell, as far left as the ink allows.
            penColumn[k] = std::max(0, 1 + static_cast<int>(std::ceil(-extents[k].x_bearing)));
            // right is the first column past the ink. The cell grows to leave one empty column
            // after it, so the square cell is as large as the tallest or widest glyph needs.
            const int right =
                static_cast<int>(std::ceil(penColumn[k] + extents[k].x_bearing + extents[k].width));
            cell = std::max(cell, right + 1);
        }
        // Ten rows of ten cells hold all 96, so one power-of-two edge fits both ways: a cell of 15
        // gives 150 and an edge of 256.
        const int edge = NextPowerOfTwo(CellsPerRow * cell);

        font.atlas.reset(new Image(edge, edge));
        cairo_t* cr = font.atlas->NewContext();
        // The atlas uses the same face and size as the measuring context.
        SelectFont(cr, spec.face, spec.pixelSize);
        SetColour(cr, Palette::White);
        for (int k = 1; k < GlyphCount - 1; ++k)
        {
            const char text[2] = {static_cast<char>(FirstCharacter + k), 0};
            // Character 65 (k 33) lands at column 3, row 3, so its left and top are both 3 × cell.
            const int left = (k % CellsPerRow) * cell;
            const int top = (k / CellsPerRow) * cell;
            cairo_move_to(cr, left + penColumn[k], top + baseline);
            cairo_show_text(cr, text);
        }
        cairo_destroy(cr);

        font.glyphs.resize(GlyphCount);
        for (int k = 0; k < GlyphCount; ++k)
        {
            GlyphRecord& glyph = font.glyphs[k];
            glyph.code = static_cast<std::uint16_t>(FirstCharacter + k);
            glyph.advance = static_cast<std::int32_t>(std::lround(extents[k].x_advance));
            glyph.xOffset = static_cast<float>(penColumn[k]);
            glyph.spacing = 0;
            const int left = (k % CellsPerRow) * cell;
            const int top = (k / CellsPerRow) * cell;
            // The real ink is read back from the atlas, since antialiased pixels can reach past
            // the rounded extents.
            const Ink ink = FindInk(*font.atlas, left, top, cell);
            // Empty cells (the space and the last slot) keep width, height and y offset at 0.
            if (!ink.any)
                continue;
            // Here the one-pixel margin is checked; a glyph touching its cell's outer ring fails
            // the build.
            if (ink.minX < 1 || ink.minY < 1 || ink.maxX > cell - 2 || ink.maxY > cell - 2)
                throw std::runtime_error(spec.name + ": glyph " + std::to_string(FirstCharacter + k) +
                                         " reaches its cell's edge");
            glyph.width = ink.maxX - ink.minX + 1;
            glyph.height = ink.maxY - ink.minY + 1;
            // The ink's bottom edge above the baseline: a baseline of 11 and a last ink row of 13,
            // as for a descender, give -3.
            glyph.yOffset = baseline - (ink.maxY + 1);
        }

        // The other headers keep their zero initial values.
        font.headers[1] = baseline;
        font.headers[3] = cell;
        font.headers[5] = 0;
        // The line advance is the font's height, rounded.
        font.headers[6] = static_cast<std::int32_t>(std::lround(fontExtents.height));
        return font;
    }

    Bytes EncodeGlyphFile(const BuiltFont& font)
    {
        // Layout: a 4-byte name length, 2 bytes per name unit, the eight 4-byte headers, then 96
        // records of a 2-byte code and eight 4-byte fields, 34 bytes each, so 4 + 2N + 32 + 3264 =
        // 3300 + 2N bytes.
        Bytes bytes;
        // The display name is ASCII, so each character is one UTF-16 unit.
        Append32(bytes, static_cast<std::uint32_t>(font.displayName.size()));
        for (char c : font.displayName)
            Append16(bytes, static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
        for (std::int32_t header : font.headers)
            Append32(bytes, static_cast<std::uint32_t>(header));
        for (const GlyphRecord& glyph : font.glyphs)
        {
            Append16(bytes, glyph.code);
            Append32(bytes, static_cast<std::uint32_t>(glyph.width));
            Append32(bytes, static_cast<std::uint32_t>(glyph.advance));
            Append32(bytes, static_cast<std::uint32_t>(glyph.height));
            // Two fields always written as zero.
            Append32(bytes, 0);
            Append32(bytes, 0);
            AppendFloat(bytes, glyph.xOffset);
            Append32(bytes, static_cast<std::uint32_t>(glyph.spacing));
            Append32(bytes, static_cast<std::uint32_t>(glyph.yOffset));
        }
        return bytes;
    }

    void DrawBitmapText(cairo_t* cr, const BuiltFont& font, const std::string& text, double x, double top,
                        const Colour& colour)
    {
        // The space's record sets the width of a space and, four times over, of a tab.
        const int cell = font.CellSize();
        const GlyphRecord& space = font.glyphs[0];
        double penX = 0.0;
        double lineTop = top;
        for (char c : text)
        {
            if (c == '\n')
            {
                lineTop += font.LineAdvance();
                penX = 0.0;
                continue;
            }
            if (c == ' ')
            {
                penX += space.advance;
                continue;
            }
            if (c == '\t')
            {
                penX += 4 * space.advance;
                continue;
            }
            if (c == '\r')
                continue;
            // Bytes outside 32 to 127, those above 127 included, fall back to slot 0, whose cell
            // is empty: they draw nothing and advance like a space.
            const int code = static_cast<unsigned char>(c);
            const int k = (code >= FirstCharacter && code < FirstCharacter + GlyphCount) ? code - FirstCharacter : 0;
            const GlyphRecord& glyph = font.glyphs[k];
            double offset = glyph.xOffset;
            // Only the first glyph on a line uses its x offset as recorded; later glyphs round it
            // up and add the spacing before their cell.
            if (penX != 0.0)
            {
                offset = std::ceil(glyph.xOffset);
                penX += glyph.spacing;
            }
            // The cell is placed so its pen column lands on the pen: pen column 3 at pen x 10 puts
            // the cell's left edge at x + 7.
            const double cellLeft = x + penX - offset;
            penX += glyph.advance - glyph.spacing;
            // The glyph's cell, as a mask of the atlas in the colour.
            cairo_save(cr);
            // The clip keeps neighbouring atlas cells from showing through the mask.
            cairo_rectangle(cr, cellLeft, lineTop, cell, cell);
            cairo_clip(cr);
            SetColour(cr, colour);
            // The atlas is offset so the glyph's cell sits at (cellLeft, lineTop); for cell 15 and
            // k 33 the atlas starts 45 left of and 45 above that point.
            cairo_mask_surface(cr, font.atlas->GetSurface(), cellLeft - (k % CellsPerRow) * cell,
                               lineTop - (k / CellsPerRow) * cell);
            // Restoring the state drops the clip before the next glyph.
            cairo_restore(cr);
        }
    }
}
