#pragma once
// Fixtures of the trigger and platform tests: the game over its own level
// factory, stepped frame by frame with dt 1/60 through its real frame step,
// its sound playing by the game's time (GameTest::GameSound); one-frame
// sprite sheets, tones and path files written by the test.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core_SmartPointer.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "GameSound.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Math_Vector2D.h"
#include "PlayerRoom.h"

namespace Collision2D
{
class CollisionActor;
}

namespace TriggerTest
{

// Gives the object a moving collision object of that actor in the layer
// (tested when idle; collision type 0 gives bounding-rectangle contacts
// only, 1 shape contacts); a mass above 0 adds a rigid body, `gravity` a force of
// 9.8 down, as the level builders give the player. Before the object joins
// the layer.
void AddBody(Lumora::Layer& layer, Lumora::GameObject& object, Collision2D::CollisionActor* actor, float mass,
             bool gravity, std::uint8_t collisionType = 1);

constexpr float kDt = 1.0f / 60.0f;

// The game whose frame step the test calls with a fixed dt (the player
// tests' own).
using SteppedGame = PlayerTest::RoomGame;

// A folder of its own for the test's files, as an engine path.
std::string TemporaryFolder();

// An animation of one frame over a generated sheet of that size (a plain
// picture; sheets of one size are shared).
Core::SmartPointer<Lumora::SpriteAnimation> Sheet(int width, int height);
Lumora::SpriteAnimationList OneFrameSheet(int width = 168, int height = 168);

// A mono 16-bit WAV of a tone, `seconds` long; returns its engine path.
std::string WriteTone(const std::string& name, double seconds);

// A path file of these points beside the test program, under
// "\Resources\Paths\MovingPlatform_" + name. The file is replaced whole (a
// reader in another test never sees it half written), so every test that
// writes a name must write the same points.
void WritePlatformPath(const std::string& name, const std::vector<Math::Vector2D>& points);
// A path file of these points at an engine path of the test's folder.
std::string WritePathFile(const std::string& name, const std::vector<Math::Vector2D>& points);

// The game (windowed, frames as fast as they go) with its first level built:
// the frame of the level at `levelIndex` (layers HUD, "layer1", "layer2").
class GameFixture : public ::testing::Test
{
protected:
    explicit GameFixture(std::uint32_t levelIndex = 2);
    ~GameFixture() override;

    // One frame step of kDt.
    void Frame();
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The world layer of the level ("layer1").
    Lumora::Layer& World();
    // Adds the object, named, at the position, to the world layer.
    template <class T>
    T* Place(T* object, const std::string& name, const Math::Vector2D& position)
    {
        object->SetName(name);
        object->SetPosition(position);
        World().AddGameObject(object);
        return object;
    }
    // The object, named, at the position, with a body (AddBody), added to
    // the world layer.
    template <class T>
    T* PlaceBody(T* object, const std::string& name, const Math::Vector2D& position,
                 Collision2D::CollisionActor* actor, float mass, bool gravity, std::uint8_t collisionType = 1)
    {
        object->SetName(name);
        object->SetPosition(position);
        AddBody(World(), *object, actor, mass, gravity, collisionType);
        World().AddGameObject(object);
        return object;
    }
    // A plain sprite "man" over a one-frame sheet.
    Lumora::Sprite* PlaceMan(const Math::Vector2D& position);

    // Made before the game, gone after it.
    GameTest::GameSound sound;
    Core::SmartPointer<MyLevelFactory> factory;
    Core::SmartPointer<SteppedGame> game;
};

} // namespace TriggerTest
