// Best-mode search, the full-screen switch of the adapter and the renderer's
// start in full screen, against display systems with mode lists of our own.

#include "RendererTestSupport.h"

#include "Renderer_Adapter.h"
#include "Renderer_Diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using Renderer::ModeRecord;

namespace
{
    // Formats a mode as width x height x colour bits @ rate. For example, {800, 600, 32, 75} gives
    // "800x600x32@75".
    std::string Describe(const ModeRecord& mode)
    {
        // 64 characters hold four unsigned values with three separators.
        char text[64];
        std::snprintf(text, sizeof(text), "%ux%ux%u@%u", mode.width, mode.height, mode.colorBits, mode.refreshRate);
        return text;
    }

    // Builds a fresh DisplayModes from the list SetStandardModes puts into a throwaway
    // RecordingDisplay, so each search case starts from the same list.
    Renderer::DisplayModes StandardModes()
    {
        RendererTest::RecordingDisplay display;
        RendererTest::SetStandardModes(display);
        Renderer::DisplayModes modes;
        modes.Build(display.modes);
        return modes;
    }

    // One search case: the mode asked for, and the mode FindBestMode must return.
    struct BestModeCase
    {
        ModeRecord request;
        ModeRecord expected;
    };

    class BestModeSearch : public ::testing::TestWithParam<BestModeCase>
    {
    };
}

TEST_P(BestModeSearch, PicksDepthThenResolutionThenRate)
{
    const BestModeCase& c = GetParam();
    // Zeroed so the failure message never shows garbage when the search fails.
    ModeRecord best = {0, 0, 0, 0};
    ASSERT_TRUE(StandardModes().FindBestMode(c.request, best)) << Describe(c.request);
    EXPECT_EQ(Describe(c.expected), Describe(best)) << "request " << Describe(c.request);
}

// Every case searches the same standard list. The expected modes show that depth, resolution and
// refresh rate are chosen in turn: an unlisted rate takes the highest listed one, and a request
// beyond every mode takes the largest.
INSTANTIATE_TEST_SUITE_P(
    StandardList, BestModeSearch,
    ::testing::Values(
        // No 85 Hz: the highest rate offered for the mode.
        BestModeCase{{800, 600, 32, 85}, {800, 600, 32, 75}},
        // The smallest depth not below the request, else the largest.
        BestModeCase{{800, 600, 24, 85}, {800, 600, 32, 75}},
        BestModeCase{{800, 600, 33, 85}, {800, 600, 32, 75}},
        BestModeCase{{800, 600, 16, 60}, {800, 600, 16, 60}},
        BestModeCase{{640, 480, 8, 50}, {640, 480, 16, 60}},
        // Width decides first: 810 is wider than 800.
        BestModeCase{{810, 500, 32, 60}, {1024, 768, 32, 60}},
        BestModeCase{{800, 700, 32, 60}, {1024, 768, 32, 60}},
        // Nothing large enough: the largest.
        BestModeCase{{2000, 2000, 32, 60}, {1024, 768, 32, 60}},
        BestModeCase{{1024, 768, 32, 61}, {1024, 768, 32, 75}}));

// At width 800, the 480-line mode is too short for 500 lines, so the next listed mode of that
// width, 600 lines, is chosen.
TEST(BestModeSearchLists, SameWidthTakesTheFirstTallEnough)
{
    Renderer::ModeRecordVector list;
    list.push_back(ModeRecord{800, 480, 32, 60});
    list.push_back(ModeRecord{800, 600, 32, 60});
    Renderer::DisplayModes modes;
    modes.Build(list);
    ModeRecord best;
    ASSERT_TRUE(modes.FindBestMode(ModeRecord{800, 500, 32, 60}, best));
    EXPECT_EQ("800x600x32@60", Describe(best));
}

// A lone mode with rate 0 is still returned for a request of 85 Hz and a smaller size. IsListed
// confirms the result is one of the built modes.
TEST(BestModeSearchLists, SingleModeWithoutRateIsChosen)
{
    Renderer::ModeRecordVector list;
    list.push_back(ModeRecord{1024, 768, 32, 0});
    Renderer::DisplayModes modes;
    modes.Build(list);
    ModeRecord best;
    ASSERT_TRUE(modes.FindBestMode(ModeRecord{800, 600, 32, 85}, best));
    EXPECT_EQ("1024x768x32@0", Describe(best));
    EXPECT_TRUE(modes.IsListed(best));
}

// With nothing listed, the search fails and leaves the output record exactly as it was.
TEST(BestModeSearchLists, EmptyListHasNoBestMode)
{
    Renderer::DisplayModes modes;
    modes.Build(Renderer::ModeRecordVector());
    ModeRecord best = {1, 2, 3, 4};
    EXPECT_FALSE(modes.FindBestMode(ModeRecord{800, 600, 32, 85}, best));
    EXPECT_EQ("1x2x3@4", Describe(best));
}

// The report groups resolutions under ascending colour depths and lists rates in ascending order.
// Here 75 is built before 60, yet the report shows "60 75".
TEST(DisplayModeReport, ListsDepthsResolutionsAndRates)
{
    Renderer::ModeRecordVector list;
    list.push_back(ModeRecord{800, 600, 32, 75});
    list.push_back(ModeRecord{800, 600, 32, 60});
    list.push_back(ModeRecord{640, 480, 16, 60});
    Renderer::DisplayModes modes;
    modes.Build(list);

    const std::string path = RendererTest::TemporaryPath("modes.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    modes.WriteReport(file);
    std::fclose(file);

    file = std::fopen(path.c_str(), "r");
    ASSERT_NE(nullptr, file);
    char buffer[512] = {};
    // One byte is held back, so the buffer stays zero-terminated even when the report fills it.
    const std::size_t length = std::fread(buffer, 1, sizeof(buffer) - 1, file);
    std::fclose(file);
    // The temporary file is removed before the comparison, so a failed expectation leaves no file
    // behind.
    std::remove(path.c_str());
    EXPECT_EQ(std::string("Color Bits    Resolution    Refresh Rates\n"
                          "==========    ==========    =============\n"
                          "16\n"
                          "              640 X  480    60 \n"
                          "32\n"
                          "              800 X  600    60 75 \n"),
              std::string(buffer, length));
}

// The adapter's switch, with a recording display behind it.
class AdapterSwitch : public ::testing::Test
{
protected:
    // Every test starts from the standard mode list and a 1024x768x32@60 desktop. Tests adjust
    // these display fields before calling MakeAdapter.
    AdapterSwitch()
    {
        RendererTest::SetStandardModes(display);
        display.desktop = ModeRecord{1024, 768, 32, 60};
    }

    // Each call replaces the AdapterUser, then requests 800x600x32 at 85 Hz. The standard list
    // answers that request with 800x600x32@75.
    Renderer::Adapter& MakeAdapter()
    {
        user.reset(new Renderer::AdapterUser);
        Renderer::Adapter& adapter = *user->Get();
        adapter.SetDisplayRequest(800, 600, 32, 85);
        return adapter;
    }

    RendererTest::RecordingDisplay display;
    std::unique_ptr<Renderer::AdapterUser> user;
};

// A second full-screen call adds no second change, and a second windowed call adds no second
// restore.
TEST_F(AdapterSwitch, SwitchesOnceAndRestoresOnce)
{
    Renderer::Adapter& adapter = MakeAdapter();
    EXPECT_EQ("1024x768x32@60", Describe(adapter.GetDesktopMode()));
    ASSERT_TRUE(adapter.CanSetBestMode());

    adapter.SetFullScreen(true);
    adapter.SetFullScreen(true);
    ASSERT_EQ(1u, display.changes.size());
    EXPECT_EQ("800x600x32@75", Describe(display.changes[0]));
    EXPECT_TRUE(adapter.IsDisplayModeChanged());

    adapter.SetFullScreen(false);
    adapter.SetFullScreen(false);
    EXPECT_EQ(1, display.restores);
    EXPECT_FALSE(adapter.IsDisplayModeChanged());
}

// When the best mode already is the desktop mode, nothing is switched, so there is nothing to
// restore.
TEST_F(AdapterSwitch, BestModeEqualToDesktopNeedsNoSwitch)
{
    display.desktop = ModeRecord{800, 600, 32, 75};
    Renderer::Adapter& adapter = MakeAdapter();
    ASSERT_TRUE(adapter.CanSetBestMode());
    adapter.SetFullScreen(true);
    EXPECT_TRUE(display.changes.empty());
    EXPECT_FALSE(adapter.IsDisplayModeChanged());
    adapter.SetFullScreen(false);
    EXPECT_EQ(0, display.restores);
}

// The refused change is still recorded as an attempt. Because the adapter is not marked as
// changed, leaving full screen does not restore.
TEST_F(AdapterSwitch, RefusedSwitchLeavesTheMarkClear)
{
    display.acceptChange = false;
    Renderer::Adapter& adapter = MakeAdapter();
    adapter.SetFullScreen(true);
    EXPECT_EQ(1u, display.changes.size());
    EXPECT_FALSE(adapter.IsDisplayModeChanged());
    adapter.SetFullScreen(false);
    EXPECT_EQ(0, display.restores);
}

// The mark stays set after the restore fails, and it keeps the next full-screen call from
// switching again.
TEST_F(AdapterSwitch, FailedRestoreKeepsTheMarkAndBlocksAnotherSwitch)
{
    display.acceptRestore = false;
    Renderer::Adapter& adapter = MakeAdapter();
    adapter.SetFullScreen(true);
    adapter.SetFullScreen(false);
    EXPECT_TRUE(adapter.IsDisplayModeChanged());
    adapter.SetFullScreen(true);
    EXPECT_EQ(1u, display.changes.size());
}

// With no modes listed, no best mode exists and going full screen changes nothing.
TEST_F(AdapterSwitch, EmptyListCannotSetAMode)
{
    display.modes.clear();
    Renderer::Adapter& adapter = MakeAdapter();
    EXPECT_FALSE(adapter.CanSetBestMode());
    adapter.SetFullScreen(true);
    EXPECT_TRUE(display.changes.empty());
}

// Both users get the same adapter that GetAdapter returns, and the user count reflects both.
TEST_F(AdapterSwitch, UsersShareOneAdapter)
{
    Renderer::AdapterUser first;
    Renderer::AdapterUser second;
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first.Get(), Renderer::GetAdapter());
    EXPECT_EQ(2, Renderer::AdapterUser::GetUserCount());
}

// A full-screen request with an empty mode list falls back to a window.
TEST_F(AdapterSwitch, RendererStartsWindowedWhenNoModeIsListed)
{
    display.modes.clear();
    RendererTest::GLWindow gl(320, 240, true);
    EXPECT_FALSE(gl.renderer->GetDisplayMode().fullScreen);
    EXPECT_TRUE(display.changes.empty());
}

// When the only listed mode equals the desktop mode, full screen is kept without any mode change.
TEST_F(AdapterSwitch, RendererKeepsFullScreenWithoutModeChangeOnTheDesktopMode)
{
    display.modes.clear();
    display.modes.push_back(ModeRecord{1024, 768, 32, 0});
    display.desktop = ModeRecord{1024, 768, 32, 0};
    RendererTest::GLWindow gl(320, 240, true);
    EXPECT_TRUE(gl.renderer->GetDisplayMode().fullScreen);
    EXPECT_TRUE(display.changes.empty());
    EXPECT_FALSE(Renderer::GetAdapter()->IsDisplayModeChanged());
}

// The inner scope makes the window's destruction, and so the restore, happen before the restore
// count is checked.
TEST_F(AdapterSwitch, RendererSwitchesAtStartAndRestoresAtTheEnd)
{
    {
        RendererTest::GLWindow gl(800, 600, true);
        EXPECT_TRUE(gl.renderer->GetDisplayMode().fullScreen);
        ASSERT_EQ(1u, display.changes.size());
        // The request keeps the desktop's 60 Hz, which the display lists.
        EXPECT_EQ("800x600x32@60", Describe(display.changes[0]));
    }
    EXPECT_EQ(1, display.restores);
}

// Only the width and height are given. Rate and colour depth come from the desktop; depth 24,
// stencil 8 and the other fields take fixed defaults.
TEST_F(AdapterSwitch, DisplayModeTakesRateAndDepthFromTheDesktop)
{
    display.desktop = ModeRecord{1280, 1024, 16, 72};
    Renderer::DisplayMode mode(800, 600);
    EXPECT_EQ(800u, mode.width);
    EXPECT_EQ(600u, mode.height);
    EXPECT_EQ(72u, mode.refreshRate);
    EXPECT_EQ(16u, mode.colorBits);
    EXPECT_EQ(24u, mode.depthBits);
    EXPECT_EQ(8u, mode.stencilBits);
    EXPECT_EQ(0u, mode.sampleCount);
    EXPECT_EQ(nullptr, mode.window);
    EXPECT_FALSE(mode.fullScreen);
    EXPECT_FALSE(mode.verticalSync);
}
