// Level eight (kind 12) as its content units describe it and the factory
// builds it: the HUD with its differences from level three's, the world's
// rows in creation order, the values the level's logic and contact rules
// depend on, and the network guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ContentBuildFixture.h"
#include "ContentTableLookup.h"
#include "Duskvale_ContentRows.h"
#include "Lumora_GameObject.h"

namespace
{

using namespace Duskvale;

using LevelsTest::FindTable;
using LevelsTest::NameOf;

// Reads the position from the member that the row's family names. Any family other than Sprite or
// Text is read as a sound row.
ContentPoint PositionOf(const ContentRow& row)
{
    return row.family == RowFamily::Sprite ? row.sprite.position
           : row.family == RowFamily::Text ? row.text.position
                                           : row.sound.position;
}

// Used only on HUD rows, which are sprites or texts. Any row that is not a sprite is read through
// its text member.
float ZOf(const ContentRow& row)
{
    return row.family == RowFamily::Sprite ? row.sprite.zOrder : row.text.zOrder;
}

// Returns the nth (zero-based) row with the name, or null when there are fewer matches. nth counts
// down only on a name match, so nth = 1 gives the second "spikes" however many other rows lie
// between.
const ContentRow* RowNamed(const ContentTable& table, const std::string& name, int nth = 0)
{
    for (std::size_t r = 0; r < table.rows.count; ++r)
        if (name == NameOf(table.rows.rows[r]) && nth-- == 0)
            return &table.rows.rows[r];
    return nullptr;
}

TEST(LevelEightHud, LevelThreesHudWithTheMenuGroupMovedTheCaptionsElsewhereAndResume2Last)
{
    // Level eight is kind 12 and level three is kind 4. Layer 0 of each is the HUD table the
    // comparison reads.
    const ContentTable* eight = FindTable(12, 0);
    const ContentTable* three = FindTable(4, 0);
    ASSERT_NE(nullptr, eight);
    ASSERT_NE(nullptr, three);
    std::vector<std::string> names;
    for (std::size_t r = 0; r < eight->rows.count; ++r)
        names.push_back(NameOf(eight->rows.rows[r]));
    // The full HUD order in level eight's table. "resume2" comes last, after "fullscreen" and
    // "mute".
    const std::vector<std::string> order = {"debug",   "caption",    "menucaption", "flicker", "pause",
                                            "resume",  "quit",       "restart",     "options", "optionsbox",
                                            "fadebox", "fullscreen", "mute",        "resume2"};
    EXPECT_EQ(order, names);

    // Name, its place against level three's, and its z order in level eight.
    struct Difference
    {
        const char* name;
        float dx;
        float z;
    };
    // Each entry gives the change in x from level three's row (y must stay the same) and level
    // eight's z order. For example, "pause" at level three's x plus 2 with z 1. "flicker" and
    // "debug" stay where they were, at z 0.
    const Difference menu[] = {{"pause", 2, 1},   {"resume", 2, 1},     {"quit", 2, 1},       {"restart", 2, 1},
                               {"options", 2, 1}, {"optionsbox", 2, 1}, {"fadebox", 2, 2},    {"fullscreen", 2, 3},
                               {"mute", 2, 3},    {"resume2", 2, 3},    {"flicker", 0, 0},    {"debug", 0, 0}};
    for (const Difference& d : menu)
    {
        SCOPED_TRACE(d.name);
        const ContentRow* mine = RowNamed(*eight, d.name);
        const ContentRow* base = RowNamed(*three, d.name);
        ASSERT_NE(nullptr, mine);
        ASSERT_NE(nullptr, base);
        // This is exact float equality, so the positions must be stored as exactly level three's
        // value plus dx.
        EXPECT_EQ(PositionOf(*base).x + d.dx, PositionOf(*mine).x);
        EXPECT_EQ(PositionOf(*base).y, PositionOf(*mine).y);
        EXPECT_EQ(d.z, ZOf(*mine));
        if (mine->family == RowFamily::Sprite)
        {
            // Everything else is level three's.
            EXPECT_EQ(base->sprite.actor, mine->sprite.actor);
            EXPECT_EQ(base->sprite.hasCollision, mine->sprite.hasCollision);
            EXPECT_EQ(base->sprite.visible, mine->sprite.visible);
            EXPECT_EQ(base->sprite.opacity, mine->sprite.opacity);
            EXPECT_EQ(base->sprite.scale.x, mine->sprite.scale.x);
        }
    }
    // Level three's "pause" sits at z 0, so the z 1 checked above is a real difference between the
    // levels.
    EXPECT_EQ(0.0f, ZOf(*RowNamed(*three, "pause")));
    struct Place
    {
        const char* name;
        float x, y;
    };
    // The two captions get new fixed places but keep level three's text.
    for (const Place& p : {Place{"caption", -249, -248}, Place{"menucaption", -106, -19}})
    {
        EXPECT_EQ(p.x, PositionOf(*RowNamed(*eight, p.name)).x) << p.name;
        EXPECT_EQ(p.y, PositionOf(*RowNamed(*eight, p.name)).y) << p.name;
        EXPECT_STREQ(RowNamed(*three, p.name)->text.text, RowNamed(*eight, p.name)->text.text) << p.name;
    }
    // Only "flicker", "quit" and "mute" collide.
    for (std::size_t r = 0; r < eight->rows.count; ++r)
    {
        // This checks every HUD row, so a new colliding row also fails, not just a wrong flag on
        // the three named ones.
        const ContentRow& row = eight->rows.rows[r];
        const std::string name = NameOf(row);
        // Text rows have no collision flag, so they count as not colliding.
        const bool collides = name == "flicker" || name == "quit" || name == "mute";
        EXPECT_EQ(collides, row.family == RowFamily::Sprite && row.sprite.hasCollision) << name;
    }
}

// The expected layer-1 order, shared by the table test and the build test. "spikes" appears three
// times, so the names are not unique and RowNamed with nth is needed to reach the later ones.
const std::vector<std::string> kWorld = {
    // sounds, rows 1 to 5
    "door_opening", "death", "failure", "gate_closing", "gate_opening",
    // blocks, gates and platforms, rows 6 to 23
    "heavyblock", "floatblock", "bg_0", "heavyblock8_1", "floatblock8_1", "floatblock8_2", "heavyblock8_2",
    "zoneTrigger8_1", "floatblock8_3", "heavyblock8_3", "gate8_1", "manTrigger8_1", "zoneTrigger8_2", "bg_1",
    "manTrigger8_2", "gate8_2", "platform8_1", "platform",
    // falling spikes and covers, rows 24 to 45
    "falling_spikes1", "falling_spikes2", "falling_spikes3", "falling_spikes1_cover1", "falling_spikes1_cover2",
    "falling_spikes2_cover1", "falling_spikes2_cover2", "falling_spikes3_cover2", "falling_spikes3_cover1",
    "falling_spikes_cover", "spikes", "falling_spikes4", "falling_spikes4_cover1", "falling_spikes4_cover2",
    "falling_spikes5", "falling_spikes5_cover1", "falling_spikes5_cover2", "falling_spikes6",
    "falling_spikes6_cover1", "falling_spikes6_cover2", "spikes", "spikes",
    // triggers, door and player, rows 46 to 56
    "sound_trigger1", "fallingspikeTrigger_4", "fallingspikeTrigger_5", "fallingspikeTrigger_6",
    "fallingspikeTrigger_1", "fallingspikeTrigger_2", "fallingspikeTrigger_3", "cam_trigger1", "door", "man",
    "whitebox"};

TEST(LevelEightWorld, FiftySixRowsInCreationOrderWithTheValuesTheLogicNeeds)
{
    // Kind 12, layer 1 is the world table. Its row order must match kWorld below.
    const ContentTable* world = FindTable(12, 1);
    ASSERT_NE(nullptr, world);
    // Level eight has no table for layer 2.
    EXPECT_EQ(nullptr, FindTable(12, 2)) << "layer 2 holds no content";
    std::vector<std::string> names;
    for (std::size_t r = 0; r < world->rows.count; ++r)
    {
        const ContentRow& row = world->rows.rows[r];
        names.push_back(NameOf(row));
        // The first five rows are sounds and no later row is. This catches a sound moved into the
        // sprite rows and a sprite placed among the sounds.
        EXPECT_EQ(r < 5, row.family == RowFamily::Sound) << r << " " << NameOf(row);
        // Sound rows have no sprite columns to check.
        if (row.family != RowFamily::Sprite)
            continue;
        const SpriteRow& s = row.sprite;
        const std::string name = s.name;
        SCOPED_TRACE(name);
        // Every world object stands at z 0 but the door, the man and the overlay.
        EXPECT_EQ(name == "door" ? 1.0f : name == "man" || name == "whitebox" ? 2.0f : 0.0f, s.zOrder);
        // The level hands gravity out itself: no body gets the game's force.
        EXPECT_FALSE(s.gravity);
        // rfind(prefix, 0) == 0 tests for a prefix. The unnumbered "heavyblock" and "floatblock"
        // do not match, so they fall into the thickness-4 branch.
        const bool numberedBlock = name.rfind("heavyblock8_", 0) == 0 || name.rfind("floatblock8_", 0) == 0;
        if (numberedBlock)
        {
            EXPECT_EQ(6.0f, s.thickness);
            EXPECT_TRUE(s.hasBody);
            EXPECT_TRUE(s.updateOnIdle);
        }
        else
        {
            EXPECT_EQ(4.0f, s.thickness);
        }
        // Any name holding "_cover" counts, including "falling_spikes_cover".
        if (name.find("_cover") != std::string::npos)
        {
            // Hidden, yet colliding, with a body.
            EXPECT_FALSE(s.visible);
            EXPECT_TRUE(s.hasCollision);
            EXPECT_EQ(1, s.collisionType);
            EXPECT_FALSE(s.updateOnIdle);
            EXPECT_TRUE(s.hasBody);
            EXPECT_EQ(98, s.actor);
        }
        // The spikes themselves: names that start with "falling_spikes" but hold no "_cover".
        if (name.rfind("falling_spikes", 0) == 0 && name.find("_cover") == std::string::npos)
        {
            EXPECT_EQ(SpriteClass::FallingSpike, s.objectClass);
            EXPECT_TRUE(s.hasBody);
            EXPECT_EQ(1, s.collisionType);
            EXPECT_FALSE(s.updateOnIdle);
        }
    }
    // The order is compared after the loop, so the per-row checks still run and report even when
    // the order is off.
    EXPECT_EQ(kWorld, names);

    // The gates: both solid and not updated when idle; only the first has a body.
    const SpriteRow& gate1 = RowNamed(*world, "gate8_1")->sprite;
    const SpriteRow& gate2 = RowNamed(*world, "gate8_2")->sprite;
    EXPECT_TRUE(gate1.hasCollision && gate1.collisionType == 1 && !gate1.updateOnIdle && gate1.hasBody);
    EXPECT_TRUE(gate2.hasCollision && gate2.collisionType == 1 && !gate2.updateOnIdle && !gate2.hasBody);
    // Every block precedes both gates, which precede the man.
    const auto index = [&](const char* n) { return std::find(kWorld.begin(), kWorld.end(), n) - kWorld.begin(); };
    EXPECT_LT(index("heavyblock8_3"), index("gate8_1"));
    EXPECT_LT(index("gate8_2"), index("man"));
    // The covers of spike 3: the second before the first.
    EXPECT_LT(index("falling_spikes3_cover2"), index("falling_spikes3_cover1"));
    // The spike triggers' sheets and actors: 4 to 6 thin, 1 to 3 wide.
    for (int n = 1; n <= 6; ++n)
    {
        const SpriteRow& trigger = RowNamed(*world, "fallingspikeTrigger_" + std::to_string(n))->sprite;
        // Triggers 1 to 3 use actor 103 and 4 to 6 use actor 102.
        EXPECT_EQ(n <= 3 ? 103 : 102, trigger.actor) << n;
        EXPECT_EQ(SpriteClass::FallingSpikeTrigger, trigger.objectClass);
    }
    const SpriteRow& camera = RowNamed(*world, "cam_trigger1")->sprite;
    // These exact float values must survive unchanged from the table.
    EXPECT_EQ(2.0238094f, camera.scale.x);
    EXPECT_EQ(2.5595238f, camera.scale.y);
    EXPECT_FALSE(camera.hasCollision);
    // The man: at his start, showing "MAN_IDLE" by its index.
    const SpriteRow& man = RowNamed(*world, "man")->sprite;
    EXPECT_EQ(-807.0f, man.position.x);
    EXPECT_EQ(-388.0f, man.position.y);
    // startAnimation indexes the man's animation rows. Index 2 must be the "MAN_IDLE" sheet, and
    // the build test expects the same index in "SetCurrentAnimationIndex 2 0".
    EXPECT_EQ(2u, man.startAnimation);
    EXPECT_STREQ("MAN_IDLE", man.animations.rows[man.startAnimation].sheet);
    // The overlay: transparent, still, stretched over the screen.
    const SpriteRow& whitebox = RowNamed(*world, "whitebox")->sprite;
    EXPECT_EQ(0.0f, whitebox.opacity);
    EXPECT_FALSE(whitebox.play);
    EXPECT_FALSE(whitebox.hasCollision);
    // The still platform shares the moving one's sheet and actor.
    EXPECT_EQ(RowNamed(*world, "platform8_1")->sprite.actor, RowNamed(*world, "platform")->sprite.actor);
    EXPECT_EQ(SpriteClass::MovingPlatform, RowNamed(*world, "platform8_1")->sprite.objectClass);
    EXPECT_EQ(SpriteClass::Sprite, RowNamed(*world, "platform")->sprite.objectClass);
}

class LevelEightBuild : public ContentBuildFixture
{
};

TEST_F(LevelEightBuild, AHostBuildsFortyNineCollisionObjectsAndThirtyOneBodiesAClientNone)
{
    struct Role
    {
        bool network;
        bool server;
        int collisions;
        int bodies;
    };
    // Single player and host both expect 49 collision objects and 31 bodies. A client expects
    // none, while still creating every object in the same order.
    for (const Role& role : {Role{false, false, 49, 31}, Role{true, true, 49, 31}, Role{true, false, 0, 0}})
    {
        // The trace label is built from both flags, so single player reads "single peer".
        SCOPED_TRACE(std::string(role.network ? "network " : "single ") + (role.server ? "host" : "peer"));
        calls.networkGame = role.network;
        calls.server = role.server;
        ASSERT_TRUE(Build(12));
        std::vector<std::string> names;
        int collisions = 0;
        int bodies = 0;
        // An object counts as having a collision object or a body when the matching id is nonzero.
        for (Lumora::GameObject* object : Objects(level->GetLayer(1)))
        {
            names.push_back(object->GetName().c_str());
            collisions += object->GetAttachedCollisionId() != 0 ? 1 : 0;
            bodies += object->GetPhysicsId() != 0 ? 1 : 0;
        }
        EXPECT_EQ(kWorld, names);
        EXPECT_EQ(role.collisions, collisions);
        EXPECT_EQ(role.bodies, bodies);
        // The HUD keeps its 14 objects in every role.
        EXPECT_EQ(14u, Objects(level->GetLayer(0)).size());
        // Every world allocation carries the world unit's name.
        const auto first = std::find(calls.tags.begin(), calls.tags.end(), "Duskvale_MyLevelFactory_12_1");
        ASSERT_NE(calls.tags.end(), first);
        EXPECT_TRUE(std::all_of(first, calls.tags.end(),
                                [](const std::string& tag) { return tag == "Duskvale_MyLevelFactory_12_1"; }));
    }
    // The flags are reset so later tests in the fixture build as single player.
    calls.networkGame = calls.server = false;
}

TEST_F(LevelEightBuild, TheCreatorsPassTheRowsColumns)
{
    ASSERT_TRUE(Build(12));
    struct Column
    {
        const char* name;
        const char* call;
        bool present;
    };
    // Each entry gives an object, one call, and whether that call must appear in the object's part
    // of the log. The false entries check that a call is absent, for example no body for
    // "gate8_2".
    const Column columns[] = {
        {"heavyblock8_1", "SetCollisionThickness 6", true}, {"heavyblock8_1", "AddGravityForce", false},
        {"heavyblock", "SetCollisionThickness 4", true},    {"falling_spikes2_cover1", "SetVisible 0", true},
        {"falling_spikes2_cover1", "CreateDynamicObject", true},
        {"falling_spikes2_cover1", "AddPhysicalProperties 1", true},
        {"gate8_2", "AddPhysicalProperties 1", false},     {"gate8_1", "AddPhysicalProperties 1", true},
        {"cam_trigger1", "CreateDynamicObject", false},    {"whitebox", "CreateDynamicObject", false},
        {"man", "SetCurrentAnimationIndex 2 0", true},      {"man", "SetZOrder 2", true},
        {"door", "SetZOrder 1", true},
    };
    for (const Column& column : columns)
    {
        // An empty segment means the object was never built. It is asserted first, so a missing
        // object is not mistaken for a call that is correctly absent.
        const std::vector<std::string> segment = CallsOf(column.name);
        ASSERT_FALSE(segment.empty()) << column.name;
        EXPECT_EQ(column.present, std::find(segment.begin(), segment.end(), column.call) != segment.end())
            << column.name << ": " << column.call;
    }
    // The overlay, created last, rides on the camera.
    const std::vector<Lumora::GameObject*> world = Objects(level->GetLayer(1));
    // The world's objects are taken in creation order, so back() is the last one created.
    ASSERT_FALSE(world.empty());
    EXPECT_STREQ("whitebox", world.back()->GetName().c_str());
    ASSERT_NE(nullptr, world.back()->GetMountParent());
    EXPECT_STREQ("camera0", world.back()->GetMountParent()->GetName().c_str());
}

} // namespace
