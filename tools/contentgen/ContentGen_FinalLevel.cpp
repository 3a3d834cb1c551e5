#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    namespace
    {
        // The hall's open space: wall to wall, floor to ceiling.
        constexpr LayerGrid Hall = {-3040, -151, 880, 300};
    }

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
        const std::vector<Point> hall = {{grid.left, grid.bottom}, {grid.left, Hall.top},     {Hall.left, Hall.top},
                                         {Hall.left, Hall.bottom}, {Hall.right, Hall.bottom}, {Hall.right, Hall.top},
                                         {grid.right, Hall.top},   {grid.right, grid.bottom}};
        // The roof meets both walls on edges that are dropped.
        const std::vector<Point> roof = {{grid.left, Hall.top},  {grid.left, grid.top},  {grid.right, grid.top},
                                         {grid.right, Hall.top}, {Hall.right, Hall.top}, {Hall.left, Hall.top}};
        return {9, 1, grid, {hall, roof}};
    }

    // The two chapel rooms at their objects' places.
    std::vector<Backdrop> FinalLevelBackdrops()
    {
        return {{"LEVELFINAL_0", -2090, -42}, {"LEVELFINAL_1", -90, -42}};
    }

    // The light hangs over the hall's east end, where the player walks into
    // it; the builder stretches its sheet 1.74 times across.
    Backdrop FinalLevelLight()
    {
        return {"WHITEFADE", -139, -45, 1.74, 1};
    }

    Box FinalLevelLitHall()
    {
        const Backdrop light = FinalLevelLight();
        return {(Hall.left - light.x) / light.scaleX, (Hall.bottom - light.y) / light.scaleY,
                (Hall.right - light.x) / light.scaleX, (Hall.top - light.y) / light.scaleY};
    }
}
