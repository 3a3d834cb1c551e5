#include "ContentGen_LevelGeometry.h"

namespace ContentGen
{
    namespace
    {
        using Outline = std::vector<Point>;

        constexpr LayerGrid Grid{-906, -893, 2012, 887};

        // The open space of level eight, one outline, from the foot of the
        // start shaft round by the west wall:
        // - the start shaft (floor -423) whose ceiling at 160 holds the man
        //   in the first zone once he flips up; past its end he falls up
        //   into the hall;
        // - the hall (floor 216, ceiling 707): first the block section. A
        //   heavy and a float block share each column; where they meet they
        //   hold each other in mid-air, so only the heavy blocks that reach
        //   the man's side need room: with gravity down the two west heavy
        //   blocks sink into a stepped pit (38 deep under the small one, 66
        //   under the big one), with gravity up the east one rises into a
        //   recess 66 deep; each then lies flush with the floor or ceiling
        //   that the man walks. Then a ramp up to 240 and the three falling
        //   spikes: under each a notch down to 216, where a spike lands,
        //   holds its hidden cover flush with the floor;
        // - the first gate stands in the hall's floor; right of it the
        //   switch ledge (top 338) is reached over the gate, and under the
        //   ledge the passage (floor 240) leads east past the second zone
        //   and under the spike strip (ceiling 392);
        // - the east room (floor 253, notches to 230 under the covers of the
        //   thin spikes, ceiling 529) with the second switch at its far wall;
        // - between passage and east room, a shaft (x 1458 to 1522) that the
        //   second gate closes, up into the door's room (floor 526, ceiling
        //   705, the high spike strip under it).
        Outline OpenSpace()
        {
            return {
                {-880, -423}, {-880, 160},  {-790, 160},  {-790, 707},
                // the recess over the east column
                {-190, 707},  {-190, 773},  {-15, 773},   {-15, 707},
                // the hall's ceiling, the ledge and the passage
                {960, 707},   {960, 338},   {846, 338},   {846, 318},   {1060, 318},  {1060, 392},
                {1458, 392},
                // the door's room above the passage, the shaft to it
                {1458, 526},  {1100, 526},  {1100, 705},  {1522, 705},  {1522, 529},
                // the east room
                {1988, 529},  {1988, 253},
                // the floor back west, the covers' notches under the thin spikes
                {1845, 253},  {1845, 230},  {1785, 230},  {1785, 253},  {1733, 253},  {1733, 230},
                {1673, 230},  {1673, 253},  {1629, 253},  {1629, 230},  {1569, 230},  {1569, 253},
                // the ramp down into the passage, then the hall's notches
                {1458, 253},  {1420, 240},  {546, 240},   {546, 216},   {486, 216},   {486, 240},
                {378, 240},   {378, 216},   {318, 216},   {318, 240},   {210, 240},   {210, 216},
                {150, 216},   {150, 240},   {120, 240},   {20, 216},
                // the block section's stepped pit, the start shaft's wall
                {-220, 216},  {-220, 150},  {-378, 150},  {-378, 178},  {-480, 178},  {-480, 216},
                {-740, 216},  {-740, -423}};
        }

        // The grid's rectangle with the open space cut out of it, as one
        // outline: the rectangle one way round, a slit in to the open space,
        // the open space the other way round and the slit back out. The two
        // runs of the slit cancel, so every edge left faces open space.
        Outline SolidAround(const LayerGrid& grid, const Outline& openSpace)
        {
            // The rectangle runs anticlockwise, the open space clockwise.
            const Outline open = Clockwise(openSpace);
            Outline solid = {{grid.left, grid.bottom},
                             {grid.right, grid.bottom},
                             {grid.right, grid.top},
                             {grid.left, grid.top},
                             {grid.left, grid.bottom}};
            solid.insert(solid.end(), open.begin(), open.end());
            solid.push_back(open.front());
            return solid;
        }
    }

    LayerGeometry LevelEightLayer()
    {
        return {12, 1, Grid, {SolidAround(Grid, OpenSpace())}};
    }

    std::vector<PlatformPath> LevelEightPaths()
    {
        return {
            // Along the east room at mid height, under the thin spikes.
            Shuttle("path8_1", 300, 0)};
    }

    std::vector<Backdrop> LevelEightBackdrops()
    {
        return {{"LEVEL8_0", 16, 130}, {"LEVEL8_1", 1475, 350}};
    }
}
