// Requests made straight to the X server: a window's name as the server
// holds it, and requests the server refuses.

#include "PlatformTestSupport.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace PlatformTest
{
long WindowNameLengthOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    Display* display = info.info.x11.display;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Asks for no data: the answer still tells the length.
    if (XGetWindowProperty(display, info.info.x11.window, name, 0, 0, False, AnyPropertyType, &type, &format, &items,
                           &after, &value) != Success)
        return -1;
    if (value)
        XFree(value);
    return type == None ? -1 : long(after);
}

bool AskForWhatXRefuses(XRefusal refusal)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    switch (refusal)
    {
    case XRefusal::DestroyAGoneWindow:
    {
        const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
        XDestroyWindow(display, gone);
        XDestroyWindow(display, gone);
        break;
    }
    case XRefusal::DeleteAPropertyOfNoAtom:
        XDeleteProperty(display, window, Atom(0x1FFFFFFF));
        break;
    }
    // The answers, errors included, are read here.
    XSync(display, False);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return true;
}
} // namespace PlatformTest
