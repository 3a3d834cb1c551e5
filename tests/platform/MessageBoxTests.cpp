/*
 * Checks the message-box layer by swapping its backend for a recorder. Each fixture test installs
 * RecordingBackend::Show through SetMessageBoxBackend in SetUp and puts the previous backend back
 * in TearDown. ShowMessageBox's request therefore reaches the recorder, and whatever press holds
 * comes back as the pressed button. Parameterised cases map each button-set code to the ordered
 * button list the request must carry. Further cases cover the abort answer, presses the box did
 * not show, null strings, and the environment switch that writes boxes to standard error instead.
 */
#include "PAL_MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A box backend that remembers what it was asked and presses a set button.
struct RecordingBackend
{
    // Static, so a plain function pointer can reach them; every call overwrites all of them, so a
    // test sees only the latest request.
    static std::vector<int32_t> buttons;
    static int32_t iconKind;
    static std::string caption;
    static std::string text;
    // The code Show returns as the pressed button; tests set it before each ShowMessageBox.
    static int32_t press;
    static int calls;

    static int32_t Show(const PAL::MessageBoxRequest& request)
    {
        // SetUp zeroes this count before each fixture test.
        ++calls;
        // Copies buttonCount entries from the request's array, so the vector holds the ordered
        // button list the box would show.
        buttons.assign(request.buttons, request.buttons + request.buttonCount);
        iconKind = request.iconKind;
        caption = request.caption;
        text = request.text;
        return press;
    }
};
std::vector<int32_t> RecordingBackend::buttons;
int32_t RecordingBackend::iconKind = 0;
std::string RecordingBackend::caption;
std::string RecordingBackend::text;
int32_t RecordingBackend::press = 0;
int RecordingBackend::calls = 0;

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingBackend::calls = 0;
        // Keeps the backend installed before, so TearDown can restore it; otherwise the recorder
        // would stay in place for tests outside this fixture.
        m_Previous = PAL::SetMessageBoxBackend(&RecordingBackend::Show);
    }
    void TearDown() override { PAL::SetMessageBoxBackend(m_Previous); }

    PAL::MessageBoxBackend m_Previous = nullptr;
};

struct ButtonSetCase
{
    // Code passed as ShowMessageBox's last argument.
    int32_t buttonSet;
    // Button codes the backend must receive, in order; each is also pressed in turn and must come
    // back unchanged.
    std::vector<int32_t> buttons;
};

class MessageBoxButtonSetTest : public MessageBoxTest, public ::testing::WithParamInterface<ButtonSetCase>
{
};

TEST_P(MessageBoxButtonSetTest, ShowsTheSetsButtonsAndReturnsEachOneWhenPressed)
{
    const ButtonSetCase& c = GetParam();
    for (int32_t pressed : c.buttons)
    {
        RecordingBackend::press = pressed;
        // Pressing a button the set shows must return that same code.
        EXPECT_EQ(pressed, PAL::ShowMessageBox("Caption", "Text", PAL::MessageBoxInformation, c.buttonSet))
            << "set " << c.buttonSet << " pressed " << pressed;
        EXPECT_EQ(c.buttons, RecordingBackend::buttons) << "set " << c.buttonSet;
    }
}

// The cases 0, 35 and -1, like 32, give the lone button 32, so codes that name no listed set fall
// back to that one-button box.
INSTANTIATE_TEST_SUITE_P(
    AllSets, MessageBoxButtonSetTest,
    ::testing::Values(ButtonSetCase{34, {32, 2}}, ButtonSetCase{66, {64, 2}}, ButtonSetCase{72, {0, 64, 8}},
                      ButtonSetCase{272, {256, 16}}, ButtonSetCase{274, {256, 16, 2}},
                      ButtonSetCase{134, {2, 128, 4}}, ButtonSetCase{0, {32}}, ButtonSetCase{32, {32}},
                      ButtonSetCase{35, {32}}, ButtonSetCase{-1, {32}}));

TEST_F(MessageBoxTest, AbortOfAbortRetryIgnoreIsZero)
{
    RecordingBackend::press = PAL::MessageBoxAbort;
    // Abort is a real button of this set, so its code 0 comes back rather than the 32 a non-button
    // answer gives.
    EXPECT_EQ(0, PAL::ShowMessageBox("Caption", "Text", PAL::MessageBoxWarning, PAL::MessageBoxAbortRetryIgnore));
}

TEST_F(MessageBoxTest, AnythingButAButtonOfTheBoxAnswersOK)
{
    // Closed without a button, and a code the box did not show.
    for (int32_t pressed : {-1, 256, 7})
    {
        RecordingBackend::press = pressed;
        // -1 is the box closed with no button; 256 and 7 are codes this set does not show; each
        // one turns into 32.
        EXPECT_EQ(32, PAL::ShowMessageBox("Caption", "Text", 0, PAL::MessageBoxAbortRetryIgnore)) << pressed;
    }
}

TEST_F(MessageBoxTest, PassesCaptionTextAndIconThroughAndTakesNullAsEmpty)
{
    RecordingBackend::press = 32;
    PAL::ShowMessageBox("Script Error", "line 3: bad", PAL::MessageBoxQuestion, 0);
    EXPECT_EQ("Script Error", RecordingBackend::caption);
    EXPECT_EQ("line 3: bad", RecordingBackend::text);
    // MessageBoxQuestion reaches the backend as icon kind 4.
    EXPECT_EQ(4, RecordingBackend::iconKind);

    // The recorder assigns the char pointers to std::string, which needs non-null pointers, so the
    // layer must hand empty strings on for null ones.
    PAL::ShowMessageBox(nullptr, nullptr, 0, 0);
    EXPECT_EQ("", RecordingBackend::caption);
    EXPECT_EQ("", RecordingBackend::text);
}

TEST(MessageBoxStderrTest, SwitchWritesOneLineAndAnswersOKWithoutWaiting)
{
    // Saved so the variable can be restored at the end; a null result means it was unset and is
    // unset again afterwards.
    const char* old = std::getenv("LUMORA_MESSAGEBOX");
    std::string saved = old ? old : "";
    setenv("LUMORA_MESSAGEBOX", "stderr", 1);
    ASSERT_TRUE(PAL::IsMessageBoxToStderr());

    ::testing::internal::CaptureStderr();
    int32_t result = PAL::ShowMessageBox("Error", "first\nsecond", PAL::MessageBoxError, PAL::MessageBoxYesNo);
    std::string output = ::testing::internal::GetCapturedStderr();

    // 32 comes back even though the set is MessageBoxYesNo, showing that no one was asked.
    EXPECT_EQ(32, result);
    // Caption and text are joined by a colon and a space, and the newline is written as a
    // backslash and n, so the message stays on one line.
    EXPECT_EQ("Error: first\\nsecond\n", output);

    if (old)
        setenv("LUMORA_MESSAGEBOX", saved.c_str(), 1);
    else
        unsetenv("LUMORA_MESSAGEBOX");
}

TEST(MessageBoxStderrTest, OnlyTheValueStderrTurnsTheSwitchOn)
{
    const char* old = std::getenv("LUMORA_MESSAGEBOX");
    std::string saved = old ? old : "";
    // Any value other than stderr, here yes, leaves the switch off, and so does an unset variable.
    setenv("LUMORA_MESSAGEBOX", "yes", 1);
    EXPECT_FALSE(PAL::IsMessageBoxToStderr());
    unsetenv("LUMORA_MESSAGEBOX");
    EXPECT_FALSE(PAL::IsMessageBoxToStderr());
    if (old)
        setenv("LUMORA_MESSAGEBOX", saved.c_str(), 1);
}
} // namespace
