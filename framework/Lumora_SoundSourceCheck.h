#pragma once
// Sound objects and jukeboxes hold the engine's sources by plain pointer, and
// the engine frees every source at ReleaseAll (the level switch). Debug builds
// check, wherever such a pointer is about to be used, that the engine still
// lists it: a sound object or a jukebox that outlived its level stops here
// instead of touching freed memory.

#include <algorithm>
#include <cassert>

#include "Sound_Engine.h"

namespace Lumora
{

inline void CheckSourceIsListed(const ::Sound::SoundEngine* engine, const ::Sound::SoundSource* source)
{
#ifndef NDEBUG
    if (engine == nullptr || source == nullptr)
        return;
    const ::Sound::SoundEngine::SourceList& sources = engine->GetSources();
    const bool listed = std::find(sources.begin(), sources.end(), source) != sources.end();
    assert(listed && "a sound source used after the sound engine released it (an object outlived its level)");
    (void)listed;
#else
    (void)engine;
    (void)source;
#endif
}

} // namespace Lumora
