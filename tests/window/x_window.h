// Another process's window on $DISPLAY, handled the way a window manager or the player
// would: closing it (WM_DELETE_WINDOW), resizing, unmapping and mapping it, reading its
// real size from the X server.
#pragma once

#include <sys/types.h>

#include <string>

namespace windowtest {

// Asks the top-level window of process `pid` on $DISPLAY to close. False, with `error`,
// when there is no display or no window of that process.
bool closeWindowOf(pid_t pid, std::string& error);

// The size the X server gives the top-level window of `pid` (0 × 0: none), and the screen's.
struct XSize {
    int width = 0, height = 0;
};
XSize windowSizeOf(pid_t pid);
XSize screenSize();

// Resizes it (as a window manager does when the player drags its border); false when
// there is no such window.
bool resizeWindowOf(pid_t pid, int width, int height);
// Unmaps it (hidden, as when a window manager minimises it) or maps it again.
bool showWindowOf(pid_t pid, bool shown);

}  // namespace windowtest
