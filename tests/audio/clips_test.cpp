// The synthesized clips: right length, audible with headroom, and free of clicks where they
// start, end or wrap.
#include "engine/core/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using eng::AudioClip;

struct ClipCase {
    const char* name;
    double seconds;
    bool loops;
};

const ClipCase kClips[] = {
    {"motor", 1.0, true},        {"vento", 3.0, true},   {"crash", 1.5, false},
    {"moeda", 0.3, false},       {"combustivel", 0.4, false}, {"alarme", 1.0, true},
    {"clique", 0.04, false},     {"musica", 16.0, true},
    {"ambiente_campo", 12.0, true},    {"ambiente_mar", 12.0, true},
    {"ambiente_montanha", 10.0, true}, {"ambiente_cidade", 12.0, true},
    {"ambiente_noite", 12.0, true},    {"ambiente_neve", 10.0, true},
};

constexpr double kFull = 32767.0;

double rms(const AudioClip& c) {
    double sum = 0;
    for (int16_t s : c.samples) sum += double(s) * s;
    return std::sqrt(sum / double(c.samples.size()));
}

// A difference of the loop read circularly, centred on sample i: order 1 is the step to the
// next sample, order 2 the change of that step (a kink).
double difference(const AudioClip& c, size_t i, int order) {
    const size_t n = c.samples.size();
    auto at = [&](size_t k) { return double(c.samples[k % n]); };
    return order == 1 ? at(i + 1) - at(i) : at(i + 1) - 2 * at(i) + at(i + n - 1);
}

double rmsDifference(const AudioClip& c, int order) {
    double sum = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) sum += std::pow(difference(c, i, order), 2);
    return std::sqrt(sum / double(c.samples.size()));
}

class Clip : public testing::TestWithParam<ClipCase> {
protected:
    const AudioClip& clip() {
        const AudioClip* c = eng::findClip(GetParam().name);
        EXPECT_NE(c, nullptr);
        static const AudioClip empty;
        return c ? *c : empty;
    }
};

TEST_P(Clip, HasItsLengthAndIsAudibleWithHeadroom) {
    const AudioClip& c = clip();
    ASSERT_FALSE(c.samples.empty());
    EXPECT_EQ(c.name, GetParam().name);
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_NEAR(c.length(), GetParam().seconds, 1.0 / 44100);
    // Sources report the length before the samples exist; scripts compare it with positions.
    EXPECT_EQ(eng::gameClip(GetParam().name)->length(), c.length());
    EXPECT_EQ(eng::clipSampleCount(GetParam().name), int(c.samples.size()));

    EXPECT_GT(rms(c), 0.02 * kFull) << "too quiet";
    const auto [lo, hi] = std::minmax_element(c.samples.begin(), c.samples.end());
    EXPECT_LT(std::max(-double(*lo), double(*hi)), 0.95 * kFull) << "no headroom, or clipped";
    double mean = 0;
    for (int16_t s : c.samples) mean += s;
    EXPECT_LT(std::fabs(mean / double(c.samples.size())), 0.01 * kFull) << "DC offset";
}

TEST_P(Clip, JoinsWithoutAClick) {
    const AudioClip& c = clip();
    ASSERT_GT(c.samples.size(), 2u);
    const double first = c.samples.front();
    const double last = c.samples.back();
    if (GetParam().loops) {
        // Across the wrap, the step and the kink must look like those anywhere else.
        const size_t end = c.samples.size() - 1;
        for (int order : {1, 2}) {
            const double limit = 5.0 * rmsDifference(c, order);
            EXPECT_LE(std::fabs(difference(c, end, order)), limit) << "order " << order;
            EXPECT_LE(std::fabs(difference(c, 0, order)), limit) << "order " << order;
        }
    } else {
        EXPECT_LE(std::fabs(first), 0.002 * kFull);
        EXPECT_LE(std::fabs(last), 0.002 * kFull);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, Clip, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<ClipCase>& i) { return std::string(i.param.name); });

// The levels' ambience plays under the whole flight: a bed that never drops out, dark
// rather than hissing, and as loud in one level as in another, so one authored level
// suits every scene.
class Ambience : public Clip {};

TEST_P(Ambience, IsASteadySoftBedAsLoudAsTheOthers) {
    const AudioClip& c = clip();
    ASSERT_FALSE(c.samples.empty());
    const double level = rms(c);
    // White noise scores about 1.4, a 1 kHz tone 0.14.
    EXPECT_LT(rmsDifference(c, 1) / level, 0.4) << "too bright: hiss rather than a bed";
    constexpr size_t kWindow = 44100 / 4;
    for (size_t w = 0; w + kWindow <= c.samples.size(); w += kWindow) {
        double sum = 0;
        for (size_t i = w; i < w + kWindow; ++i) sum += double(c.samples[i]) * c.samples[i];
        EXPECT_GT(std::sqrt(sum / kWindow), 0.2 * level) << "drops out at " << double(w) / 44100 << " s";
    }
    const AudioClip* first = eng::findClip("ambiente_campo");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(level / rms(*first), 1.0, 0.1) << "louder or softer than the other ambiences";
}

std::vector<ClipCase> ambienceClips() {
    std::vector<ClipCase> rows;
    for (const auto& c : kClips)
        if (std::string(c.name).starts_with("ambiente_")) rows.push_back(c);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Levels, Ambience, testing::ValuesIn(ambienceClips()),
                         [](const testing::TestParamInfo<ClipCase>& i) { return std::string(i.param.name); });

TEST(ClipTable, KnowsExactlyTheGameClips) {
    std::set<std::string> expected;
    for (const auto& c : kClips) expected.insert(c.name);
    const auto names = eng::clipNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_EQ(eng::findClip("Motor"), nullptr);
    EXPECT_EQ(eng::findClip(""), nullptr);
    EXPECT_TRUE(eng::synthesizeClip("nada").samples.empty());
    EXPECT_EQ(eng::gameClip("nada"), nullptr);
    EXPECT_EQ(eng::clipSampleCount("nada"), -1);
}

TEST(ClipTable, ComputedOnceAndTheSameEveryTime) {
    for (const auto& name : eng::clipNames()) {
        const AudioClip* cached = eng::findClip(name);
        ASSERT_NE(cached, nullptr) << name;
        EXPECT_EQ(eng::findClip(name), cached) << name;
        EXPECT_EQ(eng::synthesizeClip(name).samples, cached->samples) << name;
    }
}

}  // namespace
