/*
 * Builds a bitmap font from a base path: it loads the atlas texture and the glyph table, then
 * works out each character's four texture coordinates once, so a look-up only copies them. GetFont
 * returns the cache's font for a name. On a miss, or when the cached object is not a bitmap font,
 * it creates a font and stores it under the name.
 */
#include "Engine_BitmapFont.h"
#include "PAL_FileSystem.h"
#include "Renderer_TextureOGL.h"

Core::String Engine::BitmapFont::GetDefaultFontPath()
{
    Core::String path(PAL::GetExecutableDirectory());
    path += "\\Resources\\Fonts\\DefaultFont\\DefaultFont";
    return path;
}

Engine::BitmapFont::BitmapFont(const Core::BasicString& basePath)
    : m_BasePath(basePath.empty() ? GetDefaultFontPath() : Core::String(basePath))
{
    m_Texture = Renderer::CreateTexture(m_BasePath + ".png", true);
    m_GlyphTable.Read(m_BasePath + ".lbf");
    // Must come after both loads: it reads the atlas width from the texture and the cell size from
    // header 4 of the glyph table.
    ComputeTexCoords();
}

Engine::BitmapFont::~BitmapFont()
{
}

void Engine::BitmapFont::ComputeTexCoords()
{
    // The atlas is square: its width serves both axes. Cell row 0 is the top
    // of the image, where v is 1.
    const float atlas = m_Texture ? float(m_Texture->GetWidth()) : 0.0f;
    const float cell = float(GetCellSize());
    for (int k = 0; k < GlyphCount; ++k)
    {
        TexCoord* corners = m_TexCoords[k].corners;
        // With no texture or a zero width, every corner is zero, so each glyph samples one point.
        if (atlas <= 0.0f)
        {
            for (int c = 0; c < 4; ++c)
                corners[c] = TexCoord();
            continue;
        }
        // Ten cells a row. For example, with atlas 512, cell 32 and index 23: column 3 and row 2
        // give x = 96 and top = 448, so u runs from 0.1875 to 0.25 and v from 0.875 down to
        // 0.8125.
        const float x = float(k % 10) * cell;
        const float top = atlas - float(k / 10) * cell;
        const float uL = x / atlas, uR = (x + cell) / atlas;
        const float vT = top / atlas, vB = (top - cell) / atlas;
        corners[0] = TexCoord(uL, vB);
        corners[1] = TexCoord(uR, vB);
        corners[2] = TexCoord(uR, vT);
        corners[3] = TexCoord(uL, vT);
    }
}

void Engine::BitmapFont::GetGlyphTexCoords(char character, GlyphTexCoords& coordinates) const
{
    coordinates = m_TexCoords[GlyphTable::IndexOf(character)];
}

Core::SmartPointer<Engine::BitmapFont> Engine::GetFont(FontCache& cache, const Core::BasicString& name)
{
    const Core::String key(name);
    FontCache::FontMap& fonts = cache.GetFonts();
    FontCache::FontMap::iterator found = fonts.find(key);
    if (found != fonts.end())
    {
        if (BitmapFont* font = dynamic_cast<BitmapFont*>(found->second.Get()))
            return font;
    }
    Core::SmartPointer<BitmapFont> font(LUMORA_NEW BitmapFont(key));
    // The map stores the raw pointer and replaces any object of another type kept under this name.
    fonts[key] = font.Get();
    return font;
}

Core::SmartPointer<Engine::BitmapFont> Engine::GetFont(const Core::BasicString& name)
{
    FontCache* cache = GetFontCache();
    if (cache)
        return GetFont(*cache, name);
    return Core::SmartPointer<BitmapFont>(LUMORA_NEW BitmapFont(name));
}
