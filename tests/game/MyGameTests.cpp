// The game under real engines: its constructor values, the hot keys frame by
// frame, the game-wide values at the first frame, and FindObject over the
// layers of the current level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Duskvale_GameState.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "FakeInputSource.h"
#include "GUI_HUD.h"
#include "GameSound.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

namespace
{

// Counts the levels built, so that a rebuild of the same kind shows.
class CountingFactory : public MyLevelFactory
{
public:
    // Runs the factory's own handling first, then counts. This lets a test see a rebuild even when
    // the level index does not change.
    void OnLevelBuilt(std::int32_t kind) override
    {
        MyLevelFactory::OnLevelBuilt(kind);
        ++builds;
    }
    int builds = 0;
};

class GameFixture : public ::testing::Test
{
protected:
    GameFixture()
    {
        // Scratch comes first and is shut down last, in the destructor.
        Math::InitializeScratch();
        factory = LUMORA_NEW CountingFactory;
        // The last argument is the starting level index; the first frame builds level 0.
        game = LUMORA_NEW MyGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0);
        sound.Attach(*game);
        // Frames as fast as they go.
        game->LockFrameRate(false);
        // The fake keys become the input source, so PumpMessages reads them.
        PAL::SetInputSource(&keys);
    }
    // Tears down in reverse order: the input source is cleared and the game is shut down and
    // released before the factory, with scratch last.
    ~GameFixture() override
    {
        PAL::SetInputSource(nullptr);
        game->Shutdown();
        game = nullptr;
        factory = nullptr;
        Math::ShutdownScratch();
    }

    // One frame with exactly these virtual keys down.
    void Frame(const std::vector<int>& down = {})
    {
        // Releasing every key first means a key is down only on frames that list it; holding a key
        // means listing it on each frame.
        keys.ReleaseAll();
        for (int key : down)
            keys.SetKey(key, true);
        // Messages are pumped before BeginFrame so the game sees this frame's keys on this frame.
        PAL::PumpMessages();
        game->BeginFrame();
        sound.Tick(*game);
        game->EndFrame();
    }

    InputTest::FakeInputSource keys;
    // Made before the game, gone after it.
    GameTest::GameSound sound;
    Core::SmartPointer<CountingFactory> factory;
    Core::SmartPointer<MyGame> game;
};

// Windows virtual-key codes; digit keys use their characters '0' to '9', which are also their key
// codes.
constexpr int VkShift = 0x10;
constexpr int VkF11 = 0x7A;
constexpr int VkF12 = 0x7B;

TEST_F(GameFixture, ConstructorValuesAndTheFirstFrame)
{
    EXPECT_EQ("Duskvale", game->GetTitle());
    EXPECT_EQ(Lumora::Game::GetDirectory() + "\\Resources\\GameIcon\\GameIcon.ico", game->GetIcon());
    EXPECT_DOUBLE_EQ(60.0, game->GetDesiredFrameRate());
    EXPECT_FLOAT_EQ(1.0f, game->GetMasterVolume());
    EXPECT_EQ(game.Get(), GetMyGame());

    Frame();
    // The first frame builds level index 0, and the HUD exists with its cursor hidden.
    EXPECT_EQ(0u, game->GetCurrentLevelIndex());
    ASSERT_NE(nullptr, GUI::HUD::GetInstance());
    EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible());

    // The game-wide values as the game starts.
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ(1, Checkpoint.facing);
    EXPECT_EQ(1, Checkpoint.gravity);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.playerPosition.x);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.playerPosition.y);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.cameraPosition.x);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.cameraPosition.y);
    EXPECT_FALSE(GamePaused);
    EXPECT_FALSE(SoundMuted);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.x);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.y);
    // Both lists start empty before any player or gravity body is placed.
    EXPECT_TRUE(PlayerList.empty());
    EXPECT_TRUE(GravityBodyList.empty());
}

TEST(GetMyGame, NullWithoutAGameOrForAnotherClass)
{
    // With no game at all, GetMyGame gives null.
    EXPECT_EQ(nullptr, GetMyGame());
    Math::InitializeScratch();
    {
        GameTest::GameSound sound;
        Core::SmartPointer<MyLevelFactory> factory(LUMORA_NEW MyLevelFactory);
        Core::SmartPointer<Lumora::Game> other(
            LUMORA_NEW Lumora::Game(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0));
        sound.Attach(*other);
        EXPECT_EQ(other.Get(), Lumora::GetGame());
        // The framework finds the plain Lumora::Game, but GetMyGame gives null because that game
        // is not a MyGame.
        EXPECT_EQ(nullptr, GetMyGame());
        other->Shutdown();
    }
    Math::ShutdownScratch();
}

struct HotKeyCase
{
    const char* what;
    std::vector<std::vector<int>> frames; // keys down in each frame
    int level;                            // the level index afterwards
    bool rebuilt;                         // the level was built again
    bool checkpointValid;
    bool fullScreen;
};

TEST_F(GameFixture, HotKeysActOnTheFrameTheyGoDown)
{
    // F11 rebuilds the current level and clears the checkpoint. F12 toggles full screen with no
    // rebuild. Shift with a digit goes to index digit - 1, with 0 going to 9. With two digits the
    // lower wins, whatever the order. Shift held before the digit acts on the digit's frame, but a
    // digit already down when Shift comes does nothing.
    const HotKeyCase cases[] = {
        {"F11 restarts", {{VkF11}}, 3, true, false, false},
        {"F11 and F12 both act", {{VkF11, VkF12}}, 3, true, false, true},
        {"F12 alone", {{VkF12}}, 3, false, true, true},
        {"Shift 1", {{VkShift, '1'}}, 0, true, false, false},
        {"Shift 2", {{VkShift, '2'}}, 1, true, false, false},
        {"Shift 3", {{VkShift, '3'}}, 2, true, false, false},
        {"Shift 4", {{VkShift, '4'}}, 3, true, false, false},
        {"Shift 5", {{VkShift, '5'}}, 4, true, false, false},
        {"Shift 6", {{VkShift, '6'}}, 5, true, false, false},
        {"Shift 7", {{VkShift, '7'}}, 6, true, false, false},
        {"Shift 8", {{VkShift, '8'}}, 7, true, false, false},
        {"Shift 9", {{VkShift, '9'}}, 8, true, false, false},
        {"Shift 0", {{VkShift, '0'}}, 9, true, false, false},
        {"Shift 3 and 7 together", {{VkShift, '3', '7'}}, 2, true, false, false},
        {"Shift 7 and 3 together", {{VkShift, '7', '3'}}, 2, true, false, false},
        {"a digit alone", {{'5'}}, 3, false, true, false},
        {"Shift alone", {{VkShift}}, 3, false, true, false},
        {"Shift held, digit later", {{VkShift}, {VkShift}, {VkShift}, {VkShift, '6'}}, 5, true, false, false},
        {"digit held, Shift later", {{'6'}, {'6'}, {VkShift, '6'}}, 3, false, true, false},
    };

    // The first frame builds level 0 before any case runs.
    Frame();
    for (const HotKeyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Start each case on level index 3 with a checkpoint reached, windowed.
        game->GoToLevel(3);
        Frame();
        Frame();
        ASSERT_EQ(3u, game->GetCurrentLevelIndex());
        // Each case starts windowed, so "fullScreen" shows only what the case's own keys did.
        if (game->IsFullScreen())
            game->AutoToggleFullScreen();
        // A reached checkpoint shows whether the case cleared it.
        Checkpoint.valid = true;
        // The build count before the keys; a rise means the case rebuilt a level.
        const int builds = factory->builds;

        for (const std::vector<int>& down : c.frames)
            Frame(down);
        // The switch is carried out at the next frame.
        Frame();
        // A second frame, as after GoToLevel(3) above, before reading the level index.
        Frame();

        EXPECT_EQ(std::uint32_t(c.level), game->GetCurrentLevelIndex());
        EXPECT_EQ(c.rebuilt, factory->builds > builds);
        EXPECT_EQ(c.checkpointValid, Checkpoint.valid);
        EXPECT_EQ(c.fullScreen, game->IsFullScreen());
    }
    // Resets the game-wide flag so later tests start without a checkpoint.
    Checkpoint.valid = false;
}

// A sprite class of the game's own, for the class filter.
class DerivedSprite : public Lumora::Sprite
{
};

TEST_F(GameFixture, FindObjectTakesTheEarliestLayerAndTheFirstOfTheClass)
{
    // Before the first frame there is no level, so nothing is found.
    EXPECT_EQ(nullptr, FindObject<Lumora::Sprite>("man")); // no level yet
    Frame();
    Lumora::Level* level = game->GetCurrentLevel();
    ASSERT_NE(nullptr, level);
    Lumora::Layer* hud = level->GetLayer(0);
    Lumora::Layer* layer1 = level->GetLayer(1);
    Lumora::Layer* layer2 = level->GetLayer(2);

    const auto add = [](Lumora::Layer* layer, Lumora::GameObject* object, const char* name) {
        object->SetName(name);
        layer->AddGameObject(object);
        return object;
    };
    // Two objects named "man" in one layer, the plain Sprite added first. A Sprite or GameObject
    // query returns it, while a DerivedSprite query skips past it.
    Lumora::GameObject* plain = add(layer1, LUMORA_NEW Lumora::Sprite, "man");
    Lumora::GameObject* derived = add(layer1, LUMORA_NEW DerivedSprite, "man");
    Lumora::GameObject* farCaption = add(layer2, LUMORA_NEW Lumora::Sprite, "caption");
    Lumora::GameObject* hudCaption = add(hud, LUMORA_NEW Lumora::Sprite, "caption");
    add(layer2, LUMORA_NEW Lumora::GameObject, "plainobject");
    Frame();

    EXPECT_EQ(plain, FindObject<Lumora::Sprite>("man"));
    EXPECT_EQ(derived, FindObject<DerivedSprite>("man"));
    EXPECT_EQ(plain, FindObject<Lumora::GameObject>("man"));
    // Both layers hold a "caption"; layer 0's wins because layers are searched from the earliest.
    EXPECT_EQ(hudCaption, FindObject<Lumora::Sprite>("caption"));
    EXPECT_NE(farCaption, FindObject<Lumora::Sprite>("caption"));
    EXPECT_EQ(nullptr, FindObject<Lumora::Sprite>("plainobject")); // only another class
    // Names match case-sensitively.
    EXPECT_EQ(nullptr, FindObject<Lumora::Sprite>("Man"));
    EXPECT_EQ(nullptr, FindObject<DerivedSprite>("caption"));

    // Added or renamed this frame: found at once.
    Lumora::GameObject* fresh = add(layer2, LUMORA_NEW DerivedSprite, "fresh");
    EXPECT_EQ(fresh, FindObject<DerivedSprite>("fresh"));
    plain->SetName("renamed");
    EXPECT_EQ(plain, FindObject<Lumora::Sprite>("renamed"));
    // Once the plain sprite is renamed, "man" resolves to the derived one, the only object left
    // with that name.
    EXPECT_EQ(derived, FindObject<Lumora::Sprite>("man"));

    // Between two levels nothing is found.
    game->ReleaseLevel();
    EXPECT_EQ(nullptr, FindObject<Lumora::Sprite>("renamed"));
}

} // namespace
