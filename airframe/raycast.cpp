#include "airframe/raycast.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(raycast) { c.field("Aviao", &raycast::Aviao); }

void raycast::onFrame() {
    // The local position stands in for the world origin of the ray.
    eng::Vec3 origin = transform().localPosition();
    eng::Vec3 dir = eng::Vec3::down();
    // Every layer: the probe sees the airport ground whatever layer it is on, even the
    // aircraft's own.
    bool found = world().physics().raycast(origin, dir, hit, eng::kInfinity, eng::kAllLayers);
    if (found) {
        eng::Object* ground = hit.object();
        if (ground && ground->compareTag("aeroporto") && Aviao)
            world().instantiate(*Aviao, hit.point, transform().rotation());
    }
    world().debugRay(transform().position(), dir, eng::Color{0, 0, 1, 1});
}
