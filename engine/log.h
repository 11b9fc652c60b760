// The debug log: diagnostic lines of the game and the host. Consecutive repeats of a
// line are collapsed into one entry with a count (two lines that strictly alternate into
// their two entries), so per-step diagnostics cannot flood it,
// and only the latest entries are kept, so a long session's memory stays flat. A line is
// echoed as it arrives unless it is one of the last few different lines echoed, so two
// diagnostics that alternate every frame do not flood the terminal either.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct LogEntry {
    std::string text;
    int count = 1;   // how many times in a row it was written
};

class Log {
public:
    // Entries kept in memory; older ones are dropped a block at a time.
    static constexpr size_t kKeptEntries = 4096;

    void write(std::string_view line);
    const std::vector<LogEntry>& entries() const { return entries_; }
    // Total lines written, repeats included.
    long long total() const { return total_; }
    // Entries dropped because more than kKeptEntries were written.
    long long dropped() const { return dropped_; }
    // How many times a line with exactly this text was written (among the kept entries).
    int count(std::string_view text) const;
    void clear();
    // Where lines are echoed as they arrive (stderr by default; nullptr for none).
    void setEcho(std::FILE* f) { echo_ = f; }

private:
    void flushRepeat();
    std::vector<LogEntry> entries_;
    long long total_ = 0;
    long long dropped_ = 0;
    std::FILE* echo_ = stderr;
    int echoedCount_ = 0;
    int backRepeats_ = 0;       // repeats of the last entry written straight after it
    bool lastToBack_ = false;   // the latest line went to the last entry
    bool echoedLately(std::string_view line) const;
    std::array<std::string, 8> lastEchoed_;   // a ring of the latest different lines echoed
    size_t nextEchoed_ = 0;
};

// The process's debug log.
Log& debugLog();
inline void logLine(std::string_view line) { debugLog().write(line); }

// Keeps back the lines one thread writes to any Log, to be written later in one go. Work
// done on a worker at the same time as the script thread's (a world built while the window
// opens) then logs exactly what it would have logged done after it, in the same order.
class HeldLines {
public:
    HeldLines() = default;
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
    ~HeldLines();
    // From now on this thread's lines are kept here; until release() on the same thread.
    void hold();
    void release();
    // Writes what was kept into `log`, in order, and forgets it. Call once released.
    void writeTo(Log& log);

private:
    std::vector<std::string> lines_;
    bool holding_ = false;
};

}  // namespace eng
