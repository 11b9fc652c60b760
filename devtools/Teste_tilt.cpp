/*
 * Rewrites the target's local rotation every frame: pitch from giro, yaw and roll read from this
 * object.
 */
#include "devtools/Teste_tilt.h"

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/transform.h"

FG_SCRIPT(Teste) { c.field("objeto", &Teste::objeto).field("giro", &Teste::giro); }

void Teste::onFrame() {
    // Local angles on both sides: the target's parent still adds its own rotation.
    const eng::Vec3 own = transform().localEulerAngles();
    objeto->transform().setLocalEulerAngles({giro, own.y, own.z});
}
