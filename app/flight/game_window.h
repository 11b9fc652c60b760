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

// A PNG of the frame shown at `at` seconds after start.
struct Screenshot {
    std::string path;
    double at = 0;
};

struct GameOptions {
    std::string content;
    std::string store;   // the progress file
    std::string scene;   // empty: the menu
    std::string sceneFile;   // a scene file outside the build list (fixtures), or empty
    std::string input;   // a timeline file, or empty
    eng::WindowOptions window;
    std::vector<Screenshot> screenshots;   // in any order
    std::optional<double> quitAfter;       // a normal quit after this many seconds
    // Scripted runs: advance exactly 1/60 s a frame and draw as fast as the machine can,
    // never waiting for the wall clock or the display's refresh.
    bool fixedFrameRate = false;
    // A player's run: frames paced to the display's refresh when the swap does not wait
    // for it, and the window's size and full screen kept between runs in this file
    // (empty: none, and the window is as `window` says).
    bool paceFrames = false;
    std::string windowSettings;
    bool windowSizeGiven = false;   // `window`'s size was asked for on the command line
    // A launcher's readiness pipe: one byte is written to it, and it is closed, once the
    // first frame has been presented. -1: none.
    int readyFd = -1;
};

// Runs the game until the window closes or the game quits. Returns the exit status:
// 0 after a normal quit, 1 when a screenshot could not be written (the run still quits
// normally), 2 when the game could not start (no display, a bad timeline or scene).
int runGame(const GameOptions& options);

}  // namespace flightgame
