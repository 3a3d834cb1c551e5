// The splash screen: its sequence and timing without input, the keys and
// buttons that leave or skip, and the logos' fades.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_SplashScreen.h"
#include "LevelTestSupport.h"
#include "Lumora_Layer.h"
#include "Lumora_Sprite.h"
#include "PAL_InputState.h"

namespace
{

constexpr int VkEnter = 0x0D;
constexpr int VkEscape = 0x1B;
constexpr int VkSpace = 0x20;
constexpr int VkLetter = 'K';
constexpr int LeftClick = PAL::VK_LeftButton;
constexpr int RightClick = PAL::VK_RightButton;

class SplashTest : public LevelTest::GameFixture
{
protected:
    void SetUp() override
    {
        factory->Build = [](std::uint32_t kind) -> Lumora::Level* {
            if (kind != 0)
                return nullptr;
            SplashScreen* splash = LUMORA_NEW SplashScreen;
            const LevelTest::Frame frame = LevelTest::AddFrame(splash, kind);
            for (const char* logo : {"corvantis", "lumora", "pelbrook"})
                frame.layer1->AddGameObject(LevelTest::MakeSprite(logo, 0.0f, 0.0f, 0.0f));
            GUICaption* caption = LUMORA_NEW GUICaption("", "");
            caption->SetName("caption");
            caption->SetVisible(false);
            frame.hud->AddGameObject(caption);
            return splash;
        };
        StartGame(0);
        splash = Current<SplashScreen>();
        ASSERT_NE(nullptr, splash);
    }
    std::string State() const { return splash->movementSM->GetCurrentStateName().c_str(); }
    float Opacity(const char* name) const { return FindObject<Lumora::Sprite>(name)->GetOpacity(); }
    // Makes `state` current (entered by a frame without input).
    void Enter(const char* state)
    {
        ASSERT_TRUE(splash->movementSM->SetState(state));
        Step();
        ASSERT_EQ(state, State());
    }

    SplashScreen* splash = nullptr;
};

TEST_F(SplashTest, WithoutInputTheSequenceLastsThirteenSecondsThenTheTitleFollows)
{
    EXPECT_STREQ("SplashScreen", splash->GetClassName());
    std::vector<std::string> sequence;
    std::vector<int> entered;
    int frame = 0;
    while (game->GetCurrentLevelIndex() == 0 && frame < 1000)
    {
        Step();
        ++frame;
        if (game->GetCurrentLevelIndex() != 0)
            break;
        if (sequence.empty() || sequence.back() != State())
        {
            sequence.push_back(State());
            entered.push_back(frame);
        }
    }
    const std::vector<std::string> expected = {"CORVANTIS_IN", "CORVANTIS_OUT", "LUMORA_IN",   "LUMORA_OUT", "PELBROOK_IN",
                                               "PELBROOK_OUT", "CAPTION_IN",    "CAPTION_OUT", "TO_TITLE"};
    ASSERT_EQ(expected, sequence);
    // Each state lasts its hold time, to a frame: 2, 1, 2, 1, 2, 1.5, 2, 1.5 s.
    const int holds[] = {120, 60, 120, 60, 120, 90, 120, 90};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(holds[i], entered[i + 1] - entered[i], 1) << sequence[i];
    EXPECT_NEAR(13 * 60, entered[8] - entered[0], 8);
    // "TO_TITLE" asks for the title; it comes up at the next frame step.
    EXPECT_EQ(entered[8] + 1, frame);
    EXPECT_EQ(1u, game->GetCurrentLevelIndex());
}

TEST_F(SplashTest, TheCaptionTypesItsLineAndThenFades)
{
    GUICaption* caption = FindObject<GUICaption>("caption");
    ASSERT_NE(nullptr, caption);
    ASSERT_NO_FATAL_FAILURE(Enter("CAPTION_IN"));
    EXPECT_TRUE(caption->GetVisible());
    EXPECT_EQ(std::string("Wake up... please wake up....!"), caption->fullText.c_str());
    EXPECT_FALSE(caption->fadeOut);
    ASSERT_NO_FATAL_FAILURE(Enter("CAPTION_OUT"));
    EXPECT_TRUE(caption->fadeOut);
}

TEST_F(SplashTest, ALogoFadesInToJustAboveOneAndOutBelowZero)
{
    float highest = 0.0f;
    for (int frame = 0; frame < 400 && State() != "LUMORA_IN"; ++frame)
    {
        Step();
        if (State() == "CORVANTIS_IN")
            highest = std::max(highest, Opacity("corvantis"));
    }
    ASSERT_EQ("LUMORA_IN", State());
    // Steps of 0.02 while below 1: fifty of them stay just below 1 in
    // single precision, so the last one overshoots to about 1.02.
    EXPECT_GT(highest, 1.0f);
    EXPECT_NEAR(1.02f, highest, 1e-4f);
    // One second of fading out from there, without a lower bound.
    EXPECT_LT(Opacity("corvantis"), -0.1f);
    EXPECT_FLOAT_EQ(0.0f, Opacity("pelbrook"));
}

struct InputCase
{
    const char* state;      // where the input comes
    std::vector<int> input; // held down for one frame
    bool leaves;            // the title is asked for at once
    const char* next;       // the state current after the next frame
};

TEST_F(SplashTest, KeysAndButtonsLeaveOrSkipByTheCurrentState)
{
    const InputCase cases[] = {
        {"LUMORA_IN", {VkSpace}, true, "LUMORA_OUT"},
        {"CORVANTIS_OUT", {VkEscape}, true, "CORVANTIS_OUT"},
        {"PELBROOK_IN", {VkEnter}, true, "PELBROOK_OUT"},
        {"CAPTION_OUT", {LeftClick}, true, "CAPTION_OUT"},
        {"CORVANTIS_IN", {RightClick}, false, "CORVANTIS_OUT"},
        {"CORVANTIS_IN", {VkLetter}, false, "CORVANTIS_OUT"},
        {"LUMORA_IN", {VkLetter}, false, "LUMORA_OUT"},
        {"PELBROOK_IN", {RightClick}, false, "PELBROOK_OUT"},
        {"PELBROOK_OUT", {VkLetter}, false, "PELBROOK_OUT"},
        {"LUMORA_OUT", {RightClick}, false, "LUMORA_OUT"},
        {"CAPTION_IN", {VkLetter}, false, "TO_TITLE"},
    };
    for (const InputCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.input[0]));
        // A fresh splash screen for each case.
        game->GoToLevel(0);
        Step();
        splash = Current<SplashScreen>();
        ASSERT_NE(nullptr, splash);
        ASSERT_NO_FATAL_FAILURE(Enter(c.state));
        Step(c.input);
        if (c.leaves)
        {
            // The request is made in this frame and carried out at the next;
            // the skip of the same press is set but never seen.
            EXPECT_EQ(0u, game->GetCurrentLevelIndex());
            const std::int32_t pending = splash->movementSM->GetPendingIndex();
            const std::string skipped =
                pending >= 0 ? splash->movementSM->GetStates()[pending]->name.c_str() : c.state;
            EXPECT_EQ(c.next, skipped);
            Step();
            EXPECT_EQ(1u, game->GetCurrentLevelIndex());
            continue;
        }
        Step();
        EXPECT_EQ(0u, game->GetCurrentLevelIndex());
        EXPECT_EQ(c.next, State());
        if (State() == "TO_TITLE")
        {
            Step();
            EXPECT_EQ(1u, game->GetCurrentLevelIndex());
        }
    }
}

TEST_F(SplashTest, ASkippedLogoFadesOutFromWhereItWas)
{
    Steps(30);
    ASSERT_EQ("CORVANTIS_IN", State());
    Step({RightClick});
    const float reached = Opacity("corvantis");
    EXPECT_NEAR(0.62f, reached, 1e-4f);
    Step();
    EXPECT_EQ("CORVANTIS_OUT", State());
    EXPECT_FLOAT_EQ(reached - 0.02f, Opacity("corvantis"));
    // The skip is only for this logo: after its one second (to a frame)
    // the next comes.
    int frames = 0;
    while (State() == "CORVANTIS_OUT" && frames < 100)
    {
        Step();
        ++frames;
    }
    EXPECT_EQ("LUMORA_IN", State());
    EXPECT_NEAR(60, frames, 1);
}

TEST_F(SplashTest, SavesAndLoadsTheLevelWithItsMachine)
{
    Steps(200);
    ASSERT_EQ("LUMORA_IN", State());
    Core::MemoryFile file;
    splash->Save(&file);
    ASSERT_FALSE(file.HasError());
    Core::SmartPointer<SplashScreen> loaded(LUMORA_NEW SplashScreen);
    Core::MemoryFile in(file.GetData(), file.GetSize());
    loaded->Load(&in);
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ("splash", std::string(loaded->GetName().c_str()));
    EXPECT_EQ("LUMORA_IN", std::string(loaded->movementSM->GetCurrentStateName().c_str()));
    EXPECT_FLOAT_EQ(splash->movementSM->GetTimeInState(), loaded->movementSM->GetTimeInState());
    loaded->Unload();
}

} // namespace
