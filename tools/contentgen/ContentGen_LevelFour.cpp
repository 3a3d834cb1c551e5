#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Not authored yet: an empty layer.
    LayerGeometry LevelFourLayer()
    {
        return {5, 1, {0, 0, 0, 0}, {}};
    }

    std::vector<PlatformPath> LevelFourPaths()
    {
        return {
            // Drafts: each a shuttle, so none drifts. "horizontalPath" is
            // short: the platforms ride it first.
            Shuttle("horizontalPath", 100, 0), Shuttle("path4_1", 200, 0), Shuttle("path4_2", 0, 200),
            Shuttle("path4_3", 200, 0), Shuttle("path4_4", 0, 200)};
    }

    // No painted solids yet.
    std::vector<Backdrop> LevelFourBackdrops()
    {
        return {};
    }
}
