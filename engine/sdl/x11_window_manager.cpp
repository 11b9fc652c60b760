#include "engine/sdl/x11_window_manager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#ifdef FG_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>
#endif

namespace eng {

#ifdef FG_HAVE_X11
namespace {

// The 32-bit items of `property` of `w` if it holds items of `type` (at most `most`).
std::vector<unsigned long> readProperty(Display* d, Window w, Atom property, Atom type, long most) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(d, w, property, 0, most, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        auto* first = reinterpret_cast<unsigned long*>(data);
        items.assign(first, first + count);
    }
    if (data) XFree(data);
    return items;
}

// One window id held in `property` of `w`, or None.
Window windowProperty(Display* d, Window w, Atom property) {
    const auto items = readProperty(d, w, property, XA_WINDOW, 1);
    return items.size() == 1 ? Window(items[0]) : None;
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
    const auto atoms = readProperty(d, root, supported, XA_ATOM, 4096);
    const bool does = std::find(atoms.begin(), atoms.end(), fullscreen) != atoms.end();
    return does;
#else
    (void)window;
    return true;
#endif
}

}  // namespace eng
