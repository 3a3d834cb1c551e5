#include "ContentGen_LevelGeometry.h"

#include <cmath>

namespace ContentGen
{
    namespace
    {
        // The spiked pits' floor and the level's ceiling, from which the
        // ceiling spikes hang.
        constexpr double PitFloor = -414;
        constexpr double Ceiling = 388;
        constexpr double Bottom = -495;
        constexpr double Top = 890;

        // A shuttle that carries its platform about (tx, ty) out and back: a
        // segment of length L moves it 0.003 L^2 along itself, over L/100 s.
        // L is rounded so that each run lasts whole frames: both then take
        // as many, and the platform does not creep from cycle to cycle.
        PlatformPath Carry(const char* name, double tx, double ty)
        {
            const double travel = std::hypot(tx, ty);
            const double frames = std::round(std::sqrt(travel / 0.003) * 60 / 100);
            const double length = frames * 100 / 60;
            return Shuttle(name, tx * length / travel, ty * length / travel);
        }
    }

    // Level four is played mostly upside down. The man starts under the
    // ceiling of a recess at the top left (489), flips down through the
    // warning zone to the left floor, and then crosses the level on the four
    // platforms, each between two ledges whose tops (or, upside down,
    // undersides) are flush with the platform's:
    // - the left floor (-173) to the first checkpoint's ledge (-119), over
    //   the first floor spikes, jumping up at the end;
    // - from that ledge a flip up to a hanging block (271), then the mirrored
    //   platform under the ceiling spikes to the second checkpoint's block
    //   (254), a jump against the gravity;
    // - a flip down through the second warning zone to a ledge (-141), then
    //   over the second floor spikes to the next ledge and from it to the
    //   last one, whose far end lies under the upside-down door. A curtain
    //   hangs from the ceiling between the last two ledges, so that the
    //   door is not reached upside down along the ceiling.
    // The pits' floor is lined with spikes; where it is not, a flip up
    // meets the ceiling spikes.
    LayerGeometry LevelFourLayer()
    {
        // Below the route: the walls' lower halves, the floor, the ledges and
        // the pits.
        const std::vector<Point> below = {
            {-1002, Bottom}, {-1002, 300}, {-977, 300}, {-977, -173},
            // the left floor, the first pit, the first checkpoint's ledge
            {-605, -173}, {-605, PitFloor}, {80, PitFloor}, {80, -119}, {620, -119},
            // the second pit, the third ledge, the third pit, the fourth
            // ledge, the fourth pit and the last ledge
            {620, PitFloor}, {1095, PitFloor}, {1095, -141}, {1494, -141}, {1494, PitFloor}, {2030, PitFloor},
            {2030, -141}, {2374, -141}, {2374, PitFloor}, {2700, PitFloor}, {2700, -141}, {2970, -141},
            {2970, 100}, {2994, 100}, {2994, Bottom}};
        // Above it: the walls' upper halves, the recess of the start, the
        // ceiling with the block the man flips up to from the first
        // checkpoint's ledge, the second checkpoint's block, and the curtain.
        const std::vector<Point> above = {
            {-1002, 300}, {-1002, Top}, {2994, Top}, {2994, 100}, {2970, 100}, {2970, Ceiling},
            {2600, Ceiling}, {2600, -30}, {2560, -30}, {2560, Ceiling}, {1140, Ceiling}, {1140, 254},
            {872, 254}, {872, Ceiling}, {671, Ceiling}, {671, 271}, {300, 271}, {300, Ceiling},
            {-650, Ceiling}, {-650, 489}, {-977, 489}, {-977, 300}};
        return {5, 1, {-1007, -500, 2999, 894}, {below, above}};
    }

    std::vector<PlatformPath> LevelFourPaths()
    {
        return {// Short and closed: the platforms ride it for their first frames.
                Shuttle("horizontalPath", 100, 0),
                // Each carries its platform from the ledge it starts at
                // towards the next one and back.
                Carry("path4_1", 550, 0), Carry("path4_2", 74, 0), Carry("path4_3", 414, 0),
                Carry("path4_4", 203, 0)};
    }

    // The two rooms, "bg_0" at the origin and "bg_1" at x 1999.
    std::vector<Backdrop> LevelFourBackdrops()
    {
        return {{"LEVEL4_0", 0, 0}, {"LEVEL4_1", 1999, 0}};
    }
}
