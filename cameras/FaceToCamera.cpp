#include "cameras/FaceToCamera.h"

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(FaceToCamera) { c.field("cameraAligner", &FaceToCamera::cameraAligner); }

void FaceToCamera::onStart() { cameraAligner.reset(world().findFirstActive<Camera>()); }

void FaceToCamera::onFrame() {
    if (!cameraAligner) return;
    eng::Transform& t = transform();
    const eng::Vec3 own = eng::toEulerXZ(t.rotation());   // its Euler angles' x and z
    const float yaw = eng::toEulerY(eng::lookRotation(cameraAligner->transform().position() - t.position()));
    t.setRotation(eng::fromEuler(own.x, yaw, own.z));
}
