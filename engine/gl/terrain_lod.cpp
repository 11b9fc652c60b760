#include "engine/gl/terrain_lod.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A chunk's span along one axis at a level: every step-th grid line, and always its end.
void levelLines(int from, int to, int step, std::vector<int>& out) {
    out.clear();
    for (int i = from; i < to; i += step) out.push_back(i);
    out.push_back(to);
}

struct Grid {
    const MeshData& m;
    int n;
    uint32_t at(int i, int j) const { return uint32_t(j * (n + 1) + i); }
    float height(int i, int j) const { return m.positions[at(i, j)].y; }
    Color color(int i, int j) const {
        return m.colors.size() == m.positions.size() ? m.colors[at(i, j)] : Color::white();
    }
};

// The same alternating diagonals as the fine grid, so a level that skips nothing over
// flat ground changes nothing.
bool evenCell(int i, int j) { return ((i + j) & 1) == 0; }

// Weights of the corners (00, 10, 01, 11) at (u, v) of a cell cut along its diagonal.
void cornerWeights(bool even, float u, float v, float w[4]) {
    if (even) {   // diagonal 00-11
        if (u >= v) { w[0] = 1 - u; w[1] = u - v; w[2] = 0; w[3] = v; }
        else { w[0] = 1 - v; w[1] = 0; w[2] = v - u; w[3] = u; }
    } else {      // diagonal 10-01
        if (u + v <= 1) { w[0] = 1 - u - v; w[1] = u; w[2] = v; w[3] = 0; }
        else { w[0] = 0; w[1] = 1 - v; w[2] = 1 - u; w[3] = u + v - 1; }
    }
}

struct Span {
    int i0, i1, j0, j1;
};

// Emits the surface of one level of a chunk (when `out` is given) and measures how far it
// strays from the fine grid.
void coarseSurface(const Grid& g, Span s, int step, std::vector<uint32_t>* out, float& heightError,
                   float& colorError, float& edgeError) {
    heightError = colorError = edgeError = 0;
    static thread_local std::vector<int> xs, zs;
    levelLines(s.i0, s.i1, step, xs);
    levelLines(s.j0, s.j1, step, zs);
    const Vec3* p = g.m.positions.data();
    auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        // Face up: seen from above, counter-clockwise (the outward normal is cross(c-a, b-a)).
        Vec3 u = p[c] - p[a], v = p[b] - p[a];
        if (u.z * v.x - u.x * v.z < 0) std::swap(b, c);
        out->insert(out->end(), {a, b, c});
    };
    for (size_t cj = 0; cj + 1 < zs.size(); ++cj)
        for (size_t ci = 0; ci + 1 < xs.size(); ++ci) {
            int a = xs[ci], b = xs[ci + 1], c = zs[cj], d = zs[cj + 1];
            bool even = evenCell(a / step, c / step);
            uint32_t v00 = g.at(a, c), v10 = g.at(b, c), v01 = g.at(a, d), v11 = g.at(b, d);
            if (out) {
                if (even) {
                    emit(v00, v10, v11);
                    emit(v00, v11, v01);
                } else {
                    emit(v00, v10, v01);
                    emit(v10, v11, v01);
                }
            }
            float h[4] = {g.height(a, c), g.height(b, c), g.height(a, d), g.height(b, d)};
            Color k[4] = {g.color(a, c), g.color(b, c), g.color(a, d), g.color(b, d)};
            for (int j = c; j <= d; ++j)
                for (int i = a; i <= b; ++i) {
                    float w[4];
                    cornerWeights(even, float(i - a) / float(b - a), float(j - c) / float(d - c), w);
                    float y = w[0] * h[0] + w[1] * h[1] + w[2] * h[2] + w[3] * h[3];
                    float gap = std::fabs(y - g.height(i, j));
                    heightError = std::max(heightError, gap);
                    if (i == s.i0 || i == s.i1 || j == s.j0 || j == s.j1) edgeError = std::max(edgeError, gap);
                    Color fine = g.color(i, j);
                    for (int ch = 0; ch < 3; ++ch) {
                        auto comp = [ch](const Color& col) { return ch == 0 ? col.r : ch == 1 ? col.g : col.b; };
                        float mixed = w[0] * comp(k[0]) + w[1] * comp(k[1]) + w[2] * comp(k[2]) +
                                      w[3] * comp(k[3]);
                        colorError = std::max(colorError, std::fabs(mixed - comp(fine)));
                    }
                }
        }
}

float longestEdge(const std::vector<Vec3>& p, const std::vector<uint32_t>& indices, uint32_t first,
                  uint32_t count) {
    float longest = 0;
    for (uint32_t t = first; t + 2 < first + count; t += 3)
        for (int k = 0; k < 3; ++k)
            longest = std::max(longest, length(p[indices[t + uint32_t(k)]] - p[indices[t + uint32_t((k + 1) % 3)]]));
    return longest;
}

int levelCount(Span s) {
    int cells = std::max(s.i1 - s.i0, s.j1 - s.j0), count = 1;
    for (int step = 1; step < cells; step *= 2) ++count;
    return count;
}

}  // namespace

TerrainLod buildTerrainLod(const MeshData& m, int chunkCells) {
    TerrainLod lod;
    const int n = m.grid;
    if (n <= 0 || chunkCells <= 0 || m.positions.size() != size_t(n + 1) * size_t(n + 1) ||
        m.indices.size() != size_t(n) * size_t(n) * 6 || m.normals.size() != m.positions.size())
        return lod;
    const Grid g{m, n};
    const int side = (n + chunkCells - 1) / chunkCells;
    auto span = [&](int ci, int cj) {
        return Span{ci * chunkCells, std::min(n, (ci + 1) * chunkCells), cj * chunkCells,
                    std::min(n, (cj + 1) * chunkCells)};
    };

    // First the worst gap along the edges of every chunk over all its levels: where two
    // levels meet, the slit is at most the sum of both sides' gaps.
    std::vector<float> worst(size_t(side * side), 0.0f);
    for (int cj = 0; cj < side; ++cj)
        for (int ci = 0; ci < side; ++ci) {
            Span s = span(ci, cj);
            for (int l = 1, step = 2; l < levelCount(s); ++l, step *= 2) {
                float he, ce, ee;
                coarseSurface(g, s, step, nullptr, he, ce, ee);
                worst[size_t(cj * side + ci)] = std::max(worst[size_t(cj * side + ci)], ee);
            }
        }

    const uint32_t gridCount = uint32_t(m.positions.size());
    std::vector<Vec3> skirtPositions, skirtNormals;
    std::vector<Color> skirtColors;
    std::vector<int> line;
    for (int cj = 0; cj < side; ++cj)
        for (int ci = 0; ci < side; ++ci) {
            Span s = span(ci, cj);
            float neighbour = 0;
            for (auto [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                int ni = ci + di, nj = cj + dj;
                if (ni >= 0 && nj >= 0 && ni < side && nj < side)
                    neighbour = std::max(neighbour, worst[size_t(nj * side + ni)]);
            }
            float depth = worst[size_t(cj * side + ci)] + neighbour + 0.05f;

            TerrainLod::Chunk chunk;
            const int across[TerrainLod::kEdges][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            for (int e = 0; e < TerrainLod::kEdges; ++e) {
                int ni = ci + across[e][0], nj = cj + across[e][1];
                chunk.neighbour[e] = ni >= 0 && nj >= 0 && ni < side && nj < side ? nj * side + ni : -1;
            }
            Vec3 lo = m.positions[g.at(s.i0, s.j0)], hi = lo;
            for (int j = s.j0; j <= s.j1; ++j)
                for (int i = s.i0; i <= s.i1; ++i) {
                    Vec3 q = m.positions[g.at(i, j)];
                    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
                }
            lo.y -= depth;
            chunk.bounds = {lo, hi};

            // One skirt vertex under each inner edge point, shared by the chunk's levels;
            // numbered after the grid until the chunk's indices are made its own.
            skirtPositions.clear();
            skirtNormals.clear();
            skirtColors.clear();
            auto skirtVertex = [&](int i, int j) {
                uint32_t top = g.at(i, j);
                skirtPositions.push_back(m.positions[top] - Vec3{0, depth, 0});
                skirtNormals.push_back(m.normals[top]);
                skirtColors.push_back(g.color(i, j));
                return gridCount + uint32_t(skirtPositions.size() - 1);
            };
            const size_t chunkFirst = lod.indices.size();
            struct Edge {
                bool inner;
                bool alongX;   // runs along i at a fixed j (else along j at a fixed i)
                int fixed;
                std::vector<uint32_t> bottom;   // by fine offset along the edge
                Vec3 away{};                    // from the chunk across the edge
            };
            Edge edges[4] = {{s.j0 > 0, true, s.j0, {}}, {s.j1 < n, true, s.j1, {}},
                             {s.i0 > 0, false, s.i0, {}}, {s.i1 < n, false, s.i1, {}}};
            for (Edge& e : edges) {
                Vec3 on = e.alongX ? m.positions[g.at(s.i0, e.fixed)] : m.positions[g.at(e.fixed, s.j0)];
                Vec3 inside = e.alongX ? m.positions[g.at(s.i0, e.fixed == s.j0 ? s.j1 : s.j0)]
                                       : m.positions[g.at(e.fixed == s.i0 ? s.i1 : s.i0, s.j0)];
                e.away = Vec3{on.x - inside.x, 0, on.z - inside.z};
            }
            for (Edge& e : edges) {
                if (!e.inner) continue;
                int from = e.alongX ? s.i0 : s.j0, to = e.alongX ? s.i1 : s.j1;
                for (int k = from; k <= to; ++k)
                    e.bottom.push_back(e.alongX ? skirtVertex(k, e.fixed) : skirtVertex(e.fixed, k));
            }

            for (int l = 0, step = 1; l < levelCount(s); ++l, step *= 2) {
                TerrainLod::Level level;
                level.first = uint32_t(lod.indices.size());
                if (step == 1) {
                    for (int j = s.j0; j < s.j1; ++j) {
                        auto cell = m.indices.begin() + (ptrdiff_t(j) * n + s.i0) * 6;
                        lod.indices.insert(lod.indices.end(), cell, cell + ptrdiff_t(s.i1 - s.i0) * 6);
                    }
                } else {
                    float edge;
                    coarseSurface(g, s, step, &lod.indices, level.heightError, level.colorError, edge);
                }
                level.count = uint32_t(lod.indices.size()) - level.first;
                for (int edge = 0; edge < TerrainLod::kEdges; ++edge) {
                    const Edge& e = edges[edge];
                    level.skirtFirst[edge] = uint32_t(lod.indices.size());
                    if (!e.inner) continue;
                    int from = e.alongX ? s.i0 : s.j0, to = e.alongX ? s.i1 : s.j1;
                    levelLines(from, to, step, line);
                    for (size_t k = 0; k + 1 < line.size(); ++k) {
                        int a = line[k], b = line[k + 1];
                        uint32_t pa = e.alongX ? g.at(a, e.fixed) : g.at(e.fixed, a);
                        uint32_t pb = e.alongX ? g.at(b, e.fixed) : g.at(e.fixed, b);
                        uint32_t qa = e.bottom[size_t(a - from)], qb = e.bottom[size_t(b - from)];
                        // One face, turned away from the chunk. A slit opens where this edge
                        // stands above the neighbour's and shows only from the neighbour's
                        // side (from this side the ground in front hides it; the neighbour's
                        // skirt covers the other case).
                        // The face pa, pb, qb: cross(qb - pa, pb - pa), qb straight under pb.
                        Vec3 face = cross(Vec3{0, -1, 0}, m.positions[pb] - m.positions[pa]);
                        if (dot(face, e.away) > 0)
                            lod.indices.insert(lod.indices.end(), {pa, pb, qb, pa, qb, qa});
                        else
                            lod.indices.insert(lod.indices.end(), {pa, qb, pb, pa, qa, qb});
                    }
                    level.skirtCount[edge] = uint32_t(lod.indices.size()) - level.skirtFirst[edge];
                }
                chunk.levels.push_back(level);
            }
            // The chunk's own vertices: its part of the grid, row by row, then its skirts.
            const uint32_t base = uint32_t(lod.positions.size());
            const int w = s.i1 - s.i0 + 1;
            for (int j = s.j0; j <= s.j1; ++j)
                for (int i = s.i0; i <= s.i1; ++i) {
                    uint32_t v = g.at(i, j);
                    lod.positions.push_back(m.positions[v]);
                    lod.normals.push_back(m.normals[v]);
                    lod.colors.push_back(g.color(i, j));
                }
            const uint32_t skirtBase = uint32_t(lod.positions.size());
            lod.positions.insert(lod.positions.end(), skirtPositions.begin(), skirtPositions.end());
            lod.normals.insert(lod.normals.end(), skirtNormals.begin(), skirtNormals.end());
            lod.colors.insert(lod.colors.end(), skirtColors.begin(), skirtColors.end());
            for (size_t k = chunkFirst; k < lod.indices.size(); ++k) {
                uint32_t v = lod.indices[k];
                if (v >= gridCount) {
                    lod.indices[k] = skirtBase + (v - gridCount);
                } else {
                    int i = int(v % uint32_t(n + 1)), j = int(v / uint32_t(n + 1));
                    lod.indices[k] = base + uint32_t((j - s.j0) * w + (i - s.i0));
                }
            }
            for (TerrainLod::Level& level : chunk.levels) {
                level.longestEdge = longestEdge(lod.positions, lod.indices, level.first, level.count);
                for (int e = 0; e < TerrainLod::kEdges; ++e)
                    level.longestEdge = std::max(level.longestEdge, longestEdge(lod.positions, lod.indices,
                                                                                level.skirtFirst[e], level.skirtCount[e]));
            }
            lod.chunks.push_back(std::move(chunk));
        }
    return lod;
}

int chooseTerrainLevel(const TerrainLod::Chunk& chunk, float distance, const LodView& view) {
    constexpr float kMaxPixels = 1.0f, kMaxColor = 6.0f / 255.0f;
    if (distance <= 0 || chunk.levels.empty()) return 0;
    float span = view.fogEnd - view.fogStart;
    float f = span > 0 ? std::clamp((distance - view.fogStart) / span, 0.0f, 1.0f) : 0.0f;
    float unfogged = 1 - f * (2 - f);   // what the fragment shader leaves of the colour
    int best = 0;
    for (int l = 1; l < int(chunk.levels.size()); ++l) {
        const TerrainLod::Level& level = chunk.levels[size_t(l)];
        // A gap shows only as much as the fog leaves of the colours on either side of it:
        // fogged ground meets fogged ground, or the sky, which is the fog's colour at the
        // horizon. A pixel-wide gap at half strength looks like half a pixel.
        if (level.heightError * view.pixelsPerUnit / distance * unfogged > kMaxPixels) break;
        if (level.colorError * unfogged > kMaxColor) break;
        best = l;
    }
    return best;
}

}  // namespace eng
