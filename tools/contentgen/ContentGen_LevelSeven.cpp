#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Not authored yet: an empty layer.
    LayerGeometry LevelSevenLayer()
    {
        return {8, 1, {0, 0, 0, 0}, {}};
    }

    std::vector<PlatformPath> LevelSevenPaths()
    {
        return {
            // Drafts: each a shuttle, so none drifts.
            Shuttle("path2_3_1", 200, 0), Shuttle("path2_3_2", 0, 200), Shuttle("path2_3_3", 200, 0),
            Shuttle("path2_5_1", 200, 0), Shuttle("path2_5_2", 0, 200), Shuttle("path2_6_1", 200, 0),
            Shuttle("path2_6_2", 0, 200), Shuttle("path2_6_3", 200, 0), Shuttle("path2_6_4", 0, 200),
            Shuttle("path2_7_1", 200, 0)};
    }

    // No painted solids yet.
    std::vector<Backdrop> LevelSevenBackdrops()
    {
        return {};
    }
}
