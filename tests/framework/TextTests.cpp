// Texts: fonts shared through the font cache, copies, colour, the network
// forms and the stream form with its font path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "Core_MemoryFile.h"
#include "DrawableTestSupport.h"
#include "Engine_BitmapFont.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_ResourcePaths.h"
#include "Lua_MethodTable.h"
#include "Lua_ScriptEngine.h"
#include "Lumora_Text.h"
#include "ScriptTestSupport.h"
#include "SceneTestSupport.h"

namespace
{

using Core::SmartPointer;
using DrawableTest::ResourceFile;
using Lumora::Text;

using DrawableTest::Bytes;
using DrawableTest::Saved;

// A font "TextFont" in the game's fonts folder: its atlas (the glyph file is
// left out, every glyph then reads as zeros).
class TextFixture : public DrawableTest::DrawableFixture
{
protected:
    // The atlas is a 32 by 32 white PNG under the fonts folder. fontPath names the same font
    // without the extension, rooted at the game directory; it is the name the loaded font reports.
    TextFixture()
        : atlas("Fonts\\TextFont\\TextFont.png", 32, 32, DrawableTest::SolidImage(32, 32, 255, 255, 255)),
          fontPath(Lumora::GetGameDirectory() + "\\Resources\\Fonts\\TextFont\\TextFont")
    {
    }

    // Keeps the atlas file on disk for the fixture's lifetime, so every text built in a test can
    // find it.
    ResourceFile atlas;
    const Core::String fontPath;
};

TEST_F(TextFixture, TextsOfOneFontPathShareOneFont)
{
    // Both texts use the same path, so the cache must hand the second text the font loaded for the
    // first, which is checked by pointer below.
    SmartPointer<Text> first(LUMORA_NEW Text("Hello", fontPath));
    SmartPointer<Text> second(LUMORA_NEW Text("World", fontPath));
    Engine::Text* engine = first->GetEngineText();
    ASSERT_NE(nullptr, engine);
    // The engine text hangs under the text's own scene node.
    EXPECT_EQ(first->GetSceneNode(), static_cast<Engine::Node*>(engine->GetParent()));
    EXPECT_EQ("Hello", first->GetText());
    ASSERT_NE(nullptr, engine->GetFont().Get());
    EXPECT_EQ(engine->GetFont().Get(), second->GetEngineText()->GetFont().Get());
    EXPECT_EQ(fontPath, engine->GetFont()->GetFontName());
    // A width of 32 matches the fixture's atlas, which shows the font was read from that file.
    EXPECT_EQ(32, engine->GetFont()->GetTexture()->GetWidth());
    EXPECT_FALSE(engine->IsScreenSpaceText());

    // Creating the object by its registered class name gives a text with an empty string and the
    // engine's default font, not the fixture's font.
    SmartPointer<Core::Object> registered(Core::CreateObject("Lumora::Text"));
    const Text* standard = dynamic_cast<Text*>(registered.Get());
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ("", standard->GetText());
    ASSERT_NE(nullptr, standard->GetEngineText()->GetFont().Get());
    EXPECT_EQ(Engine::BitmapFont::GetDefaultFontPath(), standard->GetEngineText()->GetFont()->GetFontName());
}

TEST_F(TextFixture, CopiesColourAndTheHUDFlag)
{
    SmartPointer<Text> source(LUMORA_NEW Text("Score", fontPath));
    // The HUD flag is what turns on screen-space drawing in the engine text, as checked after
    // ApplyColor.
    source->SetHUDObject(true);
    source->SetModulationColor(Math::Color(1.0f, 0.5f, 0.0f, 1.0f));
    source->SetOpacity(0.5f);
    // ApplyColor pushes the modulation colour and opacity onto the engine text, where the next
    // checks read them.
    source->ApplyColor(0.0f);
    EXPECT_EQ(Math::Color(1.0f, 0.5f, 0.0f, 1.0f), source->GetEngineText()->GetColor());
    EXPECT_EQ(0.5f, source->GetEngineText()->GetOpacity());
    EXPECT_TRUE(source->GetEngineText()->GetScreenSpace());

    // A clone gets its own engine text under its own scene node but shares the cached font. Its
    // string is a separate copy, so changing it leaves the source's "Score" untouched.
    SmartPointer<Text> copy(static_cast<Text*>(source->Clone()));
    EXPECT_NE(source->GetEngineText(), copy->GetEngineText());
    EXPECT_EQ(copy->GetSceneNode(), static_cast<Engine::Node*>(copy->GetEngineText()->GetParent()));
    EXPECT_EQ("Score", copy->GetText());
    EXPECT_TRUE(copy->IsHUDObject());
    EXPECT_EQ(source->GetEngineText()->GetFont().Get(), copy->GetEngineText()->GetFont().Get());
    copy->SetText("Lives");
    EXPECT_EQ("Score", source->GetText());
}

TEST_F(TextFixture, NetworkFormsCarryTheStringAndTheHUDFlag)
{
    SmartPointer<Text> local(LUMORA_NEW Text("ready", fontPath));
    local->SetHUDObject(true);
    local->SetName("caption");
    local->SetPosition(Math::Vector2D(3, 4));
    SmartPointer<Text> remote(LUMORA_NEW Text("", fontPath));

    Lumora::NetworkFile record;
    // The full record holds the game object part and then the string, but no HUD flag. So remote
    // stays a non-HUD text after the load.
    local->NetworkSave(&record);
    Lumora::NetworkFile incoming(record.GetData(), record.GetSize());
    remote->NetworkLoad(&incoming);
    EXPECT_FALSE(incoming.HasError());
    // A readPosition equal to the size shows the load consumed exactly what was written, with
    // nothing left over for the next record.
    EXPECT_EQ(record.GetSize(), incoming.GetBuffer().readPosition) << "every byte read";
    EXPECT_EQ("ready", remote->GetText());
    EXPECT_EQ("caption", remote->GetName()) << "the game object's part comes first";
    EXPECT_FALSE(remote->IsHUDObject()) << "the network record carries no HUD flag";

    local->SetText("go");
    local->SetPosition(Math::Vector2D(10, 20));
    Lumora::NetworkFile sync;
    // The sync message carries position, string and HUD flag. After it, remote has all three, even
    // though the full record had no HUD flag.
    local->NetworkSyncSend(&sync);
    Lumora::NetworkFile received(sync.GetData(), sync.GetSize());
    remote->NetworkSyncReceive(&received);
    EXPECT_FALSE(received.HasError());
    EXPECT_EQ(sync.GetSize(), received.GetBuffer().readPosition) << "every byte read";
    EXPECT_EQ(Math::Vector2D(10, 20), remote->GetPosition()) << "the first sync after the copy places it";
    EXPECT_EQ("go", remote->GetText());
    EXPECT_TRUE(remote->IsHUDObject());
}

TEST_F(TextFixture, RoundTripKeepsStringFontAndHUDFlag)
{
    SmartPointer<Text> source(LUMORA_NEW Text("Game Over", fontPath));
    source->SetHUDObject(true);
    // Saved serializes the text into a byte block and Loaded builds a new text from it. Saving the
    // loaded text must give the same bytes, so nothing is lost or added on the way.
    const Bytes first = Saved({source.Get()});
    SmartPointer<Text> loaded = DrawableTest::Loaded<Text>(first);
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_EQ("Game Over", loaded->GetText());
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_EQ(source->GetEngineText()->GetFont().Get(), loaded->GetEngineText()->GetFont().Get())
        << "the font comes from the cache by its rebuilt path";
    EXPECT_EQ(loaded->GetSceneNode(), static_cast<Engine::Node*>(loaded->GetEngineText()->GetParent()));
    EXPECT_EQ(first, Saved({loaded.Get()}));

    // A font read from elsewhere comes back from the game's fonts folder.
    const std::string elsewhere = SceneTest::TemporaryFolder() + "\\TextFont";
    // An 8 by 8 black PNG in a temporary folder, outside the game's fonts folder, gives a font
    // with the same name from another place.
    SceneTest::WritePng(elsewhere + ".png", 8, 8, DrawableTest::SolidImage(8, 8, 0, 0, 0));
    SmartPointer<Text> moved(LUMORA_NEW Text("x", Core::String(elsewhere)));
    // After a save and load, the font reports fontPath, the game's fonts folder path for that
    // name, not the temporary folder the text was built from.
    EXPECT_EQ(fontPath, DrawableTest::Loaded<Text>(Saved({moved.Get()}))->GetEngineText()->GetFont()->GetFontName());
}

TEST_F(TextFixture, FontNamesThatLeaveTheFontsFolderGiveTheDefaultFont)
{
    // Parent steps, either kind of slash and an empty name must each fall back to the default
    // font.
    for (const char* name : {"..", "..\\..\\x", "a/b", "a\\b", ""})
    {
        Core::MemoryFile file;
        // The stream is written by hand in the order Load reads it: the game object part, the
        // string, the font name and a final zero byte.
        SmartPointer<Lumora::GameObject> part(LUMORA_NEW Lumora::GameObject);
        part->Save(&file);
        Core::WriteString(file, "text");
        Core::WriteString(file, name);
        file.WriteValue<std::uint8_t>(0);
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        SmartPointer<Text> text(LUMORA_NEW Text("", fontPath));
        // Load must still take the string even when it refuses the font name.
        text->Load(&reader);
        EXPECT_EQ("text", text->GetText()) << name;
        EXPECT_EQ(Engine::BitmapFont::GetDefaultFontPath(), text->GetEngineText()->GetFont()->GetFontName()) << name;
    }
}

} // namespace

// --- the script table and the clone binding --------------------------------------------------

namespace
{

class TextScript : public TextFixture
{
protected:
    // The text is published to the script state as the global "text" before any test code runs.
    TextScript() : text(LUMORA_NEW Text("start", fontPath))
    {
        DrawableTest::SetGlobal(script.Get(), "text", text.Get());
    }

    // Run returns the chunk's result as a string; a failing chunk returns text containing "error".
    std::string Run(const char* code) { return DrawableTest::ScriptResult(script.Get(), code); }

    ScriptTest::ScopedScriptState script;
    SmartPointer<Text> text;
};

TEST_F(TextScript, StringAndHUDFlag)
{
    EXPECT_EQ("start", Run("return text:GetText()"));
    // SetText with no argument leaves the string as it was, so the result is still "next".
    // SetHUDObject with no argument likewise keeps the flag set.
    EXPECT_EQ("next", Run("text:SetText('next'); text:SetText(); return text:GetText()"));
    EXPECT_EQ("true", Run("text:SetHUDObject(true); text:SetHUDObject(); return tostring(text:IsHUDObject())"));
    EXPECT_TRUE(text->IsHUDObject());
    EXPECT_EQ("false", Run("text:SetHUDObject(false); return tostring(text:IsHUDObject())"));
    // A table is not a string, so the call must fail and Run's result must mention the error.
    EXPECT_NE(std::string::npos, Run("text:SetText({})").find("error"));
}

TEST_F(TextScript, CloneGivesTheCopyItsOwnRunningScript)
{
    // The chunk counts its runs in a global, so the copy's count shows how often the script ran
    // for it.
    const std::string code = "loads = (loads or 0) + 1\n";
    const ResourceFile file("Scripts\\TextCloneScript.lua", std::vector<std::uint8_t>(code.begin(), code.end()));
    // The game's scripts keep their handlers among the shared globals.
    ASSERT_EQ("", ScriptTest::RunChunk(script.Get(), "function OnClone(source) clonedFrom = source end"));
    text->SetScript("TextCloneScript.lua");
    // RunScript(true) starts the script on the source; the clone must then start its own.
    text->RunScript(true);
    ASSERT_NE(nullptr, text->GetScript());
    ASSERT_FALSE(text->GetScript()->IsNotRunning());

    lua_State* state = script.Get();
    ASSERT_EQ("", ScriptTest::RunChunk(state, "copy = text:Clone(); return copy", 1));
    // The copy is read from the top of the stack and popped; held keeps a C++ reference to it
    // while the test checks it.
    Text* copy = Lumora::Script::ToObject<Text>(state, -1, "Text");
    lua_pop(state, 1);
    ASSERT_NE(nullptr, copy);
    SmartPointer<Text> held(copy);
    EXPECT_NE(text.Get(), copy);
    EXPECT_EQ("start", copy->GetText());
    lua_getglobal(state, "clonedFrom");
    EXPECT_EQ(text.Get(), Lumora::Script::ToObject<Text>(state, -1, "Text")) << "OnClone got the source";
    lua_pop(state, 1);

    // The copy's script is a separate object with its own thread. There, loads is 1 and self is
    // the copy, so the chunk ran once for the copy with the copy bound.
    LuaScript* own = copy->GetScript();
    ASSERT_NE(nullptr, own);
    EXPECT_NE(text->GetScript(), own);
    EXPECT_FALSE(own->IsNotRunning()) << "the source's chunk ran in the copy's script";
    lua_State* thread = own->GetThread();
    lua_getglobal(thread, "loads");
    EXPECT_EQ(1, lua_tointeger(thread, -1));
    lua_getglobal(thread, "self");
    EXPECT_EQ(copy, Lumora::Script::ToObject<Text>(thread, -1, "Text"));
    lua_pop(thread, 2);
}

} // namespace
