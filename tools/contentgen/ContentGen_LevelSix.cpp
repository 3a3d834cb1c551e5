#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    // Level six. From the start floor (472) the player drops down a shaft
    // onto the ledge (-196) of the first gate's plate and the checkpoint; a
    // step east of the ledge is a spike pit. Through the opened gate he drops
    // to the floor (-405) of the zone that closes the gate and gives the block
    // its gravity, and on down a hole into the lower room. There he flips up
    // to its ceiling (-604) over the spike bed, down beside the fallen block,
    // pushes it east under the door's slab onto the plate (the block follows
    // every flip, so a lip over the plate holds it there), walks back west,
    // flips up and over onto the slab (-899), and through the second gate,
    // held open by the block, to the door.
    LayerGeometry LevelSixLayer()
    {
        // Above the spike pit: the pillar by the shaft, the strips' floor
        // (427), the east floor (472) and the pit's ceilings (137, 203).
        const std::vector<Point> upperMass = {{-520, 600}, {-440, 600}, {-440, 427}, {380, 427}, {380, 472},
                                              {860, 472},  {860, 203},  {300, 203},  {-236, 203}, {-236, 137},
                                              {-494, 137}, {-494, -100}, {-520, -100}};
        // Below the pit and the ledge, over the lower room (ceiling -604).
        const std::vector<Point> lowerMass = {{-720, -300}, {-720, -196}, {-494, -196}, {-494, -265},
                                              {-236, -265}, {-236, -342}, {300, -342},  {300, -604},
                                              {-640, -604}, {-640, -300}};
        // The door's floor (-899). Its underside (-955) clears the player,
        // but over the plate it comes down to 45 above the floor, 5 over the block: the player
        // pushing the block stops at that lip with the block on the plate, and
        // when gravity turns the block rises only to the lip and keeps
        // touching the plate.
        const std::vector<Point> doorSlab = {{150, -955}, {150, -899}, {860, -899}, {860, -955},
                                             {460, -955}, {460, -995}, {330, -995}, {330, -955}};
        return {7,
                1,
                {-894, -1062, 891, 1294},
                {
                    Block(-889, -1057, -860, 1289), // west wall
                    Block(860, -1057, 886, 1289),   // east wall
                    Block(-860, 820, 860, 1289),    // the top
                    Block(-860, -1057, 860, -1040), // the lower room's floor
                    Block(-860, 96, -600, 472),     // the start floor, the passage's ceiling under it
                    upperMass,
                    lowerMass,
                    Block(300, -680, 860, 203),     // east of the pit, over the door's passage
                    Block(-860, -1040, -720, -405), // the zone's floor
                    Block(-720, -1040, -240, -962), // the spike bed
                    doorSlab,
                }};
    }

    // The lower room's sheet shares z 0 with the second gate and the spike
    // bed's strip and is drawn after them: it leaves their places clear.
    std::vector<Backdrop> LevelSixBackdrops()
    {
        return {{"LEVEL6_0", 0, 2},
                {"LEVEL6_1", 258, -1019, 1, 1, {Block(313, -910, 363, -670), Block(-569, -962, -243, -930)}}};
    }
}
