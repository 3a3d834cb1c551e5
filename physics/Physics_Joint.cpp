/*
 * Implements the parts every joint kind shares. SetRowViews points the joint's views at the
 * solver's arrays from its first row on, and the protected writers (SetJacobian, SetRow,
 * SetRowLink) write through those views only when HasRow accepts the row index. Jacobian storage
 * takes six floats per row, and the other arrays take one float per row. Save and Load stream the
 * common fields in a fixed order that the derived kinds extend.
 */
#include "Physics_Joint.h"

#include "Physics_ConstraintSolver.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"
#include "Physics_ScriptName.h"
#include "Physics_StreamIO.h"

namespace Physics2D
{

Joint::Joint()
    : m_Type(0), m_RowCount(0), m_ActiveRowCount(0), m_Active(1), m_JacobianBody1Linear(nullptr),
      m_JacobianBody1Angular(nullptr), m_JacobianBody2Linear(nullptr), m_JacobianBody2Angular(nullptr),
      m_ErrorReduction(0.0f), m_RightHandSideView(nullptr), m_SoftnessView(nullptr), m_LowerBoundView(nullptr),
      m_UpperBoundView(nullptr), m_RowLinkView(nullptr), m_JointFlag(0)
{
}

Joint::~Joint() = default;

void Joint::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, ScriptClassName(GetClassName(), "Joint"));
}

void Joint::Initialize() {}

void Joint::ComputeRowCount()
{
    m_ActiveRowCount = m_RowCount;
}

void Joint::SetRowLink(int row, std::int32_t linkedRow, float frictionCoefficient)
{
    if (!HasRow(row))
        return;
    m_RowLinkView[row].SetLinkedRow(linkedRow);
    m_RowLinkView[row].SetFrictionCoefficient(frictionCoefficient);
}

void Joint::SetRowViews(ConstraintSolver& solver, std::uint32_t firstRow)
{
    // The four Jacobian views start at offsets 0, 2, 3 and 5 of the first row. So row 1's body 2
    // angular entry, at view offset 6, is jacobian[11].
    float* jacobian = solver.GetJacobianRow(firstRow);
    m_JacobianBody1Linear = jacobian;
    m_JacobianBody1Angular = jacobian + 2;
    m_JacobianBody2Linear = jacobian + 3;
    m_JacobianBody2Angular = jacobian + 5;
    m_RightHandSideView = solver.GetRightHandSide(firstRow);
    m_SoftnessView = solver.GetSoftness(firstRow);
    m_LowerBoundView = solver.GetLowerBound(firstRow);
    m_UpperBoundView = solver.GetUpperBound(firstRow);
    m_RowLinkView = solver.GetRowLink(firstRow);
}

void Joint::ClearRowViews()
{
    m_JacobianBody1Linear = m_JacobianBody1Angular = m_JacobianBody2Linear = m_JacobianBody2Angular = nullptr;
    m_RightHandSideView = m_SoftnessView = m_LowerBoundView = m_UpperBoundView = nullptr;
    m_RowLinkView = nullptr;
}

bool Joint::HasRow(int row) const
{
    // A null right-hand side view shows that no views are set, because ClearRowViews nulls them
    // all. The bound is the active row count, so a row that ComputeRowCount did not enable is
    // skipped.
    return m_RightHandSideView && row >= 0 && row < m_ActiveRowCount;
}

void Joint::SetJacobian(int row, float b1x, float b1y, float b1w, float b2x, float b2y, float b2w)
{
    if (!HasRow(row))
        return;
    // Each row spans six floats, so row 2 starts at offset 12 of every Jacobian view.
    const int offset = 6 * row;
    m_JacobianBody1Linear[offset] = b1x;
    m_JacobianBody1Linear[offset + 1] = b1y;
    m_JacobianBody1Angular[offset] = b1w;
    m_JacobianBody2Linear[offset] = b2x;
    m_JacobianBody2Linear[offset + 1] = b2y;
    m_JacobianBody2Angular[offset] = b2w;
}

void Joint::SetRow(int row, float rightHandSide, float softness, float lower, float upper)
{
    if (!HasRow(row))
        return;
    // These arrays hold one value per row, so the row index is used as it is.
    m_RightHandSideView[row] = rightHandSide;
    m_SoftnessView[row] = softness;
    m_LowerBoundView[row] = lower;
    m_UpperBoundView[row] = upper;
}

bool Joint::IsStatic(const RigidBody* body)
{
    // Compares by address, so only that exact body counts as static.
    return body == g_StaticBody;
}

float Joint::Beta() const
{
    // For example, an inverse step of 60 and an error reduction of 0.7 give 42.
    return g_SimulationInverseStep * m_ErrorReduction;
}

void Joint::Save(Core::File* file)
{
    Stream::WriteS32(file, m_Type);
    Stream::WriteS32(file, m_RowCount);
    Stream::WriteS32(file, m_ActiveRowCount);
    Stream::WriteByte(file, m_Active);
    Stream::WriteFloat(file, m_ErrorReduction);
    // Every saved joint carries a copy of this global byte.
    Stream::WriteByte(file, g_PositionCorrection);
    Stream::WriteByte(file, m_JointFlag);
    Stream::WriteObject(file, m_Body1.Get());
    Stream::WriteObject(file, m_Body2.Get());
}

void Joint::Load(Core::File* file)
{
    m_Type = Stream::ReadS32(file);
    // No kind has more than MaximumRows rows of its own; a count outside
    // that range (a damaged stream) would ask the solver for rows the joint
    // never fills, or for a negative number of them.
    m_RowCount = Stream::ReadS32(file);
    // For example, a count of 7 becomes 3 and a count of -2 becomes 0.
    if (m_RowCount < 0 || m_RowCount > MaximumRows)
        m_RowCount = m_RowCount < 0 ? 0 : MaximumRows;
    m_ActiveRowCount = Stream::ReadS32(file);
    m_Active = Stream::ReadByte(file);
    m_ErrorReduction = Stream::ReadFloat(file);
    // Process-wide: changed only by a byte the stream delivered.
    const std::uint8_t positionCorrection = Stream::ReadByte(file);
    // When several joints are loaded, the last one read successfully sets the global value.
    if (!Stream::Failed(file))
        g_PositionCorrection = positionCorrection;
    m_JointFlag = Stream::ReadByte(file);
    Stream::ReadObject(file, m_Body1);
    Stream::ReadObject(file, m_Body2);
}

} // namespace Physics2D
