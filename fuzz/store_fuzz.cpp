// The store's SQLite file: the input is the whole file found at the store's path. The
// store opens it, shows its values, takes a few writes and flushes; it is then opened
// again, emptied and opened once more.
//
// The promise: a corrupt, truncated or foreign file is set aside and the store starts
// empty on a fresh file; never a crash, a hang, an exception or a sanitizer report. In
// a writable folder the store always ends up on disk, so what it showed after a flush is
// what the next open reads.
#include <cmath>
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

    Rows written;
    {
        auto store = eng::openSqliteStore(path);
        Rows found = store->all();
        fuzz::note("opened", std::to_string(found.size()) + " values");
        readAll(*store, found);
        store->setInt("fuzz.int", 7);
        store->setFloat("fuzz.float", 0.5f);
        store->setText("fuzz.text", "seven");
        if (!found.empty()) store->setText(found.front().first, "replaced");
        store->flush();
        written = store->all();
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
