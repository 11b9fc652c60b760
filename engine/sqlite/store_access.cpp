#include "engine/sqlite/store_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace eng::sqlite {

namespace {

namespace fs = std::filesystem;

// As the running game sees it: the effective user, so root writes anywhere.
bool canWrite(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The header fields that say who may write the file.
struct Header {
    bool sqlite = false;
    int writeVersion = 0;
    int32_t userVersion = 0;
    int32_t appId = 0;
};

int32_t bigEndian(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

Header readHeader(const std::string& path) {
    Header h;
    unsigned char bytes[100] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (in.gcount() != sizeof bytes || std::memcmp(bytes, "SQLite format 3", 16) != 0) return h;
    h.sqlite = true;
    h.writeVersion = bytes[18];
    h.userVersion = bigEndian(bytes + 60);
    h.appId = bigEndian(bytes + 68);
    return h;
}

std::string uri(const std::string& path, const char* query) {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    std::string out = "file://";
    for (char c : (ec ? fs::path(path) : full).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(unsigned char)c >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out + "?" + query;
}

}  // namespace

StoreAccess storeAccess(const std::string& path, int appId, int newestVersion) {
    StoreAccess a;
    a.walWasThere = exists(path + "-wal");
    const fs::path folder = fs::path(path).parent_path();
    if (!canWrite(folder.empty() ? "." : folder.string())) {
        a.whyNot = "is in a folder that cannot be written";
    } else if (exists(path) && !canWrite(path)) {
        a.whyNot = "cannot be written";
    } else if (const Header h = readHeader(path); h.sqlite && h.appId == appId && h.userVersion > newestVersion) {
        a.whyNot = "was written by a newer version of the game";
    } else if (h.sqlite && h.writeVersion > 2) {
        a.whyNot = "can only be written by a newer SQLite";
    }
    a.writable = a.whyNot.empty();
    if (a.writable) return a;
    // A WAL or journal left by another run holds commits the file alone lacks, and may
    // be half copied into it: read through it (which needs the WAL's index, so in a folder
    // that cannot be written it may fail; the file is then left alone). Otherwise the file
    // alone is the store, and an immutable open reads it without creating anything beside it.
    const bool sideFiles = a.walWasThere || exists(path + "-journal");
    a.readOnlyUri = uri(path, sideFiles ? "mode=ro" : "immutable=1");
    return a;
}

}  // namespace eng::sqlite
