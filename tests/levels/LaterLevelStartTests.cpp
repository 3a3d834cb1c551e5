// Levels three and four (and the HUD of five and six) as the running game
// finds them once they have started: every object their logic looks up by
// name and class, the renames and bindings of the start-up, and the hidden
// trigger zones.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Duskvale_GUIElement.h"
#include "Duskvale_GUIOptionsMenu.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameCameraTrigger.h"
#include "Duskvale_GameState.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_CheckPointTrigger.h"
#include "Duskvale_ITrigger.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_PlayerBehavior.h"
#include "Duskvale_SoundTrigger.h"
#include "LevelTestSupport.h"
#include "Lumora_Layer.h"
#include "Lumora_Sound.h"
#include "Lumora_Sprite.h"

namespace
{

using LevelTest::GameFixture;

// LookUp pairs an object name with a check that takes the name at call time. A whole list of them
// can then be run in one loop, whatever class each one expects.
struct LookUp
{
    std::string name;
    std::function<bool(const std::string&)> found;
};

// The lambda captures nothing and calls FindObject<T> with the name it is given. found(name) is
// true only when an object under that name is found as a T, so an object of the wrong class fails
// the check just as a missing one does.
template <class T>
LookUp As(const std::string& name)
{
    return LookUp{name, [](const std::string& n) { return FindObject<T>(n) != nullptr; }};
}

// The HUD look-ups every case shares. "caption" is added only when the level has one. Its absence
// in level four is checked separately in the test below, because a LookUp can only check that an
// object exists.
std::vector<LookUp> HudLookUps(bool caption)
{
    std::vector<LookUp> all = {As<GUICaption>("menucaption"),  As<Lumora::Sprite>("flicker"),
                               As<Lumora::Sprite>("fadebox"),    As<GUIElement>("resume"),
                               As<GUIElement>("quit"),           As<GUIElement>("restart"),
                               As<GUIElement>("options"),        As<GUIOptionsMenu>("optionsbox"),
                               As<GUIElement>("resume2"),        As<GUIElement>("fullscreen"),
                               As<GUIElement>("mute")};
    if (caption)
        all.push_back(As<GUICaption>("caption"));
    return all;
}

// Each test starts the game itself through Run and looks objects up by name in the running level,
// not in the factory's rows.
class LaterLevelStart : public GameFixture
{
protected:
    // Starts the game at the level and runs past its 0.1 s start-up.
    void Run(std::uint32_t kind)
    {
        StartGame(kind);
        Steps(12);
    }
    // Layer 1 of the current level is the world layer. It needs a started game, so it is valid
    // only after Run.
    Lumora::Layer* World() const { return game->GetCurrentLevel()->GetLayer(1); }
    std::size_t NamedInWorld(const std::string& name) const
    {
        // The name index maps one name to several objects. find is used rather than operator[], so
        // a name with no objects gives 0 and adds no entry to the index.
        const auto& index = World()->GetNameIndex();
        const auto found = index.find(Core::String(name));
        return found == index.end() ? 0u : found->second.size();
    }
};

TEST_F(LaterLevelStart, EveryObjectTheLogicLooksUpIsFoundUnderItsClass)
{
    struct Case
    {
        std::uint32_t kind;
        const char* level;
        bool caption;
        std::vector<LookUp> world;
    };
    const Case cases[] = {
        {4,
         "level3",
         true,
         {As<PlayerBehavior>("man"), As<GameCameraTrigger>("cam_trigger1"), As<GUICaptionTrigger>("gui_trigger1"),
          As<GUICaptionTrigger>("gui_trigger2"), As<CheckPointTrigger>("checkpt_trigger1"),
          As<Lumora::Sprite>("spikes"), As<Lumora::Sprite>("door"), As<Lumora::Sprite>("whitebox"),
          As<Lumora::Sound>("door_opening"), As<Lumora::Sound>("death")}},
        {5,
         "level4",
         false,
         {As<PlayerBehavior>("man"), As<GameCameraTrigger>("cam_trigger1"), As<GameCameraTrigger>("cam_trigger2"),
          As<GameCameraTrigger>("cam_trigger3"), As<SoundTrigger>("sound_trigger1"),
          As<SoundTrigger>("sound_trigger3"), As<SoundTrigger>("sound_trigger4"),
          As<CheckPointTrigger>("checkpt_trigger1"), As<CheckPointTrigger>("checkpt_trigger2"),
          As<MovingPlatform>("platform"), As<Lumora::Sprite>("spikes"), As<Lumora::Sprite>("door"),
          As<Lumora::Sprite>("whitebox"), As<Lumora::Sound>("door_opening"), As<Lumora::Sound>("death"),
          As<Lumora::Sound>("failure")}},
    };
    // Each case starts its own game and shuts it down at the end of the loop body, so the second
    // level is not looked up in the first one's objects.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        Run(c.kind);
        ASSERT_NE(nullptr, game->GetCurrentLevel());
        EXPECT_EQ(std::string(c.level), game->GetCurrentLevel()->GetName().c_str());
        std::vector<LookUp> all = HudLookUps(c.caption);
        all.insert(all.end(), c.world.begin(), c.world.end());
        for (const LookUp& lookUp : all)
            EXPECT_TRUE(lookUp.found(lookUp.name)) << lookUp.name;
        // This covers both directions: the caption is found in level three and must be missing in
        // level four.
        EXPECT_EQ(c.caption, FindObject<GUICaption>("caption") != nullptr);

        // Every trigger zone has hidden itself.
        std::size_t triggers = 0;
        // This walks every name and every object under it. Objects that are not ITrigger are
        // skipped, so only trigger zones are counted and checked.
        for (const auto& entry : World()->GetNameIndex())
            for (const auto& object : entry.second)
            {
                if (dynamic_cast<ITrigger*>(object.Get()) == nullptr)
                    continue;
                ++triggers;
                EXPECT_FALSE(object->GetVisible()) << entry.first.c_str();
            }
        // At least four triggers must be seen, so the visibility check cannot pass by finding no
        // triggers at all.
        EXPECT_LT(3u, triggers);

        // The death overlay rides on the camera.
        Lumora::Sprite* whitebox = FindObject<Lumora::Sprite>("whitebox");
        ASSERT_NE(nullptr, whitebox);
        ASSERT_NE(nullptr, whitebox->GetMountParent());
        EXPECT_STREQ("camera0", whitebox->GetMountParent()->GetName().c_str());
        // The game is shut down and the pointer nulled before the next Run starts a new one.
        game->Shutdown();
        game = nullptr;
    }
}

TEST_F(LaterLevelStart, LevelFourStartsUpsideDownWithItsPlatformsRenamed)
{
    Run(5);
    PlayerBehavior* man = FindObject<PlayerBehavior>("man");
    ASSERT_NE(nullptr, man);
    // The player's gravity state machine must already be in "UP" right after start-up.
    EXPECT_EQ("UP", man->gravitySM->GetCurrentStateName().ToStdString());
    // The four moving platforms and the still one answer to "platform".
    EXPECT_EQ(5u, NamedInWorld("platform"));
    for (const char* numbered : {"platform4_1", "platform4_2", "platform4_3", "platform4_4"})
        EXPECT_EQ(0u, NamedInWorld(numbered)) << numbered;
}

} // namespace
