#include "airframe/RolagemParafuso.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "state/shared_state.h"

FG_SCRIPT(RolagemParafuso) {
    c.field("corpo", &RolagemParafuso::corpo);
    c.field("grausPorSegundo", &RolagemParafuso::grausPorSegundo);
}

void RolagemParafuso::onStart() {
    partes_.clear();
    if (!corpo) return;
    for (eng::Transform* t : corpo->children()) {
        const eng::Object& o = t->object();
        if (!o.getInChildren<eng::Collider>(true) && !o.getInChildren<eng::WheelCollider>(true) &&
            !o.getInChildren<eng::RigidBody>(true))
            partes_.push_back(t);
    }
}

void RolagemParafuso::onFrame() {
    const float dt = world().deltaTime();
    float step = 0;
    if (Aviao2_static::parafuso && !Colidiu::pousou)   // on the wheels a wing would dig in
        step = grausPorSegundo * dt;
    else if (angulo_ > 0)
        step = std::min(grausPorSegundo * dt, 360 - angulo_);   // finish the turn, then rest
    if (step <= 0) return;
    turnParts(step);
    angulo_ += step;
    while (angulo_ >= 360) angulo_ -= 360;
}

// Each part turns about corpo's forward axis through its origin, keeping its own spin
// (the propeller's) untouched.
void RolagemParafuso::turnParts(float degrees) {
    const eng::Quat roll = eng::angleAxis(-degrees, eng::Vec3::forward());
    for (eng::Transform* t : partes_) {
        t->setLocalPosition(roll * t->localPosition());
        t->setLocalRotation(eng::normalize(roll * t->localRotation()));
    }
}
