// The script method table "Level": its names in order, and look-ups by
// index or by name from a script.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "DrawableTestSupport.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_LevelMethodTable.h"
#include "ScriptTestSupport.h"

namespace
{
using namespace Lumora::Script;

TEST(LevelScriptTable, HoldsItsMethodsInOrder)
{
    // The expected names in table order. A method's position in this list is its index in the
    // table.
    const char* const names[] = {"ObjectFunction",     "AddManagedObject",   "SetName",           "GetName",
                                 "AddLayer",           "GetLayersCount",     "GetLayer",          "AddViewport",
                                 "RemoveViewport",     "GetViewportsCount",  "GetViewport",       "CreateJukeBox",
                                 "GetJukeBox",         "SetClearBackBuffer", "GetClearBackBuffer", "SetClearColor",
                                 "GetClearColor",      "GetGameObjects",     "GetGameObjectsByName", "SetScript",
                                 "RunScript"};
    const MethodTable& table = GetLevelMethodTable();
    EXPECT_STREQ("Level", table.GetScriptName());
    ASSERT_EQ(21u, table.GetCount());
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
    // Entry 21, one past the last method, has a null name that ends the table.
    EXPECT_EQ(nullptr, table.GetEntries()[21].name);
}

TEST(LevelScript, LayersByIndexOrNameAndTheLevelsOwnValues)
{
    FrameworkTest::ScopedEngines engines;
    ScriptTest::ScopedScriptState script;
    Core::SmartPointer<Lumora::Level> level(LUMORA_NEW Lumora::Level);
    for (const char* name : {"a", "b"})
    {
        Lumora::Layer* layer = LUMORA_NEW Lumora::Layer(0.0f);
        layer->SetName(name);
        level->AddLayer(layer);
    }
    // Exposes the level to the script as the global "level".
    DrawableTest::SetGlobal(script.Get(), "level", level.Get());
    const auto run = [&](const char* code) { return DrawableTest::ScriptResult(script.Get(), code); };
    // GetLayer takes an index or a name. An index of 1.7 finds layer 1, so a fractional index is
    // cut down. An index of 2 or -1, or an unknown name, gives nil, as does GetJukeBox before any
    // jukebox exists.
    const struct
    {
        const char* code;
        const char* result;
    } rows[] = {
        {"return level:GetLayersCount()", "2"},
        {"return level:GetLayer(0):GetName()", "a"},
        {"return level:GetLayer(1.7):GetName()", "b"},
        {"return level:GetLayer('b'):GetIndex()", "1"},
        {"return level:GetLayer(2)", "nil"},
        {"return level:GetLayer(-1)", "nil"},
        {"return level:GetLayer('c')", "nil"},
        {"return level:GetJukeBox()", "nil"},
        {"level:SetName('hall') return level:GetName()", "hall"},
        {"level:SetClearBackBuffer(true) return tostring(level:GetClearBackBuffer())", "true"},
        {"return #level:GetGameObjects()", "0"},
        {"return level:GetViewportsCount()", "0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.result, run(row.code)) << row.code;

    Core::SmartPointer<Lumora::JukeBox> jukebox(LUMORA_NEW Lumora::JukeBox);
    DrawableTest::SetGlobal(script.Get(), "jukebox", jukebox.Get());
    // CreateJukeBox called from the script stores the jukebox in the level. Unload then drops the
    // level's reference, leaving only the test's own.
    EXPECT_EQ("true", run("level:CreateJukeBox(jukebox) return tostring(level:GetJukeBox() ~= nil)"));
    EXPECT_EQ(jukebox.Get(), level->GetJukeBox());
    level->Unload();
    EXPECT_EQ(nullptr, level->GetJukeBox());
    EXPECT_EQ(1, jukebox->GetReferenceCount());
}

} // namespace
