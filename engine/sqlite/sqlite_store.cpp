#include "engine/log.h"
#include "engine/core/map_store.h"
#include "engine/sqlite/store_file.h"

#include <sqlite3.h>

#include <exception>

namespace eng {

namespace {

// The store on an SQLite file: values are read once at open, kept in memory, and a
// flush writes the changed keys in one transaction.
class SqliteStore final : public MapStore {
public:
    SqliteStore(std::string path, sqlite3* db, std::vector<std::pair<std::string, StoreValue>> rows)
        : path_(std::move(path)), db_(db) {
        load(std::move(rows));
        prepared();
    }

    ~SqliteStore() override {
        for (sqlite3_stmt* st : {begin_, commit_, wipe_, put_}) sqlite3_finalize(st);
        sqlite3_close_v2(db_);
    }

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

protected:
    bool commit(bool wipe, const std::vector<Entry*>& dirty) override {
        if (!prepared()) return failed();
        if (!run(begin_)) return failed();
        if (wipe && !run(wipe_)) return failed();
        for (const Entry* e : dirty) {
            bind(e->first, e->second.value);
            if (!run(put_)) return failed();
        }
        if (!run(commit_)) return failed();
        return true;
    }

private:
    // Prepares what is missing (a failure at open is retried at the next flush).
    bool prepared() {
        auto prep = [&](sqlite3_stmt*& st, const char* sql) {
            if (!st && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
                error_ = sqlite3_errmsg(db_);
            return st != nullptr;
        };
        bool ok = prep(begin_, "BEGIN IMMEDIATE");
        ok = prep(commit_, "COMMIT") && ok;
        ok = prep(wipe_, "DELETE FROM kv") && ok;
        ok = prep(put_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)") && ok;
        return ok;
    }

    void bind(const std::string& key, const StoreValue& value) {
        sqlite3_bind_text(put_, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            sqlite3_bind_text(put_, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(put_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(put_, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(put_, 3, double(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(put_, 2, "text", 4, SQLITE_STATIC);
            sqlite3_bind_text(put_, 3, s.data(), int(s.size()), SQLITE_STATIC);
        }
    }

    bool run(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    // Undoes a partial transaction; the changes stay pending for the next flush.
    bool failed() {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        logLine("Could not save progress to " + path_ + ": " + error_);
        return false;
    }

    std::string path_;
    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* wipe_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    std::string error_;
};

// The values of a file this run must not write: reads and writes work in memory, and no
// flush commits (the open said so once in the log).
class ReadOnlyStore final : public MapStore {
public:
    explicit ReadOnlyStore(std::vector<std::pair<std::string, StoreValue>> rows) { load(std::move(rows)); }

protected:
    bool commit(bool, const std::vector<Entry*>&) override { return false; }
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path) {
    try {
        sqlite::OpenedStoreFile file = sqlite::openStoreFile(path);
        if (file.db) return std::make_unique<SqliteStore>(path, file.db, std::move(file.rows));
        if (file.readOnly) return std::make_unique<ReadOnlyStore>(std::move(file.rows));
    } catch (const std::exception& e) {
        logLine("Saved progress " + path + " cannot be opened (" + e.what() +
                "); progress will not be saved this run");
    }
    return openMemoryStore();
}

}  // namespace eng
