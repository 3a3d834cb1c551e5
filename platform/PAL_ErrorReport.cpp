/*
 * Holds the most recent guarded call in file-level copies until CheckWin32Call reads them.
 * BeginWin32Call must run first, because it also clears SDL's error text and errno.
 */
#include "PAL_ErrorReport.h"

#include "PAL_MessageBox.h"
#include "PAL_SDLSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace PAL
{
namespace
{
// Copies, so that a name built in a temporary cannot dangle.
std::string g_ApiName;
std::string g_EnclosingFunction;
std::string g_SourceFile;
int32_t g_Line = 0;

const char* const ReportFormat =
    "The \"%s\" function failed with error %d: %s\nEnclosing Function: %s\nFile: %s\nLine: %d";
} // namespace

void BeginWin32Call(const char* apiName, const char* enclosingFunction, int32_t line, const char* sourceFile)
{
    g_ApiName = apiName ? apiName : "";
    g_EnclosingFunction = enclosingFunction ? enclosingFunction : "";
    g_SourceFile = sourceFile ? sourceFile : "";
    g_Line = line + 1;
    SDL_ClearError();
    errno = 0;
}

void CheckWin32Call(bool failed)
{
    // Read before SDL_GetError or anything else can change it.
    int savedErrno = errno;
    if (!failed)
        return;

    int32_t code;
    const char* message;
    const char* sdlMessage = SDL_GetError();
    if (sdlMessage && *sdlMessage)
    {
        // An SDL message takes precedence over errno, since SDL calls are what is guarded.
        code = -1;
        message = sdlMessage;
    }
    else if (savedErrno != 0)
    {
        code = savedErrno;
        message = std::strerror(savedErrno);
    }
    else
        return;

    // Longer reports are cut to the buffer.
    char report[512];
    std::snprintf(report, sizeof(report), ReportFormat, g_ApiName.c_str(), code, message,
                  g_EnclosingFunction.c_str(), g_SourceFile.c_str(), g_Line);
    ShowMessageBox("Error", report, MessageBoxError, MessageBoxOK);

    // _Exit runs no handlers and flushes nothing, so stdio buffers are flushed by hand.
    std::fflush(nullptr);
    // Code -1 gives exit status 255; an errno of 2 gives 2.
    std::_Exit(static_cast<int>(static_cast<uint32_t>(code) & 0xFFu));
}
} // namespace PAL
