// A file that is not a sound store of ours is moved aside, once, with a log line,
// and the game starts as a fresh installation on a new file. Sound files of ours that
// cannot be written are kept: read_only_test.cpp.
#include "engine/log.h"
#include "engine/sqlite/sql_file.h"
#include "engine/sqlite/store_file.h"
#include "engine/store.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Repeatable noise: the same n and seed give the same bytes, so a failing case fails the same way
// on the next run, while different seeds give files that can be told apart.
std::string garbage(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (char& c : out) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and keeps the sequence the
        // same on every platform.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat quickly; with this
        // odd factor and odd increment the lowest bit merely alternates.
        c = char(seed >> 24);
    }
    return out;
}

// A real store file spanning several pages, closed so everything is in the main file.
void writeRealStore(const std::string& path) {
    auto s = eng::openSqliteStore(path);
    // 300 values of 60 characters are 18000 bytes before keys and overhead, more than four blocks
    // of 4096, so cutting or overwriting at 4096 hits real content.
    for (int i = 0; i < 300; ++i) s->setText("key" + std::to_string(i), std::string(60, char('a' + i % 26)));
    // The test later expects has("Moedas") to be false, so a value carried over from the broken
    // file would be noticed.
    s->setInt("Moedas", 777);
    // Closing alone does not save, so without this flush the rows would never reach the file.
    s->flush();
}

void truncateTo(const std::string& path, size_t size) {
    fs::resize_file(path, size);
}

std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("progress.db.corrupt-")) out.push_back(e.path().string());
    // Directory iteration has no defined order; sorting makes the result stable.
    std::sort(out.begin(), out.end());
    return out;
}

// One way to break a file. make creates it at a path where nothing exists yet, and setAside says
// whether opening must move it away or use it as new. The name becomes part of the gtest name, so
// it may hold only letters and digits.
struct BrokenCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool setAside;
};
// Lets gtest print the case by name; by default it would dump the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> cases = {
        {"Garbage", [](const auto& p) { store_test::writeBytes(p, garbage(8192, 1)); }, true},
        {"ShortText", [](const auto& p) { store_test::writeBytes(p, "not a database\n"); }, true},
        {"SingleByte", [](const auto& p) { store_test::writeBytes(p, "x"); }, true},
        {"SqliteMagicThenGarbage",
         [](const auto& p) { store_test::writeBytes(p, std::string("SQLite format 3\0", 16) + garbage(8176, 2)); },
         true},
        {"TruncatedToHeader", [](const auto& p) { writeRealStore(p); truncateTo(p, 100); }, true},
        {"TruncatedToFirstPage", [](const auto& p) { writeRealStore(p); truncateTo(p, 4096); }, true},
        {"TruncatedMidPage",
         [](const auto& p) {
             writeRealStore(p);
             // The extra 100 keeps the cut off a page boundary: a file of 40960 bytes is cut to
             // 20580, which is 100 bytes into its sixth page of 4096.
             truncateTo(p, fs::file_size(p) / 2 + 100);
         },
         true},
        {"DamagedPage",
         [](const auto& p) {
             writeRealStore(p);
             std::string bytes = store_test::readBytes(p);
             // Replaces bytes 4096 to 8191 and leaves the file size and the first page, with the
             // header and our markers, as they were. Checking the markers alone would not notice
             // the damage.
             bytes.replace(4096, 4096, garbage(4096, 3));
             store_test::writeBytes(p, bytes);
         },
         true},
        {"ForeignDatabase",
         [](const auto& p) {
             // A healthy SQLite database, but without our markers or table. execSql returns an
             // error text, empty on success.
             ASSERT_EQ(eng::sqlite::execSql(p, "CREATE TABLE scores(name TEXT, points INT);"
                                               "INSERT INTO scores VALUES('ana', 3);"), "");
         },
         true},
        {"ForeignApplicationId",
         [](const auto& p) { ASSERT_EQ(eng::sqlite::execSql(p, "PRAGMA application_id = 1234;"), ""); }, true},
        {"ForeignTableNamedLikeOurs",
         [](const auto& p) { ASSERT_EQ(eng::sqlite::execSql(p, "CREATE TABLE kv(key TEXT, type, value);"), ""); },
         true},
        // A newer game's file is kept as it is, unless it is damaged.
        {"NewerStoreVersionDamaged",
         [](const auto& p) {
             writeRealStore(p);
             // Set before the damage, while SQLite can still open the file and write to it.
             ASSERT_EQ(eng::sqlite::execSql(p, "PRAGMA user_version = 2;"), "");
             std::string bytes = store_test::readBytes(p);
             bytes.replace(4096, 4096, garbage(4096, 4));
             store_test::writeBytes(p, bytes);
         },
         true},
        {"StoreVersionZero",
         [](const auto& p) {
             writeRealStore(p);
             // The table and application id remain ours; the version is the one thing that makes
             // this file unacceptable.
             ASSERT_EQ(eng::sqlite::execSql(p, "PRAGMA user_version = 0;"), "");
         },
         true},
        {"OurMarkersWithoutTable",
         [](const auto& p) {
             // The reverse of the foreign files: both markers are right, but there is no kv table
             // to read.
             ASSERT_EQ(eng::sqlite::execSql(p, "PRAGMA application_id = " + std::to_string(eng::sqlite::kStoreAppId) +
                                                   "; PRAGMA user_version = 1;"),
                       "");
         },
         true},
        // What a crash while creating the file can leave: nothing to lose, used as new.
        {"EmptyFile", [](const auto& p) { store_test::writeBytes(p, ""); }, false},
        {"EmptyDatabase", [](const auto& p) { ASSERT_EQ(eng::sqlite::execSql(p, "PRAGMA user_version;"), ""); }, false},
    };
    return cases;
}

class BrokenStoreFile : public ::testing::TestWithParam<BrokenCase> {
protected:
    // The debug log is shared by the whole process, so lines from earlier tests would upset the
    // counts.
    void SetUp() override { eng::debugLog().clear(); }
    store_test::TempDir dir;
    // Must stay below dir, because members are initialised in order of declaration and this one
    // uses dir.
    std::string path = dir.file("progress.db");
};

// Runs for each case: opens the broken file, saves one value, then checks what happened to the old
// file, what was logged and that the new file reopens.
TEST_P(BrokenStoreFile, StartsFreshAndKeepsTheOldFileAside) {
    GetParam().make(path);
    const std::string original = store_test::readBytes(path);
    // Building the case may itself have opened a store, so the count starts again just before the
    // opening under test.
    eng::debugLog().clear();

    {
        auto s = eng::openSqliteStore(path);
        EXPECT_TRUE(s->all().empty());
        EXPECT_FALSE(s->has("Moedas"));
        s->setInt("Moedas", 12);
        s->flush();
        // Setting up the new file does not count as a commit; the one flush does.
        EXPECT_EQ(s->diskCommits(), 1);
    }

    const auto aside = asideFiles(dir.path());
    if (GetParam().setAside) {
        ASSERT_EQ(aside.size(), 1u);
        // Compared byte for byte, so the attempt to open the file must not have altered it before
        // the move.
        EXPECT_EQ(store_test::readBytes(aside[0]), original) << "the old file must be kept as it was";
        ASSERT_EQ(eng::debugLog().total(), 1);
        const std::string& line = eng::debugLog().entries().back().text;
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
    } else {
        EXPECT_TRUE(aside.empty());
        EXPECT_EQ(eng::debugLog().total(), 0);
    }

    // The new file is a sound store: it reopens with the value and no complaint.
    eng::debugLog().clear();
    auto s = eng::openSqliteStore(path);
    EXPECT_EQ(s->getInt("Moedas"), 12);
    EXPECT_EQ(eng::debugLog().total(), 0);
    // Reopening must not move anything aside again, so the count stays at 1, or at 0 for the files
    // that were used as new.
    EXPECT_EQ(asideFiles(dir.path()).size(), aside.size());
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenStoreFile, ::testing::ValuesIn(brokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Breaks the same path twice in quick succession. The name for the second file must differ from
// the first, or the move would replace it and leave one file instead of two.
TEST(BrokenStoreFileAgain, SecondSetAsideKeepsTheFirst) {
    store_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    store_test::writeBytes(path, garbage(5000, 7));
    // The returned store is destroyed at the end of this statement, so the file is closed before
    // it is overwritten with other garbage.
    eng::openSqliteStore(path);
    store_test::writeBytes(path, garbage(5000, 8));
    eng::openSqliteStore(path);

    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(store_test::readBytes(aside[0]), store_test::readBytes(aside[1]));
}

}  // namespace
