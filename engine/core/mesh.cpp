// Generated shapes. All are centred on the local origin (the plane and the terrain lie in
// y = 0 and at their hills' heights), round shapes turn about local y.
//
// Winding: "counter-clockwise seen from outside" is meant as a viewer sees it. Our axes are
// left-handed and the camera maps right to screen right and up to screen up, so such a
// triangle is counter-clockwise on screen as well and OpenGL's default front face (GL_CCW)
// applies. In numbers: for a triangle (a, b, c), cross(b - a, c - a) points INTO the solid;
// the outward normal is cross(c - a, b - a).
#include "engine/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <unordered_map>

#include "engine/core/mesh_release.h"

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
    MeshData& m;

    uint32_t vertex(Vec3 p, Vec3 n, Color c = Color::white()) {
        m.positions.push_back(p);
        m.normals.push_back(normalize(n));
        m.colors.push_back(c);
        return uint32_t(m.positions.size() - 1);
    }

    // Emits the triangle wound to face the way its vertex normals point; drops triangles
    // without area (poles, apexes), so every shape can be generated as a plain grid.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        Vec3 inward = cross(pb - pa, pc - pa);
        float area2 = length(inward);
        float scale = std::max({length(pb - pa), length(pc - pa), 1e-12f});
        if (area2 <= 1e-7f * scale * scale) return;
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (dot(inward, n) > 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }

    // a, b, c, d around the quad (either direction).
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }

    // A flat rectangle: corner o, edges u and v, one colour.
    void rect(Vec3 o, Vec3 u, Vec3 v, Vec3 n, Color c) {
        uint32_t a = vertex(o, n, c), b = vertex(o + u, n, c), d = vertex(o + u + v, n, c),
                 e = vertex(o + v, n, c);
        quad(a, b, d, e);
    }

    void finish() {
        if (m.positions.empty()) return;
        Bounds b{m.positions[0], m.positions[0]};
        for (Vec3 p : m.positions) {
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        m.bounds = b;
    }
};

Vec3 ringDir(int j, int segments) {
    float t = 2 * kPi * float(j) / float(segments);
    return {std::cos(t), 0, std::sin(t)};
}

// Connects consecutive rows of (segments + 1) vertices each (the seam is duplicated).
void connectRows(Builder& b, uint32_t first, int rows, int segments) {
    uint32_t stride = uint32_t(segments + 1);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = first + uint32_t(i) * stride + uint32_t(j);
            b.quad(a, a + 1, a + 1 + stride, a + stride);
        }
}

void box(Builder& b, Vec3 size) {
    Vec3 h = size * 0.5f;
    // Each face: its normal, and two edges spanning it from the corner at -u -v.
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n = axes[a] * s;
            Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            Vec3 hu = scale(u, h), hv = scale(v, h);
            Vec3 centre = scale(n, h);
            b.rect(centre - hu - hv, hu * 2, hv * 2, n, Color::white());
        }
}

// Triangular prism: full height at the back (-z), sloping down to the bottom front edge.
void wedge(Builder& b, Vec3 size) {
    Vec3 h = size * 0.5f;
    Color c = Color::white();
    Vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    Vec3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
    b.quad(b.vertex(bl, Vec3::down(), c), b.vertex(br, Vec3::down(), c),
           b.vertex(fr, Vec3::down(), c), b.vertex(fl, Vec3::down(), c));
    b.quad(b.vertex(bl, Vec3::back(), c), b.vertex(br, Vec3::back(), c),
           b.vertex(tr, Vec3::back(), c), b.vertex(tl, Vec3::back(), c));
    Vec3 slope{0, size.z, size.y};
    b.quad(b.vertex(tl, slope, c), b.vertex(tr, slope, c), b.vertex(fr, slope, c),
           b.vertex(fl, slope, c));
    b.tri(b.vertex(bl, Vec3::left(), c), b.vertex(fl, Vec3::left(), c),
          b.vertex(tl, Vec3::left(), c));
    b.tri(b.vertex(br, Vec3::right(), c), b.vertex(fr, Vec3::right(), c),
          b.vertex(tr, Vec3::right(), c));
}

// Rings of a sphere from the top pole down; a capsule splits it at the equator and pulls
// the halves apart by its straight length.
void roundShape(Builder& b, float r, float straight, int segments) {
    int rings = std::max(2, segments / 2);
    if (rings % 2) ++rings;
    uint32_t first = uint32_t(b.m.positions.size());
    int rows = 0;
    auto row = [&](int i, float yOffset) {
        // Exact poles, so their triangles collapse cleanly and are dropped.
        float phi = kPi * float(i) / float(rings);
        float s = (i == 0 || i == rings) ? 0.0f : std::sin(phi);
        float c = i == 0 ? 1.0f : i == rings ? -1.0f : std::cos(phi);
        for (int j = 0; j <= segments; ++j) {
            Vec3 d = ringDir(j, segments);
            Vec3 n{s * d.x, c, s * d.z};
            b.vertex(n * r + Vec3{0, yOffset, 0}, n);
        }
        ++rows;
    };
    float hs = straight * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        if (i * 2 == rings && hs > 0) {
            row(i, hs);
            row(i, -hs);
        } else {
            row(i, i * 2 < rings ? hs : -hs);
        }
    }
    connectRows(b, first, rows, segments);
}

// Side between radii r0 (bottom, y = -h/2) and r1 (top), with flat caps where the radius
// is not zero. A cylinder is r0 == r1, a pointed cone r1 == 0.
void frustum(Builder& b, float r0, float r1, float height, int segments) {
    float hy = height * 0.5f;
    uint32_t first = uint32_t(b.m.positions.size());
    for (float y : {-hy, hy}) {
        float r = y < 0 ? r0 : r1;
        for (int j = 0; j <= segments; ++j) {
            Vec3 d = ringDir(j, segments);
            Vec3 n{d.x * height, r0 - r1, d.z * height};
            b.vertex(Vec3{d.x * r, y, d.z * r}, n);
        }
    }
    connectRows(b, first, 2, segments);
    for (float y : {-hy, hy}) {
        float r = y < 0 ? r0 : r1;
        if (r <= 0) continue;
        Vec3 n = y < 0 ? Vec3::down() : Vec3::up();
        uint32_t centre = b.vertex(Vec3{0, y, 0}, n);
        uint32_t ring = uint32_t(b.m.positions.size());
        for (int j = 0; j <= segments; ++j) {
            Vec3 d = ringDir(j, segments);
            b.vertex(Vec3{d.x * r, y, d.z * r}, n);
        }
        for (int j = 0; j < segments; ++j) b.tri(centre, ring + uint32_t(j), ring + uint32_t(j) + 1);
    }
}

void torus(Builder& b, float ringRadius, float tubeRadius, int segments) {
    int tube = std::max(6, segments / 2);
    uint32_t first = uint32_t(b.m.positions.size());
    for (int j = 0; j <= segments; ++j) {
        Vec3 d = ringDir(j, segments);
        for (int k = 0; k <= tube; ++k) {
            float phi = 2 * kPi * float(k) / float(tube);
            Vec3 n = d * std::cos(phi) + Vec3::up() * std::sin(phi);
            b.vertex(d * ringRadius + n * tubeRadius, n);
        }
    }
    connectRows(b, first, segments + 1, tube);
}

void plane(Builder& b, Vec3 size) {
    Vec3 h = size * 0.5f;
    b.rect(Vec3{-h.x, 0, -h.z}, Vec3{size.x, 0, 0}, Vec3{0, 0, size.z}, Vec3::up(),
           Color::white());
}

// ---- Terrain ----

// Grid line i of n across a terrain of this extent; build and height query share it so
// both see bit-identical vertex heights.
float gridLine(float extent, int n, int i) { return -0.5f * extent + extent * float(i) / float(n); }

// exp(a) for a hill's falloff. Below -104 a float's exp is exactly 0 (under half the
// smallest subnormal), so the call, whose underflow path is slow, is skipped there: most of
// a large terrain's vertices lie that far from most of its hills.
float falloff(float a) { return a < -104.0f ? 0.0f : std::exp(a); }

// The smooth surface the grid samples; its gradient gives the vertex normals.
float hillsHeight(const MeshDesc& d, float x, float z, float* dx = nullptr, float* dz = nullptr) {
    float h = d.base, gx = 0, gz = 0;
    for (const Hill& hill : d.hills) {
        float r2 = std::max(hill.radius * hill.radius, 1e-6f);
        float ox = x - hill.x, oz = z - hill.z;
        float g = hill.height * falloff(-(ox * ox + oz * oz) / r2);
        h += g;
        gx += g * -2 * ox / r2;
        gz += g * -2 * oz / r2;
    }
    if (dx) *dx = gx;
    if (dz) *dz = gz;
    return h;
}

// hillsHeight at every vertex of an n-cell grid, row by row, with its gradient when asked:
// hill by hill, each over only the vertices it reaches. Elsewhere its falloff is exactly 0
// and it would add a zero, so every sum is the same as hillsHeight's, bit for bit.
void gridHeights(const MeshDesc& d, int n, std::vector<float>& h, std::vector<float>* dx = nullptr,
                 std::vector<float>* dz = nullptr) {
    const size_t side = size_t(n) + 1;
    std::vector<float> xs(side), zs(side);
    for (size_t k = 0; k < side; ++k) {
        xs[k] = gridLine(d.size.x, n, int(k));
        zs[k] = gridLine(d.size.z, n, int(k));
    }
    h.assign(side * side, d.base);
    if (dx) dx->assign(side * side, 0.0f);
    if (dz) dz->assign(side * side, 0.0f);
    // The lines within `reach` of `centre`, a little wider than needed.
    auto lines = [n](float centre, float reach, float extent, int& from, int& to) {
        from = 0;
        to = n;
        if (!(extent > 0)) return;
        float lo = (centre - reach) / extent * float(n) + 0.5f * float(n);
        float hi = (centre + reach) / extent * float(n) + 0.5f * float(n);
        if (!(lo == lo && hi == hi)) return;   // NaN: every line
        from = int(std::clamp(std::floor(lo) - 1.0f, 0.0f, float(n)));
        to = int(std::clamp(std::ceil(hi) + 1.0f, -1.0f, float(n)));
    };
    for (const Hill& hill : d.hills) {
        float r2 = std::max(hill.radius * hill.radius, 1e-6f);
        // Past sqrt(104 r2) the falloff is 0; 110 leaves room for rounding.
        float reach = std::sqrt(110.0f * r2);
        int i0, i1, j0, j1;
        lines(hill.x, reach, d.size.x, i0, i1);
        lines(hill.z, reach, d.size.z, j0, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                size_t v = size_t(j) * side + size_t(i);
                float ox = xs[size_t(i)] - hill.x, oz = zs[size_t(j)] - hill.z;
                float g = hill.height * falloff(-(ox * ox + oz * oz) / r2);
                h[v] += g;
                if (dx) (*dx)[v] += g * -2 * ox / r2;
                if (dz) (*dz)[v] += g * -2 * oz / r2;
            }
    }
}

// Cells alternate their diagonal so the faceting has no grain in one direction.
bool evenCell(int i, int j) { return ((i + j) & 1) == 0; }

float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Color mix(Color a, Color b, float t) { return lerp(a, b, t); }

uint32_t hash2(int i, int j) {
    uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Smooth value noise in [-0.5, 0.5] with features about one unit apart.
float valueNoise(float x, float z) {
    float fx = std::floor(x), fz = std::floor(z);
    int i = int(fx), j = int(fz);
    float u = x - fx, v = z - fz;
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    auto at = [](int a, int c) { return float(hash2(a, c) & 1023u) / 1023.0f - 0.5f; };
    float a = at(i, j) + (at(i + 1, j) - at(i, j)) * u;
    float c = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * u;
    return a + (c - a) * v;
}

// Grass in patches (fields, meadows), drier and then rocky with height, rock on steep
// slopes, and a light top on the highest hills.
Color terrainColor(float x, float z, float heightFraction, float steepness) {
    const Color grass{0.33f, 0.55f, 0.24f}, lush{0.27f, 0.5f, 0.22f}, meadow{0.47f, 0.63f, 0.31f},
        dry{0.58f, 0.58f, 0.38f}, rock{0.55f, 0.51f, 0.45f}, peak{0.8f, 0.79f, 0.76f};
    float patches = valueNoise(x / 140.0f, z / 140.0f) + 0.5f * valueNoise(x / 45.0f + 17, z / 45.0f);
    Color low = patches < 0 ? mix(grass, lush, -patches * 1.6f) : mix(grass, meadow, patches * 1.6f);
    float t = clamp01(heightFraction + 0.08f * valueNoise(x / 30.0f, z / 30.0f + 5));
    Color c = t < 0.45f   ? low
              : t < 0.7f  ? mix(low, dry, (t - 0.45f) / 0.25f)
              : t < 0.88f ? mix(dry, rock, (t - 0.7f) / 0.18f)
                          : mix(rock, peak, (t - 0.88f) / 0.12f);
    return mix(c, rock, smoothstep(0.35f, 0.7f, steepness));
}

void terrain(Builder& b, const MeshDesc& d) {
    int n = d.resolution;
    // Heights well above the base turn to rock; low relief stays green.
    float relief = 30.0f;
    for (const Hill& h : d.hills) relief = std::max(relief, h.height);
    std::vector<float> heights, gradX, gradZ;
    gridHeights(d, n, heights, &gradX, &gradZ);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float x = gridLine(d.size.x, n, i), z = gridLine(d.size.z, n, j);
            size_t v = size_t(j) * size_t(n + 1) + size_t(i);
            float y = heights[v], dx = gradX[v], dz = gradZ[v];
            Vec3 normal = normalize(Vec3{-dx, 1, -dz});
            Color c = terrainColor(x, z, (y - d.base) / relief, 1 - normal.y);
            b.vertex(Vec3{x, y, z}, normal, c);
        }
    auto at = [&](int i, int j) { return uint32_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            uint32_t v00 = at(i, j), v10 = at(i + 1, j), v01 = at(i, j + 1), v11 = at(i + 1, j + 1);
            if (evenCell(i, j)) {
                b.tri(v00, v10, v11);
                b.tri(v00, v11, v01);
            } else {
                b.tri(v00, v10, v01);
                b.tri(v10, v11, v01);
            }
        }
}

// ---- Runway ----

struct Rect {
    float x0, x1, z0, z1;
};

// Painted markings on the top face, in runway-local x (across) and z (along).
void runwayMarkings(float w, float l, std::vector<Rect>& out) {
    float end = std::min(0.012f * l, 0.05f * w) + 0.01f * w;   // unpainted margin at each end
    // Edge lines along the whole length.
    float edgeIn = 0.03f * w, edgeW = 0.02f * w;
    for (float s : {-1.0f, 1.0f}) {
        float a = s * (0.5f * w - edgeIn), c = s * (0.5f * w - edgeIn - edgeW);
        out.push_back({std::min(a, c), std::max(a, c), -0.5f * l + end, 0.5f * l - end});
    }
    // Threshold bars at both ends, four each side of the centre.
    float barLen = std::clamp(0.04f * l, 0.3f * w, 1.2f * w);
    float barW = 0.045f * w;
    for (float s : {-1.0f, 1.0f}) {
        float z0 = s < 0 ? -0.5f * l + end : 0.5f * l - end - barLen;
        for (int k = 0; k < 4; ++k)
            for (float side : {-1.0f, 1.0f}) {
                float xc = side * (0.07f * w + float(k) * 0.095f * w);
                out.push_back({xc - 0.5f * barW, xc + 0.5f * barW, z0, z0 + barLen});
            }
    }
    // Aiming points: a broad block either side of the centre line, a fifth in from each end.
    float aimLen = std::clamp(0.045f * l, 0.3f * w, 1.6f * w);
    for (float s : {-1.0f, 1.0f}) {
        float zc = s * (0.5f * l - 0.2f * l);
        for (float side : {-1.0f, 1.0f}) {
            float x0 = side * 0.09f * w, x1 = side * 0.17f * w;
            out.push_back({std::min(x0, x1), std::max(x0, x1), zc - 0.5f * aimLen, zc + 0.5f * aimLen});
        }
    }
    // Centre-line dashes between the thresholds.
    float dash = std::clamp(0.03f * l, 0.4f * w, 1.5f * w), gap = 0.75f * dash;
    float cw = 0.5f * std::max(0.015f * w, 0.02f);
    float from = -0.5f * l + end + barLen + gap, to = 0.5f * l - end - barLen - gap;
    // Capped: a long, narrow strip would ask for more dashes than an int holds.
    float fit = (to - from + gap) / (dash + gap);
    int count = fit > 0 ? int(std::min(fit, 500.0f)) : 0;
    if (count > 0) {
        float used = float(count) * dash + float(count - 1) * gap;
        float z = 0.5f * (from + to) - 0.5f * used;
        for (int k = 0; k < count; ++k, z += dash + gap) out.push_back({-cw, cw, z, z + dash});
    }
}

void runway(Builder& b, const MeshDesc& d) {
    Vec3 h = d.size * 0.5f;
    const Color asphalt{0.25f, 0.255f, 0.27f}, side{0.18f, 0.18f, 0.19f};
    // Sides and bottom: the box without its top.
    b.rect(Vec3{-h.x, -h.y, -h.z}, Vec3{d.size.x, 0, 0}, Vec3{0, 0, d.size.z}, Vec3::down(), side);
    for (float s : {-1.0f, 1.0f}) {
        b.rect(Vec3{s * h.x, -h.y, -h.z}, Vec3{0, d.size.y, 0}, Vec3{0, 0, d.size.z},
               Vec3::right() * s, side);
        b.rect(Vec3{-h.x, -h.y, s * h.z}, Vec3{d.size.x, 0, 0}, Vec3{0, d.size.y, 0},
               Vec3::forward() * s, side);
    }
    // The top as strips along z cut at every marking edge; within a strip, runs of one
    // colour become one quad. The paint is part of the surface: nothing can z-fight.
    std::vector<Rect> marks;
    runwayMarkings(d.size.x, d.size.z, marks);
    std::vector<float> xs{-h.x, h.x}, zs{-h.z, h.z};
    for (const Rect& r : marks) {
        xs.insert(xs.end(), {std::clamp(r.x0, -h.x, h.x), std::clamp(r.x1, -h.x, h.x)});
        zs.insert(zs.end(), {std::clamp(r.z0, -h.z, h.z), std::clamp(r.z1, -h.z, h.z)});
    }
    for (auto* v : {&xs, &zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    auto painted = [&](float x, float z) {
        for (const Rect& r : marks)
            if (x > r.x0 && x < r.x1 && z > r.z0 && z < r.z1) return true;
        return false;
    };
    for (size_t k = 0; k + 1 < zs.size(); ++k) {
        float z0 = zs[k], z1 = zs[k + 1], zm = 0.5f * (z0 + z1);
        auto cellPainted = [&](size_t i) { return painted(0.5f * (xs[i] + xs[i + 1]), zm); };
        size_t cells = xs.size() - 1;
        for (size_t i = 0; i < cells;) {
            bool paint = cellPainted(i);
            size_t e = i + 1;
            while (e < cells && cellPainted(e) == paint) ++e;
            b.rect(Vec3{xs[i], h.y, z0}, Vec3{xs[e] - xs[i], 0, 0}, Vec3{0, 0, z1 - z0},
                   Vec3::up(), paint ? d.markings : asphalt);
            i = e;
        }
    }
}

// ---- Release notification and sharing ----

std::mutex& releaseMutex() {
    static std::mutex m;
    return m;
}
MeshReleaseHook gReleaseHook = nullptr;
void* gReleaseUser = nullptr;

template <class T> void mixHash(size_t& h, const T& v) {
    h ^= std::hash<T>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

struct DescHash {
    size_t operator()(const MeshDesc& d) const {
        size_t h = size_t(d.shape);
        for (float f : {d.size.x, d.size.y, d.size.z, d.radius, d.radius2, d.height, d.base,
                        d.markings.r, d.markings.g, d.markings.b, d.markings.a})
            mixHash(h, f);
        mixHash(h, d.segments);
        mixHash(h, d.resolution);
        for (const Hill& hill : d.hills)
            for (float f : {hill.x, hill.z, hill.height, hill.radius}) mixHash(h, f);
        return h;
    }
};

// Live meshes by description. An entry names its mesh so a dying mesh removes only its
// own entry, never a newer one built for the same description meanwhile.
struct LiveMesh {
    std::weak_ptr<const MeshData> mesh;
    const MeshData* raw = nullptr;
};
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<MeshDesc, LiveMesh, DescHash>& liveMeshes() {
    static std::unordered_map<MeshDesc, LiveMesh, DescHash> m;
    return m;
}

struct NotifyingDelete {
    MeshDesc desc;
    void operator()(const MeshData* m) const {
        {
            std::lock_guard lock(cacheMutex());
            auto& live = liveMeshes();
            auto it = live.find(desc);
            if (it != live.end() && it->second.raw == m) live.erase(it);
        }
        {
            std::lock_guard lock(releaseMutex());
            if (gReleaseHook) gReleaseHook(m, gReleaseUser);
        }
        delete m;
    }
};

// A polygon of n sides inside a circle of radius r strays from it by r (1 - cos(pi / n)).
float chordStray(float r, int sides) { return r * (1 - std::cos(kPi / float(sides))); }

// How far a round shape built with `seg` segments lies inside its true surface at worst:
// around its axis, and for spheres and capsules across their rings too (roundShape), for a
// torus across its tube as well (torus).
float roundStray(const MeshDesc& desc, int seg) {
    using S = MeshDesc::Shape;
    switch (desc.shape) {
        case S::Sphere:
        case S::Capsule: {
            int rings = std::max(2, seg / 2);
            if (rings % 2) ++rings;
            // A facet's middle, between two rings and two segments.
            return desc.radius * (1 - std::cos(kPi / float(seg)) * std::cos(kPi / float(2 * rings)));
        }
        case S::Cylinder: return chordStray(desc.radius, seg);
        case S::Cone: return chordStray(std::max(desc.radius, desc.radius2), seg);
        case S::Torus: {
            float tube = desc.radius2 > 0 ? desc.radius2 : 0.25f * desc.radius;
            return chordStray(desc.radius + tube, seg) + chordStray(tube, std::max(6, seg / 2));
        }
        default: return 0;
    }
}

std::shared_ptr<const MeshData> makeMesh(const MeshDesc& desc) {
    auto* data = new MeshData;
    std::shared_ptr<const MeshData> result(data, NotifyingDelete{desc});
    Builder b{*data};
    int seg = std::max(3, desc.segments);
    switch (desc.shape) {
        case MeshDesc::Shape::None: break;
        case MeshDesc::Shape::Box: box(b, desc.size); break;
        case MeshDesc::Shape::Wedge: wedge(b, desc.size); break;
        case MeshDesc::Shape::Sphere: roundShape(b, desc.radius, 0, seg); break;
        case MeshDesc::Shape::Capsule:
            roundShape(b, desc.radius, std::max(0.0f, desc.height - 2 * desc.radius), seg);
            break;
        case MeshDesc::Shape::Cylinder: frustum(b, desc.radius, desc.radius, desc.height, seg); break;
        case MeshDesc::Shape::Cone:
            frustum(b, desc.radius, std::max(0.0f, desc.radius2), desc.height, seg);
            break;
        case MeshDesc::Shape::Torus:
            // No tube radius given: a quarter of the ring's.
            torus(b, desc.radius, desc.radius2 > 0 ? desc.radius2 : 0.25f * desc.radius, seg);
            break;
        case MeshDesc::Shape::Plane: plane(b, desc.size); break;
        case MeshDesc::Shape::Terrain: {
            MeshDesc d = desc;
            d.resolution = std::max(1, desc.resolution);
            terrain(b, d);
            data->grid = d.resolution;
            break;
        }
        case MeshDesc::Shape::Runway: runway(b, desc); break;
    }
    b.finish();
    if (data->grid > 0 && data->indices.size() != size_t(data->grid) * size_t(data->grid) * 6)
        data->grid = 0;   // cells without area were dropped: not a plain grid any more
    using S = MeshDesc::Shape;
    if (desc.shape == S::Sphere || desc.shape == S::Capsule || desc.shape == S::Cylinder ||
        desc.shape == S::Cone || desc.shape == S::Torus) {
        data->segments = seg;
        data->roundStray = roundStray(desc, seg);
        if (seg / 2 >= 3) {
            MeshDesc fewer = desc;
            fewer.segments = seg / 2;
            data->coarser = buildMesh(fewer);
        }
    }
    return result;
}

}  // namespace

void setMeshReleaseHook(MeshReleaseHook hook, void* user) {
    std::lock_guard lock(releaseMutex());
    gReleaseHook = hook;
    gReleaseUser = user;
}

std::shared_ptr<const MeshData> buildMesh(const MeshDesc& desc) {
    {
        std::lock_guard lock(cacheMutex());
        auto it = liveMeshes().find(desc);
        if (it != liveMeshes().end())
            if (auto m = it->second.mesh.lock()) return m;
    }
    // Built outside the lock: a terrain takes a while, and two threads that race for the
    // same description merely build it twice (the later one is shared from then on).
    auto m = makeMesh(desc);
    std::lock_guard lock(cacheMutex());
    liveMeshes()[desc] = LiveMesh{m, m.get()};
    return m;
}

// The height of the triangulated surface itself, so objects placed with it sit exactly on
// what is drawn and collided with; it equals the hills' sum at the grid points.
float terrainHeight(const MeshDesc& desc, float x, float z) {
    int n = std::max(1, desc.resolution);
    if (!(desc.size.x > 0 && desc.size.z > 0)) return hillsHeight(desc, x, z);
    float fx = std::clamp((x / desc.size.x + 0.5f) * float(n), 0.0f, float(n));
    float fz = std::clamp((z / desc.size.z + 0.5f) * float(n), 0.0f, float(n));
    int i = std::min(int(fx), n - 1), j = std::min(int(fz), n - 1);
    float u = fx - float(i), v = fz - float(j);
    auto h = [&](int a, int c) {
        return hillsHeight(desc, gridLine(desc.size.x, n, a), gridLine(desc.size.z, n, c));
    };
    float h00 = h(i, j), h10 = h(i + 1, j), h01 = h(i, j + 1), h11 = h(i + 1, j + 1);
    if (evenCell(i, j)) {   // diagonal 00-11
        if (u >= v) return h00 + u * (h10 - h00) + v * (h11 - h10);
        return h00 + v * (h01 - h00) + u * (h11 - h01);
    }
    // diagonal 10-01
    if (u + v <= 1) return h00 + u * (h10 - h00) + v * (h01 - h00);
    return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
}

float terrainGridHeight(const MeshDesc& desc, int i, int j) {
    int n = std::max(1, desc.resolution);
    return hillsHeight(desc, gridLine(desc.size.x, n, i), gridLine(desc.size.z, n, j));
}

void terrainGridHeights(const MeshDesc& desc, std::vector<float>& out) {
    gridHeights(desc, std::max(1, desc.resolution), out);
}

Bounds terrainBounds(const MeshDesc& desc) {
    int n = std::max(1, desc.resolution);
    // The very heights the mesh and the collider are made of, so the box is theirs exactly.
    auto grid = terrainGrid(desc);
    return Bounds{{gridLine(desc.size.x, n, 0), grid->lowest, gridLine(desc.size.z, n, 0)},
                  {gridLine(desc.size.x, n, n), grid->highest, gridLine(desc.size.z, n, n)}};
}

namespace {
std::mutex& gridMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<MeshDesc, std::weak_ptr<const TerrainGrid>, DescHash>& liveGrids() {
    static std::unordered_map<MeshDesc, std::weak_ptr<const TerrainGrid>, DescHash> m;
    return m;
}
}  // namespace

std::shared_ptr<const TerrainGrid> terrainGrid(const MeshDesc& desc) {
    {
        std::lock_guard lock(gridMutex());
        auto it = liveGrids().find(desc);
        if (it != liveGrids().end())
            if (auto g = it->second.lock()) return g;
    }
    // Summed outside the lock, as meshes are built (see buildMesh).
    auto grid = std::make_shared<TerrainGrid>();
    grid->cells = std::max(1, desc.resolution);
    gridHeights(desc, grid->cells, grid->heights);
    auto [lo, hi] = std::minmax_element(grid->heights.begin(), grid->heights.end());
    grid->lowest = *lo;
    grid->highest = *hi;
    std::lock_guard lock(gridMutex());
    auto& live = liveGrids();
    std::erase_if(live, [](const auto& entry) { return entry.second.expired(); });
    live[desc] = grid;
    return grid;
}

namespace {
struct ShapeNameEntry {
    MeshDesc::Shape shape;
    const char* name;
};
constexpr ShapeNameEntry kShapeNames[] = {
    {MeshDesc::Shape::None, "none"},         {MeshDesc::Shape::Box, "box"},
    {MeshDesc::Shape::Sphere, "sphere"},     {MeshDesc::Shape::Cylinder, "cylinder"},
    {MeshDesc::Shape::Cone, "cone"},         {MeshDesc::Shape::Capsule, "capsule"},
    {MeshDesc::Shape::Torus, "torus"},       {MeshDesc::Shape::Plane, "plane"},
    {MeshDesc::Shape::Terrain, "terrain"},   {MeshDesc::Shape::Runway, "runway"},
    {MeshDesc::Shape::Wedge, "wedge"},
};
}  // namespace

const char* shapeName(MeshDesc::Shape s) {
    for (const auto& e : kShapeNames)
        if (e.shape == s) return e.name;
    return "none";
}

bool shapeFromName(const std::string& name, MeshDesc::Shape& out) {
    for (const auto& e : kShapeNames)
        if (name == e.name) {
            out = e.shape;
            return true;
        }
    return false;
}

}  // namespace eng
