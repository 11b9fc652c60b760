// Building blocks the clip recipes share: fixed-seed noise, a filter that may move every
// sample, and helpers that keep loops exactly periodic. 44.1 kHz mono. Not for scripts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

using Signal = std::vector<float>;

inline int samplesFor(double seconds) { return int(std::lround(seconds * kRate)); }
inline double timeOf(size_t i) { return double(i) / kRate; }

// PCG32: small, fast and the same everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * kMul + kInc) {}
    uint32_t next() {
        const uint64_t old = state_;
        state_ = old * kMul + kInc;
        const auto shifted = uint32_t(((old >> 18u) ^ old) >> 27u);
        const auto rot = uint32_t(old >> 59u);
        return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
    }
    double uniform() { return double(next()) * (1.0 / 4294967296.0); }   // [0, 1)
    double noise() { return uniform() * 2.0 - 1.0; }                       // [-1, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    static constexpr uint64_t kMul = 6364136223846793005ull;
    static constexpr uint64_t kInc = 1442695040888963407ull;
    uint64_t state_;
};

inline Signal whiteNoise(int n, uint64_t seed) {
    Random rng(seed);
    Signal s = Signal(size_t(n));
    for (auto& v : s) v = float(rng.noise());
    return s;
}

// State-variable filter in trapezoidal form: stable while the cutoff moves every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    // The coefficients are worked out again only when the cutoff or q changes: a recipe
    // that moves its cutoff at a control rate pays for the tangent once per block.
    Out process(double x, double cutoffHz, double q) {
        if (cutoffHz != cutoff_ || q != q_) {
            cutoff_ = cutoffHz;
            q_ = q;
            const double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, 0.45 * kRate) / kRate);
            k_ = 1.0 / q;
            a1_ = 1.0 / (1.0 + g * (g + k_));
            a2_ = g * a1_;
            a3_ = g * a2_;
        }
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    double ic1_ = 0, ic2_ = 0;
    double cutoff_ = -1, q_ = -1;
    double k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
};

// Slow modulations (swells, drifting cutoffs) are worked out once every kControlBlock
// samples, about 0.7 ms: far too fast to hear as steps, and a filter keeps its
// coefficients in between.
constexpr size_t kControlBlock = 32;

// Runs a stateful per-sample step over a loop as if it had been playing forever: the first
// pass only settles the state, the second is kept. step(i, x) returns the output sample.
template <class Step>
Signal runAsLoop(const Signal& in, Step step) {
    for (size_t i = 0; i < in.size(); ++i) step(i, in[i]);
    Signal out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = float(step(i, in[i]));
    return out;
}

// A smooth 0 -> 1 rise over `length` seconds (smoothstep: no kink at either end).
inline double rise(double t, double length) {
    if (t <= 0) return 0;
    if (t >= length) return 1;
    const double x = t / length;
    return x * x * (3.0 - 2.0 * x);
}

// One-shots start and end on silence, so starting or cutting them never clicks.
inline void fadeEdges(Signal& s, double inSeconds, double outSeconds) {
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const double fromStart = timeOf(i);
        const double toEnd = timeOf(n - 1 - i);
        s[i] = float(s[i] * rise(fromStart, inSeconds) * rise(toEnd, outSeconds));
    }
}

inline void scaleToRms(Signal& s, double target) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    const double rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
    if (rms <= 0) return;
    for (auto& v : s) v = float(v * target / rms);
}

// Mixes `sound` into a loop from `start` seconds on; what runs past the end wraps to the
// start, so a sound placed near the seam is heard whole on either side of it.
inline void addWrapped(Signal& loop, double start, const Signal& sound, double level) {
    if (loop.empty()) return;
    size_t at = size_t(samplesFor(start)) % loop.size();
    for (float v : sound) {
        loop[at] += float(level * v);
        if (++at == loop.size()) at = 0;
    }
}

}  // namespace eng::synth
