#pragma once
// Pushing real SDL events into the queue the message pump drains.

#include "PAL_MessagePump.h"

#include <SDL.h>

#include <string>

namespace PlatformTest
{
// Brings the event queue up (the pump does so on first use) and empties it.
inline void DrainEvents()
{
    while (!PAL::PumpMessages())
    {
    }
}

inline void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
}

inline void PushButton(Uint8 button, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    SDL_PushEvent(&event);
}

inline void PushWindowEvent(SDL_Window* window, Uint8 id, Sint32 data1 = 0, Sint32 data2 = 0)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = id;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

// The class the X server knows the window by (its class hint), empty when
// it has none. Kept apart from the tests: the X11 headers' macros clash with
// the test framework's names.
std::string WindowClassOf(SDL_Window* window);

// The length in bytes of the window's UTF-8 name (_NET_WM_NAME) as the X
// server holds it; -1 when it has none or the window is no X window.
long WindowNameLengthOf(SDL_Window* window);

// Requests the X server answers with an error.
enum class XRefusal
{
    DestroyAGoneWindow,      // BadWindow, X_DestroyWindow
    DeleteAPropertyOfNoAtom, // BadAtom, X_DeleteProperty
};

// Makes the request over a connection of its own and waits for the answer;
// false when no X display opens. Errors go to the process's X error handler.
bool AskForWhatXRefuses(XRefusal refusal);

inline void PushQuit()
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}
} // namespace PlatformTest
