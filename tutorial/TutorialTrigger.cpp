/*
 * Turns the aircraft's entry into a volume named for a step into one true flag in etapa.
 */
#include "tutorial/TutorialTrigger.h"

#include <string_view>

#include "engine/registry.h"

FG_SCRIPT(TutorialTrigger) { c.field("colisor", &TutorialTrigger::colisor); }

namespace {

// The step a volume's name stands for, or -1 for any other name.
int stepOf(std::string_view name) {
    constexpr std::string_view kPrefix = "Etapa";
    // The exact length rejects "Etapa12" and means back() has a character to read.
    if (name.size() != kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix) return -1;
    const char digit = name.back();
    return digit >= '0' && digit <= '5' ? digit - '0' : -1;
}

}  // namespace

void TutorialTrigger::onTriggerEnter(eng::Collider& other) {
    colisor.reset(&object());
    const int k = stepOf(colisor->name());
    if (k < 0 || !other.object().compareTag("aviao")) return;
    // Rewrites every flag, so entering "Etapa3" sets index 3 and clears whichever step was current
    // before.
    for (int i = 0; i < int(etapa.size()); ++i) etapa[size_t(i)] = i == k;
}
