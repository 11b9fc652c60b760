#include "cameras/Camera.h"

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(Camera) { c.field("alvo", &Camera::alvo).field("posX", &Camera::posX); }

void Camera::onStart() { alvo.reset(world().find("Helicoptero")); }

void Camera::onStep() {
    if (!alvo) return;   // nothing to keep level with
    const eng::Vec3 p = transform().position();
    // Only X is chased: height and depth stay the camera's own.
    const eng::Vec3 goal{alvo->transform().position().x + posX, p.y, p.z};
    transform().setPosition(eng::slerp(p, goal, 0.05f));
}
