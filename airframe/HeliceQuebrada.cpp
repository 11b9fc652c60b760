#include "airframe/HeliceQuebrada.h"

#include "engine/registry.h"

FG_SCRIPT(HeliceQuebrada) { c.field("helice", &HeliceQuebrada::helice); }

namespace {
// 10000 + 9999 + ... + 1 velocity changes about the same axis add up to one of this size.
constexpr float kSpin = 10000.f * 10001.f / 2.f;
}  // namespace

void HeliceQuebrada::onStart() { helice.reset(object().get<eng::RigidBody>()); }

void HeliceQuebrada::onStep() {
    if (!helice) return;   // a propeller without a body has nothing to spin
    helice->addRelativeTorque(eng::Vec3::up() * kSpin, eng::ForceMode::VelocityChange);
}
