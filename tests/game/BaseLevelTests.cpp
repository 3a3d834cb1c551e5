// The level base without a player: the start-up machine and its hooks, the
// fade machine with its box, the hand-over to the next level, the frame
// order of the checks and the pause gating, and the machines in streams.
// The player's part of the level (death, exit, checkpoints) runs in the
// scripted level run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "LevelTestSupport.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"

namespace
{

using LevelTest::Dt;

// Records what the frame reaches, in order.
class TracingLevel : public BaseLevel
{
public:
    void CheckPlayerDeath() override
    {
        trace.push_back("death");
        BaseLevel::CheckPlayerDeath();
    }
    void CheckLevelExit() override
    {
        trace.push_back("exit");
        BaseLevel::CheckLevelExit();
        if (setEndedAtExit)
            levelEnded = true;
    }
    void OnLevelEnd() override { trace.push_back("end"); }
    void StartLevel() override
    {
        trace.push_back("start");
        BaseLevel::StartLevel();
    }
    void SetupCaptionTriggers() override { trace.push_back("captions"); }
    void SetupCameraTriggers() override { trace.push_back("cameras"); }
    void SetupSoundTriggers() override { trace.push_back("sounds"); }
    void SetupCheckpointTriggers() override { trace.push_back("checkpoints"); }

    std::vector<std::string> trace;
    bool setEndedAtExit = false;
};

struct Options
{
    bool fadebox = true;
    bool flicker = true;
    bool man = true;
};

class BaseLevelTest : public LevelTest::GameFixture
{
protected:
    // Every level is a TracingLevel; the box is "fadebox" at opacity 1 in
    // the HUD layer, "man" a plain sprite at (10, 20).
    void Start(std::uint32_t index, Options options = Options())
    {
        factory->Build = [options](std::uint32_t kind) -> Lumora::Level* {
            TracingLevel* level = LUMORA_NEW TracingLevel;
            const LevelTest::Frame frame = LevelTest::AddFrame(level, kind);
            if (options.fadebox)
                frame.hud->AddGameObject(LevelTest::MakeSprite("fadebox", 0.0f, 0.0f, 1.0f));
            if (options.flicker)
                frame.hud->AddGameObject(LevelTest::MakeSprite("flicker", 0.0f, 0.0f, 0.7f));
            if (options.man)
                frame.layer1->AddGameObject(LevelTest::MakeSprite("man", 10.0f, 20.0f));
            return level;
        };
        StartGame(index);
        level = Current<TracingLevel>();
        ASSERT_NE(nullptr, level);
    }
    Lumora::Sprite* Box() const { return FindObject<Lumora::Sprite>("fadebox"); }
    std::string InitState() const { return level->initSM->GetCurrentStateName().c_str(); }
    std::string FadeState() const { return level->screenTransitionSM->GetCurrentStateName().c_str(); }
    // Steps until the level is initialised; the frames it took.
    int Initialise()
    {
        for (int frame = 1; frame <= 20; ++frame)
        {
            Step();
            if (level->initialised)
                return frame;
        }
        return -1;
    }

    TracingLevel* level = nullptr;
};

TEST_F(BaseLevelTest, ConstructionBuildsBothMachinesInTheirFirstStates)
{
    TracingLevel fresh;
    EXPECT_STREQ("BaseLevel", fresh.GetClassName());
    EXPECT_FALSE(fresh.levelEnded);
    EXPECT_FALSE(fresh.toCredits);
    EXPECT_FALSE(fresh.toLevel8);
    EXPECT_FALSE(fresh.initialised);
    EXPECT_EQ(nullptr, fresh.camera);
    EXPECT_EQ(nullptr, fresh.flicker);
    EXPECT_EQ(nullptr, fresh.player);
    ASSERT_TRUE(fresh.initSM);
    ASSERT_TRUE(fresh.screenTransitionSM);
    EXPECT_EQ("InitSM", std::string(fresh.initSM->name.c_str()));
    EXPECT_EQ("ScreenTransitionSM", std::string(fresh.screenTransitionSM->name.c_str()));
    EXPECT_EQ("START", std::string(fresh.initSM->GetCurrentStateName().c_str()));
    EXPECT_EQ("FADEOUT", std::string(fresh.screenTransitionSM->GetCurrentStateName().c_str()));
    EXPECT_EQ(&fresh, fresh.initSM->GetOwner());
    EXPECT_EQ(&fresh, fresh.screenTransitionSM->GetOwner());
}

TEST_F(BaseLevelTest, StartClearsTheLevelsOwnState)
{
    GravityDirection = Math::Vector2D(0.0f, -1.0f);
    ASSERT_NO_FATAL_FAILURE(Start(3));
    EXPECT_FALSE(level->levelEnded);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.x);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.y);
    EXPECT_TRUE(PlayerList.empty());
    EXPECT_TRUE(GravityBodyList.empty());
}

TEST_F(BaseLevelTest, StartsAfterATenthOfASecondThenUncoversTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    int initFrame = -1;
    int doneFrame = -1;
    for (int frame = 1; frame <= 8; ++frame)
    {
        Step();
        if (initFrame < 0 && !level->trace.empty())
            initFrame = frame;
        if (doneFrame < 0 && level->initialised)
            doneFrame = frame;
        // The box keeps what the content gave it while the level starts.
        if (frame < 8)
        {
            EXPECT_FLOAT_EQ(1.0f, Box()->GetOpacity()) << "frame " << frame;
        }
    }
    // Six steps of 1/60 s reach the tenth of a second.
    EXPECT_EQ(7, initFrame);
    EXPECT_EQ(8, doneFrame);
    EXPECT_EQ("DONE", InitState());
    // The start and its hooks, once, in their order; the checks from the
    // frame the level is initialised.
    const std::vector<std::string> expected = {"start",  "captions", "cameras", "sounds",
                                               "checkpoints", "death", "exit"};
    EXPECT_EQ(expected, level->trace);

    // "camera0" follows "man" framed from (100, 100); the flicker is dimmed.
    ASSERT_NE(nullptr, level->camera);
    EXPECT_EQ(FindObject<GameCamera>("camera0"), level->camera);
    EXPECT_EQ(FindObject<Lumora::GameObject>("man"), level->camera->GetTarget());
    EXPECT_FLOAT_EQ(100.0f, level->camera->GetOffsetX());
    EXPECT_FLOAT_EQ(100.0f, level->camera->GetSmoothedOffset().y);
    ASSERT_NE(nullptr, level->flicker);
    EXPECT_FLOAT_EQ(0.2f, level->flicker->GetOpacity());

    // Frame 8 was the first fade step; the box is below 0 after 51 of
    // them, still shown, and hidden at the next.
    EXPECT_FLOAT_EQ(0.98f, Box()->GetOpacity());
    Steps(49);
    EXPECT_GT(Box()->GetOpacity(), 0.0f);
    Step();
    EXPECT_LT(Box()->GetOpacity(), 0.0f);
    EXPECT_TRUE(Box()->GetVisible());
    EXPECT_EQ("FADEOUT", FadeState());
    Step();
    EXPECT_EQ("IDLE", FadeState());
    EXPECT_FALSE(Box()->GetVisible());
    const float rest = Box()->GetOpacity();
    Steps(30);
    EXPECT_EQ("IDLE", FadeState());
    EXPECT_FLOAT_EQ(rest, Box()->GetOpacity());
}

TEST_F(BaseLevelTest, TheEndFadeShowsTheBoxAndHandsOverWhenItIsDark)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_EQ(8, Initialise());
    Steps(52);
    ASSERT_EQ("IDLE", FadeState());
    const float start = Box()->GetOpacity();

    level->levelEnded = true;
    Checkpoint.valid = true;
    Step();
    // Ended: the checkpoint is given up every frame; the fade starts.
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ("FADEIN", FadeState());
    EXPECT_TRUE(Box()->GetVisible());
    EXPECT_FLOAT_EQ(start + 0.02f, Box()->GetOpacity());
    int fadeInUpdates = 1;
    while (game->GetCurrentLevelIndex() == 3 && fadeInUpdates < 100)
    {
        Checkpoint.valid = true;
        Step();
        if (game->GetCurrentLevelIndex() == 3)
        {
            ++fadeInUpdates;
            EXPECT_FALSE(Checkpoint.valid);
        }
    }
    // The box went from just below 0 to above 0.99 in 51 steps; the
    // request then took effect at the start of the next frame step.
    EXPECT_EQ(51, fadeInUpdates);
    EXPECT_EQ(4u, game->GetCurrentLevelIndex());
}

struct HandOverCase
{
    bool toCredits;
    bool toLevel8;
    std::uint32_t from;
    std::uint32_t to;
};

TEST_F(BaseLevelTest, TheNextLevelFollowsTheFlagsThenTheName)
{
    const HandOverCase cases[] = {
        {true, true, 4, 11},    // credits win
        {true, false, 1, 11},
        {false, true, 1, 12},   // the title's left edge: level eight
        {false, false, 4, 5},   // level three: the next index
        {false, false, 1, 2},   // the title's right edge: level one
        {false, false, 9, 10},  // the final level: the cutscene
        {false, false, 12, 1},  // level eight (the last index): the title
    };
    ASSERT_NO_FATAL_FAILURE(Start(3));
    for (const HandOverCase& c : cases)
    {
        game->GoToLevel(c.from);
        Step();
        level = Current<TracingLevel>();
        ASSERT_NE(nullptr, level);
        level->toCredits = c.toCredits;
        level->toLevel8 = c.toLevel8;
        level->RequestNextLevel();
        // Only a request: the switch is made at the next frame step.
        EXPECT_EQ(c.from, game->GetCurrentLevelIndex());
        Step();
        EXPECT_EQ(c.to, game->GetCurrentLevelIndex()) << c.toCredits << c.toLevel8 << " from " << c.from;
    }
}

TEST_F(BaseLevelTest, ChecksRunBeforeTheFadeAndThePauseHoldsEverything)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_EQ(8, Initialise());
    Steps(52);
    level->trace.clear();

    // Ending at the exit check: the end handling of the same frame gives
    // the checkpoint up, and the fade of the same frame starts.
    level->setEndedAtExit = true;
    Checkpoint.valid = true;
    Step();
    EXPECT_EQ((std::vector<std::string>{"death", "exit"}), level->trace);
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ("FADEIN", FadeState());
    Steps(9);
    const float held = Box()->GetOpacity();

    // Paused: no check, no end handling, the fade held where it is.
    level->trace.clear();
    GamePaused = true;
    Checkpoint.valid = true;
    Steps(20);
    EXPECT_TRUE(level->trace.empty());
    EXPECT_TRUE(Checkpoint.valid);
    EXPECT_FLOAT_EQ(held, Box()->GetOpacity());
    EXPECT_EQ("FADEIN", FadeState());

    // Resumed: it continues from there.
    GamePaused = false;
    Step();
    EXPECT_EQ((std::vector<std::string>{"death", "exit"}), level->trace);
    EXPECT_FLOAT_EQ(held + 0.02f, Box()->GetOpacity());
    EXPECT_FALSE(Checkpoint.valid);
}

TEST_F(BaseLevelTest, APauseDuringTheStartHoldsTheLevelBeforeItsChecks)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    GamePaused = true;
    Steps(30);
    // "InitSM" still runs: the level is started and initialised ...
    EXPECT_TRUE(level->initialised);
    EXPECT_EQ((std::vector<std::string>{"start", "captions", "cameras", "sounds", "checkpoints"}), level->trace);
    // ... but no check and no fade step is made while paused.
    EXPECT_FLOAT_EQ(1.0f, Box()->GetOpacity());
    GamePaused = false;
    Step();
    EXPECT_FLOAT_EQ(0.98f, Box()->GetOpacity());
}

TEST_F(BaseLevelTest, WithoutAFadeBoxTheLevelNeverHandsOver)
{
    Options options;
    options.fadebox = false;
    ASSERT_NO_FATAL_FAILURE(Start(3, options));
    ASSERT_EQ(8, Initialise());
    level->levelEnded = true;
    Steps(120);
    EXPECT_EQ("FADEOUT", FadeState());
    EXPECT_EQ(level, game->GetCurrentLevel());
}

TEST_F(BaseLevelTest, WithoutPlayerOrFlickerTheStartSkipsThem)
{
    Options options;
    options.flicker = false;
    options.man = false;
    ASSERT_NO_FATAL_FAILURE(Start(3, options));
    // A valid record, but no player: nothing is restored.
    Checkpoint.valid = true;
    Checkpoint.cameraPosition = Math::Vector2D(500.0f, 600.0f);
    ASSERT_EQ(8, Initialise());
    EXPECT_EQ(nullptr, level->flicker);
    EXPECT_EQ(nullptr, level->player);
    ASSERT_NE(nullptr, level->camera);
    EXPECT_EQ(nullptr, level->camera->GetTarget());
    EXPECT_FLOAT_EQ(0.0f, level->camera->GetPositionX());
    level->UpdateFlicker();
    // The checks find no "man" and do nothing.
    Steps(5);
    EXPECT_TRUE(Checkpoint.valid);
}

TEST_F(BaseLevelTest, SavesAndLoadsTheLevelWithBothMachines)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_EQ(8, Initialise());
    Steps(60);
    ASSERT_EQ("IDLE", FadeState());

    Core::MemoryFile file;
    level->Save(&file);
    ASSERT_FALSE(file.HasError());
    Core::SmartPointer<BaseLevel> loaded(LUMORA_NEW BaseLevel);
    Core::MemoryFile in(file.GetData(), file.GetSize());
    loaded->Load(&in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ("level2", std::string(loaded->GetName().c_str()));
    EXPECT_EQ("DONE", std::string(loaded->initSM->GetCurrentStateName().c_str()));
    EXPECT_EQ("IDLE", std::string(loaded->screenTransitionSM->GetCurrentStateName().c_str()));
    EXPECT_FALSE(loaded->initSM->IsFirstUpdate());
    loaded->Unload();
}

} // namespace
