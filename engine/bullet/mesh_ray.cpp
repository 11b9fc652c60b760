#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/bullet/shape_rays.h"

namespace eng {

bool rayMesh(const btBvhTriangleMeshShape& mesh, const btTransform& pose, const btVector3& from, const btVector3& to,
             ShapeHit& out) {
    struct Closest final : btTriangleRaycastCallback {
        Closest(const btVector3& a, const btVector3& b, const btMatrix3x3& m)
            : btTriangleRaycastCallback(a, b, kF_UseGjkConvexCastRaytest), basis(m) {}
        const btMatrix3x3& basis;
        bool found = false;
        btScalar closest = 1;
        btVector3 normal{0, 1, 0};
        btScalar reportHit(const btVector3& n, btScalar f, int, int) override {
            if (f >= closest) return closest;
            closest = f;
            found = true;
            normal = basis * n;
            return f;
        }
    };
    btTransform toMesh = pose.inverse();
    btVector3 a = toMesh * from, b = toMesh * to;
    Closest ray(a, b, pose.getBasis());
    const_cast<btBvhTriangleMeshShape&>(mesh).performRaycast(&ray, a, b);
    if (!ray.found) return false;
    out.fraction = ray.closest;
    out.normal = ray.normal;
    return true;
}

}  // namespace eng
