// The windowed game: one World drawn into an SDL window with OpenGL and Dear ImGui, with
// sound. The frame loop feeds wall-clock time to the World, whose fixed-step clock caps
// how much game time a slow frame may cover.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/platform_window.h"

namespace timeline {
struct Action;
}

namespace flightgame {

struct GameOptions {
    std::string content;
    std::string store;   // the progress file
    std::string scene = "Menu";
    std::string input;   // a timeline file, or empty
    eng::WindowOptions window;
    std::string screenshot;           // write a PNG of the frame shown at `screenshotAt`
    double screenshotAt = 0;
    std::optional<double> quitAfter;  // a normal quit after this many seconds
    bool fixedFrameRate = false;      // timelines: advance exactly 1/60 s a frame
};

// Runs the game until the window closes or the game quits. Returns the exit status.
int runGame(const GameOptions& options);

}  // namespace flightgame
