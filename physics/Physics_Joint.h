#pragma once
// Base of every constraint the engine solves (the joint kinds and the
// contacts). A joint binds two bodies (either may be the engine's static body)
// and contributes scalar rows to the constraint solver: before each solve the
// engine asks how many rows it has (ComputeRowCount), points its views at its
// first solver row and lets it fill them (BuildRows).

#include <cstdint>

#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Vector2D.h"
#include "Physics_RigidBody.h"

namespace Physics2D
{
class ConstraintRowLink;
class ConstraintSolver;

class Joint : public Core::Object
{
public:
    // Kind codes of the type field.
    static constexpr std::int32_t FixedType = 5;
    static constexpr std::int32_t ContactType = 7;
    // The most rows a kind owns (the fixed joint's three).
    static constexpr std::int32_t MaximumRows = 3;

    Joint();
    ~Joint() override;

    // A userdata holding the joint's address with the metatable of its kind
    // ("JointNail" ... "JointAngularMotor", "Contact").
    void PushToScript(lua_State* state) override;

    // Runs when the joint is added to an engine or one of its bodies is
    // replaced by the static body. The base does nothing.
    virtual void Initialize();
    // Sets the active row count for the coming solve (base: the row count).
    virtual void ComputeRowCount();
    // Fills the rows through the views (valid only during this call).
    virtual void BuildRows() = 0;

    bool IsActive() const { return m_Active != 0; }
    void SetActive(bool active) { m_Active = active ? 1 : 0; }
    RigidBody* GetBody1() const { return m_Body1.Get(); }
    RigidBody* GetBody2() const { return m_Body2.Get(); }
    void SetBody1(RigidBody* body) { m_Body1 = body; }
    void SetBody2(RigidBody* body) { m_Body2 = body; }

    std::int32_t GetType() const { return m_Type; }
    std::int32_t GetRowCount() const { return m_RowCount; }
    void SetRowCount(std::int32_t rows) { m_RowCount = rows; }
    std::int32_t GetActiveRowCount() const { return m_ActiveRowCount; }
    float GetErrorReduction() const { return m_ErrorReduction; }
    void SetErrorReduction(float errorReduction) { m_ErrorReduction = errorReduction; }
    std::uint8_t GetJointFlag() const { return m_JointFlag; }

    // Points the views at the solver rows from `firstRow` on (the engine does
    // this before BuildRows); ClearRowViews forgets them again.
    void SetRowViews(ConstraintSolver& solver, std::uint32_t firstRow);
    void ClearRowViews();

    // Type, row count, active row count, active, error reduction, the
    // process-wide position-correction byte (Load writes it back), joint
    // flag, body 1 and body 2.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

protected:
    // Row writers. A row outside the active rows of this solve is left
    // alone, so a joint never writes into another constraint's rows.
    bool HasRow(int row) const;
    // Jacobian row r: (body 1 x, y, angular, body 2 x, y, angular).
    void SetJacobian(int row, float b1x, float b1y, float b1w, float b2x, float b2y, float b2w);
    void SetRow(int row, float rightHandSide, float softness, float lower, float upper);
    // Links row r to another row of this joint (a local index).
    void SetRowLink(int row, std::int32_t linkedRow, float frictionCoefficient);

    // True when the body is the process-wide static body.
    static bool IsStatic(const RigidBody* body);
    // beta: the simulation inverse step times the error reduction.
    float Beta() const;

    std::int32_t m_Type;
    std::int32_t m_RowCount;
    std::int32_t m_ActiveRowCount;
    std::uint8_t m_Active;
    float* m_JacobianBody1Linear;
    float* m_JacobianBody1Angular;
    float* m_JacobianBody2Linear;
    float* m_JacobianBody2Angular;
    float m_ErrorReduction;
    float* m_RightHandSideView;
    float* m_SoftnessView;
    float* m_LowerBoundView;
    float* m_UpperBoundView;
    ConstraintRowLink* m_RowLinkView;
    std::uint8_t m_JointFlag;
    Core::SmartPointer<RigidBody> m_Body1;
    Core::SmartPointer<RigidBody> m_Body2;
};

// pi / 180: the rows turn angle errors in degrees into radians.
constexpr float JointDegreesToRadians = 3.14159265358979323846f / 180.0f;

} // namespace Physics2D
