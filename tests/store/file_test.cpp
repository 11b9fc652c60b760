// The store on a real SQLite file: what survives reopening, what the file holds, and
// which flushes touch the disk.
#include "engine/log.h"
#include "engine/sqlite/sql_file.h"
#include "engine/sqlite/store_file.h"
#include "engine/store.h"
#include "child_process.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cmath>
#include <limits>

namespace {

using eng::StoreValue;

// Gives each test a folder of its own and a path in it. open() reads path at the time of the call,
// so a test may point it elsewhere first.
class StoreFile : public ::testing::Test {
protected:
    void SetUp() override { eng::debugLog().clear(); }
    std::unique_ptr<eng::Store> open() { return eng::openSqliteStore(path); }

    store_test::TempDir dir;
    // Declared after dir because its initialiser uses dir.
    std::string path = dir.file("progress.db");
};

TEST_F(StoreFile, FlushedValuesOfEveryTypeSurviveReopening) {
    {
        auto s = open();
        s->setInt("Moedas", 1234);
        s->setInt("Level_01", 1);
        s->setInt("low", std::numeric_limits<int32_t>::min());
        s->setFloat("SFXvolume", 0.7f);
        s->setFloat("tiny", std::numeric_limits<float>::denorm_min());
        s->setFloat("minusZero", -0.0f);
        // SQLite turns a bound NaN into NULL, so a NaN comes back only if the store handles that
        // case itself.
        s->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s->setText("CenaEscolhida", "Level_04");
        // The explicit length 8 (four letters, the zero byte, three letters) is needed, since
        // building from the bare literal would stop at the zero byte.
        s->setText("Avião", std::string("with\0nul", 8));
        s->setText("empty", "");
        s->flush();
    }
    auto s = open();
    EXPECT_EQ(s->getInt("Moedas"), 1234);
    EXPECT_EQ(s->getInt("Level_01"), 1);
    EXPECT_EQ(s->getInt("low"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s->getFloat("SFXvolume"), 0.7f);
    EXPECT_EQ(s->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // -0.0f == 0.0f is true, so comparing values could not show a lost sign; a NaN likewise equals
    // nothing, not even itself.
    EXPECT_TRUE(std::signbit(s->getFloat("minusZero")));
    EXPECT_TRUE(std::isnan(s->getFloat("nan")));
    EXPECT_EQ(s->getText("CenaEscolhida"), "Level_04");
    EXPECT_EQ(s->getText("Avião"), std::string("with\0nul", 8));
    // Compares the stored value itself, so an empty text that was saved is told apart from a key
    // that is not there.
    EXPECT_EQ(s->get("empty"), StoreValue(std::string()));
    EXPECT_EQ(s->all().size(), 10u);
    EXPECT_EQ(eng::debugLog().total(), 0);
}

TEST_F(StoreFile, UnflushedWritesAreLostOnReopen) {
    // Only a flush saves: the host flushes at quit, closing alone does not.
    {
        auto s = open();
        s->setInt("Moedas", 10);
        s->flush();
        // From here on nothing is flushed: an overwrite, a new key, a wipe and a write after the
        // wipe. Reopening must show none of them, just the flushed 10.
        s->setInt("Moedas", 20);
        s->setText("CenaEscolhida", "Level_02");
        s->deleteAll();
        s->setInt("Medalhas", 3);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("Moedas"), 10);
    EXPECT_FALSE(s->has("CenaEscolhida"));
    EXPECT_FALSE(s->has("Medalhas"));
}

TEST_F(StoreFile, WipeIsDurableAtTheNextFlush) {
    {
        auto s = open();
        // Twelve rows with Moedas, all on disk before the wipe, so the flush has to delete stored
        // rows and not merely forget pending ones.
        for (int i = 0; i < 11; ++i) s->setInt("getAviao" + std::to_string(i), 1);
        s->setInt("Moedas", 99);
        s->flush();
        s->deleteAll();
        s->setInt("Idioma", 2);   // written after the wipe, kept
        // One flush carries both the wipe and the later write, and their order matters: wiping
        // last would lose Idioma too.
        s->flush();
    }
    auto s = open();
    ASSERT_EQ(s->all().size(), 1u);
    EXPECT_EQ(s->getInt("Idioma"), 2);
    s->deleteAll();
    s->flush();
    // Closes the old store first. With s = open() alone, the new one would be opened while the old
    // one still held the file.
    s.reset();
    s = open();
    EXPECT_TRUE(s->all().empty());
}

// Size and modification time to the nanosecond, enough to notice a write without reading the file.
struct FileStamp {
    off_t size = -1;
    timespec mtime{};
    bool operator==(const FileStamp& o) const {
        return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stamp(const std::string& path) {
    struct stat st {};
    // A file that does not exist gives size -1 and time zero, so two stamps of an absent file
    // compare equal.
    if (stat(path.c_str(), &st) != 0) return {};
    return {st.st_size, st.st_mtim};
}

TEST_F(StoreFile, FlushWithoutChangesLeavesTheFilesAlone) {
    auto s = open();
    s->setInt("Moedas", 5);
    s->setFloat("SFXvolume", 1.0f);
    s->flush();
    ASSERT_EQ(s->diskCommits(), 1);
    // In WAL mode a commit goes to the "-wal" file first and may leave the main file untouched, so
    // both are watched.
    const FileStamp db = stamp(path), wal = stamp(path + "-wal");

    // What the results screen does every frame once the totals are stored.
    for (int frame = 0; frame < 50; ++frame) {
        // Setting a value equal to the stored one must not count as a change, or every frame would
        // cost a disk write.
        s->setInt("Moedas", 5);
        s->setFloat("SFXvolume", 1.0f);
        s->flush();
    }
    EXPECT_EQ(s->diskCommits(), 1);
    EXPECT_EQ(stamp(path), db);
    EXPECT_EQ(stamp(path + "-wal"), wal);

    s->setInt("Moedas", 6);
    s->flush();
    EXPECT_EQ(s->diskCommits(), 2);
    // Either file may be the one that changed, so the test fails only if both stamps are the same
    // as before.
    EXPECT_FALSE(stamp(path) == db && stamp(path + "-wal") == wal);
}

TEST_F(StoreFile, FileHoldsOneTableWithTypedRowsAndOurMarkers) {
    {
        auto s = open();
        s->setInt("Moedas", 42);
        s->setFloat("MusicaVolume", 0.5f);
        s->setText("CenaEscolhida", "Tutorial");
        s->flush();
    }
    using Rows = std::vector<std::vector<std::string>>;
    // Read through SQL of its own after the store is closed. typeof shows how SQLite really stored
    // each value, next to the type name the store wrote. 0.5 is exact in binary and reads back as
    // "0.5", whereas 0.7f would read as 0.699999988079071.
    EXPECT_EQ(eng::sqlite::querySql(path, "SELECT key, type, value, typeof(value) FROM kv ORDER BY key"),
              (Rows{{"CenaEscolhida", "text", "Tutorial", "text"},
                    {"Moedas", "int", "42", "integer"},
                    {"MusicaVolume", "float", "0.5", "real"}}));
    EXPECT_EQ(eng::sqlite::querySql(path, "PRAGMA application_id"),
              (Rows{{std::to_string(eng::sqlite::kStoreAppId)}}));
    EXPECT_EQ(eng::sqlite::querySql(path, "PRAGMA user_version"), (Rows{{"1"}}));
    // WAL mode is recorded in the file itself, so a separate connection sees it.
    EXPECT_EQ(eng::sqlite::querySql(path, "PRAGMA journal_mode"), (Rows{{"wal"}}));
}

// Shows that a flush is one transaction: when one row is refused, the accepted ones are undone
// too, and the changes stay pending.
TEST_F(StoreFile, FailedFlushWritesNothingAndIsRetriedByTheNextFlush) {
    using Rows = std::vector<std::vector<std::string>>;
    auto s = open();
    s->setInt("Moedas", 1);
    s->flush();
    // Another connection makes one insert fail, as a full disk or a lock would.
    ASSERT_EQ(eng::sqlite::execSql(path, "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'Medalhas' "
                                         "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"),
              "");
    // The trigger lets this row through. It is here to show that it is rolled back together with
    // the refused Medalhas.
    s->setInt("Moedas", 2);
    s->setInt("Medalhas", 5);
    eng::debugLog().clear();
    s->flush();

    EXPECT_EQ(s->diskCommits(), 1);
    ASSERT_EQ(eng::debugLog().total(), 1);
    EXPECT_NE(eng::debugLog().entries().back().text.find("disk says no"), std::string::npos);
    // Seen from another connection, the file still holds the 1 of the first flush and no Medalhas.
    EXPECT_EQ(eng::sqlite::querySql(path, "SELECT key, value FROM kv"), (Rows{{"Moedas", "1"}}));
    EXPECT_EQ(s->getInt("Medalhas"), 5);

    ASSERT_EQ(eng::sqlite::execSql(path, "DROP TRIGGER refuse;"), "");
    // No value is set again before this flush, so it can succeed only if the failed one kept its
    // changes pending.
    s->flush();
    EXPECT_EQ(s->diskCommits(), 2);
    s.reset();
    s = open();
    EXPECT_EQ(s->getInt("Moedas"), 2);
    EXPECT_EQ(s->getInt("Medalhas"), 5);
}

TEST_F(StoreFile, FlushThatTheDiskRefusesKeepsTheOldValuesAndSaysSo) {
    {
        auto s = open();
        s->setInt("Moedas", 1);
        s->flush();
    }
    // A child whose files may not grow: the WAL cannot take the commit, as on a full disk.
    EXPECT_EQ(store_test::runInChild([&] {
                  // Opened before the limit is lowered, so that the flush is what fails and not
                  // the opening.
                  auto s = open();
                  // By default SIGXFSZ ends the process; once it is ignored, a write beyond the
                  // limit fails with an error the store can report.
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{};
                  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
                  // Only the soft limit is lowered. The hard limit stays, so the process may raise
                  // the soft one back to this value later.
                  const rlim_t roomy = limit.rlim_cur;
                  limit.rlim_cur = 512;
                  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                  s->setInt("Moedas", 2);
                  // 2000 characters cannot fit under the limit of 512 bytes.
                  s->setText("CenaEscolhida", std::string(2000, 'x'));
                  eng::debugLog().clear();
                  s->flush();
                  // The count belongs to this opened store, so the parent's earlier commit is not
                  // in it.
                  EXPECT_EQ(s->diskCommits(), 0);
                  ASSERT_EQ(eng::debugLog().total(), 1);
                  EXPECT_NE(eng::debugLog().entries().back().text.find("Could not save progress to " + path),
                            std::string::npos);
                  EXPECT_EQ(s->getInt("Moedas"), 2) << "the run goes on with its values";
                  EXPECT_EQ(eng::sqlite::querySql(path, "SELECT value FROM kv WHERE key = 'Moedas'"),
                            (std::vector<std::vector<std::string>>{{"1"}}));
                  // Room again: the pending changes go in with the next flush.
                  limit.rlim_cur = roomy;
                  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                  s->flush();
                  EXPECT_EQ(s->diskCommits(), 1);
              }),
              0);
    // Reopened in the parent, which checks that the child's second flush really reached the file.
    auto s = open();
    EXPECT_EQ(s->getInt("Moedas"), 2);
    EXPECT_EQ(s->getText("CenaEscolhida"), std::string(2000, 'x'));
    // The child logged to its own copy of memory, so this count covers the parent's openings
    // alone.
    EXPECT_EQ(eng::debugLog().total(), 0) << "the file is sound";
}

TEST_F(StoreFile, MissingFoldersAreCreated) {
    // None of the three folders a, b and flight-game exists yet; opening the store has to create
    // the whole chain.
    path = dir.file("a/b/flight-game/progress.db");
    {
        auto s = open();
        s->setInt("Medalhas", 7);
        s->flush();
        EXPECT_EQ(s->diskCommits(), 1);
    }
    EXPECT_EQ(open()->getInt("Medalhas"), 7);
    EXPECT_EQ(eng::debugLog().total(), 0);
}

TEST_F(StoreFile, UnusablePathGivesAWorkingStoreInMemory) {
    // A folder where the file should be: not ours to move, and nothing can be saved.
    path = dir.path();
    auto s = open();
    // Exactly one message, given at opening; the assertion after it protects the call to back().
    EXPECT_EQ(eng::debugLog().total(), 1);
    ASSERT_FALSE(eng::debugLog().entries().empty());
    EXPECT_NE(eng::debugLog().entries().back().text.find("will not be saved"), std::string::npos);
    s->setInt("Moedas", 3);
    // Must neither fail nor lose the value, though there is no file to write to.
    s->flush();
    EXPECT_EQ(s->getInt("Moedas"), 3);
    // The folder must still be in place, not moved aside as a broken file would be.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST_F(StoreFile, ManyKeysAndLongTextsRoundTrip) {
    const std::string longText(100000, 'z');
    {
        auto s = open();
        // 2000 numbers and one text of 100000 characters make 2001 keys, saved by a single commit.
        // The text alone spans many database pages, and key1999 must come back as 5997.
        for (int i = 0; i < 2000; ++i) s->setInt("key" + std::to_string(i), i * 3);
        s->setText("long", longText);
        s->flush();
        EXPECT_EQ(s->diskCommits(), 1);
    }
    auto s = open();
    EXPECT_EQ(s->all().size(), 2001u);
    EXPECT_EQ(s->getInt("key1999"), 1999 * 3);
    EXPECT_EQ(s->getText("long"), longText);
}

}  // namespace
