/*
 * Three fixed-step integrators share one base that holds the state, a derivative buffer, a clock,
 * and an ODEFunction with its user data. Each Step calls Evaluate one or more times, combines the
 * results into m_Derivative, copies that into the state and advances m_Time by dt. Kinds that need
 * extra buffers expose them through GetScratchCount and GetScratch, so the base can resize, save
 * and load them without knowing how many there are. Every loop runs over m_Derivative's length, so
 * all the vectors must share one length; the constructors and SetLength keep it so.
 */
#include "Physics_ODESolver.h"

#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

namespace
{
void WriteFloats(Core::File* file, const std::vector<float>& values)
{
    // The count goes first so that ReadFloats knows how many floats follow.
    Stream::WriteU32(file, static_cast<std::uint32_t>(values.size()));
    for (float value : values)
        Stream::WriteFloat(file, value);
}

// Grows the vector float by float so that a damaged count ends at the end of
// the stream instead of in one huge allocation.
void ReadFloats(Core::File* file, std::vector<float>& values)
{
    std::uint32_t count = Stream::ReadU32(file);
    values.clear();
    for (std::uint32_t i = 0; i < count && !Stream::Failed(file); ++i)
        values.push_back(Stream::ReadFloat(file));
    // A stream that fails part-way through the list leaves an empty vector rather than a partial
    // one; Load's SetLength then pads it back to the state's length with zeros.
    if (values.size() < count)
        values.clear();
}
} // namespace

// ---------------------------------------------------------------------------
// ODESolver

ODESolver::ODESolver() : m_Function(nullptr), m_Time(0.0f), m_UserData(nullptr) {}

// m_Derivative copies the initial state only to get its length; a set function overwrites its
// values on the first Evaluate.
ODESolver::ODESolver(ODEFunction function, const std::vector<float>& initialState, void* userData)
    : m_Function(function), m_State(initialState), m_Derivative(initialState), m_Time(0.0f), m_UserData(userData)
{
}

ODESolver::~ODESolver() = default;

void ODESolver::Evaluate(float time, std::vector<float>& state, std::vector<float>& derivative)
{
    // With no function set, the derivative keeps whatever it held, and the step uses those old
    // values.
    if (m_Function)
        m_Function(time, state, derivative, m_UserData);
}

std::vector<float>& ODESolver::GetScratch(std::size_t)
{
    return m_Derivative; // never called: the base has no scratch vectors
}

void ODESolver::SetLength(std::size_t length)
{
    m_State.resize(length, 0.0f);
    m_Derivative.resize(length, 0.0f);
    // Called through the virtual hooks, so each kind resizes its own scratch vectors: Euler has
    // none, Heun one, Runge-Kutta four.
    for (std::size_t i = 0; i < GetScratchCount(); ++i)
        GetScratch(i).resize(length, 0.0f);
}

void ODESolver::Save(Core::File* file)
{
    WriteFloats(file, m_State);
    WriteFloats(file, m_Derivative);
    Stream::WriteFloat(file, m_Time);
    // The number of trailing vectors depends on the kind, so a stream must be read back by the
    // same kind that wrote it.
    for (std::size_t i = 0; i < GetScratchCount(); ++i)
        WriteFloats(file, GetScratch(i));
}

void ODESolver::Load(Core::File* file)
{
    ReadFloats(file, m_State);
    ReadFloats(file, m_Derivative);
    m_Time = Stream::ReadFloat(file);
    for (std::size_t i = 0; i < GetScratchCount(); ++i)
        ReadFloats(file, GetScratch(i));
    // A step walks every vector over the derivative's length: keep them all
    // as long as the state, as a saved integrator always has them.
    SetLength(m_State.size());
}

// ---------------------------------------------------------------------------
// Euler

ODESolverEuler::ODESolverEuler(ODEFunction function, const std::vector<float>& initialState, void* userData)
    : ODESolver(function, initialState, userData)
{
}

void ODESolverEuler::Step(float dt)
{
    Evaluate(m_Time, m_State, m_Derivative);
    for (std::size_t i = 0; i < m_Derivative.size(); ++i)
        m_Derivative[i] = m_Derivative[i] * dt + m_State[i];
    m_State = m_Derivative;
    m_Time = m_Time + dt;
}

LUMORA_IMPLEMENT_CLASS(ODESolverEuler, "Physics2D::ODESolverEuler")

// ---------------------------------------------------------------------------
// Heun

ODESolverHeun::ODESolverHeun(ODEFunction function, const std::vector<float>& initialState, void* userData)
    : ODESolver(function, initialState, userData), m_Predictor(initialState)
{
}

std::vector<float>& ODESolverHeun::GetScratch(std::size_t)
{
    return m_Predictor;
}

void ODESolverHeun::Step(float dt)
{
    Evaluate(m_Time, m_State, m_Derivative);
    for (std::size_t i = 0; i < m_Derivative.size(); ++i)
        m_Predictor[i] = dt * m_Derivative[i] + m_State[i];
    // Evaluating in place replaces the predicted state with the slope at the predicted point.
    Evaluate(m_Time + dt, m_Predictor, m_Predictor);
    const float halfStep = dt * 0.5f;
    for (std::size_t i = 0; i < m_Derivative.size(); ++i)
        m_Derivative[i] = (m_Predictor[i] + m_Derivative[i]) * halfStep + m_State[i];
    m_State = m_Derivative;
    m_Time = m_Time + dt;
}

LUMORA_IMPLEMENT_CLASS(ODESolverHeun, "Physics2D::ODESolverHeun")

// ---------------------------------------------------------------------------
// Runge-Kutta

ODESolverRungeKuttaN4::ODESolverRungeKuttaN4(ODEFunction function, const std::vector<float>& initialState,
                                             void* userData)
    : ODESolver(function, initialState, userData), m_K{initialState, initialState, initialState, initialState}
{
}

std::vector<float>& ODESolverRungeKuttaN4::GetScratch(std::size_t index)
{
    return m_K[index];
}

void ODESolverRungeKuttaN4::Step(float dt)
{
    std::vector<float>& k1 = m_K[0];
    std::vector<float>& k2 = m_K[1];
    std::vector<float>& k3 = m_K[2];
    std::vector<float>& k4 = m_K[3];
    const std::size_t n = m_Derivative.size();
    // Half step: k2 and k3 are taken at the midpoint of the interval.
    const float h = dt * 0.5f;

    Evaluate(m_Time, m_State, k1);
    for (std::size_t i = 0; i < n; ++i)
        k2[i] = h * k1[i] + m_State[i];
    // k2 holds the midpoint state and is then overwritten in place by the slope there; k3 and k4
    // follow the same pattern.
    Evaluate(m_Time + h, k2, k2);
    for (std::size_t i = 0; i < n; ++i)
        k3[i] = h * k2[i] + m_State[i];
    Evaluate(m_Time + h, k3, k3);
    for (std::size_t i = 0; i < n; ++i)
        k4[i] = dt * k3[i] + m_State[i];
    Evaluate(m_Time + dt, k4, k4);
    // 0.166667 approximates one sixth, so the slopes get weights 1, 2, 2, 1 over six.
    const float weight = dt * 0.166667f;
    for (std::size_t i = 0; i < n; ++i)
        m_Derivative[i] = (2.0f * k2[i] + k1[i] + 2.0f * k3[i] + k4[i]) * weight + m_State[i];
    m_State = m_Derivative;
    m_Time = m_Time + dt;
}

LUMORA_IMPLEMENT_CLASS(ODESolverRungeKuttaN4, "Physics2D::ODESolverRungeKuttaN4")

} // namespace Physics2D
