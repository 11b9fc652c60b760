/*
 * Eases one transform towards one of two goals, picked each step by the Tab key. Both views start
 * from the current pose, so switching glides instead of jumping, and neither keeps any state of
 * its own between steps.
 */
#include "cameras/CameraMovement1.h"

#include "engine/input.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(CameraMovement1) {
    c.field("___________", &CameraMovement1::___________)
        .field("target1", &CameraMovement1::target1)
        .field("Distancia", &CameraMovement1::Distancia)
        .field("Altura", &CameraMovement1::Altura)
        .field("DistanciaX", &CameraMovement1::DistanciaX)
        .field("RotacaoX", &CameraMovement1::RotacaoX)
        .field("RotacaoY", &CameraMovement1::RotacaoY)
        .field("RotacaoZ", &CameraMovement1::RotacaoZ)
        .field("__________", &CameraMovement1::__________)
        .field("target2", &CameraMovement1::target2)
        .field("From", &CameraMovement1::From)
        .field("To", &CameraMovement1::To);
}

namespace {
constexpr float kSmoothing = 0.1f;
}

void CameraMovement1::onStep() {
    // No latch: the key decides in every step.
    if (world().input().held(eng::Key::Tab))
        Camera_02();
    else
        Camera_01();
}

void CameraMovement1::Camera_01() {
    if (!target1) return;
    const eng::Vec3 q = target1->transform().position();
    // Tenths become units, plus small fixed offsets: Altura 20 and Distancia 50 put the goal 2.11
    // above and 5.17 behind target1.
    const eng::Vec3 goal{q.x + DistanciaX, q.y + Altura / 10.f + 0.11f, q.z - Distancia / 10.f - 0.17f};
    eng::Transform& t = transform();
    t.setPosition(eng::slerp(t.position(), goal, kSmoothing));
    t.setRotation(eng::slerp(t.rotation(), eng::fromEuler(RotacaoX, RotacaoY, RotacaoZ), kSmoothing));
}

void CameraMovement1::Camera_02() {
    // With no second target the camera stays still while Tab is held; it does not fall back to the
    // first view.
    if (!target2) return;
    const eng::Transform& goal = target2->transform();
    eng::Transform& t = transform();
    t.setPosition(eng::slerp(t.position(), goal.position(), kSmoothing));
    t.setRotation(eng::slerp(t.rotation(), goal.rotation(), kSmoothing));
}
