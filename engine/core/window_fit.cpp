/*
 * Finds where the window settings are kept and sizes a window to its display; neither function
 * keeps state.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/window_settings.h"
#include "engine/core/xdg_dirs.h"

namespace eng {

std::string defaultWindowSettingsPath() {
    return xdgBaseDir("XDG_CONFIG_HOME", ".config") + "/flight-game/window.json";
}

WindowSize fitWindow(WindowSize asked, WindowSize usable, WindowSize frame) {
    constexpr WindowSize kSmallest{160, 120};
    const int roomW = std::max(kSmallest.width, usable.width - frame.width);
    const int roomH = std::max(kSmallest.height, usable.height - frame.height);
    if (asked.width <= 0 || asked.height <= 0 || (asked.width <= roomW && asked.height <= roomH)) return asked;
    // Whole pixels, rounded down: the side that limits it is exactly the room there.
    WindowSize s;
    // Compares roomW / asked.width with roomH / asked.height without dividing, in 64 bits so the
    // products cannot overflow. Asked 1600 × 900 with room 1264 × 700: 1137600 > 1120000, so
    // height limits it and the result is 1244 × 700.
    if (int64_t(roomW) * asked.height <= int64_t(roomH) * asked.width)
        s = {roomW, int(int64_t(asked.height) * roomW / asked.width)};
    else
        s = {int(int64_t(asked.width) * roomH / asked.height), roomH};
    return {std::max(kSmallest.width, s.width), std::max(kSmallest.height, s.height)};
}

}  // namespace eng
