// Prints the roster of one layer of one level kind as a Markdown table, from
// the same rows the level builders walk:
//   layerdump <kind> <layer>
// The kind is a level's index (0 to 12) or its name ("title", "level2": the
// names the level factory knows); the layer is 0 (the HUD) or 1 (the world).
// A review aid: diff its output against the rosters the content was written
// from.

#include "Core_SmartPointer.h"
#include "Duskvale_ContentMarkdown.h"
#include "Duskvale_MyLevelFactory.h"
#include "Tools_LevelKind.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
bool ParseIndex(const char* text, std::uint32_t* value)
{
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || parsed > 1000)
        return false;
    *value = static_cast<std::uint32_t>(parsed);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::uint32_t kind = 0;
    std::uint32_t layer = 0;
    if (argc != 3 || !Tools::ParseLevelKind(argv[1], kind) || !ParseIndex(argv[2], &layer))
    {
        std::fprintf(stderr, "usage: layerdump <kind> <layer>\n  kind: ");
        Tools::PrintLevelKinds(stderr);
        std::fprintf(stderr, "\n  layer: 0 (the HUD) or 1 (the world)\n");
        return 2;
    }
    // The rosters enter their list from the units the factory builds from;
    // naming the factory keeps every unit in the link.
    Core::SmartPointer<MyLevelFactory> factory(LUMORA_NEW MyLevelFactory);
    if (!Duskvale::WriteLayerMarkdown(std::cout, kind, layer))
    {
        std::fprintf(stderr, "layerdump: no content rows for kind %u, layer %u\n", kind, layer);
        return 1;
    }
    return 0;
}
