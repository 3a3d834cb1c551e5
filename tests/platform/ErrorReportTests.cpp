/*
 * Tests of the guarded-call error report. BeginWin32Call records a call name, enclosing function,
 * line and file. CheckWin32Call is then told whether the call failed, and it reports and exits
 * when errno or an SDL error is set. The death tests run the failing path in a child process and
 * match the report line written to stderr or the box backend's output. The other tests show that
 * no report happens when no error code is set or the call succeeded, and that Begin clears any
 * earlier error.
 */
#include "PAL_ErrorReport.h"
#include "PAL_MessageBox.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The stderr line of the "Error" box: line breaks of the text come out as \n.
std::string ErrorLine(const std::string& report)
{
    // For example, the text "a\nb" becomes "Error: a\\nb" followed by a real newline.
    std::string line = "Error: ";
    for (char c : report)
        line += (c == '\n') ? std::string("\\n") : std::string(1, c);
    return line + "\n";
}

// Runs in the death-test child: the switch is forced on there so that a
// missing variable can never leave a box waiting for a click.
void FailOpen(const char* function)
{
    setenv("LUMORA_MESSAGEBOX", "stderr", 1);
    // The line passed here is 41, and the report shows 42, the line after.
    PAL::BeginWin32Call("open", function, 41, "PAL_Test");
    // Opening a missing path sets errno to ENOENT, which the report shows as error 2 and which
    // becomes the exit code.
    bool failed = std::fopen("/nonexistent-folder/file", "rb") == nullptr;
    PAL::CheckWin32Call(failed);
}

TEST(ErrorReportDeathTest, FailedCallReportsErrnoWithTheNextLineAndExitsWithTheCode)
{
    std::string expected = ErrorLine("The \"open\" function failed with error 2: No such file or directory\n"
                                     "Enclosing Function: Test::Open\nFile: PAL_Test\nLine: 42");
    EXPECT_EXIT(FailOpen("Test::Open"), ::testing::ExitedWithCode(2), ::testing::HasSubstr(expected));
}

TEST(ErrorReportDeathTest, SdlErrorIsReportedAsMinusOneAndExits255)
{
    auto failSdl = [] {
        setenv("LUMORA_MESSAGEBOX", "stderr", 1);
        // With no errno set, the SDL error is reported as code -1, and the exit status 255 is -1
        // taken as an 8-bit status.
        PAL::BeginWin32Call("SDL_GL_MakeCurrent", "PAL::Window::Destory", 9, "PAL_Window");
        SDL_SetError("no current context");
        PAL::CheckWin32Call(true);
    };
    std::string expected = ErrorLine("The \"SDL_GL_MakeCurrent\" function failed with error -1: no current context\n"
                                     "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window\nLine: 10");
    EXPECT_EXIT(failSdl(), ::testing::ExitedWithCode(255), ::testing::HasSubstr(expected));
}

TEST(ErrorReportDeathTest, LongReportIsCutTo511Characters)
{
    // A 700-character function name pushes the report past 511 characters; the cut applies to the
    // raw text, and the escaping of \n comes after.
    const std::string function(700, 'f');
    std::string full = "The \"open\" function failed with error 2: No such file or directory\nEnclosing Function: " +
                       function + "\nFile: PAL_Test\nLine: 42";
    std::string expected = ErrorLine(full.substr(0, 511));
    EXPECT_EXIT(FailOpen(function.c_str()), ::testing::ExitedWithCode(2), ::testing::HasSubstr(expected));
}

// A box backend that writes what it was asked to show.
int32_t DescribeBox(const PAL::MessageBoxRequest& request)
{
    std::fprintf(stderr, "[box \"%s\" icon %d buttons", request.caption, request.iconKind);
    for (int32_t i = 0; i < request.buttonCount; ++i)
        std::fprintf(stderr, " %d", request.buttons[i]);
    std::fprintf(stderr, "]\n");
    // Returning OK lets the report go on to exit.
    return PAL::MessageBoxOK;
}

TEST(ErrorReportDeathTest, ReportIsAnErrorBoxWithOKAlone)
{
    auto fail = [] {
        // This child installs its own backend instead of setting the stderr switch, so the box's
        // caption, icon and buttons can be matched.
        PAL::SetMessageBoxBackend(&DescribeBox);
        PAL::BeginWin32Call("SDL_CreateWindow", "PAL::Window::Window", 1, "PAL_Window");
        SDL_SetError("no display");
        PAL::CheckWin32Call(true);
    };
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(255), ::testing::HasSubstr("[box \"Error\" icon 3 buttons 32]"));
}

TEST(ErrorReportTest, FailureWithoutErrorCodeIsNotReported)
{
    PAL::BeginWin32Call("close", "Test::Close", 1, "PAL_Test");
    // With no error code, CheckWin32Call returns, and the test reaching SUCCEED shows that it did
    // not exit.
    PAL::CheckWin32Call(true); // neither errno nor an SDL error is set
    SUCCEED();
}

TEST(ErrorReportTest, SuccessIsNotReportedEvenWithAnErrorSet)
{
    PAL::BeginWin32Call("open", "Test::Open", 1, "PAL_Test");
    errno = ENOENT;
    SDL_SetError("stale");
    PAL::CheckWin32Call(false);
    // Clearing the SDL error keeps the stale text from reaching later tests in this process.
    SDL_ClearError();
    SUCCEED();
}

TEST(ErrorReportTest, BeginClearsAnEarlierError)
{
    // Both errors set here come before Begin, which clears them, so the check that follows finds
    // no code.
    errno = EACCES;
    SDL_SetError("earlier");
    PAL::BeginWin32Call("open", "Test::Open", 1, "PAL_Test");
    PAL::CheckWin32Call(true);
    SUCCEED();
}
} // namespace
