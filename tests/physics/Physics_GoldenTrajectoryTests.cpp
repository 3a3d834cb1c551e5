// Guard of the step's exact results: every body's position, orientation and
// velocity bits, hashed frame after frame over 600 frames of a 100-box pile
// and of the game-like room (the benchmark scenes, the game's gravity and 150
// iterations), against hashes recorded from the engine. Any change in the
// arithmetic or in the order of the work of a frame shows as a different
// hash; the first differing checkpoint tells roughly when the runs parted.

#include <gtest/gtest.h>

#include "PhysicsBridgeFixture.h"

#ifdef LUMORA_PHYSICS_BRIDGE

#include <cinttypes>
#include <cstdio>
#include <string>

#include "PhysicsSceneWorld.h"

namespace
{

constexpr int Frames = 600;
constexpr int Every = 50;
constexpr int Checkpoints = Frames / Every;

// The sanitizer build runs the step some fifty times slower: there the pile
// is checked to its first checkpoint and the room to its second, which still
// walks every path of a frame under the sanitizers; the normal build checks
// all 600 frames.
#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_GOLDEN_SHORT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_GOLDEN_SHORT 1
#endif
#endif
#ifdef LUMORA_GOLDEN_SHORT
int CheckpointsToRun(const char* scene)
{
    return std::string(scene) == "pile" ? 1 : 2;
}
#else
int CheckpointsToRun(const char*)
{
    return Checkpoints;
}
#endif

struct Golden
{
    const char* scene;
    int n;
    std::uint64_t hashes[Checkpoints];
};

// Recorded from the engine; regenerate only for an intended change of results.
const Golden kGolden[] = {
    {"pile",
     100,
     {0x9b5d81ea21b5c19aull, 0x652c676286790253ull, 0x12c69420cde28c08ull, 0xe57866c44c055547ull,
      0xfb2b4d789946ff01ull, 0xe642fe053db4d6f8ull, 0x143e451650777d8bull, 0x8534035414c140a6ull,
      0x200690fb86670ea6ull, 0xc13d92917e7a5d23ull, 0xc90255b444db8e2eull, 0xbb7b782098568148ull}},
    {"game",
     1,
     {0x4b97ec09ba46baf2ull, 0x5b3fa8009fbdb829ull, 0xd5517ca587f1b055ull, 0xa067385a1f0ea76dull,
      0xdee901743f82925aull, 0x302a46cc40f6a4a7ull, 0xbb25f2d8a2084844ull, 0x4d438311420272e9ull,
      0x01e638957250ed5bull, 0x766189abe856c583ull, 0x82c0867c68fd2387ull, 0xd00eec4ea2d36e7aull}},
};

void PrintTo(const Golden& golden, std::ostream* out)
{
    *out << golden.scene << " " << golden.n;
}

class GoldenTrajectory : public PhysicsTest::PhysicsFixture, public ::testing::WithParamInterface<Golden>
{
};

} // namespace

TEST_P(GoldenTrajectory, EveryPoseMatchesTheRecordedRun)
{
    const Golden& golden = GetParam();
    PhysicsScenes::Scene scene;
    ASSERT_TRUE(PhysicsScenes::MakeScene(golden.scene, golden.n, PhysicsScenes::GameGravity, scene));
    PhysicsScenes::BridgeWorld world(scene, 150);

    std::uint64_t hash = 0;
    std::uint64_t actual[Checkpoints] = {};
    const int checkpoints = CheckpointsToRun(golden.scene);
    for (int frame = 0; frame < checkpoints * Every; ++frame)
    {
        world.BeginFrame(frame);
        world.Step();
        hash = world.HashPoses(hash);
        if ((frame + 1) % Every == 0)
            actual[(frame + 1) / Every - 1] = hash;
    }

    std::string table;
    for (std::uint64_t value : actual)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull, ", value);
        table += text;
    }
    for (int i = 0; i < checkpoints; ++i)
        ASSERT_EQ(actual[i], golden.hashes[i]) << golden.scene << " " << golden.n << ": first difference by frame "
                                               << (i + 1) * Every << "; this run: {" << table << "}";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenTrajectory, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.scene); });

#endif
