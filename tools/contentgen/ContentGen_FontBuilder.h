#pragma once
// Bitmap fonts: a square atlas of 96 cells (characters 32 to 127, ten a row,
// row 0 at the top of the image), white glyphs with their coverage in alpha,
// and the glyph file (".lbf") with each character's metrics.
//
// The layout of a cell: every glyph's pen origin sits on one baseline, T
// pixels below the cell's top edge, at a whole-pixel column of its own (the
// record's x offset) chosen so that the ink keeps one empty pixel to every
// cell edge. Width, height and y offset of a record are those of the ink as
// rasterised (the y offset is the ink's bottom edge above the baseline);
// header 2 is T, so a space measures on the baseline, and header 6 is 0.
#include "ContentGen_Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ContentGen
{
    struct FontSpec
    {
        std::string name; // folder and file name under "Fonts"
        Face face;
        double pixelSize;
    };

    // Font0, Monologue, Formal and DefaultFont, in that order.
    const std::vector<FontSpec>& GetFontSpecs();

    struct GlyphRecord
    {
        std::uint16_t code = 0;
        std::int32_t width = 0;
        std::int32_t advance = 0;
        std::int32_t height = 0;
        float xOffset = 0.0f;
        std::int32_t spacing = 0;
        std::int32_t yOffset = 0;
    };

    struct BuiltFont
    {
        FontSpec spec;
        std::string displayName;
        std::int32_t headers[8] = {};
        std::vector<GlyphRecord> glyphs; // 96, characters 32 to 127
        std::unique_ptr<Image> atlas;

        int CellSize() const { return headers[3]; }
        int LineAdvance() const { return headers[6]; }
        int Baseline() const { return headers[1]; } // pixels below a cell's top edge
    };

    // Rasterises the font; throws when its file cannot be read or a glyph
    // would not fit its cell.
    BuiltFont BuildFont(const FontSpec& spec);
    // The glyph file: 3300 + 2N bytes for a display name of N UTF-16 units.
    Bytes EncodeGlyphFile(const BuiltFont& font);

    // Draws text with the atlas as the engine lays it out (pen, x offsets,
    // advances, line advance), its first line's cells with their top edge at
    // (x, top) in the target's pixel space.
    void DrawBitmapText(cairo_t* cr, const BuiltFont& font, const std::string& text, double x, double top,
                        const Colour& colour);
}
