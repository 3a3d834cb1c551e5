// The game's screens as a player sees them, taken by the capture runner:
// each one drawn (not one flat colour) and each one different from the one
// before. With LUMORA_CAPTURE_GALLERY set they are also written, downscaled,
// into that folder (the gallery's screens).

#include <gtest/gtest.h>

#include "CaptureRunner.h"
#include "Duskvale_GameState.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Sprite.h"
#include "Lumora_Text.h"

#include "PAL_FileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{

// Level kinds of the factory.
constexpr std::uint32_t kSplash = 0;
constexpr std::uint32_t kTitle = 1;
constexpr std::uint32_t kLevel1 = 2;
constexpr std::uint32_t kLevel2 = 3;
constexpr std::uint32_t kCutscene = 10;
constexpr std::uint32_t kCredits = 11;
constexpr std::uint32_t kLevel8 = 12;

using ScreenTest::ChangedShare;
using ScreenTest::DistinctColours;
using ScreenTest::Shot;

// Whether the level geometry (the layers' collision files) is in the tree:
// without it nothing holds the player up, he never stands idle, and Escape
// opens no menu in front of him.
bool HasLevelGeometry()
{
    struct stat info;
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Layers Collisions";
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Checks the shots in order and, with LUMORA_CAPTURE_GALLERY set, writes them.
void CheckAndKeep(const std::vector<Capture::Shot>& shots, std::size_t expected)
{
    ASSERT_EQ(expected, shots.size());
    const char* gallery = std::getenv("LUMORA_CAPTURE_GALLERY");
    for (std::size_t i = 0; i < shots.size(); ++i)
    {
        const Capture::Shot& shot = shots[i];
        SCOPED_TRACE(shot.name);
        EXPECT_GT(DistinctColours(shot), 16u);
        if (i > 0)
        {
            EXPECT_GT(ChangedShare(shots[i - 1], shot), 0.01) << "same as " << shots[i - 1].name;
        }
        if (gallery != nullptr && *gallery != '\0')
        {
            EXPECT_TRUE(ScreenTest::WritePng(shot, std::string(gallery) + "/" + shot.name + ".png", 400));
        }
    }
}

void Append(std::vector<Capture::Shot>& all, const Capture::Script& script)
{
    for (Capture::Shot& shot : Capture::Run(script))
        all.push_back(std::move(shot));
}

TEST(Screens, EveryScreenIsDrawnAndDiffersFromTheOneBefore)
{
    using namespace Capture;
    std::vector<Shot> shots;
    Append(shots, Script(kSplash)
                      .Shoot(60, "splash-logo-1")
                      .Shoot(240, "splash-logo-2")
                      .Shoot(420, "splash-logo-3")
                      .Shoot(600, "splash-line"));
    Append(shots, Script(kTitle).Shoot(120, "title-hint"));
    Append(shots, Script(kLevel1).Shoot(30, "level1-start"));
    Append(shots, Script(kLevel2).Shoot(30, "level2"));
    Append(shots, Script(kCutscene).Shoot(240, "cutscene"));
    Append(shots, Script(kCredits).Shoot(600, "credits"));
    CheckAndKeep(shots, 9u);
}

// The screens in front of a player who stands: the main menu, the lady, the
// pause menu, the options box over it and the menus' confirmation questions.
TEST(Screens, MenusAndTheLadyInFrontOfTheStandingPlayer)
{
    if (!HasLevelGeometry())
        GTEST_SKIP() << "no level geometry in the tree: the player cannot stand";
    using namespace Capture;
    std::vector<Shot> shots;
    Append(shots, Script(kTitle).Tap(KeyEscape, 150).Shoot(240, "title-menu"));
    Append(shots, Script(kLevel1)
                      // The way to the lady is long: the player is set down a
                      // few steps before her.
                      .OnFrame([](int frame, Lumora::Game&) {
                          if (frame != 100)
                              return;
                          if (Lumora::GameObject* man = FindObject<Lumora::GameObject>("man"))
                          {
                              man->SetOldPosition(Math::Vector2D(760.0f, -118.0f));
                              man->SetPosition(760.0f, -118.0f);
                          }
                      })
                      .Shoot(220, "level1-lady"));
    Append(shots, Script(kLevel1)
                      .Tap(KeyEscape, 90)
                      .Shoot(140, "pause-menu")
                      .Tap(KeyDown, 150)
                      .Tap(KeyDown, 160)
                      .Tap(KeyDown, 170)
                      .Tap(KeyEnter, 180)
                      .Shoot(230, "options-box"));
    // The confirmation questions: "quit" on the title's menu (up from the
    // first item) and in the pause menu (down from the first).
    Append(shots, Script(kTitle).Tap(KeyEscape, 150).Tap(KeyUp, 220).Tap(KeyEnter, 240).Shoot(390, "title-question"));
    Append(shots,
           Script(kLevel1).Tap(KeyEscape, 90).Tap(KeyDown, 150).Tap(KeyEnter, 160).Shoot(310, "pause-question"));
    CheckAndKeep(shots, 6u);
}

// A box of the screen, in pixels from the top left, right and bottom outside.
struct Area
{
    int left, top, right, bottom;
};

// The box round the pixels of a part of the screen (the whole screen unless
// given) in which two shots differ by more than a few steps; empty
// (right <= left) when none do.
Area DifferingArea(const Shot& a, const Shot& b, Area within = {0, 0, 1 << 16, 1 << 16})
{
    Area area{a.width, a.height, 0, 0};
    for (int y = std::max(within.top, 0); y < std::min(within.bottom, a.height); ++y)
        for (int x = std::max(within.left, 0); x < std::min(within.right, a.width); ++x)
        {
            const std::uint8_t* p = &a.rgb[(std::size_t(y) * a.width + x) * 3];
            const std::uint8_t* q = &b.rgb[(std::size_t(y) * b.width + x) * 3];
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 12)
                continue;
            area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1),
                    std::max(area.bottom, y + 1)};
        }
    return area;
}

// The largest difference of one colour channel between two shots in a box.
int LargestDifference(const Shot& a, const Shot& b, const Area& area)
{
    int largest = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, a.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, a.width); ++x)
            for (int c = 0; c < 3; ++c)
            {
                const std::size_t i = (std::size_t(y) * a.width + x) * 3 + c;
                largest = std::max(largest, std::abs(a.rgb[i] - b.rgb[i]));
            }
    return largest;
}

// Shows or hides the first object of each name in the current level.
void SetVisible(const std::vector<const char*>& names, bool visible)
{
    for (const char* name : names)
        if (Lumora::GameObject* object = FindObject<Lumora::GameObject>(name))
            object->SetVisible(visible);
}

// An open menu's own art hides what lies under it. The options box over the
// pause menu: its panel the same whether the pause menu's items are there or
// not. A confirmation question: its text (where the shot with the question
// differs from the one without) crosses no item of its menu (where the shot
// differs from the one with the items put away), and stands out bright.
TEST(Screens, MenusHideWhatLiesUnderThem)
{
    if (!HasLevelGeometry())
        GTEST_SKIP() << "no level geometry in the tree: the player cannot stand";
    using namespace Capture;
    const std::vector<const char*> pauseItems = {"resume", "quit", "restart", "options"};
    {
        SCOPED_TRACE("options box");
        const std::vector<Shot> shots = Capture::Run(Script(kLevel1)
                                                .Tap(KeyEscape, 90)
                                                .Tap(KeyDown, 150)
                                                .Tap(KeyDown, 160)
                                                .Tap(KeyDown, 170)
                                                .Tap(KeyEnter, 180)
                                                .Shoot(230, "options-box")
                                                .OnFrame([&](int frame, Lumora::Game&) {
                                                    if (frame == 231)
                                                        SetVisible(pauseItems, false);
                                                })
                                                .Shoot(233, "options-box-alone"));
        ASSERT_EQ(2u, shots.size());
        // The panel: 360 x 400 about the middle of the screen, within its frame.
        const Area panel{400 - 180 + 12, 300 - 200 + 12, 400 + 180 - 12, 300 + 200 - 12};
        EXPECT_LE(LargestDifference(shots[0], shots[1], panel), 3);
    }
    const struct
    {
        const char* what;
        std::uint32_t level;
        int open, down, enter;
        std::vector<const char*> items;
    } questions[] = {
        {"title", kTitle, 150, 220, 240, {"fullscreen", "mute", "credits", "quit"}},
        {"pause menu", kLevel1, 90, 150, 160, pauseItems},
        // Level eight builds its menu group and its question's caption
        // elsewhere than every other play level.
        {"pause menu, level eight", kLevel8, 90, 150, 160, pauseItems},
    };
    for (const auto& q : questions)
    {
        SCOPED_TRACE(q.what);
        Script script(q.level);
        script.Tap(KeyEscape, q.open);
        // Up from the first item wraps round to "quit" on the title.
        script.Tap(q.level == kTitle ? KeyUp : KeyDown, q.down);
        script.Tap(KeyEnter, q.enter);
        const int shot = q.enter + 150;
        const std::vector<const char*> items = q.items;
        script.Shoot(shot, "question")
            .OnFrame([shot, items](int frame, Lumora::Game&) {
                // The player goes on with his idle animation under the menu,
                // and level eight's stands behind its panel: he is kept out
                // of the three shots.
                if (frame == shot - 2)
                    SetVisible({"man"}, false);
                if (frame == shot + 1)
                    SetVisible(items, false);
                if (frame == shot + 4)
                {
                    SetVisible(items, true);
                    SetVisible({"menucaption"}, false);
                }
            })
            .Shoot(shot + 3, "question-alone")
            .Shoot(shot + 6, "items-alone");
        const std::vector<Shot> shots = Capture::Run(script);
        ASSERT_EQ(3u, shots.size());
        const Area text = DifferingArea(shots[0], shots[2]);
        ASSERT_GT(text.right - text.left, 100) << "no question on the screen";
        ASSERT_GT(text.bottom - text.top, 20) << "no question on the screen";
        const Area around{text.left - 3, text.top - 3, text.right + 3, text.bottom + 3};
        EXPECT_LE(LargestDifference(shots[0], shots[1], around), 10)
            << "an item under the question " << text.left << "," << text.top << " to " << text.right << ","
            << text.bottom;
        // Readable: its yellow letters bright over a dark ground.
        int letters = 0, ground = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x)
            {
                const std::uint8_t* p = &shots[0].rgb[(std::size_t(y) * shots[0].width + x) * 3];
                letters += p[0] > 180 && p[1] > 180 && p[2] < 120;
                ground += p[0] + p[1] + p[2] < 120;
            }
        EXPECT_GT(letters, 300);
        EXPECT_GT(ground, (text.right - text.left) * (text.bottom - text.top) / 2);
    }
}

// A menu's question stands inside the panel it is asked in: every pixel its
// letters light (where a shot with the question differs from the next
// frame's, drawn without it) lies inside the panel's inner frame line. The
// question is shot typed out, at four points of its cursor's blink (51
// frames, 26 of them lit), so that one shot has the cursor after the longest
// line. The level's own caption, which blinks too, and its flickering veil
// are kept out of every shot.
TEST(Screens, MenuQuestionsStandInsideTheirPanels)
{
    if (!HasLevelGeometry())
        GTEST_SKIP() << "no level geometry in the tree: the player cannot stand";
    using namespace Capture;
    const struct
    {
        const char* what;
        std::uint32_t level;
        int open;
        int key; // to "quit": up from the main menu's first item, down from the pause menu's
        int choose;
        int enter;
    } questions[] = {
        {"main menu", kTitle, 150, KeyUp, 220, 240},
        {"pause menu, level one", kLevel1, 90, KeyDown, 150, 160},
        {"pause menu, level eight", kLevel8, 90, KeyDown, 150, 160},
    };
    for (const auto& q : questions)
    {
        SCOPED_TRACE(q.what);
        Script script(q.level);
        script.Tap(KeyEscape, q.open).Tap(q.key, q.choose).Tap(KeyEnter, q.enter);
        // Two frames a letter: every question is typed out 120 frames on.
        const int first = q.enter + 120;
        std::vector<int> asked;
        for (int i = 0; i < 4; ++i)
        {
            const int frame = first + 13 * i;
            asked.push_back(frame);
            script.Shoot(frame, "question").Shoot(frame + 1, "without");
        }
        bool cursorShot = false;
        // The panel's inner frame line lies 9 units inside its outline; the
        // letters' pixels lie beyond it, 10 in or more.
        Area inside{};
        script.OnFrame([&](int frame, Lumora::Game&) {
            SetVisible({"caption", "flicker"}, false);
            const bool isAsked = std::find(asked.begin(), asked.end(), frame) != asked.end();
            if (isAsked)
            {
                if (const Lumora::Text* caption = FindObject<Lumora::Text>("menucaption"))
                {
                    const std::string text = caption->GetText().c_str();
                    cursorShot = cursorShot || (!text.empty() && text.back() == '|');
                }
                if (const Lumora::Sprite* panel = FindObject<Lumora::Sprite>("pause"))
                {
                    const std::uint32_t animation = panel->GetCurrentAnimationIndex();
                    const float halfWidth = 0.5f * float(panel->GetFrameWidth(animation)) - 10.0f;
                    const float halfHeight = 0.5f * float(panel->GetFrameHeight(animation)) - 10.0f;
                    const float x = 400.0f + panel->GetPositionX();
                    const float y = 300.0f - panel->GetPositionY();
                    inside = {int(std::ceil(x - halfWidth * panel->GetScaleX())),
                              int(std::ceil(y - halfHeight * panel->GetScaleY())),
                              int(std::floor(x + halfWidth * panel->GetScaleX())),
                              int(std::floor(y + halfHeight * panel->GetScaleY()))};
                }
            }
            // What the hook changes shows in the next frame drawn.
            if (isAsked)
                SetVisible({"menucaption"}, false);
            else if (std::find(asked.begin(), asked.end(), frame - 1) != asked.end())
                SetVisible({"menucaption"}, true);
        });
        const std::vector<Shot> shots = Capture::Run(script);
        ASSERT_EQ(8u, shots.size());
        EXPECT_TRUE(cursorShot) << "no shot with the cursor";
        ASSERT_GT(inside.right - inside.left, 300) << "no panel";
        for (std::size_t i = 0; i < shots.size(); i += 2)
        {
            SCOPED_TRACE(shots[i].frame);
            const Area lit = DifferingArea(shots[i], shots[i + 1]);
            ASSERT_GT(lit.right - lit.left, 100) << "no question on the screen";
            EXPECT_GE(lit.left, inside.left);
            EXPECT_GE(lit.top, inside.top);
            EXPECT_LE(lit.right, inside.right);
            EXPECT_LE(lit.bottom, inside.bottom);
        }
    }
}

// The title's rights line at the foot of the screen: no ornament of its plate
// and no rule of the picture behind it crosses its letters. Where, in the
// screen's lowest 40 rows, the shot with the line differs from the one
// without, the one without is dark. (The flickering veil is put away for
// both.)
TEST(Screens, TheTitlesRightsLineIsClearOfOrnamentAndRule)
{
    using namespace Capture;
    const std::vector<Shot> shots = Capture::Run(Script(kTitle)
                                                     .OnFrame([](int frame, Lumora::Game&) {
                                                         if (frame == 110)
                                                             SetVisible({"flicker"}, false);
                                                         if (frame != 121)
                                                             return;
                                                         if (Lumora::Text* text = FindObject<Lumora::Text>("copyright"))
                                                             text->SetVisible(false);
                                                     })
                                                     .Shoot(120, "title")
                                                     .Shoot(123, "title-without-rights"));
    ASSERT_EQ(2u, shots.size());
    const Area line = DifferingArea(shots[0], shots[1], {0, 560, 800, 600});
    ASSERT_GT(line.right - line.left, 150) << "no rights line";
    int brightest = 0;
    for (int y = line.top; y < line.bottom; ++y)
        for (int x = line.left; x < line.right; ++x)
        {
            const std::uint8_t* p = &shots[1].rgb[(std::size_t(y) * shots[1].width + x) * 3];
            brightest = std::max({brightest, int(p[0]), int(p[1]), int(p[2])});
        }
    EXPECT_LE(brightest, 48) << "under the rights line " << line.left << "," << line.top << " to " << line.right
                             << "," << line.bottom;
}

} // namespace
