#pragma once
// A bitmap font: a square atlas of 96 cells (characters 32 to 127, ten cells
// a row, row 0 at the top of the image) and a glyph file with each
// character's metrics. A font is named by a base path: base + ".png" is the
// atlas, base + ".lbf" the glyph file. The empty name is the default font,
// "\Resources\Fonts\DefaultFont\DefaultFont" beside the program.
//
// The glyph file and the measurement are the glyph table's
// (Engine_GlyphTable.h).
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_FontCache.h"
#include "Engine_GlyphTable.h"
#include "Engine_Mesh.h"
#include "Renderer_ITexture.h"
#include <cstdint>

namespace Engine
{
    // The four corners of a character's cell: bottom left, bottom right, top
    // right, top left, with v = 1 at the top edge of the image.
    struct GlyphTexCoords
    {
        TexCoord corners[4];
    };

    class BitmapFont : public Core::Object
    {
    public:
        enum
        {
            FirstCharacter = GlyphTable::FirstCharacter,
            GlyphCount = GlyphTable::GlyphCount,
            HeaderCount = GlyphTable::HeaderCount
        };

        // Loads the atlas (with mipmaps) and the glyph file of the base path.
        explicit BitmapFont(const Core::BasicString& basePath);
        ~BitmapFont() override;

        // The character's record; characters outside 32 to 127 (bytes are
        // signed, so 128 to 255 too) give the space's.
        void GetGlyph(char character, Glyph& glyph) const { m_GlyphTable.GetGlyph(character, glyph); }
        void GetGlyphTexCoords(char character, GlyphTexCoords& coordinates) const;
        // Header 1 to 8 of the glyph file.
        std::int32_t GetHeader(int number) const { return m_GlyphTable.GetHeader(number); }
        // The line advance (header 7).
        float GetLineHeight() const { return float(GetHeader(7)); }
        // The edge of one atlas cell in texels (header 4).
        std::int32_t GetCellSize() const { return GetHeader(4); }
        Core::SmartPointer<Renderer::ITexture> GetTexture() const { return m_Texture; }
        // The base path.
        const Core::String& GetFontName() const { return m_BasePath; }

        // The extent of the string as the GUI lays it out. Measuring differs
        // from drawing: '\r' returns to the line start, '\n' moves up, and a
        // space or tab not starting a line adds the space's spacing first.
        void MeasureText(const Core::BasicString& text, float& width, float& height) const
        {
            m_GlyphTable.MeasureText(text, width, height);
        }

        // The default font's base path.
        static Core::String GetDefaultFontPath();

    private:
        void ComputeTexCoords();

        GlyphTable m_GlyphTable;
        GlyphTexCoords m_TexCoords[GlyphCount];
        Core::String m_BasePath;
        Core::SmartPointer<Renderer::ITexture> m_Texture;
    };

    // The cache's font for the name, or a new font for it that the cache keeps
    // from then on (until the rendering application goes).
    Core::SmartPointer<BitmapFont> GetFont(FontCache& cache, const Core::BasicString& name);
    // The same through the rendering application's cache; without one, a new
    // font that nothing caches.
    Core::SmartPointer<BitmapFont> GetFont(const Core::BasicString& name);
}
