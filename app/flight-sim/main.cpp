// flight-sim: the game without a window, for tests, tools and benchmarks. It loads a
// scene, plays an input timeline into it frame by frame at a simulated display rate and
// writes what the game ended in as one JSON document.
//
// A run that reaches its limit ends like a killed process: the store is not flushed.
// Only a normal quit (a `quit` line, or a script asking to quit) runs every component's
// quit work and flushes the store.
//
// Exit status: 0 after a run, 2 for bad options, a bad timeline or a scene that does not
// load (the reason on standard error).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "dump.h"
#include "engine/ads.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/platform.h"
#include "engine/scenes.h"
#include "engine/store.h"
#include "engine/world.h"
#include "outcome.h"
#include "run_length.h"
#include "timeline.h"

namespace {

constexpr int kBadInput = 2;

struct Options {
    std::string content = FG_CONTENT_DIR;
    std::string scene = "Menu";
    std::string sceneFile;
    std::string store;
    std::string input;
    // As typed: checked together by sim::runLength.
    std::optional<std::string> frames;
    std::optional<std::string> seconds;
    bool untilOutcome = false;
    std::string frameRate = "60";
    std::vector<std::string> watch;
    std::string dump;
};

// A fresh store file in a temporary folder, removed with the folder at exit.
class TemporaryStore {
public:
    bool create(std::string& error) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/flight-sim-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error = "cannot create a temporary store folder in " + pattern;
            return false;
        }
        dir_ = pattern;
        return true;
    }
    std::string path() const { return dir_ + "/progress.db"; }
    ~TemporaryStore() {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "flight-sim: %s\n", message.c_str());
    return kBadInput;
}

bool writeDump(const std::string& path, const std::string& text, std::string& error) {
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

int run(const Options& o) {
    if (!std::filesystem::is_directory(o.content)) return fail("--content: no folder " + o.content);
    std::string error;
    sim::RunLength length;
    if (!sim::runLength(o.frames, o.seconds, o.frameRate, length, error)) return fail(error);
    if (o.sceneFile.empty() && eng::Scenes::buildIndexOf(o.scene) < 0)
        return fail("--scene: '" + o.scene + "' is not a scene of the build list");

    std::string timelineText;
    if (!o.input.empty() && !timeline::readFile(o.input, timelineText, error)) return fail(error);

    TemporaryStore temporary;
    std::string storePath = o.store;
    if (storePath.empty()) {
        if (!temporary.create(error)) return fail(error);
        storePath = temporary.path();
    }

    eng::WorldServices services;
    services.scenes = eng::createJsonSceneReader(o.content);
    services.store = eng::openSqliteStore(storePath);
    services.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    services.ads = eng::createLocalAdsService();
    eng::PlatformOptions platform;
    platform.settings = eng::loadContentSettings(o.content);
    platform.opener.clear();   // a headless run never starts a browser
    services.platform = eng::createDesktopPlatform(std::move(platform));
    eng::World world(std::move(services));
    // Nothing is drawn; a watched object's pose is dumped, so watching keeps every pose.
    world.setDrawsFrames(!o.watch.empty());

    // The registry is complete once the world exists: now every class and operation
    // named by the timeline can be checked, before anything runs.
    std::vector<timeline::Action> actions;
    std::string source = o.input == "-" ? "<stdin>" : o.input;
    if (!timeline::parse(timelineText, source, actions, error)) return fail(error);
    timeline::Player player(world, std::move(actions), source);

    if (!player.applyStart(error)) return fail(error);
    if (!player.quit()) {
        bool loaded = o.sceneFile.empty() ? world.loadSceneNow(o.scene) : world.loadSceneFileNow(o.sceneFile);
        if (!loaded) {
            const auto& log = world.log().entries();
            return fail("the scene did not load" + (log.empty() ? std::string() : ": " + log.back().text));
        }
    }

    const double dt = 1.0 / length.frameRate;
    sim::OutcomeReader outcome;
    for (long long k = 0; k < length.frames && !player.quit(); ++k) {
        if (!player.applyDue(double(k) * dt, error)) return fail(error);
        if (player.quit()) break;
        world.frame(dt);
        world.scenes().awaitRead();
        if (world.quitRequested()) {
            world.quit();
            break;
        }
        if (o.untilOutcome && std::string_view(outcome.read(world)) != "none") break;
    }

    std::string text = sim::buildDump(world, o.watch);
    if (!o.dump.empty() && !writeDump(o.dump, text, error)) return fail(error);
    if (o.dump.empty())
        std::printf("%s: %lld frames, %lld steps, %.2f s, outcome %s\n", world.scenes().activeName().c_str(),
                    world.frameCount(), world.stepCount(), double(world.time()), outcome.read(world));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"flight-sim: the game without a window"};
    app.add_option("--content", o.content, "content root")->check(CLI::ExistingDirectory);
    auto* scene = app.add_option("--scene", o.scene, "start in a scene of the build list");
    auto* sceneFile = app.add_option("--scene-file", o.sceneFile, "start in a scene file outside the build list")
                          ->check(CLI::ExistingFile);
    scene->excludes(sceneFile);
    app.add_option("--store", o.store, "the store file (default: a fresh temporary store)");
    app.add_option("--input", o.input, "input timeline file ('-' for standard input)");
    auto* frames = app.add_option("--frames", o.frames, "run this many frames")->type_name("N");
    auto* seconds = app.add_option("--seconds", o.seconds, "run this many seconds of unscaled time (default 60)")
                        ->type_name("S");
    frames->excludes(seconds);
    app.add_flag("--until-outcome", o.untilOutcome, "stop at the first frame that shows an outcome");
    app.add_option("--frame-rate", o.frameRate, "simulated display rate in Hz")->type_name("HZ")->capture_default_str();
    app.add_option("--watch", o.watch, "add the named object to the dump (repeatable)")->allow_extra_args(false);
    app.add_option("--dump", o.dump, "write the end-of-run JSON document ('-' for standard output)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kBadInput;
    }
    return run(o);
}
