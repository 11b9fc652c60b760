// Closing another process's window the way a window manager does (WM_DELETE_WINDOW).
#pragma once

#include <sys/types.h>

#include <string>

namespace windowtest {

// Asks the top-level window of process `pid` on $DISPLAY to close. False, with `error`,
// when there is no display or no window of that process.
bool closeWindowOf(pid_t pid, std::string& error);

}  // namespace windowtest
