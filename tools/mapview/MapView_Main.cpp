// Map previews of the levels as the real builders make them:
//   mapview [--out FOLDER] [--trace FILE.csv] KIND... | all
// For each level kind (its index, 0 to 12, or its name as the level factory
// knows it: "title", "level2"; "all" for every one) it writes
// FOLDER/<level name>.png and .svg. A trace (CSV with columns "x", "y" and
// optionally "level", as the playthrough harness writes) adds the player's
// path through that level. The game runs in a window: run it under a display
// (e.g. xvfb-run) with its resources beside the program.
#include "Duskvale_MyLevelFactory.h"
#include "MapView_Drawing.h"
#include "Tools_LevelKind.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace
{
    int Usage()
    {
        std::fprintf(stderr, "usage: mapview [--out FOLDER] [--trace FILE.csv] KIND... | all\n  KIND: ");
        Tools::PrintLevelKinds(stderr);
        std::fprintf(stderr, "\n");
        return 2;
    }
}

int main(int argc, char** argv)
{
    std::string folder = ".";
    std::string tracePath;
    std::vector<std::uint32_t> kinds;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if ((argument == "--out" || argument == "--trace") && i + 1 < argc)
            (argument == "--out" ? folder : tracePath) = argv[++i];
        else if (argument == "all")
            for (std::uint32_t kind = 0; kind < Duskvale::LevelKindCount; ++kind)
                kinds.push_back(kind);
        else
        {
            std::uint32_t kind = 0;
            if (!Tools::ParseLevelKind(argument.c_str(), kind))
                return Usage();
            kinds.push_back(kind);
        }
    }
    if (kinds.empty())
        return Usage();
    try
    {
        for (std::uint32_t kind : kinds)
        {
            const MapView::LevelMap map = MapView::ScanLevel(kind);
            MapView::Trace trace;
            if (!tracePath.empty())
                trace = MapView::ReadTrace(tracePath, kind);
            const std::string stem = folder + "/" + map.name;
            MapView::WriteMap(map, tracePath.empty() ? nullptr : &trace, stem);
            std::printf("%s.png, %s.svg: %zu segments, %zu objects, %zu zones, %zu platforms\n", stem.c_str(),
                        stem.c_str(), map.segments.size(), map.objects.size(), map.zones.size(),
                        map.platforms.size());
        }
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "mapview: %s\n", error.what());
        return 1;
    }
    return 0;
}
