// flight: the game in a window.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/window_settings.h"
#include "engine/scenes.h"
#include "engine/store.h"
#include "game_window.h"

namespace {

// The return value is the exit status for a run that could not start, the same 2 that runGame
// gives, so main can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "flight: %s\n", message.c_str());
    return 2;
}

// A screenshot's folder must exist before a long run is spent reaching it.
bool folderExists(const std::string& path) {
    // A bare name such as shot.png has an empty parent, which means the current folder and passes.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // With an error code, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    return folder.empty() || std::filesystem::is_directory(folder, ec);
}

// Six significant digits without trailing zeros, so 2.50 is shown as 2.5; std::to_string would
// give 2.500000.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    flightgame::GameOptions o;
    o.content = FG_CONTENT_DIR;
    std::string size;
    std::vector<std::string> shotPaths;
    std::vector<double> shotTimes;
    // Below zero means not given. The option's check refuses negative numbers, so this value
    // cannot come from the command line.
    double quitAfter = -1;
    CLI::App app{"flight: the game"};
    app.add_option("--content", o.content, "content root")->check(CLI::ExistingDirectory);
    app.add_option("--store", o.store, "the progress file (default: the user's data folder)");
    auto* scene = app.add_option("--scene", o.scene, "start in this scene of the build list");
    auto* sceneFile = app.add_option("--scene-file", o.sceneFile, "start in a scene file outside the build list")
                          ->check(CLI::ExistingFile);
    scene->excludes(sceneFile);
    app.add_option("--input", o.input, "an input timeline to play ('-' for standard input)");
    app.add_option("--window", size, "window size, WxH (default: as the last run left it, else 1280x720 fitted to the display)");
    app.add_flag("--fullscreen", o.window.fullscreen, "start in full screen (F11 toggles)");
    // One value per use, with all uses collected in order, so the first --screenshot pairs with
    // the first --at, and so on.
    auto* shot = app.add_option("--screenshot", shotPaths,
                                "write a PNG of the frame shown at the matching --at (repeatable)")
                     ->expected(1)
                     ->take_all();
    app.add_option("--at", shotTimes, "seconds after start, one for each --screenshot")
        ->expected(1)
        ->take_all()
        ->needs(shot)
        ->check(CLI::NonNegativeNumber);
    app.add_option("--quit-after", quitAfter, "quit normally after this many seconds")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--fixed-step", o.fixedFrameRate,
                 "advance exactly 1/60 s a frame, as fast as frames can be drawn (scripted runs)");
    app.add_option("--ready-fd", o.readyFd,
                   "write one byte to this open file descriptor once the first frame is shown, then close it")
        ->check(CLI::NonNegativeNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help is thrown as a kind of ParseError, so it has to be caught first, or asking for help
        // would end with status 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own code is dropped in favour of 2.
        app.exit(e);
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        // Both numbers must be read: 1280 alone gives one and is refused, as is anything under
        // 160x120.
        if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 160 || h < 120)
            return fail("--window: expected WxH such as 1280x720, got '" + size + "'");
        o.window.width = w;
        o.window.height = h;
        o.windowSizeGiven = true;
    }
    if (!o.scene.empty() && eng::Scenes::buildIndexOf(o.scene) < 0)
        return fail("--scene: '" + o.scene + "' is not a scene of the build list");
    if (shotPaths.size() != shotTimes.size())
        return fail("each --screenshot needs its --at (" + std::to_string(shotPaths.size()) +
                    " screenshots, " + std::to_string(shotTimes.size()) + " times)");
    for (size_t i = 0; i < shotPaths.size(); ++i) {
        if (!std::isfinite(shotTimes[i])) return fail("--at: not a time: " + seconds(shotTimes[i]));
        // A shot at exactly the quit time is accepted; with --quit-after 10, one at 12 is refused.
        if (quitAfter >= 0 && shotTimes[i] > quitAfter)
            return fail("--screenshot " + shotPaths[i] + " --at " + seconds(shotTimes[i]) +
                        " is later than --quit-after " + seconds(quitAfter) + ": it would never be taken");
        if (!folderExists(shotPaths[i]))
            return fail("--screenshot: cannot write " + shotPaths[i] + ": no such folder");
        o.screenshots.push_back({shotPaths[i], shotTimes[i]});
    }
    // A NaN makes both >= 0 tests false, so without this line it would pass as no quit time. The
    // -1 for not given is finite and goes through.
    if (!std::isfinite(quitAfter)) return fail("--quit-after: not a time: " + seconds(quitAfter));
    if (quitAfter >= 0) o.quitAfter = quitAfter;
    if (o.store.empty()) o.store = eng::defaultStorePath();
    // Scripted runs draw as fast as they can and leave the player's window settings alone.
    if (!o.fixedFrameRate) {
        o.paceFrames = true;
        o.windowSettings = eng::defaultWindowSettingsPath();
    }
    return flightgame::runGame(o);
}
