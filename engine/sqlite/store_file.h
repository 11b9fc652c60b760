// Opening the store's SQLite file: recognising our own file by its markers, setting
// aside one that is corrupt or someone else's, and creating a fresh one.
#pragma once

#include "engine/store.h"

#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng::sqlite {

// application_id of our files ("FLGT") and the layout version in user_version.
inline constexpr int kStoreAppId = 0x464C4754;
inline constexpr int kStoreVersion = 1;

struct OpenedStoreFile {
    sqlite3* db = nullptr;   // null when no file can be used (the reason is logged)
    std::vector<std::pair<std::string, StoreValue>> rows;
    bool readOnly = false;   // rows of a file this run must not write (db is null)
};

// Opens (or creates, with its folder) the store at `path`, ready for commits, or reads
// the rows of a store of ours this run must not write and closes it.
OpenedStoreFile openStoreFile(const std::string& path);

}  // namespace eng::sqlite
