// Ray tests of single shapes, for the ray casts (rays.cpp).
#pragma once

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btTransform.h>

#include <limits>
#include <memory>

namespace eng {

class TerrainField;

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

// A height field's closest hit along the segment from..to, both in the field's frame: the
// cells it crosses, nearest first, each through the two triangles drawn for it. The normal
// (in the field's frame) faces the segment's start.
bool rayHeightfield(const TerrainField& field, const btVector3& from, const btVector3& to, ShapeHit& out);

// Where the segment from..to enters the box and where it leaves it, as the fractions
// btRayAabb(from, to) and btRayAabb(to, from) find (their sums, in their order), with the
// box's centre, extents and each end's outcode worked out once for both: `enter` from the
// start, `back` from the end. Both 0 when both ends are inside; false when the first test
// finds no crossing; `back` 1 when the second finds none.
bool crossBox(const btVector3& from, const btVector3& to, const btVector3& mn, const btVector3& mx, btScalar& enter,
              btScalar& back);

// The cell holding grid coordinate g, as int(std::floor(g)) gives it (a coordinate out of
// an int's range, or not a number, gives what that gives), without a call to floorf.
inline int floorCell(float g) {
    int c = int(g);
    if (c != std::numeric_limits<int>::min() && float(c) > g) --c;
    return c;
}

}  // namespace eng
