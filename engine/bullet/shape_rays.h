// Ray tests of single shapes, for the ray casts (rays.cpp).
#pragma once

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btTransform.h>

#include <memory>

namespace eng {

// A hit as a fraction of the segment and a normal (in the shape's frame unless told).
struct ShapeHit {
    float fraction = 0;
    btVector3 normal{0, 1, 0};
};

// A triangle mesh's own walk through its tree, as Bullet's world-level ray test runs it
// (without the point shape and wrappers it sets up around it): the segment from..to, in
// world axes, taken into the mesh's frame through the inverse pose, the closest hit kept,
// its normal in world axes. The same sums in the same order, so the same hits to the bit.
bool rayMesh(const btBvhTriangleMeshShape& mesh, const btTransform& pose, const btVector3& from, const btVector3& to,
             ShapeHit& out);
// The same hit through the mesh's tree and triangles laid out once for rays (kept while
// `owner`, the shape's owning pointer, lives): the same nodes opened, the same triangles
// tested in the same order by the same callback, without unpacking Bullet's quantized
// boxes or fetching triangles through the mesh interface on every ray.
bool rayMesh(const btBvhTriangleMeshShape& mesh, const std::shared_ptr<const btCollisionShape>& owner,
             const btTransform& pose, const btVector3& from, const btVector3& to, ShapeHit& out);

}  // namespace eng
