// The script method table "Sound": its entries, and what each of the sound
// object's own methods does when a script calls it.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Core_SmartPointer.h"
#include "Lua_MethodTable.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Sound.h"
#include "Lumora_SoundMethodTable.h"
#include "ScriptTestSupport.h"
#include "SoundTestRig.h"
#include "Sound_Source.h"

namespace
{

using Core::SmartPointer;
using Lumora::Sound;
using ScriptTest::FailingRows;

// The test walks the game object's table in order, skipping the five omitted names, and checks
// that each remaining entry fills the next slot of the sound table with the same name and the same
// operation. It then requires the seventeen names in `own` to follow in order and nothing after
// them. With a base of N entries, the sound table therefore holds N - 5 + 17.
TEST(SoundScriptTable, HoldsTheGameObjectsEntriesButFiveThenItsOwn)
{
    // These are base entries the sound table must not have. Each is checked with Find, because the
    // sound table's order simply closes up around them.
    const std::set<std::string> omitted = {"ChangeNetworkOwner", "GetCollidedCircleData",
                                           "GetCollidedLineSegmentData", "GetCollidedTileMapData",
                                           "GetCollidedSpriteData"};
    // These names are appended after the base entries and are checked by position, so their order
    // is part of what the test fixes.
    const char* const own[] = {"SaveNetworkData", "LoadNetworkData", "GetFileName", "Play",      "Stop",
                               "Pause",           "Rewind",          "IsPlaying",   "SetVolume", "GetVolume",
                               "SetPitch",        "GetPitch",        "SetIntensity", "GetIntensity",
                               "SetLooping",      "GetLooping",      "Clone"};
    const Lumora::Script::MethodTable& base = Lumora::Script::GetGameObjectMethodTable();
    const Lumora::Script::MethodTable& table = Lumora::Script::GetSoundMethodTable();
    EXPECT_STREQ("Sound", table.GetScriptName());

    // The base's entries in their order, bound to the same operations.
    std::size_t at = 0;
    for (std::size_t i = 0; i < base.GetCount(); ++i)
    {
        const Lumora::Script::MethodEntry& entry = base.GetEntries()[i];
        // An omitted name is not counted in `at`, so the next kept base entry is compared with the
        // same slot of the sound table.
        if (omitted.count(entry.name))
        {
            EXPECT_EQ(nullptr, table.Find(entry.name)) << entry.name;
            continue;
        }
        // If the sound table is shorter than expected, this stops the test before it indexes past
        // the end.
        ASSERT_LT(at, table.GetCount());
        EXPECT_STREQ(entry.name, table.GetEntries()[at].name) << at;
        EXPECT_EQ(entry.operation, table.GetEntries()[at].operation) << entry.name;
        ++at;
    }
    // This holds only if all five omitted names really occur in the base table; a name absent from
    // the base would leave `at` one larger.
    EXPECT_EQ(base.GetCount() - omitted.size(), at);
    for (const char* name : own)
    {
        ASSERT_LT(at, table.GetCount()) << name;
        EXPECT_STREQ(name, table.GetEntries()[at].name);
        ++at;
    }
    // Fails if the sound table has any entry past its own names.
    EXPECT_EQ(at, table.GetCount());
    // The record methods are the game object's, which its own table leaves out.
    EXPECT_EQ(&Lumora::Script::SaveNetworkData, table.Find("SaveNetworkData")->operation);
    EXPECT_EQ(&Lumora::Script::LoadNetworkData, table.Find("LoadNetworkData")->operation);
}

// Each test gets a half-second 440 Hz tone file, a sound built from it, and a script state in
// which the global `sound` holds that object.
class SoundScript : public SoundTest::SoundRig
{
protected:
    void SetUp() override
    {
        SoundTest::SoundRig::SetUp();
        path = WriteTone("tone.wav", 440.0, 0.5);
        // The third argument is the intensity that the rows later read back as 5.
        sound = LUMORA_NEW Sound(path.c_str(), 0, 5.0f, false, 0.0f, false);
        // PushToScript leaves the object on the Lua stack, and lua_setglobal pops it into `sound`,
        // so the stack is balanced again before any test runs.
        sound->PushToScript(script.Get());
        lua_setglobal(script.Get(), "sound");
    }

    ScriptTest::ScopedScriptState script;
    std::string path;
    SmartPointer<Sound> sound;
};

TEST_F(SoundScript, TheGameObjectsMethodsWorkOnTheSound)
{
    // The expectation is that no row is reported as failing. GetCollidedSpriteData is one of the
    // omitted entries, so looking it up as a field of `sound` yields nil.
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(sound:SetName('door')) == 0", "sound:GetName() == 'door'",
                                         "n(sound:SetPositionX(12)) == 0", "sound:GetPositionX() == 12",
                                         "sound:GetLayer() == nil", "sound.GetCollidedSpriteData == nil"}));
    // The C++ object shows the script's changes, so the script's calls act on this very sound.
    EXPECT_EQ("door", sound->GetName());
    EXPECT_EQ(12.0f, sound->GetPositionX());
}

// These values are set from C++ first, so a no-argument setter that reset to a default would show
// as a changed value. The intensity of 5 comes from the constructor.
TEST_F(SoundScript, SettersWithoutAnArgumentDoNothing)
{
    sound->SetVolume(0.5f);
    sound->SetPitch(1.5f);
    sound->SetLooping(true);
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(sound:SetVolume()) == 0 and sound:GetVolume() == 0.5",
                                         "n(sound:SetPitch()) == 0 and sound:GetPitch() == 1.5",
                                         "n(sound:SetIntensity()) == 0 and sound:GetIntensity() == 5",
                                         "n(sound:SetLooping()) == 0 and sound:GetLooping() == true"}));
}

TEST_F(SoundScript, VolumeAndPitchReadTheSourceWhileThereIsOne)
{
    // No source exists before Play, so the stored values are read back. A volume of -1 leaves 0.25
    // in place, and a pitch of 0 leaves the getter at 1.
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(sound:SetVolume(0.25)) == 0", "sound:GetVolume() == 0.25",
                                         "n(sound:SetVolume(-1)) == 0", "sound:GetVolume() == 0.25",
                                         "n(sound:SetPitch(0)) == 0", "sound:GetPitch() == 1",
                                         "n(sound:Play()) == 0", "sound:IsPlaying() == true"}));
    // The source's gain and pitch are changed behind the script's back. The getters follow the
    // change, so while a source exists they read from the source.
    sound->GetSource()->SetGain(0.75f);
    sound->GetSource()->SetPitch(0.5f);
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"sound:GetVolume() == 0.75", "sound:GetPitch() == 0.5"}));
}

TEST_F(SoundScript, PlaybackMethodsReachTheSource)
{
    // Stop, Pause and Rewind are all accepted on a sound that has never played, and they leave it
    // not playing.
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(sound:Stop()) + n(sound:Pause()) + n(sound:Rewind()) == 0",
                                         "sound:IsPlaying() == false", "n(sound:Play(false)) == 0"}));
    lua_getglobal(script.Get(), "sound");
    // Stack [sound] becomes [sound, GetFileName], and then [sound, GetFileName, sound] with the
    // object pushed as self.
    lua_getfield(script.Get(), -1, "GetFileName");
    lua_pushvalue(script.Get(), -2);
    // One argument and one result leave [sound, name]. The file name equals the path given to the
    // constructor.
    ASSERT_EQ(0, lua_pcall(script.Get(), 1, 1, 0));
    EXPECT_EQ(path, lua_tostring(script.Get(), -1));
    // Pops both the result and the `sound` fetched above.
    lua_pop(script.Get(), 2);

    // Six frames render and refill without stepping objects, so the source has advanced before the
    // pause, play and stop cycle.
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"n(sound:Pause()) == 0", "sound:IsPlaying() == false",
                                         "n(sound:Play()) == 0", "sound:IsPlaying() == true",
                                         "n(sound:Stop()) == 0", "sound:IsPlaying() == false",
                                         "n(sound:Play(true)) == 0", "sound:IsPlaying() == true",
                                         "n(sound:SetLooping(true)) == 0", "sound:GetLooping() == true",
                                         "n(sound:SetIntensity(40)) == 0", "sound:GetIntensity() == 40"}));
    // The script's SetLooping(true) reached the live source started by Play(true).
    EXPECT_TRUE(sound->GetSource()->IsLooping());
}

TEST_F(SoundScript, CloneHandsTheScriptASilentCopy)
{
    sound->SetName("door");
    // The volume and playing state are set first, so the rows can show what carries over: the
    // volume does, the playing state does not.
    sound->SetVolume(0.5f);
    ASSERT_TRUE(sound->Play(false));
    // The clone, kept by a global so that the test frees it.
    ASSERT_EQ("", ScriptTest::RunChunk(script.Get(), "copy = sound:Clone()", 0));
    lua_getglobal(script.Get(), "copy");
    ASSERT_TRUE(lua_isuserdata(script.Get(), -1));
    // The userdata's payload is a Sound pointer, which lets the test inspect the copy from C++.
    SmartPointer<Sound> copy(*static_cast<Sound**>(lua_touserdata(script.Get(), -1)));
    lua_pop(script.Get(), 1);
    EXPECT_NE(sound.Get(), copy.Get());
    // The copy has neither a source nor a script of its own, which is why it reports not playing
    // while the original still plays.
    EXPECT_EQ(nullptr, copy->GetSource());
    EXPECT_EQ(nullptr, copy->GetScript());
    EXPECT_EQ(std::vector<std::string>{},
              FailingRows(script.Get(), {"copy:IsPlaying() == false", "copy:GetVolume() == 0.5",
                                         "copy:GetFileName() == sound:GetFileName()",
                                         "copy:GetIntensity() == 5", "sound:IsPlaying() == true"}));
    EXPECT_EQ("door", copy->GetName());
    // Stops the original so it does not go on playing into the fixture's teardown.
    sound->Stop();
}

TEST_F(SoundScript, OnCloneTellsTheObjectsScriptOfItsClone)
{
    const std::string file = ResourceName("clone.lua");
    // The script is written under the Scripts resource folder with the per-test name, and
    // SetScript is given that name rather than a host path.
    std::ofstream(ResourceFile("Scripts", "clone.lua")) << "function OnClone(other) clone = other end\n";
    sound->SetScript(file.c_str());
    // Running the script defines its OnClone before Clone is called.
    sound->RunScript(false);
    ASSERT_NE(nullptr, sound->GetScript());

    // Cloning calls the original's OnClone with the new object, and the script stores it in the
    // global `clone`. The test reads that global on the script's thread and compares the pointers.
    SmartPointer<Sound> clone(dynamic_cast<Sound*>(sound->Clone()));
    ASSERT_TRUE(clone);
    lua_State* thread = sound->GetScript()->GetThread();
    lua_getglobal(thread, "clone");
    ASSERT_TRUE(lua_isuserdata(thread, -1));
    EXPECT_EQ(clone.Get(), *static_cast<Sound**>(lua_touserdata(thread, -1)));
    lua_pop(thread, 1);
    EXPECT_EQ(nullptr, clone->GetScript()) << "the clone's own part is new";
}

} // namespace
