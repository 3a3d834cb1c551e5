#pragma once
// The iterative solver of the joints and contacts: every constraint adds
// scalar rows coupling two bodies (six Jacobian entries: body 1 x, y, angle,
// body 2 x, y, angle); projected Gauss-Seidel sweeps find one bounded
// multiplier per row and accumulate per body the resulting change (x, y,
// angular). The velocity step integrates with these accumulators; the
// position step moves the bodies by them.

#include <cstdint>
#include <vector>

#include "Core_SmartPointer.h"
#include "Physics_RigidBody.h"

namespace Core
{
class File;
}

namespace Physics2D
{

// The bodies of one solver row and the row whose multiplier bounds it.
class ConstraintRowLink
{
public:
    ConstraintRowLink() : m_LinkedRow(-1), m_FrictionCoefficient(0.0f) {}

    void SetBodies(RigidBody* body1, RigidBody* body2)
    {
        m_Body1 = body1;
        m_Body2 = body2;
    }
    RigidBody* GetBody1() const { return m_Body1.Get(); }
    RigidBody* GetBody2() const { return m_Body2.Get(); }
    void SetLinkedRow(std::int32_t row) { m_LinkedRow = row; }
    std::int32_t GetLinkedRow() const { return m_LinkedRow; }
    // With a linked row set, this row's bounds become plus and minus the
    // coefficient times the linked row's current multiplier.
    void SetFrictionCoefficient(float coefficient) { m_FrictionCoefficient = coefficient; }
    float GetFrictionCoefficient() const { return m_FrictionCoefficient; }

private:
    Core::SmartPointer<RigidBody> m_Body1;
    Core::SmartPointer<RigidBody> m_Body2;
    std::int32_t m_LinkedRow;
    float m_FrictionCoefficient;
};

class ConstraintSolver
{
public:
    static constexpr std::uint32_t DefaultIterations = 75;
    // The most iterations a saved solver may ask for: far beyond what any
    // scene needs (the game runs 150), yet every step stays finite. A saved
    // count above it would make a small damaged file stall the game for
    // hours per frame.
    static constexpr std::uint32_t MaximumLoadedIterations = 65536;

    ConstraintSolver();
    ~ConstraintSolver();
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    // Makes room for `rows` rows and `bodies` body accumulators. Buffers grow
    // to exactly the size asked for (multipliers are zeroed only then) and are
    // reused when smaller; the rows in use and every accumulator are cleared.
    void Resize(std::uint32_t rows, std::uint32_t bodies);
    // Runs the sweeps over the current rows (see the .cpp).
    void Solve();
    // Frees every buffer; the row links release their bodies.
    void Release();

    // Selects the position-step form of the right-hand side; writes the
    // process-wide copy the contacts read as well.
    void SetPositionCorrection(bool on);
    bool GetPositionCorrection() const { return m_PositionCorrection != 0; }

    std::uint32_t GetIterations() const { return m_Iterations; }
    void SetIterations(std::uint32_t iterations) { m_Iterations = iterations; }
    bool GetWarmStart() const { return m_WarmStart != 0; }
    float GetRelaxation() const { return m_Relaxation; }

    // Iterations (u32), warm start (one byte), relaxation (f32). A count
    // above MaximumLoadedIterations is malformed: Load sets the stream's
    // error and keeps the count it had.
    void Save(Core::File* file) const;
    void Load(Core::File* file);

    std::uint32_t GetRowCount() const { return m_RowCount; }
    std::uint32_t GetRowCapacity() const { return m_RowCapacity; }
    std::uint32_t GetBodyCount() const { return m_BodyCount; }
    std::uint32_t GetBodyCapacity() const { return m_BodyCapacity; }

    // Row views (row r at 6r in the Jacobian and inverse-mass blocks, at r in
    // the others). Valid until the next growing Resize.
    float* GetJacobianRow(std::uint32_t row) { return &m_Jacobian[6u * row]; }
    const float* GetInverseMassRow(std::uint32_t row) const { return &m_InverseMass[6u * row]; }
    float* GetRightHandSide(std::uint32_t row) { return &m_RightHandSide[row]; }
    float* GetSoftness(std::uint32_t row) { return &m_Softness[row]; }
    float* GetLowerBound(std::uint32_t row) { return &m_LowerBounds[row]; }
    float* GetUpperBound(std::uint32_t row) { return &m_UpperBounds[row]; }
    float* GetMultiplier(std::uint32_t row) { return &m_Multipliers[row]; }
    ConstraintRowLink* GetRowLink(std::uint32_t row) { return &m_RowLinks[row]; }
    // Accumulator (x, y, angular) of working body i.
    float* GetBodyAccumulator(std::uint32_t body) { return &m_Accumulators[3u * body]; }

private:
    std::uint32_t m_Iterations;
    std::uint8_t m_WarmStart;
    float m_Relaxation;
    std::vector<float> m_Jacobian;    // row capacity x 6
    std::vector<float> m_InverseMass; // row capacity x 6
    std::uint32_t m_RowCount;
    std::uint32_t m_RowCapacity;
    std::vector<ConstraintRowLink> m_RowLinks;
    std::vector<float> m_RightHandSide;
    std::vector<float> m_Softness;
    std::vector<float> m_InverseDiagonal;
    std::vector<float> m_EffectiveRightHandSide;
    std::vector<float> m_LowerBounds;
    std::vector<float> m_UpperBounds;
    std::vector<float> m_Multipliers;
    std::vector<float> m_Accumulators; // body capacity x 3
    std::uint32_t m_BodyCount;
    std::uint32_t m_BodyCapacity;
    std::uint8_t m_PositionCorrection;
    // Per row, the accumulators of its two bodies (resolved once per solve;
    // row capacity x 2).
    std::vector<float*> m_RowAccumulators;

    // The sweep order and the rows copied into it (see Schedule); storage kept
    // from solve to solve.
    struct Schedule
    {
        std::vector<std::uint32_t> order;      // sweep position -> row
        std::vector<std::uint32_t> level;      // per row
        std::vector<std::uint32_t> first;      // per level: its next free sweep position
        std::vector<std::uint32_t> readLevel;  // per row: highest level of an earlier row reading its multiplier
        std::vector<std::uint32_t> bodyLevel;  // per accumulator block: level of its last row
        std::vector<std::uint32_t> position;   // row -> sweep position
        std::vector<std::uint32_t> rowBlocks;  // per row, its two accumulator blocks
        std::vector<std::uint8_t> inert;       // per block: orders nothing (see BuildSchedule)
        // Per position, one record of 16 floats, 64-byte aligned: the two
        // Jacobian halves, each followed by one scalar (the effective
        // right-hand side, then the softness term), and the two inverse-mass
        // halves, each padded with a zero.
        std::vector<float> rows;
        std::vector<float> lambdas;
        std::vector<float> lower;
        std::vector<float> upper;
        std::vector<float> friction;
        std::vector<std::int32_t> linked;      // sweep position of the linked row, or -1
        std::vector<float*> accumulators;      // 2 per position, into blocks
        // The accumulator blocks padded to four lanes, 16-byte aligned; the
        // last one stands for the shared block of immovable sides.
        std::vector<float> blocks;
        float* rowRecords = nullptr;           // the aligned start within rows
        float* blockRecords = nullptr;         // the aligned start within blocks
        std::uint32_t blockCount = 0;          // blocks in use, the immovable one excluded
    };
    bool BuildSchedule(std::uint32_t n);
    void SweepScheduled(std::uint32_t n);
    bool InertBlocksAreZero() const;
    void KeepScheduledResults(std::uint32_t n);
    void SweepInOrder(std::uint32_t n);
    Schedule m_Schedule;
};

} // namespace Physics2D
