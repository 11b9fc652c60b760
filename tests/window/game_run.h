// Runs the real `flight` binary in a small window (no shell), with a temporary store and
// a deterministic frame step, and reads back what it wrote: exit status, log, screenshot.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "support/temp_files.h"
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace windowtest {

namespace fs = std::filesystem;

inline const std::string kBinary = FG_BINARY_DIR "/app/flight/flight";

inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

struct TempDir : fg::TempDir {
    TempDir() : fg::TempDir("fg-window") {}
};

using fg::readAll;
inline int countOccurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct GameRun {
    std::vector<std::string> args;   // after the common ones below
    // A scripted run (--fixed-step) unless false: a player's run, paced to the display,
    // with its window settings in <dir>/config (XDG_CONFIG_HOME, for every run).
    bool fixedStep = true;
    std::string window = "640x360";   // --window; empty: none
    std::string timeline;            // written to a file and passed as --input when not empty
    std::string audioDrivers = "null";   // ALSOFT_DRIVERS; empty: OpenAL Soft's own choice
    bool display = true;                 // false: no DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER
    // Called once the game is running (its screenshot exists), with its process id; for
    // runs that end from outside. Without it the run must end by itself.
    std::function<void(pid_t)> whileRunning;
    std::chrono::seconds timeout{30};
};

struct GameResult {
    int exitCode = -1;   // 128 + signal when killed
    bool timedOut = false;
    std::string out, err;
};

// Runs `flight --fixed-step --window 640x360 --store <dir>/progress.db` plus the run's own
// arguments; `dir` keeps what the game wrote (store, screenshots, config).
inline GameResult runGame(const TempDir& dir, const GameRun& run) {
    std::vector<std::string> all{kBinary, "--store", dir.file("progress.db")};
    if (run.fixedStep) all.push_back("--fixed-step");
    if (!run.window.empty()) all.insert(all.end(), {"--window", run.window});
    all.insert(all.end(), run.args.begin(), run.args.end());
    if (!run.timeline.empty()) {
        std::ofstream(dir.file("input.txt"), std::ios::binary) << run.timeline;
        all.push_back("--input");
        all.push_back(dir.file("input.txt"));
    }
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> dropped{"ALSOFT_DRIVERS=", "ALSOFT_LOGLEVEL=", "XDG_CONFIG_HOME="};
    if (!run.display) dropped.insert(dropped.end(), {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (std::none_of(dropped.begin(), dropped.end(), [&](const std::string& d) { return v.rfind(d, 0) == 0; }))
            env.emplace_back(v);
    }
    if (!run.audioDrivers.empty()) env.push_back("ALSOFT_DRIVERS=" + run.audioDrivers);
    env.push_back("XDG_CONFIG_HOME=" + dir.file("config"));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameResult r;
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, kBinary.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) return r;

    auto deadline = std::chrono::steady_clock::now() + run.timeout;
    auto screenshot = std::find(all.begin(), all.end(), "--screenshot");
    std::string shotPath = screenshot != all.end() && screenshot + 1 != all.end() ? *(screenshot + 1) : "";
    bool signalled = !run.whileRunning;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timedOut = true;
            break;
        }
        if (!signalled && !shotPath.empty() && fs::exists(shotPath)) {
            signalled = true;
            run.whileRunning(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
}

}  // namespace windowtest
