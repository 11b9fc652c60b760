// The game's own runs on a store it may not write: the values play, and neither the
// flushes of the run nor the quit change the file.
#include "engine/sqlite/sql_file.h"
#include "engine/store.h"
#include "sim/run_sim.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(StoreInAGameRun, NewerGamesStorePlaysAndSurvivesTheQuitUnchanged) {
    store_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    {
        auto s = eng::openSqliteStore(path);
        s->setInt("Moedas", 777);
        s->setText("CenaEscolhida", "Level_03");
        s->flush();
    }
    // Makes the file look like one from a newer game. It stays undamaged, so it must be kept in
    // place and its values still loaded.
    ASSERT_EQ(eng::sqlite::execSql(path, "PRAGMA user_version = 2;"), "");
    // Taken after the version change, with the store closed, so any later difference comes from
    // the simulated run.
    const std::string before = store_test::readBytes(path);

    // The script sets Moedas to 900 at the start and quits at 0.2, so both a change and the quit
    // happen on a store that must not be written.
    const simtest::Result r = simtest::runSim(
        {"--scene-file", simtest::kScenes + "bare.json", "--frames", "30", "--store", path, "--dump", "-"},
        "0 store set Moedas int 900\n0.2 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.err;
    // The run sees its own 900 beside the scene loaded from the file, while the file keeps 777.
    EXPECT_EQ(r.dump["store"], nlohmann::json::parse(R"({"CenaEscolhida": "Level_03", "Moedas": 900})"));
    int notSaved = 0;
    for (const auto& line : r.dump["log"])
        if (line.get<std::string>().find("will not be saved") != std::string::npos) ++notSaved;
    // The player is told once, not again at each flush.
    EXPECT_EQ(notSaved, 1) << r.dump["log"].dump();

    EXPECT_EQ(store_test::readBytes(path), before);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path().filename());
    // No file moved aside and no "-wal" or "-shm" file may be left next to the store.
    EXPECT_EQ(files, std::vector<std::string>{"progress.db"});
}

}  // namespace
