#pragma once
// Collision actors 60 to 69: level seven's upper rooms, pressure plates,
// spikes, the heavy block and the first gate of level seven.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

// The heavy block: its sides carry 1, so the player stops at it as at a wall.
inline constexpr ActorOutline BlockHeavyOutline = {
    {{-48, 19}, {50, 19}, 0},
    {{-48, -19}, {-48, 19}, 1},
    {{50, 19}, {50, -19}, 1},
    {{50, -19}, {-48, -19}, 0},
};

inline constexpr ActorOutline Gate9_3Outline = {
    {{-18, 144}, {17, 144}, 0},
    {{-18, -143}, {-18, 144}, 1},
    {{17, 144}, {17, -143}, 1},
    {{17, -143}, {-18, -143}, 0},
};

inline constexpr CollisionAnimationRow CollisionActorRows6[] = {
    // Level seven's upper passage, east to west.
    Animation(60, "LEVEL_9_4", 1, {400, -560, 560, -400}),
    Animation(61, "LEVEL_9_5", 1, {360, -720, 720, -360}),
    Animation(62, "LEVEL_9_6", 1, {400, -660, 660, -400}),
    Animation(63, "LEVEL_9_7", 1, {400, -500, 500, -400}),
    // Pressure plates for the player or a block.
    Animation(64, "GATETRIGGER_9_4", 1, {4, -48, 48, -12}),
    Animation(65, "GATETRIGGER9_7", 1, {4, -36, 36, -12}),
    Animation(66, "SPIKES9_2", 1, {13, -220, 226, -19}),
    AnimationWithOutline(67, "BLOCKHEAVY", 1, {25, -55, 55, -25}, BlockHeavyOutline),
    AnimationWithOutline(68, "GATE_9_3", 1, {150, -25, 25, -150}, Gate9_3Outline),
    Animation(69, "SPIKES9_4", 1, {13, -150, 156, -19}),
};

} // namespace Duskvale
