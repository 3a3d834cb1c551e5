#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Level five: a tall hall whose floor (-357) and ceiling (440) carry the
    // spike strips, crossed by flipping between surfaces that stay bare.
    // From the start floor (-310) the player flips up under a ledge (C1,
    // underside 180) that shields him from the strip at the west ceiling,
    // walks off its end up to the bare ceiling, stopped short of the strip
    // there by a wall hanging beside it, and flips down onto the slab
    // (top 66) of the first checkpoint and the first music zone. Off the
    // slab's east end he drops to the hall floor inside the second zone,
    // flips up to the ceiling between the strips, and down onto the long
    // slab (top -4) of the second checkpoint. Its east end drops into a
    // shaft whose foot is the third music zone; flipped up, he lands under
    // the cap over the shaft and flips down onto the door's floor (99).
    LayerGeometry LevelFiveLayer()
    {
        const std::vector<Point> checkpointSlab = {{1000, -60},  {1000, -4},   {2122, -4},
                                                   {2122, -325}, {1800, -325}, {1800, -60}};
        return {6,
                1,
                {-1000, -823, 2526, 500},
                {
                    Block(-995, -818, -960, 495), // west wall
                    Block(2490, -818, 2521, 495), // east wall
                    Block(-960, 373, -384, 495),  // the west ceiling, its strip hanging at 373
                    Block(-384, 440, 2490, 495),  // the hall's ceiling
                    Block(2122, 200, 2300, 440),  // the cap over the shaft
                    Block(-960, -818, -300, -310), // the start floor
                    Block(-300, -818, 1800, -357), // the hall's floor
                    Block(1800, -818, 2240, -790), // the shaft's foot
                    Block(2240, -818, 2490, 99),   // the door's floor
                    Block(-760, 180, -370, 240),   // C1, the shield over the first flip
                    Block(-200, 250, -152, 440),   // the stop beside the first ceiling strip
                    Block(-370, 0, 300, 66),       // the first checkpoint's slab
                    checkpointSlab,
                }};
    }

    std::vector<Backdrop> LevelFiveBackdrops()
    {
        return {{"LEVEL5_0", 0, 0}, {"LEVEL5_1", 1762, 0}};
    }
}
