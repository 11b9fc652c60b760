#include "engine/store.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace eng {

std::string defaultStorePath() {
    std::string base;
    // XDG asks that a relative $XDG_DATA_HOME be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : ".";
        }
        base = std::string(home) + "/.local/share";
    }
    if (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/flight-game/progress.db";
}

}  // namespace eng
