#pragma once
// Collision actors 30 to 39: level four's rooms, spikes and moving platform,
// the sound trigger and level five's rooms.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

// The moving platform's top and bottom edges carry 11 (a cover for falling
// spikes); its ends are floor.
inline constexpr ActorOutline BlockMovingOutline = {
    {{-54, 8}, {53, 8}, 11},
    {{-54, -8}, {-54, 6}, 0},
    {{53, 7}, {53, -9}, 0},
    {{53, -10}, {-54, -10}, 11},
};

inline constexpr CollisionAnimationRow CollisionActorRows3[] = {
    // Level four's two rooms, 2800 by 1800 each, at x 0 and 1999: together
    // x -1400 to 3399, all the camera shows beyond the layer's ends. The
    // second, drawn over the first where they overlap, starts east of every
    // object made before it at the same z.
    Animation(30, "LEVEL4_0", 1, {900, -1400, 1400, -900}),
    Animation(31, "SPIKE4_1", 1, {13, -180, 186, -19}),
    AnimationWithOutline(32, "BLOCKMOVING", 1, {15, -60, 60, -15}, BlockMovingOutline),
    Animation(33, "LEVEL4_1", 1, {900, -1400, 1400, -900}),
    Animation(34, "SPIKE4_2", 1, {13, -240, 236, -19}),
    // Strips that hang from level four's ceiling.
    Animation(35, "SPIKES4_3", 1, {19, -352, 356, -13}),
    Animation(36, "SPIKES4_4", 1, {19, -420, 412, -13}),
    Animation(37, "SOUNDTRIGGER", 1, {84, -84, 84, -84}),
    // Level five's rooms at x 0 and x 1762: together wide and high enough
    // for every view the camera takes, 300 left and 500 right of the player
    // and 200 below and 500 above, wherever he can be.
    Animation(38, "LEVEL5_0", 1, {955, -1260, 1260, -955}),
    Animation(39, "LEVEL5_1", 1, {955, -1220, 1220, -955}),
};

} // namespace Duskvale
