/*
 * Keeps recent lines in memory with repeat counts and echoes new ones to a stream when one is set.
 * A line that repeats the last entry, or alternates with it, only raises a count; others become
 * new entries. While a HeldLines holds, its thread's lines go to its own buffer and reach a log
 * through writeTo.
 */
#include "engine/log.h"

namespace eng {

namespace {
thread_local std::vector<std::string>* heldOnThisThread = nullptr;
}

Log& debugLog() {
    static Log log;
    return log;
}

HeldLines::~HeldLines() { release(); }

void HeldLines::hold() {
    heldOnThisThread = &lines_;
    holding_ = true;
}

void HeldLines::release() {
    // A later hold on this thread may have taken the pointer over; it is then left alone. The
    // pointer is per thread, so release belongs on the thread that called hold.
    if (holding_ && heldOnThisThread == &lines_) heldOnThisThread = nullptr;
    holding_ = false;
}

void HeldLines::writeTo(Log& log) {
    // Release first: during a hold on this thread, write would append to lines_ while this loop
    // walks it.
    for (const std::string& line : lines_) log.write(line);
    lines_.clear();
}

void Log::flushRepeat() {
    if (echo_ && echoedCount_ > 0 && backRepeats_ > 0)
        std::fprintf(echo_, "  (repeated %d times)\n", backRepeats_ + 1);
}

void Log::write(std::string_view line) {
    if (heldOnThisThread) {
        heldOnThisThread->emplace_back(line);
        return;
    }
    ++total_;
    if (!entries_.empty() && entries_.back().text == line) {
        ++entries_.back().count;
        // In A B A B the second B follows a hit on A, so it is no direct repeat and is not counted
        // as one.
        if (lastToBack_) ++backRepeats_;
        lastToBack_ = true;
        return;
    }
    // Two lines written in turn every frame (A B A B ...) keep one entry each, counted
    // together; the counts stay equal while the alternation holds.
    const size_t n = entries_.size();
    if (n >= 2 && entries_[n - 2].text == line && entries_[n - 2].count == entries_[n - 1].count) {
        ++entries_[n - 2].count;
        lastToBack_ = false;
        return;
    }
    flushRepeat();
    lastToBack_ = true;
    backRepeats_ = 0;
    // Trimming waits for an eighth of excess, so the costly erase at the front is rare. If 800
    // were kept, 900 entries would drop 101, and the push below makes 800 again.
    if (entries_.size() >= kKeptEntries + kKeptEntries / 8) {
        const size_t drop = entries_.size() - kKeptEntries + 1;
        entries_.erase(entries_.begin(), entries_.begin() + long(drop));
        dropped_ += long(drop);
    }
    entries_.push_back(LogEntry{std::string(line), 1});
    if (!echo_) return;
    if (echoedLately(line)) {
        // A zero count keeps flushRepeat quiet about a line that was not echoed.
        echoedCount_ = 0;   // nor its repeats
        return;
    }
    echoedCount_ = 1;
    lastEchoed_[nextEchoed_] = line;
    nextEchoed_ = (nextEchoed_ + 1) % lastEchoed_.size();
    std::fwrite(line.data(), 1, line.size(), echo_);
    std::fputc('\n', echo_);
}

bool Log::echoedLately(std::string_view line) const {
    for (const std::string& e : lastEchoed_)
        if (!e.empty() && e == line) return true;
    return false;
}

int Log::count(std::string_view text) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e.text == text) n += e.count;
    return n;
}

void Log::clear() {
    entries_.clear();
    total_ = 0;
    dropped_ = 0;
    lastEchoed_ = {};
    nextEchoed_ = 0;
    echoedCount_ = 0;
    backRepeats_ = 0;
    lastToBack_ = false;
}

}  // namespace eng
