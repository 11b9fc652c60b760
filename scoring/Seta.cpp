#include "scoring/Seta.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(Seta) {
    c.field("waypoint", &Seta::waypoint)
        .field("aviao", &Seta::aviao)
        .field("nextWaypoint", &Seta::nextWaypoint)
        .field("distancia", &Seta::distancia);
}

namespace {
// A waypoint within this many units ahead along z counts as reached.
constexpr float kReachedAhead = 10;
constexpr float kTurnPerFrame = 0.1f;
}  // namespace

void Seta::onFrame() {
    if (!aviao) {
        aviao.reset(world().find("Avião"));
        eng::logLine("Sem Avião");
    }
    // The names are made only when the route's length changes; the search repeats every
    // frame, answered from the last one while no object was made, renamed, switched,
    // destroyed or moved.
    if (names_.size() != waypoint.size()) {
        names_.resize(waypoint.size());
        char name[32];
        for (size_t i = 0; i < names_.size(); ++i) {
            std::snprintf(name, sizeof name, "Waypoint_%02zu", i);
            names_[i] = name;
        }
    }
    found_.resize(names_.size());
    for (size_t i = 0; i < waypoint.size(); ++i) waypoint[i].reset(world().find(names_[i], found_[i]));
    if (!aviao) return;   // nothing to follow this frame

    const eng::Vec3 here = aviao->transform().position() + eng::Vec3{0, 0, distancia};
    transform().setPosition(here);
    if (nextWaypoint < 0 || size_t(nextWaypoint) >= waypoint.size()) return;
    eng::Object* next = waypoint[size_t(nextWaypoint)].get();
    if (!next) return;   // the scenes name one for every index
    const eng::Vec3 target = next->transform().position();
    if (here.z < target.z - kReachedAhead) {
        const eng::Quat towards = eng::lookRotation(target - here, eng::Vec3::up());
        transform().setRotation(eng::slerp(transform().rotation(), towards, kTurnPerFrame));
    } else {
        ++nextWaypoint;
    }
}
