// A seeded game of many boxes with bodies, of several sizes, thrown about in
// a walled room with posts, run frame after frame: every box's pose and
// velocity, every contact the game's hook is asked about and the whole
// state of every box's collision results go into a digest. The digests at
// the checkpoints are the values this engine has always given, so a change
// in how the collision results are kept must leave every frame as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "Collision_Engine.h"
#include "GameTestSupport.h"
#include "Lumora_Layer.h"
#include "ResultsDigest.h"
#include "ScriptTestSupport.h"

namespace
{
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;
using Math::Vector2D;

class SeededGameRun : public ::testing::Test
{
protected:
    void Build()
    {
        factory->build = [this](Lumora::Level& level, std::uint32_t) {
            Lumora::Layer& layer = *level.GetLayer(1);
            // Floor, walls facing in, and three posts.
            layer.ReadStaticCollision(folder
                                          .Write("level0_layer1.txt", "LineSegments 3\n"
                                                                      "-400,0,400,0,0,1\n"
                                                                      "-400,600,-400,0,0,2\n"
                                                                      "400,0,400,600,0,3\n"
                                                                      "Circles 3\n"
                                                                      "-150,120,18,0,4\n"
                                                                      "60,200,25,0,5\n"
                                                                      "220,90,12,0,6\n")
                                          .c_str());
            std::mt19937 random(4711);
            auto range = [&](float low, float high) {
                return low + (high - low) * std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
            };
            std::vector<Collision2D::CollisionActor*> actors;
            for (int i = 0; i < 4; ++i)
            {
                const float halfWidth = range(8.0f, 20.0f);
                actors.push_back(GameTest::MakeBoxActor(halfWidth, range(8.0f, 20.0f)));
                Lumora::GetGame()->AddCollisionAssets(actors.back());
            }
            boxes.clear();
            // Six rows of six, 50 apart, jittered.
            for (int i = 0; i < 36; ++i)
            {
                const float x = -250.0f + 100.0f * float(i % 6) + range(-5.0f, 5.0f);
                const float y = 260.0f + 50.0f * float(i / 6) + range(-5.0f, 5.0f);
                // One box in six has no body: it stands where it is put.
                const float mass = random() % 6 == 0 ? 0.0f : 1.0f;
                Lumora::GameObject* box =
                    GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, actors[random() % 4], Vector2D(x, y), mass);
                const float vx = range(-4.0f, 4.0f);
                box->SetVelocity(Vector2D(vx, range(-2.0f, 2.0f)));
                boxes.push_back(box);
            }
        };
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->traceContacts = false;
        game->contactRule = [this](Lumora::GameObject* object, Lumora::GameObject* other) {
            digest.Add(uint8_t('c'));
            digest.Add(Name(object));
            digest.Add(Name(other));
            ++contacts;
            return true;
        };
        // The first Tick builds, the second measures; frames step from then.
        Frame();
        Frame();
    }

    void Frame()
    {
        game->Tick();
        ManualClock::now += 1000.0 / 60.0;
    }

    std::int64_t Name(const void* p) const
    {
        if (!p)
            return 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (p == boxes[i])
                return std::int64_t(i) + 1;
        return -1;
    }

    void DigestFrame(int frame)
    {
        digest.Add(std::int32_t(frame));
        for (Lumora::GameObject* box : boxes)
        {
            digest.Add(box->GetPosition());
            digest.Add(box->GetRotationAngle());
            Vector2D velocity;
            digest.Add(box->GetVelocity(velocity));
            digest.Add(velocity);
            const Collision2D::CollisionResults* results =
                game->GetCollisionEngine()->GetCollisionResults(box->GetAttachedCollisionId());
            digest.Add(results != nullptr);
            if (results)
                TestDigest::AddResults(digest, *results, [this](const void* p) { return Name(p); });
        }
    }

    ManualClock clock;
    ScriptTest::TemporaryFolder folder;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
    std::vector<Lumora::GameObject*> boxes;
    TestDigest::Digest digest;
    std::int64_t contacts = 0;
};

} // namespace

TEST_F(SeededGameRun, PosesContactsAndResultsFrameByFrameAsRecorded)
{
    // The digest of all frames up to each checkpoint.
    const std::map<int, std::uint64_t> expected = {
        {1, 0x5a362585be861f6eull}, {60, 0x2f1d1167a4896d0full}, {180, 0x3cea9f1ed5725a4bull},
        {300, 0x45fa4fe44fb84e4eull}};
    Build();
    for (int frame = 1; frame <= 300; ++frame)
    {
        Frame();
        DigestFrame(frame);
        const auto checkpoint = expected.find(frame);
        if (checkpoint != expected.end())
        {
            EXPECT_EQ(checkpoint->second, digest.Value())
                << "at frame " << frame << std::hex << ": digest 0x" << digest.Value();
        }
    }
    // Boxes met the floor, the posts and each other.
    EXPECT_GT(contacts, 1000);
}
