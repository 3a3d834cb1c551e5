// The script method table "JukeBox": its names in order, and what each
// method does when a script calls it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "Core_SmartPointer.h"
#include "Lua_MethodTable.h"
#include "Lumora_Jukebox.h"
#include "Lumora_JukeboxMethodTable.h"
#include "ScriptTestSupport.h"
#include "SoundTestRig.h"

namespace
{

using Core::SmartPointer;
using Lumora::JukeBox;
using ScriptTest::FailingRows;

// The table is named "JukeBox", holds 17 entries in the order below, and ends with one extra entry
// whose name is null, which GetCount does not include.
TEST(JukeBoxScriptTable, HoldsItsMethodsInOrder)
{
    const char* const names[] = {"PlayMusic",   "SetCurrentPlaylist", "StopMusic",      "PauseMusic",
                                 "RewindMusic", "IsPlaying",          "SetMusicVolume", "GetMusicVolume",
                                 "SetRepeat",   "GetRepeat",          "SetShuffle",     "GetShuffle",
                                 "SetFadeTime", "GetFadeTime",        "GetCurrentTrack", "NextTrack",
                                 "PreviousTrack"};
    const Lumora::Script::MethodTable& table = Lumora::Script::GetJukeBoxMethodTable();
    EXPECT_STREQ("JukeBox", table.GetScriptName());
    ASSERT_EQ(17u, table.GetCount());
    for (std::size_t i = 0; i < 17; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
    EXPECT_EQ(nullptr, table.GetEntries()[17].name);
}

// Each test gets a jukebox of two written tone files and one playlist "Calm", reachable from
// scripts as the global "jukebox".
class JukeBoxScript : public SoundTest::SoundRig
{
protected:
    void SetUp() override
    {
        SoundTest::SoundRig::SetUp();
        // The file order sets the track indices: "a.wav" is track 0 and "b.wav" is track 1.
        jukebox = LUMORA_NEW JukeBox(Core::StringVector{WriteTone("a.wav", 440.0, 1.0).c_str(),
                                                        WriteTone("b.wav", 660.0, 1.0).c_str()});
        jukebox->AddPlaylist("Calm");
        // PushToScript leaves the jukebox on the Lua stack and lua_setglobal pops it into
        // "jukebox", so the push must come first.
        jukebox->PushToScript(script.Get());
        lua_setglobal(script.Get(), "jukebox");
    }

    // Moves the jukebox on by the rig's Dt whenever the rig steps its objects, so fades and
    // elapsed time advance only through Step.
    void StepObjects() override { jukebox->Update(Dt); }

    ScriptTest::ScopedScriptState script;
    SmartPointer<JukeBox> jukebox;
};

// FailingRows returns the rows that evaluate false, so an empty vector means every row held; a
// setter called with no argument keeps the earlier value, and a negative fade time reads back as
// 0.
TEST_F(JukeBoxScript, SettersWithoutAnArgumentDoNothing)
{
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(jukebox:SetRepeat(true)) + n(jukebox:SetRepeat()) == 0",
                                         "jukebox:GetRepeat() == true",
                                         "n(jukebox:SetShuffle(true)) + n(jukebox:SetShuffle()) == 0",
                                         "jukebox:GetShuffle() == true",
                                         "n(jukebox:SetFadeTime(2)) + n(jukebox:SetFadeTime()) == 0",
                                         "jukebox:GetFadeTime() == 2", "n(jukebox:SetCurrentPlaylist()) == 0",
                                         "n(jukebox:SetFadeTime(-1)) == 0", "jukebox:GetFadeTime() == 0"}));
    // The volume rows run after one Step of playback, where the volume reads 1 (before any play it
    // reads 0).
    ASSERT_TRUE(jukebox->PlayMusic(0));
    Step();
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(jukebox:SetMusicVolume()) == 0", "jukebox:GetMusicVolume() == 1"}));
    EXPECT_EQ(1.0f, jukebox->GetMusicVolume());
}

// Before play the current track is -1; PreviousTrack on track 0 and NextTrack on track 1, the last
// of two, both leave the track where it is.
TEST_F(JukeBoxScript, TracksMoveOnlyWithinThePlaylist)
{
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"jukebox:IsPlaying() == false", "jukebox:GetMusicVolume() == 0",
                                         "jukebox:GetCurrentTrack() == -1", "n(jukebox:PlayMusic()) == 0",
                                         "jukebox:GetCurrentTrack() == 0", "jukebox:IsPlaying() == true",
                                         "n(jukebox:PreviousTrack()) == 0", "jukebox:GetCurrentTrack() == 0",
                                         "n(jukebox:NextTrack()) == 0", "jukebox:GetCurrentTrack() == 1"}));
    // The source id is kept to show that NextTrack on the last track does not restart it.
    const int source = jukebox->GetCurrentSource()->GetId();
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(jukebox:NextTrack()) == 0", "jukebox:GetCurrentTrack() == 1"}));
    EXPECT_EQ(source, jukebox->GetCurrentSource()->GetId()) << "the last track plays on";
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(jukebox:PreviousTrack()) == 0", "jukebox:GetCurrentTrack() == 0",
                                         "n(jukebox:PlayMusic(1)) == 0", "jukebox:GetCurrentTrack() == 1"}));
}

// Ten steps carry the elapsed time past 0.1 s, so RewindMusic has something to reset to 0.
TEST_F(JukeBoxScript, PauseRewindAndVolumeReachTheCurrentTrack)
{
    ASSERT_TRUE(jukebox->PlayMusic(0));
    for (int frame = 0; frame < 10; ++frame)
        Step();
    ASSERT_GT(jukebox->GetElapsed(), 0.1f);
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(jukebox:PauseMusic()) == 0", "jukebox:IsPlaying() == false",
                                         "n(jukebox:RewindMusic()) == 0"}));
    EXPECT_EQ(0.0f, jukebox->GetElapsed());
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(jukebox:SetMusicVolume(0.5)) == 0", "jukebox:GetMusicVolume() == 1"}));
    // A volume change with no fade time sets a rate of 0 but only takes effect at the next Step,
    // so the volume still reads 1 here.
    EXPECT_EQ(0.0f, jukebox->GetFadeInRate()) << "no time: at once";
    Step();
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"jukebox:GetMusicVolume() == 0.5", "n(jukebox:SetMusicVolume(1, 2)) == 0"}));
    // Fading from 0.5 to 1 over 2 seconds gives a rate of (1 - 0.5) / 2 = 0.25 per second.
    EXPECT_EQ(0.25f, jukebox->GetFadeInRate());
}

// An unknown playlist name answers false and leaves the music playing; a found name answers true
// and resets the current track to -1.
TEST_F(JukeBoxScript, SwitchingPlaylistsAnswersWhetherTheNameWasFound)
{
    ASSERT_TRUE(jukebox->PlayMusic(0));
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"jukebox:SetCurrentPlaylist('none') == false",
                                         "jukebox:IsPlaying() == true", "jukebox:SetCurrentPlaylist('Calm') == true",
                                         "jukebox:GetCurrentTrack() == -1", "n(jukebox:StopMusic()) == 0"}));
    EXPECT_EQ("Calm", jukebox->GetCurrentPlaylist()->GetName());
}

} // namespace
