// The collision engine's per-frame pass on generated layers: moving boxes
// over a 20 x 15 grid of cells of 100 with static segments, by the number of
// moving objects, by the number of static segments, and as a pile crowded
// into a few cells. Only CollisionEngine::Update is timed; the new poses of
// each frame are set outside the timing.
//
// Tile maps: one moving object against maps of 16^2, 256^2 and 1024^2 cells,
// by its bounds (a box over 4 x 4 cells) and by 8 hot spots, and the per-pass
// animation of 1,000 tiles. The test touches only the cells along the box's
// edges or under its hot spots: its time per call must stay within 1.5x from
// the smallest map to the largest, and a box far larger than the map costs
// no more than the map's own edges.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Collision_Engine.h"
#include "Collision_TileMap.h"
#include "Core_MemoryFile.h"

namespace
{

using namespace Collision2D;
using Math::Vector2D;

constexpr float kWorldWidth = 2000.0f;
constexpr float kWorldHeight = 1500.0f;

// A layer of moving boxes and static segments, and the paths the boxes follow.
class Scene
{
public:
    // `area` limits where boxes start (a pile crowds them into a corner).
    Scene(int movers, int segments, float areaWidth, float areaHeight) : m_Random(2024)
    {
        m_Actor = MakeBoxActor(12.0f, 12.0f);
        m_Engine.AddLayer();
        m_Engine.SetCollisionProperties(0, Vector2D(0, 0), int32_t(kWorldWidth), int32_t(kWorldHeight), 100);
        std::uniform_real_distribution<float> x(0, kWorldWidth), y(0, kWorldHeight), unit(0, 1);
        for (int i = 0; i < segments; ++i)
        {
            const Vector2D a(x(m_Random), y(m_Random));
            const float angle = unit(m_Random) * 6.2831853f, length = 20 + 130 * unit(m_Random);
            const Vector2D b = a + Vector2D(std::cos(angle), std::sin(angle)) * length;
            StaticCollisionLineSegment* segment = LUMORA_NEW StaticCollisionLineSegment();
            segment->SetLineSegment(LUMORA_NEW Math::LineSegment2D(a, b));
            m_Engine.AddCollisionObject(segment, 0, Vector2D());
        }
        for (int i = 0; i < movers; ++i)
        {
            DynamicObject* object = LUMORA_NEW DynamicObject();
            object->AddCollisionData(m_Actor, 0, 0);
            object->SetCollisionType(i % 4 == 0 ? 0 : 1);
            object->SetCollisionThickness(4);
            object->SetUpdateOnIdle(true);
            object->SetCanCollid(0, true);
            const Vector2D start(20 + (areaWidth - 40) * unit(m_Random), 20 + (areaHeight - 40) * unit(m_Random));
            m_Engine.AddCollisionObject(object, 0, start);
            object->ResetOldState();
            m_Objects.push_back(object);
            m_Velocities.push_back(Vector2D(unit(m_Random) * 8 - 4, unit(m_Random) * 8 - 4));
        }
    }

    ~Scene()
    {
        m_Engine.Clear();
        DeleteActorTree(m_Actor);
    }

    // Moves every box one frame along its path, bouncing off the world's edges.
    void Advance()
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            Vector2D position = m_Objects[i]->GetPosition() + m_Velocities[i];
            if (position.x < 20 || position.x > kWorldWidth - 20)
                m_Velocities[i].x = -m_Velocities[i].x;
            if (position.y < 20 || position.y > kWorldHeight - 20)
                m_Velocities[i].y = -m_Velocities[i].y;
            m_Objects[i]->SetPosition(position);
        }
    }

    void Update() { m_Engine.Update(1.0f / 60.0f); }

    size_t Contacts() const
    {
        size_t contacts = 0;
        for (const DynamicObject* object : m_Objects)
        {
            const CollisionResults& r = object->GetCollisionResults();
            contacts += size_t(r.brectCount + r.dgeoCount + r.circleCount + r.lineSegmentCount);
        }
        return contacts;
    }

private:
    static CollisionActor* MakeBoxActor(float halfWidth, float halfHeight)
    {
        CollisionFrame* frame = LUMORA_NEW CollisionFrame();
        frame->SetBoundingRectangle(LumRect(halfHeight, -halfWidth, halfWidth, -halfHeight), true);
        // Clockwise with y up, so that every left normal faces out.
        const Vector2D corners[4] = {Vector2D(halfWidth, -halfHeight), Vector2D(-halfWidth, -halfHeight),
                                     Vector2D(-halfWidth, halfHeight), Vector2D(halfWidth, halfHeight)};
        for (int i = 0; i < 4; ++i)
            frame->AddCollisionLineSegment(corners[i], corners[(i + 1) % 4], i + 1, true);
        CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
        animation->AddCollisionFrame(frame);
        CollisionActor* actor = LUMORA_NEW CollisionActor();
        actor->AddCollisionAnimation(animation);
        return actor;
    }

    std::mt19937 m_Random;
    CollisionActor* m_Actor = nullptr;
    CollisionEngine m_Engine;
    std::vector<DynamicObject*> m_Objects;
    std::vector<Vector2D> m_Velocities;
};

void Run(benchmark::State& state, int movers, int segments, float areaWidth, float areaHeight)
{
    Scene scene(movers, segments, areaWidth, areaHeight);
    size_t contacts = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Advance();
        state.ResumeTiming();
        scene.Update();
        state.PauseTiming();
        contacts += scene.Contacts();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(movers);
    state.counters["segments"] = double(segments);
    // Time per moving object and pass.
    state.counters["per_object"] =
        benchmark::Counter(double(movers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["contacts_per_pass"] = benchmark::Counter(double(contacts), benchmark::Counter::kAvgIterations);
}

// (a) By the number of moving objects, 300 static segments.
void ByMovingObjects(benchmark::State& state)
{
    Run(state, int(state.range(0)), 300, kWorldWidth, kWorldHeight);
}
BENCHMARK(ByMovingObjects)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// (b) By the number of static segments, 50 moving objects.
void ByStaticSegments(benchmark::State& state)
{
    Run(state, 50, int(state.range(0)), kWorldWidth, kWorldHeight);
}
BENCHMARK(ByStaticSegments)->Arg(100)->Arg(1000)->Arg(2999)->Unit(benchmark::kMicrosecond);

// (c) A pile: the boxes start crowded into four cells (they spread as they
// move, bouncing off the world's edges).
void Pile(benchmark::State& state)
{
    Run(state, int(state.range(0)), 300, 200.0f, 200.0f);
}
BENCHMARK(Pile)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// A game-sized layer: about 40 moving objects and 300 static segments; the
// target is under 5 % of a 16.7 ms frame.
void GameSizedLayer(benchmark::State& state)
{
    Run(state, 40, 300, kWorldWidth, kWorldHeight);
}
BENCHMARK(GameSizedLayer)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Tile maps

// A square map of cells of 32 built through its stream form: `tiles` tiles
// of three frames each (every tile animated), one cell in three used.
TileMap* MakeTileMap(int32_t side, int32_t tiles)
{
    Core::MemoryFile file;
    file.WriteValue<int32_t>(KindTileMap);
    file.WriteValue<int32_t>(2);
    file.WriteValue<int32_t>(1);
    LumRect(float(side * 32), 0, float(side * 32), 0).Save(file);
    Vector2D(0, 0).Write(file);
    file.WriteValue<uint8_t>(0);
    for (int32_t value : {32, side * 32, side * 32, side, side, tiles})
        file.WriteValue(value);
    for (int32_t t = 0; t < tiles; ++t)
    {
        file.WriteValue<uint32_t>(3);
        for (int32_t f = 0; f < 3; ++f)
        {
            file.WriteValue<int32_t>(f);
            file.WriteValue<float>(0.05f * float(1 + (t + f) % 4));
            file.WriteValue<uint8_t>(uint8_t(t + f));
        }
        file.WriteValue<int32_t>(0);
        file.WriteValue<float>(0.0f);
        file.WriteValue<uint8_t>(1);
    }
    for (int32_t c = 0; c < side; ++c)
        for (int32_t r = 0; r < side; ++r)
        {
            const bool used = (c + r) % 3 == 0;
            file.WriteValue<int32_t>(used ? (c * 7 + r) % tiles : -1);
            file.WriteValue<uint8_t>(used ? 1 : 0);
        }
    TileMap* map = LUMORA_NEW TileMap();
    map->Load(file);
    map->Update(0.0f);
    return map;
}

// A box (4 x 4 cells of 32 for half sizes of 64) with 8 hot spots on an
// ellipse inside it.
CollisionActor* MakeProbeActor(float halfWidth, float halfHeight)
{
    CollisionFrame* frame = LUMORA_NEW CollisionFrame();
    frame->SetBoundingRectangle(LumRect(halfHeight, -halfWidth, halfWidth, -halfHeight), true);
    for (int i = 0; i < 8; ++i)
    {
        const float angle = float(i) * 0.785398f;
        frame->AddCollisionHotSpot(Vector2D(std::cos(angle) * halfWidth, std::sin(angle) * halfHeight), true);
    }
    CollisionAnimation* animation = LUMORA_NEW CollisionAnimation();
    animation->AddCollisionFrame(frame);
    CollisionActor* actor = LUMORA_NEW CollisionActor();
    actor->AddCollisionAnimation(animation);
    return actor;
}

// One moving object crossing a cell corner in the middle of the map, tested
// again and again; only the test is timed, its record emptied between calls.
void TileMapTest(benchmark::State& state, bool byBounds, float halfWidth)
{
    const int32_t side = int32_t(state.range(0));
    TileMap* map = MakeTileMap(side, 8);
    CollisionActor* actor = MakeProbeActor(halfWidth, 64.0f);
    DynamicObject object;
    object.AddCollisionData(actor, 0, 0);
    object.SetBoundingRectangleCheckingTileMap(byBounds);
    const float middle = float(side / 2 * 32);
    object.SetOldPosition(Vector2D(middle - 3, middle - 3));
    object.SetPosition(Vector2D(middle + 3, middle + 2));
    object.PrepareStep();
    CollisionResults& results = object.GetCollisionResults();
    size_t entries = 0;
    for (auto _ : state)
    {
        map->TestDynamicObject(object, 0);
        TMAP_C& record = results.tileMapContacts[0];
        entries += record.currentNewIdsNumber + record.currentStaticIdsNumber;
        record.currentNewIdsNumber = record.currentStaticIdsNumber = 0;
        results.tileMapCount = 0;
    }
    state.counters["cells"] = double(side) * double(side);
    state.counters["entries_per_test"] = benchmark::Counter(double(entries), benchmark::Counter::kAvgIterations);
    delete map;
    DeleteActorTree(actor);
}

void TileMapBoxOf4x4Cells(benchmark::State& state)
{
    TileMapTest(state, true, 64.0f);
}
BENCHMARK(TileMapBoxOf4x4Cells)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kNanosecond);

void TileMap8HotSpots(benchmark::State& state)
{
    TileMapTest(state, false, 64.0f);
}
BENCHMARK(TileMap8HotSpots)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kNanosecond);

// A box of 4 cells' height and a million units' width: its top and bottom
// edges run through the map, and their walks are clipped to the grid.
void TileMapBoxFarLargerThanTheMap(benchmark::State& state)
{
    TileMapTest(state, true, 500000.0f);
}
BENCHMARK(TileMapBoxFarLargerThanTheMap)->Arg(16)->Arg(256)->Unit(benchmark::kNanosecond);

// The per-pass animation of 1,000 tiles of three frames.
void TileMapUpdate1000Tiles(benchmark::State& state)
{
    TileMap* map = MakeTileMap(64, 1000);
    for (auto _ : state)
        map->Update(1.0f / 60.0f);
    state.counters["tiles"] = double(map->GetTileCount());
    delete map;
}
BENCHMARK(TileMapUpdate1000Tiles)->Unit(benchmark::kMicrosecond);

} // namespace
