#pragma once
// Look-ups into the content units' registered tables, for the tests that
// compare a unit's rows with the rosters.

#include "Duskvale_ContentRows.h"

#include <cstdint>

namespace LevelsTest
{
// The registered table of a level kind's layer, or null.
inline const Duskvale::ContentTable* FindTable(std::uint32_t kind, std::uint32_t layer)
{
    for (const Duskvale::ContentTable* table = Duskvale::ContentTable::First(); table != nullptr;
         table = table->Next())
        if (table->kind == kind && table->layer == layer)
            return table;
    return nullptr;
}

// The object (or sound) name a row creates.
inline const char* NameOf(const Duskvale::ContentRow& row)
{
    return row.family == Duskvale::RowFamily::Sprite ? row.sprite.name
           : row.family == Duskvale::RowFamily::Text ? row.text.name
                                                     : row.sound.name;
}
} // namespace LevelsTest
