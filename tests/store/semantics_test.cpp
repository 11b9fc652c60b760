// What every store does in memory, run against both the memory store and the file store.
#include "engine/store.h"
#include "support/alloc_counter.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using eng::Store;
using eng::StoreValue;

enum class Kind { Memory, Sqlite };
// googletest finds this by argument-dependent lookup and uses it to print the parameter when a
// test fails.
void PrintTo(Kind k, std::ostream* os) { *os << (k == Kind::Memory ? "memory store" : "file store"); }

// Each TEST_P below runs once per Kind with a fresh store, so an expectation has to hold for both
// implementations alike.
class StoreSemantics : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        store = GetParam() == Kind::Memory ? eng::openMemoryStore()
                                           : eng::openSqliteStore(dir.file("progress.db"));
    }
    // Declared before the store because members are destroyed in reverse order: the store closes
    // its file first, then the folder is removed.
    store_test::TempDir dir;
    std::unique_ptr<Store> store;
};

// The check of all() comes last on purpose: it also shows that the reads before it did not insert
// their keys with default values.
TEST_P(StoreSemantics, AbsentKeysReadAsDefaults) {
    EXPECT_EQ(store->getInt("Moedas"), 0);
    EXPECT_EQ(store->getFloat("SFXvolume"), 0.0f);
    EXPECT_EQ(store->getText("CenaEscolhida"), "");
    EXPECT_FALSE(store->has("Moedas"));
    EXPECT_FALSE(store->get("Moedas").has_value());
    EXPECT_TRUE(store->all().empty());
}

// A key has one type at a time, and reading it through another type's getter gives that getter's
// default, although has() still reports the key.
TEST_P(StoreSemantics, EachTypeReadsOnlyAsItself) {
    store->setInt("i", -7);
    store->setFloat("f", 0.25f);
    store->setText("t", "Level_03");

    EXPECT_EQ(store->getInt("i"), -7);
    EXPECT_EQ(store->getFloat("f"), 0.25f);
    EXPECT_EQ(store->getText("t"), "Level_03");
    // The other readers see the default, not a conversion.
    EXPECT_EQ(store->getFloat("i"), 0.0f);
    EXPECT_EQ(store->getText("i"), "");
    EXPECT_EQ(store->getInt("f"), 0);
    EXPECT_EQ(store->getInt("t"), 0);
    EXPECT_EQ(store->get("f"), StoreValue(0.25f));
    for (const char* key : {"i", "f", "t"}) EXPECT_TRUE(store->has(key)) << key;
}

// Goes from text to int to float under one key. The old type's getter falls back to its default
// after each change, and the final size of 1 shows that no entry per type is left behind.
TEST_P(StoreSemantics, WriteOfAnotherTypeReplacesValueAndType) {
    store->setText("k", "a text long enough to live on the heap");
    store->setInt("k", 3);
    EXPECT_EQ(store->get("k"), StoreValue(int32_t(3)));
    EXPECT_EQ(store->getText("k"), "");
    store->setFloat("k", 1.5f);
    EXPECT_EQ(store->get("k"), StoreValue(1.5f));
    EXPECT_EQ(store->getInt("k"), 0);
    EXPECT_EQ(store->all().size(), 1u);
}

TEST_P(StoreSemantics, KeysAreExactAndCaseSensitive) {
    store->setInt("Moedas", 1);
    store->setInt("moedas", 2);
    store->setFloat("SFXvolume", 0.5f);
    // Eleven keys, 0 to 10, so that getAviao1 is a prefix of getAviao10 and a lookup by prefix
    // would be caught.
    for (int i = 0; i <= 10; ++i) store->setInt("getAviao" + std::to_string(i), 100 + i);

    EXPECT_EQ(store->getInt("Moedas"), 1);
    EXPECT_EQ(store->getInt("moedas"), 2);
    EXPECT_FALSE(store->has("MOEDAS"));
    EXPECT_FALSE(store->has("SFXVolume"));
    EXPECT_FALSE(store->has("Moedas "));
    EXPECT_EQ(store->getInt("getAviao1"), 101);
    EXPECT_EQ(store->getInt("getAviao10"), 110);
    EXPECT_FALSE(store->has("getAviao01"));
    EXPECT_FALSE(store->has("getAviao11"));

    // The expected order is by bytes, not by number or alphabet: capitals sort before small
    // letters, so Moedas is first and moedas last, and getAviao10 falls between getAviao1 and
    // getAviao2.
    std::vector<std::string> keys;
    for (const auto& [key, value] : store->all()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Moedas", "SFXvolume", "getAviao0", "getAviao1", "getAviao10",
                                              "getAviao2", "getAviao3", "getAviao4", "getAviao5", "getAviao6",
                                              "getAviao7", "getAviao8", "getAviao9", "moedas"}));
}

TEST_P(StoreSemantics, DeleteAllLeavesEveryKeyAbsent) {
    store->setInt("Moedas", 500);
    store->setText("CenaEscolhida", "Level_02");
    store->flush();
    store->setFloat("MusicaVolume", 0.3f);   // unflushed, wiped too
    store->deleteAll();

    // Checked without a flush in between, since the wipe must show in memory at once, for flushed
    // and unflushed keys alike.
    EXPECT_TRUE(store->all().empty());
    EXPECT_EQ(store->getInt("Moedas"), 0);
    EXPECT_FALSE(store->has("CenaEscolhida"));
    EXPECT_FALSE(store->has("MusicaVolume"));

    // A wiped store stays usable, and a key that existed before can be written again.
    store->setInt("Moedas", 5);
    EXPECT_EQ(store->getInt("Moedas"), 5);
}

// A flush commits exactly when the content differs from what was last committed
// by a write or a wipe; each step lists how many commits its flush makes.
struct FlushStep {
    const char* what;
    std::function<void(Store&)> act;
    // Counts commits made inside act as well as the one from the loop's flush, so a step that
    // flushes by itself can expect 2.
    int commits;
};

TEST_P(StoreSemantics, FlushCommitsOnlyWhenSomethingChanged) {
    // NaN is unequal to itself, yet writing it again must cost no commit, while 0.0 and -0.0
    // compare equal and yet must cost one each. A plain float == in the store would fail both
    // steps.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<FlushStep> steps = {
        {"nothing on a new store", [](Store&) {}, 0},
        {"wipe of a store never committed", [](Store& s) { s.deleteAll(); }, 0},
        {"write then wipe, never committed", [](Store& s) { s.setInt("a", 1); s.deleteAll(); }, 0},
        {"first writes", [&](Store& s) { s.setInt("a", 1); s.setFloat("f", nan); s.setText("t", "x"); }, 1},
        {"nothing", [](Store&) {}, 0},
        {"same values again", [&](Store& s) { s.setInt("a", 1); s.setFloat("f", nan); s.setText("t", "x"); }, 0},
        {"reads only", [](Store& s) { (void)s.getInt("a"); (void)s.has("zz"); (void)s.all(); }, 0},
        {"one int changes", [](Store& s) { s.setInt("a", 2); }, 1},
        {"changed and changed back", [](Store& s) { s.setInt("a", 3); s.setInt("a", 2); }, 1},
        {"float zero to minus zero", [](Store& s) { s.setFloat("f", 0.0f); s.flush(); s.setFloat("f", -0.0f); }, 2},
        {"same number, other type", [](Store& s) { s.setFloat("a", 2.0f); }, 1},
        {"text changes", [](Store& s) { s.setText("t", "y"); }, 1},
        {"many keys change", [](Store& s) { for (int i = 0; i < 20; ++i) s.setInt("k" + std::to_string(i), i); }, 1},
        {"wipe of committed keys", [](Store& s) { s.deleteAll(); }, 1},
        {"wipe again, already wiped", [](Store& s) { s.deleteAll(); }, 0},
        {"write after wipe", [](Store& s) { s.setInt("a", 9); }, 1},
        {"wipe and rewrite the same value", [](Store& s) { s.deleteAll(); s.setInt("a", 9); }, 1},
        {"second flush in a row", [](Store&) {}, 0},
    };
    // The steps share one store and build on each other, so their order matters. For example,
    // "changed and changed back" starts from the 2 committed two steps of "a" earlier, writes 3
    // and then 2, and still expects one commit.
    for (const FlushStep& step : steps) {
        // diskCommits() is a running total, so each step is judged by the difference.
        const int before = store->diskCommits();
        step.act(*store);
        store->flush();
        EXPECT_EQ(store->diskCommits() - before, step.commits) << step.what;
    }
}

TEST_P(StoreSemantics, WritesAndReadsOfExistingKeysDoNotAllocate) {
    const std::string longText(40, 'x');   // beyond the small-string buffer
    const std::string longKey = "a key too long for the small-string buffer";
    // Creates every key that the loop writes and gives the text its full 40 characters up front,
    // so that any allocation for new entries or growth happens before counting starts.
    store->setInt(longKey, 1);
    store->setInt("Moedas", 1);
    store->setFloat("SFXvolume", 0.5f);
    store->setText("CenaEscolhida", longText);
    store->flush();

    const long long before = fg::allocationCount();
    int32_t sum = 0;
    for (int frame = 0; frame < 100; ++frame) {
        store->setInt("Moedas", frame);
        store->setInt(longKey, frame);
        store->setFloat("SFXvolume", float(frame) / 100.0f);
        // The view is cut without a copy, and its length runs from 0 to 39, never past the 40
        // characters already stored.
        store->setText("CenaEscolhida", std::string_view(longText).substr(0, size_t(frame % 40)));
        // Medalhas was never written, so the lookup of an absent key is measured too.
        sum += store->getInt("Moedas") + store->getInt("Medalhas") + int32_t(store->getFloat("SFXvolume"));
        sum += store->getInt(longKey) + (store->has("CenaEscolhida") ? 1 : 0);
    }
    EXPECT_EQ(fg::allocationCount() - before, 0);
    // Uses the sum so the reads have a visible result. Moedas and the long key add 4950 each and
    // has() adds 100, which makes 10000; the volume stays below 1 and truncates to 0.
    EXPECT_GT(sum, 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreSemantics, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Sqlite"; });

}  // namespace
