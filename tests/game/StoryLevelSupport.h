#pragma once
// Levels of the story built in code for the tests: the level class under
// test with the frame the game's levels have (LevelTest::AddFrame), the HUD
// set ("caption", "debug", "fadebox", "flicker", "whitebox"), a box room
// (floor y -200, ceiling y 200, walls x -2000 and 2000) and, on request, the
// player "man" as the level builders make it. The test adds the named
// objects its level needs: zones on generated 168 x 168 sheets, plates,
// switches and gates with collision objects, blocks with bodies, sounds.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core_Memory.h"
#include "Duskvale_PlayerBehavior.h"
#include "LevelTestSupport.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Math_Vector2D.h"
#include "PlayerRoom.h"

namespace Collision2D
{
class CollisionActor;
}

namespace StoryTest
{

constexpr int VkEscape = 0x1B;
// Where "man" is put by default: on the floor, left of the origin.
const Math::Vector2D ManStart(-1500.0f, -165.0f);

// What the test's content step is given.
struct Content
{
    LevelTest::Frame frame;
    Lumora::Level* level;
    Lumora::Layer& World() const { return *frame.layer1; }
};

// One frame over a generated sheet of that size, named `animation`.
Lumora::SpriteAnimationList Sheets(int width, int height, const std::string& animation = "SHEET");
void AttachCollision(Lumora::Layer& layer, Lumora::GameObject& object, Collision2D::CollisionActor* actor,
                     bool geometry);
Collision2D::CollisionActor* GameActor(float halfWidth, float halfHeight, std::int32_t userId = 2);

// Adds `object` named `name` at `position` to the layer.
template <class T>
T* Put(Lumora::Layer& layer, T* object, const std::string& name, const Math::Vector2D& position)
{
    object->SetName(Core::String(name));
    object->SetPosition(position);
    layer.AddGameObject(object);
    return object;
}

// A zone of class T over a one-frame 168 x 168 sheet.
template <class T>
T* PutZone(Lumora::Layer& layer, const std::string& name, const Math::Vector2D& position)
{
    return Put(layer, LUMORA_NEW T(Sheets(168, 168)), name, position);
}

// An animation of `frames` frames side by side over a generated sheet (each
// frame width x height) with those delays.
Core::SmartPointer<Lumora::SpriteAnimation> Strip(const std::string& name, int width, int height, int frames,
                                                  const std::vector<float>& delays);


// A box actor of those half sizes owned by the running game: GameActor.
// A sprite with a moving collision object (plane 0, bounding rectangles
// only when `geometry` is false) and no body: it stays where it is put.
template <class T = Lumora::Sprite>
T* PutStill(Lumora::Layer& layer, const std::string& name, const Math::Vector2D& position, float half,
            bool geometry = false, T* object = nullptr)
{
    if (object == nullptr)
        object = LUMORA_NEW T(Sheets(int(half * 2), int(half * 2)));
    AttachCollision(layer, *object, GameActor(half, half), geometry);
    return Put(layer, object, name, position);
}

// The player as the level builders make it, at `position`.
PlayerBehavior* PutMan(Lumora::Layer& layer, const Math::Vector2D& position = ManStart);

// A sound object of a short generated tone.
Lumora::GameObject* PutSound(Lumora::Layer& layer, const std::string& name);
// A jukebox of a generated tone of that length given to the level, playing.
Lumora::JukeBox* GiveJukeBox(Lumora::Level& level, double seconds);

class StoryFixture : public LevelTest::GameFixture
{
protected:
    // Builds a level of class L at `index` (and again at every restart)
    // with the standard frame and HUD, then `content`; starts the game on it.
    template <class L>
    void StartStory(std::uint32_t index, std::function<void(Content&)> content)
    {
        factory->Build = [this, index, content](std::uint32_t built) -> Lumora::Level* {
            if (built != index)
                return PlainLevel(built);
            L* level = LUMORA_NEW L;
            Content parts{LevelTest::AddFrame(level, index), level};
            AddStandardSet(parts);
            if (content)
                content(parts);
            return level;
        };
        StartGame(index);
    }
    // Frames until the level's start-up machine is done (at most 30).
    void UntilInitialised();
    // The object of that name and class in the current level.
    template <class T>
    T* Find(const std::string& name) const;

    // The index of the level the game runs.
    std::int32_t LevelIndex() const { return game->GetCurrentLevelIndex(); }

private:
    void AddStandardSet(Content& parts);
    // What the game goes on to: a level with the frame and nothing else.
    static Lumora::Level* PlainLevel(std::uint32_t index);
};

} // namespace StoryTest

#include "Duskvale_GameState.h"

template <class T>
T* StoryTest::StoryFixture::Find(const std::string& name) const
{
    return FindObject<T>(name);
}
