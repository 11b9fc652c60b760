#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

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
    // Bullet's walk opens every node whose box overlaps the box around the segment it is
    // given: a downward sensor's 10 km ray, barely off the vertical, overlaps most nodes of
    // a long runway. The walk is given only the part of the segment within the mesh's
    // bounds, and a margin beyond; the triangles it finds are still tested against the
    // whole segment, so the sums are the same, and so are the hits.
    btVector3 walkFrom = a, walkTo = b;
    btScalar enter = 1, back = 1;
    btVector3 unused;
    const btVector3 mn = mesh.getLocalAabbMin(), mx = mesh.getLocalAabbMax();
    if (btRayAabb(a, b, mn, mx, enter, unused) && btRayAabb(b, a, mn, mx, back, unused)) {
        const btVector3 d = b - a;
        const btScalar margin = (btScalar(0.5) + btScalar(1e-3) * (mx - mn).length()) / d.length();
        const btScalar first = enter - margin, last = 1 - back + margin;
        if (first > 0) walkFrom = a + d * first;
        if (last < 1) walkTo = a + d * last;
    }
    const_cast<btBvhTriangleMeshShape&>(mesh).performRaycast(&ray, walkFrom, walkTo);
    if (!ray.found) return false;
    out.fraction = ray.closest;
    out.normal = ray.normal;
    return true;
}

}  // namespace eng
