// Level seven and the final level in the running game: level seven's objects
// once it has started, its gates driven by the player and the blocks on its
// real geometry, and the final level played by its script.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Duskvale_GameState.h"
#include "Duskvale_ITrigger.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_PlayerBehavior.h"
#include "Lumora_Game.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_Sprite.h"
#include "PlayScript.h"
#include "Playthrough.h"

namespace
{
using namespace PlaythroughTest;

struct Restart
{
    float x, y;
};

// Enters a level by its name from the splash, as a level switch does, and
// runs past its start-up; with a restart, the man starts there facing right
// with gravity down, as a checkpoint reached before puts him back.
void Enter(Playthrough& run, const char* name, std::uint32_t index, const Restart* restart = nullptr)
{
    // The checkpoint is game-wide state that outlives a game object: an
    // earlier test's game in this process may have left one set.
    Checkpoint.valid = false;
    if (restart != nullptr)
        Checkpoint = {true, 1, 1, Math::Vector2D(restart->x, restart->y), Math::Vector2D(restart->x, restart->y)};
    run.Frame();
    run.GetGame()->GoToLevelByName(name);
    PLAY_UNTIL(run, run.LevelIndex() == index, 10, std::string("entering ") + name);
    run.Wait(12);
}

std::size_t Named(Playthrough& run, const char* name)
{
    const auto& index = run.GetGame()->GetCurrentLevel()->GetLayer(1)->GetNameIndex();
    const auto found = index.find(Core::String(name));
    return found == index.end() ? 0u : found->second.size();
}

TEST(LevelSeven, AfterItsStartItsObjectsCarryTheirRolesAndNames)
{
    Playthrough run;
    Enter(run, "level7", 8);
    // Ten platforms took their paths and the name, beside the still one.
    EXPECT_EQ(11u, Named(run, "platform"));
    for (const char* numbered : {"platform2_3_1", "platform2_5_2", "platform2_6_4", "platform2_7_1"})
        EXPECT_EQ(0u, Named(run, numbered)) << numbered;
    std::size_t withPath = 0;
    for (const auto& object : run.GetGame()->GetCurrentLevel()->GetLayer(1)->GetNameIndex().at("platform"))
        if (auto* platform = dynamic_cast<MovingPlatform*>(object.Get()))
            withPath += platform->GetPathName().ToStdString().rfind("path2_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(10u, withPath);
    // The blocks took their shared names by now.
    EXPECT_EQ(3u, Named(run, "heavyblock"));
    EXPECT_EQ(2u, Named(run, "heavyblock_interact"));
    for (const char* unique : {"heavyblock2_5_1", "heavyblock2_7_1", "heavyblock_interact2_4_1"})
        EXPECT_EQ(0u, Named(run, unique)) << unique;

    // Every trigger zone and zone sprite is hidden.
    for (const auto& entry : run.GetGame()->GetCurrentLevel()->GetLayer(1)->GetNameIndex())
        for (const auto& object : entry.second)
        {
            const std::string name = entry.first.c_str();
            if (dynamic_cast<ITrigger*>(object.Get()) != nullptr || name.rfind("zoneTrigger", 0) == 0)
            {
                EXPECT_FALSE(object->GetVisible()) << name;
            }
        }

    // The veil rides with the camera.
    Lumora::GameObject* camera = run.Find("camera0", 2);
    Lumora::GameObject* whitebox = run.Find("whitebox");
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, whitebox);
    const float dx = whitebox->GetPosition().x - camera->GetPosition().x;
    const float dy = whitebox->GetPosition().y - camera->GetPosition().y;
    camera->SetPosition(camera->GetPosition().x + 300, camera->GetPosition().y - 200);
    EXPECT_FLOAT_EQ(dx, whitebox->GetPosition().x - camera->GetPosition().x);
    EXPECT_FLOAT_EQ(dy, whitebox->GetPosition().y - camera->GetPosition().y);
}

// One step of the puzzle: put an object somewhere, run, and see the gates.
// A move is made in hops, each held for a few frames: a contact test sees
// the whole way of a frame's move, and no hop's way may cross a spike.
struct Hop
{
    float x, y;
};
struct PuzzleStep
{
    const char* note;
    const char* object; // moved before the frames run; null: none
    std::vector<Hop> hops;
    int frames;
    bool gate3Open, gate4Open, gate7Open;
};

// The objects of that name that collide (the inert twins built under the
// shared names do not), in layer order.
std::vector<Lumora::GameObject*> Colliding(Playthrough& run, const char* name)
{
    std::vector<Lumora::GameObject*> found;
    const auto& index = run.GetGame()->GetCurrentLevel()->GetLayer(1)->GetNameIndex();
    const auto entry = index.find(Core::String(name));
    if (entry != index.end())
        for (const auto& object : entry->second)
            if (object->GetAttachedCollisionId() != 0)
                found.push_back(object.Get());
    return found;
}

// An object by the name it was built under: the blocks are renamed on the
// level's second frame, and the two heavy blocks that collide keep their
// build order under the shared name.
Lumora::GameObject* Built(Playthrough& run, const std::string& name)
{
    if (name == "heavyblock2_5_1" || name == "heavyblock2_7_1")
    {
        const std::vector<Lumora::GameObject*> blocks = Colliding(run, "heavyblock");
        const std::size_t at = name == "heavyblock2_5_1" ? 0 : 1;
        return blocks.size() == 2 ? blocks[at] : nullptr;
    }
    const std::vector<Lumora::GameObject*> found = Colliding(run, name.c_str());
    return found.empty() ? nullptr : found.front();
}

bool Open(Playthrough& run, const char* gate)
{
    Lumora::GameObject* object = run.Find(gate);
    return object != nullptr && !object->GetVisible();
}

TEST(LevelSeven, ItsGatesAnswerToTheSwitchPlatesAndZonesOnItsGeometry)
{
    Playthrough run;
    Enter(run, "level7", 8);
    // The man is moved to each place (standing on its floor); the blocks are
    // set down on their plates. "heavyblock" is the first of the two blocks
    // that took that name: "heavyblock2_5_1".
    // Every hop's way runs through open space and past the spikes.
    const std::vector<Hop> toTheSwitch = {{-1570, -2517}, {-1570, 0},   {1950, 0},
                                          {1950, -148},   {2899, -148}, {2899, -283}};
    const std::vector<Hop> toTheTopCorridor = {{4300, 1800}, {3637, 1800}, {3637, 1739}};
    // A block from its room onto the last plate, up over the low wall
    // between them and down; the blocks are inert there (the man never
    // reaches "zoneTrigger2_7" here), so each stays where it is set.
    const std::vector<Hop> ontoTheLastPlate = {{222, 1400}, {1, 1400}, {1, 1325}};
    const std::vector<Hop> offTheLastPlate = {{1, 1400}, {222, 1400}, {600, 1300}};
    // The block out of its spiked pocket by the low gap into the corridor
    // of the fourth checkpoint, and on west into the last block's room.
    const std::vector<Hop> pocketToTheLastRoom = {{2373, 1420}, {2200, 1420}, {780, 1420}, {700, 1300}, {222, 1260}};
    const PuzzleStep steps[] = {
        {"nothing pressed", nullptr, {}, 5, false, false, false},
        {"man on the switch", "man", toTheSwitch, 10, true, false, false},
        {"man away from the switch: the gate stays open", "man", {{2955, -283}}, 10, true, false, false},
        {"man through the shaft's zone", "man", {{4164, -283}, {4164, 368}}, 3, true, false, false},
        {"man on the plate room's floor", "man", {{4164, 1246}, {4300, 1246}}, 10, true, false, false},
        {"the block in its alcove on the plate", "heavyblock_interact", {{3830, 1236}}, 20, true, true, false},
        {"man in the top corridor's zone: the gate shuts", "man", toTheTopCorridor, 10, true, false, false},
        {"the block still on its plate: the gate stays shut", nullptr, {}, 20, true, false, false},
        {"the last block on the last plate", "heavyblock2_7_1", ontoTheLastPlate, 20, true, false, true},
        {"and off it again", "heavyblock2_7_1", offTheLastPlate, 20, true, false, false},
        {"the other block on it", "heavyblock2_5_1", pocketToTheLastRoom, 5, true, false, false},
        {"the other block on it", "heavyblock2_5_1", ontoTheLastPlate, 20, true, false, true},
    };
    for (const PuzzleStep& step : steps)
    {
        SCOPED_TRACE(step.note);
        if (step.object != nullptr)
        {
            Lumora::GameObject* object = Built(run, step.object);
            ASSERT_NE(nullptr, object);
            // Held there for a few frames, so that nothing of its old place
            // (its contacts, its step) moves it on.
            for (const Hop& hop : step.hops)
                for (int frame = 0; frame < 3; ++frame)
                {
                    object->SetVelocity(Math::Vector2D(0, 0));
                    object->SetPosition(hop.x, hop.y);
                    run.Frame();
                }
        }
        run.Wait(step.frames);
        EXPECT_EQ(step.gate3Open, Open(run, "gate2_3"));
        EXPECT_EQ(step.gate4Open, Open(run, "gate2_4"));
        EXPECT_EQ(step.gate7Open, Open(run, "gate2_7"));
    }

    // Both blocks carry the shared name the rule looks for.
    EXPECT_EQ(2u, Colliding(run, "heavyblock").size());
}

// A death after each of level seven's checkpoints: the man is put into the
// checkpoint's zone, which records it, and then onto a spike strip. The
// rebuilt level puts him back at the checkpoint, facing the way it gives and
// in gravity down, with the camera 350 units behind him against his facing;
// he rests there on the floor.
TEST(LevelSeven, ADeathAfterEachCheckpointRestartsThereWithItsFacingGravityAndCamera)
{
    struct Case
    {
        const char* zone;
        float x, y;
        std::int32_t facing;
    };
    const Case cases[] = {{"checkpt_trigger1", 971, -45, 1},
                          {"checkpt_trigger2", 1997, -148, 1},
                          {"checkpt_trigger3", 3647, 1739, -1},
                          {"checkpt_trigger4", 2147, 1429, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        Playthrough run;
        Enter(run, "level7", 8);
        // Put somewhere for a few frames, without a sweep from the old place.
        const auto put = [&run](Lumora::GameObject* object, float x, float y) {
            for (int frame = 0; frame < 3; ++frame)
            {
                object->SetVelocity(Math::Vector2D(0, 0));
                object->SetOldPosition(Math::Vector2D(x, y));
                object->SetPosition(x, y);
                run.Frame();
            }
        };
        Lumora::GameObject* first = run.Player();
        ASSERT_NE(nullptr, first);
        put(first, c.x, c.y);
        ASSERT_TRUE(Checkpoint.valid) << "the zone recorded nothing";
        const Lumora::GameObject* spikes = run.Find("spikes");
        ASSERT_NE(nullptr, spikes);
        put(first, spikes->GetPosition().x, spikes->GetPosition().y);
        PLAY_UNTIL(run, run.StateOf("PlayerSM") == "DIE", 60, "the death on the spikes");
        // The rebuilt level's man (his object may take the old one's place).
        PLAY_UNTIL(run,
                   run.StateOf("PlayerSM") != "DIE" && run.Player() != nullptr &&
                       std::fabs(run.Player()->GetPosition().x - c.x) < 2 &&
                       std::fabs(run.Player()->GetPosition().y - c.y) < 2,
                   900, std::string("the restart at ") + c.zone);
        const PlayerBehavior* man = dynamic_cast<const PlayerBehavior*>(run.Player());
        ASSERT_NE(nullptr, man);
        EXPECT_EQ(c.facing, man->GetFacing());
        EXPECT_EQ("DOWN", man->gravitySM->GetCurrentStateName().ToStdString());
        // The camera eases towards the player from the frame it is put back.
        EXPECT_NEAR(c.x - 350.0f * c.facing, run.GetTrace().back().cameraX, 30);
        EXPECT_NEAR(c.y, run.GetTrace().back().cameraY, 30);
        run.Wait(30);
        EXPECT_NEAR(c.x, run.PlayerX(), 4);
        EXPECT_NEAR(c.y, run.PlayerY(), 4);
        EXPECT_EQ(1, man->GetGravitySign());
        EXPECT_EQ(8u, run.LevelIndex());
    }
}

TEST(FinalLevel, TheManRunsOnAloneAndTheLevelEndsWithinItsBudgetOfTheCrossing)
{
    Playthrough run;
    Enter(run, "levelfinal", 9);
    // The script up to its last key: past x 0, where the game takes over.
    Script script;
    std::string error;
    ASSERT_TRUE(LoadScript(LevelScriptPath(9), script, error)) << error;
    const auto release = std::find_if(script.steps.begin(), script.steps.end(),
                                      [](const ScriptStep& step) { return step.kind == ScriptStep::Release; });
    ASSERT_NE(script.steps.end(), release);
    script.steps.erase(release + 1, script.steps.end());
    const RunResult result = RunScript(run, script);
    ASSERT_TRUE(result.ok) << result.message;
    int crossed = -1;
    for (const TraceRow& row : run.GetTrace())
        if (crossed < 0 && row.level == 9 && row.x > 0)
            crossed = row.frame;
    ASSERT_GE(crossed, 0);

    // No key from here: the man fades as he runs; the level has ended once
    // he is gone, and the cutscene comes after the level's fade.
    int ended = -1;
    while (run.LevelIndex() == 9 && run.GetFrame() < crossed + 600)
    {
        run.Frame();
        Lumora::GameObject* man = run.Player();
        if (ended < 0 && man != nullptr && man->GetOpacity() <= 0.0f)
            ended = run.GetFrame();
    }
    std::printf("final level: x 0 passed at frame %d, the man gone at %d, the cutscene at %d\n", crossed, ended,
                run.GetFrame());
    ASSERT_GE(ended, 0);
    EXPECT_LE(ended - crossed, 205);
    EXPECT_EQ(10u, run.LevelIndex());
    EXPECT_GT(run.GetFrame(), ended);
}

} // namespace

namespace
{
// The last block and "gate2_7" frame by frame while level seven runs.
class LastPuzzleWatch
{
public:
    explicit LastPuzzleWatch(Playthrough& run) : m_Run(run)
    {
        run.SetFrameWatch([this] { See(); });
    }
    ~LastPuzzleWatch() { m_Run.SetFrameWatch(nullptr); }

    // The gate opened with the block's outline (x -48...50, y -19...19) on
    // the plate (x -35...37, y 1295...1311), stayed open, and the block came
    // to rest on the plate's floor (1295).
    void ExpectTheBlockOpenedTheGateForGood() const
    {
        ASSERT_GE(m_Opened, 0) << "the gate never opened";
        EXPECT_EQ(-1, m_ShutAgain);
        EXPECT_LT(std::fabs(m_AtOpening.x - 1), 85);
        EXPECT_LT(m_AtOpening.y - 19, 1311);
        EXPECT_LT(std::fabs(m_AtTheEnd.x - 1), 85);
        EXPECT_NEAR(1295 + 19, m_AtTheEnd.y, 3);
    }

private:
    void See()
    {
        if (m_Run.LevelIndex() != 8)
            return;
        if (Lumora::GameObject* block = Built(m_Run, "heavyblock2_7_1"))
            m_AtTheEnd = Math::Vector2D(block->GetPositionX(), block->GetPositionY());
        const bool open = Open(m_Run, "gate2_7");
        if (m_Opened < 0 && open)
        {
            m_Opened = m_Run.GetFrame();
            m_AtOpening = m_AtTheEnd;
        }
        else if (m_Opened >= 0 && !open && m_ShutAgain < 0)
            m_ShutAgain = m_Run.GetFrame();
    }

    Playthrough& m_Run;
    int m_Opened = -1, m_ShutAgain = -1;
    Math::Vector2D m_AtOpening{0, 0}, m_AtTheEnd{0, 0};
};

// The main path's script plays level seven from its start to the door: the
// last block, risen with the man, is pushed by "platform2_7_1" over the low
// wall, rises into the pocket over "Trigger2_7" and drops onto the plate when
// he flips down; "gate2_7" lets him through to the door, which hands over to
// the final level.
TEST(LevelSeven, ItsScriptPlaysFromTheStartThroughTheLastPuzzleToTheDoor)
{
    Playthrough run;
    Enter(run, "level7", 8);
    const LastPuzzleWatch watch(run);
    const RunResult result = RunScriptFile(run, LevelScriptPath(8));
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(9u, run.LevelIndex());
    watch.ExpectTheBlockOpenedTheGateForGood();
    // The man left level seven at the door, never restarted on the way: his
    // level-seven rows run on without a jump back to a checkpoint.
    const TraceRow* last = nullptr;
    for (const TraceRow& row : run.GetTrace())
    {
        if (row.level != 8)
            continue;
        if (last != nullptr)
        {
            EXPECT_LT(std::hypot(row.x - last->x, row.y - last->y), 60) << "frame " << row.frame;
        }
        last = &row;
    }
    ASSERT_NE(nullptr, last);
    EXPECT_LT(std::fabs(last->x + 131), 40);
    EXPECT_LT(std::fabs(last->y - 1550), 10);
}

// The last puzzle forgives the man's timing. Reaching "zoneTrigger2_7" while
// the platform is west of the block, the platform pushes the risen block east
// to the lintel at the room's end, then back west towards the plate; flipping
// down before the block has risen into the pocket, it drops onto the low
// wall's top, off which the platform pushes it onto the plate; flipping down
// while the platform runs under the pocket, the block rides on the platform
// until the slope up into the pocket holds it back. Each run starts the level
// with the man on the hall's floor (put there as a checkpoint restart puts
// him) and plays the main path's script from its way into the hall, with
// some of its steps (by label) replaced.
TEST(LevelSeven, TheLastBlockReachesThePlateWhateverTheTimingOfTheMansFlips)
{
    Script main;
    std::string error;
    ASSERT_TRUE(LoadScript(LevelScriptPath(8), main, error)) << error;
    const auto restart =
        std::find_if(main.steps.begin(), main.steps.end(), [](const ScriptStep& step) {
            return step.kind == ScriptStep::Until && step.text == "past-the-platforms";
        });
    ASSERT_NE(main.steps.end(), restart);
    const std::vector<ScriptStep> route(restart + 1, main.steps.end());

    struct Change
    {
        const char* label;
        const char* steps; // in their place; "" drops the step
    };
    const struct
    {
        const char* what;
        std::vector<Change> changes;
    } cases[] = {
        {"the zone reached with the platform west of the block",
         {{"platform-west-of-the-block", ""},
          {"platform-east-of-the-block", "until px > 100 and px < 140 within 900 as platform-at-the-block"},
          // Two laps: the block east to the lintel, then west into the pocket.
          {"block-pushed-into-the-pocket", "until px > 420 within 900 as first-lap-east\n"
                                           "until px < 20 within 900 as first-lap-west\n"
                                           "until px > 420 within 900 as second-lap-east\n"
                                           "until px < 20 within 900 as block-pushed-into-the-pocket"}}},
        {"down with the block half way, over the low wall",
         {{"block-pushed-into-the-pocket", "until px < 200 within 900 as block-over-the-wall"},
          {"platform-clear-of-the-pocket", ""}}},
        {"down with the platform under the pocket", {{"platform-clear-of-the-pocket", ""}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Script script;
        script.name = c.what;
        script.steps.push_back(main.steps.front());
        std::size_t applied = 0;
        for (const ScriptStep& step : route)
        {
            const auto change = std::find_if(c.changes.begin(), c.changes.end(),
                                             [&](const Change& x) { return step.text == x.label; });
            if (change == c.changes.end())
            {
                script.steps.push_back(step);
                continue;
            }
            ++applied;
            Script replaced;
            ASSERT_TRUE(ParseScript(std::string("level 8\n") + change->steps, c.what, replaced, error)) << error;
            script.steps.insert(script.steps.end(), replaced.steps.begin() + 1, replaced.steps.end());
        }
        // Every label still names a step of the main path's script.
        ASSERT_EQ(c.changes.size(), applied);

        Playthrough run;
        const Restart hallFloor{700, 1242};
        Enter(run, "level7", 8, &hallFloor);
        const LastPuzzleWatch watch(run);
        const RunResult result = RunScript(run, script);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(9u, run.LevelIndex());
        watch.ExpectTheBlockOpenedTheGateForGood();
    }
}
} // namespace
