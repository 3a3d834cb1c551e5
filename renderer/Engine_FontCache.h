#pragma once

#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"

#include <map>

namespace Engine
{
// Fonts by name, each loaded once and shared by the texts and the GUI.
// The rendering application owns the one cache. The entries are bitmap
// fonts (Engine::BitmapFont), held here through their object base, since
// the font class lives above this library: the font code looks fonts up
// and enters them.
class FontCache
{
public:
    typedef std::map<Core::String, Core::SmartPointer<Core::Object>, std::less<Core::String>,
                     Core::PoolAllocator<std::pair<const Core::String, Core::SmartPointer<Core::Object>>>>
        FontMap;

    FontMap& GetFonts() { return m_Fonts; }
    const FontMap& GetFonts() const { return m_Fonts; }
    // Releases every font.
    void Clear() { m_Fonts.clear(); }

private:
    FontMap m_Fonts;
};

// The rendering application's cache; null before it exists and again once
// the application goes.
FontCache* GetFontCache();
void SetFontCache(FontCache* cache);
} // namespace Engine
