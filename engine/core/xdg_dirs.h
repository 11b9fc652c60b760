// The user's base folders as the XDG rules give them, for files the game keeps between runs.
#pragma once

#include <string>

namespace eng {

// $VAR when it is an absolute path (a relative one is ignored, as XDG asks), otherwise
// HOME (or the password database's home) followed by `fallbackUnderHome`. No trailing slash.
std::string xdgBaseDir(const char* var, const char* fallbackUnderHome);

}  // namespace eng
