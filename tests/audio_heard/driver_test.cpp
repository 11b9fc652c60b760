// Behaviour that depends on which OpenAL Soft backend is chosen. The library reads its
// driver list and config once per process, so each case opens its device in a fresh child
// (a "threadsafe" death test re-runs this binary) and the parent checks the outcome.
#include "engine/audio.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/scene_desc.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using eng::VoiceId;

constexpr const char* kMutedLine = "audio: no sound device, running muted";

[[noreturn]] void openWithMissingDriver() {
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    unsetenv("ALSOFT_CONF");
    eng::debugLog().clear();
    auto d = eng::openAudioDevice();
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    };
    check(!d->audible(), "the fallback is the silent device");
    check(eng::debugLog().total() == 1, "exactly one log line");
    check(eng::debugLog().count(kMutedLine) == 1, "the muted line");
    const VoiceId v = d->createVoice(*eng::findClip("motor"));
    check(v != 0, "the silent device hands out voices");
    d->play(v, true);
    d->setPitch(v, 1.6f);
    d->setGain(v, 0.5f);
    d->pause(v);
    d->resume(v);
    d->stop(v);
    d->releaseVoice(v);
    d.reset();
    std::exit(failures == 0 ? 0 : 1);
}

TEST(AudioDriver, NoDeviceFallsBackToSilenceWithOneLogLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openWithMissingDriver(), testing::ExitedWithCode(0), "");
}

// ---- Recording through the wave backend ----------------------------------------------

struct Recording {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t le32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t le16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

Recording readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return r;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id = bytes.substr(pos, 4);
        size_t size = le32(bytes.data() + pos + 4);
        const size_t body = pos + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            r.channels = le16(bytes.data() + body + 2);
            r.rate = int(le32(bytes.data() + body + 4));
            r.bits = le16(bytes.data() + body + 14);
        } else if (id == "data") {
            if (size == 0 || body + size > bytes.size()) size = bytes.size() - body;   // not finalized
            r.samples.resize(size / 2);
            std::memcpy(r.samples.data(), bytes.data() + body, r.samples.size() * 2);
            break;
        }
        pos = body + size + (size & 1);
    }
    return r;
}

// The levels of a recording in windows of `window` samples (root mean square).
std::vector<double> windowLevels(const Recording& rec, size_t window) {
    std::vector<double> levels;
    for (size_t w = 0; w + window <= rec.samples.size(); w += window) {
        double sum = 0;
        for (size_t i = w; i < w + window; ++i) sum += double(rec.samples[i]) * rec.samples[i];
        levels.push_back(std::sqrt(sum / double(window)));
    }
    return levels;
}

// Picks the wave backend for this process, writing into the file the config names.
void useWaveBackend(const std::string& conf) {
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

// A recording through the wave backend, made by `record` in a child (it is handed the config
// to use and exits 0 when everything it heard was as it expected): mono 16-bit at 44.1 kHz,
// written under the build folder's `folder`.
template <class Record> Recording recordThroughWave(const char* folder, Record record) {
    const std::filesystem::path dir = std::filesystem::path(FG_BINARY_DIR) / folder;
    std::filesystem::create_directories(dir);
    const auto wav = dir / "recording.wav";
    const auto conf = dir / "alsoft.conf";
    {
        std::ofstream out(conf);
        out << "[general]\nchannels=mono\nsample-type=int16\nfrequency=44100\n"
               "output-limiter=false\ndither=false\n[wave]\nfile="
            << wav.string() << "\n";
    }
    std::filesystem::remove(wav);
    EXPECT_EXIT(record(conf.string()), testing::ExitedWithCode(0), "");
    return readWav(wav);
}

// The game's world on the wave backend with its content and a store in memory, which
// `settings` may fill first; exits 2 when the device would make no sound.
template <class Settings> std::unique_ptr<eng::World> gameWorldOnWave(const std::string& conf, Settings settings) {
    useWaveBackend(conf);
    eng::debugLog().setEcho(nullptr);
    eng::WorldServices services;
    services.scenes = eng::createJsonSceneReader(FG_SOURCE_DIR "/content");
    services.store = eng::openMemoryStore();
    settings(*services.store);
    services.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    services.audio = eng::openAudioDevice();
    if (!services.audio->producesSound()) std::exit(2);
    return std::make_unique<eng::World>(std::move(services));
}

struct Segment {
    float pitch, gain;
};
const Segment kSegments[] = {{1.f, 1.f}, {2.f, 1.f}, {1.f, 0.5f}};
constexpr double kToneHz = 441;      // 100 samples a cycle: the one-second loop is exact
constexpr double kToneLevel = 0.5;   // of full scale

[[noreturn]] void recordSegments(const std::string& conf) {
    useWaveBackend(conf);
    auto d = eng::openAudioDevice();
    if (!d->audible()) {
        std::fprintf(stderr, "the wave backend did not open\n");
        std::exit(2);
    }
    if (!d->producesSound()) {
        std::fprintf(stderr, "a recording is sound someone hears: the game's clips must be made for it\n");
        std::exit(3);
    }
    eng::AudioClip clip{"tone", 44100, std::vector<int16_t>(44100)};
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = int16_t(std::lround(kToneLevel * 32767 * std::sin(2 * std::numbers::pi * kToneHz * double(i) / 44100)));
    const VoiceId v = d->createVoice(clip);
    std::this_thread::sleep_for(100ms);
    for (const auto& s : kSegments) {
        d->setPitch(v, s.pitch);
        d->setGain(v, s.gain);
        d->play(v, true);
        std::this_thread::sleep_for(300ms);
        d->stop(v);
        std::this_thread::sleep_for(200ms);
    }
    d.reset();   // closes the file
    std::exit(0);
}

// Runs of sound in the recording, found by 10 ms windows above a floor; [first, last) samples.
std::vector<std::pair<size_t, size_t>> soundingRuns(const std::vector<int16_t>& s) {
    constexpr size_t kWindow = 441;
    std::vector<std::pair<size_t, size_t>> runs;
    bool inRun = false;
    for (size_t w = 0; w + kWindow <= s.size(); w += kWindow) {
        double sum = 0;
        for (size_t i = w; i < w + kWindow; ++i) sum += double(s[i]) * s[i];
        const bool loud = std::sqrt(sum / kWindow) > 1000;
        if (loud && !inRun) runs.push_back({w, w + kWindow});
        if (loud) runs.back().second = w + kWindow;
        inRun = loud;
    }
    std::erase_if(runs, [](auto r) { return r.second - r.first < 10 * kWindow; });
    return runs;
}

TEST(AudioDriver, PitchAndGainReachTheOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Recording rec = recordThroughWave("test_audio_wave", recordSegments);
    ASSERT_EQ(rec.channels, 1);
    ASSERT_EQ(rec.bits, 16);
    ASSERT_EQ(rec.rate, 44100);
    const auto runs = soundingRuns(rec.samples);
    ASSERT_EQ(runs.size(), std::size(kSegments)) << "recorded " << rec.samples.size() << " samples";

    std::vector<double> hz, rms;
    for (auto [first, last] : runs) {
        // The steady middle of each run: away from start-up and the stop.
        const size_t from = first + (last - first) / 5;
        const size_t to = last - (last - first) / 5;
        int rising = 0;
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            if (rec.samples[i - 1] < 0 && rec.samples[i] >= 0) ++rising;
            sum += double(rec.samples[i]) * rec.samples[i];
        }
        hz.push_back(rising * 44100.0 / double(to - from));
        rms.push_back(std::sqrt(sum / double(to - from)));
    }
    EXPECT_NEAR(hz[0], kToneHz, 0.03 * kToneHz);
    EXPECT_NEAR(hz[1] / hz[0], 2.0, 0.06) << "pitch 2 doubles the frequency";
    EXPECT_NEAR(hz[2] / hz[0], 1.0, 0.03);
    EXPECT_NEAR(rms[0], kToneLevel * 32767 / std::sqrt(2.0), 0.05 * 32767 * kToneLevel) << "gain 1 is unity";
    EXPECT_NEAR(rms[1] / rms[0], 1.0, 0.05);
    EXPECT_NEAR(rms[2] / rms[0], 0.5, 0.03) << "gain 0.5 halves the amplitude";
}

// ---- The game's music through the wave backend -------------------------------------

constexpr double kMenuSeconds = 1.0, kLoadingSeconds = 0.8;

// Frames at the display rate against the wall clock, as the window's loop runs them.
void playFor(eng::World& world, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto last = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(16ms);
        const auto now = std::chrono::steady_clock::now();
        world.frame(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}

[[noreturn]] void recordMenuMusic(const std::string& conf) {
    auto world = gameWorldOnWave(conf, [](eng::Store&) {});
    if (!world->loadSceneNow("Menu")) std::exit(3);
    eng::Object* player = world->findWithTag("SoundTrack");
    playFor(*world, kMenuSeconds);
    if (!world->loadSceneNow("Loading")) std::exit(4);
    playFor(*world, kLoadingSeconds);
    const eng::AudioSource* music = player ? player->get<eng::AudioSource>() : nullptr;
    if (world->findWithTag("SoundTrack") != player || !music || !music->isPlaying()) std::exit(5);
    if (music->time() < kMenuSeconds + kLoadingSeconds - 0.2) std::exit(6);   // never restarted
    world.reset();   // closes the recording
    std::exit(0);
}

// The music starts with the menu though its clip is made on a worker, and plays on without a
// gap into the next scene: the game's own scenes, heard through a recording.
TEST(AudioDriver, TheMenuMusicSoundsAtOnceAndPlaysOnIntoTheNextScene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Recording rec = recordThroughWave("test_audio_music", recordMenuMusic);
    ASSERT_EQ(rec.rate, 44100);
    const std::vector<double> levels = windowLevels(rec, 4410);   // 100 ms each
    ASSERT_GE(levels.size(), size_t(10 * (kMenuSeconds + kLoadingSeconds)) - 2) << "recorded too little";
    constexpr double kHeard = 300;   // of 32767; the music's quietest stretch is far above it
    size_t first = 0;
    while (first < levels.size() && levels[first] < kHeard) ++first;
    // Well before the menu's second ends, even in a sanitizer build that makes the clip slowly.
    EXPECT_LE(first, 8u) << "the music started " << first * 100 << " ms or more after the device opened";
    for (size_t w = first; w + 1 < levels.size(); ++w)
        EXPECT_GE(levels[w], kHeard) << "silence at " << w * 100 << " ms";
}

// ---- A level's ambience through the wave backend -----------------------------------

constexpr double kAmbienceSeconds = 1.2;
constexpr float kAmbienceLevel = 0.6f;   // the fixture's ambience level at full effects volume

// The fixture scene with the effects volume stored at `effects` and the music's at 0.
[[noreturn]] void recordAmbience(const std::string& conf, float effects) {
    auto world = gameWorldOnWave(conf, [&](eng::Store& store) {
        store.setFloat("SFXvolume", effects);
        store.setFloat("MusicaVolume", 0);
    });
    if (!world->loadSceneFileNow(FG_SOURCE_DIR "/tests/audio/scenes/ambience.json")) std::exit(3);
    playFor(*world, kAmbienceSeconds);
    const eng::AudioSource* ambience = world->find("Ambiente")->get<eng::AudioSource>();
    const eng::AudioSource* music = world->find("SoundTrack")->get<eng::AudioSource>();
    if (!ambience->isPlaying() || ambience->volume() != kAmbienceLevel * effects) std::exit(4);
    if (music->volume() != 0) std::exit(5);
    world.reset();   // closes the recording
    std::exit(0);
}

// Levels of 100 ms windows of a recording of the ambience at that effects volume.
std::vector<double> ambienceLevels(float effects, const char* folder) {
    const Recording rec =
        recordThroughWave(folder, [effects](const std::string& conf) { recordAmbience(conf, effects); });
    EXPECT_EQ(rec.rate, 44100);
    return windowLevels(rec, 4410);
}

double energy(const std::vector<double>& levels, size_t from, size_t to) {
    double sum = 0;
    for (size_t w = from; w < to && w < levels.size(); ++w) sum += levels[w] * levels[w];
    return sum;
}

// With the music turned down to nothing the ambience is heard all through, at the level the
// effects volume gives it: a quarter of the volume, a quarter of the amplitude.
TEST(AudioDriver, TheAmbienceSoundsAtTheEffectsVolumeWhateverTheMusicVolume) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<double> full = ambienceLevels(1.f, "test_audio_ambience_full");
    const std::vector<double> quarter = ambienceLevels(0.25f, "test_audio_ambience_quarter");
    const size_t windows = size_t(10 * kAmbienceSeconds) - 2;
    ASSERT_GE(full.size(), windows) << "recorded too little";
    ASSERT_GE(quarter.size(), windows) << "recorded too little";

    // The device opening and the clip being made take a moment, longer on a loaded machine;
    // from the first window heard on, the ambience never stops.
    auto firstHeard = [windows](const std::vector<double>& levels, double heard) {
        size_t w = 0;
        while (w < windows && levels[w] < heard) ++w;
        return w;
    };
    const size_t from = std::max({firstHeard(full, 300), firstHeard(quarter, 75), size_t(1)});
    EXPECT_LE(from, 6u) << "the ambience started " << from * 100 << " ms or more after the device opened";
    for (size_t w = from; w < windows; ++w) EXPECT_GE(full[w], 300) << "silence at " << w * 100 << " ms";
    // The clip's loudness (a tenth of full scale) at the ambience's level.
    const double expected = 0.1 * kAmbienceLevel * 32767;
    const double heard = std::sqrt(energy(full, from, windows) / double(windows - from));
    EXPECT_GT(heard, 0.4 * expected);
    EXPECT_LT(heard, 1.6 * expected);
    const double ratio = std::sqrt(energy(quarter, from, windows) / energy(full, from, windows));
    EXPECT_NEAR(ratio, 0.25, 0.07) << "the effects volume does not set the ambience's amplitude";
}

}  // namespace
