// Pairs whose narrow phase would find nothing and change nothing, so Bullet need not run it.
//
// The aircraft flies high over a terrain whose bounds (up to its highest hill) take in most
// of the level: Bullet then tests its part against the field's cells under it every step,
// finds every triangle below the part's bounds and adds nothing. Such a pair is passed over
// when it is sure to stay as it is:
// - Bullet's algorithm for it exists and its one manifold holds no point (nothing to
//   refresh, nothing to allocate or free; a body's compound is rebuilt only out of the
//   world, so its parts' algorithms stay the ones Bullet made);
// - the convex shape (the body's shape, or the one part of its compound) still overlaps the
//   field's bounds, so Bullet would keep its algorithm;
// - the bottom of the shape's bounds, less Bullet's margins and a slack, is above the highest
//   corner of every cell about them (two cells more on each side than Bullet would visit).
#include "engine/bullet/idle_pairs.h"

#include <algorithm>
#include <cmath>

#include "engine/bullet/bullet_physics.h"

namespace eng {

namespace {

constexpr float kSlack = 0.1f;

bool aboveCells(const TerrainField& field, const btVector3& lo, const btVector3& hi) {
    const btVector3& s = field.getLocalScaling();
    if (!(s.x() > 0 && s.y() > 0 && s.z() > 0)) return false;
    const int cells = field.cells();
    const float half = 0.5f * float(cells);
    auto cell = [&](float v, float size) { return int(std::floor(v / size + half)); };
    int i0 = std::max(0, cell(lo.x(), s.x()) - 2), i1 = std::min(cells - 1, cell(hi.x(), s.x()) + 2);
    int j0 = std::max(0, cell(lo.z(), s.z()) - 2), j1 = std::min(cells - 1, cell(hi.z(), s.z()) + 2);
    if (i0 > i1 || j0 > j1) return false;
    const float bottom = lo.y() - field.getMargin() - gContactBreakingThreshold - kSlack;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (!(field.cellTop(i, j) < bottom)) return false;
    return true;
}

}  // namespace

bool idleOverTerrain(const btBroadphasePair& pair) {
    if (!pair.m_algorithm) return false;
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) std::swap(a, b);
    if (a->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return false;
    if (!b->isActive()) return false;   // Bullet passes over it anyway (the field never wakes)
    const btTransform& fieldPose = a->getWorldTransform();
    if (!(fieldPose.getBasis() == btMatrix3x3::getIdentity())) return false;

    const btCollisionShape* shape = b->getCollisionShape();
    btTransform pose = b->getWorldTransform();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() != 1) return false;
        pose = pose * compound->getChildTransform(0);
        shape = compound->getChildShape(0);
    }
    if (!shape->isConvex()) return false;

    btVector3 mn, mx, fmn, fmx;
    shape->getAabb(pose, mn, mx);
    const btVector3& origin = fieldPose.getOrigin();
    if (!aboveCells(static_cast<const TerrainField&>(*a->getCollisionShape()), mn - origin, mx - origin)) return false;
    a->getCollisionShape()->getAabb(fieldPose, fmn, fmx);
    if (!TestAabbAgainstAabb2(mn, mx, fmn, fmx)) return false;

    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    return manifolds.size() == 1 && manifolds[0]->getNumContacts() == 0;
}

}  // namespace eng
