#include "Physics_ConstraintSolver.h"

#include <algorithm>

#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

namespace
{
// Accumulator of a row side whose body has none: it acts as immovable and
// this block stays zero.
float s_NoAccumulator[3] = {0.0f, 0.0f, 0.0f};

// What a row side contributes to the solve: the body's velocities, force
// accumulators and inverses, or zeros for a missing body.
struct Side
{
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float force[3] = {0.0f, 0.0f, 0.0f};
    float inverse[3] = {0.0f, 0.0f, 0.0f};
    float* accumulator = s_NoAccumulator;

    explicit Side(const RigidBody* body)
    {
        if (!body || !body->GetConstraintAcceleration())
        {
            if (body)
                SetMotion(body);
            return;
        }
        SetMotion(body);
        const MassProperties& mass = body->GetMassProperties();
        inverse[0] = inverse[1] = mass.GetInverseMass();
        inverse[2] = mass.GetInverseInertia();
        accumulator = body->GetConstraintAcceleration();
    }

    void SetMotion(const RigidBody* body)
    {
        velocity[0] = body->GetVelocity().x;
        velocity[1] = body->GetVelocity().y;
        velocity[2] = body->GetAngularVelocityRadians();
        force[0] = body->GetForceAccumulator().x;
        force[1] = body->GetForceAccumulator().y;
        force[2] = body->GetTorqueAccumulator();
    }
};
} // namespace

ConstraintSolver::ConstraintSolver()
    : m_Iterations(DefaultIterations), m_WarmStart(0), m_Relaxation(1.0f), m_RowCount(0), m_RowCapacity(0),
      m_BodyCount(0), m_BodyCapacity(0), m_PositionCorrection(0)
{
}

ConstraintSolver::~ConstraintSolver() = default;

void ConstraintSolver::Release()
{
    m_Jacobian = std::vector<float>();
    m_InverseMass = std::vector<float>();
    m_RowLinks = std::vector<ConstraintRowLink>();
    m_RightHandSide = std::vector<float>();
    m_Softness = std::vector<float>();
    m_InverseDiagonal = std::vector<float>();
    m_EffectiveRightHandSide = std::vector<float>();
    m_LowerBounds = std::vector<float>();
    m_UpperBounds = std::vector<float>();
    m_Multipliers = std::vector<float>();
    m_Accumulators = std::vector<float>();
    m_RowAccumulators = std::vector<float*>();
    m_RowCount = m_RowCapacity = 0;
    m_BodyCount = m_BodyCapacity = 0;
}

void ConstraintSolver::Resize(std::uint32_t rows, std::uint32_t bodies)
{
    bool reallocated = false;
    m_RowCount = rows;
    if (rows > m_RowCapacity)
    {
        // Exactly the size asked for: the buffers are rebuilt whole.
        m_RowCapacity = rows;
        const std::size_t capacity = rows;
        m_Jacobian.assign(capacity * 6, 0.0f);
        m_InverseMass.assign(capacity * 6, 0.0f);
        m_RowLinks = std::vector<ConstraintRowLink>(capacity);
        for (std::vector<float>* row : {&m_RightHandSide, &m_Softness, &m_InverseDiagonal, &m_EffectiveRightHandSide,
                                        &m_LowerBounds, &m_UpperBounds, &m_Multipliers})
            row->assign(capacity, 0.0f);
        m_RowAccumulators.assign(capacity * 2, s_NoAccumulator);
        reallocated = true;
    }

    m_BodyCount = bodies;
    if (bodies > m_BodyCapacity)
    {
        m_BodyCapacity = bodies;
        m_Accumulators.assign(std::size_t(bodies) * 3, 0.0f);
    }

    if (rows != 0)
    {
        std::fill_n(m_Jacobian.begin(), std::size_t(rows) * 6, 0.0f);
        std::fill_n(m_InverseMass.begin(), std::size_t(rows) * 6, 0.0f);
        for (std::vector<float>* row : {&m_RightHandSide, &m_Softness, &m_LowerBounds, &m_UpperBounds})
            std::fill_n(row->begin(), rows, 0.0f);
        if (reallocated)
            std::fill_n(m_Multipliers.begin(), rows, 0.0f);
        for (std::uint32_t i = 0; i < rows; ++i)
        {
            m_RowLinks[i].SetLinkedRow(-1);
            m_RowLinks[i].SetFrictionCoefficient(0.0f);
        }
    }
    if (bodies != 0)
        std::fill(m_Accumulators.begin(), m_Accumulators.end(), 0.0f);
}

void ConstraintSolver::SetPositionCorrection(bool on)
{
    m_PositionCorrection = on ? 1 : 0;
    g_PositionCorrection = m_PositionCorrection;
}

void ConstraintSolver::Solve()
{
    const std::uint32_t n = m_RowCount;
    if (n == 0)
        return;
    const float inverseStep = g_SimulationInverseStep;

    // Effective right-hand side, softness and the inverse-mass rows.
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const ConstraintRowLink& link = m_RowLinks[i];
        const Side side1(link.GetBody1());
        const Side side2(link.GetBody2());
        m_RowAccumulators[2 * i] = side1.accumulator;
        m_RowAccumulators[2 * i + 1] = side2.accumulator;
        const float* J = &m_Jacobian[6u * i];
        float* B = &m_InverseMass[6u * i];

        if (m_PositionCorrection)
        {
            m_EffectiveRightHandSide[i] = inverseStep * m_RightHandSide[i];
        }
        else
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += J[k] * (inverseStep * side1.velocity[k] + side1.inverse[k] * side1.force[k]);
            for (int k = 0; k < 3; ++k)
                sum += J[3 + k] * (inverseStep * side2.velocity[k] + side2.inverse[k] * side2.force[k]);
            m_EffectiveRightHandSide[i] = inverseStep * m_RightHandSide[i] - sum;
        }
        m_Softness[i] = m_Softness[i] * inverseStep;
        for (int k = 0; k < 3; ++k)
        {
            B[k] = J[k] * side1.inverse[k];
            B[3 + k] = J[3 + k] * side2.inverse[k];
        }
    }

    // Starting multipliers.
    if (!m_WarmStart)
    {
        std::fill_n(m_Multipliers.begin(), n, 0.0f);
    }
    else
    {
        for (std::uint32_t i = 0; i < n; ++i)
            m_Multipliers[i] = m_Multipliers[i] * 0.9f;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const float* B = &m_InverseMass[6u * i];
            float* a1 = m_RowAccumulators[2 * i];
            float* a2 = m_RowAccumulators[2 * i + 1];
            const float lambda = m_Multipliers[i];
            for (int k = 0; k < 3; ++k)
            {
                a1[k] += lambda * B[k];
                a2[k] += lambda * B[3 + k];
            }
        }
    }

    // Inverse diagonal; Jacobian and effective right-hand side scaled by it;
    // then it becomes the softness term of the sweep.
    for (std::uint32_t i = 0; i < n; ++i)
    {
        float* J = &m_Jacobian[6u * i];
        const float* B = &m_InverseMass[6u * i];
        float d = m_Softness[i];
        for (int k = 0; k < 6; ++k)
            d += J[k] * B[k];
        const float r = d == 0.0f ? 0.0f : m_Relaxation / d;
        for (int k = 0; k < 6; ++k)
            J[k] = J[k] * r;
        m_EffectiveRightHandSide[i] = m_EffectiveRightHandSide[i] * r;
        m_InverseDiagonal[i] = m_Softness[i] * r;
    }

    // Projected Gauss-Seidel sweeps. The buffers are reached through local
    // pointers: the accumulator stores could otherwise alias the vectors'
    // own bookkeeping, and every row would reload it.
    const float* const jacobian = m_Jacobian.data();
    const float* const inverseMass = m_InverseMass.data();
    const float* const eta = m_EffectiveRightHandSide.data();
    const float* const softness = m_InverseDiagonal.data();
    float* const lambdas = m_Multipliers.data();
    float* const lower = m_LowerBounds.data();
    float* const upper = m_UpperBounds.data();
    float* const* const accumulators = m_RowAccumulators.data();
    const ConstraintRowLink* const links = m_RowLinks.data();
    for (std::uint32_t iteration = 0; iteration < m_Iterations; ++iteration)
    {
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const float* J = jacobian + 6u * i;
            const float* B = inverseMass + 6u * i;
            float* a1 = accumulators[2 * i];
            float* a2 = accumulators[2 * i + 1];
            float lambda = lambdas[i];
            float delta = eta[i] - lambda * softness[i] - (J[0] * a1[0] + J[1] * a1[1] + J[2] * a1[2]) -
                          (J[3] * a2[0] + J[4] * a2[1] + J[5] * a2[2]);

            const std::int32_t linked = links[i].GetLinkedRow();
            if (linked >= 0 && static_cast<std::uint32_t>(linked) < n)
            {
                upper[i] = lambdas[linked] * links[i].GetFrictionCoefficient();
                lower[i] = -upper[i];
            }

            const float t = lambda + delta;
            if (t < lower[i])
            {
                delta = lower[i] - lambda;
                lambda = lower[i];
            }
            else if (t > upper[i])
            {
                delta = upper[i] - lambda;
                lambda = upper[i];
            }
            else
            {
                lambda = t;
            }
            lambdas[i] = lambda;
            for (int k = 0; k < 3; ++k)
            {
                a1[k] += delta * B[k];
                a2[k] += delta * B[3 + k];
            }
        }
    }
    // The shared block of immovable sides never carries anything over.
    s_NoAccumulator[0] = s_NoAccumulator[1] = s_NoAccumulator[2] = 0.0f;
}

void ConstraintSolver::Save(Core::File* file) const
{
    Stream::WriteU32(file, m_Iterations);
    Stream::WriteByte(file, m_WarmStart);
    Stream::WriteFloat(file, m_Relaxation);
}

void ConstraintSolver::Load(Core::File* file)
{
    const std::uint32_t iterations = Stream::ReadU32(file);
    if (iterations > MaximumLoadedIterations)
        file->SetError();
    else if (!Stream::Failed(file))
        m_Iterations = iterations;
    m_WarmStart = Stream::ReadByte(file);
    m_Relaxation = Stream::ReadFloat(file);
}

} // namespace Physics2D
