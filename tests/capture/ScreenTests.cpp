// The game's screens as a player sees them, taken by the capture runner:
// each one drawn (not one flat colour) and each one different from the one
// before. With LUMORA_CAPTURE_GALLERY set they are also written, downscaled,
// into that folder (the gallery's screens).

#include <gtest/gtest.h>

#include "CaptureRunner.h"
#include "Duskvale_GameState.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"

#include "PAL_FileSystem.h"

#include <sys/stat.h>

#include <cstdlib>
#include <set>

namespace
{

// Level kinds of the factory.
constexpr std::uint32_t kSplash = 0;
constexpr std::uint32_t kTitle = 1;
constexpr std::uint32_t kLevel1 = 2;
constexpr std::uint32_t kLevel2 = 3;
constexpr std::uint32_t kCutscene = 10;
constexpr std::uint32_t kCredits = 11;

using ScreenTest::ChangedShare;
using ScreenTest::DistinctColours;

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
// pause menu and the options box over it.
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
    CheckAndKeep(shots, 4u);
}

} // namespace
