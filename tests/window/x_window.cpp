#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>

namespace windowtest {

namespace {

bool ownedBy(Display* d, Window w, Atom pidAtom, pid_t pid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool match = false;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        match = pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data) XFree(data);
    return match;
}

// One connection for the test's lifetime: the tests poll often, and a connection made for
// each look could crowd the games' own out of a busy server.
Display* display() {
    static Display* d = [] {
        // Other tests' windows come and go while the tree is walked: a window gone between
        // listing it and reading it is an error to pass over, not one to exit on.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return XOpenDisplay(nullptr);
    }();
    return d;
}

// Runs `act` on the top-level window of `pid`. False when there is no display or no such
// window.
bool withWindowOf(pid_t pid, const std::function<void(Display*, Window)>& act) {
    Display* d = display();
    if (!d) return false;
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int n = 0;
    bool found = false;
    // Without a window manager (Xvfb) the game's window is a child of the root.
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) {
            if (!ownedBy(d, children[i], pidAtom, pid)) continue;
            found = true;
            act(d, children[i]);
        }
        if (children) XFree(children);
    }
    XSync(d, False);
    return found;
}

}  // namespace

bool closeWindowOf(pid_t pid, std::string& error) {
    bool sent = false;
    bool found = withWindowOf(pid, [&](Display* d, Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(d, w, False, NoEventMask, &e) != 0;
    });
    if (!found) error = "no window of process " + std::to_string(pid);
    else if (!sent) error = "cannot send to the window of process " + std::to_string(pid);
    return sent;
}

XSize windowSizeOf(pid_t pid) {
    XSize size;
    withWindowOf(pid, [&](Display* d, Window w) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w, &a)) size = {a.width, a.height};
    });
    return size;
}

XSize screenSize() {
    Display* d = display();
    if (!d) return {};
    return {DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

bool resizeWindowOf(pid_t pid, int width, int height) {
    return withWindowOf(pid, [&](Display* d, Window w) { XResizeWindow(d, w, unsigned(width), unsigned(height)); });
}

bool showWindowOf(pid_t pid, bool shown) {
    return withWindowOf(pid, [&](Display* d, Window w) { shown ? XMapWindow(d, w) : XUnmapWindow(d, w); });
}

}  // namespace windowtest
