// The three menus in levels built in code under the real game: the title's
// menu in a TitleLevel, the pause menu and the options box in a play level,
// each with its items, "menucaption", "fadebox" and a player "man" whose
// movement state and footing the tests set. Frames step at 1/60 s, keys
// come through the input seam and the sound plays by the game's time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Duskvale_BaseLevel.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GUIElement.h"
#include "Duskvale_GUIMainMenu.h"
#include "Duskvale_GUIOptionsMenu.h"
#include "Duskvale_GUIPauseMenu.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayerBehavior.h"
#include "Duskvale_TitleLevel.h"
#include "FakeInputSource.h"
#include "GameSound.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_SpriteAnimation.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

namespace
{

constexpr float kDt = 1.0f / 60.0f;
constexpr int VkEnter = 0x0D;
constexpr int VkEscape = 0x1B;
constexpr int VkUp = 0x26;
constexpr int VkDown = 0x28;

constexpr std::uint32_t kTitle = 1;
constexpr std::uint32_t kPlay = 2;
constexpr std::uint32_t kCredits = 11;
// A level of no game class, holding the title's menu.
constexpr std::uint32_t kPlainTitle = 3;

// A player that stays as the test puts it: its machines never run, so a
// state set on "PlayerSM" is current at once, and its footing is the test's.
class StillPlayer : public PlayerBehavior
{
public:
    void Update(float /*dt*/) override {}
};

// A play level of the game's base class with nothing of its own.
class PlayLevel : public BaseLevel
{
};

// Sprites with named animations; the sheets need not exist for the menus.
Lumora::SpriteAnimationList Animations(const std::vector<std::string>& names)
{
    Lumora::SpriteAnimationList list;
    for (const std::string& name : names)
    {
        Lumora::SpriteAnimation::DelayVector delays(1, 1.0f);
        Core::SmartPointer<Lumora::SpriteAnimation> animation(LUMORA_NEW Lumora::SpriteAnimation(
            Lumora::Game::GetDirectory() + Core::String(("\\Resources\\Animations\\" + name + ".png").c_str()), 1, 1, delays));
        animation->SetName(Core::String(name));
        list.push_back(animation);
    }
    return list;
}

template <class T>
T* Add(Lumora::Layer* layer, T* object, const char* name, bool visible)
{
    object->SetName(name);
    object->SetVisible(visible);
    layer->AddGameObject(object);
    return object;
}

void AddItems(Lumora::Layer* hud, const std::vector<std::pair<const char*, std::string>>& items)
{
    for (const auto& item : items)
        Add(hud, LUMORA_NEW GUIElement(Animations({item.second + "_0", item.second + "_1"})), item.first, false);
}

// Builds the title (1) and a play level (2) in code; every other index is a
// plain level with the three layers, so that a switch away lands somewhere.
class MenuFactory : public MyLevelFactory
{
public:
    Lumora::Level* CreateLevel(std::uint32_t index) override
    {
        if (index >= std::uint32_t(GetLevelsCount()))
            return nullptr;
        ++builds[index];
        Lumora::Level* level = nullptr;
        if (index == kTitle)
            level = LUMORA_NEW TitleLevel;
        else if (index == kPlay)
            level = LUMORA_NEW PlayLevel;
        else
            level = LUMORA_NEW Lumora::Level;
        level->SetName(Duskvale::LevelKindNames[index]);
        Lumora::Layer* layers[3];
        const char* layerNames[3] = {"hud", "layer1", "layer2"};
        for (int i = 0; i < 3; ++i)
        {
            layers[i] = LUMORA_NEW Lumora::Layer(0.0f);
            layers[i]->SetName(layerNames[i]);
            level->AddLayer(layers[i]);
        }
        level->CreateJukeBox(LUMORA_NEW Lumora::JukeBox);
        if (index != kTitle && index != kPlay && index != kPlainTitle)
            return level;

        Lumora::Layer* hud = layers[0];
        if (withCaption)
            Add(hud, LUMORA_NEW GUICaption("Are you sure?", "\\Resources\\Fonts\\Monologue\\Monologue"),
                "menucaption", false);
        if (index == kTitle || index == kPlainTitle)
        {
            Add(hud, LUMORA_NEW GUIMainMenu(Animations({"OVERLAY"})), "pause", false);
            AddItems(hud, {{"quit", "QUIT"}, {"fullscreen", "FULLSCREEN"}, {"mute", "MUTE"}, {"credits", "CREDITS"}});
            Add(hud, LUMORA_NEW Lumora::Sprite(Animations({"BOX"})), "fadebox", true);
        }
        else
        {
            Add(hud, LUMORA_NEW GUIPauseMenu(Animations({"OVERLAY"})), "pause", false);
            AddItems(hud, {{"resume", "RESUME"}, {"quit", "QUIT"}, {"restart", "RESTART"}, {"options", "OPTIONS"}});
            Add(hud, LUMORA_NEW GUIOptionsMenu(Animations({"OVERLAY"})), "optionsbox", false);
            Add(hud, LUMORA_NEW Lumora::Sprite(Animations({"BOX"})), "fadebox", true);
            AddItems(hud, {{"resume2", "RESUME"}, {"fullscreen", "FULLSCREEN"}, {"mute", "MUTE"}});
        }
        Add(layers[2], LUMORA_NEW StillPlayer, "man", true);
        // The camera lets a level start put the player back at a checkpoint.
        Add(layers[2], LUMORA_NEW GameCamera(45.0f), "camera0", true);
        return level;
    }

    bool withCaption = true;
    int builds[13] = {};
};

// The game with its frame step in the test's hands.
class MenuGame : public MyGame
{
public:
    using MyGame::MyGame;
    void Step(float dt) { FrameStep(dt); }
};

class Menus : public ::testing::Test
{
protected:
    Menus()
    {
        Math::InitializeScratch();
        GamePaused = false;
        SoundMuted = false;
        Checkpoint.valid = false;
        savedCheckpoint = Checkpoint;
        factory = LUMORA_NEW MenuFactory;
    }
    ~Menus() override
    {
        PAL::SetInputSource(nullptr);
        if (game)
            game->Shutdown();
        game = nullptr;
        factory = nullptr;
        Math::ShutdownScratch();
        GamePaused = false;
        SoundMuted = false;
        Checkpoint = savedCheckpoint;
    }

    // The game on that level, built but not yet stepped.
    void Start(std::uint32_t level)
    {
        game = LUMORA_NEW MenuGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, level);
        sound.Attach(*game);
        game->LockFrameRate(false);
        PAL::SetInputSource(&keys);
        game->Tick(); // builds the level; no step yet
    }

    // One frame step with exactly these virtual keys down; returns what the
    // message pump said before it.
    bool Frame(const std::vector<int>& down = {})
    {
        keys.ReleaseAll();
        for (int key : down)
            keys.SetKey(key, true);
        const bool pumped = PAL::PumpMessages();
        game->BeginFrame();
        game->Step(kDt);
        game->EndFrame();
        sound.Frame();
        return pumped;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // A key down for one frame, then up for one.
    void Press(int key)
    {
        Frame({key});
        Frame();
    }

    StillPlayer* Player() { return FindObject<StillPlayer>("man"); }
    GUIElement* Menu() { return FindObject<GUIElement>("pause"); }
    GUIMainMenu* TitleMenu() { return FindObject<GUIMainMenu>("pause"); }
    GUIPauseMenu* PauseMenu() { return FindObject<GUIPauseMenu>("pause"); }
    GUIOptionsMenu* OptionsBox() { return FindObject<GUIOptionsMenu>("optionsbox"); }
    GUICaption* Caption() { return FindObject<GUICaption>("menucaption"); }
    Lumora::Sprite* FadeBox() { return FindObject<Lumora::Sprite>("fadebox"); }
    BaseLevel* Level() { return dynamic_cast<BaseLevel*>(game->GetCurrentLevel()); }

    std::string MenuState()
    {
        if (GUIMainMenu* menu = TitleMenu())
            return menu->GetMenuSM()->GetCurrentStateName().c_str();
        if (GUIPauseMenu* menu = PauseMenu())
            return menu->GetPauseMenuSM()->GetCurrentStateName().c_str();
        return "";
    }
    std::string OptionsState() { return OptionsBox()->GetOptionsSM()->GetCurrentStateName().c_str(); }
    std::int32_t ShownFrames() { return Menu()->GetShownFrames(); }

    // The player as the open rule wants it, or as a row of a table puts it.
    void PlacePlayer(const char* state, bool onNoObject)
    {
        StillPlayer* player = Player();
        ASSERT_NE(nullptr, player);
        // The machine never ran: the state is current at once.
        player->playerSM->SetState(state);
        player->notOnObject = onNoObject;
    }

    // The level started, the menus' sixty-frame wait and the first run of
    // their machine behind us, the player idle on no object.
    void Settle(std::uint32_t level)
    {
        Start(level);
        Frames(61);
        PlacePlayer("IDLE", true);
    }
    // Settled and opened with Escape.
    void Open(std::uint32_t level)
    {
        Settle(level);
        Frame({VkEscape});
        ASSERT_EQ("ON", MenuState());
    }

    static std::string Animation(GUIElement* item)
    {
        return item->GetEngineSprite()->GetCurrentAnimationName().c_str();
    }
    // The names whose item shows its "_1" animation.
    std::vector<std::string> Selected(const std::vector<std::string>& items)
    {
        std::vector<std::string> selected;
        for (const std::string& name : items)
        {
            GUIElement* item = FindObject<GUIElement>(name);
            const std::string animation = Animation(item);
            if (animation.size() > 2 && animation.compare(animation.size() - 2, 2, "_1") == 0)
                selected.push_back(name);
        }
        return selected;
    }

    InputTest::FakeInputSource keys;
    CheckpointRecord savedCheckpoint;
    // Made before the game, gone after it.
    GameTest::GameSound sound;
    Core::SmartPointer<MenuFactory> factory;
    Core::SmartPointer<MenuGame> game;
};

const std::vector<std::string> kTitleItems = {"fullscreen", "mute", "credits", "quit"};
const std::vector<std::string> kPauseItems = {"resume", "quit", "restart", "options"};
const std::vector<std::string> kOptionsItems = {"resume2", "fullscreen", "mute"};

// --- opening and closing ------------------------------------------------------------

TEST_F(Menus, NothingHappensBeforeTheSixtyFirstFrameWhichClosesEverything)
{
    for (std::uint32_t level : {kTitle, kPlay})
    {
        SCOPED_TRACE(level);
        Start(level);
        PlacePlayer("IDLE", true);
        // Show the caption and the items, as a stale screen might.
        Caption()->SetVisible(true);
        FindObject<GUIElement>("quit")->SetVisible(true);
        for (int frame = 1; frame <= 60; ++frame)
        {
            Frame(frame % 2 == 1 ? std::vector<int>{VkEscape} : std::vector<int>{});
            ASSERT_FALSE(Menu()->GetVisible()) << frame;
            if (level == kTitle)
                ASSERT_TRUE(TitleMenu()->GetMenuSM()->IsFirstUpdate()) << frame;
            else
                ASSERT_TRUE(PauseMenu()->GetPauseMenuSM()->IsFirstUpdate()) << frame;
        }
        EXPECT_TRUE(Caption()->GetVisible());
        // The first run only enters "OFF", Escape or not.
        Frame({VkEscape});
        EXPECT_EQ("OFF", MenuState());
        EXPECT_FALSE(Menu()->GetVisible());
        EXPECT_FALSE(Caption()->GetVisible());
        EXPECT_FALSE(FadeBox()->GetVisible());
        EXPECT_FLOAT_EQ(0.0f, FadeBox()->GetOpacity());
        EXPECT_FALSE(FindObject<GUIElement>("quit")->GetVisible());
        EXPECT_FALSE(Player()->inputLocked);
        EXPECT_FALSE(GamePaused);
        game->Shutdown();
        game = nullptr;
    }
}

struct OpenCase
{
    const char* what;
    const char* state;
    bool onNoObject;
    bool levelEnded;
    bool opens;
};

TEST_F(Menus, EscapeOpensOnlyForAnIdlePlayerOnNoObjectInARunningLevel)
{
    const OpenCase cases[] = {
        {"idle on no object", "IDLE", true, false, true},
        {"jogging", "JOG", true, false, false},
        {"standing on a block", "IDLE", false, false, false},
        {"the level has ended", "IDLE", true, true, false},
    };
    for (std::uint32_t level : {kTitle, kPlay})
    {
        for (const OpenCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (level == kTitle ? " (title)" : " (play)"));
            Settle(level);
            PlacePlayer(c.state, c.onNoObject);
            Level()->levelEnded = c.levelEnded;
            Frame({VkEscape});
            EXPECT_EQ(c.opens ? "ON" : "OFF", MenuState());
            EXPECT_EQ(c.opens, Menu()->GetVisible());
            for (const std::string& item : level == kTitle ? kTitleItems : kPauseItems)
                EXPECT_EQ(c.opens, FindObject<GUIElement>(item)->GetVisible()) << item;
            if (c.opens)
            {
                EXPECT_TRUE(Player()->inputLocked);
                EXPECT_TRUE(Player()->flipLocked);
            }
            // Only the pause menu pauses the game.
            EXPECT_EQ(c.opens && level == kPlay, GamePaused);
            game->Shutdown();
            game = nullptr;
            GamePaused = false;
        }
    }
}

struct CloseCase
{
    const char* what;
    std::int32_t shownFrames; // when the row acts
    bool escape;
    const char* playerState;
    bool levelEnded;
    bool closes;
};

TEST_F(Menus, EscapeClosesOnlyAfterFifteenFramesWhileLeavingIdleOrAnEndedLevelCloseEarlier)
{
    const CloseCase cases[] = {
        {"Escape at 15", 15, true, "IDLE", false, false},
        {"Escape at 16", 16, true, "IDLE", false, true},
        {"Escape at 20", 20, true, "IDLE", false, true},
        {"the level ends at 3", 3, false, "IDLE", true, true},
        {"the player jogs at 3", 3, false, "JOG", false, true},
        {"the player jogs at 17", 17, false, "JOG", false, false},
        {"nothing at 5", 5, false, "IDLE", false, false},
    };
    for (std::uint32_t level : {kTitle, kPlay})
    {
        for (const CloseCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (level == kTitle ? " (title)" : " (play)"));
            Open(level);
            while (ShownFrames() < c.shownFrames)
                Frame();
            ASSERT_EQ(c.shownFrames, ShownFrames());
            PlacePlayer(c.playerState, true);
            Level()->levelEnded = c.levelEnded;
            Frame(c.escape ? std::vector<int>{VkEscape} : std::vector<int>{});
            EXPECT_EQ(c.closes ? "OFF" : "ON", MenuState());
            EXPECT_EQ(!c.closes, Menu()->GetVisible());
            if (c.closes)
            {
                EXPECT_EQ(0, ShownFrames());
                EXPECT_FALSE(GamePaused);
                EXPECT_FALSE(FindObject<GUIElement>("quit")->GetVisible());
                if (!c.levelEnded)
                {
                    EXPECT_FALSE(Player()->inputLocked);
                }
            }
            game->Shutdown();
            game = nullptr;
            GamePaused = false;
        }
    }
}

// --- selection ------------------------------------------------------------------------

TEST_F(Menus, SelectionWrapsAtBothEndsAndOnlyTheSelectedItemShowsItsSecondAnimation)
{
    struct
    {
        std::uint32_t level;
        const std::vector<std::string>* items;
    } menus[] = {{kTitle, &kTitleItems}, {kPlay, &kPauseItems}};
    for (const auto& menu : menus)
    {
        SCOPED_TRACE(menu.level);
        Open(menu.level);
        const std::vector<std::string>& items = *menu.items;
        EXPECT_EQ(std::vector<std::string>{items.front()}, Selected(items));
        Press(VkUp);
        EXPECT_EQ(std::vector<std::string>{items.back()}, Selected(items));
        Press(VkDown);
        EXPECT_EQ(std::vector<std::string>{items.front()}, Selected(items));
        Press(VkDown);
        EXPECT_EQ(std::vector<std::string>{items[1]}, Selected(items));
        for (std::size_t i = 0; i + 2 < items.size(); ++i)
            Press(VkDown);
        EXPECT_EQ(std::vector<std::string>{items.back()}, Selected(items));
        Press(VkDown);
        EXPECT_EQ(std::vector<std::string>{items.front()}, Selected(items));
        // An item shows its own pictures, not another's.
        EXPECT_EQ("QUIT_0", Animation(FindObject<GUIElement>("quit")));
        game->Shutdown();
        game = nullptr;
        GamePaused = false;
    }
}

// --- the pause menu's volume ------------------------------------------------------------

TEST_F(Menus, PausingDipsTheVolumeToATenthAndClosingBringsItBack)
{
    Open(kPlay);
    // The opening frame already takes one step.
    EXPECT_NEAR(0.99f, game->GetMasterVolume(), 1e-4f);
    Frames(89);
    EXPECT_NEAR(0.1f, game->GetMasterVolume(), 1e-4f);
    Frames(30);
    EXPECT_FLOAT_EQ(0.1f, game->GetMasterVolume());

    Frame({VkEscape});
    ASSERT_EQ("OFF", MenuState());
    EXPECT_FLOAT_EQ(0.1f, game->GetMasterVolume());
    Frame();
    EXPECT_NEAR(0.11f, game->GetMasterVolume(), 1e-4f);
    Frames(89);
    EXPECT_NEAR(1.0f, game->GetMasterVolume(), 1e-4f);
    Frames(20);
    EXPECT_FLOAT_EQ(1.0f, game->GetMasterVolume());
}

TEST_F(Menus, AMutedGameKeepsItsVolumeBothWays)
{
    Settle(kPlay);
    SoundMuted = true;
    game->SetMasterVolume(0.5f);
    Frame({VkEscape});
    ASSERT_EQ("ON", MenuState());
    Frames(30);
    EXPECT_FLOAT_EQ(0.5f, game->GetMasterVolume());
    while (ShownFrames() <= 15)
        Frame();
    Frame({VkEscape});
    ASSERT_EQ("OFF", MenuState());
    Frames(30);
    EXPECT_FLOAT_EQ(0.5f, game->GetMasterVolume());
}

struct LeaveCase
{
    const char* what;
    int downs;      // Down presses from "resume"
    int enters;     // Enter presses
    bool muted;
    std::uint32_t level; // the level afterwards
};

TEST_F(Menus, RestartAndQuitLeaveAtFullVolumeUnlessMutedAndUnpaused)
{
    const LeaveCase cases[] = {
        {"restart", 2, 1, false, kPlay},
        {"restart, muted", 2, 1, true, kPlay},
        {"quit twice", 1, 2, false, kTitle},
        {"quit twice, muted", 1, 2, true, kTitle},
    };
    for (const LeaveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(kPlay);
        SoundMuted = c.muted;
        game->SetMasterVolume(0.3f);
        Checkpoint.valid = true;
        Checkpoint.playerPosition = Math::Vector2D(300.0f, 40.0f);
        const int builds = factory->builds[kPlay];
        for (int i = 0; i < c.downs; ++i)
            Press(VkDown);
        for (int i = 0; i < c.enters; ++i)
            Press(VkEnter);
        EXPECT_FALSE(GamePaused);
        EXPECT_FLOAT_EQ(c.muted ? 0.3f : 1.0f, game->GetMasterVolume());
        EXPECT_EQ(c.level, game->GetCurrentLevelIndex());
        if (c.level == kPlay)
        {
            // Rebuilt, from its beginning.
            EXPECT_EQ(builds + 1, factory->builds[kPlay]);
            EXPECT_FALSE(Checkpoint.valid);
            // Past the level's start-up, the player is where the level put it.
            Frames(10);
            EXPECT_FLOAT_EQ(0.0f, Player()->GetPositionX());
            EXPECT_FLOAT_EQ(0.0f, Player()->GetPositionY());
        }
        game->Shutdown();
        game = nullptr;
        SoundMuted = false;
        Checkpoint.valid = false;
    }
}

// --- questions ----------------------------------------------------------------------------

TEST_F(Menus, QuitAsksFirstAndMovingAwayWithdrawsTheQuestion)
{
    struct
    {
        std::uint32_t level;
        int downsToQuit;
        const char* question;
    } menus[] = {{kTitle, 3, "Are you sure? \nPress <Enter> to confirm."},
                 {kPlay, 1, "Exit current game? \nPress <Enter> again to confirm."}};
    for (const auto& menu : menus)
    {
        SCOPED_TRACE(menu.level);
        Open(menu.level);
        for (int i = 0; i < menu.downsToQuit; ++i)
            Press(VkDown);
        Press(VkEnter);
        EXPECT_TRUE(FadeBox()->GetVisible());
        EXPECT_FLOAT_EQ(0.5f, FadeBox()->GetOpacity());
        EXPECT_TRUE(Caption()->GetVisible());
        EXPECT_EQ(menu.question, std::string(Caption()->fullText.c_str()));
        // It types: the first characters show after a few frames.
        Frames(6);
        EXPECT_EQ(std::string(menu.question).substr(0, 2),
                  std::string(Caption()->shownText.c_str()).substr(0, 2));

        const auto withdrawn = [this] {
            EXPECT_FALSE(Caption()->GetVisible());
            EXPECT_EQ("", std::string(Caption()->fullText.c_str()));
            EXPECT_FALSE(FadeBox()->GetVisible());
            EXPECT_FLOAT_EQ(0.0f, FadeBox()->GetOpacity());
        };
        Press(VkUp);
        withdrawn();
        // Back on "quit" and asked again; Down withdraws it too.
        Press(VkDown);
        EXPECT_FALSE(Caption()->GetVisible());
        Press(VkEnter);
        ASSERT_TRUE(Caption()->GetVisible());
        Press(VkDown);
        withdrawn();
        game->Shutdown();
        game = nullptr;
        GamePaused = false;
    }
}

TEST_F(Menus, TheTitleMenuQuitsTheProgramOnTheSecondEnterEvenWithoutACaption)
{
    for (bool withCaption : {true, false})
    {
        SCOPED_TRACE(withCaption);
        factory->withCaption = withCaption;
        Open(kTitle);
        Press(VkUp); // "quit"
        Press(VkEnter);
        EXPECT_EQ(withCaption, FadeBox()->GetVisible());
        ASSERT_TRUE(Frame());
        Frame({VkEnter});
        // The quit request reaches the next pump.
        EXPECT_FALSE(Frame());
        game->Shutdown();
        game = nullptr;
    }
}

TEST_F(Menus, ThePauseMenuQuitsToTheTitleOnTheSecondEnterEvenWithoutACaption)
{
    factory->withCaption = false;
    Open(kPlay);
    Press(VkDown); // "quit"
    Press(VkEnter);
    EXPECT_EQ(kPlay, game->GetCurrentLevelIndex());
    EXPECT_TRUE(GamePaused);
    Press(VkEnter);
    EXPECT_EQ(kTitle, game->GetCurrentLevelIndex());
    EXPECT_FALSE(GamePaused);
}

// --- toggles and exits --------------------------------------------------------------------

struct MuteCase
{
    const char* what;
    std::uint32_t level;
    float first;  // after one Enter
    float second; // after another
};

TEST_F(Menus, MuteTogglesWithEachMenusOwnVolume)
{
    const MuteCase cases[] = {{"title menu", kTitle, 0.0f, 1.0f}, {"options box", kPlay, 0.0f, 0.2f}};
    for (const MuteCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(c.level);
        if (c.level == kPlay)
        {
            Press(VkUp); // "options"
            Press(VkEnter);
            Frames(3);
            ASSERT_EQ("ON", OptionsState());
            Press(VkUp); // "mute"
        }
        else
        {
            Press(VkDown); // "mute"
        }
        Press(VkEnter);
        EXPECT_TRUE(SoundMuted);
        EXPECT_FLOAT_EQ(c.first, game->GetMasterVolume());
        Press(VkEnter);
        EXPECT_FALSE(SoundMuted);
        EXPECT_FLOAT_EQ(c.second, game->GetMasterVolume());
        game->Shutdown();
        game = nullptr;
        GamePaused = false;
        SoundMuted = false;
    }
}

TEST_F(Menus, FullScreenItemsSwitchTheWindow)
{
    // The title's first item, and the options box's second.
    Open(kTitle);
    ASSERT_FALSE(game->IsFullScreen());
    Press(VkEnter);
    EXPECT_TRUE(game->IsFullScreen());
    Press(VkEnter);
    EXPECT_FALSE(game->IsFullScreen());
    game->Shutdown();
    game = nullptr;

    Open(kPlay);
    Press(VkUp); // "options"
    Press(VkEnter);
    Frames(3);
    ASSERT_EQ("ON", OptionsState());
    Press(VkDown); // "fullscreen"
    Press(VkEnter);
    EXPECT_TRUE(game->IsFullScreen());
    Press(VkEnter);
    EXPECT_FALSE(game->IsFullScreen());
}

TEST_F(Menus, CreditsEndsTheTitleIntoTheCredits)
{
    Open(kTitle);
    Press(VkDown);
    Press(VkDown); // "credits"
    Frame({VkEnter});
    EXPECT_TRUE(Level()->toCredits);
    EXPECT_TRUE(Level()->levelEnded);
    EXPECT_TRUE(FadeBox()->GetVisible());
    EXPECT_FALSE(Menu()->GetVisible());
    EXPECT_FALSE(FindObject<GUIElement>("credits")->GetVisible());
    // The machine stays "ON" while the level fades.
    EXPECT_EQ("ON", MenuState());
    for (int frame = 0; frame < 200 && game->GetCurrentLevelIndex() == kTitle; ++frame)
        Frame();
    EXPECT_EQ(kCredits, game->GetCurrentLevelIndex());
}

TEST_F(Menus, InALevelOfAnotherClassTheMenuOpensAndCreditsSetsNoFlags)
{
    // Such a level never counts as ended.
    Open(kPlainTitle);
    Press(VkDown);
    Press(VkDown); // "credits"
    Frame({VkEnter});
    EXPECT_FALSE(Menu()->GetVisible());
    EXPECT_TRUE(FadeBox()->GetVisible());
    Frames(120);
    EXPECT_EQ(kPlainTitle, game->GetCurrentLevelIndex());
}

TEST_F(Menus, ResumeClosesOneFrameLater)
{
    Open(kPlay);
    Frame({VkEnter});
    EXPECT_EQ("ON", MenuState());
    Frame();
    EXPECT_EQ("OFF", MenuState());
    EXPECT_FALSE(Menu()->GetVisible());
    EXPECT_FALSE(GamePaused);
}

// --- the options box over the pause menu --------------------------------------------------

TEST_F(Menus, TheOptionsBoxTakesOverAfterItsFirstTwoFramesAndEscapeClosesItFirst)
{
    Open(kPlay);
    Press(VkUp); // "options"
    Frame({VkEnter});
    GUIOptionsMenu* box = OptionsBox();
    EXPECT_TRUE(box->GetVisible());
    // The box's first two visible frames are skipped, this one included:
    // its machine has not run and its items are still hidden.
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_TRUE(box->GetOptionsSM()->IsFirstUpdate()) << frame;
        EXPECT_FALSE(FindObject<GUIElement>("resume2")->GetVisible()) << frame;
        Frame();
    }
    EXPECT_FALSE(box->GetOptionsSM()->IsFirstUpdate());
    ASSERT_EQ("ON", OptionsState());
    EXPECT_TRUE(FadeBox()->GetVisible());
    EXPECT_FLOAT_EQ(0.5f, FadeBox()->GetOpacity());
    for (const std::string& item : kOptionsItems)
        EXPECT_TRUE(FindObject<GUIElement>(item)->GetVisible()) << item;

    // The pause menu is inert: its selection stays, its machine does not run.
    const float pauseTime = PauseMenu()->GetPauseMenuSM()->GetTimeInState();
    Press(VkDown);
    EXPECT_EQ(3, PauseMenu()->GetSelection());
    EXPECT_EQ(1, OptionsBox()->GetSelection());
    EXPECT_EQ(pauseTime, PauseMenu()->GetPauseMenuSM()->GetTimeInState());
    EXPECT_EQ(std::vector<std::string>{"fullscreen"}, Selected(kOptionsItems));

    // Escape waits for the box's sixteenth frame, then closes the box only.
    while (OptionsBox()->GetShownFrames() <= 15)
        Frame();
    Frame({VkEscape});
    EXPECT_EQ("OFF", OptionsState());
    EXPECT_FALSE(OptionsBox()->GetVisible());
    EXPECT_FALSE(FadeBox()->GetVisible());
    EXPECT_EQ("ON", MenuState());
    // The pause menu's own count stood still while the box was open.
    while (ShownFrames() <= 15)
        Frame();
    Frame({VkEscape});
    EXPECT_EQ("OFF", MenuState());
}

// The box fades in past the other menus' 0.9 and ends fully opaque over
// the pause menu.
TEST_F(Menus, TheOptionsBoxFadesInToFullOpacityOverThePauseMenu)
{
    Open(kPlay);
    Press(VkUp); // "options"
    Press(VkEnter);
    float last = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame();
        EXPECT_GE(OptionsBox()->GetOpacity(), last) << frame;
        last = OptionsBox()->GetOpacity();
    }
    ASSERT_EQ("ON", OptionsState());
    EXPECT_FLOAT_EQ(1.0f, OptionsBox()->GetOpacity());
}

TEST_F(Menus, ResumeTwoClosesTheBoxOneFrameLater)
{
    Open(kPlay);
    Press(VkUp);
    Press(VkEnter);
    Frames(2);
    ASSERT_EQ("ON", OptionsState());
    Frame({VkEnter}); // "resume2"
    EXPECT_EQ("ON", OptionsState());
    Frame();
    EXPECT_EQ("OFF", OptionsState());
    EXPECT_EQ("ON", MenuState());
}

TEST_F(Menus, AnInvisibleOptionsBoxIgnoresEveryKey)
{
    Settle(kPlay);
    GUIOptionsMenu* box = OptionsBox();
    for (int key : {VkDown, VkEnter, VkEscape, VkUp})
        Press(key);
    EXPECT_EQ(0, box->GetSelection());
    EXPECT_EQ(0, box->GetShownFrames());
    EXPECT_TRUE(box->GetOptionsSM()->IsFirstUpdate());
    EXPECT_EQ("OFF", OptionsState());
    EXPECT_FALSE(SoundMuted);
}

// --- copies and streams ---------------------------------------------------------------------

TEST_F(Menus, ClonesAndStreamsCarryTheMachineAfterTheSprite)
{
    Open(kPlay);
    GUIPauseMenu* menu = PauseMenu();
    Core::SmartPointer<GUIPauseMenu> copy(static_cast<GUIPauseMenu*>(menu->Clone()));
    EXPECT_STREQ("GUIPauseMenu", copy->GetClassName());
    EXPECT_EQ("ON", std::string(copy->GetPauseMenuSM()->GetCurrentStateName().c_str()));
    EXPECT_FALSE(copy->GetPauseMenuSM()->IsFirstUpdate());
    EXPECT_EQ(copy.Get(), copy->GetPauseMenuSM()->GetOwner());
    EXPECT_NE(menu->GetPauseMenuSM(), copy->GetPauseMenuSM());
    EXPECT_EQ(menu, menu->GetPauseMenuSM()->GetOwner());
    Core::SmartPointer<GUIOptionsMenu> box(static_cast<GUIOptionsMenu*>(OptionsBox()->Clone()));
    EXPECT_EQ(box.Get(), box->GetOptionsSM()->GetOwner());
    Core::SmartPointer<GUIMainMenu> title(LUMORA_NEW GUIMainMenu);
    Core::SmartPointer<GUIMainMenu> titleCopy(static_cast<GUIMainMenu*>(title->Clone()));
    EXPECT_EQ(titleCopy.Get(), titleCopy->GetMenuSM()->GetOwner());

    // Outside a level: the sprite's form, then the machine's, read back
    // into a menu built afresh. The machine is put in "ON" before its
    // first run, which makes it current at once.
    const auto roundTrip = [](GUIElement& saved, GUIElement& loaded) {
        Core::MemoryFile stream;
        saved.Save(&stream);
        Core::MemoryFile reader(stream.GetData(), stream.GetSize());
        loaded.Load(&reader);
        EXPECT_FALSE(reader.HasError());
        // Every byte was read.
        std::uint8_t extra = 0;
        reader.Read(&extra, 1);
        EXPECT_TRUE(reader.HasError());
    };
    Core::SmartPointer<GUIPauseMenu> pause(LUMORA_NEW GUIPauseMenu(Animations({"OVERLAY"})));
    pause->GetPauseMenuSM()->SetState("ON");
    Core::SmartPointer<GUIPauseMenu> pauseLoaded(LUMORA_NEW GUIPauseMenu(Animations({"OVERLAY"})));
    roundTrip(*pause, *pauseLoaded);
    EXPECT_EQ("ON", std::string(pauseLoaded->GetPauseMenuSM()->GetCurrentStateName().c_str()));
    EXPECT_EQ(pauseLoaded.Get(), pauseLoaded->GetPauseMenuSM()->GetOwner());

    Core::SmartPointer<GUIOptionsMenu> options(LUMORA_NEW GUIOptionsMenu(Animations({"OVERLAY"})));
    options->GetOptionsSM()->SetState("ON");
    Core::SmartPointer<GUIOptionsMenu> optionsLoaded(LUMORA_NEW GUIOptionsMenu(Animations({"OVERLAY"})));
    roundTrip(*options, *optionsLoaded);
    EXPECT_EQ("ON", std::string(optionsLoaded->GetOptionsSM()->GetCurrentStateName().c_str()));

    // The title's machine starts in "OFF"; it goes to "ON" here.
    Core::SmartPointer<GUIMainMenu> main(LUMORA_NEW GUIMainMenu(Animations({"OVERLAY"})));
    main->GetMenuSM()->SetState("ON");
    Core::SmartPointer<GUIMainMenu> mainLoaded(LUMORA_NEW GUIMainMenu(Animations({"OVERLAY"})));
    roundTrip(*main, *mainLoaded);
    EXPECT_EQ("ON", std::string(mainLoaded->GetMenuSM()->GetCurrentStateName().c_str()));
}

} // namespace
