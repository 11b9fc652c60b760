// The store's SQLite file: the input is the whole file found at the store's path. The
// store opens it, shows its values, takes a few writes and flushes; it is then opened
// again, emptied and opened once more.
//
// The promise: a corrupt, truncated or foreign file is set aside and the store starts
// empty on a fresh file; never a crash, a hang, an exception or a sanitizer report. In
// a writable folder the store ends up on disk, so what it showed after a flush is what
// the next open reads; except a sound store of ours that may not be written (a newer
// version's), which no flush commits: it keeps its bytes and every open shows the same.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/store.h"
#include "fuzz_support.h"

namespace {

using Rows = std::vector<std::pair<std::string, eng::StoreValue>>;

bool sameValue(const eng::StoreValue& a, const eng::StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        float y = std::get<float>(b);
        return (std::isnan(*x) && std::isnan(y)) || *x == y;
    }
    return a == b;
}

bool sameRows(const Rows& a, const Rows& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !sameValue(a[i].second, b[i].second)) return false;
    return true;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads every value back through the typed getters, as scripts do.
void readAll(const eng::Store& s, const Rows& rows) {
    for (const auto& [key, value] : rows) {
        if (!s.has(key)) fuzz::violated("a listed key is missing", key);
        auto v = s.get(key);
        if (!v || !sameValue(*v, value)) fuzz::violated("a listed key reads differently", key);
        (void)s.getInt(key);
        (void)s.getFloat(key);
        (void)s.getText(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz::scratchDir() + "/store";
    static const std::string path = dir + "/progress.db";
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    fuzz::freshDir(dir);
    fuzz::writeFile(path, fuzz::asText(data, size));

    Rows found, written;
    bool kept = false;
    {
        auto store = eng::openSqliteStore(path);
        found = store->all();
        fuzz::note("opened", std::to_string(found.size()) + " values");
        readAll(*store, found);
        store->setInt("fuzz.int", 7);
        store->setFloat("fuzz.float", 0.5f);
        store->setText("fuzz.text", "seven");
        if (!found.empty()) store->setText(found.front().first, "replaced");
        store->flush();
        written = store->all();
        kept = store->diskCommits() == 0;
    }
    const std::string input(fuzz::asText(data, size));
    if (kept) {
        fuzz::note("kept read-only");
        for (int run = 0; run < 2; ++run) {
            if (bytesOf(path) != input) fuzz::violated("a store kept read-only was changed");
            auto store = eng::openSqliteStore(path);
            if (!sameRows(store->all(), found)) fuzz::violated("a store kept read-only read differently");
            store->deleteAll();
            store->flush();
        }
        if (bytesOf(path) != input) fuzz::violated("a store kept read-only was changed");
        fuzz::forgetLog();
        return 0;
    }
    {
        auto store = eng::openSqliteStore(path);
        Rows again = store->all();
        if (!sameRows(again, written)) fuzz::violated("a flushed store did not read back");
        readAll(*store, again);
        store->deleteAll();
        store->flush();
    }
    {
        auto store = eng::openSqliteStore(path);
        if (!store->all().empty()) fuzz::violated("an emptied store did not read back empty");
    }
    fuzz::forgetLog();
    return 0;
}
