/*
 * Times how long each wheel has been off the ground and, at the first contact after a long enough
 * gap, throws a burst of puffs from one shared pool. The wheels are collected once at start, from
 * the topmost parent down, so a wheel added later is not watched.
 */
#include "airframe/PoeiraPouso.h"

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(PoeiraPouso) {
    c.field("poeira", &PoeiraPouso::poeira)
        .field("velocidadeMinima", &PoeiraPouso::velocidadeMinima)
        .field("tempoNoAr", &PoeiraPouso::tempoNoAr)
        .field("puffsPorRoda", &PoeiraPouso::puffsPorRoda);
}

namespace {

void gatherWheels(eng::Transform& t, std::vector<eng::WheelCollider*>& out) {
    t.object().getAll(out);
    for (eng::Transform* c : t.children()) gatherWheels(*c, out);
}

const PuffPool::Look kDust{{0.74f, 0.66f, 0.52f, 0.65f}, {0.8f, 0.76f, 0.68f, 0.f}, 0.7f, 2.0f, 1.5f};

}  // namespace

void PoeiraPouso::onStart() {
    eng::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    std::vector<eng::WheelCollider*> found;
    gatherWheels(*root, found);
    wheels_.clear();
    // Air time starts at 0, so wheels that settle within tempoNoAr of the start raise no dust.
    for (eng::WheelCollider* w : found) wheels_.push_back({w, 0});
    pool_.gather(poeira.get());
}

void PoeiraPouso::onFrame() {
    const float dt = world().deltaTime();
    pool_.update(dt);
    eng::WheelHit hit;
    for (Wheel& w : wheels_) {
        if (!w.collider->activeAndEnabled() || !w.collider->getGroundHit(hit)) {
            w.airborne += dt;
            continue;
        }
        const bool landed = w.airborne >= tempoNoAr;
        // Cleared on each contact, even one too slow for dust, so gaining speed later on the
        // ground raises nothing.
        w.airborne = 0;
        eng::RigidBody* body = w.collider->attachedRigidbody();
        if (!landed || !body) continue;
        const eng::Vec3 v = body->velocity();
        if (eng::length(v) < velocidadeMinima) continue;
        ++toques_;
        // Thrown up and back along the ground, slower than the aircraft.
        const eng::Vec3 back = (v - hit.normal * eng::dot(v, hit.normal)) * -0.08f;
        // On level ground a velocity of (0, -3, 40) loses its descent and gives a back of (0, 0,
        // -3.2); the spread then adds 0.5 to 1.3 upward.
        for (int i = 0; i < puffsPorRoda; ++i) {
            const eng::Vec3 spread{pool_.jitter() * 0.8f, 0.9f + 0.4f * pool_.jitter(), pool_.jitter() * 0.8f};
            pool_.spawn(hit.point + eng::Vec3{0, 0.2f, 0}, back + spread, kDust);
        }
    }
}
