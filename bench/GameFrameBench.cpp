// The game's frame step without presentation (no buffer swap, no frame
// limiter), over 100, 500 and 2,000 moving sprites that each carry a moving
// collision object and a rigid body; then the framework's own passes timed
// apart on the same world. "per_object" is the time of one frame divided by
// the number of objects: the goal is that it stays within 1.5 times from the
// smallest world to the largest.
//
// BM_FrameStepCounted runs a fixed number of frames and, under callgrind
// started with --collect-atstart=no, collects only inside them (see
// bench/callgrind_game_frame.sh); elsewhere it times like BM_FrameStep.
//
// Needs a display (it opens the game's window): run it under xvfb-run.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_Utilities.h"
#include "Core_Clock.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sprite.h"
#include "Physics_MassProperties.h"
#include "Physics_PhysicsEngine.h"

namespace
{

double g_Now = 0.0;
double ReadClock()
{
    return g_Now;
}

Collision2D::CollisionActor* MakeBoxActor(float half)
{
    using Math::Vector2D;
    Collision2D::CollisionActor* actor = LUMORA_NEW Collision2D::CollisionActor();
    Collision2D::CollisionAnimation* animation = LUMORA_NEW Collision2D::CollisionAnimation();
    Collision2D::CollisionFrame* frame = LUMORA_NEW Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::LumRect(half, -half, half, -half), true);
    frame->AddCollisionLineSegment(Vector2D(half, -half), Vector2D(-half, -half), 1, true);
    frame->AddCollisionLineSegment(Vector2D(-half, -half), Vector2D(-half, half), 2, true);
    frame->AddCollisionLineSegment(Vector2D(-half, half), Vector2D(half, half), 3, true);
    frame->AddCollisionLineSegment(Vector2D(half, half), Vector2D(half, -half), 4, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

// One level: a layer of `count` boxes on a square grid, 40 units apart, each
// with a body and no gravity.
class Factory : public Lumora::LevelFactory
{
public:
    explicit Factory(std::int32_t count) : m_Count(count) {}

    std::int32_t GetLevelsCount() override { return 1; }
    Lumora::Level* CreateLevel(std::uint32_t) override
    {
        Collision2D::CollisionActor* actor = MakeBoxActor(8.0f);
        Lumora::GetGame()->AddCollisionAssets(actor);
        Lumora::Level* level = LUMORA_NEW Lumora::Level;
        Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetCollisionProperties(Math::Vector2D(-1200.0f, -1200.0f), 2400, 2400, 100);
        level->AddLayer(layer);
        std::int32_t side = 1;
        while (side * side < m_Count)
            ++side;
        for (std::int32_t i = 0; i < m_Count; ++i)
        {
            Lumora::Sprite* object = LUMORA_NEW Lumora::Sprite(Lumora::SpriteAnimationList());
            object->SetCollisionActorIndex(0);
            object->SetPosition(float(i % side) * 40.0f - 900.0f, float(i / side) * 40.0f - 900.0f);
            Collision2D::DynamicObject* moving = LUMORA_NEW Collision2D::DynamicObject();
            moving->SetZCollision(0);
            moving->SetCanCollid(0, true);
            moving->SetCollisionType(1);
            moving->SetCollisionThickness(4.0f);
            moving->AddCollisionData(actor, 0, 0);
            object->AddCollision(moving, layer->GetCollisionId());
            object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 0.0f, Math::Vector2D()), 0);
            layer->AddGameObject(object);
            objects.push_back(object);
        }
        return level;
    }
    void Reset() override {}
    bool GetLevelIndex(const Core::String&, std::int32_t*) override { return false; }

    std::vector<Lumora::Sprite*> objects;

private:
    std::int32_t m_Count;
};

// The objects swing back and forth: every second the velocity turns round.
class BenchGame : public Lumora::Game
{
public:
    BenchGame(Factory* factory)
        : Lumora::Game(factory, Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0), m_Factory(factory)
    {
        GetPhysicsEngine()->SetScale(15.0f);
        GetPhysicsEngine()->SetAccuracy(150);
    }
    void Update(float) override
    {
        const float speed = (m_Frame++ / 60) % 2 == 0 ? 2.0f : -2.0f;
        for (Lumora::Sprite* object : m_Factory->objects)
            object->SetVelocity(Math::Vector2D(speed, 0.5f * speed));
    }

private:
    Factory* m_Factory;
    int m_Frame = 0;
};

struct World
{
    explicit World(std::int32_t count) : factory(LUMORA_NEW Factory(count)), game(LUMORA_NEW BenchGame(factory.Get()))
    {
        Core::SetClockSource(&ReadClock);
        // The first Tick builds the level, the second measures the first
        // frame's time, the third starts the objects.
        Tick();
        Tick();
        Tick();
    }
    ~World() { Core::SetClockSource(&Core::GetTimePerformanceCounter); }
    void Tick()
    {
        game->Tick();
        g_Now += 1000.0 / 60.0;
    }

    Core::SmartPointer<Factory> factory;
    Core::SmartPointer<BenchGame> game;
};

constexpr float FrameTime = 1.0f / 60.0f;

void PerObject(benchmark::State& state)
{
    state.counters["per_object"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_FrameStep(benchmark::State& state)
{
    World world(std::int32_t(state.range(0)));
    for (auto _ : state)
        world.Tick();
    PerObject(state);
}

// A fixed count of frames, each collected on its own under callgrind.
constexpr int CountedFrames = 120;

void BM_FrameStepCounted(benchmark::State& state)
{
    World world(std::int32_t(state.range(0)));
    for (auto _ : state)
    {
        CALLGRIND_TOGGLE_COLLECT;
        world.Tick();
        CALLGRIND_TOGGLE_COLLECT;
    }
    PerObject(state);
}

void BM_LevelPasses(benchmark::State& state)
{
    World world(std::int32_t(state.range(0)));
    Lumora::Level* level = world.game->GetCurrentLevel();
    for (auto _ : state)
    {
        level->UpdateLayers(FrameTime);
        level->PreUpdateObjects(FrameTime);
        level->PostUpdateObjects(FrameTime);
    }
    PerObject(state);
}

void BM_UpdateTransforms(benchmark::State& state)
{
    World world(std::int32_t(state.range(0)));
    Lumora::Level* level = world.game->GetCurrentLevel();
    for (auto _ : state)
        level->UpdateTransforms();
    PerObject(state);
}

void BM_PhysicsAndCollision(benchmark::State& state)
{
    World world(std::int32_t(state.range(0)));
    Physics2D::PhysicsEngine* physics = world.game->GetPhysicsEngine();
    Collision2D::CollisionEngine* collision = world.game->GetCollisionEngine();
    for (auto _ : state)
    {
        physics->Update(FrameTime);
        collision->Update(FrameTime);
        physics->PostCollisionUpdate(FrameTime);
    }
    PerObject(state);
}

BENCHMARK(BM_FrameStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStepCounted)->Arg(100)->Arg(500)->Arg(2000)->Iterations(CountedFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelPasses)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateTransforms)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsAndCollision)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
