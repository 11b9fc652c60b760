#include "engine/sqlite/store_file.h"

#include "engine/log.h"
#include "engine/sqlite/store_access.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace eng::sqlite {

namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

constexpr const char* kSchema =
    "CREATE TABLE kv("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')), "
    "value) WITHOUT ROWID";

// What to do with the file found at the path. ReadOnly: a sound store of ours that this
// run must not write; its values are shown and the file is left as it is.
enum class Verdict { Usable, ReadOnly, SetAside, Unusable };

struct Attempt {
    Verdict verdict = Verdict::Unusable;
    std::string reason;
    DbPtr db;
    std::vector<std::pair<std::string, StoreValue>> rows;
};

// Damage to the file itself, as opposed to a locked, missing or unwritable file.
bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

Attempt verdict(Verdict v, std::string reason) {
    Attempt a;
    a.verdict = v;
    a.reason = std::move(reason);
    return a;
}

Attempt failure(int rc, const std::string& what) {
    return verdict(isDamage(rc) ? Verdict::SetAside : Verdict::Unusable,
                   what + ": " + sqlite3_errstr(rc));
}

// Our own fixed queries on a file fail with a plain error only when SQLite cannot make
// sense of the file (an unsupported schema format, say): it is damaged or someone else's.
// Running out of memory on a file as small as ours means the same: a damaged record
// that claims a huge size.
bool unreadable(int rc) {
    rc &= 0xff;
    return isDamage(rc) || rc == SQLITE_ERROR || rc == SQLITE_NOMEM;
}

Attempt readFailure(sqlite3* db, int rc, const std::string& what) {
    if (!unreadable(rc)) return failure(rc, what);
    return verdict(Verdict::SetAside, what + ": " + sqlite3_errmsg(db));
}

StmtPtr prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return StmtPtr(st);
}

// The first column of the first row of a query or pragma (0 when there is no row).
bool queryInt(sqlite3* db, const char* sql, int64_t& out, int& rc) {
    StmtPtr st = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(st.get());
    out = rc == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    return rc == SQLITE_OK;
}

// Empty string when the b-trees are sound, otherwise the first problem found. The full
// check, since a quick one misses keys out of order, where later writes would go astray;
// a store's file is small enough.
std::string integrityCheck(sqlite3* db, int& rc) {
    StmtPtr st = prepare(db, "PRAGMA integrity_check(1)", rc);
    if (rc != SQLITE_OK) return sqlite3_errstr(rc);
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return sqlite3_errstr(rc);
    rc = SQLITE_OK;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    std::string result = text ? text : "";
    if (result == "ok") return "";
    rc = SQLITE_CORRUPT;
    return result;
}

// Reads every row of our table into `a.rows`; a row of an unknown type is skipped. A
// newer version's layout may lack our table: then it shows no values.
void loadRows(sqlite3* db, Attempt& a, bool newerLayout) {
    int rc;
    StmtPtr st = prepare(db, "SELECT key, type, value FROM kv", rc);
    if (rc == SQLITE_ERROR && newerLayout) {
        a.verdict = Verdict::Usable;
        return;
    }
    if (rc != SQLITE_OK) {
        // Our markers but not our table: treat it as someone else's file.
        a = isDamage(rc) ? failure(rc, "reading")
                         : verdict(rc == SQLITE_ERROR ? Verdict::SetAside : Verdict::Unusable,
                                   std::string("no store table: ") + sqlite3_errmsg(db));
        return;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(st.get(), 0)));
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        std::string_view type = t ? t : "";
        if (type == "int") {
            int64_t v = sqlite3_column_int64(st.get(), 2);
            v = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
            a.rows.emplace_back(std::move(key), StoreValue(int32_t(v)));
        } else if (type == "float") {
            // SQLite keeps a NaN as NULL.
            float v = sqlite3_column_type(st.get(), 2) == SQLITE_NULL
                          ? std::numeric_limits<float>::quiet_NaN()
                          : float(sqlite3_column_double(st.get(), 2));
            a.rows.emplace_back(std::move(key), StoreValue(v));
        } else if (type == "text") {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
            a.rows.emplace_back(std::move(key),
                                StoreValue(std::string(v ? v : "", size_t(sqlite3_column_bytes(st.get(), 2)))));
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) {
        a = failure(rc, "reading");
        return;
    }
    if (skipped > 0) logLine("Saved progress: ignored " + std::to_string(skipped) + " entries of unknown type");
    a.verdict = Verdict::Usable;
}

// Writes the table and the markers into an SQLite file that holds nothing yet.
int initialise(sqlite3* db) {
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kSchema + "; PRAGMA application_id = " +
                      std::to_string(kStoreAppId) + "; PRAGMA user_version = " +
                      std::to_string(kStoreVersion) + "; COMMIT;";
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// SQLite takes some short files for an empty database and would write over them.
bool startsLikeSqlite(const std::string& path, bool& readable) {
    std::ifstream in(path, std::ios::binary);
    readable = in.is_open();
    char head[16] = {};
    in.read(head, sizeof head);
    return in.gcount() == sizeof head && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
}

Attempt attempt(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec) {
        bool readable = false;
        if (!startsLikeSqlite(path, readable) && readable) return verdict(Verdict::SetAside, "not an SQLite file");
    }

    const StoreAccess access = storeAccess(path, kStoreAppId, kStoreVersion);
    sqlite3* raw = nullptr;
    int rc = access.writable
                 ? sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
                 : sqlite3_open_v2(access.readOnlyUri.c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return failure(rc, "opening");
    sqlite3_extended_result_codes(db.get(), 1);
    // Another running copy of the game may hold the lock for a moment.
    sqlite3_busy_timeout(db.get(), 1000);

    int64_t appId = 0, version = 0, objects = 0;
    if (!queryInt(db.get(), "PRAGMA application_id", appId, rc)) return readFailure(db.get(), rc, "reading header");
    if (!queryInt(db.get(), "PRAGMA user_version", version, rc)) return readFailure(db.get(), rc, "reading header");
    if (!queryInt(db.get(), "SELECT count(*) FROM sqlite_master", objects, rc))
        return readFailure(db.get(), rc, "reading schema");
    // Also true when the header asks for a newer SQLite to write the file.
    const bool writable = sqlite3_db_readonly(db.get(), "main") == 0;

    // WAL: a commit is one append, and a process killed at any moment leaves the file
    // at its last commit. FULL syncs each commit so a flush survives power loss too.
    auto configure = [&] {
        sqlite3_exec(db.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    };

    Attempt a;
    if (appId == 0 && version == 0 && objects == 0) {
        // A new or empty database (a crash while creating one leaves this too). Checked
        // first all the same: a damaged one would take our writes and lose them.
        std::string problem = integrityCheck(db.get(), rc);
        if (!problem.empty()) return verdict(unreadable(rc) ? Verdict::SetAside : Verdict::Unusable, problem);
        configure();
        rc = initialise(db.get());
        if (rc != SQLITE_OK) return failure(rc, "creating");
        a.verdict = Verdict::Usable;
    } else if (appId != kStoreAppId) {
        return verdict(Verdict::SetAside, "not a flight-game store");
    } else if (version < 1) {
        return verdict(Verdict::SetAside, "unknown store version " + std::to_string(version));
    } else {
        std::string problem = integrityCheck(db.get(), rc);
        if (!problem.empty()) return verdict(unreadable(rc) ? Verdict::SetAside : Verdict::Unusable, problem);
        const bool newer = version > kStoreVersion;
        loadRows(db.get(), a, newer);
        if (a.verdict != Verdict::Usable) return a;
        if (newer || !writable) {
            // A player who went back a version, or who cannot write here: the progress
            // is theirs, so it is shown and never moved or changed.
            a.verdict = Verdict::ReadOnly;
            a.reason = !access.writable ? access.whyNot
                       : newer          ? "was written by a newer version of the game"
                                        : "cannot be written";
            // A WAL from before holds another run's commits, to be copied into the file by
            // that version of the game, not at our close.
            if (access.walWasThere) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            return a;
        }
        configure();
    }
    a.db = std::move(db);
    return a;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
    return buf;
}

// Renames the file (and its WAL or journal, which belong to it) out of the way.
bool setAside(const std::string& path, std::string& aside) {
    std::error_code ec;
    const std::string base = path + ".corrupt-" + timestamp();
    aside = base;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(path + suffix, ignored)))
            fs::rename(path + suffix, aside + suffix, ignored);
    }
    std::error_code ignored;
    fs::remove(path + "-shm", ignored);   // only an index of the WAL, rebuilt on open
    return true;
}

}  // namespace

OpenedStoreFile openStoreFile(const std::string& path) {
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);   // a failure shows when opening

    Attempt a = attempt(path);
    // Integrity reports come as several lines; the log gets one.
    for (char& c : a.reason)
        if (c == '\n') c = ' ';
    if (a.verdict == Verdict::SetAside) {
        std::string aside;
        if (!setAside(path, aside)) {
            logLine("Saved progress " + path + " is unreadable (" + a.reason +
                    ") and cannot be moved aside; progress will not be saved this run");
            return {};
        }
        logLine("Saved progress " + path + " is unreadable (" + a.reason + "); moved it to " + aside +
                " and starting fresh");
        a = attempt(path);
        if (a.verdict == Verdict::SetAside) a.verdict = Verdict::Unusable;
    }
    if (a.verdict == Verdict::ReadOnly) {
        logLine("Saved progress " + path + " " + a.reason +
                "; playing with its values, but progress will not be saved this run");
        return OpenedStoreFile{nullptr, std::move(a.rows), true};
    }
    if (a.verdict != Verdict::Usable) {
        logLine("Saved progress " + path + " cannot be opened (" + a.reason +
                "); progress will not be saved this run");
        return {};
    }
    return OpenedStoreFile{a.db.release(), std::move(a.rows), false};
}

}  // namespace eng::sqlite
