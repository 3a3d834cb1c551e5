#pragma once
// A game whose levels the test builds: the real MyGame (its hot keys, contact
// rules and level names), a factory that asks the test for the level of each
// index, frames of exactly 1/60 s, keys and mouse buttons from the fake input
// source, and sound that plays by the game's time (GameTest::GameSound).
// Each built level gets the frame the game's levels have: the HUD layer,
// "layer1" and "layer2", the camera "camera0" (a GameCamera) in "layer2" and
// one viewport through it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core_SmartPointer.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "FakeInputSource.h"
#include "GameSound.h"
#include "Lumora_Level.h"

class GameCamera;

namespace Lumora
{
class GameObject;
class Layer;
class Sprite;
} // namespace Lumora

namespace LevelTest
{

constexpr float Dt = 1.0f / 60.0f;

// The frame step at a fixed dt.
class TestGame : public MyGame
{
public:
    using MyGame::MyGame;
    void Step(float dt) { FrameStep(dt); }
};

// Asks Build for every level; a level Build leaves null comes from the
// game's own factory.
class TestFactory : public MyLevelFactory
{
public:
    Lumora::Level* CreateLevel(std::uint32_t index) override;
    std::function<Lumora::Level*(std::uint32_t index)> Build;
    int builds = 0;
};

// The layers and camera of the last level built by AddFrame.
struct Frame
{
    Lumora::Layer* hud = nullptr;
    Lumora::Layer* layer1 = nullptr;
    Lumora::Layer* layer2 = nullptr;
    GameCamera* camera = nullptr;
};

// Names the level after the factory's name of `index` and gives it the
// frame above.
Frame AddFrame(Lumora::Level* level, std::uint32_t index);

// A sprite without animations at (x, y) with that name and opacity.
Lumora::Sprite* MakeSprite(const std::string& name, float x, float y, float opacity = 1.0f);

class GameFixture : public ::testing::Test
{
protected:
    GameFixture();
    ~GameFixture() override;

    // Makes the game starting at `index` and runs its first pass, which
    // builds and starts that level (no frame step).
    void StartGame(std::uint32_t index);
    // One frame step of 1/60 s with exactly these virtual keys and mouse
    // buttons (PAL virtual keys) down.
    void Step(const std::vector<int>& down = {});
    // That many frame steps without input.
    void Steps(int count);

    // The current level as its class, or null.
    template <class T>
    T* Current() const
    {
        return game ? dynamic_cast<T*>(game->GetCurrentLevel()) : nullptr;
    }

    InputTest::FakeInputSource input;
    // Made before the game, gone after it.
    GameTest::GameSound sound;
    Core::SmartPointer<TestFactory> factory;
    Core::SmartPointer<TestGame> game;
};

} // namespace LevelTest
