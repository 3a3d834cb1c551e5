// The cutscene's pages and the credits' scroll, run through the real game
// at 60 frames per second: page lengths, Escape, the ending picture, the
// music fade and the hand-over to the credits; the credits' speed, fade and
// return to the title, with and without Escape.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Duskvale_CreditsScreen.h"
#include "Duskvale_Cutscene.h"
#include "Duskvale_GUIText.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Text.h"
#include "Physics_MassProperties.h"
#include "StoryLevelSupport.h"

namespace
{
using namespace StoryTest;

class CutsceneTest : public StoryFixture
{
protected:
    void SetUp() override
    {
        StartStory<Cutscene>(10, [](Content& parts) {
            Put(*parts.frame.hud, LUMORA_NEW Lumora::Text("", ""), "skip", Math::Vector2D(0.0f, 0.0f));
            Put(parts.World(), LUMORA_NEW Lumora::Sprite(Sheets(16, 16)), "ending", Math::Vector2D(0.0f, 0.0f))
                ->SetOpacity(0.0f);
            GiveJukeBox(*parts.level, 40.0);
        });
        FindObject<GUICaption>("caption")->SetVisible(false);
    }
    Cutscene* Scene() const { return Current<Cutscene>(); }
    std::string Page() const { return Scene()->movementSM->GetCurrentStateName().ToStdString(); }

    // Frames until the page changes (at most `limit`), and the new page.
    int FramesOnPage(int limit = 400)
    {
        const std::string page = Page();
        int frames = 0;
        while (Scene() != nullptr && Page() == page && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(CutsceneTest, PagesComeInOrderAndLastTheirTimes)
{
    Step();
    ASSERT_EQ("FILE", Page());
    EXPECT_TRUE(FindObject<GUICaption>("caption")->GetVisible());
    EXPECT_EQ("PATIENT REPORT #1120:", FindObject<GUICaption>("caption")->fullText.ToStdString());

    struct Expected
    {
        const char* page;
        int frames;
        const char* text;
    };
    const Expected pages[] = {
        {"FILE", 300, nullptr},
        {"PATIENT", 180, Duskvale::CutscenePatientText},
        {"VESK", 180, "VESK NO:\nK107"},
        {"VICTIM", 180, "DETAILS:\nVICTIM OF HIT AND RUN INCIDENT"},
        {"SYMPTOM", 180, "SYMPTOMS:\nSEVERE HEAD TRAUMA,\nCOMATOSE"},
        {"NOK", 180, Duskvale::CutsceneNextOfKinText},
        {"STATUS", 300, "CURRENT STATUS OF PATIENT:\n........................................."},
    };
    float highestEnding = 0.0f;
    float gainBefore = 0.0f;
    for (const Expected& expected : pages)
    {
        SCOPED_TRACE(expected.page);
        ASSERT_EQ(expected.page, Page());
        if (expected.text != nullptr)
        {
            EXPECT_EQ(expected.text, FindObject<GUICaption>("caption")->fullText.ToStdString());
        }
        const std::string page = Page();
        int frames = 0;
        while (Page() == page && frames < 400)
        {
            gainBefore = Scene()->GetJukeBox()->GetCurrentGain();
            Step();
            ++frames;
            highestEnding = std::max(highestEnding, FindObject<Lumora::GameObject>("ending")->GetOpacity());
        }
        EXPECT_NEAR(expected.frames, frames, 1);
    }
    EXPECT_FALSE(FindObject<Lumora::Text>("skip")->GetVisible());
    EXPECT_NEAR(0.8f, highestEnding, 0.006f);
    EXPECT_LE(highestEnding, 0.805f);

    // STATUS's exit fades the music to 0 over 2 s. Its 40 s track plays by
    // the frames' time, so it still plays 25 s in.
    ASSERT_EQ("END", Page());
    EXPECT_FLOAT_EQ(0.0f, Scene()->GetJukeBox()->GetMusicVolume());
    EXPECT_GT(gainBefore, 0.5f);
    EXPECT_NEAR(-gainBefore / 2.0f, Scene()->GetJukeBox()->GetFadeInRate(), 1e-4f);

    // The caption fades 0.01 a frame; the credits follow once it is gone,
    // and the ending picture is back at 0 by then.
    int frames = 0;
    while (LevelIndex() == 10 && frames < 300)
    {
        EXPECT_EQ("END", Page());
        Step();
        ++frames;
        if (Scene() != nullptr && frames > 80)
        {
            EXPECT_FLOAT_EQ(0.0f, FindObject<Lumora::GameObject>("ending")->GetOpacity());
        }
    }
    EXPECT_EQ(11, LevelIndex());
    EXPECT_NEAR(100, frames, 3);
}

TEST_F(CutsceneTest, EscapeMovesOnAPageButNeverSkipsStatus)
{
    Step();
    const std::vector<std::string> order = {"PATIENT", "VESK", "VICTIM", "SYMPTOM", "NOK", "STATUS"};
    for (const std::string& next : order)
    {
        Step({VkEscape});
        Step();
        EXPECT_EQ(next, Page());
    }
    // STATUS still lasts its 5 s; Escape there does nothing.
    Step({VkEscape});
    Step();
    EXPECT_EQ("STATUS", Page());
    EXPECT_NEAR(300 - 3, FramesOnPage(), 2);
    EXPECT_EQ("END", Page());
    Step({VkEscape});
    Step();
    EXPECT_EQ("END", Page());
}

TEST_F(CutsceneTest, ASavedCutsceneComesBackOnItsPageWithItsTimers)
{
    Step();
    Step({VkEscape});
    Steps(40);
    ASSERT_EQ("PATIENT", Page());
    Core::MemoryFile file;
    Scene()->Save(&file);
    ASSERT_FALSE(file.HasError());
    Core::SmartPointer<Cutscene> loaded(LUMORA_NEW Cutscene);
    Core::MemoryFile in(file.GetData(), file.GetSize());
    loaded->Load(&in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ("PATIENT", loaded->movementSM->GetCurrentStateName().ToStdString());
    EXPECT_FLOAT_EQ(Scene()->movementSM->GetTimeInState(), loaded->movementSM->GetTimeInState());
    const auto& transitions = loaded->movementSM->GetStates()[3]->transitions;
    ASSERT_EQ(1u, transitions.size());
    EXPECT_FLOAT_EQ(Scene()->movementSM->GetStates()[3]->transitions[0].elapsed, transitions[0].elapsed);
    EXPECT_FALSE(loaded->movementSM->IsFirstUpdate());
    loaded->Unload();
}

// --- credits ----------------------------------------------------------------------

const int kPictureHeight = 200;

class CreditsTest : public StoryFixture
{
protected:
    void StartCredits(bool withPicture = true)
    {
        StartStory<CreditsScreen>(11, [withPicture](Content& parts) {
            GiveJukeBox(*parts.level, 10.0);
            // Full volume from the start, so that the fade's rate shows its time.
            parts.level->GetJukeBox()->SetMusicVolume(1.0f, 0.0f);
            if (!withPicture)
                return;
            Lumora::Sprite* picture = LUMORA_NEW Lumora::Sprite(Sheets(32, kPictureHeight));
            picture->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 0.0f, Math::Vector2D()), 0);
            Put(parts.World(), picture, "credits", Math::Vector2D(0.0f, 0.0f));
        });
    }
    CreditsScreen* Screen() const { return Current<CreditsScreen>(); }
    float PictureY() const { return FindObject<Lumora::Sprite>("credits")->GetPositionY(); }
};

TEST_F(CreditsTest, ThePictureScrollsFadesTheMusicAtHalfAndLeavesForTheTitle)
{
    struct Case
    {
        int escapeAtFrame; // -1: never
        float speed;       // units per second
        float fadeTime;
    };
    // Escape before the fade: faster and a shorter fade; after it: faster only.
    for (const Case& c : {Case{-1, 127.5f, 2.0f}, Case{5, 375.0f, 1.0f}, Case{-2, 375.0f, 2.0f}})
    {
        SCOPED_TRACE(c.escapeAtFrame);
        StartCredits();
        ASSERT_FLOAT_EQ(8.5f, Screen()->scrollSpeed);
        ASSERT_FALSE(Screen()->fadeStarted);
        int frame = 0;
        bool escaped = false;
        float fadeY = -1.0f;
        float leaveY = -1.0f;
        std::vector<float> ys;
        while (LevelIndex() == 11 && frame < 2000)
        {
            const bool escapeNow = !escaped && ((c.escapeAtFrame >= 0 && frame == c.escapeAtFrame) ||
                                                (c.escapeAtFrame == -2 && Screen()->fadeStarted));
            const bool wasFading = Screen()->fadeStarted;
            const float gainBefore = Screen()->GetJukeBox()->GetCurrentGain();
            leaveY = PictureY();
            Step(escapeNow ? std::vector<int>{VkEscape} : std::vector<int>{});
            escaped = escaped || escapeNow;
            ++frame;
            if (LevelIndex() != 11)
                break;
            ys.push_back(PictureY());
            if (!wasFading && Screen()->fadeStarted)
            {
                fadeY = PictureY();
                EXPECT_FLOAT_EQ(0.0f, Screen()->GetJukeBox()->GetMusicVolume());
                EXPECT_NEAR(-gainBefore / c.fadeTime, Screen()->GetJukeBox()->GetFadeInRate(), 1e-4f);
            }
        }
        ASSERT_EQ(1, LevelIndex());
        // Once moving at its final speed, it covers speed / 60 a frame.
        ASSERT_GE(ys.size(), 3u);
        EXPECT_NEAR(c.speed / 60.0f, ys[ys.size() - 1] - ys[ys.size() - 2], 0.01f);
        // The fade is started on the update that first finds y above half the
        // height; the title is asked for once y is 350 above that.
        const float half = kPictureHeight * 0.5f;
        EXPECT_GT(fadeY, half - c.speed / 60.0f * 2.0f);
        EXPECT_LE(fadeY, half + c.speed / 60.0f * 2.0f);
        EXPECT_GT(leaveY, half + 350.0f - c.speed / 60.0f * 3.0f);
        EXPECT_LE(leaveY, half + 350.0f + c.speed / 60.0f * 3.0f);
        game->Shutdown();
        game = nullptr;
    }
}

TEST_F(CreditsTest, HoldingEscapeChangesNothingMore)
{
    StartCredits();
    Step();
    Step({VkEscape});
    EXPECT_FLOAT_EQ(25.0f, Screen()->scrollSpeed);
    EXPECT_FLOAT_EQ(1.0f, Screen()->fadeTime);
    Screen()->scrollSpeed = 30.0f; // a second trigger would set it back to 25
    for (int i = 0; i < 10; ++i)
        Step({VkEscape});
    EXPECT_FLOAT_EQ(30.0f, Screen()->scrollSpeed);
}

TEST_F(CreditsTest, WithoutThePictureTheScreenNeverLeaves)
{
    StartCredits(false);
    Steps(120);
    EXPECT_EQ(11, LevelIndex());
    EXPECT_FALSE(Screen()->fadeStarted);
    EXPECT_FLOAT_EQ(1.0f, Screen()->GetJukeBox()->GetMusicVolume());
}

} // namespace
