#pragma once
// A game over the real level factory whose creators' framework calls are
// recorded, for the tests that build level content kind by kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Duskvale_MyLevelFactory.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Math_Scratch.h"
#include "RecordingContentCalls.h"

class ContentBuildFixture : public ::testing::Test
{
protected:
    ContentBuildFixture()
    {
        Math::InitializeScratch();
        factory->SetContentCalls(&calls);
    }
    ~ContentBuildFixture() override
    {
        level = nullptr;
        game = nullptr;
        Math::ShutdownScratch();
    }

    // Builds a kind afresh, as the game's level switch does.
    Lumora::Level* Build(std::uint32_t kind)
    {
        level = nullptr;
        factory->Reset();
        game->ClearCollisionAssets();
        calls.log.clear();
        calls.tags.clear();
        calls.added.clear();
        level = factory->CreateLevel(kind);
        return level.Get();
    }

    // The objects a layer has been given (not started yet), in order.
    static std::vector<Lumora::GameObject*> Objects(Lumora::Layer* layer)
    {
        std::vector<Lumora::GameObject*> objects;
        for (const auto& object : layer->GetPendingAdditions())
            objects.push_back(object.Get());
        return objects;
    }

    // The calls that built the n-th object of this name (from 0): from the
    // call after the previous add to its own add.
    std::vector<std::string> CallsOf(const std::string& name, int nth = 0) const
    {
        std::vector<std::string> segment;
        for (const std::string& line : calls.log)
        {
            segment.push_back(line);
            if (line.rfind("AddGameObject", 0) == 0)
            {
                if (std::find(segment.begin(), segment.end(), "SetName " + name) != segment.end() && nth-- == 0)
                    return segment;
                segment.clear();
            }
        }
        return {};
    }

    RecordingContentCalls calls;
    Core::SmartPointer<MyLevelFactory> factory{LUMORA_NEW MyLevelFactory};
    Core::SmartPointer<Lumora::Game> game{
        LUMORA_NEW Lumora::Game(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0)};
    Core::SmartPointer<Lumora::Level> level;
};
