// Ray tests of height fields (rays.cpp's terrain colliders).
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/bullet/bullet_physics.h"
#include "engine/bullet/shape_rays.h"

namespace eng {

namespace {

// Segment from + s*d against triangle abc, either side; s in [0, 1].
bool rayTriangle(const btVector3& from, const btVector3& d, const btVector3& a, const btVector3& b,
                 const btVector3& c, float& s) {
    btVector3 e1 = b - a, e2 = c - a;
    btVector3 p = d.cross(e2);
    float det = e1.dot(p);
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1 / det;
    btVector3 t = from - a;
    float u = t.dot(p) * inv;
    if (u < -1e-6f || u > 1 + 1e-6f) return false;
    btVector3 q = t.cross(e1);
    float v = d.dot(q) * inv;
    if (v < -1e-6f || u + v > 1 + 1e-6f) return false;
    s = e2.dot(q) * inv;
    return s >= 0 && s <= 1;
}

// The segment against the two triangles of height-field cell (i, j), split as drawn; the
// normal faces the segment's start.
bool rayCell(const TerrainField& field, const btVector3& from, const btVector3& d, int i, int j, ShapeHit& out) {
    btVector3 v00 = field.vertex(i, j), v10 = field.vertex(i + 1, j), v01 = field.vertex(i, j + 1),
              v11 = field.vertex(i + 1, j + 1);
    const btVector3* tris[2][3];
    if (((i + j) & 1) == 0) {
        tris[0][0] = &v00, tris[0][1] = &v10, tris[0][2] = &v11;
        tris[1][0] = &v00, tris[1][1] = &v11, tris[1][2] = &v01;
    } else {
        tris[0][0] = &v00, tris[0][1] = &v10, tris[0][2] = &v01;
        tris[1][0] = &v10, tris[1][1] = &v11, tris[1][2] = &v01;
    }
    float best = SIMD_INFINITY;
    btVector3 normal(0, 1, 0);
    for (auto& t : tris) {
        float hit;
        if (rayTriangle(from, d, *t[0], *t[1], *t[2], hit) && hit < best) {
            best = hit;
            normal = (*t[1] - *t[0]).cross(*t[2] - *t[0]);
        }
    }
    if (!(best <= 1)) return false;
    if (normal.dot(d) > 0) normal = -normal;
    out.fraction = best;
    out.normal = normal.normalized();
    return true;
}

}  // namespace

namespace {

// The outcodes of `from` and `to` against the box of centre `centre` and extents `half`,
// as btOutcode gives them: bits 0-2 below on x, y, z, bits 3-5 above; all three axes in one
// compare each way.
SIMD_FORCE_INLINE int outcode(__m128 p, __m128 half) {
    const __m128 below = _mm_cmplt_ps(p, _mm_sub_ps(_mm_setzero_ps(), half));
    const __m128 above = _mm_cmpgt_ps(p, half);
    return (_mm_movemask_ps(below) & 7) | ((_mm_movemask_ps(above) & 7) << 3);
}

SIMD_FORCE_INLINE bool crossing(const btVector3& from, const btVector3& to, const btVector3& mn, const btVector3& mx,
                                btScalar& enter, btScalar& back) {
    enter = back = 0;
    const __m128 lo = _mm_loadu_ps(&mn.x()), hi = _mm_loadu_ps(&mx.x());
    const __m128 half4 = _mm_mul_ps(_mm_sub_ps(hi, lo), _mm_set1_ps(0.5f));
    const __m128 centre4 = _mm_mul_ps(_mm_add_ps(hi, lo), _mm_set1_ps(0.5f));
    const __m128 source4 = _mm_sub_ps(_mm_setr_ps(from.x(), from.y(), from.z(), 0), centre4);
    const __m128 target4 = _mm_sub_ps(_mm_setr_ps(to.x(), to.y(), to.z(), 0), centre4);
    const int near = outcode(source4, half4), far = outcode(target4, half4);
    // A segment with both ends inside the box (the wheels', the downward sensors' in a
    // field's bounds) enters at its start and leaves at its end, as the box tests find.
    if ((near | far) == 0) return true;
    if (near & far) return false;
    alignas(16) float h[4], a[4], b[4];
    _mm_store_ps(h, half4);
    _mm_store_ps(a, source4);
    _mm_store_ps(b, target4);
    // Entering from `p` towards `q`: the latest crossing into a slab `p` lies outside of,
    // up to the earliest out of a slab `q` lies outside of.
    auto slabs = [&](const float* p, const float* q, int outP, int outQ, btScalar& param) {
        btScalar lambdaEnter = 0, lambdaExit = param;
        const btScalar r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        btScalar normSign = 1;
        int bit = 1;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i != 3; ++i) {
                if (outP & bit) {
                    btScalar lambda = (-p[i] - h[i] * normSign) / r[i];
                    if (lambdaEnter <= lambda) lambdaEnter = lambda;
                } else if (outQ & bit) {
                    btScalar lambda = (-p[i] - h[i] * normSign) / r[i];
                    btSetMin(lambdaExit, lambda);
                }
                bit <<= 1;
            }
            normSign = btScalar(-1.);
        }
        if (!(lambdaEnter <= lambdaExit)) return false;
        param = lambdaEnter;
        return true;
    };
    enter = back = 1;   // in: the longest fraction looked at
    if (!slabs(a, b, near, far, enter)) return false;
    slabs(b, a, far, near, back);   // where it leaves, from the far end
    return true;
}

}  // namespace

bool crossBox(const btVector3& from, const btVector3& to, const btVector3& mn, const btVector3& mx, btScalar& enter,
              btScalar& back) {
    return crossing(from, to, mn, mx, enter, back);
}

// A height field is crossed cell by cell along the segment (in the field's frame), nearest
// first, each cell through its own two triangles: Bullet's ray walk over a height field
// splits cells along the other diagonal than its collisions do. The normal faces the start.
bool rayHeightfield(const TerrainField& field, const btVector3& from, const btVector3& to, ShapeHit& out) {
    btVector3 mn, mx;
    field.localBounds(mn, mx);
    btScalar enter, back;
    if (!crossing(from, to, mn, mx, enter, back)) return false;
    float leave = float(1 - back);
    const int n = field.cells();
    btVector3 corner = field.vertex(0, 0);
    const btVector3& scaling = field.getLocalScaling();
    // Grid coordinates: cell (i, j) spans [i, i + 1] x [j, j + 1].
    btVector3 d = to - from;
    float gx = (from.x() - corner.x()) / scaling.x(), gz = (from.z() - corner.z()) / scaling.z();
    float dx = d.x() / scaling.x(), dz = d.z() / scaling.z();
    float s = float(enter);
    auto cellOf = [&](float g, float dg) {
        int c = floorCell(g + dg * s);
        return std::clamp(c, 0, n - 1);
    };
    int i = cellOf(gx, dx), j = cellOf(gz, dz);
    int stepI = dx > 0 ? 1 : -1, stepJ = dz > 0 ? 1 : -1;
    // Fractions at which the segment crosses the next grid line on each axis.
    auto next = [&](float g, float dg, int c, int step) {
        if (std::fabs(dg) < 1e-12f) return SIMD_INFINITY;
        float line = float(step > 0 ? c + 1 : c);
        return (line - g) / dg;
    };
    auto delta = [](float dg) { return std::fabs(dg) < 1e-12f ? SIMD_INFINITY : 1 / std::fabs(dg); };
    float nextI = next(gx, dx, i, stepI), nextJ = next(gz, dz, j, stepJ);
    const float deltaI = delta(dx), deltaJ = delta(dz);
    // A cell the segment passes above everywhere it is over the cell cannot be hit: its
    // triangles are not tested. The segment's height over a cell is taken between where it
    // enters (from its start for the first cell) and leaves it, lowered by a margin that
    // covers the rounding of the crossing fractions and of the triangle test's edges.
    const float margin = 0.01f + std::fabs(d.y()) * 1e-3f;
    float cellEnter = 0;
    for (int guard = 0; guard < 4 * n + 4; ++guard) {
        float exit = std::min(nextI, nextJ);
        float low = std::min(from.y() + d.y() * cellEnter, from.y() + d.y() * std::min(exit, 1.f)) - margin;
        if (low <= field.cellTop(i, j) && rayCell(field, from, d, i, j, out)) return true;
        if (exit >= leave) return false;
        cellEnter = exit;
        if (nextI < nextJ) {
            i += stepI;
            nextI += deltaI;
        } else {
            j += stepJ;
            nextJ += deltaJ;
        }
        if (i < 0 || j < 0 || i >= n || j >= n) return false;
    }
    return false;
}

}  // namespace eng
