#pragma once
// Collision actors 100 to 103: level eight's last spikes and the trigger
// columns of its falling spikes.

#include "Duskvale_CollisionActorData.h"

namespace Duskvale
{

inline constexpr CollisionAnimationRow CollisionActorRows10[] = {
    Animation(100, "SPIKE8_2", 1, {14, -119, 117, -17}),
    // A strip that hangs from level eight's ceiling.
    Animation(101, "SPIKE8_3", 1, {17, -140, 134, -14}),
    // The columns under the hanging spikes that release them when touched.
    Animation(102, "SPIKE_TRIGGER_THIN", 1, {231, -12, 13, -227}),
    Animation(103, "SPIKE_TRIGGER", 1, {235, -20, 20, -235}),
};

} // namespace Duskvale
