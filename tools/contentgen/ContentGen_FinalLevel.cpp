#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Not authored yet: an empty layer.
    LayerGeometry FinalLevelLayer()
    {
        return {9, 1, {0, 0, 0, 0}, {}};
    }

    // No painted solids yet.
    std::vector<Backdrop> FinalLevelBackdrops()
    {
        return {};
    }
}
