#pragma once
// A level kind on a tool's command line: its index or the name the level
// factory gives it ("title", "level2"), and the words a usage line lists
// them with. The tools that take kinds (layerdump, mapview) share these.

#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Duskvale_MyLevelFactory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Tools
{

// False for text that is neither a kind's name nor an index below
// Duskvale::LevelKindCount.
inline bool ParseLevelKind(const char* text, std::uint32_t& kind)
{
    Core::SmartPointer<MyLevelFactory> factory(LUMORA_NEW MyLevelFactory);
    std::int32_t index = 0;
    if (factory->GetLevelIndex(Core::String(text), &index))
    {
        kind = static_cast<std::uint32_t>(index);
        return true;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value >= Duskvale::LevelKindCount)
        return false;
    kind = static_cast<std::uint32_t>(value);
    return true;
}

// "a level's index (0 to 12) or name: splash title ... level8", without a
// line break.
inline void PrintLevelKinds(std::FILE* out)
{
    std::fprintf(out, "a level's index (0 to %u) or name:", Duskvale::LevelKindCount - 1);
    for (const char* name : Duskvale::LevelKindNames)
        std::fprintf(out, " %s", name);
}

} // namespace Tools
