#pragma once
// One simulated 2D body: mass properties, forces, pose and velocities, the
// transforms derived from the pose, and two integrators (velocity and pose)
// that hold the authoritative state. Angles are radians inside the body and
// degrees at every interface.

#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"
#include "Physics_Force.h"
#include "Physics_Forces.h"
#include "Physics_MassProperties.h"
#include "Physics_ODESolver.h"

namespace Physics2D
{
class RigidBody;

// Called with (body, user data) after the body's pose changed; the result is
// handed back by UpdateTransform.
typedef int (*RigidBodyCallback)(RigidBody* body, void* userData);

class RigidBody : public Core::Object
{
    LUMORA_DECLARE_CLASS(RigidBody)

public:
    enum IntegratorKind
    {
        Euler = 0,
        Heun = 1,
        RungeKutta = 2,
        NoIntegrator = 3
    };

    // Radians to degrees and back, single precision.
    static constexpr float RadiansToDegrees = 57.29578f;
    static constexpr float DegreesToRadians = 0.017453292f;

    // Shared by all bodies (radians per second, before the velocity scale);
    // written by every saved body and replaced by every loaded one.
    static float MaxAngularVelocity;

    // Kind 1 builds Heun integrators, 2 Runge-Kutta, 3 none (the body is not
    // integrated), any other value Euler. The matrices stay identity until the
    // engine's add (or a pose setter) refreshes them.
    RigidBody(const MassProperties& massProperties, std::int32_t integratorKind, RigidBodyCallback updateCallback,
              RigidBodyCallback postCollisionUpdateCallback, void* userData);
    // Clone of `source` for a new owner: pose, velocities, kind, callbacks and
    // clones of its forces (a negative time to live becomes 0). A body without
    // integrators gets Euler ones.
    RigidBody(const RigidBody& source, void* userData);
    // Empty body for the class registry; Load fills it.
    RigidBody();
    ~RigidBody() override;
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    // A userdata holding the body's address, metatable "RigidBody".
    void PushToScript(lua_State* state) override;

    // Sums the forces of this step into the accumulators, times the velocity
    // scale.
    void ApplyForces(float dt);
    // Velocity step, clamp, pose step, transform refresh (see the .cpp).
    virtual void Integrate(float dt);
    // Rebuilds rotation, matrix, inverse and world centre of mass, then calls
    // the update callback (post-collision false) or else the post-collision
    // callback; returns the called callback's result, or 0.
    int UpdateTransform(bool postCollision);

    const Math::Vector2D& GetVelocity() const { return m_Velocity; }
    float GetAngularVelocity() const { return m_AngularVelocity * RadiansToDegrees; }
    const Math::Vector2D& GetPosition() const { return m_Position; }
    float GetOrientation() const { return m_Orientation * RadiansToDegrees; }
    const Math::Matrix3x3& GetRotationMatrix() const { return m_RotationMatrix; }
    const Math::Matrix3x3& GetMatrix() const { return m_Matrix; }
    const Math::Matrix3x3& GetInverseMatrix() const { return m_InverseMatrix; }
    // World centre of mass.
    const Math::Vector2D& GetCenterOfMass() const { return m_WorldCenterOfMass; }

    // Pose and velocity setters write the field and the integrator's state.
    void SetPosition(const Math::Vector2D& position);
    void SetOrientation(float degrees);
    void SetVelocity(const Math::Vector2D& velocity);
    void SetAngularVelocity(float degreesPerSecond);

    const MassProperties& GetMassProperties() const { return m_MassProperties; }
    // Takes every value as stored, inverses included.
    void SetMassProperties(const MassProperties& massProperties) { m_MassProperties = massProperties; }

    // A negative time to live becomes 0 (never expires); returns the index,
    // or -1 for a null force.
    int AddForce(const Core::SmartPointer<Force>& force);
    bool RemoveForce(int index) { return m_Forces.RemoveForce(index); }
    bool RemoveAllForces() { return m_Forces.RemoveAllForces(); }
    Forces& GetForces() { return m_Forces; }
    const Forces& GetForces() const { return m_Forces; }

    void SetUpdateCallback(RigidBodyCallback callback) { m_UpdateCallback = callback; }
    RigidBodyCallback GetUpdateCallback() const { return m_UpdateCallback; }
    void SetPostCollisionUpdateCallback(RigidBodyCallback callback) { m_PostCollisionUpdateCallback = callback; }
    RigidBodyCallback GetPostCollisionUpdateCallback() const { return m_PostCollisionUpdateCallback; }
    void SetData(void* userData) { m_UserData = userData; }
    void* GetData() const { return m_UserData; }

    // The engine's view: raw radians, the accumulators, the solver output.
    std::int32_t GetIntegratorKind() const { return m_IntegratorKind; }
    float GetAngularVelocityRadians() const { return m_AngularVelocity; }
    float GetOrientationRadians() const { return m_Orientation; }
    const Math::Vector2D& GetForceAccumulator() const { return m_ForceAccumulator; }
    void ClearForceAccumulators()
    {
        m_ForceAccumulator = Math::Vector2D(0.0f, 0.0f);
        m_TorqueAccumulator = 0.0f;
    }
    float GetTorqueAccumulator() const { return m_TorqueAccumulator; }
    float* GetConstraintAcceleration() const { return m_ConstraintAcceleration; }
    void SetConstraintAcceleration(float* acceleration) { m_ConstraintAcceleration = acceleration; }
    ODESolver* GetVelocitySolver() const { return m_VelocitySolver.Get(); }
    ODESolver* GetPositionSolver() const { return m_PositionSolver.Get(); }

    // Moves the pose by (dx, dy) and dθ radians, as the engine's position
    // step does, writing the fields and the pose integrator's state; the
    // transform is not refreshed.
    void MovePose(float dx, float dy, float dRadians);

    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    // The integrators' derivative functions (user data: the body).
    static void VelocityDerivative(float time, std::vector<float>& state, std::vector<float>& derivative,
                                   void* userData);
    static void PositionDerivative(float time, std::vector<float>& state, std::vector<float>& derivative,
                                   void* userData);

private:
    void BuildIntegrators(std::int32_t kind);
    void RefreshTransform();
    void WritePoseState();

    Core::SmartPointer<ODESolver> m_VelocitySolver;
    Core::SmartPointer<ODESolver> m_PositionSolver;
    MassProperties m_MassProperties;
    std::int32_t m_IntegratorKind;
    Forces m_Forces;
    Math::Vector2D m_ForceAccumulator;
    float m_TorqueAccumulator;
    float* m_ConstraintAcceleration;
    Math::Vector2D m_Velocity;
    float m_AngularVelocity;
    Math::Vector2D m_Position;
    float m_Orientation;
    Math::Matrix3x3 m_RotationMatrix;
    Math::Matrix3x3 m_Matrix;
    Math::Matrix3x3 m_InverseMatrix;
    Math::Vector2D m_WorldCenterOfMass;
    RigidBodyCallback m_UpdateCallback;
    RigidBodyCallback m_PostCollisionUpdateCallback;
    void* m_UserData;
};

} // namespace Physics2D
