/*
 * Wraps a Cairo ARGB32 surface as an Image that can be drawn on, encoded to PNG bytes or read back
 * pixel by pixel, and provides colour, cell-transform and text helpers. Fonts come from one
 * process-wide shelf. It opens the FreeType library lazily, opens each face from the folder given
 * to SetFontFolder the first time that face is asked for, and caches the resulting Cairo font face
 * per Face. SelectFont, TextWidth and DrawText all load through that cache. The folder must
 * therefore be set before the first text call, because a cached face keeps the file it was opened
 * from. ReleaseFonts empties the shelf, and a later text call reopens everything.
 */
#include "ContentGen_Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <stdexcept>

namespace ContentGen
{
    Image::Image(int width, int height) : m_Width(width), m_Height(height), m_Surface(nullptr)
    {
        // The limits are checked before Cairo is asked for memory, so sizes that are zero,
        // negative or too large fail with the requested size in the message.
        if (width < 1 || height < 1 || width > 4096 || height > 4096)
            throw std::runtime_error("image size out of range: " + std::to_string(width) + " x " +
                                     std::to_string(height));
        // A new Cairo image surface starts with every byte zero, which is fully transparent.
        m_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(m_Surface) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot create an image surface");
    }

    Image::~Image()
    {
        cairo_surface_destroy(m_Surface);
    }

    cairo_t* Image::NewContext() const
    {
        // cairo_create takes its own reference to the surface; the context must be destroyed with
        // cairo_destroy before the Image goes away.
        return cairo_create(m_Surface);
    }

    namespace
    {
        cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
        {
            // The closure is the Bytes that EncodePng passes in; Cairo hands over the PNG in
            // chunks, which are appended in order.
            Bytes* bytes = static_cast<Bytes*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        }
    }

    Bytes Image::EncodePng() const
    {
        // The surface is flushed so any pending drawing reaches the pixel data before it is read.
        cairo_surface_flush(m_Surface);
        Bytes bytes;
        if (cairo_surface_write_to_png_stream(m_Surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot encode a PNG");
        return bytes;
    }

    void Image::GetPixel(int x, int y, std::uint8_t rgba[4]) const
    {
        cairo_surface_flush(m_Surface);
        const unsigned char* data = cairo_image_surface_get_data(m_Surface);
        const int stride = cairo_image_surface_get_stride(m_Surface);
        // ARGB32 keeps each pixel as one native 32-bit word with alpha in the top byte. Rows are
        // stride bytes apart, which may be more than width times 4.
        const std::uint32_t pixel =
            *reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride + x * 4);
        const std::uint32_t a = pixel >> 24;
        const std::uint32_t premultiplied[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
        for (int c = 0; c < 3; ++c)
            rgba[c] = static_cast<std::uint8_t>(a == 0 ? 0 : (premultiplied[c] * 255 + a / 2) / a);
        rgba[3] = static_cast<std::uint8_t>(a);
    }

    void SetColour(cairo_t* cr, const Colour& colour)
    {
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    }

    void EnterCell(cairo_t* cr, int left, int top, int width, int height)
    {
        cairo_save(cr);
        cairo_rectangle(cr, left, top, width, height);
        cairo_clip(cr);
        // The clip is set in surface pixels before the transform. The centre uses halves, so a
        // 5-pixel-wide cell has its origin at 2.5 and odd cells stay symmetric.
        cairo_translate(cr, left + width / 2.0, top + height / 2.0);
        cairo_scale(cr, 1.0, -1.0);
    }

    namespace
    {
        struct FontShelf
        {
            std::string folder;
            FT_Library library = nullptr;
            std::map<Face, cairo_font_face_t*> faces;
        };

        FontShelf& Shelf()
        {
            // The shelf is a function-local static, built on first use and shared by every
            // context.
            static FontShelf shelf;
            return shelf;
        }

        struct FaceFile
        {
            Face face;
            const char* file;
            const char* name;
        };

        const FaceFile FaceFiles[] = {
            {Face::Sans, "DejaVuSans.ttf", "DejaVu Sans"},
            {Face::SansBold, "DejaVuSans-Bold.ttf", "DejaVu Sans Bold"},
            {Face::Mono, "DejaVuSansMono.ttf", "DejaVu Sans Mono"},
            {Face::Serif, "DejaVuSerif.ttf", "DejaVu Serif"},
            {Face::SerifBold, "DejaVuSerif-Bold.ttf", "DejaVu Serif Bold"},
        };

        const FaceFile& FileOf(Face face)
        {
            for (const FaceFile& entry : FaceFiles)
            {
                if (entry.face == face)
                    return entry;
            }
            // A Face missing from the table falls back to the first entry.
            return FaceFiles[0];
        }

        // Cairo tells user data apart by the address of this key object.
        const cairo_user_data_key_t FaceKey = {};

        // Cairo calls this with the FT_Face when the last user of the Cairo face releases it.
        void DoneFace(void* face)
        {
            FT_Done_Face(static_cast<FT_Face>(face));
        }

        cairo_font_face_t* LoadFace(Face face)
        {
            FontShelf& shelf = Shelf();
            auto found = shelf.faces.find(face);
            if (found != shelf.faces.end())
                return found->second;
            // The library is started once on the first load. A failure here or in opening the file
            // returns null, which SelectFont reports as false.
            if (shelf.library == nullptr && FT_Init_FreeType(&shelf.library) != 0)
                return nullptr;
            FT_Face ftFace = nullptr;
            if (FT_New_Face(shelf.library, GetFontFile(face).c_str(), 0, &ftFace) != 0)
                return nullptr;
            cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
            // Cairo keeps the face until its last user is gone; FreeType's
            // face goes with it.
            if (cairo_font_face_set_user_data(cairoFace, &FaceKey, ftFace, DoneFace) != CAIRO_STATUS_SUCCESS)
            {
                cairo_font_face_destroy(cairoFace);
                FT_Done_Face(ftFace);
                return nullptr;
            }
            // The cache owns the reference returned by the create call; ReleaseFonts gives it
            // back.
            shelf.faces[face] = cairoFace;
            return cairoFace;
        }
    }

    void SetFontFolder(const std::string& folder)
    {
        Shelf().folder = folder;
    }

    const std::string& GetFontFolder()
    {
        return Shelf().folder;
    }

    std::string GetFontFile(Face face)
    {
        return Shelf().folder + "/" + FileOf(face).file;
    }

    std::string GetFaceName(Face face)
    {
        return FileOf(face).name;
    }

    bool SelectFont(cairo_t* cr, Face face, double pixelSize)
    {
        cairo_font_face_t* cairoFace = LoadFace(face);
        if (cairoFace == nullptr)
            return false;
        cairo_set_font_face(cr, cairoFace);
        cairo_set_font_size(cr, pixelSize);
        // Without hinting, glyph outlines and advances do not snap to the pixel grid. Widths
        // measured by TextWidth therefore match the drawn text at fractional positions.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
        return true;
    }

    namespace
    {
        // True when the current transformation turns y up.
        bool YUp(cairo_t* cr)
        {
            cairo_matrix_t matrix;
            cairo_get_matrix(cr, &matrix);
            // A negative yy means y is flipped, as after EnterCell's scale(1, -1). This test
            // assumes an unrotated transform.
            return matrix.yy < 0;
        }
    }

    double TextWidth(cairo_t* cr, const std::string& text, Face face, double pixelSize)
    {
        // Measuring selects a font, so the caller's font state is saved and restored. The result
        // is the advance width, not the ink extent.
        cairo_save(cr);
        if (!SelectFont(cr, face, pixelSize))
            throw std::runtime_error("cannot read " + GetFontFile(face));
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        cairo_restore(cr);
        return extents.x_advance;
    }

    void DrawText(cairo_t* cr, const std::string& text, double x, double y, Face face, double pixelSize,
                  const Colour& colour, Align align)
    {
        const double width = TextWidth(cr, text, face, pixelSize);
        cairo_save(cr);
        if (!SelectFont(cr, face, pixelSize))
            throw std::runtime_error("cannot read " + GetFontFile(face));
        double left = x;
        if (align == Align::Centre)
            left -= width / 2.0;
        else if (align == Align::Right)
            left -= width;
        // Translating before the flip keeps (left, y) in the caller's user space. Flipping
        // afterwards turns glyphs upright around the baseline only.
        cairo_translate(cr, left, y);
        if (YUp(cr))
            cairo_scale(cr, 1.0, -1.0);
        cairo_move_to(cr, 0, 0);
        SetColour(cr, colour);
        cairo_show_text(cr, text.c_str());
        cairo_restore(cr);
    }

    void ReleaseFonts()
    {
        FontShelf& shelf = Shelf();
        for (auto& entry : shelf.faces)
            cairo_font_face_destroy(entry.second);
        shelf.faces.clear();
        // The FreeType faces are released with the Cairo faces once Cairo
        // lets them go; Cairo's font caches hold them until reset.
        cairo_debug_reset_static_data();
        if (shelf.library != nullptr)
            FT_Done_FreeType(shelf.library);
        // Clearing the handle lets the next LoadFace start the library again.
        shelf.library = nullptr;
    }
}
