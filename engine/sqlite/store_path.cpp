/*
 * Builds the default path of the store file.
 */
#include "engine/store.h"

#include "engine/core/xdg_dirs.h"

namespace eng {

std::string defaultStorePath() {
    // The folder may be missing; openStoreFile creates it.
    return xdgBaseDir("XDG_DATA_HOME", ".local/share") + "/flight-game/progress.db";
}

}  // namespace eng
