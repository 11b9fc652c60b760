// Recipes of the levels' ambience loops: a soft bed that never drops out, with a few
// events (birds, gulls, cars, crickets) scattered over it. Each takes its length in samples
// and returns an exactly periodic loop. Not for scripts.
#pragma once

#include "engine/core/audio_clip_synth.h"

namespace eng::synth {

Signal fieldsAmbience(int n);     // a breeze over grass, songbirds near and far
Signal seaAmbience(int n);        // waves rolling in and washing back, gulls
Signal mountainAmbience(int n);   // wind howling round the peaks
Signal cityAmbience(int n);       // distant traffic: a low rumble, cars passing
Signal nightAmbience(int n);      // crickets, an owl, still air
Signal snowAmbience(int n);       // a soft, muffled wind

}  // namespace eng::synth
