#pragma once
// Collision actors 20 to 29: triggers, the rooms of levels one to three,
// level three's spikes, the checkpoint and the death veil.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

// Spike strips hold their rectangle a little off the picture's centre: the
// teeth rise from a base band that the picture carries below them (a strip
// hanging from a ceiling carries it above).
inline constexpr CollisionAnimationRow CollisionActorRows2[] = {
    Animation(20, "CAMERATRIGGER", 1, {84, -84, 84, -84}),
    // Level one's hall, 2000 by 450 pixels.
    Animation(21, "LEVEL1_0", 1, {225, -1000, 1000, -225}),
    Animation(22, "BGMTRIGGER", 1, {84, -84, 84, -84}),
    // Level two's room, centred on the origin: x -600 to 600, y -520 to 520.
    Animation(23, "LEVEL2_0", 1, {520, -600, 600, -520}),
    // Level three's room, centred on the origin: x -1450 to 1450, y -650 to
    // 650, all the camera shows while it follows the man through the level.
    Animation(24, "LEVEL3_0", 1, {650, -1450, 1450, -650}),
    Animation(25, "SPIKES3_1", 1, {13, -563, 570, -19}),
    Animation(26, "SPIKES3_2", 1, {13, -288, 296, -19}),
    Animation(27, "SPIKE3_3", 1, {13, -60, 62, -19}),
    Animation(28, "CHECKPT", 1, {50, -50, 50, -50}),
    // The death veil: 32 by 32, drawn scaled (26, 19) over the view.
    Animation(29, "WHITEBOX", 1, {16, -16, 16, -16}),
};

} // namespace Duskvale
