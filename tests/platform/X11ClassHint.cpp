// Reads a window's class hint straight from the X server.

#include "PlatformTestSupport.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace PlatformTest
{
std::string WindowClassOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Reads through the X display connection SDL holds for the window; a null window, one SDL
    // cannot describe or one not on X11 gives an empty string.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::string();
    XClassHint hint = {nullptr, nullptr};
    if (!XGetClassHint(info.info.x11.display, info.info.x11.window, &hint))
        return std::string();
    // res_class is copied before both strings are freed with XFree.
    std::string windowClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return windowClass;
}
} // namespace PlatformTest
