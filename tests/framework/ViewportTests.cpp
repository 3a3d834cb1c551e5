// Viewports: the picture a camera in the level's layers gives (one world
// unit per pixel), what a viewport without a live camera draws, sizes that
// never go negative, the stream form with its background path, and the
// script table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "Core_MemoryFile.h"
#include "DrawableTestSupport.h"
#include "Lua_MethodTable.h"
#include "Lumora_Camera.h"
#include "Lumora_Engines.h"
#include "Lumora_ResourcePaths.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Lumora_Viewport.h"
#include "Lumora_ViewportMethodTable.h"
#include "SceneTestSupport.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using DrawableTest::ResourceFile;
using Lumora::Camera;
using Lumora::Viewport;

using DrawableTest::Bytes;
using DrawableTest::Loaded;
using DrawableTest::Saved;

// --- the picture ------------------------------------------------------------------

class ViewportPicture : public DrawableTest::ViewFixture
{
protected:
    // Builds a 16 by 16 solid red sheet, wraps it in a one-frame sprite placed at world (100,
    // 100), and adds it to the fixture's object layer, so every picture test starts with exactly
    // one red square in view.
    ViewportPicture()
        : sheet("Animations\\ViewportPictureRed.png", 16, 16, DrawableTest::SolidImage(16, 16, 255, 0, 0))
    {
        const Lumora::SpriteAnimation::DelayVector delays = {1.0f};
        Lumora::SpriteAnimationList list = {
            LUMORA_NEW Lumora::SpriteAnimation(Core::String(sheet.Path()), 1, 1, delays)};
        block = LUMORA_NEW Lumora::Sprite(list);
        // The tests below expect this point at pixel (500, 400) while the camera is at the origin:
        // the squares are centred on 499.5 and 399.5, i.e. 100 pixels right of and above (400,
        // 300).
        block->SetPosition(100.0f, 100.0f);
        objects->AddGameObject(block.Get());
    }

    // Every pixel of the square (columns and rows first to last, origin
    // bottom left) is red, and none of the ring one pixel outside it is.
    void ExpectRedSquare(int first, int last, int firstRow, int lastRow)
    {
        // The picture is read once, so every pixel in both loops is compared against the same
        // frame.
        const SceneTest::Snapshot picture(R());
        const std::vector<int> red = {255, 0, 0};
        int wrongInside = 0, wrongOutside = 0;
        // The loops run one past each edge to take in the ring; for (492, 507, 392, 407) that is
        // 18 by 18 = 324 pixels, of which 256 are inside and 68 form the ring.
        for (int y = firstRow - 1; y <= lastRow + 1; ++y)
            for (int x = first - 1; x <= last + 1; ++x)
            {
                const bool inside = x >= first && x <= last && y >= firstRow && y <= lastRow;
                const bool isRed = picture.At(x, y) == red;
                // Each bool adds 0 or 1, so a wrong picture gives two counts instead of one
                // failure per pixel.
                wrongInside += inside && !isRed;
                wrongOutside += !inside && isRed;
            }
        EXPECT_EQ(0, wrongInside);
        EXPECT_EQ(0, wrongOutside);
    }

    ResourceFile sheet;
    SmartPointer<Lumora::Sprite> block;
};

TEST_F(ViewportPicture, OneWorldUnitDrawsAsOnePixel)
{
    Draw();
    // Sixteen world units at scale 1 cover 507 - 492 + 1 = 16 pixels.
    ExpectRedSquare(492, 507, 392, 407);
}

TEST_F(ViewportPicture, ScaleTwoDrawsThirtyTwoPixels)
{
    // At scale 2 the square covers 515 - 484 + 1 = 32 pixels, still centred on (499.5, 399.5).
    block->SetScale(2.0f, 2.0f);
    Draw();
    ExpectRedSquare(484, 515, 384, 415);
}

TEST_F(ViewportPicture, TheCameraMovesTheView)
{
    // With the camera on the sprite, the square moves by 100 pixels on each axis to 392..407 and
    // 292..307, centred on (400, 300).
    camera->SetPosition(100.0f, 100.0f);
    Draw();
    ExpectRedSquare(392, 407, 292, 307);
}

TEST_F(ViewportPicture, NothingIsDrawnWithoutALiveCamera)
{
    const std::vector<int> green = {0, 255, 0};
    // Clears to green, renders only the given viewport, and reports whether both sample pixels are
    // still green: (500, 400) lies inside the red square and (10, 10) lies far from it.
    const auto unchanged = [&](Viewport& view) {
        scene->ClearScreen(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
        view.Render(0.0f);
        const SceneTest::Snapshot picture(R());
        return picture.At(500, 400) == green && picture.At(10, 10) == green;
    };

    // A viewport built from a rectangle alone has no camera, so neither sample changes.
    SmartPointer<Viewport> blind(LUMORA_NEW Viewport(0, 0, 800, 600));
    Draw();
    EXPECT_TRUE(unchanged(*blind));
    // The fixture's viewport has a live camera and paints at least one of the two samples.
    EXPECT_FALSE(unchanged(*viewport)) << "the live camera draws";

    // Without a scene graph in the engine access.
    Lumora::Engines::SetSceneGraph(nullptr);
    EXPECT_TRUE(unchanged(*viewport));
    // The scene graph is restored at once so the rest of the test and the fixture work with it
    // again.
    Lumora::Engines::SetSceneGraph(scene.Get());

    // The camera leaves its layer and nothing else holds it: the viewport
    // keeps it alive but draws nothing through it.
    Camera* leaving = camera.Get();
    // Dropping the fixture's reference leaves the viewport as the camera's only holder, which
    // keeps the raw pointer `leaving` valid.
    camera.Reset();
    leaving->Destroy();
    // The test reads IsCleanedUp only after this update of `eye` has run.
    eye->Update(0.0f);
    EXPECT_TRUE(leaving->IsCleanedUp());
    ASSERT_EQ(leaving, viewport->GetCamera());
    EXPECT_TRUE(unchanged(*viewport));
}

// --- sizes ------------------------------------------------------------------------

TEST(ViewportSizes, NegativeSizesAreStoredAsZero)
{
    // Only the sizes are clamped: the negative x and y stay as given, a width of -10 becomes 0,
    // and a height of 20 is kept.
    SmartPointer<Viewport> made(LUMORA_NEW Viewport(-3, -4, -10, 20));
    EXPECT_EQ(-3, made->GetX());
    EXPECT_EQ(-4, made->GetY());
    EXPECT_EQ(0, made->GetWidth());
    EXPECT_EQ(20, made->GetHeight());

    // Set clamps both sizes, and the size setters below clamp each one on its own without touching
    // the position (1, 2).
    made->Set(1, 2, -5, -6);
    EXPECT_EQ(0, made->GetWidth());
    EXPECT_EQ(0, made->GetHeight());
    made->SetWidth(-1);
    made->SetHeight(7);
    EXPECT_EQ(0, made->GetWidth());
    EXPECT_EQ(7, made->GetHeight());
    EXPECT_EQ(Math::Vector2D(1, 2), made->GetPosition());

    // Created through the class registry, a viewport takes the default rectangle 0, 0, 800, 600.
    SmartPointer<Core::Object> registered(Core::CreateObject("Lumora::Viewport"));
    const Viewport* standard = dynamic_cast<Viewport*>(registered.Get());
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ(0, standard->GetX());
    EXPECT_EQ(0, standard->GetY());
    EXPECT_EQ(800, standard->GetWidth());
    EXPECT_EQ(600, standard->GetHeight());
}

// --- the stream form --------------------------------------------------------------

typedef DrawableTest::DrawableFixture ViewportStream;

TEST_F(ViewportStream, RoundTripRebuildsTheBackgroundUnderTheLevelFolder)
{
    // The C++ literal holds two backslashes between folder and file name, the same pair that the
    // expected loaded path below shows around the empty level name.
    const ResourceFile picture("Viewports Backgrounds\\\\ViewportStreamSky.png", 4, 4,
                               DrawableTest::SolidImage(4, 4, 9, 9, 9));
    SmartPointer<Camera> eye(LUMORA_NEW Camera(30.0f));
    SmartPointer<Viewport> source(LUMORA_NEW Viewport(10, 20, 300, 200));
    source->SetName("main");
    source->SetCamera(eye.Get());
    source->SetClearColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    // The background is set from a path outside the resources, yet the load rebuilds it under the
    // game directory's Resources folder using only the file name.
    source->SetBackground("\\Somewhere\\Else\\ViewportStreamSky.png");

    // The first save is kept as bytes so that the copy's own save can be compared with it byte for
    // byte at the end.
    const Bytes first = Saved({source.Get()});
    SmartPointer<Viewport> copy = Loaded<Viewport>(first);
    ASSERT_NE(nullptr, copy.Get());
    EXPECT_EQ("main", copy->GetName());
    EXPECT_EQ(10, copy->GetX());
    EXPECT_EQ(20, copy->GetY());
    EXPECT_EQ(300, copy->GetWidth());
    EXPECT_EQ(200, copy->GetHeight());
    EXPECT_EQ(Math::Color(0.25f, 0.5f, 0.75f, 1.0f), copy->GetClearColor());
    ASSERT_NE(nullptr, copy->GetCamera());
    EXPECT_EQ(30.0f, copy->GetCamera()->GetFOV());
    // No level is being played: its name is empty.
    EXPECT_EQ(Lumora::GetGameDirectory() + "\\Resources\\Viewports Backgrounds\\\\ViewportStreamSky.png",
              copy->GetBackground());
    // The engine viewport holds a texture loaded from the 4 by 4 file, which shows that the
    // rebuilt path names a file that exists.
    ASSERT_NE(nullptr, copy->GetEngineViewport()->GetBackground().Get());
    EXPECT_EQ(4, copy->GetEngineViewport()->GetBackground()->GetWidth());
    EXPECT_EQ(first, Saved({copy.Get()}));
}

TEST_F(ViewportStream, NamesThatLeaveTheBackgroundsFolderGiveNoBackground)
{
    struct Case
    {
        const char* level;
        const char* file;
    };
    // The cases cover a parent folder in the file name with either separator, a level name of
    // "..", a level name with either separator, and both names empty.
    const Case cases[] = {{"", "..\\..\\secret.png"}, {"", "../secret.png"}, {"..", "sky.png"},
                          {"a/b", "sky.png"},        {"a\\b", "sky.png"},     {"", ""}};
    for (const Case& c : cases)
    {
        // The stream is written by hand in the viewport's layout: name, camera reference, four
        // integers, clear colour, level name, file name.
        Core::MemoryFile file;
        Core::WriteString(file, "v");
        file.WriteObject(nullptr);
        // Only the third value is checked below: a width of 3 shows that the fields before the
        // background still load.
        for (std::int32_t value : {1, 2, 3, 4})
            file.WriteValue<std::int32_t>(value);
        file << Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
        Core::WriteString(file, c.level);
        Core::WriteString(file, c.file);

        SmartPointer<Viewport> viewport(LUMORA_NEW Viewport);
        // Set before loading, so an empty result shows that the load replaced it rather than
        // leaving the old one.
        viewport->SetBackground("before.png");
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        viewport->Load(&reader);
        EXPECT_EQ(3, viewport->GetWidth()) << c.level << " " << c.file;
        EXPECT_EQ("", viewport->GetBackground()) << c.level << " " << c.file;
        EXPECT_EQ(nullptr, viewport->GetEngineViewport()->GetBackground().Get()) << c.level << " " << c.file;
    }
}

TEST(ViewportStreamForm, ACameraReferenceOfAnotherClassGivesNoCamera)
{
    Core::MemoryFile file;
    Core::WriteString(file, "v");
    // A Viewport, not a Camera, stands where the camera reference goes.
    SmartPointer<Viewport> stranger(LUMORA_NEW Viewport);
    file.WriteObject(stranger.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    SmartPointer<Viewport> viewport(LUMORA_NEW Viewport);
    viewport->Load(&reader);
    EXPECT_EQ(nullptr, viewport->GetCamera());
    EXPECT_TRUE(reader.HasError());
}

// --- the script table -------------------------------------------------------------

TEST(ViewportScriptTable, ListsItsMethodsInOrder)
{
    const char* const names[] = {"GetWidth",     "GetHeight",     "Set",          "Get",          "SetWidth",
                                 "SetHeight",    "SetPosition",   "SetPositionX", "SetPositionY", "GetPosition",
                                 "GetPositionX", "GetPositionY",  "SetClearColor", "GetClearColor", "SetCamera",
                                 "GetCamera",    "SetName",       "GetName",      "SetBackground", "GetBackground"};
    const Lumora::Script::MethodTable& table = Lumora::Script::GetViewportMethodTable();
    EXPECT_STREQ("Viewport", table.GetScriptName());
    // The count of 20 matches the `names` array, so the loop below checks every entry in table
    // order.
    ASSERT_EQ(20u, table.GetCount());
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
}

// Over a window: the background is a texture.
class ViewportScript : public DrawableTest::DrawableFixture
{
protected:
    ViewportScript() : viewport(LUMORA_NEW Viewport(0, 0, 800, 600))
    {
        // The script sees this 800 by 600 viewport as the global `viewport`.
        DrawableTest::SetGlobal(script.Get(), "viewport", viewport.Get());
    }

    std::string Run(const char* code) { return DrawableTest::ScriptResult(script.Get(), code); }

    ScriptTest::ScopedScriptState script;
    SmartPointer<Viewport> viewport;
};

TEST_F(ViewportScript, RectangleColourNameAndBackground)
{
    // Coordinates are truncated toward zero: 10.7 becomes 10 and -3.2 becomes -3, not -4.
    EXPECT_EQ("10 -3", Run("viewport:SetPosition(10.7, -3.2); return viewport:GetPositionX() .. ' ' .. "
                           "viewport:GetPositionY()"));
    // A table with X and Y is accepted, and GetPosition returns a table whose className is
    // Point2D.
    EXPECT_EQ("4 5 Point2D", Run("viewport:SetPosition({X = 4.9, Y = 5.1}); local p = viewport:GetPosition(); "
                                 "return p.X .. ' ' .. p.Y .. ' ' .. p.className"));
    // A single number leaves the position unchanged at 4 5.
    EXPECT_EQ("4 5", Run("viewport:SetPosition(6); return viewport:GetPositionX() .. ' ' .. viewport:GetPositionY()"));
    // SetPositionX(-1.5) truncates to -1, while Y keeps 5.
    EXPECT_EQ("-1 5", Run("viewport:SetPositionX(-1.5); return viewport:GetPositionX() .. ' ' .. "
                          "viewport:GetPositionY()"));
    // A negative width passed through Set is stored as 0, as with the C++ setter.
    EXPECT_EQ("1 2 0 4", Run("viewport:Set(1, 2, -5, 4); local x, y, w, h = viewport:Get(); "
                             "return x .. ' ' .. y .. ' ' .. w .. ' ' .. h"));
    // A non-number size raises a script error, which Run returns as text containing "error".
    EXPECT_NE(std::string::npos, Run("viewport:Set(1, 2, 'wide', 4)").find("error"));
    // With only three arguments Set changes nothing, and the script runs on to Get.
    EXPECT_EQ("1 2 0 4", Run("viewport:Set(9, 9, 9); local x, y, w, h = viewport:Get(); "
                             "return x .. ' ' .. y .. ' ' .. w .. ' ' .. h"));
    EXPECT_EQ("0 7", Run("viewport:SetWidth(-2); viewport:SetHeight(7); "
                         "return viewport:GetWidth() .. ' ' .. viewport:GetHeight()"));

    EXPECT_EQ("0.5 Color", Run("viewport:SetClearColor({R = 0.5, G = 0, B = 0, A = 1}); "
                               "local c = viewport:GetClearColor(); return c.R .. ' ' .. c.className"));
    // A number instead of a colour table leaves the clear colour as it was, so R is still 0.5.
    EXPECT_EQ("0.5", Run("viewport:SetClearColor(3); return viewport:GetClearColor().R"));
    // SetName with no argument keeps the name "left".
    EXPECT_EQ("left", Run("viewport:SetName('left'); viewport:SetName(); return viewport:GetName()"));
    // With no camera, GetCamera returns no values at all, not even nil.
    EXPECT_EQ("0", Run("return select('#', viewport:GetCamera())"));
    // The Lua source holds single backslashes; a path set from script is returned as given, not
    // rebuilt under the game directory as a load does.
    EXPECT_EQ("\\Pictures\\sky.png", Run("viewport:SetBackground('\\\\Pictures\\\\sky.png'); "
                                         "return viewport:GetBackground()"));
}

} // namespace
