// Levels six to eight: gates opened by switches and held by plates, zones
// that close a gate behind the player and hand a section's bodies to the
// gravity-body list, the bodies collected on the second frame of play, and
// the block lifted off its platform in level seven. Contacts come from the
// real collision pass: "man" is put on a switch, plate or zone and the level
// sees the contact on the next frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Duskvale_Blocks.h"
#include "Duskvale_Gates.h"
#include "Duskvale_Level6.h"
#include "Duskvale_Level7.h"
#include "Duskvale_Level8.h"
#include "Duskvale_MovingPlatform.h"
#include "Lumora_Sound.h"
#include "Lumora_Text.h"
#include "StoryLevelSupport.h"
#include "TriggerTestSupport.h"

namespace
{
using namespace StoryTest;

// Key code passed to Step as the held key. The last test holds it to walk "man" to the right.
constexpr int VkRight = 0x27;

// Where "man" goes to touch something, and where he waits.
const Math::Vector2D kAway(-1800.0f, -165.0f);

// Closed and Open are not opposites. A missing sprite, or one whose visibility and collision flag
// disagree, makes both return false.
bool Closed(const std::string& gate)
{
    Lumora::Sprite* sprite = FindObject<Lumora::Sprite>(gate);
    return sprite != nullptr && sprite->GetVisible() && sprite->GetCollisionObject()->GetCanCollid(0);
}

bool Open(const std::string& gate)
{
    Lumora::Sprite* sprite = FindObject<Lumora::Sprite>(gate);
    return sprite != nullptr && !sprite->GetVisible() && !sprite->GetCollisionObject()->GetCanCollid(0);
}

// Returns false for a sound that is not in the level as well as for one that is silent.
bool Playing(const std::string& sound)
{
    Lumora::Sound* object = FindObject<Lumora::Sound>(sound);
    return object != nullptr && object->IsPlaying();
}

// Every gate stands at y −150 with size 50 and the true flag. Only x differs.
Lumora::Sprite* PutGate(Lumora::Layer& world, const std::string& name, float x)
{
    return PutStill(world, name, Math::Vector2D(x, -150.0f), 50.0f, true);
}

// A switch with its two looks.
Lumora::Sprite* PutSwitch(Lumora::Layer& world, const std::string& name, const Math::Vector2D& at,
                          const char* onLook)
{
    // Index 0 is the shared off look and index 1 is the given on look. The tests read
    // GetCurrentAnimationIndex() as 1 to see that a switch has turned on.
    Lumora::SpriteAnimationList looks = Sheets(40, 40, "GATETRIGGER_OFF");
    looks.push_back(Sheets(40, 40, onLook)[0]);
    return PutStill(world, name, at, 20.0f, false, LUMORA_NEW Lumora::Sprite(looks));
}

template <class Block>
Block* PutBlock(Lumora::Layer& world, const std::string& name, const Math::Vector2D& at)
{
    // HeavyBlock, FloatBlock and FallingSpike all go through this one placement, with a 64 by 64
    // sheet, a 32 by 32 GameActor and the 5.0 argument.
    Block* block = LUMORA_NEW Block(Sheets(64, 64));
    PlayerTest::PlaceMoving(world, block, name.c_str(), at, GameActor(32.0f, 32.0f, 10), 5.0f);
    return block;
}

// Names come in list order, so a test checks both which bodies were handed over and in what order.
// By then they carry the level's new names, e.g. heavyblock_interact rather than
// heavyblock_interact6_1.
std::vector<std::string> GravityBodyNames()
{
    std::vector<std::string> names;
    for (PhysicsBody* body : GravityBodyList)
        names.push_back(body->GetName().ToStdString());
    return names;
}

class GateFixture : public StoryFixture
{
protected:
    // Both gate sounds are put into every level here, because Playing reports false for a sound
    // that is absent.
    void Sounds(Lumora::Layer& world)
    {
        PutSound(world, "gate_opening");
        PutSound(world, "gate_closing");
    }
    PlayerBehavior* Man() const { return FindObject<PlayerBehavior>("man"); }
    // "man" on that spot for the next frames (his velocity cleared).
    void MoveMan(const Math::Vector2D& at)
    {
        // His velocity is zeroed along with the position, so he stays on the spot and the level
        // sees the contact a frame later.
        Man()->SetOldPosition(at);
        Man()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
    // The named object must exist, because the lookup result is used without a check.
    void MoveTo(const std::string& object) { MoveMan(FindObject<Lumora::GameObject>(object)->GetPosition()); }
};

// --- level six ---------------------------------------------------------------------

const Math::Vector2D kSwitch6(-1000.0f, -180.0f);
// The switch, plate and zone are 400 apart on x and far from the gates at 500 and 800, so "man"
// touches only one of them at a time.
const Math::Vector2D kPlate6(-600.0f, -190.0f);
const Math::Vector2D kZone6(-200.0f, -150.0f);

class LevelSixTest : public GateFixture
{
protected:
    void StartSix(bool blockOnPlate)
    {
        StartStory<Level6>(7, [this, blockOnPlate](Content& parts) {
            Lumora::Layer& world = parts.World();
            PutMan(world, kAway);
            Sounds(world);
            PutGate(world, "gate6_1", 500.0f);
            PutGate(world, "gate6_2", 800.0f);
            PutSwitch(world, "manTrigger6_1", kSwitch6, "GATETRIGGER_ON");
            PutStill(world, "trigger6_1", kPlate6, 20.0f);
            PutStill(world, "zoneTrigger6_1", kZone6, 40.0f);
            // Twenty units above the plate, the block rests on it from the start. Otherwise it
            // sits at x 1500, out of reach of every trigger.
            PutBlock<HeavyBlock>(world, "heavyblock_interact6_1",
                                 blockOnPlate ? kPlate6 + Math::Vector2D(0.0f, 20.0f) : Math::Vector2D(1500.0f, -160.0f));
        });
        UntilInitialised();
    }
};

TEST_F(LevelSixTest, TheSwitchOpensTheFirstGateAndThePlateHoldsTheSecond)
{
    StartSix(false);
    Step();
    ASSERT_TRUE(Closed("gate6_1"));
    ASSERT_TRUE(Closed("gate6_2"));

    MoveMan(kSwitch6);
    // Two frames: the collision pass records the contact on one, and the level acts on it on the
    // next.
    Steps(2);
    EXPECT_TRUE(Open("gate6_1"));
    EXPECT_TRUE(Closed("gate6_2"));
    // Index 1 is the on look that PutSwitch appended.
    EXPECT_EQ(1u, FindObject<Lumora::Sprite>("manTrigger6_1")->GetCurrentAnimationIndex()) << "GATETRIGGER_ON";
    EXPECT_TRUE(Playing("gate_opening"));
    EXPECT_FALSE(Playing("gate_closing"));

    // Off the switch the gate stays open.
    MoveMan(kAway);
    // The switch latches. Unlike the plate, leaving it does not close gate6_1.
    Steps(3);
    EXPECT_TRUE(Open("gate6_1"));

    // Standing on the plate opens the second; stepping off closes it.
    MoveMan(kPlate6);
    Steps(2);
    EXPECT_TRUE(Open("gate6_2"));
    MoveMan(kAway);
    Steps(2);
    // The plate only holds its gate while something stands on it. Two frames after "man" leaves,
    // gate6_2 is closed again and the closing sound plays.
    EXPECT_TRUE(Closed("gate6_2"));
    EXPECT_TRUE(Playing("gate_closing"));
}

TEST_F(LevelSixTest, OnTheFrameTheSwitchFiresThePlateWaits)
{
    StartSix(false);
    // Switch and plate side by side under "man".
    FindObject<Lumora::GameObject>("trigger6_1")->SetPosition(kSwitch6 + Math::Vector2D(25.0f, 0.0f));
    MoveMan(kSwitch6 + Math::Vector2D(12.0f, 0.0f));
    int frames = 0;
    // The loop waits up to five frames for the switch. The exact frame is not what is tested, only
    // that gate6_2 opens one frame after gate6_1.
    while (Closed("gate6_1") && frames < 5)
    {
        Step();
        ++frames;
    }
    ASSERT_TRUE(Open("gate6_1"));
    EXPECT_TRUE(Closed("gate6_2"));
    Step();
    EXPECT_TRUE(Open("gate6_2"));
}

TEST_F(LevelSixTest, TheBlockCountsForThePlateFromTheSecondFrameOfPlay)
{
    StartSix(true);
    // The first frame of play has run: the machine is in its first state.
    EXPECT_EQ("S0", Current<Level6>()->addToVectorsSM->GetCurrentStateName().ToStdString());
    EXPECT_NE(nullptr, FindObject<HeavyBlock>("heavyblock_interact6_1"));
    // The second frame collects the bodies. The block is renamed heavyblock_interact and becomes
    // the level's only body.
    Step();
    EXPECT_EQ(nullptr, FindObject<HeavyBlock>("heavyblock_interact6_1"));
    ASSERT_NE(nullptr, FindObject<HeavyBlock>("heavyblock_interact"));
    EXPECT_EQ(1u, Current<Level6>()->bodies.size());
    // The block is collected but not yet counted. gate6_2 stays closed for this frame, opens on
    // the next, and stays open while the block remains.
    EXPECT_TRUE(Closed("gate6_2"));
    Step();
    EXPECT_TRUE(Open("gate6_2"));
    Steps(5);
    EXPECT_TRUE(Open("gate6_2"));
}

TEST_F(LevelSixTest, TheZoneClosesTheGateBehindAndHandsTheBlockOver)
{
    StartSix(false);
    Steps(2);
    EXPECT_TRUE(GravityBodyList.empty());
    // The zone with the gate closed does nothing.
    MoveMan(kZone6);
    Steps(2);
    EXPECT_TRUE(GravityBodyList.empty());

    MoveMan(kSwitch6);
    Steps(2);
    ASSERT_TRUE(Open("gate6_1"));
    MoveMan(kZone6);
    Steps(2);
    // With gate6_1 open, the zone closes the gate and hands over the block under its new name.
    EXPECT_TRUE(Closed("gate6_1"));
    EXPECT_EQ(std::vector<std::string>{"heavyblock_interact"}, GravityBodyNames());
    EXPECT_TRUE(Playing("gate_closing"));
}

// --- level seven -------------------------------------------------------------------

const Math::Vector2D kPlate2_4(-1200.0f, -190.0f);
// The plates and zones lie left of the platform at 1200 and the gates at 1600 to 1800, each at
// least 300 from the next.
const Math::Vector2D kPlate2_7(-600.0f, -190.0f);
const Math::Vector2D kZone2_4(-300.0f, -150.0f);
const Math::Vector2D kZone2_5(0.0f, -150.0f);
const Math::Vector2D kZone2_7(300.0f, -150.0f);
const Math::Vector2D kPlatform(1200.0f, -100.0f);

class LevelSevenTest : public GateFixture
{
protected:
    // Each block where the case puts it; by default far from everything.
    void StartSeven(const Math::Vector2D& block2_4, const Math::Vector2D& block2_5, const Math::Vector2D& block2_7)
    {
        // The path is written before StartStory. Both of its points are (0, 0), so it has zero
        // length.
        TriggerTest::WritePlatformPath("path2_7_1", {{0.0f, 0.0f}, {0.0f, 0.0f}});
        StartStory<Level7>(8, [this, block2_4, block2_5, block2_7](Content& parts) {
            Lumora::Layer& world = parts.World();
            PutMan(world, kAway);
            Sounds(world);
            PutGate(world, "gate2_3", 1600.0f);
            PutGate(world, "gate2_4", 1700.0f);
            PutGate(world, "gate2_7", 1800.0f);
            PutStill(world, "Trigger2_4", kPlate2_4, 20.0f);
            PutStill(world, "Trigger2_7", kPlate2_7, 20.0f);
            PutStill(world, "zoneTrigger2_4", kZone2_4, 40.0f);
            PutStill(world, "zoneTrigger2_5", kZone2_5, 40.0f);
            PutStill(world, "zoneTrigger2_7", kZone2_7, 40.0f);
            PutBlock<HeavyBlock>(world, "heavyblock_interact2_4_1", block2_4);
            PutBlock<HeavyBlock>(world, "heavyblock2_5_1", block2_5);
            PutBlock<HeavyBlock>(world, "heavyblock2_7_1", block2_7);
        });
        UntilInitialised();
    }
    // Spots far from every plate and zone, used for the blocks a case leaves out.
    const Math::Vector2D kFar1 = Math::Vector2D(-1900.0f, 100.0f);
    const Math::Vector2D kFar2 = Math::Vector2D(600.0f, 100.0f);
    const Math::Vector2D kFar3 = Math::Vector2D(900.0f, 100.0f);
};

TEST_F(LevelSevenTest, TheSectionZoneLocksTheBlocksGateClosed)
{
    // Block 2_4 rests on its plate, so gate2_4 is open before the zone is entered.
    StartSeven(kPlate2_4 + Math::Vector2D(0.0f, 20.0f), kFar2, kFar3);
    Steps(3);
    ASSERT_TRUE(Open("gate2_4"));
    MoveMan(kZone2_5);
    Steps(2);
    // Zone 2_5 locks gate2_4. The gate closes even though the block is still on its plate, and it
    // stays closed after "man" leaves. The section's block is handed over as heavyblock.
    EXPECT_TRUE(Current<Level7>()->gate2_4Locked);
    EXPECT_TRUE(Closed("gate2_4"));
    EXPECT_TRUE(Playing("gate_closing"));
    EXPECT_EQ(std::vector<std::string>{"heavyblock"}, GravityBodyNames());
    // The list holds the block object itself, not only a body with the same name.
    EXPECT_EQ(FindObject<PhysicsBody>("heavyblock"), GravityBodyList[0]);
    MoveMan(kAway);
    Steps(5);
    EXPECT_TRUE(Closed("gate2_4"));
}

TEST_F(LevelSevenTest, EitherHeavyBlockHoldsTheLastGate)
{
    struct Case
    {
        bool block2_5OnPlate;
    };
    // Each case starts its own game and shuts it down before the loop starts the next one.
    for (const Case& c : {Case{true}, Case{false}})
    {
        SCOPED_TRACE(c.block2_5OnPlate ? "block 2_5" : "block 2_7");
        const Math::Vector2D onPlate = kPlate2_7 + Math::Vector2D(0.0f, 20.0f);
        // One heavy block sits on plate 2_7 and the other at a far spot. The two cases swap which
        // block is on the plate.
        StartSeven(kFar1, c.block2_5OnPlate ? onPlate : kFar2, c.block2_5OnPlate ? kFar3 : onPlate);
        Step();
        // The frame after start still shows gate2_7 closed, because the block counts only from a
        // later frame, as in level six.
        EXPECT_TRUE(Closed("gate2_7"));
        Steps(2);
        EXPECT_TRUE(Open("gate2_7"));
        game->Shutdown();
        game = nullptr;
    }
}

TEST_F(LevelSevenTest, OnlyTheLastSectionTouchedFollowsTheFlips)
{
    StartSeven(kFar1, kFar2, kFar3);
    Steps(2);
    EXPECT_TRUE(GravityBodyList.empty());
    struct Case
    {
        Math::Vector2D zone;
        const char* block;
    };
    // Each zone replaces the list with its own section's block rather than adding to it. The size
    // stays 1, and returning to zone 2_4 hands its block over again.
    for (const Case& c : {Case{kZone2_4, "heavyblock_interact"}, Case{kZone2_7, "heavyblock"},
                          Case{kZone2_4, "heavyblock_interact"}})
    {
        MoveMan(c.zone);
        Steps(2);
        ASSERT_EQ(1u, GravityBodyList.size());
        EXPECT_EQ(c.block, GravityBodyNames()[0]);
    }
    EXPECT_EQ(FindObject<PhysicsBody>("heavyblock_interact"), GravityBodyList[0]);
}

TEST_F(LevelSevenTest, ABlockSunkIntoItsPlatformIsLiftedOut)
{
    StartSeven(kFar1, kFar2, kFar3);
    Level7* level = Current<Level7>();
    Lumora::Text* debug = FindObject<Lumora::Text>("debug");
    MovingPlatform* platform = LUMORA_NEW MovingPlatform(Sheets(64, 16));
    PlayerTest::PlaceMoving(*level->GetLayer(1), platform, "platform", kPlatform, GameActor(32.0f, 8.0f, 0), 0.0f);
    // other is named heavyblock but is not a platform. A contact with it is recorded, yet it lifts
    // nothing.
    Lumora::Sprite* other = PutStill(*level->GetLayer(1), "heavyblock", Math::Vector2D(-1000.0f, 100.0f), 10.0f);
    PhysicsBody* block = FindObject<PhysicsBody>("heavyblock2_7_1");

    // The contacts the collision pass would record when the platform has
    // risen into the block; then the level's own step.
    const auto lift = [&](float dy, Lumora::GameObject* touching) {
        // The block's old position is set dy away from the platform's spot and its contacts are
        // replaced by one with normal (0, 1). The lambda returns how far KeepBlockOnPlatform moved
        // the block.
        block->SetOldPosition(kPlatform + Math::Vector2D(0.0f, dy));
        PlayerTest::ClearContacts(*block);
        if (touching != nullptr)
            PlayerTest::StageObjectContact(*block, *touching, {{0u, Math::Vector2D(0.0f, 1.0f)}});
        const float before = block->GetPositionY();
        level->KeepBlockOnPlatform();
        return block->GetPositionY() - before;
    };
    // Nothing before the bodies are collected.
    ASSERT_EQ(nullptr, level->platformBlock);
    // platformBlock is unset until the bodies are collected, so even a platform contact lifts
    // nothing and the debug text stays empty.
    EXPECT_FLOAT_EQ(0.0f, lift(10.0f, platform));
    EXPECT_EQ("", debug->GetText().ToStdString());

    Step();
    // The second frame sets platformBlock to block 2_7, which is the first of bodies2_7.
    ASSERT_EQ(block, level->platformBlock);
    EXPECT_EQ(block, level->bodies2_7.at(0));

    struct Case
    {
        float dy;
        bool touching;
        bool platformTouched;
        float lifted; // in frame heights (64)
    };
    // A lift is 0.36 × 64 = 23.04 units on either side. It needs a gap of at most 0.3 × 64 = 19.2,
    // a contact, and a platform as the other object, so a gap of 19.3 lifts 0.
    const Case cases[] = {
        {10.0f, true, true, 0.36f},  {-10.0f, true, true, 0.36f}, // whatever the side
        {19.0f, true, true, 0.36f},  {19.3f, true, true, 0.0f},   // 0.3 of 64 is 19.2
        {10.0f, false, true, 0.0f},  {10.0f, true, false, 0.0f},  // no contact; not a platform
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dy) + (c.touching ? " touching" : "") + (c.platformTouched ? " platform" : ""));
        EXPECT_NEAR(c.lifted * 64.0f, lift(c.dy, c.touching ? (c.platformTouched ? static_cast<Lumora::GameObject*>(platform) : other) : nullptr), 1e-3f);
    }
    // The last case touched other, so blockContact holds it even though nothing was lifted.
    EXPECT_EQ(other, level->blockContact);
    EXPECT_EQ("1", debug->GetText().ToStdString());
}

// --- level eight -------------------------------------------------------------------

const Math::Vector2D kSwitch8_1(-1000.0f, -180.0f);
// The two switches sit 25 apart, so "man" put 12 to the right of the first touches both.
const Math::Vector2D kZone8_1(-600.0f, -150.0f);
const Math::Vector2D kZone8_2(-300.0f, -150.0f);

class LevelEightTest : public GateFixture
{
protected:
    void StartEight()
    {
        // The path is written before StartStory with two points at (0, 0), giving it zero length.
        TriggerTest::WritePlatformPath("path8_1", {{0.0f, 0.0f}, {0.0f, 0.0f}});
        StartStory<Level8>(12, [this](Content& parts) {
            Lumora::Layer& world = parts.World();
            // The gates before "man": of two moving objects in a cell, the
            // first one's planes decide whether they meet.
            PutGate(world, "gate8_1", 0.0f);
            PutGate(world, "gate8_2", 300.0f);
            PutMan(world, kAway);
            Sounds(world);
            PutSwitch(world, "manTrigger8_1", kSwitch8_1, "MANTRIGGER8_ON");
            PutSwitch(world, "manTrigger8_2", kSwitch8_1 + Math::Vector2D(25.0f, 0.0f), "MANTRIGGER8_ON");
            PutStill(world, "zoneTrigger8_1", kZone8_1, 40.0f);
            PutStill(world, "zoneTrigger8_2", kZone8_2, 40.0f);
            Put(world, LUMORA_NEW MovingPlatform(Sheets(64, 16)), "platform8_1", Math::Vector2D(1000.0f, 0.0f));
            // x grows by 100 before each block. That puts the heavy blocks at 600, 800 and 1000
            // and the float blocks at 700, 900 and 1100.
            float x = 500.0f;
            for (int i = 1; i <= 3; ++i)
            {
                PutBlock<HeavyBlock>(world, "heavyblock8_" + std::to_string(i), Math::Vector2D(x += 100.0f, -100.0f));
                PutBlock<FloatBlock>(world, "floatblock8_" + std::to_string(i), Math::Vector2D(x += 100.0f, -100.0f));
            }
            for (int i = 1; i <= 6; ++i)
            {
                const std::string spike = "falling_spikes" + std::to_string(i);
                // Six spikes stand at x 1400 to 1900 and y 150, each with two covers 40 above it.
                PutBlock<FallingSpike>(world, spike, Math::Vector2D(1300.0f + 100.0f * i, 150.0f));
                for (const char* cover : {"_cover1", "_cover2"})
                    Put(world, LUMORA_NEW Lumora::Sprite(Sheets(16, 16)), spike + cover,
                        Math::Vector2D(1300.0f + 100.0f * i, 190.0f));
            }
        });
        UntilInitialised();
    }
};

TEST_F(LevelEightTest, TheBodiesJoinTheirSectionsAndTheCoversOnlyChangeName)
{
    StartEight();
    // No object is named platform8_1 once the level has started.
    EXPECT_EQ(nullptr, FindObject<Lumora::GameObject>("platform8_1"));
    Step();
    Level8* level = Current<Level8>();
    // The first section gets nine bodies: the heavy and float blocks alternating, then spikes 1 to
    // 3. The second gets spikes 4 to 6. Every body loses its numbered suffix.
    ASSERT_EQ(9u, level->bodies8_1.size());
    ASSERT_EQ(3u, level->bodies8_2.size());
    const std::vector<std::string> first = {"heavyblock", "floatblock", "heavyblock", "floatblock", "heavyblock",
                                            "floatblock", "falling_spikes1", "falling_spikes2", "falling_spikes3"};
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], level->bodies8_1[i]->GetName().ToStdString()) << i;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ("falling_spikes" + std::to_string(i + 4), level->bodies8_2[i]->GetName().ToStdString());
    // All twelve covers are found under the name falling_spikes_cover, so they are renamed too,
    // yet none of them belongs to either section.
    Lumora::GameObjectList covers;
    Lumora::GameObject::GetGameObjectsByName("falling_spikes_cover", covers);
    EXPECT_EQ(12u, covers.size());
    for (Lumora::GameObject* cover : covers)
    {
        EXPECT_EQ(level->bodies8_1.end(), std::find(level->bodies8_1.begin(), level->bodies8_1.end(), cover));
        EXPECT_EQ(level->bodies8_2.end(), std::find(level->bodies8_2.begin(), level->bodies8_2.end(), cover));
    }
}

TEST_F(LevelEightTest, TheSecondZoneNeedsTheFirstGateOpenAndClosesItBehind)
{
    StartEight();
    Step();
    Level8* level = Current<Level8>();
    MoveMan(kZone8_2);
    Steps(2);
    // Zone 8_2 hands nothing over while gate8_1 is closed.
    EXPECT_TRUE(GravityBodyList.empty()) << "gate8_1 closed: nothing handed over";

    MoveMan(kZone8_1);
    Steps(2);
    // Zone 8_1 hands over the whole first section, in the same order.
    EXPECT_EQ(level->bodies8_1, GravityBodyList);

    // Both switches under "man": the first gate opens, the second waits a frame.
    MoveMan(kSwitch8_1 + Math::Vector2D(12.0f, 0.0f));
    int frames = 0;
    while (Closed("gate8_1") && frames < 5)
    {
        Step();
        ++frames;
    }
    ASSERT_TRUE(Open("gate8_1"));
    EXPECT_TRUE(Closed("gate8_2"));
    Step();
    EXPECT_TRUE(Open("gate8_2"));

    MoveMan(kZone8_2);
    Steps(2);
    // Reached with gate8_1 open, zone 8_2 replaces the list with the second section and closes
    // gate8_1 behind "man". gate8_2 stays open.
    EXPECT_EQ(level->bodies8_2, GravityBodyList);
    EXPECT_TRUE(Closed("gate8_1"));
    EXPECT_TRUE(Open("gate8_2"));
    EXPECT_TRUE(Playing("gate_closing"));
}

TEST_F(LevelEightTest, AClosedGateStopsThePlayerAndAnOpenOneLetsHimThrough)
{
    for (bool open : {false, true})
    {
        SCOPED_TRACE(open ? "open" : "closed");
        StartEight();
        // "man" starts at x −200, left of gate8_1 at x 0. After 90 frames of holding right, he
        // must be past 60 when the gate is open and short of −50 when it is closed.
        MoveMan(Math::Vector2D(-200.0f, -165.0f));
        if (open)
            Duskvale::OpenGate(FindObject<Lumora::Sprite>("gate8_1"));
        // The level's start leaves the player frozen (its start-up frees him
        // in the frame that still holds him); the keys are what is tested here.
        Man()->SetFrozen(false);
        for (int i = 0; i < 90; ++i)
            Step({VkRight});
        if (open)
        {
            EXPECT_GT(Man()->GetPositionX(), 60.0f);
        }
        else
        {
            EXPECT_LT(Man()->GetPositionX(), -50.0f);
        }
        game->Shutdown();
        game = nullptr;
    }
}

} // namespace
