// Long triangles cut into shorter ones for drawing only, so that the fog a vertex spreads
// across each stays within a few steps of the fog at every pixel (see fog_choice.h). An
// edge longer than the limit is halved at its midpoint, and so on until none is. How an edge
// is cut depends on its two ends alone, so two triangles sharing an edge (by index or only by
// position, as the faces of a faceted box do) cut it at the same points: no cracks open
// between them. Not for scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace eng {

// Cutting stops this many halvings deep (an edge of 4096 times the limit), whatever is left.
constexpr int kMaxSplitDepth = 12;

// A mesh or merged item cut for drawing grows by at most this many triangles: past that, a
// mesh as large as a sea keeps its own few, and its fog per pixel where it needs it.
constexpr size_t kMaxCutTriangles = 8192;

// The midpoint as every cut takes it: the same bits whichever end comes first.
inline Vec3 halfway(Vec3 a, Vec3 b) { return (a + b) * 0.5f; }

inline bool longerThan(Vec3 a, Vec3 b, float limit2) {
    Vec3 d = a - b;
    return dot(d, d) > limit2;
}

struct SplitSize {
    size_t vertices = 0;    // made by the cuts
    size_t triangles = 0;   // in all, the cut ones' pieces included
};

// What cutting the triangle (a, b, c) to edges of at most `limit` adds up to: exactly what
// splitLongEdges makes of it.
void addSplitSize(Vec3 a, Vec3 b, Vec3 c, float limit, SplitSize& size, int depth = 0);

namespace split_detail {

// The pieces of one triangle: which edges are cut, and into what.
template <class V, class Pos, class Mid>
struct Cutter {
    std::vector<V>& vertices;
    std::vector<uint32_t>& indices;
    Pos pos;
    Mid mid;
    float limit2;
    size_t slot;   // the cut triangle's own place, taken by its first piece

    void emit(uint32_t a, uint32_t b, uint32_t c) {
        if (slot != SIZE_MAX) {
            indices[slot] = a, indices[slot + 1] = b, indices[slot + 2] = c;
            slot = SIZE_MAX;
        } else {
            indices.insert(indices.end(), {a, b, c});
        }
    }
    uint32_t middle(uint32_t a, uint32_t b) {
        V m = mid(vertices[a], vertices[b]);
        vertices.push_back(m);
        return uint32_t(vertices.size() - 1);
    }
    void cut(uint32_t a, uint32_t b, uint32_t c, int depth) {
        Vec3 pa = pos(vertices[a]), pb = pos(vertices[b]), pc = pos(vertices[c]);
        bool ab = longerThan(pa, pb, limit2), bc = longerThan(pb, pc, limit2), ca = longerThan(pc, pa, limit2);
        int n = int(ab) + int(bc) + int(ca);
        if (n == 0 || depth >= kMaxSplitDepth) {
            emit(a, b, c);
            return;
        }
        // Turned so that the cut edges come first: ab alone, or ab and bc.
        if (n == 1) {
            if (bc) return cut1(b, c, a, depth);
            if (ca) return cut1(c, a, b, depth);
            return cut1(a, b, c, depth);
        }
        if (n == 2) {
            if (!ab) return cut2(b, c, a, depth);
            if (!bc) return cut2(c, a, b, depth);
            return cut2(a, b, c, depth);
        }
        uint32_t mab = middle(a, b), mbc = middle(b, c), mca = middle(c, a);
        cut(a, mab, mca, depth + 1);
        cut(mab, b, mbc, depth + 1);
        cut(mca, mbc, c, depth + 1);
        cut(mab, mbc, mca, depth + 1);
    }
    void cut1(uint32_t a, uint32_t b, uint32_t c, int depth) {
        uint32_t m = middle(a, b);
        cut(a, m, c, depth + 1);
        cut(m, b, c, depth + 1);
    }
    // ab and bc cut: the corner at b, and the rest across its shorter diagonal.
    void cut2(uint32_t a, uint32_t b, uint32_t c, int depth) {
        uint32_t mab = middle(a, b), mbc = middle(b, c);
        cut(mab, b, mbc, depth + 1);
        Vec3 pa = pos(vertices[a]), pc = pos(vertices[c]);
        Vec3 d1 = pos(vertices[mbc]) - pa, d2 = pos(vertices[mab]) - pc;
        if (dot(d1, d1) <= dot(d2, d2)) {
            cut(a, mab, mbc, depth + 1);
            cut(a, mbc, c, depth + 1);
        } else {
            cut(a, mab, c, depth + 1);
            cut(mab, mbc, c, depth + 1);
        }
    }
};

}  // namespace split_detail

// Cuts the triangles indices[from..] whose edges are longer than `limit`: each one's first
// piece takes its place, the others and the new vertices are appended. `pos(v)` is a vertex's
// position, `mid(a, b)` the vertex halfway (its position halfway(pos(a), pos(b))). The
// winding of every piece is its triangle's.
template <class V, class Pos, class Mid>
void splitLongEdges(std::vector<V>& vertices, std::vector<uint32_t>& indices, size_t from, float limit,
                    Pos pos, Mid mid) {
    if (!(limit > 0)) return;
    split_detail::Cutter<V, Pos, Mid> cutter{vertices, indices, pos, mid, limit * limit, SIZE_MAX};
    const size_t end = indices.size();
    for (size_t t = from; t + 2 < end; t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        Vec3 pa = pos(vertices[a]), pb = pos(vertices[b]), pc = pos(vertices[c]);
        if (!longerThan(pa, pb, cutter.limit2) && !longerThan(pb, pc, cutter.limit2) &&
            !longerThan(pc, pa, cutter.limit2))
            continue;
        cutter.slot = t;
        cutter.cut(a, b, c, 0);
    }
}

}  // namespace eng
