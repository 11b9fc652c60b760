// The levels' ambience loops. Each is a bed (filtered noise whose slow swells turn a whole
// number of times per loop, run twice round the buffer so it starts in the state its end
// leaves) with short sounds laid over it that start and end on silence and wrap across
// the seam. Beds stay low and dark: the ambience sits under the engine, never hisses.
#include "engine/core/audio_clip_ambience.h"

#include <initializer_list>
#include <iterator>

namespace eng::synth {

namespace {

// Where sample i lies in a loop of n samples, as an angle.
double turnOf(size_t i, int n) { return kTau * double(i) / double(n); }

double loopSeconds(int n) { return double(n) / kRate; }

// Start times spread over the loop: one per equal slot, jittered inside it, so the events
// neither bunch up nor leave a long gap.
std::vector<double> spread(int count, double loop, double jitter, Random& rng) {
    std::vector<double> at;
    for (int k = 0; k < count; ++k) at.push_back((k + 0.5 + jitter * (rng.uniform() - 0.5)) * loop / count);
    return at;
}

// A tone whose pitch follows hzAt(x), x going 0 -> 1 over the sound, with smooth attack and
// release; `harmonics` are the partials' amplitudes, the fundamental first. The phase turns
// as a unit phasor, retuned once per control block, so a sample costs no sine.
template <class Hz>
Signal glide(double seconds, double attack, double release, Hz hzAt, std::initializer_list<double> harmonics) {
    Signal s(size_t(samplesFor(seconds)));
    double re = 1, im = 0, stepRe = 1, stepIm = 0;
    for (size_t j = 0; j < s.size(); ++j) {
        const double t = timeOf(j);
        if (j % kControlBlock == 0) {
            const double w = kTau * hzAt(t / seconds) / kRate;
            stepRe = std::cos(w);
            stepIm = std::sin(w);
            const double length = std::hypot(re, im);
            re /= length;
            im /= length;
        }
        const double nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
        // sin(k phase) for k = 1, 2, ... by the recurrence s[k+1] = 2 cos(phase) s[k] - s[k-1].
        const double twoCos = 2 * re;
        double previous = 0, current = im, v = 0;
        for (double amp : harmonics) {
            v += amp * current;
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        s[j] = float(v * rise(t, attack) * rise(seconds - t, release));
    }
    return s;
}

// Noise through a band-pass whose centre moves from `fromHz` to `toHz`, under a swell that
// rises and falls over the whole sound.
Signal sweptNoise(double seconds, double fromHz, double toHz, double q, uint64_t seed) {
    Signal s = whiteNoise(samplesFor(seconds), seed);
    Svf band;
    double swell = 0, centre = 0;
    for (size_t j = 0; j < s.size(); ++j) {
        if (j % kControlBlock == 0) {
            const double x = timeOf(j) / seconds;
            swell = std::pow(std::sin(kPi * x), 3);
            centre = fromHz + (toHz - fromHz) * x;
        }
        s[j] = float(swell * band.process(s[j], centre, q).band);
    }
    return s;
}

// ---- Fields ----------------------------------------------------------------------------

// A songbird's phrase: `tweets` short glides, each starting a step below the last.
struct Song {
    int tweets;
    double seconds, gap;
    double fromHz, riseHz, stepHz;
    bool alternate;   // every other tweet glides down instead
};

constexpr Song kSongs[] = {
    {5, 0.07, 0.05, 4200, 650, -160, false},   // a warbler's falling run
    {2, 0.22, 0.08, 2300, 700, 600, true},     // a whistled "whee-oo"
    {9, 0.03, 0.025, 5200, -400, 0, false},    // a quick trill
    {3, 0.12, 0.09, 3100, 900, 250, false},    // three rising calls
};

Signal phrase(const Song& song) {
    Signal s;
    for (int k = 0; k < song.tweets; ++k) {
        const double from = song.fromHz + k * song.stepHz;
        const double riseHz = song.alternate && k % 2 ? -song.riseHz : song.riseHz;
        Signal tweet = glide(song.seconds, song.seconds * 0.3, song.seconds * 0.5,
                             [&](double x) { return from + riseHz * std::sin(0.5 * kPi * x); }, {1.0, 0.12});
        s.insert(s.end(), tweet.begin(), tweet.end());
        s.resize(s.size() + size_t(samplesFor(song.gap)), 0.f);
    }
    return s;
}

}  // namespace

Signal fieldsAmbience(int n) {
    Svf grass, leaves;
    double gust = 0, cutoff = 0;
    Signal s = runAsLoop(whiteNoise(n, 61), [&](size_t i, double x) {
        if (i % kControlBlock == 0) {
            const double turn = turnOf(i, n);
            gust = 0.7 + 0.2 * std::sin(turn + 0.3) + 0.1 * std::sin(3 * turn + 1.1);
            cutoff = 420 + 160 * std::sin(2 * turn + 0.8);
        }
        const double low = grass.process(x, cutoff, 0.7).low;
        const double rustle = leaves.process(x, 2100, 0.8).band;
        return gust * low + 0.05 * gust * gust * gust * rustle;
    });
    scaleToRms(s, 0.25);
    Random rng(67);
    const double loop = loopSeconds(n);
    for (double at : spread(7, loop, 0.6, rng)) {
        const Song& song = kSongs[rng.next() % std::size(kSongs)];
        const double level = rng.uniform() < 0.4 ? 0.25 : 0.6;   // far or near
        addWrapped(s, at, phrase(song), level);
    }
    return s;
}

// ---- Sea -------------------------------------------------------------------------------

namespace {

// How far the waves have come in: each surges over 1.4 s and ebbs over 3.6 s, the next one
// arriving before the last has gone.
double waves(double t, double loop) {
    constexpr double kStarts[] = {0.2, 4.1, 7.9};
    double sum = 0;
    for (double start : kStarts) {
        const double d = std::fmod(t - start + 2 * loop, loop);
        sum += rise(d, 1.4) * (1.0 - rise(d - 1.4, 3.6));
    }
    return sum;
}

// A gull's cry: a nasal tone that jumps up and sags back.
Signal gullCall(double seconds, double peakHz) {
    return glide(seconds, 0.03, 0.15, [&](double x) { return peakHz * (0.72 + 0.28 * std::sin(kPi * std::pow(x, 0.6))); },
                 {1.0, 0.5, 0.3, 0.12});
}

void addGulls(Signal& s, double start, int calls, double level) {
    constexpr double kCalls[][2] = {{0.38, 1500}, {0.3, 1650}, {0.28, 1580}};
    for (int k = 0; k < calls && k < 3; ++k) {
        addWrapped(s, start, gullCall(kCalls[k][0], kCalls[k][1]), level);
        start += kCalls[k][0] + 0.12;
    }
}

}  // namespace

Signal seaAmbience(int n) {
    const double loop = loopSeconds(n);
    Svf body, foam;
    double in = 0, breaking = 0;
    Signal s = runAsLoop(whiteNoise(n, 71), [&](size_t i, double x) {
        if (i % kControlBlock == 0) {
            const double t = timeOf(i);
            in = waves(t, loop);
            breaking = waves(t - 0.7, loop);
        }
        const double roll = body.process(x, 220 + 900 * in, 0.7).low * (0.4 + in);
        const double fizz = foam.process(x, 1500 + 800 * breaking, 0.7).band * 0.3 * breaking * breaking;
        return roll + fizz;
    });
    scaleToRms(s, 0.3);
    addGulls(s, 2.5, 3, 0.35);
    addGulls(s, 0.72 * loop, 2, 0.15);
    return s;
}

// ---- Mountain --------------------------------------------------------------------------

Signal mountainAmbience(int n) {
    Svf howl, moan, rush;
    double gust = 0, high = 0, low = 0;
    return runAsLoop(whiteNoise(n, 79), [&](size_t i, double x) {
        if (i % kControlBlock == 0) {
            const double turn = turnOf(i, n);
            gust = 0.65 + 0.25 * std::sin(turn + 0.4) + 0.1 * std::sin(2 * turn + 1.7);
            high = 380 + 120 * std::sin(turn) + 60 * std::sin(3 * turn + 0.7);
            low = 610 + 150 * std::sin(2 * turn + 2.1);
        }
        const double whistle = howl.process(x, high, 5).band;
        const double moaning = moan.process(x, low, 4).band;
        const double bed = rush.process(x, 350, 0.6).low;
        return gust * (0.6 * whistle + 0.35 * moaning) + (0.4 + 0.2 * gust) * bed;
    });
}

// ---- City ------------------------------------------------------------------------------

namespace {

// A car going by some way off: tyres' roar and an engine's hum, both falling in pitch as
// it passes.
Signal passingCar(double seconds, uint64_t seed) {
    Signal s = sweptNoise(seconds, 900, 550, 1.0, seed);
    const Signal hum = glide(seconds, 0.5 * seconds, 0.5 * seconds, [](double x) { return 110 - 25 * x; }, {1.0, 0.5, 0.25});
    for (size_t j = 0; j < s.size(); ++j) s[j] += 0.08f * hum[j];
    return s;
}

}  // namespace

Signal cityAmbience(int n) {
    Svf rumble, tyres;
    double swell = 0;
    Signal s = runAsLoop(whiteNoise(n, 83), [&](size_t i, double x) {
        if (i % kControlBlock == 0) {
            const double turn = turnOf(i, n);
            swell = 0.8 + 0.15 * std::sin(turn + 2.2) + 0.05 * std::sin(4 * turn);
        }
        return swell * (rumble.process(x, 160, 0.7).low + 0.3 * tyres.process(x, 420, 0.8).band);
    });
    scaleToRms(s, 0.3);
    Random rng(89);
    for (double at : spread(4, loopSeconds(n), 0.6, rng))
        addWrapped(s, at, passingCar(rng.between(3.0, 4.5), rng.next()), rng.between(0.25, 0.6));
    return s;
}

// ---- Night -----------------------------------------------------------------------------

namespace {

// A cricket: chirps of a few pulses of one pure tone, a whole number of chirps per loop.
struct Cricket {
    double hz;
    int chirps;   // per loop
    int pulses;
    double pulse, gap;   // seconds
    double level, offset;
};

constexpr Cricket kCrickets[] = {
    {4300, 24, 3, 0.014, 0.011, 0.5, 0.05},
    {4750, 17, 4, 0.012, 0.010, 0.3, 0.21},
    {3900, 19, 2, 0.018, 0.014, 0.2, 0.37},
};

Signal cricketChirp(const Cricket& c) {
    Signal s(size_t(samplesFor(c.pulses * (c.pulse + c.gap))));
    for (size_t j = 0; j < s.size(); ++j) {
        const double t = timeOf(j);
        const double within = std::fmod(t, c.pulse + c.gap);
        const double env = within < c.pulse ? std::pow(std::sin(kPi * within / c.pulse), 2) : 0.0;
        s[j] = float(env * std::sin(kTau * c.hz * t));
    }
    return s;
}

}  // namespace

Signal nightAmbience(int n) {
    Svf air;
    double swell = 0;
    Signal s = runAsLoop(whiteNoise(n, 97), [&](size_t i, double x) {
        if (i % kControlBlock == 0) swell = 0.8 + 0.2 * std::sin(turnOf(i, n) + 0.9);
        return swell * air.process(x, 300, 0.7).low;
    });
    scaleToRms(s, 0.2);
    const double loop = loopSeconds(n);
    Random rng(101);
    for (const Cricket& c : kCrickets) {
        const Signal chirp = cricketChirp(c);
        for (int k = 0; k < c.chirps; ++k)
            addWrapped(s, c.offset + k * loop / c.chirps, chirp, c.level * rng.between(0.75, 1.0));
    }
    // An owl far off: "hoo ... hoo-hoo".
    constexpr double kHoots[][2] = {{0.0, 0.34}, {0.7, 0.18}, {0.95, 0.42}};
    for (const auto& [at, length] : kHoots)
        addWrapped(s, 0.55 * loop + at, glide(length, 0.06, 0.12, [](double x) { return 385 - 35 * x; }, {1.0, 0.08}), 0.3);
    return s;
}

// ---- Snow ------------------------------------------------------------------------------

Signal snowAmbience(int n) {
    Svf body, whisper;
    double gust = 0, centre = 0;
    return runAsLoop(whiteNoise(n, 103), [&](size_t i, double x) {
        if (i % kControlBlock == 0) {
            const double turn = turnOf(i, n);
            gust = 0.65 + 0.22 * std::sin(turn + 1.2) + 0.13 * std::sin(2 * turn + 0.2);
            centre = 1100 + 200 * std::sin(3 * turn);
        }
        const double low = body.process(x, 300 + 150 * gust, 0.7).low;
        const double high = whisper.process(x, centre, 1.2).band;
        return gust * low + 0.15 * gust * gust * high;
    });
}

}  // namespace eng::synth
