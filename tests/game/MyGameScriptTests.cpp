// The game as a script sees it: pushed through its own PushToScript, it
// carries the framework's "Game" table, and the table's operations act on
// this game (its caption, its factory's levels, its requests).

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "GameSound.h"
#include "Lua_MethodTable.h"
#include "Lumora_GameMethodTable.h"
#include "Math_Scratch.h"
#include "ScriptTestSupport.h"

namespace
{

TEST(MyGameScript, AScriptReachesTheGameThroughTheGameTable)
{
    // Scratch is set up before the game and shut down only after the inner scope has destroyed the
    // game, factory and sound.
    Math::InitializeScratch();
    {
        GameTest::GameSound sound;
        Core::SmartPointer<MyLevelFactory> factory(LUMORA_NEW MyLevelFactory);
        Core::SmartPointer<MyGame> game(
            LUMORA_NEW MyGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0));
        sound.Attach(*game);
        ScriptTest::ScopedScriptState script;
        lua_State* state = script.Get();

        // PushToScript leaves the game on top of the stack. Its script class is the framework's
        // Game method table, and ToObject gives back this same game seen as a Lumora::Game.
        game->PushToScript(state);
        EXPECT_EQ(&Lumora::Script::GetGameMethodTable(), Lumora::Script::GetScriptClass(state, -1));
        EXPECT_EQ(static_cast<Lumora::Game*>(game.Get()), Lumora::Script::ToObject<Lumora::Game>(state, -1, "Game"));
        // Stored as the global "game" so that the rows and chunks below can call it.
        lua_setglobal(state, "game");

        // FailingRows returns the rows that are not true, so an empty vector means every row held,
        // including the caption, the factory's 13 levels and the 60 frame rate.
        EXPECT_EQ(std::vector<std::string>(),
                  ScriptTest::FailingRows(state, {
                                                     "game:GetTitle() == 'Duskvale'",
                                                     "game:GetLevelsCount() == 13",
                                                     "game:GetDesiredFrameRate() == 60",
                                                     "game:IsFrameRateLocked() == true",
                                                     "n(game:ObjectFunction('print', 0, 'x')) == 0",
                                                     "n(game:GoToLevel('level1')) == 0",
                                                 }));
        // GoToLevel by name only requests a switch; the pending index is the position of "level1"
        // in the factory.
        EXPECT_TRUE(game->IsLevelSwitchPending());
        EXPECT_EQ(2u, game->GetPendingLevelIndex()) << "the factory's name of index 2";
        // The fraction 12.7 is cut to index 12. A master volume of 20 reads back as 10.
        EXPECT_EQ("", ScriptTest::RunChunk(state, "game:GoToLevel(12.7) game:SetMasterVolume(20)"));
        EXPECT_EQ(12u, game->GetPendingLevelIndex());
        EXPECT_FLOAT_EQ(10.0f, game->GetMasterVolume());
        // 13 is past the last index, 12, and names match case-sensitively, so neither call changes
        // the pending index.
        EXPECT_EQ("", ScriptTest::RunChunk(state, "game:GoToLevel(13) game:GoToLevel('LEVEL1')"));
        EXPECT_EQ(12u, game->GetPendingLevelIndex()) << "past the count, and an unknown name, request nothing";

        // Shut down explicitly while the factory and sound are still alive.
        game->Shutdown();
    }
    Math::ShutdownScratch();
}

} // namespace
