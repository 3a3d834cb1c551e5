#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Not authored yet: an empty layer.
    LayerGeometry LevelEightLayer()
    {
        return {12, 1, {0, 0, 0, 0}, {}};
    }

    std::vector<PlatformPath> LevelEightPaths()
    {
        return {
            // A draft shuttle, so it never drifts.
            Shuttle("path8_1", 200, 0)};
    }

    // No painted solids yet.
    std::vector<Backdrop> LevelEightBackdrops()
    {
        return {};
    }
}
