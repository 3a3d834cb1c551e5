#pragma once
// Collision actors 10 to 19: the fade box, the title picture, the player, the
// pause menu's items, level one's room, the door, the caption trigger and the
// lady.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

// The player walks as a box 24 wide and 67 high.
inline constexpr ActorOutline PlayerWalkOutline = {
    {{-13, 32}, {11, 32}, 0},
    {{-13, -35}, {-13, 32}, 0},
    {{11, 32}, {11, -35}, 0},
    {{11, -35}, {-13, -35}, 0},
};
// Running: a column of three circles spanning y from -35 to 35.
inline constexpr ActorCircle PlayerRunCircles[] = {
    {{0, -25}, 10, 0},
    {{0, 0}, 10, 0},
    {{0, 25}, 10, 0},
};
// Idling and jogging: the same column, the middle circle last.
inline constexpr ActorCircle PlayerStandCircles[] = {
    {{0, -25}, 10, 0},
    {{0, 25}, 10, 0},
    {{0, 0}, 10, 0},
};
// Jumping: one circle at the feet, three smaller ones above it.
inline constexpr ActorCircle PlayerJumpCircles[] = {
    {{0, -25}, 10, 0},
    {{0, 27}, 8, 0},
    {{0, 10}, 8, 0},
    {{0, -6}, 8, 0},
};

inline constexpr CollisionAnimationRow CollisionActorRows1[] = {
    // The fade box: 32 by 32, drawn scaled (26, 19) over the view.
    Animation(10, "BOX", 1, {16, -16, 16, -16}),
    Animation(11, "TITLESCREEN", 1, {300, -400, 400, -300}),
    // The player, in the order of its sprite's animations.
    AnimationWithOutline(12, "MAN_WALK", 6, {50, -50, 50, -50}, PlayerWalkOutline),
    AnimationWithCircles(12, "MAN_RUN", 6, {35, -10, 10, -35}, PlayerRunCircles),
    AnimationWithCircles(12, "MAN_IDLE", 4, {35, -10, 10, -35}, PlayerStandCircles),
    AnimationWithCircles(12, "MAN_JOG", 6, {35, -10, 10, -35}, PlayerStandCircles),
    AnimationWithCircles(12, "MAN_JUMP", 1, {35, -10, 10, -35}, PlayerJumpCircles),
    Animation(12, "MAN_DIE", 1, {50, -50, 50, -50}),
    Animation(13, "RESUME_0", 1, {30, -135, 135, -30}),
    Animation(13, "RESUME_1", 1, {30, -135, 135, -30}),
    Animation(14, "RESTART_0", 1, {30, -135, 135, -30}),
    Animation(14, "RESTART_1", 1, {30, -135, 135, -30}),
    Animation(15, "OPTIONS_0", 1, {30, -135, 135, -30}),
    Animation(15, "OPTIONS_1", 1, {30, -135, 135, -30}),
    // Level one's room east of its hall, at (-1, 0): x -1461 to 1459, y -495
    // to 495, as far as the camera frames the player there (at most 100 to
    // his right and from 163 below the floor to 490 above it, when he flips
    // up to the ceiling, and 400 by 300 around that).
    Animation(16, "LEVEL1_1", 1, {495, -1460, 1460, -495}),
    Animation(17, "DOOR", 1, {35, -15, 15, -35}),
    Animation(18, "GUITRIGGER", 1, {84, -84, 84, -84}),
    // The lady sits; her raised arm stays inside the same 60 by 80 box.
    Animation(19, "LADY_SIT", 1, {40, -30, 30, -40}),
    Animation(19, "LADY_SIT_POINT_UP", 12, {40, -30, 30, -40}),
    Animation(19, "LADY_SIT_POINT_UP2", 1, {40, -30, 30, -40}),
};

} // namespace Duskvale
