#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Level three, a walled room (x -995...1008). The man starts on a ledge
    // under the left wall's camera zone and drops to the floor of the first
    // caption; from there pillars cross a pit lined with spikes (the jumps
    // the caption teaches) to the checkpoint's ledge. Over the pillars hangs
    // a block whose underside carries the mid-air spikes, so flipping up
    // there kills. Beyond the ledge the pit deepens under the door's block;
    // the door hangs under that block's underside at -87, reached by falling
    // off the ledge and flipping in mid-air, as the second caption says.
    LayerGeometry LevelThreeLayer()
    {
        const std::vector<Point> ground = {
            {-995, -412}, {-995, 485},
            // the start's ledge on the left wall
            {-970, 485}, {-970, 450}, {-970, 238}, {-700, 238}, {-700, 200}, {-970, 200},
            // the first caption's floor, then the pillars over the spiked pit
            {-970, -160}, {-300, -160}, {-300, -400}, {-180, -400}, {-180, -160}, {100, -160}, {100, -400},
            {220, -400},
            // the checkpoint's ledge
            {220, -155}, {560, -155}, {560, -400},
            // the deeper pit's shelf under the door
            {640, -400}, {640, -340}, {980, -340}, {980, -412}};
        // The ceiling over the left half and the block of the mid-air spikes.
        const std::vector<Point> spikeBlock = {{-970, 450}, {-970, 485}, {640, 485},
                                               {640, 111},  {-99, 111},  {-99, 450}};
        // The door's block and the right wall (x 980...1008).
        const std::vector<Point> doorBlock = {{640, -87},   {640, 111},   {640, 485},  {1008, 485},
                                              {1008, -412}, {980, -412}, {980, -340}, {980, -87}};
        return {4, 1, {-1000, -417, 1011, 496}, {ground, spikeBlock, doorBlock}};
    }

    // The room behind the whole level, at the origin.
    std::vector<Backdrop> LevelThreeBackdrops()
    {
        return {{"LEVEL3_0", 0, 0}};
    }
}
