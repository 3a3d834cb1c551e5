#pragma once
// Collision actors 70 to 79: level seven's remaining gates and spikes.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

inline constexpr ActorOutline Gate9_4Outline = {
    {{-14, 104}, {14, 104}, 0},
    {{-14, -104}, {-14, 104}, 1},
    {{14, 104}, {14, -104}, 1},
    {{14, -104}, {-14, -104}, 0},
};

inline constexpr ActorOutline Gate9_7Outline = {
    {{-14, 94}, {14, 94}, 0},
    {{-14, -94}, {-14, 94}, 1},
    {{14, 94}, {14, -94}, 1},
    {{14, -94}, {-14, -94}, 0},
};

inline constexpr CollisionAnimationRow CollisionActorRows7[] = {
    AnimationWithOutline(70, "GATE9_4", 1, {110, -20, 20, -110}, Gate9_4Outline),
    Animation(71, "SPIKES9_3", 1, {13, -200, 204, -19}),
    // A short row of teeth, used on floors and (mirrored) on ceilings.
    Animation(72, "SPIKE_STATIC", 1, {13, -48, 52, -19}),
    Animation(73, "SPIKE9_5", 1, {13, -90, 96, -19}),
    Animation(74, "SPIKE9_6", 1, {13, -120, 114, -19}),
    Animation(75, "SPIKE9_7", 1, {13, -130, 136, -19}),
    Animation(76, "SPIKE9_8", 1, {16, -80, 80, -16}),
    Animation(77, "SPIKE9_9", 1, {16, -64, 64, -16}),
    AnimationWithOutline(78, "GATE9_7", 1, {100, -20, 20, -100}, Gate9_7Outline),
    Animation(79, "SPIKES9_1", 1, {13, -250, 256, -19}),
};

} // namespace Duskvale
