#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // The final level: one hall. The floor at -151 runs from the west wall
    // under the start (the man's centre 35 above it) far past x 0, where the
    // game takes the player over and runs him east until he has faded (about
    // x 700) and the level ends (about x 850). The east wall stands at 880,
    // within the chapel's picture, which ends at 910; rock fills the grid
    // round the hall. A ceiling at 300 keeps a flip inside the
    // hall.
    LayerGeometry FinalLevelLayer()
    {
        const LayerGrid grid = {-3090, -671, 1601, 581};
        const std::vector<Point> hall = {{grid.left, grid.bottom}, {grid.left, 300}, {-3040, 300}, {-3040, -151},
                                         {880, -151}, {880, 300}, {grid.right, 300}, {grid.right, grid.bottom}};
        // The roof meets both walls on edges that are dropped.
        const std::vector<Point> roof = {{grid.left, 300}, {grid.left, grid.top}, {grid.right, grid.top},
                                         {grid.right, 300}, {880, 300}, {-3040, 300}};
        return {9, 1, grid, {hall, roof}};
    }

    // The two chapel rooms at their objects' places.
    std::vector<Backdrop> FinalLevelBackdrops()
    {
        return {{"LEVELFINAL_0", -2090, -42}, {"LEVELFINAL_1", -90, -42}};
    }
}
