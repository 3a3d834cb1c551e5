#pragma once
// Collision actors 90 to 99: the credits sheet, level eight's rooms, big
// blocks, gates, switches, falling spikes and their covers.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

inline constexpr ActorOutline BigBlockHeavyOutline = {
    {{-72, 33}, {73, 33}, 0},
    {{-72, -33}, {-72, 33}, 1},
    {{73, 33}, {73, -33}, 1},
    {{73, -33}, {-72, -33}, 0},
};

// Level eight's gates are plain solid: every edge carries 0.
inline constexpr ActorOutline Gate8_1Outline = {
    {{-14, 124}, {14, 124}, 0},
    {{-14, -124}, {-14, 124}, 0},
    {{14, 124}, {14, -124}, 0},
    {{14, -124}, {-14, -124}, 0},
};

inline constexpr ActorOutline Gate8_2Outline = {
    {{-14, 114}, {14, 114}, 0},
    {{-14, -114}, {-14, 114}, 0},
    {{14, 114}, {14, -114}, 0},
    {{14, -114}, {-14, -114}, 0},
};

// A falling spike: every edge carries 10.
inline constexpr ActorOutline SpikeFallingOutline = {
    {{-9, 18}, {8, 18}, 10},
    {{-9, -17}, {-9, 18}, 10},
    {{8, 18}, {8, -17}, 10},
    {{8, -17}, {-9, -17}, 10},
};

inline constexpr ActorOutline FallingSpikeCoverOutline = {
    {{-26, 6}, {26, 6}, 0},
    {{-26, -6}, {-26, 6}, 0},
    {{26, 6}, {26, -6}, 0},
    {{26, -6}, {-26, -6}, 0},
};

inline constexpr CollisionAnimationRow CollisionActorRows9[] = {
    // The scrolling credits, 480 by 1966 pixels.
    Animation(90, "CREDITS_SCREEN", 1, {983, -240, 240, -983}),
    // Level eight's main room around (16, 130): x -904 to 936, y -890 to 1150.
    Animation(91, "LEVEL8_0", 1, {1020, -920, 920, -1020}),
    AnimationWithOutline(92, "BIGBLOCKHEAVY", 1, {40, -80, 80, -40}, BigBlockHeavyOutline),
    AnimationWithOutline(93, "GATE8_1", 1, {130, -20, 20, -130}, Gate8_1Outline),
    // A wall switch whose lever stands out to the right.
    Animation(94, "MANTRIGGER8", 1, {32, -10, 32, -32}),
    Animation(94, "MANTRIGGER8_ON", 1, {32, -10, 32, -32}),
    // Level eight's east room around (1475, 350), up to the layer's east end.
    Animation(95, "LEVEL8_1", 1, {600, -560, 560, -600}),
    AnimationWithOutline(96, "GATE8_2", 1, {120, -20, 20, -120}, Gate8_2Outline),
    AnimationWithOutline(97, "SPIKE_FALLING", 1, {25, -25, 25, -25}, SpikeFallingOutline),
    AnimationWithOutline(98, "FALLING_SPIKECOVER", 1, {10, -30, 30, -10}, FallingSpikeCoverOutline),
    Animation(99, "SPIKE8_1", 1, {13, -100, 106, -19}),
};

} // namespace Duskvale
