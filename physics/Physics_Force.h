#pragma once
// Forces attached to one rigid body. Once per velocity step each force is
// updated (its application point follows the body) and evaluated into a force
// vector and a torque, which the body's force list adds up. A force can expire
// after a time to live (0 or less: never).

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Math_Vector2D.h"

namespace Physics2D
{
class RigidBody;

class Force : public Core::Object
{
public:
    Force(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive);
    // Copies position, vector, time and time to live; the copy has no body and
    // zero local position, lever arm and evaluation.
    Force(const Force& other);
    ~Force() override;

    // A userdata holding the force's address with the metatable of its kind
    // ("ConstantForce", "GravityForce", "DragForce").
    void PushToScript(lua_State* state) override;

    // Attaches the force to a body: its local position becomes the world
    // position seen from the body (or the position itself without a body).
    void SetBody(RigidBody* body);
    // Attaches the force to a body keeping the local position it has (a force
    // read from a stream already holds it).
    void BindBody(RigidBody* body) { m_Body = body; }
    RigidBody* GetBody() const { return m_Body; }

    // Advances the force's clock, moves its application point with the body
    // and evaluates it. True while the force lives.
    bool Update(float dt);
    virtual void Evaluate(float dt) = 0;

    // 52 bytes: position, vector, local position, lever arm, time, time to
    // live, evaluated force, evaluated torque.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    const Math::Vector2D& GetPosition() const { return m_Position; }
    void SetPosition(const Math::Vector2D& position) { m_Position = position; }
    const Math::Vector2D& GetVector() const { return m_Vector; }
    void SetVector(const Math::Vector2D& vector) { m_Vector = vector; }
    const Math::Vector2D& GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Math::Vector2D& localPosition) { m_LocalPosition = localPosition; }
    const Math::Vector2D& GetLeverArm() const { return m_LeverArm; }
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetTimeToLive() const { return m_TimeToLive; }
    void SetTimeToLive(float timeToLive) { m_TimeToLive = timeToLive; }
    const Math::Vector2D& GetEvaluatedForce() const { return m_EvaluatedForce; }
    float GetEvaluatedTorque() const { return m_EvaluatedTorque; }

protected:
    Math::Vector2D m_Position;
    Math::Vector2D m_Vector;
    RigidBody* m_Body;
    Math::Vector2D m_LocalPosition;
    Math::Vector2D m_LeverArm;
    float m_Time;
    float m_TimeToLive;
    Math::Vector2D m_EvaluatedForce;
    float m_EvaluatedTorque;
};

// A fixed push. Mode 0: the vector at the centre of mass; 1: a pure torque of
// vector.x; 2: the vector at the application point (force and its torque).
// The mode is not part of the stream form: a loaded constant force has mode 0.
class ConstantForce : public Force
{
    LUMORA_DECLARE_CLASS(ConstantForce)

public:
    enum Mode
    {
        AtCenterOfMass = 0,
        PureTorque = 1,
        AtPoint = 2
    };

    ConstantForce();
    ConstantForce(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive, int mode);
    ConstantForce(const ConstantForce& other);

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }

    void Evaluate(float dt) override;
    Core::Object* Clone() const override;

private:
    int m_Mode;
};

// Mass times a direction (normalised by the constructor) times a magnitude.
class GravityForce : public Force
{
    LUMORA_DECLARE_CLASS(GravityForce)

public:
    // The registry's gravity: direction (0, -1), magnitude 9.8.
    GravityForce();
    GravityForce(const Math::Vector2D& direction, float magnitude);
    GravityForce(const GravityForce& other);

    const Math::Vector2D& GetDirection() const { return m_Direction; }
    float GetMagnitude() const { return m_Magnitude; }

    void Evaluate(float dt) override;
    // 64 bytes: the base, direction, magnitude.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    Core::Object* Clone() const override;

private:
    Math::Vector2D m_Direction;
    float m_Magnitude;
};

// Opposes the velocity (linear coefficient) and the angular velocity in
// degrees per second (angular coefficient). Both coefficients 0 by default.
class DragForce : public Force
{
    LUMORA_DECLARE_CLASS(DragForce)

public:
    DragForce();
    DragForce(float linearCoefficient, float angularCoefficient);
    DragForce(const DragForce& other);

    float GetLinearCoefficient() const { return m_LinearCoefficient; }
    void SetLinearCoefficient(float coefficient) { m_LinearCoefficient = coefficient; }
    float GetAngularCoefficient() const { return m_AngularCoefficient; }
    void SetAngularCoefficient(float coefficient) { m_AngularCoefficient = coefficient; }

    void Evaluate(float dt) override;
    // 60 bytes: the base, linear coefficient, angular coefficient.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    Core::Object* Clone() const override;

private:
    float m_LinearCoefficient;
    float m_AngularCoefficient;
};

} // namespace Physics2D
