// The GUI root with no forms: what it publishes and loads when built, the
// system pointer that is asked for only on a change, the cursor drawn one
// frame after it is chosen with its hot spot at the mouse, and the mouse
// capture.
#include "Core_ClassRegistry.h"
#include "GUITestSupport.h"
#include "GUI_Cursor.h"
#include "GUI_CursorManager.h"
#include "GUI_Graphics.h"
#include "GUI_HUD.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

using Core::SmartPointer;
using GUI::HUD;

namespace
{
    // Adds nothing to GUIFixture; it groups the tests of what a HUD publishes to the globals, and
    // loads, as it is built and destroyed.
    class HUDConstruction : public GUITest::GUIFixture
    {
    };

    // Tests that write the HUD's images beside the program or need them
    // absent: they hold a resource lock and leave no image behind.
    class HUDResources : public GUITest::GUIFixture
    {
    protected:
        // Removing the two images both on entry and on exit means each test starts without them,
        // and leaves none for the next test whatever it wrote.
        HUDResources() { RemoveImages(); }
        ~HUDResources() override { RemoveImages(); }
        static void RemoveImages()
        {
            GUITest::RemoveProgramFile(GUITest::WhitePng);
            GUITest::RemoveProgramFile(GUITest::ArrowPng);
        }
    };

    // Groups the tests of the show and hide calls the HUD makes on the input source as the mouse
    // moves.
    class SystemPointer : public GUITest::GUIFixture
    {
    };

    // The recording fixture keeps a log of renderer calls, so a test can count and inspect what
    // one frame drew.
    class HUDCursor : public GUITest::RecordingFixture
    {
    protected:
        // One frame: the HUD's update, the number of screen objects it
        // queued, and the render that draws and drops them.
        int Frame(HUD& hud)
        {
            // Clearing first means the counts and draws read after a Frame belong to that frame
            // alone; the clipping test depends on this when it expects exactly one draw after two
            // frames.
            recorder->ClearLog();
            hud.Update(1.0f / 60.0f);
            // Counted between Update and Render, because Render drops what it draws: counted
            // afterwards the number would be 0, as the end of the first cursor test checks.
            const int queued = QueuedScreenObjects();
            hud.Render();
            return queued;
        }
    };
}

TEST_F(HUDConstruction, StartsHiddenPointerAndEmptyStateAndPublishesTheNewest)
{
    HUD first;
    // "H" is exactly one hide call made by the constructor and no show call, so the system pointer
    // starts hidden before any update.
    EXPECT_EQ("H", input.source.visibilityCalls);
    EXPECT_EQ(&first, HUD::GetInstance());
    EXPECT_EQ(first.GetGraphics(), GUI::CurrentGraphics);
    EXPECT_EQ(first.GetCursorManager().Get(), GUI::CursorManager::GetInstance());
    // The visible flag is already true while no cursor is chosen: the manager's cursor stays null
    // until the first Update picks the default one.
    EXPECT_TRUE(first.IsCursorVisible());
    EXPECT_FALSE(first.IsSystemCursorShown());
    EXPECT_FALSE(first.IsLoading());
    EXPECT_TRUE(first.GetForms().empty() && first.GetFormsToRemove().empty() && first.GetControls().empty() &&
                first.GetControlsToDestroy().empty());
    EXPECT_EQ(nullptr, first.GetActiveForm());
    EXPECT_EQ(nullptr, first.GetSelectedControl());
    EXPECT_EQ(nullptr, first.GetKeyboardFocus());
    EXPECT_EQ(nullptr, first.GetCaptureControl());
    EXPECT_EQ(nullptr, first.GetHoverControl());
    EXPECT_EQ(nullptr, first.GetPendingTopForm());
    EXPECT_EQ(nullptr, first.GetModalForm());
    EXPECT_EQ(nullptr, first.GetCursorManager()->GetCursor().Get());
    // A hot spot of (0, 32) on a 32-pixel image is its top-left corner in y-up coordinates: with
    // the mouse at (100, 100) the drawn quad runs from y 68 to 100.
    EXPECT_EQ(Math::Vector2D(0, 32), first.GetDefaultCursor()->GetHotSpot());

    // A second HUD takes over all three globals while the first is still alive.
    HUD second;
    EXPECT_EQ(&second, HUD::GetInstance());
    EXPECT_EQ(second.GetGraphics(), GUI::CurrentGraphics);
    EXPECT_EQ(second.GetCursorManager().Get(), GUI::CursorManager::GetInstance());
}

TEST_F(HUDConstruction, NoGlobalNamesAHUDOrItsPartsAfterItIsGone)
{
    struct Case
    {
        const char* name;
        bool newestGoesFirst;
    };
    // Both destruction orders are run, since a HUD that goes away must clear the globals only when
    // they name it.
    for (const Case c : {Case{"newest first", true}, Case{"oldest first", false}})
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HUD> older(new HUD);
        std::unique_ptr<HUD> newer(new HUD);
        // kept is whichever HUD survives the first reset: the older one when the newest goes
        // first, the newer one otherwise.
        HUD* kept = c.newestGoesFirst ? older.get() : newer.get();
        (c.newestGoesFirst ? newer : older).reset();
        if (c.newestGoesFirst)
        {
            // The globals named the newest: nothing is published now.
            EXPECT_EQ(nullptr, HUD::GetInstance());
            EXPECT_EQ(nullptr, GUI::CurrentGraphics);
            EXPECT_EQ(nullptr, GUI::CursorManager::GetInstance());
        }
        else
        {
            // The older HUD's destruction leaves the newer one's globals in place: it did not own
            // them.
            EXPECT_EQ(kept, HUD::GetInstance());
            EXPECT_EQ(kept->GetGraphics(), GUI::CurrentGraphics);
            EXPECT_EQ(kept->GetCursorManager().Get(), GUI::CursorManager::GetInstance());
        }
        // Resetting an already empty pointer does nothing, so both orders end with neither HUD and
        // all three globals null.
        older.reset();
        newer.reset();
        EXPECT_EQ(nullptr, HUD::GetInstance());
        EXPECT_EQ(nullptr, GUI::CurrentGraphics);
        EXPECT_EQ(nullptr, GUI::CursorManager::GetInstance());
    }
}

// A reader that makes a manager by its class name (a stream, a network
// payload) publishes it as it is built; when it drops it again, the HUD's
// manager is the published one once more.
TEST_F(HUDConstruction, ManagerMadeAndDroppedByAReaderLeavesTheHUDsPublished)
{
    HUD hud;
    {
        // Creating by class name goes through the class registry, and the new manager replaces the
        // HUD's as the published instance at once.
        SmartPointer<Core::Object> made(Core::CreateObject("GUI::CursorManager"));
        ASSERT_NE(nullptr, made.Get());
        EXPECT_EQ(made.Get(), GUI::CursorManager::GetInstance());
        // A second manager made the same way replaces the first as the published one.
        SmartPointer<Core::Object> second(Core::CreateObject("GUI::CursorManager"));
        made.Reset(); // not the published one: nothing changes
        EXPECT_EQ(second.Get(), GUI::CursorManager::GetInstance());
    }
    // Both reader-made managers have gone by here, since second was released at the closing brace.
    EXPECT_EQ(hud.GetCursorManager().Get(), GUI::CursorManager::GetInstance());
}

TEST_F(HUDResources, ImagesComeFromTheProgramsResourceFolders)
{
    // The sizes 4 by 2 and 16 by 8 differ from each other and from the 256 by 256 test pattern, so
    // each size check shows which file was loaded.
    GUITest::WriteProgramPng(GUITest::WhitePng, 4, 2, GUITest::Solid(4, 2, 255, 255, 255));
    GUITest::WriteProgramPng(GUITest::ArrowPng, 16, 8, GUITest::Solid(16, 8, 0, 0, 0));
    HUD hud;
    const SmartPointer<Renderer::ITexture>& white = hud.GetGraphics()->GetWhiteTexture();
    EXPECT_EQ(GUITest::ProgramPath(GUITest::WhitePng), white->GetFileName().ToStdString());
    EXPECT_EQ(4, white->GetWidth());
    EXPECT_EQ(2, white->GetHeight());
    // Mipmaps are built even for a 4 by 2 image.
    EXPECT_TRUE(white->HasMipmaps());
    const SmartPointer<GUI::Cursor>& arrow = hud.GetDefaultCursor();
    EXPECT_EQ(GUITest::ProgramPath(GUITest::ArrowPng), arrow->GetFileName().ToStdString());
    // The cursor and its texture both record the same program-folder path.
    EXPECT_EQ(GUITest::ProgramPath(GUITest::ArrowPng), arrow->GetTexture()->GetFileName().ToStdString());
    EXPECT_EQ(16, arrow->GetTexture()->GetWidth());
    EXPECT_EQ(8, arrow->GetTexture()->GetHeight());
    EXPECT_TRUE(arrow->GetTexture()->HasMipmaps());
}

TEST_F(HUDResources, MissingImagesGiveTheTestPattern)
{
    // The fixture removed both images, yet the HUD is still built and published.
    HUD hud;
    EXPECT_EQ(&hud, HUD::GetInstance());
    // Both the drawing object's white texture and the default cursor's texture fall back to the
    // same pattern.
    for (Renderer::ITexture* texture :
         {hud.GetGraphics()->GetWhiteTexture().Get(), hud.GetDefaultCursor()->GetTexture().Get()})
    {
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(256, texture->GetWidth());
        EXPECT_EQ(256, texture->GetHeight());
    }
}

TEST_F(SystemPointer, AskedForOnlyWhenTheMouseCrossesTheWindowEdge)
{
    HUD hud;
    // Cleared so that only calls made by the updates are compared, not the constructor's hide.
    input.source.visibilityCalls.clear();
    struct Step
    {
        int x, y;
        const char* calls; // after the update: S shown, H hidden
    };
    // The call string is never cleared in the loop, so each entry is everything seen so far: one S
    // on leaving the 800 by 600 window, nothing more while outside, one H on coming back, nothing
    // more inside; (400, 599) still counts as inside.
    const Step steps[] = {
        {400, 300, ""},   // inside: already hidden
        {120, 40, ""},    {-50, 300, "S"}, // left of the window
        {-60, 280, "S"},  {400, 700, "S"}, // still outside, above
        {400, 599, "SH"}, {0, 0, "SH"},    // back inside, to the corner
    };
    for (const Step& step : steps)
    {
        MoveMouse(step.x, step.y);
        hud.Update(0.016f);
        EXPECT_EQ(step.calls, input.source.visibilityCalls) << step.x << ", " << step.y;
        // The shown flag follows the last call made, and is false when there has been none.
        EXPECT_EQ(input.source.visibilityCalls.empty() ? false : input.source.visibilityCalls.back() == 'S',
                  hud.IsSystemCursorShown());
    }
}

TEST_F(SystemPointer, AfterClearShownAgainOnlyWhenTheMouseIsOutside)
{
    for (bool outside : {false, true})
    {
        SCOPED_TRACE(outside ? "outside" : "inside");
        HUD hud;
        // (-10, 300) is left of the window, so this update shows the system pointer.
        MoveMouse(-10, 300);
        hud.Update(0.016f);
        ASSERT_TRUE(hud.IsSystemCursorShown());
        input.source.visibilityCalls.clear();
        // Clear hides the system pointer at once, whatever the mouse position.
        hud.Clear();
        EXPECT_EQ("H", input.source.visibilityCalls);
        EXPECT_FALSE(hud.IsSystemCursorShown());
        MoveMouse(outside ? -10 : 10, 300);
        hud.Update(0.016f);
        // After Clear the HUD asks again on the next outside update ("HS"), while inside it stays
        // hidden and makes no further call.
        EXPECT_EQ(outside ? "HS" : "H", input.source.visibilityCalls);
    }
}

TEST_F(HUDCursor, DrawnTheFrameAfterItIsChosenWithTheImagesTopLeftAtTheMouse)
{
    HUD hud;
    MoveMouse(100, 100);
    EXPECT_EQ(0, Frame(hud)); // the default cursor is chosen here
    EXPECT_EQ(hud.GetDefaultCursor().Get(), hud.GetCursorManager()->GetCursor().Get());
    // Choosing happens in Update, after the frame's cursor draw was decided, so the first frame
    // draws nothing.
    EXPECT_EQ(0, recorder->Count("DrawIndexRange"));

    EXPECT_EQ(1, Frame(hud));
    ASSERT_EQ(1u, recorder->draws.size());
    const Testing::RecordingRenderer::Draw& draw = recorder->draws[0];
    EXPECT_EQ(4, draw.primitiveType);
    EXPECT_EQ(0, draw.first);
    // first 0 to last 5 is the range of the six indices of the quad's two triangles.
    EXPECT_EQ(5, draw.last);
    EXPECT_EQ(hud.GetDefaultCursor()->GetTexture().Get(), draw.texture0);
    EXPECT_EQ(Math::Color(1, 1, 1, 1), draw.color);
    // Mouse at (100, 100) and a 32-pixel image: x runs 100 to 132 and y 68 to 100, so the top-left
    // corner sits at the mouse in y-up coordinates.
    const float corners[12] = {100, 68, 0, 132, 68, 0, 132, 100, 0, 100, 100, 0};
    // The whole image is used, with v 0 at the bottom edge and 1 at the top.
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(corners[i], draw.vertices[i]) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(texCoords[i], draw.texCoords0[i]) << i;
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], draw.indices16[i]) << i;
    // Drawn with the drawing object's nearest-filtered image effect, in
    // front of everything.
    const SmartPointer<Engine::TextRenderContext>& context = hud.GetDefaultCursor()->GetRenderContext();
    EXPECT_EQ(hud.GetGraphics()->GetImageEffect().Get(), context->effect.Get());
    // The largest float depth puts the cursor in front of any other screen object.
    EXPECT_EQ(std::numeric_limits<float>::max(), context->depth);
    // Render drew and dropped the queued cursor, so nothing is left behind.
    EXPECT_EQ(0, QueuedScreenObjects());
}

TEST_F(HUDCursor, ClippedToTheDisplay)
{
    struct Case
    {
        int x, y;
        int draws;
        float left, bottom, right, top; // the drawn quad
        float u0, u1, v0, v1;           // its texture's edges
    };
    // The display is 800 by 600. At (790, 10) the quad 790..822 by -22..10 is cut to 790..800 by
    // 0..10, so u keeps 0..10/32 and v loses the bottom 22/32; at (799, 16) one pixel of width is
    // enough to draw, with v from 16/32 = 0.5.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                          // (0, -32) to (32, 0): nothing left
        {400, 300, 1, 400, 268, 432, 300, 0, 1, 0, 1},              // whole
        {790, 10, 1, 790, 0, 800, 10, 0, 10.0f / 32, 22.0f / 32, 1}, // right and bottom cut
        {799, 16, 1, 799, 0, 800, 16, 0, 1.0f / 32, 0.5f, 1},       // one pixel wide is kept
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        HUD hud;
        MoveMouse(c.x, c.y);
        // The first frame only chooses the cursor; the second draws it.
        Frame(hud);
        EXPECT_EQ(c.draws, Frame(hud));
        ASSERT_EQ(std::size_t(c.draws), recorder->draws.size());
        // Nothing drawn means nothing to compare.
        if (c.draws == 0)
            continue;
        const float* v = recorder->draws[0].vertices;
        const float* t = recorder->draws[0].texCoords0;
        const float corners[12] = {c.left, c.bottom, 0, c.right, c.bottom, 0, c.right, c.top, 0, c.left, c.top, 0};
        const float texCoords[8] = {c.u0, c.v0, c.u1, c.v0, c.u1, c.v1, c.u0, c.v1};
        for (int i = 0; i < 12; ++i)
            EXPECT_FLOAT_EQ(corners[i], v[i]) << i;
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(texCoords[i], t[i]) << i;
    }
}

TEST_F(HUDCursor, SwitchedOffDrawsOnceMoreThenNever)
{
    HUD hud;
    MoveMouse(100, 100);
    Frame(hud);
    EXPECT_EQ(1, Frame(hud));
    hud.ShowCursor(false);
    EXPECT_FALSE(hud.IsCursorVisible());
    // The cursor chosen in the previous frame is drawn once more, while this frame's update clears
    // the choice.
    EXPECT_EQ(1, Frame(hud)); // the cursor chosen by the frame before
    EXPECT_EQ(nullptr, hud.GetCursorManager()->GetCursor().Get());
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(0, Frame(hud));
    hud.ShowCursor(true);
    // Switched on again, the cursor is chosen in this frame and drawn only in the next.
    EXPECT_EQ(0, Frame(hud));
    EXPECT_EQ(1, Frame(hud));
}

TEST_F(HUDCursor, HeldButtonOverNoControlCapturesNothing)
{
    HUD hud;
    MoveMouse(100, 100);
    HoldLeftButton(true);
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame(hud);
        // With no forms there is no control under the mouse, so a held button neither hovers nor
        // captures anything.
        EXPECT_EQ(nullptr, hud.GetHoverControl());
        EXPECT_EQ(nullptr, hud.GetCaptureControl());
    }
    HoldLeftButton(false);
    Frame(hud);
    // Releasing the button leaves capture empty too.
    EXPECT_EQ(nullptr, hud.GetCaptureControl());
}
