#include "PAL_XErrorHandler.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <bitset>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace PAL
{
namespace Internal
{
namespace
{
// Error code and major request code are one byte each: one bit per kind.
std::bitset<256 * 256> g_Reported;

std::mutex& ReportLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Called by Xlib when the answer to a request is an error, on the thread
// that reads it; its result is ignored. It must not make requests itself:
// the texts come from Xlib's own tables.
int ReportXError(Display* display, XErrorEvent* error)
{
    std::lock_guard<std::mutex> guard(ReportLock());
    const std::size_t kind = std::size_t(error->error_code) * 256 + error->request_code;
    if (g_Reported.test(kind))
        return 0;
    g_Reported.set(kind);

    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof(text));
    char number[16];
    std::snprintf(number, sizeof(number), "%u", unsigned(error->request_code));
    char request[128] = "";
    XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof(request));
    if (request[0] != '\0')
        std::fprintf(stderr, "Lumora: X server: %s: request %u (%s); the program goes on\n", text,
                     unsigned(error->request_code), request);
    else
        std::fprintf(stderr, "Lumora: X server: %s: request %u.%u; the program goes on\n", text,
                     unsigned(error->request_code), unsigned(error->minor_code));
    std::fflush(stderr);
    return 0;
}
} // namespace

void InstallXErrorHandler()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        XSetErrorHandler(&ReportXError);
}
} // namespace Internal
} // namespace PAL
