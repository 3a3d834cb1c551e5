#pragma once
// The player's tuning in one place. Speeds are in the physics engine's units
// per update before its velocity scale (a jump of 25 leaves the ground at 25
// times the scale); counts are updates of the player (one a frame step);
// distances are world units; steps of opacity are per update on the 0..1
// scale.

#include <cstdint>

namespace Duskvale
{
namespace PlayerTuning
{

// Horizontal speed (a magnitude): where JOG starts and every stop or turn
// returns to, the most RUN reaches, and the speed beyond which JOG hands
// over to RUN.
constexpr float BaseSpeed = 8.0f;
constexpr float MaxSpeed = 30.0f;
constexpr float RunSpeed = 25.0f;
// Speed gained per update in JOG; RUN gains this times RunAccelerationShare.
constexpr float Acceleration = 0.35f;
constexpr float RunAccelerationShare = 0.1f;
// Turning in the air keeps this share of the speed above the base.
constexpr float AirTurnKeep = 0.5f;

// The jump's vertical speed, against gravity, and each held-jump boost:
// after the first three held updates one boost every third, for at most
// JumpHoldUpdates held updates (boosts at updates 4, 7 and 10).
constexpr float JumpSpeed = 25.0f;
constexpr float JumpBoost = 8.0f;
constexpr std::int32_t JumpHoldUpdates = 10;
constexpr std::uint32_t JumpBoostPeriod = 3;

// Updates without floor (outside JUMP) before the player falls.
constexpr std::int32_t FallAfterUpdates = 5;
// A contact normal counts as pointing along up when |1 - n.up| is below
// this (unit normals).
constexpr float NormalTolerance = 0.1f;
// A block faster than this crushes a player it pins.
constexpr float CrushSpeed = 10.0f;
// Half-extents of the box around the player in which a box is near.
constexpr float NearBoxX = 65.0f;
constexpr float NearBoxY = 100.0f;
// What counts as fast against a box side, and the speed it cuts that to.
constexpr float BoxSideSpeedLimit = 18.0f;
constexpr float BoxSideSpeed = 12.0f;

// The slow drift of a dead player against gravity (a speed).
constexpr float DeathDrift = 3.0f;
// Per update while dead: the white-out's gain, the player's fade, the
// white-out beyond which the player fades, and the opacity counted as gone.
constexpr float WhiteOutStep = 0.01f;
constexpr float PlayerFadeStep = 0.02f;
constexpr float WhiteOutBeforeFade = 0.7f;
constexpr float FadedOut = 0.001f;

// How long the near-box message stays, in seconds.
constexpr float NearBoxMessageSeconds = 2.0f;

} // namespace PlayerTuning
} // namespace Duskvale
