#pragma once
// The room the player tests run in: the real game (MyGame) stepped with
// dt = 1/60, keys from the fake input source, sound that plays by the game's
// time (GameTest::GameSound), and a level of kind 2 (whose contact rules give
// "man" restitution 0.01 and friction 1) built as a box room: floor at y -200
// and ceiling at y 200 (user id 0), walls at x -2000 and 2000 (user id 1),
// read from a static-collision file the fixture writes. "man" is built the
// way the level builders build it; "whitebox" (hidden, transparent) and
// "caption" are there too, and a probe that ticks after "man" records its
// body's world velocity before each physics step.
//
// Contacts the collision pass cannot place are staged by hand: the Stage
// functions write into an object's collision results, as the collision
// update would, and the test then calls the player's operations directly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Collision_Utilities.h"
#include "Core_SmartPointer.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayerBehavior.h"
#include "FakeInputSource.h"
#include "GameSound.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Math_Vector2D.h"

namespace PlayerTest
{

// Virtual keys of the player's engine keys.
constexpr int VkSpace = 0x20;
constexpr int VkLeft = 0x25;
constexpr int VkUp = 0x26;
constexpr int VkRight = 0x27;
constexpr int VkDown = 0x28;

constexpr float FrameTime = 1.0f / 60.0f;
// The game's physics velocity scale: world units per second per body unit.
constexpr float VelocityScale = 15.0f;
// Where the player starts, and where it rests on the floor (its box is 70
// high, the floor at -200).
const Math::Vector2D StartPosition(-1500.0f, -150.0f);

// A folder of the test's own under /tmp, removed with its files.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return m_Path; }
    // Writes the file; its path.
    std::string Write(const std::string& name, const std::string& content);

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

// A box actor of those half sizes, every side a segment with that user id,
// the same box in every frame of every animation.
Collision2D::CollisionActor* MakeBoxActor(float halfWidth, float halfHeight, std::int32_t userId,
                                          int animations = 1, int frames = 1);

// Ticks after the object it watches (objects tick in id order) and records
// that object's body velocity in world units.
class Probe : public Lumora::GameObject
{
public:
    explicit Probe(Lumora::GameObject* watched_) : watched(watched_) {}
    void Update(float dt) override;

    Lumora::GameObject* watched;
    std::vector<Math::Vector2D> velocities;
};

// Called, when set, at the start of every frame step's object updates,
// before "man" updates: drives a test object.
class Driver : public Lumora::GameObject
{
public:
    void Update(float dt) override
    {
        if (step)
            step(dt);
    }
    std::function<void(float)> step;
};

// The game with its frame step open to the test.
class RoomGame : public MyGame
{
public:
    using MyGame::MyGame;
    void Step(float dt) { FrameStep(dt); }
};

// Kind 2 is the room; the level's start empties the body lists and sets
// gravity (0, 0), as the level base does.
class RoomFactory : public MyLevelFactory
{
public:
    explicit RoomFactory(std::string staticFile, std::string sheetFolder);
    Lumora::Level* CreateLevel(std::uint32_t index) override;

    // Runs after the room's own content, in the room's "layer1".
    std::function<void(Lumora::Layer&)> extraContent;
    Lumora::Layer* room = nullptr;
    int roomBuilds = 0;

private:
    std::string m_StaticFile;
    std::string m_SheetFolder;
};

class Room : public ::testing::Test
{
protected:
    Room();
    ~Room() override;

    // Builds the room (the first Tick) and runs its first frame step.
    // `extra` adds objects to "layer1" before it starts.
    void Start(std::function<void(Lumora::Layer&)> extra = nullptr);
    // One frame step with exactly these virtual keys down.
    void Frame(const std::vector<int>& down = {});
    // Frames with these keys until `done` holds (checked after each frame),
    // at most `limit`; the number of frames run.
    int FramesUntil(const std::function<bool()>& done, int limit, const std::vector<int>& down = {});

    // The world velocity the probe recorded in the last frame step.
    Math::Vector2D LastProbe() const;
    std::string State() const { return man->playerSM->GetCurrentStateName().ToStdString(); }
    std::string GravityState() const { return man->gravitySM->GetCurrentStateName().ToStdString(); }
    // Every force of the player's body: (direction, magnitude) of gravity
    // forces; other kinds count with magnitude -1.
    struct ForceView
    {
        Math::Vector2D direction;
        float magnitude;
    };
    std::vector<ForceView> Forces(const Lumora::GameObject& object) const;

    InputTest::FakeInputSource keys;
    TemporaryFolder folder;
    // Made before the game, gone after it.
    GameTest::GameSound sound;
    Core::SmartPointer<RoomFactory> factory;
    Core::SmartPointer<RoomGame> game;
    Lumora::Layer* layer = nullptr;
    PlayerBehavior* man = nullptr;
    Probe* probe = nullptr;
    Lumora::Sprite* whitebox = nullptr;
    GUICaption* caption = nullptr;
    Collision2D::CollisionActor* manActor = nullptr;
    Collision2D::CollisionActor* blockActor = nullptr;
};

// "man" as the level builders make him, before he is placed: the five
// animations over the sheets "MAN_IDLE.bmp" ... "MAN_DIE.bmp" of the folder
// (two frames of 0.1 s each), showing and playing "MAN_IDLE".
PlayerBehavior* MakeBuiltPlayer(const std::string& sheetFolder);

// Names the object, places it, gives it a moving collision object over the
// actor (plane 0, collision type 1, update on idle, thickness 4) and a body
// (of that mass, inertia 0, Euler; mass 0 never moves) without forces, and
// adds it to the layer.
void PlaceMoving(Lumora::Layer& layer, Lumora::GameObject* object, const char* name,
                 const Math::Vector2D& position, Collision2D::CollisionActor* actor, float mass = 1.0f);

// --- staged contacts ------------------------------------------------------------------

// One segment record of a geometric contact.
struct StagedSegment
{
    std::uint32_t userId;
    Math::Vector2D normal;
};

// Empties the object's collision results.
void ClearContacts(Lumora::GameObject& object);
// Adds a geometric contact with `other` (by its collision id) holding these
// segment records.
void StageObjectContact(Lumora::GameObject& object, const Lumora::GameObject& other,
                        const std::vector<StagedSegment>& segments);
// Adds a static segment contact with that user id and first normal.
void StageStaticSegment(Lumora::GameObject& object, std::uint32_t userId, const Math::Vector2D& normal);

} // namespace PlayerTest
