// Runs the real flight-sim binary (no shell) and reads back what it wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_files.h"
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace simtest {

namespace fs = std::filesystem;

inline const std::string kBinary = FG_BINARY_DIR "/app/flight-sim/flight-sim";
inline const std::string kScenes = FG_SOURCE_DIR "/tests/sim/scenes/";
inline constexpr std::chrono::seconds kRunTimeout{120};

struct TempDir : fg::TempDir {
    TempDir() : fg::TempDir("fg-sim") {}
};

using fg::readAll;
using fg::writeAll;

struct Result {
    int exitCode = -1;
    std::string out, err;
    nlohmann::ordered_json dump;   // parsed standard output, when it was JSON
    bool dumpParsed = false;
};

// Runs flight-sim with `args`; writes `timeline` to a file passed as --input when given
// (or fed to standard input as `--input -`).
inline Result runSim(std::vector<std::string> args, const std::string& timeline = {}, bool viaStdin = false) {
    TempDir dir;
    if (!timeline.empty()) {
        writeAll(dir.file("input.txt"), timeline);
        args.push_back("--input");
        args.push_back(viaStdin ? "-" : dir.file("input.txt"));
    }
    std::vector<std::string> all{kBinary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string outPath = dir.file("out"), errPath = dir.file("err");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string inPath = viaStdin ? dir.file("input.txt") : "/dev/null";
    posix_spawn_file_actions_addopen(&fa, 0, inPath.c_str(), O_RDONLY, 0);
    Result r;
    pid_t pid = 0;
    if (posix_spawn(&pid, kBinary.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        // A run that should have been refused may run for ever: stop it and fail.
        const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    r.dump = nlohmann::ordered_json::parse(r.out, nullptr, false);
    r.dumpParsed = !r.dump.is_discarded();
    return r;
}

// A run of a test scene for `frames` frames with the dump on standard output.
inline Result runScene(const std::string& scene, long long frames, const std::string& timeline = {},
                       std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--scene-file", kScenes + scene, "--frames", std::to_string(frames),
                                  "--dump", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runSim(args, timeline);
}

// Physics steps after k frames at 60 Hz (0.02 s steps): floor(k / 60 / 0.02).
inline long long stepsAfter60Hz(long long frames) { return frames * 5 / 6; }
inline long long stepsInFrame60Hz(long long k) { return stepsAfter60Hz(k) - stepsAfter60Hz(k - 1); }
// The frame a line at time t > 0 applies before: the first that starts ((k - 1) / 60) at or after t.
inline long long frameAt60Hz(double t) {
    long long k = 1;
    while (double(k - 1) / 60 + 1e-9 < t) ++k;
    return k;
}

}  // namespace simtest
