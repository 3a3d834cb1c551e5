#include "ContentGen_LevelGeometry.h"

#include <algorithm>
#include <set>

namespace ContentGen
{
    namespace
    {
        struct Box
        {
            double left, bottom, right, top;
            bool Holds(double x, double y) const { return x > left && x < right && y > bottom && y < top; }
        };

        // The shaft up to the plate room: its own room sheet shows it.
        constexpr Box Shaft = {3656, -318, 4250, 1180};

        // The open space of level seven, room by room along its route (the
        // man's centre stands 35 above a floor, or below a ceiling when he
        // walks upside down).
        const std::vector<Box>& OpenSpace()
        {
            static const std::vector<Box> open = {
                // The start room (floor -2552) and the shaft up its west side
                // to the first corridor's ceiling at 73.
                {-1640, -2552, -900, -1300},
                {-1640, -1300, -1500, 73},
                // The first corridor: floor -294 under the floor spikes, the
                // ceiling spikes hanging from 73; the spiked dip near x -270.
                {-1640, -294, 470, 73},
                {-380, -337, -160, -294},
                // Past the shelf of spikes, the ceiling at 190 runs on over
                // the step up to the first checkpoint's floor at -80.
                {470, -294, 880, 190},
                {880, -80, 1300, 190},
                // The spiked pit with its spiked pillar, a ledge, the spiked
                // dip and the second checkpoint's floor at -183.
                {1300, -369, 1670, 190},
                {1670, -183, 1770, 190},
                {1770, -269, 1905, 190},
                {1905, -183, 2000, 190},
                {2000, -183, 2030, -60},
                // The platforms' pit under a low ceiling at -60, the switch's
                // ledge at -318 before "gate2_3" and the second pit beyond.
                {2030, -369, 2840, -60},
                {2840, -318, 2960, -60},
                {2960, -318, 3040, 18},
                {3040, -369, 3060, 18},
                {3060, -369, 3560, 43},
                {3560, -318, 3656, 43},
                // The shaft up to the plate room and the opening in the plate
                // room's floor. (The inert blocks west of the shaft rest in
                // its rock: no room sheet reaches there to show a room.)
                Shaft,
                {4120, 1180, 4250, 1211},
                // The plate room: "Trigger2_4" in a low alcove that holds a
                // block on it whichever way gravity pulls; the room rises to
                // the top corridor's ceiling at 1893, behind "gate2_4".
                {3660, 1211, 3850, 1263},
                {3850, 1211, 4600, 1893},
                {3790, 1704, 3850, 1893},
                // The top corridor west (floor 1704, a spiked dip), the
                // spiked pocket of "heavyblock2_5_1" below it.
                {2270, 1704, 3790, 1893},
                // A raised strip of that ceiling (to 1920) where the two
                // platforms hanging at 1880 shuttle: their boxes reach 1895.
                // (The rock left above 1893 beside it is 27 thick, so the
                // man under the ceiling never meets its upper edge's back.)
                {2700, 1893, 3345, 1920},
                {3030, 1630, 3220, 1704},
                {2320, 1338, 2500, 1660},
                // (A gap low in its west wall lets a block, not the man, out
                // into the corridor below.)
                {2270, 1394, 2320, 1460},
                // Down to the fourth checkpoint's floor at 1394 and west over
                // the platforms' spiked pit, under a raised ceiling there.
                {880, 1394, 2270, 1790},
                {1280, 1323, 1840, 1394},
                {1200, 1790, 1900, 1893},
                // The hall of "zoneTrigger2_7" and the door's corridor (floor
                // 1515) behind "gate2_7", above the last block's room.
                {330, 1207, 880, 1690},
                {-206, 1515, 330, 1690},
                // The last block's room opens on the hall. Its roof (1432)
                // holds the block, risen with the man's gravity, low enough
                // that "platform2_7_1" on its way west catches the block's
                // lower edge and pushes it over a wall whose gap is too low
                // for the man (53) but clear of the platform. Over
                // "Trigger2_7" the roof slopes up into a pocket wider than
                // the block: the block rises into it out of the platform's
                // way and hangs there until the man flips down, and then it
                // drops onto the plate. Dropped early onto the wall's top, it
                // is pushed off it onto the plate; dropped onto the platform
                // under the pocket, it meets the slope and stays behind.
                {100, 1207, 330, 1432},
                {56, 1379, 100, 1432},
                {50, 1295, 56, 1432},
                {-100, 1295, 50, 1455},
            };
            return open;
        }

        // Solid pieces standing in open space: the spiked pillar, the shelves
        // the spike strips stand on, the last block's lintel.
        const std::vector<Box>& Islands()
        {
            static const std::vector<Box> islands = {
                {1446, -369, 1620, -88},
                {480, 100, 624, 126},
                {-1100, -130, -800, -100},
                {3831, 40, 4137, 64},
                // A lintel at the east end of the last block's room, just
                // clear of "platform2_7_1": the block pushed east along the
                // roof stops at it instead of rising into the hall, and the
                // platform's way back west takes it on towards the plate.
                {300, 1413, 330, 1432},
            };
            return islands;
        }

        // The slope from the last block's roof up into the pocket over
        // "Trigger2_7": a block pushed along the roof slides under it
        // instead of catching on a step.
        const std::vector<Point> PocketSlope = {{27, 1455}, {50, 1455}, {50, 1432}};

        const LayerGrid Grid = {-1683, -2593, 4640, 1937};

        bool Open(double x, double y)
        {
            for (const Box& island : Islands())
                if (island.Holds(x, y))
                    return false;
            for (const Box& box : OpenSpace())
                if (box.Holds(x, y))
                    return true;
            return false;
        }

        // The rock: the grid cut along every edge of the open boxes, the
        // solid cells of each band merged into runs, and runs that repeat
        // in the bands above merged into one block.
        std::vector<std::vector<Point>> Rock()
        {
            std::set<double> xs = {Grid.left, Grid.right}, ys = {Grid.bottom, Grid.top};
            for (const std::vector<Box>* boxes : {&OpenSpace(), &Islands()})
                for (const Box& box : *boxes)
                {
                    xs.insert({box.left, box.right});
                    ys.insert({box.bottom, box.top});
                }
            const std::vector<double> x(xs.begin(), xs.end()), y(ys.begin(), ys.end());
            struct Run
            {
                double left, right, bottom, top;
            };
            std::vector<Run> done, growing;
            for (std::size_t row = 0; row + 1 < y.size(); ++row)
            {
                const double mid = (y[row] + y[row + 1]) / 2;
                std::vector<Run> band;
                for (std::size_t column = 0; column + 1 < x.size(); ++column)
                {
                    if (Open((x[column] + x[column + 1]) / 2, mid))
                        continue;
                    if (!band.empty() && band.back().right == x[column])
                        band.back().right = x[column + 1];
                    else
                        band.push_back({x[column], x[column + 1], y[row], y[row + 1]});
                }
                std::vector<Run> next;
                for (Run run : band)
                {
                    const auto same = std::find_if(growing.begin(), growing.end(), [&](const Run& r) {
                        return r.left == run.left && r.right == run.right;
                    });
                    if (same != growing.end())
                    {
                        run.bottom = same->bottom;
                        growing.erase(same);
                    }
                    next.push_back(run);
                }
                done.insert(done.end(), growing.begin(), growing.end());
                growing = next;
            }
            done.insert(done.end(), growing.begin(), growing.end());
            std::vector<std::vector<Point>> rock;
            for (const Run& run : done)
                rock.push_back(Block(run.left, run.bottom, run.right, run.top));
            rock.push_back(PocketSlope);
            return rock;
        }
    }

    LayerGeometry LevelSevenLayer()
    {
        return {8, 1, Grid, Rock()};
    }

    LayerGrid LevelSevenShaft()
    {
        return {Shaft.left, Shaft.bottom, Shaft.right, Shaft.top};
    }

    // Each platform shuttles inside its own room, clear of the rock: the
    // first three over the spiked pits of the lower corridor, two under the
    // top corridor's ceiling, four over and above the spiked pit west of the
    // fourth checkpoint, the last one from over "Trigger2_7" east through the
    // last block's room into the hall and back (a platform moves 0.003 L^2
    // along a run of length L: 398 takes it to x 472, past the block).
    std::vector<PlatformPath> LevelSevenPaths()
    {
        return {Shuttle("path2_3_1", 200, 0),  Shuttle("path2_3_2", -150, 0), Shuttle("path2_3_3", 200, 0),
                Shuttle("path2_5_1", -200, 0), Shuttle("path2_5_2", 150, 0),  Shuttle("path2_6_1", -240, 0),
                Shuttle("path2_6_2", -200, 0), Shuttle("path2_6_3", 190, 0),  Shuttle("path2_6_4", 0, -30),
                Shuttle("path2_7_1", 398, 0)};
    }

    // The rooms at their objects' places (the room sheets of level seven).
    std::vector<Backdrop> LevelSevenBackdrops()
    {
        return {{"LEVEL_9_0", -1262, -1894}, {"LEVEL_9_1", -386, -498},   {"LEVEL_9_2", 1286, -89},
                {"LEVEL_9_3", 2822, -153},   {"LEVEL_9_SHAFT", 3956, 416}, {"LEVEL_9_4", 4084, 1557},
                {"LEVEL_9_5", 2813, 1621},   {"LEVEL_9_6", 1444, 1569},   {"LEVEL_9_7", 294, 1423}};
    }
}
