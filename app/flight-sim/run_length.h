// How long a flight-sim run lasts: --frames, or --seconds (60 unless given) at
// --frame-rate, checked before anything runs.
#pragma once

#include <optional>
#include <string>

namespace sim {

// Longer runs are refused as mistakes: a billion frames is over 190 days at 60 Hz.
constexpr long long kMaxFrames = 1'000'000'000;

struct RunLength {
    long long frames = 0;
    double frameRate = 60;
};

// From the texts given on the command line (--frames and --seconds exclude each other).
// False with `error` naming the option when a value is not a number of its kind, is not
// finite, is out of range, or makes the run longer than kMaxFrames.
bool runLength(const std::optional<std::string>& frames, const std::optional<std::string>& seconds,
               const std::string& frameRate, RunLength& out, std::string& error);

}  // namespace sim
