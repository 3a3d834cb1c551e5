#pragma once
// Integrators that advance a small vector of floats over one time step, given
// a function that writes the vector's time derivative. Each rigid body owns
// two of one kind: one for its velocity, one for its pose. All arithmetic is
// single precision.

#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"

namespace Physics2D
{

// Writes the time derivative of `state` into `derivative` (which has the
// state's length). The later stages of Heun and Runge-Kutta pass the same
// vector as state and derivative.
typedef void (*ODEFunction)(float time, std::vector<float>& state, std::vector<float>& derivative, void* userData);

class ODESolver : public Core::Object
{
public:
    ODESolver();
    ODESolver(ODEFunction function, const std::vector<float>& initialState, void* userData);
    ~ODESolver() override;

    // Advances the state by dt and the integrator's own clock by dt.
    virtual void Step(float dt) = 0;

    // Stream form: state, derivative (u32 count and floats each), time, then
    // the kind's scratch vectors. The function and user data are not stored.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    std::vector<float>& GetState() { return m_State; }
    const std::vector<float>& GetState() const { return m_State; }
    const std::vector<float>& GetDerivative() const { return m_Derivative; }
    float GetTime() const { return m_Time; }
    void SetFunction(ODEFunction function) { m_Function = function; }
    ODEFunction GetFunction() const { return m_Function; }
    void SetUserData(void* userData) { m_UserData = userData; }
    void* GetUserData() const { return m_UserData; }

    // Gives every vector `length` elements (new ones 0). The owner uses it to
    // make a loaded integrator fit the state it expects.
    void SetLength(std::size_t length);

protected:
    void Evaluate(float time, std::vector<float>& state, std::vector<float>& derivative);
    // The kind's own scratch vectors, in stream order.
    virtual std::size_t GetScratchCount() const { return 0; }
    virtual std::vector<float>& GetScratch(std::size_t index);

    ODEFunction m_Function;
    std::vector<float> m_State;
    std::vector<float> m_Derivative;
    float m_Time;
    void* m_UserData;
};

class ODESolverEuler : public ODESolver
{
    LUMORA_DECLARE_CLASS(ODESolverEuler)

public:
    ODESolverEuler() = default;
    ODESolverEuler(ODEFunction function, const std::vector<float>& initialState, void* userData);

    void Step(float dt) override;
};

class ODESolverHeun : public ODESolver
{
    LUMORA_DECLARE_CLASS(ODESolverHeun)

public:
    ODESolverHeun() = default;
    ODESolverHeun(ODEFunction function, const std::vector<float>& initialState, void* userData);

    void Step(float dt) override;

protected:
    std::size_t GetScratchCount() const override { return 1; }
    std::vector<float>& GetScratch(std::size_t index) override;

private:
    std::vector<float> m_Predictor;
};

class ODESolverRungeKuttaN4 : public ODESolver
{
    LUMORA_DECLARE_CLASS(ODESolverRungeKuttaN4)

public:
    ODESolverRungeKuttaN4() = default;
    ODESolverRungeKuttaN4(ODEFunction function, const std::vector<float>& initialState, void* userData);

    void Step(float dt) override;

protected:
    std::size_t GetScratchCount() const override { return 4; }
    std::vector<float>& GetScratch(std::size_t index) override;

private:
    std::vector<float> m_K[4];
};

} // namespace Physics2D
