/*
 * Places a background layer from the camera's position every frame, keeping its own X.
 */
#include "cameras/Cenario.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Cenario) {
    c.field("x", &Cenario::x).field("y", &Cenario::y).field("z", &Cenario::z).field("cameraTarget", &Cenario::cameraTarget);
}

void Cenario::onStart() { cameraTarget.reset(world().findFirstActive<Camera>()); }

void Cenario::onFrame() {
    if (!cameraTarget) return;
    const eng::Vec3 c = cameraTarget->transform().position();
    const eng::Vec3 p = transform().position();
    // With camera z 100 and z 20 the layer sits at 60; 10 more units of camera travel add 5.
    transform().setPosition({p.x, c.y + y * 0.5f, (c.z + z) * 0.5f});
}
