#pragma once
// TEMPORARY: goes with PlaceholderGame.cpp when the game logic brings the
// real CreateGame.
//
// The stand-in game and its factory of one empty level, declared here so
// that the program's test can run them.

#include <cstdint>

#include "Lumora_Game.h"
#include "Lumora_Level.h"

namespace Placeholder
{

class LevelFactory : public Lumora::LevelFactory
{
public:
    std::int32_t GetLevelsCount() override;
    Lumora::Level* CreateLevel(std::uint32_t index) override;
    void Reset() override;
    bool GetLevelIndex(const Core::String& name, std::int32_t* index) override;
};

// The game's constructor values: 60 frames a second with the limiter on,
// master volume 1, physics velocity scale 15 and 150 solver iterations, the
// title "Duskvale" and the game's icon.
class Game : public Lumora::Game
{
public:
    Game(Lumora::LevelFactory* factory, const Engine::ApplicationSettings& settings);
};

} // namespace Placeholder
