// The command line: every bad option, number or path stops flight-sim before it runs,
// with exit status 2 and the reason on standard error.
#include <gtest/gtest.h>

#include "run_sim.h"

namespace {

using namespace simtest;

// Passes argument lists to the flight-sim binary through runSim and checks the exit status and
// output that come back. One test walks a table of BadOption rows, each pairing arguments with a
// piece of the expected error; the other runs tiny values and reads the frame count from the JSON
// dump. Each run is a separate process, so the rows can stand in any order.
struct BadOption {
    std::vector<std::string> args;
    const char* message;   // part of the error
};

TEST(Options, BadOptionsNumbersAndPathsExitWithTwo) {
    // Used only as an existing folder to hand to --input, so it must outlive the loop.
    TempDir dir;
    const std::string bare = kScenes + "bare.json";
    const BadOption cases[] = {
        {{"--frames", "2", "--seconds", "1"}, "--frames excludes --seconds"},
        {{"--scene", "Nivel_99"}, "'Nivel_99' is not a scene"},
        {{"--scene-file", kScenes + "absent.json"}, "--scene-file"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--scene-file", bare, "--input", "/nonexistent/timeline.txt"}, "/nonexistent/timeline.txt: cannot be read"},
        {{"--scene-file", bare, "--input", dir.path.string()}, "is a folder"},
        {{"--content", "/nonexistent/content"}, "--content"},
        {{"--scene-file", bare, "--frames", "-3"}, "--frames"},
        {{"--scene-file", bare, "--frames", "1.5"}, "--frames"},
        {{"--scene-file", bare, "--frames", "99999999999999999999999"}, "--frames"},
        {{"--scene-file", bare, "--frames", "2000000000"}, "--frames"},
        {{"--scene-file", bare, "--seconds", "nan"}, "--seconds"},
        {{"--scene-file", bare, "--seconds", "inf"}, "--seconds"},
        {{"--scene-file", bare, "--seconds", "-1"}, "--seconds"},
        {{"--scene-file", bare, "--seconds", "1e300"}, "--seconds"},
        {{"--scene-file", bare, "--seconds", "1e400"}, "--seconds"},
        {{"--scene-file", bare, "--seconds", "ten"}, "--seconds"},
        {{"--scene-file", bare, "--frame-rate", "nan"}, "--frame-rate"},
        {{"--scene-file", bare, "--frame-rate", "inf"}, "--frame-rate"},
        {{"--scene-file", bare, "--frame-rate", "0"}, "--frame-rate"},
        {{"--scene-file", bare, "--frame-rate", "-60"}, "--frame-rate"},
        {{"--scene-file", bare, "--frame-rate", "1e300"}, "--frame-rate"},   // 60 s of it: too many frames
    };
    // The checks in the loop are EXPECTs, so one failing row doesn't hide the rest.
    for (const BadOption& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Result r = runSim(c.args);
        // A failed spawn leaves -1, and a run killed at the 120 s timeout gives 128 + 9 = 137, so
        // neither passes for a refusal.
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "-> " << r.err;
        EXPECT_TRUE(r.out.empty()) << shown << "-> " << r.out;
    }
}

// Tiny lengths and slow rates are runs, not errors.
TEST(Options, SmallButValidNumbersStillRun) {
    // At the default 60 Hz this is 0.00000006 of a frame, which rounds to 0, yet the dump is still
    // written.
    Result r = runSim({"--scene-file", kScenes + "bare.json", "--seconds", "1e-9", "--dump", "-"});
    // Without a parsed dump there is no object to index below, so stop here.
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["frames"], 0);
    // 1 s at 0.5 Hz is 0.5 of a frame.
    r = runSim({"--scene-file", kScenes + "bare.json", "--seconds", "1", "--frame-rate", "0.5", "--dump", "-"});
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["frames"], 1);   // half a frame rounds up
}

}  // namespace
