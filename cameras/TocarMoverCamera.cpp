#include "cameras/TocarMoverCamera.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(TocarMoverCamera) {
    c.field("startPos", &TocarMoverCamera::startPos)
        .field("endPos", &TocarMoverCamera::endPos)
        .field("rotatacionar", &TocarMoverCamera::rotatacionar)
        .field("velocidade", &TocarMoverCamera::velocidade)
        .field("angulo", &TocarMoverCamera::angulo);
}

void TocarMoverCamera::onFrame() {
    eng::Transform& self = transform();
    const eng::Input& input = world().input();
    const float dt = world().deltaTime();
    if (input.touchCount() > 0) {
        const eng::Touch& touch = input.touch(0);   // further fingers are ignored
        if (touch.phase == eng::TouchPhase::Began) {
            startPos = touch.position;
        } else if (touch.phase == eng::TouchPhase::Moved) {
            endPos = touch.position - startPos;
            const eng::Quat now = self.rotation();
            const eng::Vec3 e = eng::toEuler(now);
            angulo.y = e.y + endPos.x / 100.f;
            angulo.x = e.x + endPos.y / 100.f;
            // The quaternion's own x and y are added as if they were degrees: a small
            // bias the menu has always had. Roll is always driven back to 0.
            rotacao = eng::fromEuler(angulo.x + now.x, angulo.y + now.y, 0);
            self.setRotation(eng::slerp(now, rotacao, dt * float(velocidade)));
        }
    }
    self.rotate(eng::Vec3::up(), float(rotatacionar) * dt, eng::Space::World);
}
