// A program of its own that names no game class, as the engine's program
// body does: it only keeps the game's registrations linked, the way the
// game's constructor does. Every class the game registers must then be
// creatable by name, in the game's order, and nothing else under the game's
// names.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Registrations.h"

namespace
{

// Every class the game registers, in registration order.
const std::vector<std::string> kGameClasses = {
    "BaseLevel",      "BGMTrigger",        "CheckPointTrigger", "CreditsScreen",     "Cutscene",
    "FallingSpike",   "FallingSpikeTrigger", "FloatBlock",      "GameCamera",        "GameCameraTrigger",
    "GameTimer",      "GUICaption",        "GUICaptionTrigger", "GUIElement",        "GUIMainMenu",
    "GUIOptionsMenu", "GUIPauseMenu",      "GUIText",           "HeavyBlock",        "ITrigger",
    "LadyBehavior",   "Level1",            "Level2",            "Level3",            "Level4",
    "Level5",         "Level6",            "Level7",            "Level8",            "LevelFinal",
    "MovingPlatform", "PhysicsBody",       "PlayerBehavior",    "ShiftingSpikes",    "SoundTrigger",
    "SplashScreen",   "TitleLevel"};

// The classes not built yet; each comes off this list when its record is
// added to the registration unit.
const std::set<std::string> kNotBuiltYet = {
};

TEST(GameRegistry, TheGameRegistersItsClassesInOrderAndNothingElse)
{
    ASSERT_EQ(37u, kGameClasses.size());
    const std::size_t count = Duskvale::KeepGameClassesLinked();
    ASSERT_EQ(Duskvale::GameClassRegistrations.size(), count);

    std::vector<std::string> expected;
    for (const std::string& name : kGameClasses)
        if (kNotBuiltYet.count(name) == 0)
            expected.push_back(name);
    std::vector<std::string> registered;
    for (const Core::ClassRegistration* record : Duskvale::GameClassRegistrations)
        registered.push_back(record->GetClassName());
    EXPECT_EQ(expected, registered);

    for (const std::string& name : kGameClasses)
    {
        Core::SmartPointer<Core::Object> object(Core::CreateObject(name.c_str()));
        if (kNotBuiltYet.count(name) != 0)
        {
            EXPECT_FALSE(object) << name;
            continue;
        }
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(name, object->GetClassName());
    }
    // Only the creation function makes these two.
    EXPECT_EQ(nullptr, Core::CreateObject("MyGame"));
    EXPECT_EQ(nullptr, Core::CreateObject("MyLevelFactory"));
}

TEST(GameRegistry, GameWideValuesStartAsTheGameExpects)
{
    EXPECT_FALSE(Checkpoint.valid);
    EXPECT_EQ(1, Checkpoint.facing);
    EXPECT_EQ(1, Checkpoint.gravity);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.playerPosition.x);
    EXPECT_FLOAT_EQ(0.0f, Checkpoint.cameraPosition.y);
    EXPECT_FALSE(GamePaused);
    EXPECT_FALSE(SoundMuted);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.x);
    EXPECT_FLOAT_EQ(0.0f, GravityDirection.y);
    EXPECT_TRUE(PlayerList.empty());
    EXPECT_TRUE(GravityBodyList.empty());
}

} // namespace
