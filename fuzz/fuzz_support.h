// Shared by the fuzz targets: the libFuzzer entry point, a scratch folder per process
// and a quiet debug log (a fuzzer runs millions of inputs; their log lines are noise and
// the log's history would grow without end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// A folder of this process under TMPDIR (or /tmp), removed at a normal exit.
const std::string& scratchDir();

// Writes `bytes` to `path` exactly, replacing the file. Aborts when it cannot, since a
// target that silently reads nothing would fuzz nothing.
void writeFile(const std::string& path, std::string_view bytes);

// Makes `dir` an empty folder (created when missing).
void freshDir(const std::string& dir);

// Stops the debug log echoing to stderr (unless FG_FUZZ_VERBOSE is set); forgetLog()
// drops what one input wrote.
void quietLog();
void forgetLog();

// With FG_FUZZ_VERBOSE set: prints what became of an input (to check a seed does what
// it was written for).
void note(std::string_view what, std::string_view detail = {});

// A broken promise of the code under test: prints why and aborts, so the fuzzer keeps
// the input and the replay test fails.
[[noreturn]] void violated(const char* what, std::string_view detail = {});

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
