/*
 * Defines the process-wide engine values with their start values; ResetEngineValues restores the
 * same ones except g_StaticBody, which it leaves as the last engine published it.
 */
#include "Physics_EngineValues.h"

namespace Physics2D
{
float g_MaximumSimulationStep = 0.02f;
float g_SimulationStep = 0.0f;
float g_SimulationInverseStep = 0.0f;
float g_Scale = 1.0f;
float g_Epsilon = 1e-10f;
float g_PlusInfinity = 3.4028235e38f;
RigidBody* g_StaticBody = nullptr;
unsigned char g_PositionCorrection = 0;

void ResetEngineValues()
{
    g_MaximumSimulationStep = 0.02f;
    g_SimulationStep = 0.0f;
    g_SimulationInverseStep = 0.0f;
    g_Scale = 1.0f;
    g_Epsilon = 1e-10f;
    g_PlusInfinity = 3.4028235e38f;
    g_PositionCorrection = 0;
}

} // namespace Physics2D
