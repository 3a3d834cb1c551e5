#pragma once
// Collision actors 50 to 59: level six's spikes, second gate, lower room and
// pressure plate, and the first rooms of level seven.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

inline constexpr ActorOutline Gate6_2Outline = {
    {{-18, 114}, {17, 114}, 0},
    {{-18, -113}, {-18, 114}, 1},
    {{17, 114}, {17, -113}, 1},
    {{17, -113}, {-18, -113}, 0},
};

inline constexpr CollisionAnimationRow CollisionActorRows5[] = {
    Animation(50, "SPIKES6_1", 1, {13, -124, 128, -19}),
    Animation(51, "SPIKES6_2", 1, {13, -200, 196, -19}),
    Animation(52, "SPIKES6_3", 1, {13, -160, 166, -19}),
    AnimationWithOutline(53, "GATE6_2", 1, {120, -25, 25, -120}, Gate6_2Outline),
    // Level six's lower room around (258, -1019): the door, the plate, the
    // block and the spike bed, as wide as the camera's views across it.
    Animation(54, "LEVEL6_1", 1, {250, -1410, 1410, -250}),
    // A pressure plate lying at the foot of its picture.
    Animation(55, "TRIGGER6_1", 1, {4, -40, 40, -12}),
    // Level seven's rooms along its lower passage, west to east.
    Animation(56, "LEVEL_9_1", 1, {800, -1400, 1400, -800}),
    Animation(57, "LEVEL_9_2", 1, {500, -600, 600, -500}),
    Animation(58, "LEVEL_9_3", 1, {500, -950, 950, -500}),
    // The shaft that leads up to level seven's upper passage.
    Animation(59, "LEVEL_9_SHAFT", 1, {960, -300, 300, -960}),
};

} // namespace Duskvale
