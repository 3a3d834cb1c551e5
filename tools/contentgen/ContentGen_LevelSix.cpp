#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Not authored yet: an empty layer.
    LayerGeometry LevelSixLayer()
    {
        return {7, 1, {0, 0, 0, 0}, {}};
    }

    // No painted solids yet.
    std::vector<Backdrop> LevelSixBackdrops()
    {
        return {};
    }
}
