/*
 * Works out how many vertices and triangles a triangle's cutting would add, without building any.
 * addSplitSize tests the edges and recurses, through addCut1 or addCut2 when one or two are long,
 * and all add to the same SplitSize. The choices must stay equal to Cutter's, or the totals no
 * longer match the cut mesh.
 */
#include "engine/gl/long_edge_split.h"

#include <cmath>

namespace eng {

namespace {

void addCut1(Vec3 a, Vec3 b, Vec3 c, float limit, SplitSize& size, int depth) {
    Vec3 m = halfway(a, b);
    size.vertices += 1;
    addSplitSize(a, m, c, limit, size, depth + 1);
    addSplitSize(m, b, c, limit, size, depth + 1);
}

void addCut2(Vec3 a, Vec3 b, Vec3 c, float limit, SplitSize& size, int depth) {
    Vec3 mab = halfway(a, b), mbc = halfway(b, c);
    size.vertices += 2;
    addSplitSize(mab, b, mbc, limit, size, depth + 1);
    Vec3 d1 = mbc - a, d2 = mab - c;
    // The same test and tie rule as Cutter::cut2, since the diagonal chosen decides which edges
    // later levels find too long.
    if (dot(d1, d1) <= dot(d2, d2)) {
        addSplitSize(a, mab, mbc, limit, size, depth + 1);
        addSplitSize(a, mbc, c, limit, size, depth + 1);
    } else {
        addSplitSize(a, mab, c, limit, size, depth + 1);
        addSplitSize(mab, mbc, c, limit, size, depth + 1);
    }
}

}  // namespace

// Mirrors split_detail::Cutter::cut step by step, on positions alone.
void addSplitSize(Vec3 a, Vec3 b, Vec3 c, float limit, SplitSize& size, int depth) {
    // A limit of zero or less cuts nothing, as in splitLongEdges: no edge is longer than infinity,
    // so the triangle counts as one.
    float limit2 = limit > 0 ? limit * limit : INFINITY;
    bool ab = longerThan(a, b, limit2), bc = longerThan(b, c, limit2), ca = longerThan(c, a, limit2);
    int n = int(ab) + int(bc) + int(ca);
    if (n == 0 || depth >= kMaxSplitDepth) {
        size.triangles += 1;
        return;
    }
    if (n == 1) {
        if (bc) return addCut1(b, c, a, limit, size, depth);
        if (ca) return addCut1(c, a, b, limit, size, depth);
        return addCut1(a, b, c, limit, size, depth);
    }
    if (n == 2) {
        if (!ab) return addCut2(b, c, a, limit, size, depth);
        if (!bc) return addCut2(c, a, b, limit, size, depth);
        return addCut2(a, b, c, limit, size, depth);
    }
    // With limit 1, an equilateral triangle of side 1.5 gives 3 vertices and 4 triangles of side
    // 0.75.
    Vec3 mab = halfway(a, b), mbc = halfway(b, c), mca = halfway(c, a);
    size.vertices += 3;
    addSplitSize(a, mab, mca, limit, size, depth + 1);
    addSplitSize(mab, b, mbc, limit, size, depth + 1);
    addSplitSize(mca, mbc, c, limit, size, depth + 1);
    addSplitSize(mab, mbc, mca, limit, size, depth + 1);
}

}  // namespace eng
