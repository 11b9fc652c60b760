// Landing: the autopilot's approach onto the destination runway, landing mode (throttle and
// air brake together in the air) and the brake that stops the aircraft after a success.
#include <cmath>

#include "engine/log.h"
#include "engine/world.h"
#include "flight/Aviao2.h"

namespace {
bool isDestination(const eng::RaycastHit& hit) {
    const eng::Object* o = hit.object();
    return o && o->compareTag("aeroportoChegada");
}
}  // namespace

void Aviao2::landingApproach(eng::Vec3 v) {
    if (!isDestination(downHit_) && !(isDestination(downAllHit_) && std::fabs(v.y) < pousoDescida))
        return;
    // Press throttle, reverse and gear down for the pilot: the buttons stay pressed.
    Acelerar_Freiar_static::tremdePouso = true;
    Acelerar_Freiar_static::acelerar = true;
    Acelerar_Freiar_static::reversor = true;
    pullUp = false;
    // Close to the ground: from now on hold the aircraft up only against a real sink.
    if (heightHit_.distance < 10) pousoDescida = -1;
}

void Aviao2::landingMode(eng::Vec3 v, eng::Vec3 lv, float dt) {
    eng::Vec3 cur = transform().eulerAngles();
    anguloDeAtaque = eng::fromEuler(anguloPouso, cur.y, cur.z);
    eng::RigidBody& body = *Aviao;
    const float thrust = float(propulsao) * float(multiplicador);
    if (v.z > velocidade_decolagem) {
        if (v.y < pousoDescida)
            body.addRelativeForce(eng::Vec3::up() * thrust * 10.f);
        else
            body.addRelativeForce(eng::Vec3::up() * 1.f);
        body.addRelativeForce(eng::Vec3::back() * thrust);
    } else {
        body.addRelativeForce(eng::Vec3::forward() * thrust * 2.f);
    }
    suavidade = lv.z * dt / 5.f;
}

void Aviao2::brakeAfterSuccess() {
    if (!Colidiu::vitoria || !(Aviao->velocity().z > 0)) return;
    Aviao->addRelativeForce(eng::Vec3::back() * (float(forcaFreio) * float(multiplicador)));
    eng::logLine("Freiando oavião");
}
