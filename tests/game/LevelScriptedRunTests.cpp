// The player's room as a level built on the level base, run frame by frame
// through the real game: the start-up and the music rising, death on spikes
// and the restart, falling spikes, the checkpoint restore, and the exit with
// its fade and hand-over. The room's files (static geometry, sheets) are
// those of the player's room fixture; the level here adds "fadebox",
// "flicker", "door", "spikes", "falling_spikes3", the sound "door_opening",
// the follow camera "camera0" and a jukebox playing a generated tone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "Duskvale_TitleLevel.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Sound.h"
#include "Lumora_SpriteAnimation.h"
#include "Lumora_Viewport.h"
#include "Physics_Forces.h"
#include "PlayerRoom.h"

namespace
{

using namespace PlayerTest;

constexpr int VkF11 = 0x7A;

// A mono 16-bit PCM WAV of a 440 Hz sine.
std::string ToneWav(double seconds)
{
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = std::uint32_t(seconds * rate);
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(char((value >> (8 * i)) & 0xFF));
    };
    bytes += "RIFF";
    put(36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put(std::uint32_t(std::int16_t(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate))) & 0xFFFF, 2);
    return bytes;
}

// Where the level's objects stand, on the floor of the room (y -200).
struct Layout
{
    Math::Vector2D start = StartPosition; // the player's
    float spikesX = 1800.0f;
    float doorX = 1800.0f;
};

// Counts the level ends and records what the start had done when it came
// to its last hook.
class RoomLevel : public BaseLevel
{
public:
    void OnLevelEnd() override { ++levelEnds; }
    void SetupCheckpointTriggers() override
    {
        if (camera != nullptr)
            cameraAtSetup = camera->GetPosition();
    }
    int levelEnds = 0;
    Math::Vector2D cameraAtSetup;
};

// Kind 2 is the room as a level built on the level base; the other kinds
// are the game's own stand-ins.
class LevelRoomFactory : public MyLevelFactory
{
public:
    LevelRoomFactory(std::string folder) : m_Folder(std::move(folder)) {}

    Lumora::Level* CreateLevel(std::uint32_t index) override
    {
        if (index == 2)
        {
            ++builds;
            return Fill(LUMORA_NEW RoomLevel, "level1");
        }
        if (index == 1)
            return Fill(LUMORA_NEW TitleLevel, "title");
        return MyLevelFactory::CreateLevel(index);
    }

    Layout layout;
    int builds = 0;

private:
    // The room's frame and content in the level.
    BaseLevel* Fill(BaseLevel* level, const std::string& name)
    {
        level->SetName(name.c_str());
        Lumora::Layer* hud = LUMORA_NEW Lumora::Layer(0.0f);
        hud->SetName((name + "_HUD").c_str());
        Lumora::Layer* room = LUMORA_NEW Lumora::Layer(0.0f);
        room->SetName("layer1");
        room->SetCollisionProperties(Math::Vector2D(-2100.0f, -300.0f), 4200, 600, 100);
        Lumora::Layer* far = LUMORA_NEW Lumora::Layer(724.26398f);
        far->SetName("layer2");
        GameCamera* camera = LUMORA_NEW GameCamera(45.0f);
        camera->SetName("camera0");
        far->AddGameObject(camera);
        Lumora::Viewport* view = LUMORA_NEW Lumora::Viewport(0, 0, 800, 600);
        view->SetCamera(camera);
        level->AddLayer(hud);
        level->AddLayer(room);
        level->AddLayer(far);
        level->AddViewport(view);
        room->ReadStaticCollision((m_Folder + "/room.txt").c_str());

        GUICaption* caption = LUMORA_NEW GUICaption("", "");
        caption->SetName("caption");
        caption->SetOpacity(1.0f);
        hud->AddGameObject(caption);
        hud->AddGameObject(Overlay("whitebox", 0.0f, false));
        hud->AddGameObject(Overlay("fadebox", 1.0f, true));
        hud->AddGameObject(Overlay("flicker", 0.7f, true));

        // "man" as the level builders make it.
        PlayerBehavior* man = MakeBuiltPlayer(m_Folder);
        PlaceMoving(*room, man, "man", layout.start, Actor(12.0f, 35.0f, 5, 5, 2));
        man->AddForce(LUMORA_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));

        // The spikes and the door are met by bounding rectangles (collision
        // type 0): the player passes into them.
        room->AddGameObject(Still(*room, "spikes", Math::Vector2D(layout.spikesX, -175.0f), 0));
        room->AddGameObject(Still(*room, "door", Math::Vector2D(layout.doorX, -150.0f), 0));
        room->AddGameObject(Still(*room, "falling_spikes3", Math::Vector2D(0.0f, 150.0f), 1));

        Lumora::Sound* door = LUMORA_NEW Lumora::Sound((m_Folder + "/door.wav").c_str(), 0, 1.0f, false, 0.0f, true);
        door->SetName("door_opening");
        room->AddGameObject(door);

        Lumora::JukeBox* jukebox = LUMORA_NEW Lumora::JukeBox(Core::StringVector{(m_Folder + "/music.wav").c_str()});
        level->CreateJukeBox(jukebox);
        jukebox->PlayMusic(0);
        return level;
    }

    Collision2D::CollisionActor* Actor(float halfWidth, float halfHeight, std::int32_t userId, int animations = 1,
                                       int frames = 1)
    {
        Collision2D::CollisionActor* actor = MakeBoxActor(halfWidth, halfHeight, userId, animations, frames);
        Lumora::GetGame()->AddCollisionAssets(actor);
        return actor;
    }
    Lumora::SpriteAnimationList White() const
    {
        Lumora::SpriteAnimationList sheets;
        sheets.push_back(LUMORA_NEW Lumora::SpriteAnimation((m_Folder + "/WHITE.bmp").c_str(), 1, 1, {1.0f}));
        return sheets;
    }
    Lumora::Sprite* Overlay(const char* name, float opacity, bool visible) const
    {
        Lumora::Sprite* sprite = LUMORA_NEW Lumora::Sprite(White());
        sprite->SetName(name);
        sprite->SetOpacity(opacity);
        sprite->SetVisible(visible);
        return sprite;
    }
    // A sprite with a moving collision object and no body: it stays where
    // it is put.
    Lumora::Sprite* Still(Lumora::Layer& layer, const char* name, const Math::Vector2D& position,
                          std::uint8_t collisionType)
    {
        Lumora::Sprite* sprite = LUMORA_NEW Lumora::Sprite(White());
        sprite->SetName(name);
        sprite->SetPosition(position);
        auto* moving = LUMORA_NEW Collision2D::DynamicObject();
        moving->SetZCollision(0);
        moving->SetCanCollid(0, true);
        moving->SetUpdateOnIdle(true);
        moving->SetCollisionType(collisionType);
        moving->SetCollisionThickness(4.0f);
        moving->AddCollisionData(Actor(15.0f, 25.0f, 2), 0, 0);
        sprite->AddCollision(moving, layer.GetCollisionId());
        return sprite;
    }

    std::string m_Folder;
};

class LevelRun : public Room
{
protected:
    LevelRun()
    {
        folder.Write("music.wav", ToneWav(8.0));
        folder.Write("door.wav", ToneWav(0.5));
        levels = LUMORA_NEW LevelRoomFactory(folder.Path());
        Checkpoint = CheckpointRecord{false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};
        GamePaused = false;
        GameCamera::followX = false;
        GameCamera::followY = false;
    }
    ~LevelRun() override
    {
        if (game)
            game->Shutdown();
        game = nullptr;
        Checkpoint.valid = false;
        GameCamera::followX = false;
        GameCamera::followY = false;
    }

    // Builds and starts the level of that index (no frame step yet).
    void BuildAt(std::uint32_t index)
    {
        game = LUMORA_NEW RoomGame(levels.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, index);
        sound.Attach(*game);
        game->LockFrameRate(false);
        game->BeginFrame();
        game->Tick();
        game->EndFrame();
    }
    // The room level.
    void Build()
    {
        BuildAt(2);
        Find();
    }
    // The level's objects after a build or a rebuild.
    void Find()
    {
        level = dynamic_cast<RoomLevel*>(game->GetCurrentLevel());
        ASSERT_NE(nullptr, level);
        man = FindObject<PlayerBehavior>("man");
        ASSERT_NE(nullptr, man);
        whitebox = FindObject<Lumora::Sprite>("whitebox");
    }
    // Builds, then runs the start-up: frames until the level is
    // initialised (frame 8). The player, frozen by the start, is then let
    // go as the level's pause menu does when it first closes (this room has
    // none).
    void BuildAndInitialise()
    {
        Build();
        for (int frame = 1; frame <= 8; ++frame)
            Frame();
        ASSERT_TRUE(level->initialised);
        ASSERT_TRUE(man->inputLocked);
        man->SetFrozen(false);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until the player stands (IDLE), at most 120.
    void Settle() { ASSERT_LE(FramesUntil([&] { return State() == "IDLE"; }, 120), 120); }

    Lumora::Sprite* Box() const { return FindObject<Lumora::Sprite>("fadebox"); }
    std::string InitState() const { return level->initSM->GetCurrentStateName().c_str(); }
    std::string FadeState() const { return level->screenTransitionSM->GetCurrentStateName().c_str(); }
    Lumora::JukeBox* Music() const { return level->GetJukeBox(); }
    bool Touches(const char* name, bool byGeometry) const
    {
        return man->GetCollisionInfo().IsCollidedWithSprite(name, byGeometry);
    }

    Core::SmartPointer<LevelRoomFactory> levels;
    RoomLevel* level = nullptr;
};

TEST_F(LevelRun, StartsAfterATenthOfASecondWithTheMusicRisingAndTheLevelUncovered)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_FLOAT_EQ(1.0f, Music()->GetMusicVolume());
    // Frame 1 is the player's first, unfrozen tick; from frame 2 the level
    // holds it frozen until "INIT".
    Frame();
    for (int frame = 2; frame <= 8; ++frame)
    {
        Frame({VkRight});
        EXPECT_NE("JOG", State()) << "frame " << frame;
        EXPECT_EQ(frame >= 7 ? (frame == 7 ? "INIT" : "DONE") : "START", InitState()) << "frame " << frame;
        if (frame == 7)
        {
            // The music drops to silence and rises over four seconds.
            EXPECT_FLOAT_EQ(1.0f, Music()->GetMusicVolume());
            EXPECT_NEAR(0.0f, Music()->GetCurrentGain(), 0.01f);
        }
    }
    EXPECT_TRUE(level->initialised);
    EXPECT_EQ(man, level->player);
    // "INIT" let the player go, but the level held it again in that frame,
    // and nothing of the level lets it go after that (the level's pause
    // menu does, when it first closes).
    Frames(10);
    EXPECT_TRUE(man->inputLocked);

    // The caption hidden, the camera following "man" from (100, 100), the
    // flicker at 0.2.
    GUICaption* caption = FindObject<GUICaption>("caption");
    EXPECT_FLOAT_EQ(0.0f, caption->GetOpacity());
    EXPECT_TRUE(caption->fadeOut);
    ASSERT_NE(nullptr, level->camera);
    EXPECT_EQ(man, level->camera->GetTarget());
    EXPECT_FLOAT_EQ(100.0f, level->camera->GetOffsetX());
    EXPECT_FLOAT_EQ(100.0f, level->camera->GetOffsetY());
    EXPECT_FLOAT_EQ(0.2f, FindObject<Lumora::Sprite>("flicker")->GetOpacity());

    // Frame 8 was the first fade step: below 0 after 51, hidden at the
    // next.
    Frames(40);
    EXPECT_LT(Box()->GetOpacity(), 0.0f);
    EXPECT_TRUE(Box()->GetVisible());
    Frame();
    EXPECT_FALSE(Box()->GetVisible());

    // Two seconds after "INIT" the music is about half up, at four full.
    Frames(120 - 52);
    EXPECT_NEAR(0.5f, Music()->GetCurrentGain(), 0.05f);
    Frames(120);
    EXPECT_NEAR(1.0f, Music()->GetCurrentGain(), 0.01f);
}

TEST_F(LevelRun, WalkingIntoSpikesKillsAndTheLevelIsRebuilt)
{
    levels->layout.spikesX = -1380.0f;
    ASSERT_NO_FATAL_FAILURE(BuildAndInitialise());
    ASSERT_NO_FATAL_FAILURE(Settle());
    int frames = 0;
    while (!Touches("spikes", false) && frames < 300)
    {
        Frame({VkRight});
        ++frames;
        ASSERT_NE("DIE", State());
    }
    ASSERT_TRUE(Touches("spikes", false));
    // The next frame's check sees the contact of this one.
    level->levelEnded = true;
    Frame({VkRight});
    EXPECT_EQ("DIE", State());
    EXPECT_FALSE(level->levelEnded);
    EXPECT_EQ(1, level->levelEnds);
    EXPECT_FLOAT_EQ(0.0f, Music()->GetMusicVolume());
    const float gain = Music()->GetCurrentGain();
    Frames(30);
    EXPECT_NEAR(gain / 2.0f, Music()->GetCurrentGain(), 0.05f);

    // The player's dying state asks for the restart; the level comes back
    // built anew and starts again.
    const int restart = FramesUntil([&] { return game->IsLevelSwitchPending(); }, 200);
    EXPECT_NEAR(120, 31 + restart, 2);
    Frame();
    EXPECT_EQ(2, levels->builds);
    ASSERT_NO_FATAL_FAILURE(Find());
    EXPECT_EQ("START", InitState());
    EXPECT_FALSE(level->initialised);
}

TEST_F(LevelRun, FallingSpikesKillOnlyByGeometry)
{
    ASSERT_NO_FATAL_FAILURE(BuildAndInitialise());
    Lumora::GameObject* spikes = FindObject<Lumora::GameObject>("falling_spikes3");
    ASSERT_NE(nullptr, spikes);

    // A bounding-rectangle contact alone is not deadly.
    ClearContacts(*man);
    Collision2D::CollisionResults& results = man->GetCollisionObject()->GetCollisionResults();
    results.GetOpenBoundingRectangleContact().id = spikes->GetCollisionId();
    results.AddBoundingRectangleContact();
    ASSERT_TRUE(Touches("falling_spikes3", false));
    // The next frame's check reads the contacts staged before it.
    Frame();
    EXPECT_NE("DIE", State());
    EXPECT_EQ(0, level->levelEnds);

    ClearContacts(*man);
    StageObjectContact(*man, *spikes, {{2, Math::Vector2D(0.0f, -1.0f)}});
    Frame();
    EXPECT_EQ("DIE", State());
    EXPECT_EQ(1, level->levelEnds);
}

TEST_F(LevelRun, APauseFreezesThePlayerAndHoldsTheChecks)
{
    ASSERT_NO_FATAL_FAILURE(BuildAndInitialise());
    Lumora::GameObject* spikes = FindObject<Lumora::GameObject>("falling_spikes3");
    GamePaused = true;
    for (int frame = 0; frame < 3; ++frame)
    {
        ClearContacts(*man);
        StageObjectContact(*man, *spikes, {{2, Math::Vector2D(0.0f, -1.0f)}});
        Frame();
        EXPECT_TRUE(man->inputLocked);
        EXPECT_NE("DIE", State());
    }
    EXPECT_EQ(0, level->levelEnds);
    // The first frame after the pause checks again.
    GamePaused = false;
    ClearContacts(*man);
    StageObjectContact(*man, *spikes, {{2, Math::Vector2D(0.0f, -1.0f)}});
    Frame();
    EXPECT_EQ("DIE", State());
    EXPECT_EQ(1, level->levelEnds);
}

TEST_F(LevelRun, AValidCheckpointPutsThePlayerAndCameraBackAtTheRestart)
{
    ASSERT_NO_FATAL_FAILURE(BuildAndInitialise());
    const Math::Vector2D p(-600.0f, 120.0f);
    const Math::Vector2D c(-450.0f, 80.0f);
    Checkpoint = CheckpointRecord{true, -1, -1, p, c};
    game->RestartLevel();
    Frame();
    ASSERT_NO_FATAL_FAILURE(Find());
    // Held frozen at the start position until "INIT".
    for (int frame = 2; frame <= 6; ++frame)
        Frame();
    EXPECT_EQ("START", InitState());
    EXPECT_NE(p.x, man->GetPositionX());
    Frame();
    ASSERT_EQ("INIT", InitState());
    // Put back (the collision object with no sweep from the old place),
    // facing left, the camera where it was.
    EXPECT_NEAR(p.x, man->GetPositionX(), 1.0f);
    EXPECT_NEAR(p.x, man->GetCollisionObject()->GetOldPosition().x, 1.0f);
    EXPECT_EQ(-1, man->GetFacing());
    EXPECT_FLOAT_EQ(c.x, level->cameraAtSetup.x);
    EXPECT_FLOAT_EQ(c.y, level->cameraAtSetup.y);
    // The gravity machine takes "UP" at the player's next update.
    Frame();
    EXPECT_EQ("UP", GravityState());
    EXPECT_TRUE(Checkpoint.valid);

    // F11 gives the checkpoint up: the start position again.
    Frame({VkF11});
    Frame();
    ASSERT_NO_FATAL_FAILURE(Find());
    for (int frame = 2; frame <= 8; ++frame)
        Frame();
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ("DOWN", GravityState());
    EXPECT_NEAR(StartPosition.x, man->GetPositionX(), 1.0f);
    EXPECT_EQ(1, man->GetFacing());
}

TEST_F(LevelRun, TheDoorEndsTheLevelAndTheFadeHandsOver)
{
    levels->layout.doorX = -1380.0f;
    ASSERT_NO_FATAL_FAILURE(BuildAndInitialise());
    ASSERT_NO_FATAL_FAILURE(Settle());
    // The level uncovered before the player reaches the door.
    ASSERT_LE(FramesUntil([&] { return FadeState() == "IDLE"; }, 100), 100);
    int frames = 0;
    while (!Touches("door", false) && frames < 300)
    {
        Frame({VkRight});
        ++frames;
    }
    ASSERT_TRUE(Touches("door", false));
    ASSERT_EQ("IDLE", FadeState());
    Checkpoint.valid = true;
    Frame({VkRight});
    EXPECT_TRUE(level->levelEnded);
    EXPECT_EQ(1, level->levelEnds);
    EXPECT_TRUE(FindObject<Lumora::Sound>("door_opening")->IsPlaying());
    EXPECT_FLOAT_EQ(0.0f, Music()->GetMusicVolume());
    // Frozen and the checkpoint given up, every frame; the fade shows the
    // box; the next level is asked for in the 51st fade-in update.
    EXPECT_TRUE(man->inputLocked);
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ("FADEIN", FadeState());
    EXPECT_TRUE(Box()->GetVisible());
    for (int update = 2; update <= 51; ++update)
    {
        ASSERT_FALSE(game->IsLevelSwitchPending()) << update;
        Checkpoint.valid = true;
        Frame({VkRight});
        EXPECT_FALSE(Checkpoint.valid) << update;
        EXPECT_TRUE(man->inputLocked) << update;
    }
    EXPECT_EQ(1, level->levelEnds);
    EXPECT_TRUE(game->IsLevelSwitchPending());
    Frame();
    EXPECT_EQ(3u, game->GetCurrentLevelIndex());
}

TEST_F(LevelRun, TheDoorDoesNothingToADyingPlayer)
{
    levels->layout.doorX = -1380.0f;
    ASSERT_NO_FATAL_FAILURE(BuildAndInitialise());
    ASSERT_NO_FATAL_FAILURE(Settle());
    man->Die();
    Frame();
    ASSERT_EQ("DIE", State());
    // The dying player drifts; carry it into the door.
    man->SetPosition(Math::Vector2D(-1380.0f, -165.0f));
    FramesUntil([&] { return Touches("door", false); }, 5);
    ASSERT_TRUE(Touches("door", false));
    Frame();
    EXPECT_FALSE(level->levelEnded);
    EXPECT_EQ(0, level->levelEnds);
    EXPECT_FALSE(FindObject<Lumora::Sound>("door_opening")->IsPlaying());
}

// --- the title screen ------------------------------------------------------------

class TitleRun : public LevelRun
{
protected:
    // The title with the player standing at x.
    void StartTitleAt(float x)
    {
        levels->layout.start = Math::Vector2D(0.0f, -150.0f);
        if (!game)
        {
            BuildAt(1);
        }
        else
        {
            // A fresh title in the running game.
            game->GoToLevel(1);
            Frame();
        }
        title = dynamic_cast<TitleLevel*>(game->GetCurrentLevel());
        ASSERT_NE(nullptr, title);
        man = FindObject<PlayerBehavior>("man");
        ASSERT_EQ(man, title->player);
        Settle();
        man->SetPosition(Math::Vector2D(x, man->GetPositionY()));
    }
    // Frames until the level changes, at most 300; the new index.
    std::uint32_t UntilHandOver()
    {
        FramesUntil([&] { return game->GetCurrentLevelIndex() != 1; }, 300);
        return game->GetCurrentLevelIndex();
    }

    TitleLevel* title = nullptr;
};

TEST_F(TitleRun, StartsCleanWithTheHintAndGravityFlipsLocked)
{
    Checkpoint = CheckpointRecord{true, -1, -1, Math::Vector2D(1.0f, 2.0f), Math::Vector2D(3.0f, 4.0f)};
    GravityDirection = Math::Vector2D(0.0f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(StartTitleAt(0.0f));
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ(std::string("PRESS LEFT/RIGHT ARROW TO MOVE"), FindObject<GUICaption>("caption")->fullText.c_str());
    EXPECT_EQ(1u, PlayerList.size());
    // The title never freezes the player: it walks ...
    EXPECT_FALSE(man->inputLocked);
    // ... but Up and Down never flip gravity.
    for (int key : {VkUp, VkDown, VkUp})
    {
        Frame({key});
        Frame();
        EXPECT_EQ("DOWN", GravityState());
        EXPECT_FLOAT_EQ(-1.0f, GravityDirection.y);
    }
    const int walked = FramesUntil([&] { return State() == "JOG"; }, 5, {VkRight});
    EXPECT_EQ(1, walked);
}

TEST_F(TitleRun, TheEdgesAreStrict)
{
    struct Case
    {
        float x;
        std::uint32_t next; // 1: the title stays
        bool toLevel8;
    };
    const Case cases[] = {
        {450.0f, 1, false},
        {-450.0f, 1, false},
        {450.01f, 2, false},
        {-450.01f, 12, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        ASSERT_NO_FATAL_FAILURE(StartTitleAt(c.x));
        Frame();
        EXPECT_EQ(c.next != 1, title->levelEnded);
        EXPECT_EQ(c.toLevel8, title->toLevel8);
        if (c.next == 1)
        {
            Frames(60);
            EXPECT_FLOAT_EQ(c.x, man->GetPositionX());
            EXPECT_FALSE(title->levelEnded);
            EXPECT_EQ(1u, game->GetCurrentLevelIndex());
        }
        else
        {
            EXPECT_EQ(c.next, UntilHandOver());
        }
    }
}

TEST_F(TitleRun, PastAnEdgeTheMusicOnlyFalls)
{
    ASSERT_NO_FATAL_FAILURE(StartTitleAt(460.0f));
    Lumora::JukeBox* music = game->GetCurrentLevel()->GetJukeBox();
    float previous = music->GetCurrentGain();
    EXPECT_FLOAT_EQ(1.0f, previous);
    for (int frame = 0; frame < 100 && game->GetCurrentLevelIndex() == 1; ++frame)
    {
        Frame();
        if (game->GetCurrentLevelIndex() != 1)
            break;
        EXPECT_FLOAT_EQ(0.0f, music->GetMusicVolume());
        EXPECT_LE(music->GetCurrentGain(), previous) << frame;
        previous = music->GetCurrentGain();
    }
    EXPECT_LT(previous, 0.5f);
}

} // namespace
