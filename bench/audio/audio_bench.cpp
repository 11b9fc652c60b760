// Start-up cost of synthesizing each clip, and the per-frame cost of steering the three
// flight voices (engine, wind, crash) on a mixing device.
#include "engine/core/audio_device.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The captured name picks the clip, while the middle macro argument only labels the row in the
// report. DoNotOptimize keeps the compiler from dropping a call whose result nobody uses.
void BM_SynthesizeClip(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(eng::synthesizeClip(name));
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, motor, "motor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, vento, "vento")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, crash, "crash")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, moeda, "moeda")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, combustivel, "combustivel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, alarme, "alarme")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, clique, "clique")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, musica, "musica")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, ambiente_campo, "ambiente_campo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, ambiente_mar, "ambiente_mar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, ambiente_montanha, "ambiente_montanha")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, ambiente_cidade, "ambiente_cidade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, ambiente_noite, "ambiente_noite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, ambiente_neve, "ambiente_neve")->Unit(benchmark::kMillisecond);

// What the engine-sound script asks of the device every frame.
void BM_FlightVoicesFrame(benchmark::State& state) {
    // The device and its voices are made once, before the loop, so the timing covers only the
    // per-frame calls.
    auto device = eng::openAudioDevice();
    const eng::VoiceId motor = device->createVoice(*eng::findClip("motor"));
    const eng::VoiceId wind = device->createVoice(*eng::findClip("vento"));
    const eng::VoiceId crash = device->createVoice(*eng::findClip("crash"));
    device->play(motor, true);
    device->play(wind, true);
    float speed = 0;
    for (auto _ : state) {
        // Climbs by 0.1 an iteration until it has passed 40, then starts again from 0, so both
        // pitches below change on every frame. The wind's pitch runs from 0.03 at speed 0 to about
        // 2.03 at 40, the motor's from 0.6 to 1.6.
        speed = speed > 40 ? 0 : speed + 0.1f;
        for (eng::VoiceId v : {motor, wind, crash}) device->setGain(v, 0.8f);
        // The crash voice was never started and the motor was never paused, so pause and resume
        // are timed here as requests that ask for no change.
        device->pause(crash);
        device->setPitch(wind, (speed + 0.6f) / 20);
        device->setPitch(motor, speed / 40 + 0.6f);
        device->resume(motor);
    }
    // Names the kind of device measured, since times from the two should not be compared.
    state.SetLabel(device->audible() ? "openal null backend" : "silent device");
}
BENCHMARK(BM_FlightVoicesFrame);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the variable has to be set before a benchmark
// opens the device. The final 0 keeps a value already in the environment, so a run can still
// choose another driver.
int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);   // mix for real without a sound card
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
