#include "PAL_SDLSupport.h"

#include "PAL_Window.h"
#include "PAL_XErrorHandler.h"

#include <cstdlib>

namespace PAL
{
namespace Internal
{
bool EnsureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;

    // Closing the window is the close callback's decision, not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window class: X11 takes it from the environment when the window is
    // made. A value the user set is left alone.
    setenv("SDL_VIDEO_X11_WMCLASS", WindowClassName, 0);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // X errors are reported on standard error; the program goes on.
    InstallXErrorHandler();
    // The OpenGL library stays loaded while the video subsystem is up. SDL
    // otherwise unloads it with the last OpenGL window and loads it again
    // with the next one, each time probing the driver with a context of its
    // own: a full context creation per window. A failure here is reported
    // when a window asks for the library.
    SDL_GL_LoadLibrary(nullptr);
    // The pump never translates keys into characters.
    SDL_StopTextInput();
    return true;
}

bool EnsureEvents()
{
    if (SDL_WasInit(SDL_INIT_EVENTS))
        return true;
    return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

Window* FindWindowById(Uint32 windowId)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return Window::FromHandle(SDL_GetWindowFromID(windowId));
}
} // namespace Internal
} // namespace PAL
