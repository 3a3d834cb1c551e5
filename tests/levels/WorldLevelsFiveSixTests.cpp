// Levels five and six (kinds 6 and 7) as the factory builds their world
// layers: the rosters in creation order, the values of the less common
// columns as the creators pass them, the network guard, and the running
// level: triggers hidden, the overlay on the camera, the heavy block renamed
// and the flip refused beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ContentBuildFixture.h"
#include "ContentTableLookup.h"
#include "Duskvale_ContentRows.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameState.h"
#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "Duskvale_PlayerBehavior.h"
#include "FakeInputSource.h"
#include "Lumora_Camera.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

namespace
{

using namespace Duskvale;

// The layer-1 roster of kind 6, in creation order. The first six names are its sounds, and
// "spikes" appears seven times because duplicates are kept.
const std::vector<std::string> kLevelFiveWorld = {
    "door_opening",     "death",        "failure",        "failure2",       "success0",       "success1",
    "bg_0",             "bg_1",         "spikes",         "spikes",         "spikes",         "spikes",
    "spikes",           "spikes",       "spikes",         "cam_trigger1",   "sound_trigger1", "gui_trigger1",
    "sound_trigger2",   "checkpt_trigger1", "bgm_trigger1", "bgm_trigger2", "bgm_trigger3",   "checkpt_trigger2",
    "door",             "whitebox",     "man"};
// The roster of kind 7. Its first five names are sounds, "spikes" appears eight times, and both
// "heavyblock_interact" names appear, at rows 6 and 28.
const std::vector<std::string> kLevelSixWorld = {
    "door_opening", "failure",       "death",        "gate_opening",     "gate_closing",  "bg_0",
    "heavyblock_interact", "manTrigger6_1", "gate6_1", "zoneTrigger6_1", "spikes",        "spikes",
    "spikes",       "spikes",        "spikes",       "spikes",           "spikes",        "spikes",
    "gate6_2",      "cam_trigger1",  "cam_trigger2", "cam_trigger3",     "cam_trigger4",  "gui_trigger1",
    "checkpt_trigger1", "bg_1",      "trigger6_1",   "door",             "heavyblock_interact6_1", "whitebox",
    "man"};

struct WorldCase
{
    std::uint32_t kind;
    const std::vector<std::string>* names;
    // The number of leading rows that are sounds. Every row from this index on must be something
    // else.
    std::size_t sounds;
};
const WorldCase kWorlds[] = {{6, &kLevelFiveWorld, 6}, {7, &kLevelSixWorld, 5}};

using LevelsTest::FindTable;
using LevelsTest::NameOf;

// FindTable looks up a kind's table for one layer. Layer 1 must hold the roster, and layer 2 must
// have no table at all.
TEST(WorldLevelsFiveSix, RostersListTheirObjectsSoundsFirstInCreationOrder)
{
    for (const WorldCase& world : kWorlds)
    {
        SCOPED_TRACE(world.kind);
        const ContentTable* table = FindTable(world.kind, 1);
        ASSERT_NE(nullptr, table);
        std::vector<std::string> names;
        for (std::size_t r = 0; r < table->rows.count; ++r)
        {
            const ContentRow& row = table->rows.rows[r];
            names.push_back(NameOf(row));
            // For example, with 6 sounds, rows 0 to 5 must be Sound rows and row 6, "bg_0", must
            // not be.
            EXPECT_EQ(r < world.sounds, row.family == RowFamily::Sound) << r << " " << NameOf(row);
            EXPECT_NE(RowFamily::Text, row.family) << NameOf(row);
            if (row.family == RowFamily::Sound)
            {
                // A bare file name: the creator adds the folder.
                EXPECT_EQ(std::string::npos, std::string(row.sound.file).find('\\')) << row.sound.file;
                // Mode 0 and no looping for every sound row of these two levels.
                EXPECT_EQ(0, row.sound.mode);
                EXPECT_FALSE(row.sound.looping);
            }
        }
        EXPECT_EQ(*world.names, names);
        EXPECT_EQ(nullptr, FindTable(world.kind, 2)) << "layer 2 holds no content";
    }
}

class WorldBuildFixture : public ContentBuildFixture
{
};

// The whole logged line must match, so a call that carries more values than the expected string
// does not count.
bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(WorldBuildFixture, TheLayerGetsItsObjectsInRosterOrderWithTheirOwnColumns)
{
    for (const WorldCase& world : kWorlds)
    {
        SCOPED_TRACE(world.kind);
        ASSERT_TRUE(Build(world.kind));
        std::vector<std::string> names;
        // Object names must come out in the same order as the roster, which shows the layer adds
        // objects in creation order.
        for (Lumora::GameObject* object : Objects(level->GetLayer(1)))
            names.push_back(object->GetName().c_str());
        EXPECT_EQ(*world.names, names);
        EXPECT_TRUE(Objects(level->GetLayer(2)).size() == 1u) << "layer 2 holds only the camera";
    }

    // Present (or absent) calls in the segment that built one object.
    struct Column
    {
        std::uint32_t kind;
        const char* name;
        // Which occurrence of the name to look at, counting from 0. This matters only for names
        // that repeat, such as "spikes".
        int nth;
        const char* call;
        bool present;
    };
    // The entries are grouped by kind, because the loop below rebuilds only when the kind changes.
    // Call strings must match the log's formatting exactly, with bools written as 0 or 1.
    const Column columns[] = {
        {6, "bgm_trigger3", 0, "SetRotationAngle -0.071", true},
        {6, "bgm_trigger2", 0, "SetRotationAngle 0", true},
        {6, "whitebox", 0, "Play 0", true},
        {6, "whitebox", 0, "SetLoop 0", true},
        {6, "whitebox", 0, "SetOpacity 0", true},
        {6, "whitebox", 0, "CreateDynamicObject", false},
        {6, "checkpt_trigger1", 0, "CreateDynamicObject", false},
        {6, "sound_trigger1", 0, "CreateDynamicObject", true},
        {6, "man", 0, "AddPhysicalProperties 1", true},
        {6, "man", 0, "AddGravityForce", false},
        {7, "heavyblock_interact6_1", 0, "SetCollisionThickness 7", true},
        {7, "heavyblock_interact6_1", 0, "AddPhysicalProperties 1", true},
        {7, "heavyblock_interact6_1", 0, "AddGravityForce", false},
        {7, "heavyblock_interact", 0, "CreateDynamicObject", false},
        {7, "heavyblock_interact", 0, "AddPhysicalProperties 1", true},
        {7, "gate6_1", 0, "SetCollisionType 1", true},
        {7, "gate6_1", 0, "SetUpdateOnIdle 0", true},
        {7, "gate6_2", 0, "SetUpdateOnIdle 1", true},
        {7, "cam_trigger1", 0, "SetCenter 1 -8", true},
        {7, "cam_trigger2", 0, "SetCenter 0 0", true},
        {7, "checkpt_trigger1", 0, "SetCollisionType 0", true},
        {7, "spikes", 4, "SetScale 1 -1", true},
        {7, "whitebox", 0, "SetZOrder 3", true},
        {7, "whitebox", 0, "Play 0", true},
    };
    // 0 is not a kind used here, so the first entry always triggers a build.
    std::uint32_t built = 0;
    for (const Column& column : columns)
    {
        if (column.kind != built)
        {
            ASSERT_TRUE(Build(column.kind));
            built = column.kind;
        }
        // The segment holds only the calls made while this one object was built.
        const std::vector<std::string> segment = CallsOf(column.name, column.nth);
        ASSERT_FALSE(segment.empty()) << column.kind << " " << column.name;
        EXPECT_EQ(column.present, Has(segment, column.call)) << column.kind << " " << column.name << ": " << column.call;
    }
}

// For body rows, the centre is set back to 0 0 right before the physics calls, even when an
// earlier call in the same segment set another centre.
TEST_F(WorldBuildFixture, BodyRowsAreCentredAgainRightBeforeTheirBody)
{
    // From the z order on, the role queries left out.
    const auto tail = [](const std::vector<std::string>& segment) {
        std::vector<std::string> calls;
        bool on = false;
        for (const std::string& call : segment)
        {
            // rfind with position 0 tests for a prefix, so collection starts at the first
            // SetZOrder call.
            on = on || call.rfind("SetZOrder", 0) == 0;
            if (on && call != "IsNetworkGame" && call != "IsServer")
                calls.push_back(call);
        }
        return calls;
    };
    struct Case
    {
        std::uint32_t kind;
        const char* name;
        std::vector<std::string> calls;
    };
    // The expected tail of a body row. For example, kind 7 "man" must give "SetZOrder 3",
    // "SetCenter 0 0", "AddPhysicalProperties 1", "SetVelocity 0 0", "SetAngularVelocity 0" and
    // "AddGameObject layer1".
    const std::vector<std::string> body = {"SetCenter 0 0", "AddPhysicalProperties 1", "SetVelocity 0 0",
                                           "SetAngularVelocity 0", "AddGameObject layer1"};
    const auto with = [&](const char* z) {
        std::vector<std::string> calls = {z};
        calls.insert(calls.end(), body.begin(), body.end());
        return calls;
    };
    const Case cases[] = {
        {6, "man", with("SetZOrder 2")},
        {7, "man", with("SetZOrder 3")},
        {7, "heavyblock_interact6_1", with("SetZOrder 2")},
        {7, "heavyblock_interact", with("SetZOrder 0")},
        {7, "door", {"SetZOrder 1", "AddGameObject layer1"}},
    };
    std::uint32_t built = 0;
    for (const Case& c : cases)
    {
        if (c.kind != built)
        {
            ASSERT_TRUE(Build(c.kind));
            built = c.kind;
        }
        EXPECT_EQ(c.calls, tail(CallsOf(c.name))) << c.kind << " " << c.name;
    }
}

TEST_F(WorldBuildFixture, EveryAllocationOfTheWorldCarriesItsUnitAsTag)
{
    for (const WorldCase& world : kWorlds)
    {
        SCOPED_TRACE(world.kind);
        ASSERT_TRUE(Build(world.kind));
        // For example, kind 6 gives "Duskvale_MyLevelFactory_6_1". Tags recorded before the first
        // match are not checked.
        const std::string unit = "Duskvale_MyLevelFactory_" + std::to_string(world.kind) + "_1";
        const auto first = std::find(calls.tags.begin(), calls.tags.end(), unit);
        ASSERT_NE(calls.tags.end(), first);
        // From the first tagged allocation to the end of the build, every tag must be this unit.
        EXPECT_TRUE(std::all_of(first, calls.tags.end(), [&](const std::string& tag) { return tag == unit; }));
    }
}

TEST_F(WorldBuildFixture, TheClassesOfTheTriggersAndTheBlockAreConstructed)
{
    struct Expected
    {
        std::uint32_t kind;
        const char* name;
        const char* objectClass;
    };
    const Expected expected[] = {
        {6, "sound_trigger2", "SoundTrigger"},          {6, "checkpt_trigger2", "CheckPointTrigger"},
        {6, "bgm_trigger1", "BGMTrigger"},              {6, "man", "PlayerBehavior"},
        {7, "heavyblock_interact6_1", "HeavyBlock"},    {7, "heavyblock_interact", "Lumora::Sprite"},
        {7, "checkpt_trigger1", "CheckPointTrigger"},   {7, "gui_trigger1", "GUICaptionTrigger"},
    };
    std::uint32_t built = 0;
    for (const Expected& e : expected)
    {
        if (e.kind != built)
        {
            ASSERT_TRUE(Build(e.kind));
            built = e.kind;
        }
        bool found = false;
        for (Lumora::GameObject* object : Objects(level->GetLayer(1)))
            if (e.name == std::string(object->GetName().c_str()))
            {
                EXPECT_EQ(std::string(e.objectClass), object->GetClassName()) << e.name;
                found = true;
                break;
            }
        EXPECT_TRUE(found) << e.name;
    }
}

TEST_F(WorldBuildFixture, AClientBuildsEveryObjectButNoCollisionObjectOrBody)
{
    for (const WorldCase& world : kWorlds)
    {
        SCOPED_TRACE(world.kind);
        std::map<bool, std::vector<std::string>> names;
        std::map<bool, std::pair<int, int>> blocks;
        // Each kind is built twice: first as the host, then as the client.
        for (bool client : {false, true})
        {
            calls.networkGame = true;
            calls.server = !client;
            ASSERT_TRUE(Build(world.kind));
            for (Lumora::GameObject* object : Objects(level->GetLayer(1)))
            {
                names[client].push_back(object->GetName().c_str());
                // A non-zero id marks an object that has a collision object or a physics body
                // attached.
                blocks[client].first += object->GetAttachedCollisionId() != 0 ? 1 : 0;
                blocks[client].second += object->GetPhysicsId() != 0 ? 1 : 0;
            }
        }
        // Both roles must produce the same names in the same order. Only the collision objects and
        // bodies are withheld on the client.
        EXPECT_EQ(names[false], names[true]);
        EXPECT_GT(blocks[false].first, 0);
        EXPECT_GT(blocks[false].second, 0);
        EXPECT_EQ(0, blocks[true].first);
        EXPECT_EQ(0, blocks[true].second);
    }
    // Puts the calls back in the offline role.
    calls.networkGame = calls.server = false;
}

// --- the running level ------------------------------------------------------------------

constexpr float Dt = 1.0f / 60.0f;
constexpr int VkUp = 0x26;

// Exposes FrameStep so each step runs with a fixed time delta rather than measured time.
class SteppedGame : public MyGame
{
public:
    using MyGame::MyGame;
    void Step(float dt) { FrameStep(dt); }
};

// Resets the checkpoint, the pause flag and the gravity direction before each test, because they
// are globals the running game reads. Input comes from the fake source.
class RunningWorldFixture : public ::testing::Test
{
protected:
    RunningWorldFixture()
    {
        Math::InitializeScratch();
        Checkpoint = CheckpointRecord{false, 1, 1, Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f)};
        GamePaused = false;
        GravityDirection = Math::Vector2D(0.0f, 0.0f);
        PAL::SetInputSource(&input);
    }
    // The game is shut down before it is released. The camera's static follow flags are reset
    // because, being static, they outlast the game.
    ~RunningWorldFixture() override
    {
        PAL::SetInputSource(nullptr);
        if (game)
            game->Shutdown();
        game = nullptr;
        factory = nullptr;
        GamePaused = false;
        GameCamera::followX = false;
        GameCamera::followY = false;
        Math::ShutdownScratch();
    }
    // Builds a game that starts in the given kind, turns off its frame-rate lock, and runs one
    // full Tick frame so the level is live before any Step.
    void Start(std::uint32_t kind)
    {
        game = LUMORA_NEW SteppedGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, kind);
        game->LockFrameRate(false);
        PAL::PumpMessages();
        game->BeginFrame();
        game->Tick();
        game->EndFrame();
    }
    // All keys are released first, so a key counts as held only if it is listed again on every
    // step.
    void Step(const std::vector<int>& down = {})
    {
        input.ReleaseAll();
        for (int key : down)
            input.SetKey(key, true);
        PAL::PumpMessages();
        game->BeginFrame();
        game->Step(Dt);
        game->EndFrame();
    }
    // Collects every object with the given name on one layer of the current level.
    Lumora::GameObjectList Named(std::uint32_t layer, const char* name) const
    {
        Lumora::GameObjectList found;
        game->GetCurrentLevel()->GetLayer(layer)->GetGameObjectsByName(found, name);
        return found;
    }

    InputTest::FakeInputSource input;
    Core::SmartPointer<MyLevelFactory> factory{LUMORA_NEW MyLevelFactory};
    Core::SmartPointer<SteppedGame> game;
};

TEST_F(RunningWorldFixture, TriggersHideAndTheOverlayRidesOnTheCamera)
{
    const std::map<std::uint32_t, std::vector<const char*>> triggers = {
        {6,
         {"cam_trigger1", "sound_trigger1", "gui_trigger1", "sound_trigger2", "checkpt_trigger1", "bgm_trigger1",
          "bgm_trigger2", "bgm_trigger3", "checkpt_trigger2"}},
        {7,
         {"cam_trigger1", "cam_trigger2", "cam_trigger3", "cam_trigger4", "gui_trigger1", "checkpt_trigger1"}}};
    for (const auto& kind : triggers)
    {
        SCOPED_TRACE(kind.first);
        Start(kind.first);
        // Twelve fixed steps run before the checks.
        for (int i = 0; i < 12; ++i)
            Step();
        for (const char* name : kind.second)
        {
            const Lumora::GameObjectList found = Named(1, name);
            ASSERT_EQ(1u, found.size()) << name;
            EXPECT_FALSE(found[0]->GetVisible()) << name;
        }
        const Lumora::GameObjectList overlay = Named(1, "whitebox");
        const Lumora::GameObjectList camera = Named(2, "camera0");
        ASSERT_EQ(1u, overlay.size());
        ASSERT_EQ(1u, camera.size());
        // The overlay must be mounted on the layer-2 camera and be visible at opacity 0.
        EXPECT_EQ(camera[0], overlay[0]->GetMountParent());
        EXPECT_TRUE(overlay[0]->GetVisible());
        EXPECT_FLOAT_EQ(0.0f, overlay[0]->GetOpacity());
        // Each kind gets a fresh game, so the current one is shut down and released before the
        // next Start.
        game->Shutdown();
        game = nullptr;
    }
}

TEST_F(RunningWorldFixture, LevelSixRenamesItsBlockAndRefusesAFlipBesideIt)
{
    Start(7);
    for (int i = 0; i < 12; ++i)
        Step();
    // Once the level is running, no object is left under its roster name; both remaining objects
    // share the name "heavyblock_interact".
    EXPECT_TRUE(Named(1, "heavyblock_interact6_1").empty());
    const Lumora::GameObjectList blocks = Named(1, "heavyblock_interact");
    ASSERT_EQ(2u, blocks.size());
    // The inert twin was created first, then the block.
    const bool twinFirst = blocks[0]->GetPosition().y > blocks[1]->GetPosition().y;
    Lumora::GameObject* block = blocks[twinFirst ? 1 : 0];
    EXPECT_EQ(std::string("HeavyBlock"), block->GetClassName());

    const Lumora::GameObjectList men = Named(1, "man");
    ASSERT_EQ(1u, men.size());
    auto* man = dynamic_cast<PlayerBehavior*>(men[0]);
    ASSERT_NE(nullptr, man);
    // Held at its start until the level hands it the controls.
    const Math::Vector2D start = man->GetPosition();
    // The player is pinned at its start for up to 120 steps, two seconds at 60 steps a second,
    // until the level clears flipLocked.
    for (int i = 0; i < 120 && man->flipLocked; ++i)
    {
        man->SetPosition(start.x, start.y);
        man->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        Step();
    }
    ASSERT_FALSE(man->flipLocked);

    // With the block beside it the flip is refused with the caption; with
    // the block well away the same keys flip. The player is held at its
    // start as if it had just landed, which allows one flip; the block is
    // brought to it (moving the player across the level would sweep it
    // through spikes).
    const auto holdUpBeside = [&](float dx) {
        // Four steps with up held. Each step places the block dx to the right of the start, pins
        // the player there with zero velocity, and clears flippedSinceLanding.
        for (int i = 0; i < 4; ++i)
        {
            block->SetPosition(start.x + dx, start.y);
            man->SetPosition(start.x, start.y);
            man->SetVelocity(Math::Vector2D(0.0f, 0.0f));
            man->flippedSinceLanding = false;
            Step({VkUp});
        }
    };
    // Saved so the test can check that a refused flip leaves the global gravity unchanged.
    const Math::Vector2D gravity = GravityDirection;
    holdUpBeside(40.0f);
    ASSERT_FALSE(man->isDead);
    // A sign of 1 means gravity was not flipped.
    EXPECT_EQ(1, man->GetGravitySign());
    EXPECT_TRUE(GravityDirection == gravity);
    const Lumora::GameObjectList captions = Named(0, "caption");
    EXPECT_EQ(1u, captions.size()) << "the HUD's caption";
    // If no caption was found, the comparison below runs against an empty string instead of
    // dereferencing null.
    auto* caption = captions.empty() ? nullptr : dynamic_cast<GUICaption*>(captions[0]);
    EXPECT_EQ(std::string("Not when I'm this close to the box..."), caption ? caption->fullText.c_str() : "");

    holdUpBeside(400.0f);
    ASSERT_FALSE(man->isDead);
    // With the block 400 away, the same four steps do flip: the sign becomes -1.
    EXPECT_EQ(-1, man->GetGravitySign());
}

} // namespace
