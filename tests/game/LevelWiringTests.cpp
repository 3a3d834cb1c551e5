// Every play level wires its named zones at the start of play from its
// tables: each zone found by class and name, bound to its caption, camera or
// sound, watching "man", with the table's texts, times, offsets and flags;
// the checkpoints' recorded gravity; the platforms' paths.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Duskvale_BGMTrigger.h"
#include "Duskvale_CheckPointTrigger.h"
#include "Duskvale_GUICaptionTrigger.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameCamera.h"
#include "Duskvale_GameCameraTrigger.h"
#include "Duskvale_Level1.h"
#include "Duskvale_Level2.h"
#include "Duskvale_Level3.h"
#include "Duskvale_Level4.h"
#include "Duskvale_Level5.h"
#include "Duskvale_Level6.h"
#include "Duskvale_Level7.h"
#include "Duskvale_Level8.h"
#include "Duskvale_LevelFinal.h"
#include "Duskvale_LevelWiring.h"
#include "Duskvale_MovingPlatform.h"
#include "Duskvale_SoundTrigger.h"
#include "StoryLevelSupport.h"
#include "TriggerTestSupport.h"

namespace
{
using namespace StoryTest;
using Duskvale::LevelWiring;

// The factory's index of each play level.
struct LevelKind
{
    // The class name as the level reports it and as FindLevelWiring looks it up.
    const char* levelClass;
    // The factory index; the list skips 10 and 11 and puts Level8 last at 12.
    std::uint32_t index;
};
const LevelKind kKinds[] = {{"Level1", 2}, {"Level2", 3}, {"Level3", 4},     {"Level4", 5}, {"Level5", 6},
                            {"Level6", 7}, {"Level7", 8}, {"LevelFinal", 9}, {"Level8", 12}};

// Runs each test once per entry of kKinds on the story fixture.
class LevelWiringTest : public StoryFixture, public ::testing::WithParamInterface<LevelKind>
{
protected:
    // Dereferences the lookup without a check; EveryPlayLevelHasTablesAndNoZoneTwice checks that
    // each kind has a table.
    const LevelWiring& Table() const { return *Duskvale::FindLevelWiring(GetParam().levelClass); }

    // The level with "man" far left, every zone of the tables well away from
    // it, the sounds the zones name and every platform.
    void StartWired()
    {
        const LevelWiring& table = Table();
        // Each platform's path is written before the level starts, as two points from (0, 0) to
        // (100, 0).
        for (const Duskvale::PlatformWiring& row : table.platforms)
            TriggerTest::WritePlatformPath(row.path, {{0.0f, 0.0f}, {100.0f, 0.0f}});
        auto content = [&table](Content& parts) {
            Lumora::Layer& world = parts.World();
            PutMan(world);
            float x = 0.0f;
            // x grows before each use, so zones and platforms stand at (200, 0), (400, 0), (600,
            // 0) and on, 200 apart in table order.
            const auto next = [&x]() { return Math::Vector2D(x += 200.0f, 0.0f); };
            for (const Duskvale::CaptionWiring& row : table.captions)
                PutZone<GUICaptionTrigger>(world, row.zone, next());
            for (const Duskvale::CameraWiring& row : table.cameras)
                PutZone<GameCameraTrigger>(world, row.zone, next());
            for (const Duskvale::SoundWiring& row : table.sounds)
            {
                // Effect rows get a SoundTrigger; every other kind gets a BGMTrigger.
                if (row.kind == Duskvale::SoundZoneKind::Effect)
                    PutZone<SoundTrigger>(world, row.zone, next());
                else
                    PutZone<BGMTrigger>(world, row.zone, next());
                // A sound named by several rows is put only once.
                if (FindObject<Lumora::GameObject>(row.sound) == nullptr)
                    PutSound(world, row.sound);
            }
            for (const Duskvale::CheckpointWiring& row : table.checkpoints)
                PutZone<CheckPointTrigger>(world, row.zone, next());
            // Platforms go in under their table names; the test expects those names to be gone
            // after play starts.
            for (const Duskvale::PlatformWiring& row : table.platforms)
                Put(world, LUMORA_NEW MovingPlatform(Sheets(64, 16)), row.platform, next());
        };
        const std::string name = GetParam().levelClass;
        const std::uint32_t index = GetParam().index;
        // Any class name not listed here starts LevelFinal.
        if (name == "Level1")
            StartStory<Level1>(index, content);
        else if (name == "Level2")
            StartStory<Level2>(index, content);
        else if (name == "Level3")
            StartStory<Level3>(index, content);
        else if (name == "Level4")
            StartStory<Level4>(index, content);
        else if (name == "Level5")
            StartStory<Level5>(index, content);
        else if (name == "Level6")
            StartStory<Level6>(index, content);
        else if (name == "Level7")
            StartStory<Level7>(index, content);
        else if (name == "Level8")
            StartStory<Level8>(index, content);
        else
            StartStory<LevelFinal>(index, content);
        // The checks run only after this, since the wiring happens at the start of play.
        UntilInitialised();
    }
};

TEST_P(LevelWiringTest, EveryZoneCarriesItsTablesValuesAfterTheStartOfPlay)
{
    StartWired();
    // Stops before reading a table that belongs to another level.
    ASSERT_EQ(GetParam().levelClass, std::string(game->GetCurrentLevel()->GetClassName()));
    PlayerBehavior* man = FindObject<PlayerBehavior>("man");
    // caption and camera may be null here; each zone's binding is compared with whatever was
    // found.
    GUICaption* caption = FindObject<GUICaption>("caption");
    GameCamera* camera = FindObject<GameCamera>("camera0");
    ASSERT_NE(nullptr, man);

    for (const Duskvale::CaptionWiring& row : Table().captions)
    {
        SCOPED_TRACE(row.zone);
        GUICaptionTrigger* zone = FindObject<GUICaptionTrigger>(row.zone);
        ASSERT_NE(nullptr, zone);
        EXPECT_EQ(caption, zone->GetCaption());
        EXPECT_EQ(man, zone->GetTarget());
        EXPECT_EQ(row.once, zone->IsOnce());
        EXPECT_EQ(row.delayFrames, zone->delayFrames);
        // What an entry types, and for how long.
        zone->OnEnter();
        EXPECT_EQ(row.text, caption->fullText.ToStdString());
        EXPECT_FLOAT_EQ(row.duration, caption->duration);
    }
    for (const Duskvale::CameraWiring& row : Table().cameras)
    {
        SCOPED_TRACE(row.zone);
        GameCameraTrigger* zone = FindObject<GameCameraTrigger>(row.zone);
        ASSERT_NE(nullptr, zone);
        EXPECT_EQ(camera, zone->GetCamera());
        EXPECT_EQ(man, zone->GetTarget());
        EXPECT_EQ(row.restoreOnLeave, zone->restoreOnLeave);
        // Entering applies this row's offsets, which are read back at once before the next zone's
        // entry changes them.
        zone->OnEnter();
        EXPECT_FLOAT_EQ(row.offsetX, camera->GetOffsetX());
        EXPECT_FLOAT_EQ(row.offsetY, camera->GetOffsetY());
    }
    for (const Duskvale::SoundWiring& row : Table().sounds)
    {
        SCOPED_TRACE(row.zone);
        // This is null if the level lacks that object, and the zone must then hold null too.
        Lumora::GameObject* sound = FindObject<Lumora::GameObject>(row.sound);
        if (row.kind == Duskvale::SoundZoneKind::Effect)
        {
            SoundTrigger* zone = FindObject<SoundTrigger>(row.zone);
            ASSERT_NE(nullptr, zone);
            EXPECT_EQ(sound, zone->GetSound());
            EXPECT_EQ(man, zone->GetTarget());
            EXPECT_EQ(row.once, zone->IsOnce());
            // Effect zones have no fade, hold or loop to check.
            continue;
        }
        BGMTrigger* zone = FindObject<BGMTrigger>(row.zone);
        ASSERT_NE(nullptr, zone);
        EXPECT_EQ(sound, zone->GetSound());
        EXPECT_EQ(man, zone->GetTarget());
        EXPECT_EQ(row.once, zone->IsOnce());
        // A blank cell keeps the zone's default: 2 s in, 1/0.3 s out, 2 s hold, looping.
        EXPECT_FLOAT_EQ(1.0f / (row.fadeInTime > 0.0f ? row.fadeInTime : 2.0f), zone->GetFadeInRate());
        // Times become rates: a fadeOutTime of 2 gives 0.5, while a blank cell gives the rate 0.3
        // itself; a fadeInTime of 4 gives 0.25, and a blank one gives 0.5.
        EXPECT_FLOAT_EQ(row.fadeOutTime > 0.0f ? 1.0f / row.fadeOutTime : 0.3f, zone->GetFadeOutRate());
        EXPECT_FLOAT_EQ(row.holdTime > 0.0f ? row.holdTime : 2.0f, zone->GetHoldTime());
        // Any loop setting other than Off means looping.
        EXPECT_EQ(row.loop != Duskvale::LoopSetting::Off, zone->GetLoop());
    }
    for (const Duskvale::CheckpointWiring& row : Table().checkpoints)
    {
        SCOPED_TRACE(row.zone);
        CheckPointTrigger* zone = FindObject<CheckPointTrigger>(row.zone);
        ASSERT_NE(nullptr, zone);
        EXPECT_EQ(man, zone->GetTarget());
        // The KeepFacing and KeepGravity markers must arrive as 1; any other value passes through
        // unchanged.
        EXPECT_EQ(row.facing == Duskvale::KeepFacing ? 1 : row.facing, zone->facing);
        EXPECT_EQ(row.gravity == Duskvale::KeepGravity ? 1 : row.gravity, zone->gravity);
    }
    for (const Duskvale::PlatformWiring& row : Table().platforms)
    {
        SCOPED_TRACE(row.platform);
        // Wiring renames each platform, so its table name must no longer find it.
        EXPECT_EQ(nullptr, FindObject<MovingPlatform>(row.platform)) << "still under its own name";
    }
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    for (const Duskvale::PlatformWiring& row : Table().platforms)
        expected.push_back(row.path);
    // Walks every layer's name index and collects each MovingPlatform's path in the order met.
    for (std::uint32_t i = 0; i < game->GetCurrentLevel()->GetLayersCount(); ++i)
        for (const auto& entry : game->GetCurrentLevel()->GetLayer(i)->GetNameIndex())
            for (const auto& object : entry.second)
                if (auto* platform = dynamic_cast<MovingPlatform*>(object.Get()))
                {
                    // Each platform must now be indexed under the name "platform".
                    EXPECT_EQ("platform", entry.first.ToStdString());
                    paths.push_back(platform->GetPathName().ToStdString());
                }
    // Order counts: the paths must match the table rows one for one, in row order, so a missing,
    // extra or reordered platform fails.
    EXPECT_EQ(expected, paths);
}

// Names each instance after its level class, for example
// PlayLevels/LevelWiringTest.EveryZoneCarriesItsTablesValuesAfterTheStartOfPlay/Level1.
INSTANTIATE_TEST_SUITE_P(PlayLevels, LevelWiringTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<LevelKind>& info) {
                             return std::string(info.param.levelClass);
                         });

// Each table names a zone once per kind, and every level has its tables.
TEST(LevelWiringTables, EveryPlayLevelHasTablesAndNoZoneTwice)
{
    for (const LevelKind& kind : kKinds)
    {
        const LevelWiring* table = Duskvale::FindLevelWiring(kind.levelClass);
        ASSERT_NE(nullptr, table) << kind.levelClass;
        // Zone names from all four kinds share one set, so a name used twice, even by two
        // different kinds, makes the set smaller than count; platforms are not counted.
        std::set<std::string> zones;
        std::size_t count = 0;
        for (const auto& row : table->captions)
            zones.insert(row.zone), ++count;
        for (const auto& row : table->cameras)
            zones.insert(row.zone), ++count;
        for (const auto& row : table->sounds)
            zones.insert(row.zone), ++count;
        for (const auto& row : table->checkpoints)
            zones.insert(row.zone), ++count;
        // For example, two rows naming the same zone give a count of 2 but a set of 1.
        EXPECT_EQ(count, zones.size()) << kind.levelClass;
    }
    // TitleLevel must have no table.
    EXPECT_EQ(nullptr, Duskvale::FindLevelWiring("TitleLevel"));
}

} // namespace
