// Terrain sensors and autopilot: seven rays every step, and, while the autopilot is
// engaged, throttle (climb) or air-brake (descend) commands from what the rays found.
#include <cmath>

#include "engine/world.h"
#include "flight/Aviao2.h"

namespace {
// Layers 0, 1 and 3: what the sensors see.
constexpr uint32_t kSensorMask = 11;

bool cast(eng::Physics& physics, const eng::Object& sensor, eng::Vec3 dir, float length,
          uint32_t mask, eng::RaycastHit& hit) {
    return physics.raycast(sensor.transform().position(), dir, hit, length, mask);
}
}  // namespace

void Aviao2::sensorsAndAutopilot() {
    eng::Physics& physics = world().physics();
    eng::Vec3 v = Aviao->velocity();
    // Cleared first, so a ray that misses cannot leave the previous step's hit for
    // landingApproach.
    downHit_.clear();
    downAllHit_.clear();
    heightHit_.clear();
    eng::RaycastHit scratch;

    upColision = cast(physics, *sensorAP_up, sensorAP_up->transform().up(),
                      std::fabs(v.y) + 10, kSensorMask, scratch);
    // The look-ahead grows with speed: 20 units/s and 2 s give 40 units. The centre ray adds 10,
    // so it still looks ahead at rest.
    fwdUPColision = cast(physics, *sensorAP_fwd_up, sensorAP_fwd_up->transform().forward(),
                         std::fabs(v.z * distColisao), kSensorMask, scratch);
    fwdCENTERColision =
        cast(physics, *sensorAP_fwd_center, sensorAP_fwd_center->transform().forward(),
             std::fabs(v.z * distColisao + 10), kSensorMask, scratch);
    fwdDOWNColision = cast(physics, *sensorAP_fwd_down, sensorAP_fwd_down->transform().forward(),
                           std::fabs(v.z * distColisao), kSensorMask, scratch);
    eng::Vec3 down = -sensorAP_down->transform().up();
    // Sinking widens the margin and climbing narrows it: an altitude of 30 triggers below 35 at
    // v.y = -5 and below 25 at v.y = 5.
    downColision = cast(physics, *sensorAP_down, down, eng::kInfinity, kSensorMask, downHit_) &&
                   downHit_.distance < altitude - v.y;
    cast(physics, *sensorAP_down, down, eng::kInfinity, eng::kDefaultRaycastMask, downAllHit_);
    cast(physics, *sensorAP_altitude, eng::Vec3::down(), eng::kInfinity, kSensorMask, heightHit_);

    // The air brake of the previous step suspends the autopilot for this one.
    if (!Acelerar_Freiar_static::pilotoAutomatico || AirBrake) {
        // Without this, mergeControls would go on obeying the last command. A pullDown also sets
        // AirBrake, so the autopilot pauses in the step after its own descend command.
        pullUp = false;
        pullDown = false;
        return;
    }

    Acelerar_Freiar_static::propulsaoExtra = v.z < 2 * velocidade_decolagem;
    // The gear is down within 300 units of the airport or at a height of 0.5 or less; 500 units
    // away and 20 up, it is raised.
    Acelerar_Freiar_static::tremdePouso =
        !(heightHit_.distance > 0.5f && distanciaAeroportoChegada > 300);

    bool ahead = fwdUPColision || fwdCENTERColision || fwdDOWNColision;
    // Climbing has priority; descending is chosen only when the way up is blocked and something
    // lies ahead.
    if (!upColision) {
        pullUp = ahead || downColision;
        pullDown = false;
    } else {
        pullUp = false;
        pullDown = ahead;
    }

    // Comes after the choice above because landingApproach clears pullUp.
    if (distanciaAeroportoChegada < 300) landingApproach(v);
}
