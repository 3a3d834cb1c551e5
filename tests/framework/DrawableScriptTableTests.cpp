// The script tables of sprites, cameras and texts: each holds the
// "GameObject" table's entries, in their order and bound to the same
// operations, less its omissions, then its own entries; a script reaches
// the game object's methods, the record methods and the class's own through
// one object.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <lua.hpp>

#include "Core_SmartPointer.h"
#include "DrawableTestSupport.h"
#include "Lua_MethodTable.h"
#include "Lumora_Camera.h"
#include "Lumora_CameraMethodTable.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteMethodTable.h"
#include "Lumora_Text.h"
#include "Lumora_TextMethodTable.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using Lumora::Script::MethodEntry;
using Lumora::Script::MethodTable;
using Names = std::vector<std::string>;

// The game object's entries that only sprites keep: contacts answer with
// records of colliding shapes, which cameras and texts have none of.
const Names ContactRecordReads = {"GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData",
                                  "GetCollidedSpriteData"};

// first is taken by copy, so the shared ContactRecordReads list is left untouched.
Names Joined(Names first, const Names& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// count is the derived table's total entries. All three rows agree with a game-object table of 111
// entries: Sprite 111 − 1 + 43 = 153, Camera 111 − 5 + 8 = 114, Text 111 − 5 + 7 = 113.
struct DerivedTable
{
    const char* scriptName;
    const MethodTable& (*table)();
    std::size_t count;
    Names omitted;
    Names own;
};

const DerivedTable DerivedTables[] = {
    {"Sprite",
     &Lumora::Script::GetSpriteMethodTable,
     153,
     {"ChangeNetworkOwner"},
     {"SaveNetworkData",
      "LoadNetworkData",
      "SetFlipHorizontal",
      "GetFlipHorizontal",
      "SetFlipVertical",
      "GetFlipVertical",
      "GetCurrentFrameDelay",
      "GetFrameDelay",
      "GetFramesCount",
      "GetFrameWidth",
      "GetFrameHeight",
      "SetCurrentFrameIndex",
      "GetCurrentFrameIndex",
      "IsEndOfAnimation",
      "SetLoop",
      "GetLoop",
      "GoToFirstFrame",
      "GoToLastFrame",
      "SetAnimationSpeed",
      "GetAnimationSpeed",
      "Play",
      "Stop",
      "IsPlaying",
      "Pause",
      "IsPaused",
      "GetAnimationsCount",
      "SetCurrentAnimationIndex",
      "GetCurrentAnimationIndex",
      "SetCurrentAnimationName",
      "GetCurrentAnimationName",
      "IsInViewport",
      "SetHUDObject",
      "IsHUDObject",
      "SetCollisionActorIndex",
      "SetVisibleCollisionData",
      "GetVisibleCollisionData",
      "SetCollisionDataColor",
      "GetCollisionDataColor",
      "SetVisibleBoundingRectangle",
      "GetVisibleBoundingRectangle",
      "SetBoundingRectangleColor",
      "GetBoundingRectangleColor",
      "Clone"}},
    {"Camera",
     &Lumora::Script::GetCameraMethodTable,
     114,
     Joined({"ChangeNetworkOwner"}, ContactRecordReads),
     {"SaveNetworkData", "LoadNetworkData", "SetFOV", "GetFOV", "UpdateFromKeyboard", "MakeActiveListener",
      "IsActiveListener", "Clone"}},
    {"Text",
     &Lumora::Script::GetTextMethodTable,
     113,
     Joined({"ChangeNetworkOwner"}, ContactRecordReads),
     {"SaveNetworkData", "LoadNetworkData", "SetText", "GetText", "SetHUDObject", "IsHUDObject", "Clone"}},
};

TEST(DrawableScriptTables, HoldTheGameObjectsEntriesThenTheirOwn)
{
    const MethodTable& base = Lumora::Script::GetGameObjectMethodTable();
    for (const DerivedTable& row : DerivedTables)
    {
        SCOPED_TRACE(row.scriptName);
        const MethodTable& table = row.table();
        EXPECT_STREQ(row.scriptName, table.GetScriptName());
        EXPECT_EQ(&base, table.GetBase());
        EXPECT_TRUE(table.IsA("GameObject"));
        ASSERT_EQ(row.count, table.GetCount());
        // One cursor walks the derived table: first past the inherited part, then through the
        // class's own names, then to the end marker.
        const MethodEntry* entry = table.GetEntries();

        for (std::size_t i = 0; i < base.GetCount(); ++i)
        {
            const MethodEntry& inherited = base.GetEntries()[i];
            // Omitted names are skipped without moving the cursor, so the inherited entries that
            // remain must appear in the base's order with no gaps.
            if (std::find(row.omitted.begin(), row.omitted.end(), inherited.name) != row.omitted.end())
                continue;
            // ASSERT stops the row at the first mismatch, since every later comparison would be
            // shifted by one.
            ASSERT_STREQ(inherited.name, entry->name);
            EXPECT_EQ(inherited.operation, entry->operation) << inherited.name;
            ++entry;
        }
        // If an omitted name were not in the base table, fewer entries would be skipped and this
        // difference would come out larger than the cursor's offset.
        EXPECT_EQ(base.GetCount() - row.omitted.size(), std::size_t(entry - table.GetEntries()))
            << "every omitted name is one of the game object's";

        for (const std::string& name : row.own)
        {
            ASSERT_NE(nullptr, entry->name);
            EXPECT_EQ(name, entry->name);
            ++entry;
        }
        // After its count of entries each table ends with an entry whose name is null.
        EXPECT_EQ(nullptr, entry->name);
        // Every derived table binds the network record methods to the same two shared functions.
        EXPECT_EQ(&Lumora::Script::SaveNetworkData, table.Find("SaveNetworkData")->operation);
        EXPECT_EQ(&Lumora::Script::LoadNetworkData, table.Find("LoadNetworkData")->operation);
    }
}

// A sprite, a camera and a text as script globals, in a layer that is also
// one.
class DrawableScripts : public DrawableTest::DrawableFixture
{
protected:
    // The camera is made with 45 and the text with "words"; the script rows below check GetText
    // against that text.
    DrawableScripts()
        : layer(LUMORA_NEW Lumora::Layer), sprite(LUMORA_NEW Lumora::Sprite), camera(LUMORA_NEW Lumora::Camera(45.0f)),
          text(LUMORA_NEW Lumora::Text("words", ""))
    {
        // The layer is a global too, so a script can hand the sprite, camera and text to the game
        // object's AddGameObject.
        SetGlobal("layer", layer.Get());
        SetGlobal("sprite", sprite.Get());
        SetGlobal("camera", camera.Get());
        SetGlobal("text", text.Get());
    }

    void SetGlobal(const char* name, Core::Base* object) { DrawableTest::SetGlobal(script.Get(), name, object); }

    ScriptTest::ScopedScriptState script;
    SmartPointer<Lumora::Layer> layer;
    SmartPointer<Lumora::Sprite> sprite;
    SmartPointer<Lumora::Camera> camera;
    SmartPointer<Lumora::Text> text;
};

TEST_F(DrawableScripts, GameObjectMethodsRecordMethodsAndOwnMethodsMeetInOneObject)
{
    // FailingRows gives back the rows that did not come out true, and each is reported below as
    // its own failure.
    const std::vector<std::string> failing = ScriptTest::FailingRows(
        script.Get(),
        {
            "(function() sprite:SetName('hero'); return sprite:GetName() == 'hero' end)()",
            "(function() camera:SetPosition(3, 4); return camera:GetPositionX() == 3 and camera:GetPositionY() == 4 "
            "end)()",
            "(function() text:SetOpacity(0.5); return text:GetOpacity() == 0.5 and text:GetText() == 'words' end)()",
            "(function() camera:SetFOV(30); return camera:GetFOV() == 30 and camera:GetVisible() end)()",
            // The game object's methods take the derived objects as game objects.
            "(function() layer:AddGameObject(sprite); layer:AddGameObject(camera); layer:AddGameObject(text); "
            "return sprite:GetLayer() ~= nil and text:GetLayer() ~= nil end)()",
            "(function() sprite:Mount(text); return sprite:GetMountsCount() == 1 and text:IsMounted() end)()",
            // Outside a network record the record methods do nothing.
            "n(sprite:SaveNetworkData(1, 'a')) == 0 and n(text:LoadNetworkData()) == 0",
            // What a table leaves out is not there.
            "sprite.ChangeNetworkOwner == nil and camera.ChangeNetworkOwner == nil",
            "sprite.GetCollidedSpriteData ~= nil and camera.GetCollidedSpriteData == nil and "
            "text.GetCollidedCircleData == nil",
        });
    for (const std::string& row : failing)
        ADD_FAILURE() << row;
    // The name set from the script is read on the C++ object itself, so the script works on the
    // object and not on a copy.
    EXPECT_EQ("hero", sprite->GetName());
    // Mount called from the script links the C++ objects: the text's mount parent is the sprite.
    EXPECT_EQ(sprite.Get(), text->GetMountParent());
}

} // namespace
