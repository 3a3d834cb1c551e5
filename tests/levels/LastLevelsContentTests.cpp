// Level seven and the final level as the factory builds them: the layer-1
// rosters run by run, both HUDs, the step order of their recipe form, what
// each network role builds, and every content unit's slots.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContentBuildFixture.h"
#include "Duskvale_ContentPointer.h"
#include "Duskvale_ContentUnits.h"
#include "Lumora_Text.h"

namespace
{

class LastLevels : public ContentBuildFixture
{
protected:
    std::vector<std::string> Names(std::uint32_t layer) const
    {
        std::vector<std::string> names;
        for (Lumora::GameObject* object : Objects(level->GetLayer(layer)))
            names.push_back(object->GetName().c_str());
        return names;
    }
    // Collision objects and bodies of a layer's objects, and the gravity
    // forces the build added.
    struct Blocks
    {
        int collisions = 0;
        int bodies = 0;
        int objects = 0;
        bool operator==(const Blocks& o) const
        {
            return collisions == o.collisions && bodies == o.bodies && objects == o.objects;
        }
    };
    Blocks BlocksOf(std::uint32_t layer) const
    {
        Blocks blocks;
        for (Lumora::GameObject* object : Objects(level->GetLayer(layer)))
        {
            ++blocks.objects;
            blocks.collisions += object->GetAttachedCollisionId() != 0 ? 1 : 0;
            blocks.bodies += object->GetPhysicsId() != 0 ? 1 : 0;
        }
        return blocks;
    }
    long Count(const std::string& call) const { return std::count(calls.log.begin(), calls.log.end(), call); }
};

std::vector<std::string> Repeat(const char* name, int times)
{
    return std::vector<std::string>(std::size_t(times), name);
}

// Level seven's layer 1, written out run by run as the level's design lists
// its twenty runs.
std::vector<std::string> LevelSevenRuns()
{
    const std::vector<std::vector<std::string>> runs = {
        {"door_opening", "success1", "failure", "death", "failure2", "success0", "gate_closing", "gate_opening"},
        {"bg_1", "bg_2", "bg_3", "bg_4", "bg_5", "bg_6", "bg_7", "bg_8"},
        {"Trigger2_4", "Trigger2_7"},
        Repeat("spikes", 1),
        {"heavyblock2_5_1", "platform2_3_1", "platform2_3_3", "heavyblock_interact2_4_1", "gate2_3", "manTrigger2_3"},
        Repeat("spikes", 1),
        {"gate2_4"},
        Repeat("spikes", 5),
        {"platform2_3_2", "platform", "platform2_5_1", "platform2_5_2", "zoneTrigger2_2"},
        Repeat("spikes", 1),
        {"platform2_6_1", "platform2_6_4", "platform2_6_2", "platform2_6_3"},
        Repeat("spikes", 4),
        {"door", "heavyblock2_7_1", "platform2_7_1", "gate2_7"},
        Repeat("spikes", 8),
        {"bg_0"},
        {"gui_trigger1", "gui_trigger2"},
        {"heavyblock_interact", "heavyblock", "zoneTrigger2_4", "zoneTrigger2_5", "zoneTrigger2_7"},
        {"cam_trigger1", "cam_trigger2", "cam_trigger3", "cam_trigger4", "cam_trigger5", "cam_trigger6",
         "cam_trigger7", "cam_trigger8", "cam_trigger5_1", "cam_trigger9", "sound_trigger2", "sound_trigger3",
         "sound_trigger5", "checkpt_trigger1", "checkpt_trigger2", "checkpt_trigger3", "checkpt_trigger4",
         "bgm_trigger1", "bgm_trigger2", "bgm_trigger3", "cam_trigger10"},
        {"whitebox"},
        {"man"},
    };
    std::vector<std::string> names;
    for (const std::vector<std::string>& run : runs)
        names.insert(names.end(), run.begin(), run.end());
    return names;
}

TEST_F(LastLevels, BothLevelsBuildTheirLayersInTheirOrder)
{
    const std::vector<std::string> hud = {"debug",   "caption", "menucaption", "flicker", "pause",
                                          "resume",  "quit",    "restart",     "options", "optionsbox",
                                          "fadebox", "resume2", "fullscreen",  "mute"};
    struct Case
    {
        std::uint32_t kind;
        const char* hudName;
        std::vector<std::string> world;
        const char* debugText;
        float debugX, debugY;
    };
    const Case cases[] = {
        {8, "level7_HUD", LevelSevenRuns(), "debug", -336, 220},
        {9,
         "levelfinal_HUD",
         {"door_opening", "success2", "failure", "bg_0", "bg_1", "fade", "bgm_trigger1", "sound_trigger1", "man"},
         "DEBUG",
         -13,
         250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(Build(c.kind));
        EXPECT_STREQ(c.hudName, level->GetLayer(0)->GetName().c_str());
        EXPECT_EQ(hud, Names(0));
        EXPECT_EQ(c.world, Names(1));
        // Layer 2 holds only the camera the frame builder adds.
        EXPECT_EQ(std::vector<std::string>{"camera0"}, Names(2));

        auto* debug = dynamic_cast<Lumora::Text*>(Objects(level->GetLayer(0))[0]);
        ASSERT_NE(nullptr, debug);
        EXPECT_STREQ(c.debugText, debug->GetText().c_str());
        EXPECT_EQ(c.debugX, debug->GetPosition().x);
        EXPECT_EQ(c.debugY, debug->GetPosition().y);
        EXPECT_FALSE(debug->GetVisible());
        EXPECT_EQ(1.0f, Objects(level->GetLayer(0))[4]->GetZOrder()) << "pause";
    }
}

TEST_F(LastLevels, TheirRecipeFormMakesTheHudFlagLastAndTheOthersKeepTheirs)
{
    // Where the HUD flag falls among a HUD text's colour and a body's steps.
    struct Case
    {
        std::uint32_t kind;
        std::vector<std::string> captionTail;
    };
    const Case cases[] = {
        {1, {"SetHUDObject 1", "SetModulationColor 1 1 0 1", "AddGameObject title_HUD"}},
        {5, {"SetHUDObject 1", "SetModulationColor 1 1 0 1", "AddGameObject level4_HUD"}},
        {8, {"SetModulationColor 1 1 0 1", "SetHUDObject 1", "AddGameObject level7_HUD"}},
        {9, {"SetModulationColor 1 1 0 1", "SetHUDObject 1", "AddGameObject levelfinal_HUD"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(Build(c.kind));
        const std::vector<std::string> caption = CallsOf("menucaption");
        ASSERT_GE(caption.size(), c.captionTail.size());
        EXPECT_EQ(c.captionTail, std::vector<std::string>(caption.end() - long(c.captionTail.size()), caption.end()));
    }

    // The final level's player: the body, recentred first, with its one
    // gravity force; level seven's player has none.
    ASSERT_TRUE(Build(9));
    const std::vector<std::string> man = CallsOf("man");
    const std::vector<std::string> tail = {"SetZOrder 2",     "IsNetworkGame",        "SetCenter 0 0",
                                           "AddPhysicalProperties 1", "AddGravityForce", "SetVelocity 0 0",
                                           "SetAngularVelocity 0",    "AddGameObject layer1"};
    ASSERT_GE(man.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(man.end() - long(tail.size()), man.end()));
    EXPECT_EQ(1, Count("AddGravityForce"));
    ASSERT_TRUE(Build(8));
    EXPECT_EQ(0, Count("AddGravityForce"));

    // A HUD sprite's flag also comes after its z order, last before its add.
    const std::vector<std::string> flicker = CallsOf("flicker");
    ASSERT_GE(flicker.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"SetZOrder 0", "SetHUDObject 1", "AddGameObject level7_HUD"}),
              std::vector<std::string>(flicker.end() - 3, flicker.end()));
    // Rows without a collision block make no network query before their body.
    for (const char* inert : {"heavyblock_interact", "heavyblock"})
    {
        const std::vector<std::string> made = CallsOf(inert);
        EXPECT_EQ(1, std::count(made.begin(), made.end(), "IsNetworkGame")) << inert;
        EXPECT_EQ(0, std::count(made.begin(), made.end(), "CreateDynamicObject")) << inert;
        EXPECT_EQ(1, std::count(made.begin(), made.end(), "AddPhysicalProperties 1")) << inert;
    }
}

TEST_F(LastLevels, EachNetworkRoleBuildsItsShareOfCollisionObjectsAndBodies)
{
    struct Role
    {
        const char* name;
        bool networkGame;
        bool server;
        bool guarded; // builds collision objects and bodies
    };
    const Role roles[] = {{"single player", false, false, true}, {"host", true, true, true},
                          {"client", true, false, false}};
    struct Case
    {
        std::uint32_t kind;
        Blocks hud;
        Blocks world;
        int forces;
    };
    // {collisions, bodies, objects}
    const Case cases[] = {{8, {3, 0, 14}, {52, 17, 89}, 0}, {9, {3, 0, 14}, {5, 1, 9}, 1}};
    for (const Role& role : roles)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(role.name) + " kind " + std::to_string(c.kind));
            calls.networkGame = role.networkGame;
            calls.server = role.server;
            ASSERT_TRUE(Build(c.kind));
            Blocks hud = c.hud, world = c.world;
            if (!role.guarded)
                hud.collisions = hud.bodies = world.collisions = world.bodies = 0;
            EXPECT_TRUE(hud == BlocksOf(0)) << BlocksOf(0).collisions << " " << BlocksOf(0).bodies;
            EXPECT_TRUE(world == BlocksOf(1)) << BlocksOf(1).collisions << " " << BlocksOf(1).bodies;
            EXPECT_EQ(role.guarded ? c.forces : 0, Count("AddGravityForce"));
        }
    calls.networkGame = calls.server = false;
}

// The objects each kind's content units create, one slot each, and whether
// the kind's builder reads its "whitebox" back through a slot of its own.
// Level eight (kind 12) joins with its own units: 70 slots and a read-back.
struct KindSlots
{
    std::uint32_t kind;
    std::size_t slots;
    bool whiteboxReadBack;
};
const KindSlots kKindSlots[] = {
    {0, 5, false},  {1, 15, false}, {2, 30, false}, {3, 25, false}, {4, 27, true},  {5, 40, true},
    {6, 41, true},  {7, 45, true},  {8, 103, true}, {9, 23, false}, {10, 4, false}, {11, 1, false},
    {12, 70, true},
};
constexpr std::size_t kAllContentSlots = 429;
constexpr std::size_t kLevelEightSlots = 70;

TEST_F(LastLevels, EveryKindFillsExactlyItsOwnSlotsAndResetEmptiesThemAll)
{
    std::size_t total = 0;
    bool levelEight = false;
    for (const KindSlots& kind : kKindSlots)
    {
        SCOPED_TRACE(kind.kind);
        total += kind.slots;
        levelEight = levelEight || kind.kind == 12;
        ASSERT_TRUE(Build(kind.kind));
        EXPECT_EQ(kind.slots + (kind.whiteboxReadBack ? 1 : 0), Duskvale::ContentPointerBase::CountHeld());
        // The units' own tables hold one row per slot.
        std::size_t rows = 0;
        for (const Duskvale::ContentTable* table = Duskvale::ContentTable::First(); table != nullptr;
             table = table->Next())
            rows += table->kind == kind.kind ? table->rows.count : 0;
        EXPECT_EQ(kind.slots, rows);
        level = nullptr;
        factory->Reset();
        EXPECT_EQ(0u, Duskvale::ContentPointerBase::CountHeld());
    }
    EXPECT_EQ(kAllContentSlots, total + (levelEight ? 0 : kLevelEightSlots));

    // Every unit's slots together, with the read-back slots beside them.
    std::size_t allRows = 0;
    for (const Duskvale::ContentTable* table = Duskvale::ContentTable::First(); table != nullptr;
         table = table->Next())
        allRows += table->rows.count;
    EXPECT_EQ(total, allRows);
    EXPECT_LE(allRows, Duskvale::ContentPointerBase::CountAll());
}

} // namespace
