#pragma once
// Drawing helpers over Cairo: image surfaces, PNG bytes, the cell transform
// (origin at a cell's centre, y up, one unit a pixel, as actors are placed),
// colours from the palette and text in the fonts of the font shelf.
#include "ContentGen_Palette.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ContentGen
{
    using Bytes = std::vector<std::uint8_t>;

    // An ARGB32 image surface, cleared to transparent. Sides of 1 to 4096.
    class Image
    {
    public:
        Image(int width, int height);
        ~Image();
        Image(const Image&) = delete;
        Image& operator=(const Image&) = delete;

        int GetWidth() const { return m_Width; }
        int GetHeight() const { return m_Height; }
        cairo_surface_t* GetSurface() const { return m_Surface; }
        // A new drawing context; the caller destroys it.
        cairo_t* NewContext() const;

        // The file as Cairo's PNG writer makes it: straight alpha, no time.
        Bytes EncodePng() const;
        // Straight R, G, B, A of a pixel, rows from the top.
        void GetPixel(int x, int y, std::uint8_t rgba[4]) const;

    private:
        int m_Width;
        int m_Height;
        cairo_surface_t* m_Surface;
    };

    void SetColour(cairo_t* cr, const Colour& colour);

    // Moves the origin to the centre of the cell whose top-left corner is
    // (left, top) in the surface, turns y up and clips to the cell; a save
    // of the context that the caller restores.
    void EnterCell(cairo_t* cr, int left, int top, int width, int height);

    enum class Face
    {
        Sans,
        SansBold,
        Mono,
        Serif,
        SerifBold
    };

    // The font files of the faces, opened by path (never through a font
    // configuration). Set once before any text is drawn.
    void SetFontFolder(const std::string& folder);
    const std::string& GetFontFolder();
    std::string GetFontFile(Face face);
    // The typeface's name, as "DejaVu Sans Mono".
    std::string GetFaceName(Face face);

    // Selects a face at a pixel size with the fixed rendering options (grey
    // antialiasing, no hinting, hint metrics off). False when the font file
    // cannot be read.
    bool SelectFont(cairo_t* cr, Face face, double pixelSize);

    enum class Align
    {
        Left,
        Centre,
        Right
    };

    // Text whose baseline starts at (x, y) in the current user space. Under
    // the cell transform (y up) the flip is undone for the glyphs, so text
    // stands upright either way.
    void DrawText(cairo_t* cr, const std::string& text, double x, double y, Face face, double pixelSize,
                  const Colour& colour, Align align = Align::Left);
    // The advance width of the text.
    double TextWidth(cairo_t* cr, const std::string& text, Face face, double pixelSize);

    // Frees the fonts (before exit, so leak checks stay quiet).
    void ReleaseFonts();
}
