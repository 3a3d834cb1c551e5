#pragma once
// Collision actors 0 to 9: the splash logos, the flicker overlay, the title's
// rights plate, the menus' backdrop and the first menu items.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

inline constexpr CollisionAnimationRow CollisionActorRows0[] = {
    // The splash logos fill the 800 by 600 view.
    Animation(0, "CORVANTIS", 1, {300, -400, 400, -300}),
    Animation(1, "LUMORA", 1, {300, -400, 400, -300}),
    Animation(2, "PELBROOK", 1, {300, -400, 400, -300}),
    // Two frames of grain, 32 by 32, drawn scaled (26, 19) over the view.
    Animation(3, "BLACKFLICKER", 2, {16, -16, 16, -16}),
    // The plate under the title's rights notice, at the bottom of the view.
    Animation(4, "COPYRIGHT", 1, {12, -128, 128, -12}),
    // The menus' backdrop: holds every menu's column of 270-wide items.
    Animation(5, "OVERLAY", 1, {200, -180, 180, -200}),
    // Menu items, normal then highlighted.
    Animation(6, "QUIT_0", 1, {30, -135, 135, -30}),
    Animation(6, "QUIT_1", 1, {30, -135, 135, -30}),
    Animation(7, "FULLSCREEN_0", 1, {45, -135, 135, -45}),
    Animation(7, "FULLSCREEN_1", 1, {45, -135, 135, -45}),
    Animation(8, "MUTE_0", 1, {30, -135, 135, -30}),
    Animation(8, "MUTE_1", 1, {30, -135, 135, -30}),
    Animation(9, "CREDITS_0", 1, {30, -135, 135, -30}),
    Animation(9, "CREDITS_1", 1, {30, -135, 135, -30}),
};

} // namespace Duskvale
