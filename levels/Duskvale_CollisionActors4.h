#pragma once
// Collision actors 40 to 49: level five's spikes, level six's room, the
// pushing block, the gate switch, the first gate and the gate zone.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

// The block the player pushes: its sides carry 10.
inline constexpr ActorOutline PushingBlockOutline = {
    {{-20, 20}, {20, 20}, 0},
    {{-20, -20}, {-20, 20}, 10},
    {{20, 20}, {20, -20}, 10},
    {{20, -20}, {-20, -20}, 0},
};

// Gates are walls: their sides carry 1.
inline constexpr ActorOutline Gate6_1Outline = {
    {{-18, 154}, {17, 154}, 0},
    {{-18, -153}, {-18, 154}, 1},
    {{17, 154}, {17, -153}, 1},
    {{17, -153}, {-18, -153}, 0},
};

inline constexpr CollisionAnimationRow CollisionActorRows4[] = {
    // Strips that hang from level five's ceiling, and those on its floor.
    Animation(40, "SPIKES5_1", 1, {19, -300, 296, -13}),
    Animation(41, "SPIKE5_2", 1, {13, -200, 206, -19}),
    Animation(42, "SPIKE5_3", 1, {13, -150, 148, -19}),
    Animation(43, "SPIKE5_4", 1, {16, -160, 160, -16}),
    Animation(44, "SPIKE5_5", 1, {19, -250, 244, -13}),
    // Level six's upper room around (0, 2), as wide and high as the
    // camera's views wherever the player can be.
    Animation(45, "LEVEL6_0", 1, {1185, -1350, 1350, -1185}),
    AnimationWithOutline(46, "PUSHING_BLOCK", 1, {25, -25, 25, -25}, PushingBlockOutline),
    // A wall switch: the lever stands out to the right of its plate.
    Animation(47, "GATETRIGGER", 1, {24, -14, 30, -24}),
    Animation(47, "GATETRIGGER_ON", 1, {24, -14, 30, -24}),
    AnimationWithOutline(48, "GATE6_1", 1, {160, -25, 25, -160}, Gate6_1Outline),
    // A zone the player walks through: a strip as tall as a doorway.
    Animation(49, "ZONETRIGGER", 1, {80, -20, 20, -80}),
};

} // namespace Duskvale
