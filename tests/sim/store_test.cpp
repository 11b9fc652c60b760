// The store across runs: a normal quit flushes what was written, a run that simply ends
// (like a killed process) keeps nothing new; the default store is a fresh one each run.
#include <gtest/gtest.h>

#include "run_sim.h"

namespace {

using namespace simtest;

Result runWithStore(const std::string& store, const std::string& timeline, long long frames = 30) {
    return runSim({"--scene-file", kScenes + "bare.json", "--frames", std::to_string(frames), "--store", store,
                   "--dump", "-"},
                  timeline);
}

TEST(Store, QuitFlushesAndTheNextRunSeesIt) {
    TempDir dir;
    std::string store = dir.file("progress.db");
    Result r = runWithStore(store, "0 store set Moedas int 120\n0.1 store set CenaEscolhida text \"Level_04\"\n0.2 quit\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["frames"], 12);   // the quit comes before frame 13, which starts at 0.2 s
    Result next = runWithStore(store, "", 1);
    ASSERT_TRUE(next.dumpParsed) << next.err;
    EXPECT_EQ(next.dump["store"], nlohmann::json::parse(R"({"CenaEscolhida": "Level_04", "Moedas": 120})"));
}

TEST(Store, WithoutQuitNothingNewIsKept) {
    TempDir dir;
    std::string store = dir.file("progress.db");
    ASSERT_EQ(runWithStore(store, "0 store set Moedas int 1\n0.1 quit\n").exitCode, 0);
    Result r = runWithStore(store, "0 store set Moedas int 2\n0 store set Medalhas int 3\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["store"]["Moedas"], 2);   // in memory during the run
    Result next = runWithStore(store, "", 1);
    ASSERT_TRUE(next.dumpParsed) << next.err;
    EXPECT_EQ(next.dump["store"], nlohmann::json::parse(R"({"Moedas": 1})"));
}

TEST(Store, QuitBeforeTheSceneStillFlushes) {
    TempDir dir;
    std::string store = dir.file("progress.db");
    Result r = runWithStore(store, "0 store set Idioma int 3\n0 quit\n");
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["frames"], 0);
    Result next = runWithStore(store, "", 1);
    ASSERT_TRUE(next.dumpParsed) << next.err;
    EXPECT_EQ(next.dump["store"]["Idioma"], 3);
}

TEST(Store, DefaultStoreIsFreshEveryRunAndLeavesNothingBehind) {
    TempDir tmp;
    // A run with the default store quits after writing; the next one starts empty.
    setenv("TMPDIR", tmp.path.c_str(), 1);
    Result a = runSim({"--scene-file", kScenes + "bare.json", "--frames", "5", "--dump", "-"},
                      "0 store set Moedas int 7\n0.01 quit\n");
    Result b = runSim({"--scene-file", kScenes + "bare.json", "--frames", "5", "--dump", "-"});
    unsetenv("TMPDIR");
    ASSERT_TRUE(a.dumpParsed) << a.err;
    ASSERT_TRUE(b.dumpParsed) << b.err;
    EXPECT_EQ(a.dump["store"]["Moedas"], 7);
    EXPECT_TRUE(b.dump["store"].empty());
    // The runs removed their stores (and this test's scratch folders are gone too).
    EXPECT_TRUE(fs::is_empty(tmp.path));
}

}  // namespace
