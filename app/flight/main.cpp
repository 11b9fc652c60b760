// flight: the game in a window.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/store.h"
#include "game_window.h"

int main(int argc, char** argv) {
    flightgame::GameOptions o;
    o.content = FG_CONTENT_DIR;
    std::string size;
    double at = -1;
    double quitAfter = -1;
    CLI::App app{"flight: the game"};
    app.add_option("--content", o.content, "content root")->check(CLI::ExistingDirectory);
    app.add_option("--store", o.store, "the progress file (default: the user's data folder)");
    app.add_option("--scene", o.scene, "start in this scene of the build list");
    app.add_option("--input", o.input, "an input timeline to play ('-' for standard input)");
    app.add_option("--window", size, "window size, WxH (default 1280x720)");
    app.add_flag("--fullscreen", o.window.fullscreen, "start in full screen (F11 toggles)");
    auto* shot = app.add_option("--screenshot", o.screenshot, "write a PNG of the frame shown at --at");
    app.add_option("--at", at, "seconds after start for --screenshot")->needs(shot);
    app.add_option("--quit-after", quitAfter, "quit normally after this many seconds");
    app.add_flag("--fixed-step", o.fixedFrameRate, "advance exactly 1/60 s a frame (scripted runs)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 160 || h < 120) {
            std::fprintf(stderr, "flight: --window: expected WxH such as 1280x720, got '%s'\n", size.c_str());
            return 2;
        }
        o.window.width = w;
        o.window.height = h;
    }
    if (at >= 0) o.screenshotAt = at;
    if (quitAfter >= 0) o.quitAfter = quitAfter;
    if (o.store.empty()) o.store = eng::defaultStorePath();
    return flightgame::runGame(o);
}
