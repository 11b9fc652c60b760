#include "engine/sdl/x11_window_manager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#ifdef FG_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#endif

namespace eng {

#ifdef FG_HAVE_X11
namespace {

// One window id held in `property` of `w`, or None.
Window windowProperty(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        found = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace
#endif

bool windowManagerDoesFullscreen(SDL_Window* window) {
#ifdef FG_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    Window root = DefaultRootWindow(d);
    // EWMH: a running manager names its check window on the root and on that window
    // itself (a property left behind by one that has gone names a window that is gone).
    XSync(d, False);
    auto previous = XSetErrorHandler(ignoreErrors);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Window wm = windowProperty(d, root, check);
    bool running = wm != None && windowProperty(d, wm, check) == wm;
    XSync(d, False);
    XSetErrorHandler(previous);
    if (!running) return false;

    Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool does = false;
    if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        auto* atoms = reinterpret_cast<unsigned long*>(data);
        does = std::find(atoms, atoms + count, fullscreen) != atoms + count;
    }
    if (data) XFree(data);
    return does;
#else
    (void)window;
    return true;
#endif
}

}  // namespace eng
