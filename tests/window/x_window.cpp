#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

}  // namespace

bool closeWindowOf(pid_t pid, std::string& error) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        error = "cannot open the display";
        return false;
    }
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int n = 0;
    bool sent = false;
    // Without a window manager (Xvfb) the game's window is a child of the root.
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !sent; ++i) {
            if (!ownedBy(d, children[i], pidAtom, pid)) continue;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = children[i];
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(deleteWindow);
            e.xclient.data.l[1] = CurrentTime;
            sent = XSendEvent(d, children[i], False, NoEventMask, &e) != 0;
        }
        if (children) XFree(children);
    }
    XFlush(d);
    XCloseDisplay(d);
    if (!sent) error = "no window of process " + std::to_string(pid);
    return sent;
}

}  // namespace windowtest
