// The player's window between runs: its last size and whether it was full screen, kept in
// a small settings file of the user's config folder (never in the progress store, which
// is the game's own progress). Not for scripts.
#pragma once

#include <string>

#include "engine/core/platform_window.h"

namespace eng {

struct WindowSettings {
    WindowSize size;   // 0 × 0: none remembered
    bool fullscreen = false;
    bool operator==(const WindowSettings&) const = default;
};

// $XDG_CONFIG_HOME/flight-game/window.json, or ~/.config/flight-game/window.json.
std::string defaultWindowSettingsPath();

// What the file says; the defaults when it does not exist, and when it cannot be read or
// says something else (with a log line).
WindowSettings loadWindowSettings(const std::string& path);
// Writes the file (and its folder), replacing the old one whole. False, with a log line,
// when it cannot be written.
bool saveWindowSettings(const std::string& path, const WindowSettings& settings);

// Room a window manager's title bar and borders take round a window.
constexpr WindowSize kWindowFrameRoom{16, 48};

// The window's size on a display whose usable area is `usable`: `asked` as it is when it
// fits with `frame` to spare round it, else the largest size of its shape that does.
WindowSize fitWindow(WindowSize asked, WindowSize usable, WindowSize frame);

}  // namespace eng
