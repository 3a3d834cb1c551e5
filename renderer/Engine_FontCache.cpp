/*
 * Holds the cache pointer set last; nothing here owns or frees it.
 */
#include "Engine_FontCache.h"

namespace
{
    Engine::FontCache* g_FontCache = nullptr;
}

Engine::FontCache* Engine::GetFontCache()
{
    return g_FontCache;
}

void Engine::SetFontCache(FontCache* cache)
{
    g_FontCache = cache;
}
