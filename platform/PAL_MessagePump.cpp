#include "PAL_MessagePump.h"

#include "PAL_SDLSupport.h"
#include "PAL_Window.h"

namespace PAL
{
namespace
{
// SDL ends a poll cycle at a marker placed when it last read the window
// system, so events queued while dispatching (the quit request of a close
// callback) would wait for the next pump. The drain goes on until the queue
// is really empty.
bool NextEvent(SDL_Event& event)
{
    if (SDL_PollEvent(&event))
        return true;
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && SDL_PollEvent(&event);
}
} // namespace

bool PumpMessages()
{
    if (!Internal::EnsureEvents())
        return true;
    SDL_Event event;
    while (NextEvent(event))
    {
        if (event.type == SDL_QUIT)
            return false;
        Internal::FeedInputEvent(event);
        if (event.type == SDL_WINDOWEVENT)
        {
            if (Window* window = Internal::FindWindowById(event.window.windowID))
                window->HandleWindowEvent(event.window.event, event.window.data1, event.window.data2);
        }
    }
    return true;
}

void PostQuit()
{
    if (!Internal::EnsureEvents())
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    event.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}
} // namespace PAL
