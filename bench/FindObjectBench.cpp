// FindObject<T>, the game's look-up of an object by name, over a level of
// three layers of 100 and of 10,000 uniquely named objects each: a name held
// by an object of the last layer (every layer is searched) and a name no
// object has. The look-up is one search of each layer's name index, not a
// scan of its objects: the goal is that a call over 10,000 objects a layer
// takes at most 3 times a call over 100.
//
// Needs a display (it opens the game's window): run it under xvfb-run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Duskvale_GameState.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"

namespace
{

constexpr std::int32_t LayerCount = 3;

std::string ObjectName(std::int32_t layer, std::int32_t index)
{
    return "object" + std::to_string(layer) + "_" + std::to_string(index);
}

// One level: three layers of `count` game objects named "object<layer>_<i>".
class Factory : public Lumora::LevelFactory
{
public:
    explicit Factory(std::int32_t count) : m_Count(count) {}

    std::int32_t GetLevelsCount() override { return 1; }
    Lumora::Level* CreateLevel(std::uint32_t) override
    {
        Lumora::Level* level = LUMORA_NEW Lumora::Level;
        for (std::int32_t l = 0; l < LayerCount; ++l)
        {
            Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(0.0f);
            level->AddLayer(layer);
            for (std::int32_t i = 0; i < m_Count; ++i)
            {
                Lumora::GameObject* object = LUMORA_NEW Lumora::GameObject;
                object->SetName(ObjectName(l, i).c_str());
                layer->AddGameObject(object);
            }
        }
        return level;
    }
    void Reset() override {}
    bool GetLevelIndex(const Core::String&, std::int32_t*) override { return false; }

private:
    std::int32_t m_Count;
};

struct World
{
    explicit World(std::int32_t count)
        : factory(LUMORA_NEW Factory(count)),
          game(LUMORA_NEW Lumora::Game(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0))
    {
        // The first Tick builds the level; its objects are in the layers'
        // name indices from the moment they are added.
        game->Tick();
    }

    Core::SmartPointer<Factory> factory;
    Core::SmartPointer<Lumora::Game> game;
};

// The names asked for in turn, so that one key does not stay in the cache.
constexpr std::size_t NameCount = 64;

void Run(benchmark::State& state, const std::vector<std::string>& names, bool hit)
{
    std::size_t next = 0;
    bool allAsExpected = true;
    for (auto _ : state)
    {
        Lumora::GameObject* found = FindObject<Lumora::GameObject>(names[next]);
        benchmark::DoNotOptimize(found);
        allAsExpected = allAsExpected && ((found != nullptr) == hit);
        next = (next + 1) % NameCount;
    }
    if (!allAsExpected)
        state.SkipWithError(hit ? "a name of the last layer was not found" : "an absent name was found");
}

void BM_FindObjectHitInLastLayer(benchmark::State& state)
{
    const std::int32_t count = std::int32_t(state.range(0));
    World world(count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < NameCount; ++i)
        names.push_back(ObjectName(LayerCount - 1, std::int32_t(i * std::size_t(count) / NameCount)));
    Run(state, names, true);
}

void BM_FindObjectMiss(benchmark::State& state)
{
    World world(std::int32_t(state.range(0)));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < NameCount; ++i)
        names.push_back("absent" + std::to_string(i));
    Run(state, names, false);
}

BENCHMARK(BM_FindObjectHitInLastLayer)->Arg(100)->Arg(10000);
BENCHMARK(BM_FindObjectMiss)->Arg(100)->Arg(10000);

} // namespace
