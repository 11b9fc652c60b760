#include "cameras/FaceToCamera.h"

#include <cmath>

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(FaceToCamera) { c.field("cameraAligner", &FaceToCamera::cameraAligner); }

void FaceToCamera::onStart() { cameraAligner.reset(world().findFirstActive<Camera>()); }

namespace {
// The yaw alone about the world's up axis that turns +z towards `to`'s horizontal part, as
// the half-angle quaternion, signed as fromEuler signs a yaw in [0, 360). Each half of the
// circle uses the form free of cancellation. False when `to` is (nearly) vertical, where
// lookRotation keeps its own choice of sides.
bool yawTowards(eng::Vec3 to, eng::Quat& out) {
    const float h = std::sqrt(to.x * to.x + to.z * to.z);
    if (!(h > 1e-4f * eng::length(to))) return false;
    const float x = to.x / h, z = to.z / h;   // sine and cosine of the yaw
    if (z < 0) {
        const float k = 1 / std::sqrt((1 - z) * (1 - z) + x * x);
        out = {0, (1 - z) * k, 0, x * k};
    } else {
        const float k = (x < 0 ? -1 : 1) / std::sqrt(x * x + (1 + z) * (1 + z));
        out = {0, x * k, 0, (1 + z) * k};
    }
    return true;
}
}  // namespace

void FaceToCamera::onFrame() {
    if (!cameraAligner) return;
    eng::Transform& t = transform();
    const eng::Quat now = t.rotation();
    const eng::Vec3 to = cameraAligner->transform().position() - t.position();
    // Upright (no pitch or roll, the usual board): the turn is the yaw alone, found from
    // the direction without the Euler round trip.
    eng::Quat yaw;
    if (now.x == 0 && now.z == 0 && yawTowards(to, yaw)) {
        t.setRotation(yaw);
        return;
    }
    const eng::Vec3 own = eng::toEulerXZ(now);   // its Euler angles' x and z
    t.setRotation(eng::fromEuler(own.x, eng::toEulerY(eng::lookRotation(to)), own.z));
}
