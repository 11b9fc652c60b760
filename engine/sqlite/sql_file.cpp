/*
 * Runs SQL text on a database file through a connection opened and closed within each call, so no
 * state is shared between calls; one function executes statements and reports the error, the other
 * collects a query's rows.
 */
#include "engine/sqlite/sql_file.h"

#include <sqlite3.h>

namespace eng::sqlite {

std::string execSql(const std::string& path, std::string_view sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite gives a handle even when opening fails, to carry the message; it is null only
        // when memory ran out.
        error = db ? sqlite3_errmsg(db) : "out of memory";
    } else {
        char* msg = nullptr;
        // sqlite3_exec needs a terminating zero, which a string_view may lack.
        std::string text(sql);
        if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
            error = msg ? msg : "error";
        sqlite3_free(msg);
    }
    sqlite3_close(db);
    return error;
}

std::optional<std::vector<std::vector<std::string>>> querySql(const std::string& path,
                                                              std::string_view sql) {
    sqlite3* db = nullptr;
    std::optional<std::vector<std::vector<std::string>>> out;
    sqlite3_stmt* st = nullptr;
    // Read-only, so a missing file is an error and is not created. Only the first statement in
    // `sql` is compiled.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st, nullptr) == SQLITE_OK && st) {
        std::vector<std::vector<std::string>> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                // The byte count is read after the text conversion, so it matches that text and
                // keeps embedded zeros.
                row.emplace_back(text ? std::string(text, size_t(sqlite3_column_bytes(st, c)))
                                      : std::string("NULL"));
            }
        }
        // An error midway discards the rows already read, so a partial result is never returned.
        if (rc == SQLITE_DONE) out = std::move(rows);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace eng::sqlite
