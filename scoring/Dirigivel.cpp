#include "scoring/Dirigivel.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(Dirigivel) { Dirigivel::describe(c); }

void Dirigivel::describe(eng::ClassBuilder<Dirigivel>& c) {
    c.field("amplitude_Y", &Dirigivel::amplitude_Y)
        .field("rotation_x", &Dirigivel::rotation_x)
        .field("rotation_y", &Dirigivel::rotation_y)
        .field("rotation_z", &Dirigivel::rotation_z)
        .field("velocidade", &Dirigivel::velocidade)
        .field("frequencia", &Dirigivel::frequencia)
        .field("corpoRigido", &Dirigivel::corpoRigido)
        .field("posY", &Dirigivel::posY)
        .field("inicialPos", &Dirigivel::inicialPos);
}

void Dirigivel::onStart() {
    corpoRigido.reset(object().get<eng::RigidBody>());
    inicialPos = transform().position();
}

void Dirigivel::onStep() {
    eng::Transform& t = transform();
    const eng::Vec3 p = t.position();
    // Heads down until below the bottom of the swing, then up until above its top.
    posY = p.y < inicialPos.y + posY ? amplitude_Y : -amplitude_Y;
    const eng::Vec3 target{p.x, p.y + posY, p.z};
    const float k = velocidade * world().deltaTime() / 100.f;
    t.setLocalPosition(eng::slerp(t.localPosition(), target, k));
    // The quaternion's components, not its angles: the attitude wavers by a degree at most.
    const eng::Quat q = t.rotation();
    const eng::Quat aim = eng::fromEuler(q.x + rotation_x, q.y + rotation_y, q.z + rotation_z);
    t.setRotation(eng::slerp(q, aim, k));
}
