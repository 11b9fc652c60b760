/*
 * Pins scenery to the camera's depth and drifts it along X.
 */
#include "cameras/Cenario2D.h"

#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Cenario2D) { c.field("cameraPrincipal", &Cenario2D::cameraPrincipal).field("posição", &Cenario2D::posição); }

void Cenario2D::onStart() { cameraPrincipal.reset(world().findFirstActive<Camera>()); }

void Cenario2D::onStep() {
    if (!cameraPrincipal) return;
    const eng::Vec3 p = transform().position();
    const float cz = cameraPrincipal->transform().position().z;
    // X accumulates: a posição.x of 0.02 moves it 1 unit in 50 steps. A posição.z of 250 gives
    // depth 2.5.
    transform().setPosition({p.x + posição.x, p.y, cz + posição.z / 100.f});
}
