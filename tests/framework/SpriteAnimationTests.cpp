// Sprite animations: how a sheet is cut into frames, what the engine
// animation starts with, the picture a frame shows, and the script table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "DrawableTestSupport.h"
#include "Lua_MethodTable.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteAnimation.h"
#include "Lumora_SpriteAnimationMethodTable.h"
#include "SceneTestSupport.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using DrawableTest::ResourceFile;
using Lumora::SpriteAnimation;

typedef DrawableTest::DrawableFixture SpriteAnimationSheet;

// Each case gives a sheet's size, its grid and how many delays it gets, then the frame size and
// the (column, row) of every frame the engine animation must hold, in order.
struct CutCase
{
    const char* label;
    int width;
    int height;
    int columns;
    int rows;
    int delays;
    int frameWidth;
    int frameHeight;
    std::vector<std::pair<int, int>> cells; // column, row of each frame
};

TEST_F(SpriteAnimationSheet, CutsTheSheetIntoCellsFromTheBottomLeft)
{
    // Worked cases: 100 / 3 columns gives 33-wide frames, so the last pixel column goes unused.
    // The frame count follows the delays, not the grid. A 2 x 2 grid with three delays leaves cell
    // (1, 1) unused. A 2 x 1 grid with three delays still gets a third frame, at (0, 1), a row the
    // grid lacks. Zero columns or negative rows give a 0 x 0 frame and no frames.
    const CutCase cases[] = {
        {"3 x 2 sheet", 96, 64, 3, 2, 6, 32, 32, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"remainder dropped", 100, 50, 3, 1, 3, 33, 50, {{0, 0}, {1, 0}, {2, 0}}},
        {"fewer delays than cells", 64, 64, 2, 2, 3, 32, 32, {{0, 0}, {1, 0}, {0, 1}}},
        {"more delays than cells", 64, 32, 2, 1, 3, 32, 32, {{0, 0}, {1, 0}, {0, 1}}},
        {"single cell", 20, 10, 1, 1, 1, 20, 10, {{0, 0}}},
        {"no columns", 64, 64, 0, 2, 3, 0, 0, {}},
        {"negative rows", 64, 64, 2, -1, 3, 0, 0, {}},
    };
    // Gives each case its own file name, so no case's sheet is reused by the next.
    int n = 0;
    for (const CutCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A solid colour is enough, since only sizes and cell positions are checked.
        const ResourceFile sheet("Animations\\SpriteAnimationCut" + std::to_string(n++) + ".png", c.width, c.height,
                                 DrawableTest::SolidImage(c.width, c.height, 10, 20, 30));
        SpriteAnimation::DelayVector delays;
        // Delays 0.1, 0.2, 0.3 and so on are distinct, so each frame's check shows that it took
        // the delay of its own index.
        for (int i = 0; i < c.delays; ++i)
            delays.push_back(0.1f * float(i + 1));
        SmartPointer<SpriteAnimation> animation(
            LUMORA_NEW SpriteAnimation(Core::String(sheet.Path()), c.columns, c.rows, delays));

        EXPECT_EQ(c.frameWidth, animation->GetFrameWidth());
        EXPECT_EQ(c.frameHeight, animation->GetFrameHeight());
        EXPECT_EQ(sheet.Path(), animation->GetTexturePath().ToStdString());
        const Engine::SpriteAnimation* engine = animation->GetEngineAnimation();
        ASSERT_NE(nullptr, engine);
        EXPECT_EQ(c.frameWidth, engine->GetFrameWidth());
        EXPECT_EQ(c.frameHeight, engine->GetFrameHeight());
        // Asserted, so the loop below never reads a frame index the engine animation lacks.
        ASSERT_EQ(c.cells.size(), engine->GetFramesCount());
        for (std::size_t i = 0; i < c.cells.size(); ++i)
        {
            const Engine::SpriteFrame frame = engine->GetFrame(std::uint32_t(i));
            EXPECT_EQ(c.cells[i].first, frame.column) << i;
            EXPECT_EQ(c.cells[i].second, frame.row) << i;
            EXPECT_EQ(delays[i], frame.delay) << i;
        }
        // The loop spans the whole animation: it starts at 0 and ends at the last frame, and an
        // animation with no frames has 0 for both ends.
        EXPECT_EQ(0, engine->GetLoopStartingFrame());
        EXPECT_EQ(c.cells.empty() ? 0 : int(c.cells.size()) - 1, engine->GetLoopEndingFrame());
    }
}

// Two animations of one path share the texture, while each keeps its own name.
TEST_F(SpriteAnimationSheet, OneSheetIsLoadedOnceAndTheNameReachesTheEngineAnimation)
{
    const ResourceFile sheet("Animations\\SpriteAnimationShared.png", 8, 8, DrawableTest::SolidImage(8, 8, 1, 2, 3));
    const SpriteAnimation::DelayVector delays = {0.5f};
    SmartPointer<SpriteAnimation> a(LUMORA_NEW SpriteAnimation(Core::String(sheet.Path()), 1, 1, delays));
    SmartPointer<SpriteAnimation> b(LUMORA_NEW SpriteAnimation(Core::String(sheet.Path()), 1, 1, delays));
    // Comparing the raw pointers shows that one texture object is shared, not two equal ones.
    EXPECT_EQ(a->GetEngineAnimation()->GetTexture().Get(), b->GetEngineAnimation()->GetTexture().Get());

    EXPECT_EQ("", a->GetName());
    a->SetName("Walk");
    EXPECT_EQ("Walk", a->GetName());
    EXPECT_EQ("Walk", a->GetEngineAnimation()->GetName());
    // The second animation keeps its empty name, so a name set on one animation never passes
    // through the shared texture.
    EXPECT_EQ("", b->GetName());
}

// Frames 0 to 2 of a 3 x 2 sheet show its lower half, frames 3 to 5 its
// upper half, as a sprite draws them.
class SpriteAnimationPicture : public DrawableTest::ViewFixture
{
};

TEST_F(SpriteAnimationPicture, TheFirstRowOfFramesShowsTheLowerHalfOfTheSheet)
{
    const std::uint8_t red[3] = {255, 0, 0};
    const std::uint8_t blue[3] = {0, 0, 255};
    // The picture has red in one half and blue in the other. The loop expects red for frames 0 to
    // 2 and blue for frames 3 to 5.
    const ResourceFile sheet("Animations\\SpriteAnimationHalves.png", 96, 64,
                             DrawableTest::HalvesImage(96, 64, red, blue));
    // Six delays, one for each cell of the 3 x 2 grid.
    const SpriteAnimation::DelayVector delays(6, 0.08f);
    Lumora::SpriteAnimationList list = {LUMORA_NEW SpriteAnimation(Core::String(sheet.Path()), 3, 2, delays)};
    SmartPointer<Lumora::Sprite> sprite(LUMORA_NEW Lumora::Sprite(list));
    // Added to the fixture's objects so that Draw renders it.
    objects->AddGameObject(sprite.Get());

    for (std::uint32_t frame = 0; frame < 6; ++frame)
    {
        sprite->SetCurrentFrameIndex(frame, false);
        Draw();
        // The frame's 32 x 32 cell is centred on the window's centre.
        const std::vector<int> expected = frame < 3 ? std::vector<int>{255, 0, 0} : std::vector<int>{0, 0, 255};
        // The sample is taken at the window's centre pixel, inside the 32 x 32 cell.
        EXPECT_EQ(expected, SceneTest::Snapshot(R()).At(400, 300)) << frame;
    }
}

// --- the script table -------------------------------------------------------

TEST(SpriteAnimationScriptTable, ListsItsMethodsInOrder)
{
    // SetName is listed twice. The last check shows that both entries run the same operation.
    const char* const names[] = {"SetName",
                                 "SetName",
                                 "GetName",
                                 "GetFrameWidth",
                                 "GetFrameHeight",
                                 "GetFramesCount",
                                 "GetFrameDelay",
                                 "SetLoopStartingFrame",
                                 "GetLoopStartingFrame",
                                 "SetLoopEndingFrame",
                                 "GetLoopEndingFrame"};
    const Lumora::Script::MethodTable& table = Lumora::Script::GetSpriteAnimationMethodTable();
    EXPECT_STREQ("SpriteAnimation", table.GetScriptName());
    // Asserted before the loop reads eleven entries.
    ASSERT_EQ(11u, table.GetCount());
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_STREQ(names[i], table.GetEntries()[i].name) << i;
    EXPECT_EQ(table.GetEntries()[0].operation, table.GetEntries()[1].operation);
}

class SpriteAnimationScript : public DrawableTest::DrawableFixture
{
protected:
    // A 96 x 64 sheet cut 3 x 2 gives six 32 x 32 frames. Each frame has a different delay, so a
    // read at the wrong index shows.
    SpriteAnimationScript()
        : sheet("Animations\\SpriteAnimationScript.png", 96, 64, DrawableTest::SolidImage(96, 64, 0, 0, 0))
    {
        const SpriteAnimation::DelayVector delays = {0.08f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
        animation = LUMORA_NEW SpriteAnimation(Core::String(sheet.Path()), 3, 2, delays);
        // Exposes the animation to the script as the global "animation".
        DrawableTest::SetGlobal(script.Get(), "animation", animation.Get());
    }

    // Returns the chunk's result as text; a failing chunk's text contains "error" (see the
    // string-argument check below).
    std::string Run(const char* code) { return DrawableTest::ScriptResult(script.Get(), code); }

    // Declared first, so the file is written before the body builds the animation from it. It is
    // also destroyed last, after the script state and the animation.
    ResourceFile sheet;
    ScriptTest::ScopedScriptState script;
    SmartPointer<SpriteAnimation> animation;
};

TEST_F(SpriteAnimationScript, MethodsReadAndWriteTheEngineAnimation)
{
    EXPECT_EQ("", Run("return animation:GetName()"));
    EXPECT_EQ("Run", Run("animation:SetName('Run'); return animation:GetName()"));
    EXPECT_EQ("Run", animation->GetEngineAnimation()->GetName());
    // SetName with no argument leaves the name as it was.
    EXPECT_EQ("Run", Run("animation:SetName(); return animation:GetName()"));
    EXPECT_EQ("32 32 6", Run("return animation:GetFrameWidth() .. ' ' .. animation:GetFrameHeight() .. ' ' .. "
                             "animation:GetFramesCount()"));

    EXPECT_EQ("0.25", Run("return animation:GetFrameDelay(1)"));
    // The index 1.9 is truncated to 1 and so reads 0.25, like index 1.
    EXPECT_EQ("0.25", Run("return animation:GetFrameDelay(1.9)"));
    // Index 6 (one past the last frame), a negative index or a missing index returns no values at
    // all, so select('#') counts 0.
    for (const char* outside : {"return select('#', animation:GetFrameDelay(6))",
                                "return select('#', animation:GetFrameDelay(-1))",
                                "return select('#', animation:GetFrameDelay())"})
        EXPECT_EQ("0", Run(outside)) << outside;
    // A string where the index belongs raises a script error instead of returning nothing.
    EXPECT_NE(std::string::npos, Run("return animation:GetFrameDelay('first')").find("error"));

    // 2.7 is truncated to frame 2, and the value reaches the engine animation too.
    EXPECT_EQ("2", Run("animation:SetLoopEndingFrame(2.7); return animation:GetLoopEndingFrame()"));
    EXPECT_EQ(2, animation->GetEngineAnimation()->GetLoopEndingFrame());
    EXPECT_EQ("1", Run("animation:SetLoopStartingFrame(1.2); return animation:GetLoopStartingFrame()"));
    EXPECT_EQ(1, animation->GetEngineAnimation()->GetLoopStartingFrame());
    // With no arguments both setters leave the loop at 1 to 2.
    EXPECT_EQ("1 2", Run("animation:SetLoopStartingFrame(); animation:SetLoopEndingFrame(); "
                         "return animation:GetLoopStartingFrame() .. ' ' .. animation:GetLoopEndingFrame()"));
}

} // namespace
