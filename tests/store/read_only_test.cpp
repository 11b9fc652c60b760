// A sound store of ours that this run may not write (a newer game's, or one the player
// cannot write) is never moved or changed: its values show, writes last for the run,
// and one log line says progress is not saved.
#include "engine/log.h"
#include "engine/sqlite/sql_file.h"
#include "engine/store.h"
#include "store_files.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

// Every file of the folder with its size and a hash of its bytes. The WAL index is left
// out: it holds no data and any reader may rebuild it.
std::map<std::string, std::pair<size_t, size_t>> snapshot(const std::string& dir) {
    std::map<std::string, std::pair<size_t, size_t>> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with("-shm")) continue;
        const std::string bytes = store_test::readBytes(e.path().string());
        out[name] = {bytes.size(), std::hash<std::string>{}(bytes)};
    }
    return out;
}

void writeProgress(const std::string& path) {
    auto s = eng::openSqliteStore(path);
    s->setInt("Moedas", 777);
    s->setFloat("SFXvolume", 0.5f);
    s->setText("CenaEscolhida", "Level_03");
    s->flush();
}

void expectProgress(const eng::Store& s) {
    EXPECT_EQ(s.getInt("Moedas"), 777);
    EXPECT_EQ(s.getFloat("SFXvolume"), 0.5f);
    EXPECT_EQ(s.getText("CenaEscolhida"), "Level_03");
}

// Opens the store as the game would for one run, then again for the next.
void expectKeptAsItWas(const std::string& dir, const std::string& path, bool valuesReadable) {
    const auto before = snapshot(dir);
    ASSERT_TRUE(before.count("progress.db"));
    eng::debugLog().clear();
    {
        auto s = eng::openSqliteStore(path);
        if (valuesReadable) expectProgress(*s);
        s->setInt("Moedas", 900);
        s->setText("CenaEscolhida", "Level_04");
        EXPECT_EQ(s->getInt("Moedas"), 900);
        // The results screen flushes every frame.
        for (int frame = 0; frame < 5; ++frame) s->flush();
        EXPECT_EQ(s->getText("CenaEscolhida"), "Level_04");
        s->deleteAll();
        EXPECT_FALSE(s->has("Moedas"));
        s->flush();
        EXPECT_EQ(s->diskCommits(), 0);
    }
    EXPECT_EQ(snapshot(dir), before) << "the folder must hold the same files with the same bytes";
    ASSERT_EQ(eng::debugLog().total(), 1);
    const std::string& line = eng::debugLog().entries().back().text;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find("will not be saved"), std::string::npos) << line;

    auto next = eng::openSqliteStore(path);
    if (valuesReadable) expectProgress(*next);
    EXPECT_EQ(snapshot(dir), before);
}

struct KeptCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool valuesReadable;
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

const std::vector<KeptCase>& keptCases() {
    static const std::vector<KeptCase> cases = {
        {"NewerStoreVersion",
         [](const auto& p) {
             writeProgress(p);
             ASSERT_EQ(eng::sqlite::execSql(p, "PRAGMA user_version = 2;"), "");
         },
         true},
        // A newer game killed mid-run: its last commits are still in the WAL, not yet
        // copied into the main file, and must stay there for it.
        {"NewerStoreVersionWithCommitsInTheWal",
         [](const auto& p) {
             ASSERT_EQ(store_test::runInChild([&] {
                           auto s = eng::openSqliteStore(p);
                           s->setInt("Moedas", 777);
                           s->setFloat("SFXvolume", 0.5f);
                           s->setText("CenaEscolhida", "Level_03");
                           s->flush();
                           EXPECT_EQ(eng::sqlite::execSql(p, "PRAGMA user_version = 2;"), "");
                           (void)s.release();   // a process that ends with the store open
                       }),
                       0);
             ASSERT_GT(fs::file_size(p + "-wal"), 0u);
         },
         true},
        // A newer layout we cannot read is still the player's progress.
        {"NewerStoreVersionWithAnotherTable",
         [](const auto& p) {
             writeProgress(p);
             ASSERT_EQ(eng::sqlite::execSql(p, "ALTER TABLE kv RENAME TO progress; PRAGMA user_version = 2;"), "");
         },
         false},
        // Written by a newer SQLite, which allows older ones to read but not to write.
        {"HeaderForbidsWriting",
         [](const auto& p) {
             writeProgress(p);
             std::string bytes = store_test::readBytes(p);
             bytes[18] = 3;
             store_test::writeBytes(p, bytes);
         },
         true},
    };
    return cases;
}

class KeptStoreFile : public ::testing::TestWithParam<KeptCase> {
protected:
    store_test::TempDir dir;
    std::string path = dir.file("progress.db");
};

TEST_P(KeptStoreFile, ShowsItsValuesAndLeavesItAsItWas) {
    GetParam().make(path);
    expectKeptAsItWas(dir.path(), path, GetParam().valuesReadable);
}

INSTANTIATE_TEST_SUITE_P(Files, KeptStoreFile, ::testing::ValuesIn(keptCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Permissions the player lacks, checked as an ordinary user (root writes anywhere).
struct LockedCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
};
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class UnwritableStoreFile : public ::testing::TestWithParam<LockedCase> {
protected:
    void TearDown() override { chmod(dir.path().c_str(), 0700); }
    store_test::TempDir dir;
    std::string path = dir.file("progress.db");
};

TEST_P(UnwritableStoreFile, ShowsItsValuesAndLeavesItAsItWas) {
    writeProgress(path);
    ASSERT_FALSE(fs::exists(path + "-wal")) << "a closed store leaves one file";
    ASSERT_EQ(chmod(path.c_str(), GetParam().fileMode), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), GetParam().folderMode), 0);
    EXPECT_EQ(store_test::runUnprivileged([&] { expectKeptAsItWas(dir.path(), path, true); }), 0)
        << "126: the child could not become an ordinary user";
}

INSTANTIATE_TEST_SUITE_P(Permissions, UnwritableStoreFile,
                         ::testing::Values(LockedCase{"FolderCannotBeWritten", 0555, 0666},
                                           LockedCase{"FileCannotBeWritten", 0777, 0444},
                                           LockedCase{"NeitherCanBeWritten", 0555, 0444}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
