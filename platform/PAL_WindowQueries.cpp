/*
 * Reads the native window's state from SDL at each call, not the values the window object keeps,
 * and queues a close event. Each function answers false when the window has no handle.
 */
#include "PAL_WindowQueries.h"
#include "PAL_SDLSupport.h"
#include "PAL_Window.h"

bool PAL::GetWindowClientSize(const Window& window, int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_Window* handle = window.GetHandle();
    if (handle == nullptr)
        return false;
    SDL_GetWindowSize(handle, &width, &height);
    return true;
}

bool PAL::IsWindowTopMost(const Window& window)
{
    SDL_Window* handle = window.GetHandle();
    return handle != nullptr && (SDL_GetWindowFlags(handle) & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
}

bool PAL::IsWindowResizable(const Window& window)
{
    SDL_Window* handle = window.GetHandle();
    return handle != nullptr && (SDL_GetWindowFlags(handle) & SDL_WINDOW_RESIZABLE) != 0;
}

bool PAL::PostWindowCloseRequest(const Window& window)
{
    SDL_Window* handle = window.GetHandle();
    if (handle == nullptr || !Internal::EnsureEvents())
        return false;
    // Built like the close box's event, so the window's close callback can still veto it when the
    // next pump hands it over.
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(handle);
    event.window.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&event) == 1;
}
