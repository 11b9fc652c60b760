// Whether this run may write the store file, decided before SQLite opens it: a file we
// may not write is opened so that nothing at its path changes, not even side files.
#pragma once

#include <string>

namespace eng::sqlite {

struct StoreAccess {
    bool writable = true;
    std::string whyNot;        // for the log, when not writable
    std::string readOnlyUri;   // how to open it when not writable
    bool walWasThere = false;  // a WAL of another run, before we open the file
};

// `newestVersion` is the newest store version this build writes.
StoreAccess storeAccess(const std::string& path, int appId, int newestVersion);

}  // namespace eng::sqlite
