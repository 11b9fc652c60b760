// Writes the seed files of the store fuzz target into a folder: good stores (written by
// plain SQL and by the store itself, and a newer version's), someone else's files, and
// damaged ones.
//   fuzz_make_store_seeds fuzz/corpus/store
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/sqlite/sql_file.h"
#include "engine/sqlite/store_file.h"
#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

const std::string kSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')), value) WITHOUT ROWID;";

std::string markers(int appId, int version) {
    return "PRAGMA application_id = " + std::to_string(appId) + "; PRAGMA user_version = " +
           std::to_string(version) + ";";
}

// Small pages keep the seeds small; no WAL, so each seed is one file.
bool sql(const fs::path& file, const std::string& text) {
    fs::remove(file);
    std::string error = eng::sqlite::execSql(file.string(), "PRAGMA page_size = 512; " + text);
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return error.empty();
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    const std::string ours = markers(eng::sqlite::kStoreAppId, eng::sqlite::kStoreVersion);
    bool ok = true;

    ok = sql(out / "good.db", kSchema + ours +
             "INSERT INTO kv VALUES ('coins', 'int', 120), ('volume', 'float', 0.75), "
             "('name', 'text', 'Piloto'), ('best.Level_01', 'float', 87.5);") && ok;
    ok = sql(out / "odd_values.db", kSchema + ours +
             "INSERT INTO kv VALUES ('huge', 'int', 9000000000), ('nan', 'float', NULL), "
             "('zero', 'text', CAST(X'610062' AS TEXT)), ('asText', 'int', 'twelve'), "
             "('blob', 'text', X'00FF');") && ok;
    ok = sql(out / "unknown_type.db",
             "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;" +
             ours + "INSERT INTO kv VALUES ('a', 'blob', 1), ('b', 'int', 2);") && ok;
    ok = sql(out / "foreign.db", "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES ('hello');") && ok;
    ok = sql(out / "wrong_version.db", kSchema + markers(eng::sqlite::kStoreAppId, 7)) && ok;
    // A newer game's store: read, never written.
    ok = sql(out / "newer_version.db", kSchema + markers(eng::sqlite::kStoreAppId, eng::sqlite::kStoreVersion + 1) +
             "INSERT INTO kv VALUES ('coins', 'int', 300), ('name', 'text', 'Piloto');") && ok;
    ok = sql(out / "no_table.db", "CREATE TABLE other(x);" + ours) && ok;
    ok = sql(out / "empty_db.db", "CREATE TABLE t(x); DROP TABLE t;") && ok;

    // What the store itself leaves after a flush (WAL mode, full-size pages).
    {
        fs::path p = out / "written_by_store.db";
        fs::remove(p);
        auto store = eng::openSqliteStore(p.string());
        store->setInt("coins", 5);
        store->setFloat("speed", 12.25f);
        store->setText("pilot", "Ana");
        store->flush();
    }
    fs::remove(out / "written_by_store.db-wal");
    fs::remove(out / "written_by_store.db-shm");

    // Damage: cut short, a scrambled b-tree page, a bare header, and not SQLite at all.
    std::string good = bytesOf(out / "good.db");
    writeBytes(out / "truncated.db", good.substr(0, good.size() / 2 + 37));
    std::string scrambled = good;
    for (size_t i = 512 + 8; i < scrambled.size() && i < 512 + 200; i += 3) scrambled[i] = char(scrambled[i] ^ 0x5A);
    writeBytes(out / "scrambled_page.db", scrambled);
    writeBytes(out / "header_only.db", good.substr(0, 100));
    writeBytes(out / "empty_file.db", "");
    writeBytes(out / "text_file.db", "coins=120\n");
    return ok ? 0 : 1;
}
