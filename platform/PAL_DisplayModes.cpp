/*
 * Converts the first display's SDL mode list and current mode into DisplayModeInfo, and switches a
 * window into or out of full screen. ToInfo is the only conversion, so a requested mode is found
 * by converting every listed SDL mode and comparing all four fields. The matched SDL entry, not a
 * rebuilt one, is handed back to SDL.
 */
#include "PAL_DisplayModes.h"
#include "PAL_SDLSupport.h"
#include "PAL_Window.h"

namespace
{
    bool EnsureVideo()
    {
        return PAL::Internal::EnsureVideo();
    }

    // Colour bits as the renderer counts them: whole bytes per pixel, so a
    // 24-bit desktop stored in 32-bit pixels reports 32.
    PAL::DisplayModeInfo ToInfo(const SDL_DisplayMode& sdlMode)
    {
        PAL::DisplayModeInfo info;
        info.width = static_cast<unsigned int>(sdlMode.w);
        info.height = static_cast<unsigned int>(sdlMode.h);
        info.colorBits = static_cast<unsigned int>(SDL_BYTESPERPIXEL(sdlMode.format)) * 8u;
        // SDL gives 0 for an unspecified rate; any value at or below 0 is reported as 0.
        info.refreshRate = sdlMode.refresh_rate > 0 ? static_cast<unsigned int>(sdlMode.refresh_rate) : 0u;
        return info;
    }

    SDL_Window* ToSDL(PAL::Window& window)
    {
        return window.GetHandle();
    }
}

bool PAL::GetDisplayModes(std::vector<DisplayModeInfo>& modes)
{
    if (!EnsureVideo())
        return false;
    const int count = SDL_GetNumDisplayModes(0);
    // A negative count means SDL could not query the display; nothing has been appended yet.
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode sdlMode;
        // A failed entry stops the walk, but the modes already appended stay and the call still
        // succeeds.
        if (SDL_GetDisplayMode(0, i, &sdlMode) != 0)
            break;
        modes.push_back(ToInfo(sdlMode));
    }
    return true;
}

bool PAL::GetCurrentDisplayMode(DisplayModeInfo& mode)
{
    if (!EnsureVideo())
        return false;
    SDL_DisplayMode sdlMode;
    if (SDL_GetCurrentDisplayMode(0, &sdlMode) != 0)
        return false;
    mode = ToInfo(sdlMode);
    return true;
}

bool PAL::SetWindowFullScreenMode(Window& window, const DisplayModeInfo& mode)
{
    SDL_Window* sdlWindow = ToSDL(window);
    if (sdlWindow == nullptr)
        return false;

    // Ask for the listed mode whose size, depth and rate match; SDL keeps the
    // pixel format of the list entry.
    SDL_DisplayMode wanted;
    SDL_zero(wanted);
    bool found = false;
    const int count = SDL_GetNumDisplayModes(0);
    // The first match wins: two SDL formats with the same bytes per pixel, such as 24-bit colour
    // in 32-bit pixels, both convert to 32 colour bits.
    for (int i = 0; i < count && !found; ++i)
    {
        SDL_DisplayMode candidate;
        if (SDL_GetDisplayMode(0, i, &candidate) != 0)
            break;
        const DisplayModeInfo info = ToInfo(candidate);
        if (info.width == mode.width && info.height == mode.height &&
            info.colorBits == mode.colorBits && info.refreshRate == mode.refreshRate)
        {
            wanted = candidate;
            found = true;
        }
    }
    if (!found)
        return false;
    // The mode is set first so that the following full-screen switch uses it instead of the
    // desktop mode.
    if (SDL_SetWindowDisplayMode(sdlWindow, &wanted) != 0)
        return false;
    return SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN) == 0;
}

bool PAL::RestoreWindowDesktopMode(Window& window)
{
    SDL_Window* sdlWindow = ToSDL(window);
    if (sdlWindow == nullptr)
        return false;
    // Flags of 0 return the window to windowed mode.
    return SDL_SetWindowFullscreen(sdlWindow, 0) == 0;
}
