#pragma once
// Values shared by every physics engine, body, force, joint and contact of the
// process. Bodies, forces and joints read them directly so that they can be
// stepped without an engine; the engine exposes them through its accessors.

namespace Physics2D
{
class RigidBody;

// Upper bound of one step's length in seconds.
extern float g_MaximumSimulationStep;
// Length of the step that runs (after clamping) and its inverse (0 for a
// zero-length step).
extern float g_SimulationStep;
extern float g_SimulationInverseStep;
// Velocity scale: forces are multiplied by it, velocities handed to the engine
// are multiplied by it and returned divided by it.
extern float g_Scale;
// Velocities whose magnitude is at most this read as 0 on the bodies.
extern float g_Epsilon;
// The unbounded limit of solver rows (minus infinity is its negation).
extern float g_PlusInfinity;
// The static body of the engine that published it last (not counted).
extern RigidBody* g_StaticBody;
// Set only while an engine runs its position step; contacts read it.
extern unsigned char g_PositionCorrection;

// The values every process starts with (tests restore them between cases).
void ResetEngineValues();

} // namespace Physics2D
