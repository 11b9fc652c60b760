/*
 * Turns option texts into a checked frame count and rate. The rate is parsed first because a
 * length in seconds needs it; a given frame count is then used directly, otherwise seconds are
 * multiplied by the rate. Use the result only after true, since the rate may be stored before a
 * later check fails.
 */
#include "run_length.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "shown_word.h"

namespace sim {

namespace {

constexpr double kDefaultSeconds = 60;

// The whole text as one number of type T (a leading '+' allowed); false for anything
// else, an out-of-range value included.
template <typename T>
bool wholeNumber(std::string_view text, T& v) {
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so 60Hz would pass as 60 without the
    // end check.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string got(const std::string& text) { return ", got '" + timeline::shownWord(text) + "'"; }

}  // namespace

bool runLength(const std::optional<std::string>& frames, const std::optional<std::string>& seconds,
               const std::string& frameRate, RunLength& out, std::string& error) {
    const std::string most = std::to_string(kMaxFrames);
    double rate = 0;
    if (!wholeNumber(frameRate, rate) || !std::isfinite(rate) || rate <= 0) {
        error = "--frame-rate: expected a rate in Hz above 0" + got(frameRate);
        return false;
    }
    out.frameRate = rate;

    if (frames) {
        long long n = 0;
        if (!wholeNumber(*frames, n) || n < 0 || n > kMaxFrames) {
            error = "--frames: expected a whole number of frames from 0 to " + most + got(*frames);
            return false;
        }
        out.frames = n;
        return true;
    }

    double s = kDefaultSeconds;
    if (seconds && (!wholeNumber(*seconds, s) || !std::isfinite(s) || s < 0)) {
        error = "--seconds: expected a number of seconds, 0 or more" + got(*seconds);
        return false;
    }
    double n = std::round(s * rate);
    // 1.5 s at 30 Hz gives 45 frames. A product that overflows to infinity is refused here, before
    // the cast, which is undefined for values out of range.
    if (!(n <= double(kMaxFrames))) {
        char what[96];
        std::snprintf(what, sizeof what, "%g s at %g Hz is more than %lld frames", s, rate, kMaxFrames);
        error = (seconds ? "--seconds: " : "--frame-rate: ") + std::string(what);
        return false;
    }
    out.frames = static_cast<long long>(n);
    return true;
}

}  // namespace sim
