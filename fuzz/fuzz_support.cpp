/*
 * Gives the fuzz targets a scratch folder, file helpers and log control. The folder is made on
 * first use, and file or folder failures end in violated(), so a target does not run on with
 * missing input. One environment variable, read once per process, decides both whether notes print
 * and whether the log echoes.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fg-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so the string holds the real folder name only after
        // this call.
        if (!mkdtemp(pattern.data())) violated("cannot create a scratch folder", pattern);
        dir_ = pattern;
    }
    ~Scratch() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

bool verbose() {
    static const bool on = std::getenv("FG_FUZZ_VERBOSE") != nullptr;
    return on;
}

}  // namespace

const std::string& scratchDir() {
    // Abort runs no destructors, so the folder stays behind after violated().
    static Scratch scratch;
    return scratch.dir();
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the test below.
    out.close();
    if (!out) violated("cannot write", path);
}

void freshDir(const std::string& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    // create_directories returns false for an existing folder, so a failed removal is caught here
    // as well.
    if (!fs::create_directories(dir, ec)) violated("cannot create", dir);
}

void quietLog() {
    if (!verbose()) eng::debugLog().setEcho(nullptr);
}

void forgetLog() { eng::debugLog().clear(); }

void note(std::string_view what, std::string_view detail) {
    if (!verbose()) return;
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(stderr, "  %.*s", int(what.size()), what.data());
    if (!detail.empty()) std::fprintf(stderr, ": %.*s", int(detail.size()), detail.data());
    std::fprintf(stderr, "\n");
}

void violated(const char* what, std::string_view detail) {
    std::fprintf(stderr, "fuzz: %s", what);
    if (!detail.empty()) std::fprintf(stderr, ": %.*s", int(detail.size()), detail.data());
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace fuzz
