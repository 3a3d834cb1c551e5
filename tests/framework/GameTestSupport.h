#pragma once
// Fixtures of the game's tests: a clock the test moves by hand, a game that
// writes its hooks into a trace, a factory of three levels built with the
// builders' own operations, and boxes with a collision object and a rigid
// body.

#include <cstdint>
#include <functional>
#include <string>

#include "Core_Clock.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Game.h"
#include "Lumora_Level.h"
#include "Math_Vector2D.h"
#include "TestClock.h"

namespace Collision2D
{
class CollisionActor;
}

namespace GameTest
{

using FrameworkTest::Trace;

// The clock the game's tests move by hand (TestClock.h).
using ManualClock = TestSupport::ManualClock;

// A level that writes "<name>:OnStart" and "<name>:Update".
class TraceLevel : public Lumora::Level
{
public:
    explicit TraceLevel(Trace& trace) : m_Trace(trace) {}
    void OnStart() override;
    void Update(float dt) override;

private:
    Trace& m_Trace;
};

// Three levels "level0" .. "level2" (count adjustable). Each: two layers of
// z 0 with a collision grid, one traced object "obj<index>" in the first and
// a collision actor added to the game's assets. `build` adds more.
class TestFactory : public Lumora::LevelFactory
{
public:
    explicit TestFactory(Trace& trace) : m_Trace(trace) {}

    std::int32_t GetLevelsCount() override { return count; }
    Lumora::Level* CreateLevel(std::uint32_t index) override;
    void Reset() override { ++resets; }
    bool GetLevelIndex(const Core::String& name, std::int32_t* index) override;

    std::int32_t count = 3;
    int resets = 0;
    int built = 0;
    // When set, CreateLevel returns null.
    bool refuse = false;
    std::function<void(Lumora::Level&, std::uint32_t)> build;

private:
    Trace& m_Trace;
};

// Writes "game:OnStart", "game:Update", "game:PostUpdate" and, for each
// contact point, "game:Contact"; the contact rule decides when set.
class TestGame : public Lumora::Game
{
public:
    TestGame(Lumora::LevelFactory* factory, Trace& trace, std::uint32_t startingLevel = 0);

    void OnStart() override;
    void Update(float dt) override;
    void PostUpdate(float dt) override;
    bool OnPhysicsContact(Lumora::GameObject* object, Lumora::GameObject* other, float* coefficient1,
                          float* coefficient2) override;

    std::function<bool(Lumora::GameObject*, Lumora::GameObject*)> contactRule;
    // The coefficients the hook hands back (the default's 0.3 and 0.5).
    float restitution = 0.3f;
    float friction = 0.5f;
    std::function<void(TestGame&)> onUpdate;
    std::function<void(TestGame&)> onPostUpdate;
    // Each frame step's dt, in order.
    std::vector<float> steps;
    bool traceContacts = true;

private:
    Trace& m_Trace;
};

// An actor of one box frame: four segments, each facing out.
Collision2D::CollisionActor* MakeBoxActor(float halfWidth, float halfHeight);

// A game object at `centre` with a moving collision object made from the
// actor and, for a mass above 0, a rigid body under gravity (0, -9.8);
// added to the layer.
Lumora::GameObject* AddBox(Lumora::Layer& layer, Lumora::GameObject* object, Collision2D::CollisionActor* actor,
                           const Math::Vector2D& centre, float mass);

} // namespace GameTest
