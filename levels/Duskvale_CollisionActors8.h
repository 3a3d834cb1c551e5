#pragma once
// Collision actors 80 to 89: level seven's last spikes and its start shaft,
// the final level's hall and white fade, and the cutscene's picture.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

inline constexpr CollisionAnimationRow CollisionActorRows8[] = {
    Animation(80, "SPIKE9_10", 1, {13, -70, 74, -19}),
    Animation(81, "SPIKE9_11", 1, {13, -110, 104, -19}),
    Animation(82, "SPIKE9_12", 1, {13, -170, 164, -19}),
    Animation(83, "SPIKE9_13", 1, {13, -60, 66, -19}),
    Animation(84, "SPIKE9_14", 1, {13, -90, 84, -19}),
    // The shaft where level seven starts, below its first room.
    Animation(85, "LEVEL_9_0", 1, {760, -400, 400, -760}),
    // The final level's hall in two halves of 2000 by 1200, at x -2090 and -90.
    Animation(86, "LEVELFINAL_0", 1, {600, -1000, 1000, -600}),
    Animation(87, "LEVELFINAL_1", 1, {600, -1000, 1000, -600}),
    // A view-sized white picture, drawn stretched (1.74, 1).
    Animation(88, "WHITEFADE", 1, {300, -400, 400, -300}),
    // The cutscene's picture: two near-identical frames of the full view.
    Animation(89, "ENDING", 2, {300, -400, 400, -300}),
};

} // namespace Duskvale
