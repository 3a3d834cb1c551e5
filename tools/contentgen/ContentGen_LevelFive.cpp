#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Not authored yet: an empty layer.
    LayerGeometry LevelFiveLayer()
    {
        return {6, 1, {0, 0, 0, 0}, {}};
    }

    // No painted solids yet.
    std::vector<Backdrop> LevelFiveBackdrops()
    {
        return {};
    }
}
