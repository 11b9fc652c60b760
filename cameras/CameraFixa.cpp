#include "cameras/CameraFixa.h"

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(CameraFixa) {
    c.field("___________", &CameraFixa::___________)
        .field("target", &CameraFixa::target)
        .field("aeroportoFinal", &CameraFixa::aeroportoFinal)
        .field("Distancia_x", &CameraFixa::Distancia_x)
        .field("Distancia_y", &CameraFixa::Distancia_y)
        .field("Distancia_z", &CameraFixa::Distancia_z)
        .field("rotacaoX", &CameraFixa::rotacaoX)
        .field("rotacaoY", &CameraFixa::rotacaoY)
        .field("rotacaoZ", &CameraFixa::rotacaoZ)
        .field("suavidade", &CameraFixa::suavidade)
        .field("__________", &CameraFixa::__________);
}

// The aircraft is looked up once: whatever later takes its name is not followed.
void CameraFixa::onStart() {
    aeroportoFinal.reset(world().findWithTag("aeroportoChegada"));
    target.reset(world().find("Avião"));
}

void CameraFixa::onStep() {
    if (!target) return;
    const eng::Vec3 t = target->transform().position();
    // From the local position: the world one for a camera at the root, as scenes place it.
    const eng::Vec3 e = eng::toEuler(eng::lookRotation(t - transform().localPosition()));
    const eng::Quat goal = eng::fromEuler(e.x + rotacaoX, e.y + rotacaoY, e.z + rotacaoZ);
    if (t.y > -1) transform().setRotation(eng::slerp(transform().rotation(), goal, suavidade));
}
