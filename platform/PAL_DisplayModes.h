#pragma once

#include <vector>

namespace PAL
{
class Window;

// One display mode as the renderer sees it: pixels, colour bits per pixel
// and refresh rate in Hz (0 when the display does not state one).
struct DisplayModeInfo
{
    unsigned int width;
    unsigned int height;
    unsigned int colorBits;
    unsigned int refreshRate;
};

// Appends every mode the first display offers, in the window system's
// order. Returns false when the display cannot be queried (the list is
// then left as it was).
bool GetDisplayModes(std::vector<DisplayModeInfo>& modes);

// The first display's current mode.
bool GetCurrentDisplayMode(DisplayModeInfo& mode);

// Switches the display to the given mode with the window covering it.
bool SetWindowFullScreenMode(Window& window, const DisplayModeInfo& mode);

// Leaves full screen: the display returns to its desktop mode.
bool RestoreWindowDesktopMode(Window& window);
} // namespace PAL
