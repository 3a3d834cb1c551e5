// The script method table "Game": its names in order, and what a script
// reaches through it: level requests that take only valid indices, requests
// that need a name, the engines (and the two that have no script form), the
// volume's range, collision assets, managed objects, the listings of the
// saves folder and the network entries' refusals and sessions.
//
// The tests that read the saves folder run apart (this folder's APART filter).

#include <gtest/gtest.h>

#include <lua.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DrawableTestSupport.h"
#include "GameTestSupport.h"
#include "Lumora_GameMethodTable.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_LumNet.h"
#include "PAL_FileSystem.h"
#include "ScriptTestSupport.h"

namespace
{
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;
using GameTest::Trace;

// Checks the names in order as well as the count, so an entry inserted, removed or moved anywhere
// in the table fails here.
TEST(GameScriptTable, HoldsItsSixtyMethodsInOrder)
{
    const char* const names[] = {
        "ObjectFunction", "SetTitle", "GetTitle", "SetIcon", "GetIcon", "GetDirectory", "GetExecutableName",
        "GetExecutableNameNoExtension", "GetCurrentLevel", "GetCurrentLevelIndex", "GetLevelsCount", "GoToLevel",
        "GoToNextLevel", "GoToPreviousLevel", "GoToLastLevel", "GoToFirstLevel", "GoToStartingLevel",
        "RestartLevel", "Save", "Load", "GetCollisionEngine", "GetPhysicsEngine", "GetSoundEngine",
        "GetNetworkEngine", "GetSceneGraph", "SetMasterVolume", "GetMasterVolume", "GetResolutionWidth",
        "GetResolutionHeight", "AddCollisionAssets", "GetCollisionAssets", "NetworkStart", "NetworkShutdown",
        "HostNetworkGame", "JoinNetworkGame", "IsNetworkGame", "IsServer", "GetOnlineSessionsCount",
        "GetOnlineSession", "ReplayRecordingStart", "ReplayRecordingStop", "ReplayStart", "ReplayStop",
        "SetDesiredFrameRate", "LockFrameRate", "IsFrameRateLocked", "GetDesiredFrameRate", "GetCurrentFrameRate",
        "GetKeyboard", "GetMouse", "SetVSync", "IsVSync", "ToggleFullScreen", "IsFullScreen",
        "AutoToggleFullScreen", "Exit", "GetReplayFiles", "GetSavedGames", "SetOneWayCollision",
        "AddManagedObject"};
    const std::size_t count = sizeof(names) / sizeof(names[0]);
    // Guards the array itself, so a name dropped from the list fails here rather than silently
    // shortening the loop below.
    ASSERT_EQ(60u, count);
    const Lumora::Script::MethodTable& table = Lumora::Script::GetGameMethodTable();
    EXPECT_STREQ("Game", table.GetScriptName());
    ASSERT_EQ(count, table.GetCount());
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
    // The entry after the last must have a null name, so GetEntries is expected to hold count + 1
    // entries with a terminating one.
    EXPECT_EQ(nullptr, table.GetEntries()[count].name);
}

// A game of three levels on its first level, pushed into a script as "game".
class GameScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game takes the factory, so its levels are TestFactory's three levels and their calls
        // land in the fixture's trace.
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        Tick();
        Tick();
        // Two ticks run first; this fails if the starting level has not been built by then.
        ASSERT_NE(nullptr, game->GetCurrentLevel());
        // Every script row below reaches the game through this global "game".
        DrawableTest::SetGlobal(script.Get(), "game", game.Get());
    }

    void TearDown() override
    {
        // Dropping the fixture's reference must clear the game the engine reports, even though the
        // script state still holds its global "game".
        game = nullptr;
        EXPECT_EQ(nullptr, Lumora::GetGame());
    }

    void Tick()
    {
        game->Tick();
        // Advances the manual clock by 16 after each tick, so the next tick measures time passed.
        ManualClock::now += 16.0;
    }

    // Ticks until a pending switch was carried out (a Tick right after a
    // switch may measure no time and run no frame step).
    void Switch()
    {
        // At most four ticks, so a switch that never completes fails the following assertion
        // instead of looping forever.
        for (int guard = 0; guard < 4 && game->IsLevelSwitchPending(); ++guard)
            Tick();
    }

    // Gives the script's result as text; rows that end in "return nil" yield "nil" when the call
    // raised no error.
    std::string Run(const char* code) { return DrawableTest::ScriptResult(script.Get(), code); }

    std::vector<std::string> Failing(std::initializer_list<const char*> rows)
    {
        // Gives back the rows whose condition did not hold, so an empty vector means every row
        // passed.
        return ScriptTest::FailingRows(script.Get(), rows);
    }

    ManualClock clock;
    Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
    ScriptTest::ScopedScriptState script;
};

TEST_F(GameScriptFixture, GoToLevelTakesAFiniteIndexBelowTheCountOrAKnownName)
{
    const struct
    {
        const char* code;
        // Whether the call should leave a switch pending; index is the level expected only when it
        // does.
        bool requested;
        std::uint32_t index;
    } rows[] = {
        {"game:GoToLevel(2.9)", true, 2},
        {"game:GoToLevel(1)", true, 1},
        {"game:GoToLevel('level1')", true, 1},
        {"game:GoToLevel(3)", false, 0},
        {"game:GoToLevel(-1)", false, 0},
        {"game:GoToLevel(0/0)", false, 0},
        {"game:GoToLevel(math.huge)", false, 0},
        {"game:GoToLevel(-math.huge)", false, 0},
        // Would wrap to 2 through a plain conversion.
        {"game:GoToLevel(4294967298)", false, 0},
        {"game:GoToLevel('nowhere')", false, 0},
        // A text that reads as a number is an index, as a number is.
        {"game:GoToLevel('2')", true, 2},
        {"game:GoToLevel('2.7')", true, 2},
        {"game:GoToLevel(' 1 ')", true, 1},
        {"game:GoToLevel('3')", false, 0},
        {"game:GoToLevel('-1')", false, 0},
        {"game:GoToLevel('two')", false, 0},
        {"game:GoToLevel()", false, 0},
    };
    // 2.9 and '2.7' truncate to 2; 3 and '3' equal the count of three and are refused; 4294967298
    // is 2^32 + 2 and must be refused rather than read as 2.
    for (const auto& row : rows)
    {
        // Each row starts with nothing pending, which holds because every requested row switches
        // back to level 0 below.
        ASSERT_FALSE(game->IsLevelSwitchPending()) << row.code;
        // A refused index or name must not raise a script error; it only requests nothing.
        ASSERT_EQ("nil", Run((std::string(row.code) + " return nil").c_str())) << row.code;
        EXPECT_EQ(row.requested, game->IsLevelSwitchPending()) << row.code;
        if (row.requested)
        {
            EXPECT_EQ(row.index, game->GetPendingLevelIndex()) << row.code;
            Switch();
            EXPECT_EQ(row.index, game->GetCurrentLevelIndex()) << row.code;
            // Returns to level 0 so the next row starts from the same level.
            game->GoToLevel(0);
            Switch();
        }
    }
    // A table argument raises a script error instead of being refused silently, and the level
    // stays at 0.
    EXPECT_TRUE(Run("game:GoToLevel({})").rfind("error: ", 0) == 0) << "a table is no index or name";
    EXPECT_EQ(0u, game->GetCurrentLevelIndex());

    // The switches without arguments.
    EXPECT_EQ(std::vector<std::string>(),
              Failing({"n(game:GoToLastLevel()) == 0", "game:GetCurrentLevelIndex() == 0"}));
    // GoToLastLevel returns nothing and only queues the switch: the index still reads 0 while 2,
    // the count of three minus one, is pending.
    EXPECT_EQ(2u, game->GetPendingLevelIndex());
    Switch();
    EXPECT_EQ(std::vector<std::string>(),
              Failing({"game:GetCurrentLevel():GetName() == 'level2'", "game:GetCurrentLevelIndex() == 2",
                       "game:GetLevelsCount() == 3"}));
}

TEST_F(GameScriptFixture, RequestsWithoutANameOrWithAnUnsafeOneRequestNothing)
{
    // Each call lacks a name or gives an empty one or one with a path part; none may leave a
    // request, a recording or a playback.
    const char* const refused[] = {"game:Save()",
                                   "game:Load()",
                                   "game:Save('')",
                                   "game:Load('../x')",
                                   "game:Save('a/b')",
                                   "game:ReplayStart()",
                                   "game:ReplayRecordingStart()",
                                   "game:ReplayRecordingStop()",
                                   "game:ReplayStop()"};
    for (const char* code : refused)
    {
        EXPECT_EQ("nil", Run((std::string(code) + " return nil").c_str())) << code;
        EXPECT_EQ(Lumora::Game::NoRequest, game->GetPendingRequest()) << code;
        EXPECT_FALSE(game->IsRecording()) << code;
        EXPECT_FALSE(game->IsPlayingBack()) << code;
    }
    // A valid name returns true and leaves a SaveRequest pending; the two refused names after it
    // return false.
    EXPECT_EQ("true", Run("return tostring(game:Save('slot'))"));
    EXPECT_EQ(Lumora::Game::SaveRequest, game->GetPendingRequest());
    EXPECT_EQ("false", Run("return tostring(game:Save('a/b'))"));
    // A name ending in ".writing" is refused just as one with a slash is.
    EXPECT_EQ("false", Run("return tostring(game:Save('slot.writing'))"));
    Run("game:Load('slot') return nil");
    EXPECT_EQ(Lumora::Game::LoadRequest, game->GetPendingRequest());
    // Recording begins at once, whereas Save and Load only queue a request.
    Run("game:ReplayRecordingStart('run') return nil");
    EXPECT_TRUE(game->IsRecording());
    // Nothing is written: the game goes before its next frame step.
}

TEST_F(GameScriptFixture, EnginesWindowAndFrameValues)
{
    game->SetTitle("Caption");
    // n(...) counts the values a call returns, so 0 means the entry pushed nothing: the sound
    // engine and scene graph have no script form.
    EXPECT_EQ(std::vector<std::string>(),
              Failing({
                  "n(game:GetSoundEngine()) == 0",
                  "n(game:GetSceneGraph()) == 0",
                  "n(game:GetCollisionEngine()) == 1 and game:GetCollisionEngine() ~= nil",
                  "n(game:GetPhysicsEngine()) == 1 and game:GetPhysicsEngine() ~= nil",
                  "n(game:GetNetworkEngine()) == 1 ",
                  "game:GetKeyboard() ~= nil and game:GetMouse() ~= nil",
                  "game:GetTitle() == 'Caption'",
                  "n(game:SetTitle()) == 0 and game:GetTitle() == 'Caption'",
                  "game:GetResolutionWidth() == 800 and game:GetResolutionHeight() == 600",
                  "game:GetExecutableNameNoExtension() == 'framework_tests'",
                  "n(game:LockFrameRate(false)) == 0 and game:IsFrameRateLocked() == false",
                  "n(game:SetDesiredFrameRate(30)) == 0 and game:GetDesiredFrameRate() == 30",
                  "type(game:GetCurrentFrameRate()) == 'number'",
                  "n(game:SetOneWayCollision(true)) == 0",
              }));
    // The script call sets the global flag; it is reset so later tests do not inherit it.
    EXPECT_TRUE(Lumora::g_OneWayCollision);
    Lumora::Game::SetOneWayCollision(false);
    // The script sees the same directory the C++ call gives.
    EXPECT_EQ(std::string(Lumora::Game::GetDirectory().c_str()), Run("return game:GetDirectory()"));

    // The master volume stays within 0..10.
    const struct
    {
        const char* value;
        float volume;
    } volumes[] = {{"20", 10.0f}, {"2.5", 2.5f}, {"-1", 0.0f}, {"0/0", 0.0f}, {"10", 10.0f}};
    for (const auto& row : volumes)
    {
        // Resetting to 1 before each row keeps a row's result from depending on the previous row.
        game->SetMasterVolume(1.0f);
        Run((std::string("game:SetMasterVolume(") + row.value + ") return nil").c_str());
        EXPECT_FLOAT_EQ(row.volume, game->GetMasterVolume()) << row.value;
    }
    game->SetMasterVolume(1.0f);
    // A call without an argument leaves the volume unchanged.
    Run("game:SetMasterVolume() return nil");
    EXPECT_FLOAT_EQ(1.0f, game->GetMasterVolume());
}

TEST_F(GameScriptFixture, ObjectFunctionWithoutAGameScriptCallsNothing)
{
    // No game script is set, so ObjectFunction has nothing to call.
    ASSERT_EQ(nullptr, game->GetScript());
    // The first row defines a global f; called stays nil, showing f never ran, and each
    // ObjectFunction call returns no value.
    EXPECT_EQ(std::vector<std::string>(), Failing({
                                              "(function() function f() called = true return 7 end return true end)()",
                                              "n(game:ObjectFunction('f', 1, 2, 3)) == 0",
                                              "n(game:ObjectFunction('f')) == 0",
                                              "n(game:ObjectFunction()) == 0",
                                              "called == nil",
                                          }));
}

TEST_F(GameScriptFixture, CollisionAssetsAndManagedObjectsTakeOnlyWhatTheGameMayOwn)
{
    const std::size_t assets = game->GetCollisionAssetList().size();
    // The factory adds one box actor each time it builds a level, so the first level leaves
    // exactly one.
    ASSERT_EQ(1u, assets) << "the first level's actor";
    Collision2D::CollisionActor* actor = GameTest::MakeBoxActor(4.0f, 4.0f);
    lua_State* state = script.Get();
    // The actor becomes the script global "actor" used by the rows below.
    actor->PushToScript(state);
    lua_setglobal(state, "actor");

    EXPECT_EQ(std::vector<std::string>(), Failing({
                                              "#game:GetCollisionAssets() == 1",
                                              "n(game:AddCollisionAssets(actor)) == 0",
                                              "#game:GetCollisionAssets() == 2",
                                          }));
    ASSERT_EQ(2u, game->GetCollisionAssetList().size());
    // The new actor is appended after the first level's, as the same pointer.
    EXPECT_EQ(actor, game->GetCollisionAssetList()[1]);
    // Again, a number, a game, nothing: refused.
    for (const char* code : {"game:AddCollisionAssets(actor)", "game:AddCollisionAssets(5)",
                             "game:AddCollisionAssets(game)", "game:AddCollisionAssets()"})
    {
        Run((std::string(code) + " return nil").c_str());
        EXPECT_EQ(2u, game->GetCollisionAssetList().size()) << code;
    }

    // Managed objects: an engine object with a name; not the game itself,
    // not without the name.
    EXPECT_EQ(std::vector<std::string>(), Failing({
                                              "n(game:AddManagedObject(game, 'self')) == 0",
                                              "n(game:AddManagedObject(game:GetCurrentLevel())) == 0",
                                              "n(game:AddManagedObject(5, 'five')) == 0",
                                          }));
    EXPECT_TRUE(game->GetManagedObjects().empty());
    // The current level with a name is kept; the list holds it through a smart pointer, hence
    // Get() below.
    Run("game:AddManagedObject(game:GetCurrentLevel(), 'kept') return nil");
    ASSERT_EQ(1u, game->GetManagedObjects().size());
    EXPECT_EQ(game->GetCurrentLevel(), game->GetManagedObjects()[0].Get());
}

TEST_F(GameScriptFixture, OnlineSessionsAreHandedOutAsCopiesTheScriptOwns)
{
    Lumora::LumNet* net = game->GetNetworkEngine();
    ASSERT_NE(nullptr, net);
    net->SetNetworkID("duskvale");
    Lumora::LumBroadcast other;
    other.SetNetworkID("another game");
    other.SetHostName("elsewhere");
    // Its network id differs from the engine's, so this session stays out of the game's list; only
    // "hall" is expected.
    net->UpdateSessionList(other);
    Lumora::LumBroadcast session;
    session.SetNetworkID("duskvale");
    session.SetHostName("hall");
    session.SetMaxPlayers(4);
    session.SetCurrentPlayers(2);
    session.SetPasswordProtected(true);
    session.SetAddress(Network::NetAddress("127.0.0.1", 4321));
    net->UpdateSessionList(session);
    // The game copies the engine's session list here; the script reads the game's copy.
    game->UpdateOnlineSessions();
    ASSERT_EQ(1u, game->GetOnlineSessions().size());

    EXPECT_EQ(std::vector<std::string>(),
              Failing({
                  "game:GetOnlineSessionsCount() == 1",
                  "n(game:GetOnlineSession(1)) == 0",
                  "n(game:GetOnlineSession(-1)) == 0",
                  "n(game:GetOnlineSession(0/0)) == 0",
                  "n(game:GetOnlineSession()) == 0",
                  "n(game:GetOnlineSession(0)) == 1",
                  "(function() s = game:GetOnlineSession(0.5) return s ~= nil end)()",
                  "s:GetHostName() == 'hall' and s:GetNetworkID() == 'duskvale'",
                  "s:GetSessionMaxPlayers() == 4 and s:GetSessionPlayersNumber() == 2",
                  "s:IsPasswordProtected() == true",
                  "game:GetOnlineSession(0) ~= s",
              }));
    // The copy outlives the game's list.
    net->SetNetworkID("nobody");
    // With no session matching "nobody", the refreshed list is empty, yet s still reads its host
    // name.
    game->UpdateOnlineSessions();
    ASSERT_TRUE(game->GetOnlineSessions().empty());
    EXPECT_EQ(std::vector<std::string>(), Failing({
                                              "game:GetOnlineSessionsCount() == 0",
                                              "n(game:GetOnlineSession(0)) == 0",
                                              "s:GetHostName() == 'hall'",
                                              // Not started as a client: the join is refused.
                                              "game:JoinNetworkGame('me', s, '') == false",
                                              "n(game:JoinNetworkGame('me', game, '')) == 0",
                                              "n(game:JoinNetworkGame('me', s)) == 0",
                                          }));
    // The script lets it go; the sanitizer build sees it deleted once.
    EXPECT_EQ("0", Run("s = nil collectgarbage() collectgarbage() return 0"));
}

TEST_F(GameScriptFixture, NetworkEntriesRefuseMissingArgumentsAndOpenSessions)
{
    Lumora::LumNet* net = game->GetNetworkEngine();
    ASSERT_NE(nullptr, net);
    // Before any start, hosting without a player count and starting without a network id both
    // return nothing, so the engine stays stopped.
    EXPECT_EQ(std::vector<std::string>(), Failing({
                                              "game:IsNetworkGame() == false and game:IsServer() == false",
                                              "game:NetworkShutdown() == false",
                                              "n(game:HostNetworkGame('host', 'me', '')) == 0",
                                              "n(game:NetworkStart()) == 0",
                                          }));
    EXPECT_FALSE(net->IsStarted());

    // A hosted game: a network game in which saving is refused.
    EXPECT_EQ(std::vector<std::string>(), Failing({
                                              "game:HostNetworkGame('host', 'me', '', 4) == true",
                                              "game:IsServer() == true and game:IsNetworkGame() == true",
                                              "game:Save('slot') == false",
                                          }));
    // The refused Save leaves no request pending.
    EXPECT_EQ(Lumora::Game::NoRequest, game->GetPendingRequest());
    EXPECT_EQ(4, net->GetMaxPlayers());
    EXPECT_EQ(std::vector<std::string>(),
              Failing({"game:NetworkShutdown() == true", "game:NetworkShutdown() == false"}));

    // A client that browses for sessions of its network id.
    EXPECT_EQ("nil", Run("game:NetworkStart('duskvale') return nil"));
    EXPECT_TRUE(net->IsStarted());
    EXPECT_FALSE(net->IsServer());
    EXPECT_EQ("duskvale", net->GetNetworkID());
    EXPECT_EQ(std::vector<std::string>(), Failing({"game:IsNetworkGame() == false", "game:NetworkShutdown() == true"}));
}

TEST_F(GameScriptFixture, ListingsGiveNoValueForAnEmptyFolder)
{
    // The mkdir result is ignored; the folder may already exist.
    const std::string folder(PAL::ToSystemPath(Lumora::Game::GetSavesDirectory()).c_str());
    mkdir(folder.c_str(), 0755);
    // Needs an empty folder; an empty listing gives no value rather than an empty table.
    ASSERT_TRUE(game->GetSavedGames().empty() && game->GetReplayFiles().empty())
        << "the saves folder holds files of another test";
    EXPECT_EQ(std::vector<std::string>(),
              Failing({"n(game:GetSavedGames()) == 0", "n(game:GetReplayFiles()) == 0"}));

    // slot1 lists as a saved game; run1_replayData lists as the replay "run1"; run1_gameSaved adds
    // no second saved game.
    for (const char* name : {"slot1", "run1_replayData", "run1_gameSaved"})
        std::ofstream(folder + "/" + name) << 'x';
    EXPECT_EQ(std::vector<std::string>(),
              Failing({"#game:GetSavedGames() == 1 and game:GetSavedGames()[1] == 'slot1'",
                       "#game:GetReplayFiles() == 1 and game:GetReplayFiles()[1] == 'run1'"}));
    // Removes the files so the folder is empty again for other tests.
    for (const char* name : {"slot1", "run1_replayData", "run1_gameSaved"})
        std::remove((folder + "/" + name).c_str());
}

} // namespace
