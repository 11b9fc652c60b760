/*
 * Works out a per-user folder path as text, reading the environment afresh on each call; the
 * folder is neither checked nor created.
 */
#include "engine/core/xdg_dirs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace eng {

std::string xdgBaseDir(const char* var, const char* fallbackUnderHome) {
    std::string base;
    if (const char* xdg = std::getenv(var); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            // With no password entry either, the result is relative to the working directory.
            home = pw && pw->pw_dir ? pw->pw_dir : ".";
        }
        base = std::string(home) + "/" + fallbackUnderHome;
    }
    // The size test keeps a bare "/" from becoming an empty path.
    if (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace eng
