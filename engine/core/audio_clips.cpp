// The game's sounds, synthesized so no audio files ship. Everything is deterministic
// (fixed-seed noise) at 44.1 kHz mono. Each recipe's length is in the table, so a clip's
// length is known without making it. Loops are exactly periodic: tones use
// whole cycles per loop, filters run twice around the buffer so they start in the state the
// loop's end leaves them in, and notes that ring past the music's end wrap to its start.
// The levels' ambience recipes are in audio_clip_ambience.cpp.
#include "engine/core/audio_device.h"

#include "engine/core/audio_clip_ambience.h"
#include "engine/core/audio_clip_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

using namespace synth;

// Engine: firing pulses at 90 Hz with falling harmonics, the propeller's half-rate beat,
// a slow throb and some low rumble. Whole-hertz frequencies make a whole-second loop exact.
Signal motor(int n) {
    struct Partial {
        double hz, amp, phase;
    };
    static constexpr Partial kPartials[] = {
        {45, 0.35, 0.3}, {90, 1.0, 0.0}, {180, 0.7, 1.1}, {270, 0.5, 2.3}, {360, 0.36, 0.7},
        {450, 0.24, 1.9}, {540, 0.16, 2.8}, {630, 0.1, 0.4}, {720, 0.07, 1.5}, {900, 0.04, 2.2},
    };
    Svf rumbleFilter;
    Signal rumble = runAsLoop(whiteNoise(n, 11), [&](size_t, double x) {
        return rumbleFilter.process(x, 320, 0.7).low;
    });
    scaleToRms(rumble, 0.25);

    Signal s = Signal(size_t(n));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        double tone = 0;
        for (const auto& p : kPartials) tone += p.amp * std::sin(kTau * p.hz * t + p.phase);
        const double throb = 1.0 + 0.12 * std::sin(kTau * 6 * t) + 0.05 * std::sin(kTau * 15 * t + 1.0);
        const double beat = 0.7 + 0.3 * std::sin(kTau * 45 * t);
        s[i] = float(std::tanh(0.35 * (tone * throb + rumble[i] * beat)));
    }
    return s;
}

// Wind: noise through a resonant band whose centre drifts, over a broad low rush, with
// gusts. Every modulation turns a whole number of times per loop.
Signal wind(int n) {
    const double loop = double(n) / kRate;
    Svf whistle, rush;
    return runAsLoop(whiteNoise(n, 23), [&](size_t i, double x) {
        const double turn = kTau * timeOf(i) / loop;
        const double centre = 650 + 250 * std::sin(turn) + 120 * std::sin(2 * turn + 1.3);
        const double gust = 0.6 + 0.25 * std::sin(turn + 0.5) + 0.15 * std::sin(3 * turn + 2.0);
        const double band = whistle.process(x, centre, 2.2).band;
        const double low = rush.process(x, 900, 0.6).low;
        return gust * (0.7 * band + 0.5 * low);
    });
}

// Crash: a falling thump, crunching noise that darkens as the wreck settles, scattered
// debris and a short metallic ring.
Signal crash(int n) {
    Random rng(37);
    Signal s = Signal(size_t(n));
    Svf crunch;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        phase += kTau * (45 + 70 * std::exp(-t / 0.08)) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.2);
        const double cutoff = 300 + 5500 * std::exp(-t / 0.25);
        const double noise = crunch.process(rng.noise(), cutoff, 0.8).low * std::exp(-t / 0.45);
        s[i] = float(0.9 * thump + 1.6 * noise);
    }
    for (int k = 0; k < 14; ++k) {
        const double start = 0.04 + 0.9 * std::pow(rng.uniform(), 1.5);
        const double length = 0.015 + 0.05 * rng.uniform();
        const double level = 0.6 * std::exp(-start / 0.4) * (0.5 + rng.uniform());
        const double centre = 1500 + 3500 * rng.uniform();
        Svf band;
        const size_t first = size_t(samplesFor(start));
        for (size_t j = 0; j < size_t(samplesFor(length)) && first + j < s.size(); ++j) {
            const double t = timeOf(j);
            const double env = rise(t, 0.001) * std::exp(-t / (length / 3));
            s[first + j] += float(level * env * band.process(rng.noise(), centre, 3).band);
        }
    }
    struct Ring {
        double hz, amp, decay;
    };
    static constexpr Ring kRing[] = {{310, 0.12, 0.5}, {767, 0.08, 0.35}, {1243, 0.06, 0.25}, {2011, 0.04, 0.15}};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        for (const auto& r : kRing) s[i] += float(r.amp * std::sin(kTau * r.hz * t) * std::exp(-t / r.decay));
    }
    fadeEdges(s, 0.002, 0.08);
    return s;
}

// A bright bell-ish tone starting at `start`, gated off at `gate` seconds if positive.
void addChime(Signal& s, double start, double gate, double hz, double decay, double level) {
    for (size_t i = size_t(samplesFor(start)); i < s.size(); ++i) {
        const double t = timeOf(i) - start;
        double env = rise(t, 0.001) * std::exp(-t / decay);
        if (gate > 0 && timeOf(i) > gate) env *= std::max(0.0, 1.0 - (timeOf(i) - gate) / 0.008);
        const double w = kTau * hz * t;
        const double v = std::sin(w) + 0.3 * std::sin(2 * w) + 0.1 * std::sin(3 * w) +
                         0.12 * std::exp(-t / 0.03) * std::sin(2.76 * w);
        s[i] += float(level * env * v);
    }
}

// Coin: the classic two-tone rise, B5 then E6.
Signal coin(int n) {
    Signal s = Signal(size_t(n));
    addChime(s, 0.0, 0.075, 987.77, 0.12, 1.0);
    addChime(s, 0.075, 0, 1318.51, 0.1, 1.0);
    fadeEdges(s, 0.0005, 0.03);
    return s;
}

// Fuel can: three glugs rising as the tank fills, then a small chime.
Signal fuel(int n) {
    Signal s = Signal(size_t(n));
    struct Glug {
        double at, hz;
    };
    static constexpr Glug kGlugs[] = {{0.0, 190}, {0.09, 240}, {0.18, 300}};
    constexpr double kLength = 0.09;
    for (const auto& g : kGlugs) {
        double phase = 0;
        const size_t first = size_t(samplesFor(g.at));
        for (size_t j = 0; j < size_t(samplesFor(kLength)) && first + j < s.size(); ++j) {
            const double t = timeOf(j);
            phase += kTau * g.hz * (1.0 + 1.6 * t / kLength) / kRate;   // a bubble's rising pitch
            const double env = rise(t, 0.004) * std::exp(-t / 0.03);
            s[first + j] += float(env * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
        }
    }
    addChime(s, 0.27, 0, 784.0, 0.05, 0.35);
    addChime(s, 0.29, 0, 1174.66, 0.05, 0.25);
    fadeEdges(s, 0.001, 0.02);
    return s;
}

// Low-fuel alarm: two soft square-ish beeps a second; silence at both ends of the loop.
Signal alarm(int n) {
    Signal s = Signal(size_t(n));
    struct Beep {
        double at, hz;
    };
    static constexpr Beep kBeeps[] = {{0.0, 880}, {0.5, 740}};
    constexpr double kLength = 0.22;
    for (const auto& b : kBeeps) {
        const size_t first = size_t(samplesFor(b.at));
        for (size_t j = 0; j < size_t(samplesFor(kLength)) && first + j < s.size(); ++j) {
            const double t = timeOf(j);
            const double env = rise(t, 0.005) * rise(kLength - t, 0.005);
            const double w = kTau * b.hz * t;
            s[first + j] += float(env * (std::sin(w) + 0.3 * std::sin(3 * w) + 0.12 * std::sin(5 * w)));
        }
    }
    return s;
}

// Button click: a very short tick of tone and air.
Signal click(int n) {
    Signal s = Signal(size_t(n));
    Random rng(53);
    Svf air;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = float(0.8 * std::exp(-t / 0.004) * std::sin(kTau * 1800 * t) +
                     0.5 * std::exp(-t / 0.0012) * air.process(rng.noise(), 3000, 0.7).high);
    }
    fadeEdges(s, 0.0003, 0.01);
    return s;
}

// ---- Music ---------------------------------------------------------------------------

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Timbre {
    std::vector<std::array<double, 2>> partials;   // {frequency ratio, amplitude}
    double attack = 0.01;
    double decay = 0;   // exponential decay time; 0 sustains
    double release = 0.1;
    double vibrato = 0;   // relative depth at 5 Hz, fading in
};

// Adds a note into a loop; whatever rings past the end wraps to the start. Partials run
// on rotating phasors (cheap); vibrato retunes their steps every few samples.
void addNote(Signal& loop, double start, double length, int note, const Timbre& timbre, double level) {
    const double hz = midiHz(note);
    const size_t count = size_t(samplesFor(length + timbre.release));
    struct Phasor {
        double re, im, stepRe, stepIm, amp, w;
    };
    std::vector<Phasor> phasors;
    for (const auto& [ratio, amp] : timbre.partials) {
        const double w = kTau * hz * ratio / kRate;
        phasors.push_back({1.0, 0.0, std::cos(w), std::sin(w), amp, w});
    }
    constexpr size_t kRetune = 32;
    const double fall = timbre.decay > 0 ? std::exp(-1.0 / (timbre.decay * kRate)) : 1.0;
    double decay = 1.0;
    size_t at = size_t(samplesFor(start)) % loop.size();
    for (size_t j = 0; j < count; ++j, decay *= fall) {
        const double t = timeOf(j);
        if (timbre.vibrato > 0 && j % kRetune == 0) {
            const double bend = 1.0 + timbre.vibrato * rise(t, 0.4) * std::sin(kTau * 5.0 * t);
            for (auto& p : phasors) {
                p.stepRe = std::cos(p.w * bend);
                p.stepIm = std::sin(p.w * bend);
            }
        }
        double env = rise(t, timbre.attack) * decay;
        if (t > length) env *= 1.0 - rise(t - length, timbre.release);
        double v = 0;
        for (auto& p : phasors) {
            v += p.amp * p.im;
            const double re = p.re * p.stepRe - p.im * p.stepIm;
            p.im = p.re * p.stepIm + p.im * p.stepRe;
            p.re = re;
        }
        loop[at] += float(level * env * v);
        if (++at == loop.size()) at = 0;
    }
}

// A small Schroeder reverb run around the loop, so the tail at the end rings into the start.
Signal withRoom(const Signal& dry, double wet) {
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        double damp = 0;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    std::array<Comb, 4> combs{Comb{std::vector<float>(1557)}, Comb{std::vector<float>(1617)},
                              Comb{std::vector<float>(1491)}, Comb{std::vector<float>(1422)}};
    std::array<Allpass, 2> allpasses{Allpass{std::vector<float>(556)}, Allpass{std::vector<float>(225)}};
    return runAsLoop(dry, [&](size_t, double x) {
        double sum = 0;
        for (auto& c : combs) {
            const double out = c.line[c.pos];
            c.damp = out * 0.75 + c.damp * 0.25;
            c.line[c.pos] = float(x + c.damp * 0.8);
            if (++c.pos == c.line.size()) c.pos = 0;
            sum += out;
        }
        double y = sum * 0.25;
        for (auto& a : allpasses) {
            const double delayed = a.line[a.pos];
            a.line[a.pos] = float(y + delayed * 0.5);
            y = delayed - y * 0.5;
            if (++a.pos == a.line.size()) a.pos = 0;
        }
        return x * (1.0 - wet) + y * wet;
    });
}

// A gentle 16 s loop in D major at 120 bpm: D Bm G A D Bm Em A under a soft lead, with a
// plucked bass and a quiet arpeggio. The last chord leads back into the first.
constexpr double kMusicBeat = 0.5;
constexpr double kMusicLoop = 8 * 4 * kMusicBeat;   // eight bars of four beats

Signal music(int n) {
    constexpr double kBeat = kMusicBeat;
    constexpr double kBar = 4 * kBeat;
    struct Chord {
        int bass;
        std::array<int, 3> pad;
    };
    static constexpr Chord kChords[8] = {
        {38, {57, 62, 66}}, {35, {59, 62, 66}}, {43, {55, 59, 62}}, {45, {57, 61, 64}},
        {38, {57, 62, 66}}, {35, {59, 62, 66}}, {40, {55, 59, 64}}, {45, {57, 61, 64}},
    };
    struct Note {
        int bar;
        double beat, beats;
        int note;
    };
    static constexpr Note kLead[] = {
        {0, 0, 1, 69}, {0, 1, 1, 74}, {0, 2, 2, 78},
        {1, 0, 1, 76}, {1, 1, 1, 74}, {1, 2, 2, 71},
        {2, 0, 1, 74}, {2, 1, 1, 71}, {2, 2, 1, 67}, {2, 3, 1, 69},
        {3, 0, 1, 73}, {3, 1, 1, 76}, {3, 2, 2, 69},
        {4, 0, 1, 78}, {4, 1, 1, 81}, {4, 2, 1, 78}, {4, 3, 1, 74},
        {5, 0, 1, 78}, {5, 1, 1, 76}, {5, 2, 2, 74},
        {6, 0, 1, 79}, {6, 1, 1, 76}, {6, 2, 1, 71}, {6, 3, 1, 74},
        {7, 0, 1.5, 73}, {7, 1.5, 0.5, 74}, {7, 2, 2, 76},
    };
    const Timbre pad{{{1.0, 1.0}, {1.003, 0.8}, {2.0, 0.3}, {2.006, 0.2}, {3.0, 0.1}}, 0.35, 0, 0.9};
    const Timbre bass{{{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.15}}, 0.008, 0.6, 0.12};
    const Timbre bell{{{1.0, 1.0}, {2.0, 0.2}, {4.0, 0.05}}, 0.004, 0.35, 0.2};
    const Timbre lead{{{1.0, 1.0}, {2.0, 0.18}, {3.0, 0.06}}, 0.04, 1.5, 0.15, 0.004};

    Signal loop = Signal(size_t(n));
    static constexpr int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 3};   // 3: the root an octave up
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = kChords[bar];
        const double at = bar * kBar;
        for (int note : c.pad) addNote(loop, at, kBar - 0.05, note, pad, 0.16);
        addNote(loop, at, 1.75 * kBeat, c.bass, bass, 0.5);
        addNote(loop, at + 2 * kBeat, 0.75 * kBeat, c.bass, bass, 0.4);
        addNote(loop, at + 3 * kBeat, 0.75 * kBeat, c.bass + 7, bass, 0.35);
        for (int k = 0; k < 8; ++k) {
            const int index = kArpeggio[k];
            const int note = index == 3 ? c.pad[0] + 12 : c.pad[size_t(index)];
            addNote(loop, at + k * 0.5 * kBeat, 0.5 * kBeat, note, bell, 0.1);
        }
    }
    for (const auto& n : kLead) addNote(loop, n.bar * kBar + n.beat * kBeat, n.beats * kBeat - 0.03, n.note, lead, 0.3);
    return withRoom(loop, 0.2);
}

// ---- Table -----------------------------------------------------------------------------

struct Recipe {
    const char* name;
    double seconds;
    Signal (*make)(int samples);
    double peak;       // of full scale; leaves headroom for several sounds at once
    double rms = 0;    // if set, the loudness instead, with `peak` as a ceiling
};

// The ambience loops share one loudness, so one level suits every scene's ambience.
constexpr double kAmbienceRms = 0.1, kAmbiencePeak = 0.6;

constexpr Recipe kRecipes[] = {
    {"motor", 1.0, motor, 0.5},          {"vento", 3.0, wind, 0.45},
    {"crash", 1.5, crash, 0.85},         {"moeda", 0.3, coin, 0.55},
    {"combustivel", 0.4, fuel, 0.6},     {"alarme", 1.0, alarm, 0.45},
    {"clique", 0.04, click, 0.5},        {"musica", kMusicLoop, music, 0.55},
    {"ambiente_campo", 12.0, fieldsAmbience, kAmbiencePeak, kAmbienceRms},
    {"ambiente_mar", 12.0, seaAmbience, kAmbiencePeak, kAmbienceRms},
    {"ambiente_montanha", 10.0, mountainAmbience, kAmbiencePeak, kAmbienceRms},
    {"ambiente_cidade", 12.0, cityAmbience, kAmbiencePeak, kAmbienceRms},
    {"ambiente_noite", 12.0, nightAmbience, kAmbiencePeak, kAmbienceRms},
    {"ambiente_neve", 10.0, snowAmbience, kAmbiencePeak, kAmbienceRms},
};

AudioClip build(const Recipe& r) {
    const Signal s = r.make(samplesFor(r.seconds));
    float peak = 0;
    double sum = 0;
    for (float v : s) {
        peak = std::max(peak, std::fabs(v));
        sum += double(v) * v;
    }
    const double rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
    double scale = peak > 0 ? r.peak / peak : 0.0;
    if (r.rms > 0 && rms > 0) scale = std::min(scale, r.rms / rms);
    AudioClip clip;
    clip.name = r.name;
    clip.sampleRate = kRate;
    clip.samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        clip.samples[i] = int16_t(std::lround(std::clamp(s[i] * scale, -1.0, 1.0) * 32767.0));
    return clip;
}

const Recipe* recipeFor(const std::string& name) {
    for (const auto& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

AudioClip synthesizeClip(const std::string& name) {
    const Recipe* r = recipeFor(name);
    return r ? build(*r) : AudioClip{name, kRate, {}};
}

int clipSampleCount(const std::string& name) {
    const Recipe* r = recipeFor(name);
    return r ? samplesFor(r->seconds) : -1;
}

std::vector<std::string> clipNames() {
    std::vector<std::string> names;
    for (const auto& r : kRecipes) names.emplace_back(r.name);
    return names;
}

}  // namespace eng
