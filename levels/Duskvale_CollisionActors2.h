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
    // Level one's hall, 2680 by 1210 pixels at (-2000, -111): from the view
    // of the camera framing the player at the west wall to the room, and
    // from below the pit's view to above a jump's.
    Animation(21, "LEVEL1_0", 1, {605, -1340, 1340, -605}),
    Animation(22, "BGMTRIGGER", 1, {84, -84, 84, -84}),
    // Level two's room, centred on the origin: x -1540 to 1540, y -870 to
    // 870, what the camera frames with the player anywhere in the room and
    // the framing offsets of its zones (up to 100 each way).
    Animation(23, "LEVEL2_0", 1, {870, -1540, 1540, -870}),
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
