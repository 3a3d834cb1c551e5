#pragma once

// What the window system says about a window right now, beside what the
// window object keeps: its client size, whether it sits in the topmost band,
// and a close request delivered through the event queue as the close box
// would deliver it.

namespace PAL
{
class Window;

// False (and zeros) when the window has no native window.
bool GetWindowClientSize(const Window& window, int& width, int& height);
bool IsWindowTopMost(const Window& window);
bool IsWindowResizable(const Window& window);

// Queues the window system's close request for the window; the next
// message pump hands it to the window.
bool PostWindowCloseRequest(const Window& window);
} // namespace PAL
