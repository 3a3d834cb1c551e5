#include "Physics_ConstraintSolver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Whether the three floats at `values` are +0, bit for bit.
bool IsPositiveZero(const float* values)
{
    std::uint32_t bits[3];
    std::memcpy(bits, values, sizeof bits);
    return (bits[0] | bits[1] | bits[2]) == 0;
}

// Whether the three floats at `values` are zeros of either sign.
bool IsZero(const float* values)
{
    std::uint32_t bits[3];
    std::memcpy(bits, values, sizeof bits);
    return ((bits[0] | bits[1] | bits[2]) & 0x7fffffffu) == 0;
}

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

    if (m_Iterations != 0)
    {
        // Scheduled sweeps treat the shared block of immovable sides and the
        // blocks of bodies that do not move as holding zero throughout (see
        // BuildSchedule); where one did not, the sweeps run again in row
        // order from the same start.
        if (IsPositiveZero(s_NoAccumulator) && BuildSchedule(n))
        {
            // The scheduled sweeps work on copies; the rows and accumulators
            // are only written back when the copies hold the order's bits.
            SweepScheduled(n);
            if (InertBlocksAreZero())
                KeepScheduledResults(n);
            else
                SweepInOrder(n);
        }
        else
        {
            SweepInOrder(n);
        }
    }
    // The shared block of immovable sides never carries anything over.
    s_NoAccumulator[0] = s_NoAccumulator[1] = s_NoAccumulator[2] = 0.0f;
}

namespace
{
// Moves row i's multiplier by `delta`, clamped to its bounds (a friction row
// takes them from its linked row's multiplier first), and returns the change
// the row's two bodies' accumulators take. Only the row itself reads its
// bounds, so a sweep that is not the last may leave a friction row's stored
// bounds as they were.
template <bool KeepBounds>
inline float MoveMultiplier(float* lambdas, std::size_t i, float delta, std::int32_t linked, float friction,
                            float& lowerBound, float& upperBound)
{
    float lambda = lambdas[i];
    float lower, upper;
    if (linked >= 0)
    {
        upper = lambdas[linked] * friction;
        lower = -upper;
        if (KeepBounds)
        {
            upperBound = upper;
            lowerBound = lower;
        }
    }
    else
    {
        lower = lowerBound;
        upper = upperBound;
    }
    const float t = lambda + delta;
    if (t < lower)
    {
        delta = lower - lambda;
        lambda = lower;
    }
    else if (t > upper)
    {
        delta = upper - lambda;
        lambda = upper;
    }
    else
    {
        lambda = t;
    }
    lambdas[i] = lambda;
    return delta;
}

// A row's residual: the effective right-hand side, less the softness term
// times the multiplier, less the Jacobian halves times the two accumulators,
// summed in this order.
inline float Residual(float eta, float lambda, float softness, const float* J1, const float* a1, const float* J2,
                      const float* a2)
{
    return eta - lambda * softness - (J1[0] * a1[0] + J1[1] * a1[1] + J1[2] * a1[2]) -
           (J2[0] * a2[0] + J2[1] * a2[1] + J2[2] * a2[2]);
}

// One projected Gauss-Seidel update of a row: its multiplier moves by the
// residual and its two bodies' accumulators take the change.
template <bool KeepBounds>
inline void UpdateRow(const float* J, const float* B, float eta, float softness, float* lambdas, std::uint32_t i,
                      std::int32_t linked, float friction, float& lowerBound, float& upperBound, float* a1, float* a2)
{
    const float lambda = lambdas[i];
    const float delta = MoveMultiplier<KeepBounds>(lambdas, i, Residual(eta, lambda, softness, J, a1, J + 3, a2),
                                                   linked, friction, lowerBound, upperBound);
    for (int k = 0; k < 3; ++k)
    {
        a1[k] += delta * B[k];
        a2[k] += delta * B[3 + k];
    }
}

template <typename T>
void GrowTo(std::vector<T>& buffer, std::size_t size)
{
    if (buffer.size() < size)
        buffer.resize(size);
}

// Room for `count` floats in `buffer` from a start aligned to `alignment`
// bytes (a power of two).
float* AlignedFloats(std::vector<float>& buffer, std::size_t count, std::size_t alignment)
{
    GrowTo(buffer, count + alignment / sizeof(float));
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(buffer.data());
    return reinterpret_cast<float*>((at + alignment - 1) & ~std::uintptr_t(alignment - 1));
}

// Floats of one scheduled row record and of one accumulator block.
constexpr std::size_t RecordFloats = 16;
constexpr std::size_t BlockFloats = 4;

// UpdateRow over a scheduled row record and padded blocks, with the same
// float operations on the same operands in the same order. The dot products
// stay scalar (a packed form lengthens the chain from one row's accumulator
// store to the next row's result, which is what a narrow level waits on); the
// two accumulator changes are one packed multiply and add per block, lane by
// lane those of the scalar form. A block's fourth lane stays zero (the
// inverse-mass halves are padded with zeros) and is never read, so the
// Jacobian halves' fourth lanes may carry the row's two scalars.
template <bool KeepBounds>
inline void UpdateRecord(const float* record, float* lambdas, std::size_t at, std::int32_t linked, float friction,
                         float& lowerBound, float& upperBound, float* a1, float* a2)
{
    const float eta = record[3];
    const float softness = record[7];
    const float lambda = lambdas[at];
    const float delta = MoveMultiplier<KeepBounds>(
        lambdas, at, Residual(eta, lambda, softness, record, a1, record + 4, a2), linked, friction, lowerBound,
        upperBound);
#ifdef __SSE2__
    // The second block is read after the first is stored: a row whose two
    // sides are one block adds its two changes in turn.
    const __m128 d = _mm_set1_ps(delta);
    _mm_store_ps(a1, _mm_add_ps(_mm_load_ps(a1), _mm_mul_ps(d, _mm_load_ps(record + 8))));
    _mm_store_ps(a2, _mm_add_ps(_mm_load_ps(a2), _mm_mul_ps(d, _mm_load_ps(record + 12))));
#else
    for (int k = 0; k < 3; ++k)
        a1[k] += delta * record[8 + k];
    for (int k = 0; k < 3; ++k)
        a2[k] += delta * record[12 + k];
#endif
}
} // namespace

void ConstraintSolver::SweepInOrder(std::uint32_t n)
{
    // The buffers are reached through local pointers: the accumulator stores
    // could otherwise alias the vectors' own bookkeeping, and every row would
    // reload it.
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
            std::int32_t linked = links[i].GetLinkedRow();
            if (linked >= 0 && static_cast<std::uint32_t>(linked) >= n)
                linked = -1;
            UpdateRow<true>(jacobian + 6u * i, inverseMass + 6u * i, eta[i], softness[i], lambdas, i, linked,
                      links[i].GetFrictionCoefficient(), lower[i], upper[i], accumulators[2 * i],
                      accumulators[2 * i + 1]);
        }
    }
}

// Two rows commute exactly when they share no accumulator block and neither
// reads the multiplier the other writes: whichever runs first, both compute
// the same bits. So every sweep may run the rows in any order that keeps, for
// each body's accumulator block, the rows' own order, and every friction row
// on the same side of its linked row as before. The shared block of immovable
// sides only ever takes a change times an inverse mass of zero: while every
// change is finite it holds +0 throughout, whatever the order, and once a
// change is not, it holds a NaN to the end of the solve, which Solve checks.
// The same holds for a body's block that starts at +0 and whose rows' inverse-
// mass halves for it are all zeros. Levels give such an order: a row's level
// is one more than that of every earlier row it must follow, and rows of one
// level are independent of each other. Running them level by level lets consecutive rows overlap in
// the processor instead of waiting on each other's accumulator stores.
// Returns false (the rows then run in their own order) when a row's
// accumulator lies outside this solver's blocks.
bool ConstraintSolver::BuildSchedule(std::uint32_t n)
{
    Schedule& s = m_Schedule;
    const std::uint32_t blocks = m_BodyCapacity;
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(m_Accumulators.data());
    const std::uintptr_t blockBytes = 3 * sizeof(float);
    GrowTo(s.level, n);
    GrowTo(s.readLevel, n);
    GrowTo(s.position, n);
    GrowTo(s.order, n);
    GrowTo(s.rowBlocks, 2 * std::size_t(n));
    GrowTo(s.bodyLevel, std::size_t(blocks) + 1);
    std::fill_n(s.readLevel.begin(), n, 0u);
    std::fill_n(s.bodyLevel.begin(), std::size_t(blocks) + 1, 0u);

    // Each row's two blocks, and which blocks are inert: holding +0 and only
    // ever taking changes times a zero inverse-mass half (bodies that do not
    // move: static geometry, platforms driven by velocity). Such a block
    // orders nothing, like the shared immovable one.
    GrowTo(s.inert, std::size_t(blocks) + 1);
    for (std::uint32_t b = 0; b < blocks; ++b)
        s.inert[b] = IsPositiveZero(&m_Accumulators[3u * b]);
    s.inert[blocks] = 1;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        for (int side = 0; side < 2; ++side)
        {
            const float* a = m_RowAccumulators[2 * i + side];
            std::uint32_t block = blocks;
            if (a != s_NoAccumulator)
            {
                const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(a);
                if (base == 0 || at < base || at - base >= blocks * blockBytes || (at - base) % blockBytes != 0)
                    return false;
                block = static_cast<std::uint32_t>((at - base) / blockBytes);
                if (!IsZero(&m_InverseMass[6u * i + 3 * side]))
                    s.inert[block] = 0;
            }
            s.rowBlocks[2 * i + side] = block;
        }
    }

    std::uint32_t levels = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint32_t block[2] = {s.rowBlocks[2 * i], s.rowBlocks[2 * i + 1]};
        std::uint32_t level = std::max(std::max(s.bodyLevel[block[0]], s.bodyLevel[block[1]]), s.readLevel[i]);
        const std::int32_t linked = m_RowLinks[i].GetLinkedRow();
        const bool hasLink = linked >= 0 && static_cast<std::uint32_t>(linked) < n;
        if (hasLink && static_cast<std::uint32_t>(linked) < i)
            level = std::max(level, s.level[linked]);
        ++level;
        s.level[i] = level;
        for (const std::uint32_t b : block)
            if (!s.inert[b])
                s.bodyLevel[b] = level;
        if (hasLink && static_cast<std::uint32_t>(linked) > i)
            s.readLevel[linked] = std::max(s.readLevel[linked], level);
        levels = std::max(levels, level);
    }

    // Positions level by level, each level in row order.
    s.first.assign(std::size_t(levels) + 2, 0u);
    for (std::uint32_t i = 0; i < n; ++i)
        ++s.first[s.level[i] + 1];
    for (std::uint32_t l = 1; l <= levels + 1; ++l)
        s.first[l] += s.first[l - 1];
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint32_t at = s.first[s.level[i]]++;
        s.position[i] = at;
        s.order[at] = i;
    }

    s.rowRecords = AlignedFloats(s.rows, RecordFloats * n, 64);
    GrowTo(s.lambdas, n);
    GrowTo(s.lower, n);
    GrowTo(s.upper, n);
    GrowTo(s.friction, n);
    GrowTo(s.linked, n);
    GrowTo(s.accumulators, 2 * std::size_t(n));

    // The blocks, padded, with the immovable one (+0 here) after them.
    s.blockCount = blocks;
    s.blockRecords = AlignedFloats(s.blocks, BlockFloats * (std::size_t(blocks) + 1), 16);
    for (std::uint32_t b = 0; b < blocks; ++b)
    {
        float* block = s.blockRecords + BlockFloats * b;
        std::copy_n(&m_Accumulators[3u * b], 3, block);
        block[3] = 0.0f;
    }
    std::fill_n(s.blockRecords + BlockFloats * blocks, BlockFloats, 0.0f);

    for (std::uint32_t at = 0; at < n; ++at)
    {
        const std::uint32_t i = s.order[at];
        float* record = s.rowRecords + RecordFloats * at;
        for (int half = 0; half < 2; ++half)
        {
            std::copy_n(&m_Jacobian[6u * i + 3 * half], 3, record + 4 * half);
            std::copy_n(&m_InverseMass[6u * i + 3 * half], 3, record + 8 + 4 * half);
            record[8 + 4 * half + 3] = 0.0f;
        }
        record[3] = m_EffectiveRightHandSide[i];
        record[7] = m_InverseDiagonal[i];
        s.lambdas[at] = m_Multipliers[i];
        s.lower[at] = m_LowerBounds[i];
        s.upper[at] = m_UpperBounds[i];
        s.friction[at] = m_RowLinks[i].GetFrictionCoefficient();
        const std::int32_t linked = m_RowLinks[i].GetLinkedRow();
        s.linked[at] = linked >= 0 && static_cast<std::uint32_t>(linked) < n
                           ? static_cast<std::int32_t>(s.position[linked])
                           : -1;
        s.accumulators[2 * at] = s.blockRecords + BlockFloats * s.rowBlocks[2 * i];
        s.accumulators[2 * at + 1] = s.blockRecords + BlockFloats * s.rowBlocks[2 * i + 1];
    }
    return true;
}

void ConstraintSolver::SweepScheduled(std::uint32_t n)
{
    Schedule& s = m_Schedule;
    const float* const records = s.rowRecords;
    float* const lambdas = s.lambdas.data();
    float* const lower = s.lower.data();
    float* const upper = s.upper.data();
    const float* const friction = s.friction.data();
    const std::int32_t* const linked = s.linked.data();
    float* const* const accumulators = s.accumulators.data();
    for (std::uint32_t iteration = 1; iteration < m_Iterations; ++iteration)
    {
        for (std::size_t at = 0; at < n; ++at)
            UpdateRecord<false>(records + RecordFloats * at, lambdas, at, linked[at], friction[at], lower[at],
                                upper[at], accumulators[2 * at], accumulators[2 * at + 1]);
    }
    for (std::size_t at = 0; at < n; ++at)
        UpdateRecord<true>(records + RecordFloats * at, lambdas, at, linked[at], friction[at], lower[at], upper[at],
                           accumulators[2 * at], accumulators[2 * at + 1]);
}

// Whether the inert blocks' copies still hold +0 in every component, bit
// for bit (their fourth lanes are padding).
bool ConstraintSolver::InertBlocksAreZero() const
{
    const Schedule& s = m_Schedule;
    for (std::uint32_t b = 0; b <= s.blockCount; ++b)
        if (s.inert[b] && !IsPositiveZero(s.blockRecords + BlockFloats * b))
            return false;
    return true;
}

void ConstraintSolver::KeepScheduledResults(std::uint32_t n)
{
    Schedule& s = m_Schedule;
    // The rows keep their results in their own places.
    for (std::uint32_t at = 0; at < n; ++at)
    {
        const std::uint32_t i = s.order[at];
        m_Multipliers[i] = s.lambdas[at];
        m_LowerBounds[i] = s.lower[at];
        m_UpperBounds[i] = s.upper[at];
    }
    for (std::uint32_t b = 0; b < s.blockCount; ++b)
        std::copy_n(s.blockRecords + BlockFloats * b, 3, &m_Accumulators[3u * b]);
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
