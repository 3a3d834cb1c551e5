// The game application: the first Tick builds the level, frames step with
// the time measured between Ticks, each frame runs its passes in order,
// level switches wait for the next frame, and shut-down cleans every object
// up while the engines still exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Collision_Engine.h"
#include "DrawableTestSupport.h"
#include "FakeInputSource.h"
#include "GameTestSupport.h"
#include "Input_KeyTable.h"
#include "Lumora_Engines.h"
#include "Lumora_Layer.h"
#include "Lumora_LumNet.h"
#include "Lumora_NetGameLink.h"
#include "Lumora_NetMessage.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Physics_PhysicsEngine.h"
#include "Physics_RigidBody.h"
#include "Renderer_TextureOGL.h"
#include "Renderer_TextureRegistry.h"
#include "Sound_Engine.h"

namespace
{
using FrameworkTest::Only;
using FrameworkTest::TracingObject;
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;

class GameFixture : public ::testing::Test
{
protected:
    void Make(std::uint32_t startingLevel = 0)
    {
        game = LUMORA_NEW TestGame(factory.Get(), trace, startingLevel);
    }

    // One Tick, then the clock moves 16 ms.
    void Tick()
    {
        game->Tick();
        ManualClock::now += 16.0;
    }

    // Ticks until `count` frame steps ran.
    void Step(std::size_t count)
    {
        const std::size_t target = game->steps.size() + count;
        for (int guard = 0; game->steps.size() < target && guard < int(count) + 4; ++guard)
            Tick();
    }

    void TearDown() override
    {
        game = nullptr;
        EXPECT_EQ(nullptr, Lumora::GetGame());
    }

    ManualClock clock;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
};

// --- Tick -------------------------------------------------------------------

TEST_F(GameFixture, FirstTickBuildsTheLevelAndLaterTicksStepWithTheTimeBetweenTicks)
{
    Make();
    EXPECT_EQ(game.Get(), Lumora::GetGame());
    EXPECT_EQ(nullptr, game->GetCurrentLevel());

    Tick();
    ASSERT_NE(nullptr, game->GetCurrentLevel());
    EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
    EXPECT_EQ((Trace{"game:OnStart", "level0:OnStart"}), trace);
    EXPECT_TRUE(game->steps.empty());

    // The time measured inside the first Tick is 0: nothing to step.
    Tick();
    EXPECT_TRUE(game->steps.empty());
    Tick();
    ASSERT_EQ(1u, game->steps.size());
    EXPECT_FLOAT_EQ(0.016f, game->steps[0]);

    // Two Ticks at one clock reading: the second measures 0, so the one
    // after it steps nothing.
    game->Tick();
    game->Tick();
    EXPECT_EQ(3u, game->steps.size());
    game->Tick();
    EXPECT_EQ(3u, game->steps.size());
    EXPECT_EQ((Trace{"game:OnStart", "level0:OnStart", "obj0:OnStart"}), Only(trace, "OnStart"));
    EXPECT_EQ(1, factory->built);
}

TEST_F(GameFixture, StartingIndexOutOfTheFactoryStartsAtZero)
{
    const struct
    {
        std::uint32_t asked;
        std::uint32_t started;
    } cases[] = {{2, 2}, {3, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& test : cases)
    {
        Make(test.asked);
        EXPECT_EQ(test.started, game->GetStartingLevelIndex()) << test.asked;
        Tick();
        ASSERT_NE(nullptr, game->GetCurrentLevel());
        EXPECT_EQ(test.started, game->GetCurrentLevelIndex());
        game = nullptr;
    }
}

TEST_F(GameFixture, WithoutALevelTheFrameSkipsTheLevelAndTickAsksTheFactoryAgain)
{
    factory->refuse = true;
    Make();
    Step(2);
    EXPECT_EQ(nullptr, game->GetCurrentLevel());
    EXPECT_TRUE(Only(trace, "OnStart").empty());

    factory->refuse = false;
    Tick();
    ASSERT_NE(nullptr, game->GetCurrentLevel());
    EXPECT_EQ((Trace{"game:OnStart", "level0:OnStart"}), Only(trace, "OnStart"));
}

// --- Frame order ----------------------------------------------------------------

// A body of the physics engine's own, with no game object (so no user
// data), that notes each velocity step.
Trace* g_PhysicsTrace = nullptr;
int NotePhysics(Physics2D::RigidBody*, void*)
{
    if (g_PhysicsTrace)
        g_PhysicsTrace->push_back("physics");
    return 0;
}

TEST_F(GameFixture, AFrameRunsItsPassesInOrder)
{
    Collision2D::CollisionActor* actor = nullptr;
    Lumora::GameObject* box = nullptr;
    factory->build = [&](Lumora::Level& level, std::uint32_t) {
        Lumora::Layer& layer = *level.GetLayer(1);
        layer.AddStaticLineSegment(Math::Vector2D(-500.0f, 0.0f), Math::Vector2D(500.0f, 0.0f), 0, 1);
        actor = GameTest::MakeBoxActor(16.0f, 16.0f);
        Lumora::GetGame()->AddCollisionAssets(actor);
        box = GameTest::AddBox(layer, LUMORA_NEW Lumora::GameObject, actor, Math::Vector2D(0.0f, 15.0f), 1.0f);
    };
    Make();
    Tick();
    Tick();

    Core::SmartPointer<Physics2D::RigidBody> probe(LUMORA_NEW Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 0.0f, Math::Vector2D()), 0, &NotePhysics, nullptr, nullptr));
    g_PhysicsTrace = &trace;
    game->GetPhysicsEngine()->AddRigidBody(probe);
    const auto contactCount = [&] {
        const Collision2D::CollisionResults* results =
            game->GetCollisionEngine()->GetCollisionResults(box->GetAttachedCollisionId());
        return std::to_string(results ? results->lineSegmentCount : -1);
    };
    game->onUpdate = [&](TestGame&) { trace.push_back("contacts:" + contactCount()); };
    trace.clear();

    Step(1);
    const Trace expected = {"game:Update",  "contacts:0",      "level0:Update",  "obj0:OnStart",    "obj0:Tick",
                            "obj0:Update", "obj0:ApplyColor", "obj0:PreUpdate", "obj0:PostUpdate"};
    ASSERT_GE(trace.size(), expected.size());
    EXPECT_EQ(expected, Trace(trace.begin(), trace.begin() + std::ptrdiff_t(expected.size())));
    // Then the physics step, the collision update (the contact hook asks
    // about this frame's records), the game's post-update and the contacts.
    Trace rest(trace.begin() + std::ptrdiff_t(expected.size()), trace.end());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    EXPECT_EQ((Trace{"physics", "game:PostUpdate", "game:Contact"}), rest);

    // Node matrices are written after the game's hooks: a z order set in the
    // post-update reaches the node in the same frame.
    Lumora::GameObjectList objects;
    Lumora::GameObject::GetGameObjectsByName("obj0", objects);
    ASSERT_EQ(1u, objects.size());
    game->onPostUpdate = [&](TestGame&) { objects[0]->SetZOrder(-7.0f); };
    Step(1);
    EXPECT_FLOAT_EQ(-7.0f, objects[0]->GetSceneNode()->GetTransformation().m[14]);
    g_PhysicsTrace = nullptr;
}

// The phase clock puts each pass's time in its own phase: a hook that holds
// the frame for 3 ms shows there at 3 ms or more. A frame is
// complete once presented; a tick that steps nothing makes none.
TEST_F(GameFixture, ThePhaseClockGivesEachPassItsOwnTime)
{
    using Clock = Lumora::FramePhaseClock;
    const auto hold = [](std::int64_t nanoseconds) {
        const std::int64_t until = Clock::Now() + nanoseconds;
        while (Clock::Now() < until)
        {
        }
    };
    const std::int64_t ms = 1000000;
    std::vector<Clock::Frame> seen;
    Make();
    game->GetPhaseClock().SetListener(
        [](const Clock::Frame& frame, void* context) {
            static_cast<std::vector<Clock::Frame>*>(context)->push_back(frame);
        },
        &seen);
    // The first tick builds the level and steps nothing, nor does the second.
    for (int i = 0; i < 2; ++i)
    {
        Tick();
        game->EndFrame();
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(0u, game->GetPhaseClock().GetFrameCount());

    const struct
    {
        Clock::Phase phase;
        std::function<void(TestGame&)> TestGame::*hook;
    } cases[] = {{Clock::LevelUpdate, &TestGame::onUpdate}, {Clock::PostCollision, &TestGame::onPostUpdate}};
    for (const auto& test : cases)
    {
        game->*test.hook = [&](TestGame&) { hold(3 * ms); };
        seen.clear();
        Tick();
        EXPECT_TRUE(seen.empty()) << "not presented yet";
        game->EndFrame();
        game->*test.hook = nullptr;
        ASSERT_EQ(1u, seen.size()) << test.phase;
        const Clock::Frame& frame = seen[0];
        std::int64_t sum = 0;
        for (int phase = 0; phase < Clock::PhaseCount; ++phase)
        {
            EXPECT_GE(frame.phases[phase], 0) << phase;
            sum += frame.phases[phase];
        }
        EXPECT_GE(frame.phases[test.phase], 3 * ms) << test.phase;
        EXPECT_EQ(sum, frame.Total());
        EXPECT_GE(frame.Simulation(), 3 * ms) << "both hooks run before the transform rebuild";
        EXPECT_EQ(0, std::memcmp(&frame, &game->GetPhaseClock().GetLastFrame(), sizeof frame));
    }
    EXPECT_EQ(2u, game->GetPhaseClock().GetFrameCount());
    game->GetPhaseClock().SetListener(nullptr, nullptr);
}

// --- Switching ---------------------------------------------------------------------

TEST_F(GameFixture, RequestsAreCheckedAndTheLaterWins)
{
    Make();
    Tick();
    struct Case
    {
        const char* what;
        std::function<void(Lumora::Game&)> request;
        bool pending;
        std::uint32_t target;
    };
    const Case cases[] = {
        {"previous at 0", [](Lumora::Game& g) { g.GoToPreviousLevel(); }, false, 0},
        {"negative index", [](Lumora::Game& g) { g.GoToLevel(std::uint32_t(-1)); }, false, 0},
        {"index = count", [](Lumora::Game& g) { g.GoToLevel(3); }, false, 0},
        {"unknown name", [](Lumora::Game& g) { g.GoToLevelByName("nowhere"); }, false, 0},
        {"by name", [](Lumora::Game& g) { g.GoToLevelByName("level2"); }, true, 2},
        {"two requests", [](Lumora::Game& g) { g.GoToLastLevel(); g.GoToNextLevel(); }, true, 1},
        {"first", [](Lumora::Game& g) { g.GoToFirstLevel(); }, true, 0},
        {"restart", [](Lumora::Game& g) { g.RestartLevel(); }, true, 0},
    };
    for (const Case& test : cases)
    {
        game = nullptr;
        trace.clear();
        Make();
        Tick();
        test.request(*game);
        EXPECT_EQ(test.pending, game->IsLevelSwitchPending()) << test.what;
        if (test.pending)
        {
            EXPECT_EQ(test.target, game->GetPendingLevelIndex()) << test.what;
        }
    }

    // On the last level there is no next one.
    game->GoToLastLevel();
    Step(1);
    EXPECT_EQ(2u, game->GetCurrentLevelIndex());
    game->GoToNextLevel();
    EXPECT_FALSE(game->IsLevelSwitchPending());
}

TEST_F(GameFixture, ARequestBeforeTheFirstTickIsAppliedAtTheFirstFrameStep)
{
    Make();
    game->GoToLevel(2);
    Tick();
    EXPECT_EQ(0u, game->GetCurrentLevelIndex());
    Step(1);
    EXPECT_EQ(2u, game->GetCurrentLevelIndex());
    // The switch comes first in the step; the game starts only once. (The
    // first level's object never started, so it is never cleaned up.)
    EXPECT_EQ((Trace{"game:OnStart", "level0:OnStart", "level2:OnStart", "game:Update"}),
              Trace(trace.begin(), trace.begin() + 4));
    EXPECT_FALSE(game->IsLevelSwitchPending());
}

TEST_F(GameFixture, ASwitchBuildsEverythingAgain)
{
    Collision2D::CollisionActor* builtActor = nullptr;
    factory->build = [&](Lumora::Level& level, std::uint32_t) {
        builtActor = GameTest::MakeBoxActor(8.0f, 8.0f);
        Lumora::GetGame()->AddCollisionAssets(builtActor);
        GameTest::AddBox(*level.GetLayer(0), LUMORA_NEW TracingObject("box", trace), builtActor,
                         Math::Vector2D(100.0f, 300.0f), 1.0f);
    };
    Make();
    Tick();
    Step(3);
    Lumora::GameObjectList before;
    Lumora::GameObject::GetGameObjectsByName("box", before);
    ASSERT_EQ(1u, before.size());
    const std::uint32_t oldCollisionId = before[0]->GetAttachedCollisionId();
    EXPECT_NE(0u, oldCollisionId);
    // Made while the level runs: without the restart ids would go on from
    // above the level's two objects.
    Core::SmartPointer<Lumora::GameObject> extra(LUMORA_NEW Lumora::GameObject);
    EXPECT_GT(Lumora::GameObject::GetIdCounter(), 2u);

    game->RestartLevel();
    Step(1);
    EXPECT_EQ(1, factory->resets);
    EXPECT_EQ(2, factory->built);
    Lumora::GameObjectList after;
    Lumora::GameObject::GetGameObjectsByName("box", after);
    ASSERT_EQ(1u, after.size());
    // Ids start again: the level's first object is 0 and the box 1.
    Lumora::GameObjectList first;
    game->GetCurrentLevel()->GetGameObjects(first);
    ASSERT_EQ(2u, first.size());
    EXPECT_EQ(0u, first[0]->GetID());
    EXPECT_EQ(1u, after[0]->GetID());
    EXPECT_EQ(Only(trace, "Cleanup"), (Trace{"obj0:Cleanup", "box:Cleanup"}));
    // The assets are the new level's only, and the only body is the new box's.
    ASSERT_EQ(2u, game->GetCollisionAssets().size());
    EXPECT_EQ(builtActor, game->GetCollisionAssets()[1]);
    std::size_t bodies = 0;
    for (const auto& body : game->GetPhysicsEngine()->GetRigidBodyList())
        if (body)
        {
            ++bodies;
            EXPECT_EQ(after[0], body->GetData());
        }
    EXPECT_EQ(1u, bodies);
    EXPECT_EQ(after[0]->GetPhysicsId(), 1u);
}

// A switch takes the outgoing level's textures over where the next level
// shows the same sheet (on a restart, every sheet), and lets the others go:
// the sheets are rewritten larger after the first build, so a texture read
// again from its file shows in its width.
TEST_F(GameFixture, ASwitchTakesOverTheTexturesTheNextLevelSharesAndReleasesTheRest)
{
    using DrawableTest::ResourceFile;
    const char* const names[] = {"Animations\\SwitchShared.png", "Animations\\SwitchFirstOnly.png",
                                 "Animations\\SwitchSecondOnly.png"};
    std::vector<std::unique_ptr<ResourceFile>> sheets;
    for (const char* name : names)
        sheets.emplace_back(new ResourceFile(name, 8, 8, DrawableTest::SolidImage(8, 8, 10, 20, 30)));
    // Level 0 shows the shared sheet and its own, level 1 the shared one and
    // another.
    factory->build = [&](Lumora::Level& level, std::uint32_t index) {
        for (std::size_t sheet : {std::size_t(0), std::size_t(index == 0 ? 1 : 2)})
        {
            Core::SmartPointer<Lumora::SpriteAnimation> animation(LUMORA_NEW Lumora::SpriteAnimation(
                Core::String(sheets[sheet]->Path()), 1, 1, Lumora::SpriteAnimation::DelayVector{0.5f}));
            level.GetLayer(0)->AddGameObject(LUMORA_NEW Lumora::Sprite(Lumora::SpriteAnimationList{animation}));
        }
    };
    const auto width = [&](std::size_t sheet) {
        Renderer::TextureOGL* texture =
            Renderer::TextureRegistry::GetInstance()->Find(Core::String(sheets[sheet]->Path()));
        return texture != nullptr ? texture->GetWidth() : 0;
    };
    Make();
    Tick();
    Step(1);
    ASSERT_EQ(8, width(0));
    ASSERT_EQ(8, width(1));
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet)
        sheets[sheet].reset(new ResourceFile(names[sheet], 16, 16, DrawableTest::SolidImage(16, 16, 10, 20, 30)));

    game->RestartLevel();
    Step(1);
    EXPECT_EQ(8, width(0));
    EXPECT_EQ(8, width(1));

    game->GoToLevel(1);
    Step(1);
    EXPECT_EQ(1u, game->GetCurrentLevelIndex());
    EXPECT_EQ(8, width(0));
    EXPECT_EQ(0, width(1)) << "a sheet the next level does not show stays loaded";
    EXPECT_EQ(16, width(2));

    // Gone, so made again from its file.
    game->GoToLevel(0);
    Step(1);
    EXPECT_EQ(8, width(0));
    EXPECT_EQ(16, width(1));
}

TEST_F(GameFixture, AKeyHeldAcrossASwitchIsNotNewUntilReleased)
{
    InputTest::ScopedFakeSource input;
    Make();
    Tick();
    bool triggered = false;
    game->onUpdate = [&](TestGame& g) { triggered = g.GetKeyboard()->IsTriggered(Input::Key_Space); };
    Step(1);
    input.source.SetKey(0x20, true);
    Step(1);
    EXPECT_TRUE(triggered);

    game->GoToNextLevel();
    Step(1);
    EXPECT_EQ(1u, game->GetCurrentLevelIndex());
    EXPECT_FALSE(triggered);
    EXPECT_FALSE(game->GetKeyboard()->IsPressed(Input::Key_Space));

    input.source.SetKey(0x20, false);
    Step(1);
    input.source.SetKey(0x20, true);
    Step(1);
    EXPECT_TRUE(triggered);
}

TEST_F(GameFixture, TheNetworkLayerReachesTheGameThroughItsLink)
{
    Make();
    Lumora::NetGameLink* link = game->GetNetworkEngine()->GetGameLink();
    ASSERT_EQ(static_cast<Lumora::NetGameLink*>(game.Get()), link);
    EXPECT_EQ("", link->GetCurrentLevelName());
    EXPECT_EQ(nullptr, link->GetCurrentLevelLayer(0));
    Tick();
    EXPECT_EQ("level0", link->GetCurrentLevelName());
    EXPECT_EQ(game->GetCurrentLevel()->GetLayer(1), link->GetCurrentLevelLayer(1));
    EXPECT_EQ(nullptr, link->GetCurrentLevelLayer(2));
    EXPECT_EQ(nullptr, link->GetCurrentLevelLayer(-1));
    EXPECT_EQ(game->Engine::RenderingApplication::GetKeyboard().Get(), link->GetKeyboard());
    link->GoToLevelByName("level2");
    EXPECT_EQ(2u, game->GetPendingLevelIndex());
}

// --- Shutdown -------------------------------------------------------------------------

// Notes, when it goes, whether any engine was still in the engine access.
struct EngineWitness : Core::Object
{
    explicit EngineWitness(bool& sawEngines) : saw(sawEngines) {}
    ~EngineWitness() override
    {
        saw = Lumora::Engines::GetCollisionEngine() || Lumora::Engines::GetPhysicsEngine() ||
              Lumora::Engines::GetNetworkEngine();
    }
    bool& saw;
};

TEST_F(GameFixture, ShutdownCleansObjectsUpWhileTheEnginesExistAndReleasesManagedObjectsLast)
{
    bool cleanedWithEngines = false;
    factory->build = [&](Lumora::Level& level, std::uint32_t) {
        TracingObject* object = LUMORA_NEW TracingObject("watched", trace);
        object->onCleanup = [&](TracingObject&) {
            cleanedWithEngines = Lumora::Engines::GetCollisionEngine() && Lumora::Engines::GetPhysicsEngine() &&
                                 Lumora::Engines::GetNetworkEngine() && Lumora::GetGame()->GetSoundEngine();
        };
        level.GetLayer(1)->AddGameObject(object);
    };
    Make();
    Tick();
    Step(1);
    // An object still waiting to start when the game goes.
    game->GetCurrentLevel()->GetLayer(0)->AddGameObject(LUMORA_NEW TracingObject("pending", trace));
    bool managedSawEngines = true;
    game->AddManagedObject(LUMORA_NEW EngineWitness(managedSawEngines), "witness");

    game->Shutdown();
    EXPECT_TRUE(cleanedWithEngines);
    EXPECT_FALSE(managedSawEngines);
    EXPECT_EQ(nullptr, game->GetCollisionEngine());
    EXPECT_EQ(nullptr, Lumora::Engines::GetPhysicsEngine());
    EXPECT_EQ(nullptr, Lumora::Engines::GetNetworkEngine());
    EXPECT_TRUE(game->GetCollisionAssets().empty());
    // A second call, and the destructor's, do nothing more.
    game->Shutdown();
    EXPECT_EQ(1u, Only(trace, "Cleanup").size() - 1);
}

// --- Small values ---------------------------------------------------------------------

TEST_F(GameFixture, AnActorIsListedOnceAmongTheCollisionAssets)
{
    Make();
    Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(4.0f, 4.0f);
    game->AddCollisionAssets(actor);
    game->AddCollisionAssets(actor);
    game->AddCollisionAssets(nullptr);
    ASSERT_EQ(1u, game->GetCollisionAssetList().size());
    EXPECT_EQ(actor, game->GetCollisionAssetList()[0]);
    // Cleared once (a second entry would delete the actor twice: the
    // sanitizer build sees it).
    game->ClearCollisionAssets();
    EXPECT_TRUE(game->GetCollisionAssetList().empty());
}

TEST_F(GameFixture, ClampsAndConversions)
{
    Make();
    const struct
    {
        float asked;
        float set;
    } volumes[] = {{12.0f, 10.0f}, {-1.0f, 0.0f}, {2.5f, 2.5f}, {10.0f, 10.0f}};
    for (const auto& test : volumes)
    {
        game->SetMasterVolume(test.asked);
        EXPECT_FLOAT_EQ(test.set, game->GetMasterVolume()) << test.asked;
    }

    const struct
    {
        const char* name;
        const char* stripped;
    } names[] = {{"a.exe", "a"}, {"a.EXE", "a.EXE"}, {"game", "game"}, {".exe", ""}, {"a.exe.txt", "a.exe.txt"}};
    for (const auto& test : names)
        EXPECT_EQ(test.stripped, Lumora::Game::StripExeExtension(test.name)) << test.name;
    EXPECT_EQ(Lumora::Game::StripExeExtension(Lumora::Game::GetExecutableName()),
              Lumora::Game::GetExecutableNameNoExtension());
    EXPECT_FALSE(Lumora::Game::GetDirectory().empty());
}

// A game that notes the network hooks.
class NetworkTraceGame : public TestGame
{
public:
    using TestGame::TestGame;
    void OnJoinReply(std::int32_t reply) override { replies.push_back(reply); }
    bool OnPlayerJoinRequest(Lumora::LumPlayer*) override { return acceptPlayers; }
    void OnSessionLeft() override { ++left; }
    std::vector<std::int32_t> replies;
    bool acceptPlayers = false;
    int left = 0;
};

TEST_F(GameFixture, NetworkEventsReachTheirHooks)
{
    Lumora::NetDataMessage reply5(Lumora::NetMessage::JoinReply, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(Lumora::Game::OnNetworkEvent(&reply5)) << "without a game";

    Core::SmartPointer<NetworkTraceGame> network(LUMORA_NEW NetworkTraceGame(factory.Get(), trace));
    // The reply's value stands in its data: a positive id is an acceptance.
    const std::int32_t values[] = {5, -2, 0, -4};
    for (std::int32_t value : values)
    {
        Lumora::NetDataMessage reply(Lumora::NetMessage::JoinReply, 0, 0, &value, nullptr);
        EXPECT_TRUE(Lumora::Game::OnNetworkEvent(&reply));
    }
    EXPECT_EQ((std::vector<std::int32_t>{0, -2, 0, -4}), network->replies);

    Lumora::NetPlayerMessage request(Lumora::NetMessage::JoinRequest, nullptr);
    EXPECT_FALSE(Lumora::Game::OnNetworkEvent(&request));
    network->acceptPlayers = true;
    EXPECT_TRUE(Lumora::Game::OnNetworkEvent(&request));

    Lumora::NetSessionMessage left(Lumora::NetMessage::SessionLeft, Network::NetAddress());
    EXPECT_TRUE(Lumora::Game::OnNetworkEvent(&left));
    EXPECT_EQ(1, network->left);
    Lumora::NetMessage unknown(42);
    EXPECT_TRUE(Lumora::Game::OnNetworkEvent(&unknown));
    EXPECT_EQ(nullptr, Lumora::Game::OnNetworkEvent(nullptr) ? &unknown : nullptr);
}

} // namespace
