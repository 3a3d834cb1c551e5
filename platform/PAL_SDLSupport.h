#pragma once
// Shared by the platform layer's own sources only: bringing SDL up with the
// engine's settings, feeding the input state from events, and finding the
// engine window of an SDL window. Nothing outside platform/ includes this.

#include <SDL.h>

namespace PAL
{
class Window;

namespace Internal
{
// SDL's video subsystem with the engine's hints (no quit on the last window's
// close, the X11 class "LUM3DRenderingWindow", no text input events).
// False when no display can be opened; it is then retried on the next call.
bool EnsureVideo();
// SDL's event queue (no display needed).
bool EnsureEvents();

// Updates the virtual-key array from a key or mouse-button event; any other
// event is ignored.
void FeedInputEvent(const SDL_Event& event);

// The engine window made over the SDL window with this id, or null.
Window* FindWindowById(Uint32 windowId);
} // namespace Internal
} // namespace PAL
