#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // The final level: one hall. The floor at -151 runs from the west wall
    // under the start (the man's centre 35 above it) far past x 0, where the
    // game takes the player over and runs him east until he has faded; the
    // east wall stands at 1560, out of his reach. A ceiling at 300 keeps a
    // flip inside the hall.
    LayerGeometry FinalLevelLayer()
    {
        const std::vector<Point> hall = {{-3080, -300}, {-3080, 300}, {-3040, 300}, {-3040, -151},
                                         {1560, -151},  {1560, 300},  {1590, 300},  {1590, -300}};
        // The roof meets both walls on edges that are dropped.
        const std::vector<Point> roof = {{-3080, 300}, {-3080, 340}, {1590, 340},
                                         {1590, 300},  {1560, 300},  {-3040, 300}};
        return {9, 1, {-3090, -671, 1601, 581}, {hall, roof}};
    }

    // The two chapel rooms at their objects' places.
    std::vector<Backdrop> FinalLevelBackdrops()
    {
        return {{"LEVELFINAL_0", -2090, -42}, {"LEVELFINAL_1", -90, -42}};
    }
}
