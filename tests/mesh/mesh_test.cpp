// Generated shapes: well-formed triangles, outward normals and winding, enclosed volume,
// bounds, terrain heights and runway paint.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <tuple>

#include "engine/core/mesh_release.h"
#include "engine/mesh.h"

using namespace eng;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Shape = MeshDesc::Shape;

// Corner k (0 to 2) of triangle t, read through the index list. Nothing is range checked here, so
// callers keep t below indices.size() / 3.
Vec3 tri(const MeshData& m, size_t t, int k) { return m.positions[m.indices[t * 3 + size_t(k)]]; }

// The outward face normal under our winding rule (counter-clockwise as seen from outside
// in a left-handed world).
Vec3 outwardFace(const MeshData& m, size_t t) {
    Vec3 a = tri(m, t, 0), b = tri(m, t, 1), c = tri(m, t, 2);
    // The edges are crossed in swapped order, c before b, to suit the winding: a at the origin, b
    // on +x and c on +z gives +y. The result is not normalized; its length is twice the triangle's
    // area, which the area checks rely on.
    return cross(c - a, b - a);
}

// Volume enclosed by a closed mesh (divergence theorem); negative if wound inside out.
double enclosedVolume(const MeshData& m) {
    double v = 0;
    for (size_t t = 0; t < m.indices.size() / 3; ++t) {
        Vec3 a = tri(m, t, 0), b = tri(m, t, 1), c = tri(m, t, 2);
        // Each triangle spans a tetrahedron with the origin, with signed volume a · (c × b) / 6.
        // Parts outside the solid cancel between near and far faces, so the origin need not lie
        // inside. The c, b order matches outwardFace, which makes outward winding positive.
        v += dot(a, cross(c, b)) / 6.0;
    }
    return v;
}

// Every edge, by position, is used once in each direction: the surface has no holes.
int unmatchedEdges(const MeshData& m) {
    // Vertices are matched by position rounded to 1e-4 units, not by index: corners that share a
    // place but carry different normals are separate vertices, and by index their edges would look
    // open.
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    using K = decltype(key(Vec3{}));
    // Directed edges still waiting for a neighbour that runs along them the other way.
    std::map<std::pair<K, K>, int> edges;
    for (size_t t = 0; t < m.indices.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            K a = key(tri(m, t, k)), b = key(tri(m, t, (k + 1) % 3));
            auto rev = edges.find({b, a});
            // A cancelled edge stays in the map with a count of zero, so finding the key is not
            // enough. Two triangles using an edge in the same direction never cancel, so a flipped
            // triangle shows up as well as a hole.
            if (rev != edges.end() && rev->second > 0) {
                --rev->second;
            } else {
                ++edges[{a, b}];
            }
        }
    // Zero means every edge found its partner. Taking one triangle out of a closed mesh would
    // leave three.
    int open = 0;
    for (auto& [e, n] : edges) open += n;
    return open;
}

// Möller–Trumbore, both sides: distance along the ray, if it hits.
std::optional<float> rayHit(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 e1 = b - a, e2 = c - a, p = cross(d, e2);
    float det = dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area; dividing by it would give meaningless coordinates. Testing the absolute value keeps
    // hits from behind as well as in front.
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    Vec3 s = o - a;
    float u = dot(s, p) / det;
    // The limits on u and v are inclusive, so a ray through an edge shared by two triangles can
    // hit both of them.
    if (u < 0 || u > 1) return std::nullopt;
    Vec3 q = cross(s, e1);
    float v = dot(d, q) / det;
    if (v < 0 || u + v > 1) return std::nullopt;
    // The distance is in multiples of d's length and may be negative, for a hit behind the origin.
    // Callers here start above the mesh and use a unit direction, so it is a plain distance down.
    return dot(e2, q) / det;
}

// Counts triangles hit, not surfaces crossed: a ray through a shared edge can add two for one
// crossing.
int countHits(const MeshData& m, Vec3 o, Vec3 d) {
    int n = 0;
    for (size_t t = 0; t < m.indices.size() / 3; ++t)
        if (rayHit(o, d, tri(m, t, 0), tri(m, t, 1), tri(m, t, 2))) ++n;
    return n;
}

// The first triangle straight below (x, z) seen from high above, and its height there.
std::optional<std::pair<size_t, float>> surfaceBelow(const MeshData& m, float x, float z) {
    // The start must be above every mesh queried. A hit at distance 999.75 then means a height of
    // 1000 - 999.75 = 0.25.
    const float top = 1000;
    Vec3 o{x, top, z}, d{0, -1, 0};
    std::optional<std::pair<size_t, float>> best;
    // The highest hit wins, so undersides are ignored. The strict comparison keeps the earlier
    // triangle when two tie, as on a shared edge.
    for (size_t t = 0; t < m.indices.size() / 3; ++t)
        if (auto h = rayHit(o, d, tri(m, t, 0), tri(m, t, 1), tri(m, t, 2)))
            if (!best || top - *h > best->second) best = std::pair{t, top - *h};
    return best;
}

void expectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

MeshDesc make(Shape s) {
    MeshDesc d;
    d.shape = s;
    return d;
}

// One shape with what its mesh must look like. Cases that are not closed skip the volume test, and
// those that are not convex skip every check against the inside point.
struct ShapeCase {
    const char* name;
    MeshDesc desc;
    Bounds bounds;
    // Closed convex solids: a point inside, and the volume the triangles should enclose.
    bool closed = false, convex = false;
    Vec3 inside;
    // The tolerance is a fraction of the volume, 0.01 being one percent. A volume of zero asks
    // only that the enclosed volume be positive.
    double volume = 0, volumeTolerance = 0.01;
};

std::vector<ShapeCase> shapeCases() {
    std::vector<ShapeCase> cs;
    MeshDesc d = make(Shape::Box);
    d.size = {2, 3, 4};
    cs.push_back({"box", d, {{-1, -1.5f, -2}, {1, 1.5f, 2}}, true, true, {}, 24});

    d = make(Shape::Wedge);
    d.size = {2, 1, 4};
    // The wedge fills half its 2 × 1 × 4 box, hence 4. The origin lies on the sloping face, where
    // the strict facing checks would get zero, so the inside point is the centroid of the
    // triangular section: y = -0.5 + 1/3 and z = -2 + 4/3.
    cs.push_back({"wedge", d, {{-1, -0.5f, -2}, {1, 0.5f, 2}}, true, true,
                  {0, -1.0f / 6, -4.0f / 6}, 4});

    d = make(Shape::Sphere);
    d.radius = 2;
    d.segments = 32;
    // Flat facets between points on the sphere cut inside it, so the mesh holds slightly less than
    // the true volume; round shapes need a wider tolerance for this.
    cs.push_back({"sphere", d, {{-2, -2, -2}, {2, 2, 2}}, true, true, {}, 4.0 / 3 * kPi * 8, 0.04});

    d = make(Shape::Cylinder);
    d.radius = 1;
    d.height = 3;
    d.segments = 32;
    // A 32-sided prism holds about 99.4% of the cylinder around it, which fits within the one
    // percent allowed.
    cs.push_back({"cylinder", d, {{-1, -1.5f, -1}, {1, 1.5f, 1}}, true, true, {}, kPi * 3, 0.01});

    d = make(Shape::Cone);
    d.radius = 1;
    d.height = 2;
    d.segments = 32;
    cs.push_back({"pointed cone", d, {{-1, -1, -1}, {1, 1, 1}}, true, true, {}, kPi * 2 / 3, 0.01});

    // Carries on from the pointed cone, changing only the top radius. The frustum's volume is πh/3
    // · (R² + Rr + r²), here with 1 + 0.5 + 0.25 in the brackets.
    d.radius2 = 0.5f;
    cs.push_back({"truncated cone", d, {{-1, -1, -1}, {1, 1, 1}}, true, true, {},
                  kPi * 2 / 3 * (1 + 0.5 + 0.25), 0.01});

    d = make(Shape::Capsule);
    d.radius = 0.5f;
    d.height = 3;
    d.segments = 32;
    // The height includes both round ends, so the straight part is 3 - 2 · 0.5 = 2 long; the two
    // ends add up to one sphere of radius 0.5.
    cs.push_back({"capsule", d, {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}, true, true, {},
                  kPi * 0.25 * 2 + 4.0 / 3 * kPi * 0.125, 0.03});

    d.height = 0.5f;   // shorter than its diameter: a sphere
    cs.push_back({"short capsule", d, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true, true, {},
                  4.0 / 3 * kPi * 0.125, 0.04});

    d = make(Shape::Torus);
    d.radius = 2;
    d.radius2 = 0.5f;
    d.segments = 48;
    // The volume is 2π²Rr² with R = 2 and r = 0.5. It is marked as not convex because faces around
    // the hole look towards the centre, which the inside-point checks would reject.
    cs.push_back({"torus", d, {{-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}}, true, false, {},
                  2 * kPi * kPi * 2 * 0.25, 0.04});

    d = make(Shape::Plane);
    d.size = {10, 1, 6};
    cs.push_back({"plane", d, {{-5, 0, -3}, {5, 0, 3}}});

    d = make(Shape::Runway);
    d.size = {30, 0.4f, 600};
    cs.push_back({"runway", d, {{-15, -0.2f, -300}, {15, 0.2f, 300}}});

    d = make(Shape::Sphere);
    d.radius = 1;
    d.segments = 0;   // too few: clamped to three, a double pyramid on a triangle
    // The three equator corners sit at 0, 120 and 240 degrees, so x runs from cos 120° = -0.5 to 1
    // and z reaches ±sin 120° = ±0.866. The box is therefore lopsided in x.
    cs.push_back({"sphere with no segments", d, {{-0.5f, -1, -0.8660254f}, {1, 1, 0.8660254f}},
                  true, true, {}, 0, 0});
    return cs;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShapeCase; otherwise failures print the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, IsWellFormed) {
    const ShapeCase& c = GetParam();
    auto mesh = buildMesh(c.desc);
    const MeshData& m = *mesh;
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.colors.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // This has to be fatal and come first: the loop below reads positions through these indices.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (size_t t = 0; t < m.indices.size() / 3; ++t) {
        float area = length(outwardFace(m, t)) * 0.5f;
        EXPECT_GT(area, 1e-6f) << "degenerate triangle " << t;
    }
    for (Vec3 n : m.normals) EXPECT_NEAR(length(n), 1.0f, 1e-4f);
}

TEST_P(ShapeTest, HasTheExpectedBounds) {
    const ShapeCase& c = GetParam();
    auto m = buildMesh(c.desc);
    // The tolerance grows with the box's diagonal, since float error grows with size: the 600-long
    // runway gets about 0.06, while small shapes keep at least 1e-4.
    float tol = 1e-4f * std::max(1.0f, length(c.bounds.max - c.bounds.min));
    expectNear(m->bounds.min, c.bounds.min, tol, "min");
    expectNear(m->bounds.max, c.bounds.max, tol, "max");
}

TEST_P(ShapeTest, NormalsAndWindingFaceOutwards) {
    const ShapeCase& c = GetParam();
    auto mesh = buildMesh(c.desc);
    const MeshData& m = *mesh;
    for (size_t t = 0; t < m.indices.size() / 3; ++t) {
        Vec3 face = normalize(outwardFace(m, t));
        // The sum of the three corner normals is left undivided, as only the sign of its dot
        // product with the face matters.
        Vec3 avg{};
        for (int k = 0; k < 3; ++k) avg += m.normals[m.indices[t * 3 + size_t(k)]];
        ASSERT_GT(dot(face, avg), 0) << "triangle " << t << " wound against its normals";
        if (c.convex) {
            Vec3 centroid = (tri(m, t, 0) + tri(m, t, 1) + tri(m, t, 2)) / 3;
            // In a convex solid an inner point lies behind the plane of every face, so the way
            // from it to the face's centre must agree with the face normal. This catches a
            // triangle whose winding and normals are both flipped, which the check above would
            // pass.
            ASSERT_GT(dot(face, centroid - c.inside), 0) << "triangle " << t << " faces inwards";
        }
    }
    if (!c.convex) return;
    for (size_t i = 0; i < m.positions.size(); ++i)
        ASSERT_GT(dot(m.normals[i], m.positions[i] - c.inside), 0) << "vertex " << i;
}

// A separate fixture type lets the volume test be instantiated with the closed shapes only, while
// the ShapeTest tests run on all of them.
class ClosedShapeTest : public ShapeTest {};

TEST_P(ClosedShapeTest, EnclosesItsVolume) {
    const ShapeCase& c = GetParam();
    auto m = buildMesh(c.desc);
    EXPECT_EQ(unmatchedEdges(*m), 0);
    double v = enclosedVolume(*m);
    EXPECT_GT(v, 0) << "wound inside out";
    if (c.volume > 0) {
        EXPECT_NEAR(v, c.volume, c.volume * c.volumeTolerance);
    }
}

std::vector<ShapeCase> closedCases() {
    std::vector<ShapeCase> out;
    for (const ShapeCase& c : shapeCases())
        if (c.closed) out.push_back(c);
    return out;
}

// GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
// unique: "pointed cone" becomes "pointed_cone". The cast matters because isalnum is undefined for
// negative char values.
std::string caseName(const testing::TestParamInfo<ShapeCase>& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, testing::ValuesIn(shapeCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Shapes, ClosedShapeTest, testing::ValuesIn(closedCases()), caseName);

TEST(Torus, HasAHoleThroughItsAxis) {
    MeshDesc d = make(Shape::Torus);
    d.radius = 2;
    d.radius2 = 0.5f;
    auto m = buildMesh(d);
    EXPECT_EQ(countHits(*m, {0, 10, 0}, {0, -1, 0}), 0) << "something covers the centre";
    // A ray down through the middle of the tube enters at the top and leaves at the bottom. It may
    // meet a shared edge and count more, hence at least 2; the small z offset moves it off the x
    // axis.
    EXPECT_GE(countHits(*m, {2, 10, 0.01f}, {0, -1, 0}), 2) << "the tube is missing";
    // The tube's normals point away from the ring's centre line.
    for (size_t i = 0; i < m->positions.size(); ++i) {
        Vec3 p = m->positions[i];
        // The nearest point of the ring's centre line: the vertex dropped to y = 0 and scaled to
        // the ring radius. The tube stays 1.5 away from the axis, so the normalized vector is
        // never zero.
        Vec3 onRing = normalize(Vec3{p.x, 0, p.z}) * 2.0f;
        ASSERT_GT(dot(m->normals[i], p - onRing), 0);
    }
}

TEST(Torus, DefaultsTheTubeToAQuarterOfTheRing) {
    MeshDesc d = make(Shape::Torus);
    d.radius = 4;
    auto m = buildMesh(d);
    EXPECT_NEAR(m->bounds.max.y, 1.0f, 1e-4f);
    EXPECT_NEAR(m->bounds.max.x, 5.0f, 1e-4f);
}

TEST(EmptyShape, BuildsNoTriangles) {
    auto m = buildMesh(MeshDesc{});
    EXPECT_TRUE(m->positions.empty());
    EXPECT_TRUE(m->indices.empty());
}

// ---- Terrain ----

MeshDesc hillyTerrain() {
    MeshDesc d = make(Shape::Terrain);
    d.size = {400, 1, 300};
    d.resolution = 40;
    d.base = -2;
    // Each hill is x, z, height, radius; the negative height makes the third a hollow. With 40
    // cells across 400 by 300, vertices are 10 and 7.5 apart and one falls exactly on the first
    // hill's centre.
    d.hills = {{0, 0, 80, 60}, {120, -60, 30, 40}, {-150, 100, -10, 50}};
    return d;
}

TEST(Terrain, VertexHeightsAreTheHillsSum) {
    MeshDesc d = hillyTerrain();
    auto m = buildMesh(d);
    ASSERT_EQ(m->positions.size(), size_t(41 * 41));
    for (Vec3 p : m->positions) {
        float expected = d.base;
        // A hill's share falls to 1/e at its radius: the 80-high hill adds about 29.4 at 60 units
        // from its centre. Shares add up, so overlapping hills raise each other.
        for (const Hill& h : d.hills)
            expected += h.height * std::exp(-((p.x - h.x) * (p.x - h.x) + (p.z - h.z) * (p.z - h.z)) /
                                            (h.radius * h.radius));
        ASSERT_NEAR(p.y, expected, 1e-3f) << p.x << ", " << p.z;
        ASSERT_NEAR(terrainHeight(d, p.x, p.z), p.y, 1e-3f) << p.x << ", " << p.z;
    }
    // The mesh's own y is passed as the expected one, so only x and z are really compared.
    expectNear(m->bounds.min, {-200, m->bounds.min.y, -150}, 1e-3f, "min");
    expectNear(m->bounds.max, {200, m->bounds.max.y, 150}, 1e-3f, "max");
    // The other hills hardly reach the origin: the second adds 30 · exp(-18000 / 1600), about
    // 0.0004, which stays within the tolerance.
    EXPECT_NEAR(m->bounds.max.y, d.base + 80, 1e-3f);   // a vertex sits on the big hill's top
}

TEST(Terrain, HeightQueryFollowsTheTriangles) {
    MeshDesc d = hillyTerrain();
    auto m = buildMesh(d);
    std::mt19937 rng(7);
    // The range stops 0.1 short of the edges so that every ray lands on the mesh.
    std::uniform_real_distribution<float> ux(-199.9f, 199.9f), uz(-149.9f, 149.9f);
    for (int k = 0; k < 300; ++k) {
        float x = ux(rng), z = uz(rng);
        auto hit = surfaceBelow(*m, x, z);
        ASSERT_TRUE(hit) << x << ", " << z;
        // Between vertices the answer must be the flat triangle's height, not the smooth sum of
        // hills, so the query has to split each cell along the same diagonal as the mesh.
        ASSERT_NEAR(terrainHeight(d, x, z), hit->second, 1e-2f) << x << ", " << z;
    }
}

TEST(Terrain, FacesUpAndTurnsFromGrassToRockWithHeight) {
    auto m = buildMesh(hillyTerrain());
    size_t low = 0, high = 0;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        ASSERT_GT(m->normals[i].y, 0);
        if (m->positions[i].y < m->positions[low].y) low = i;
        if (m->positions[i].y > m->positions[high].y) high = i;
    }
    for (size_t t = 0; t < m->indices.size() / 3; ++t) ASSERT_GT(outwardFace(*m, t).y, 0);
    // Dividing by the sum of the channels compares hue regardless of brightness; a neutral grey
    // gives one third.
    auto greenShare = [](Color c) { return c.g / (c.r + c.g + c.b); };
    Color lo = m->colors[low], hi = m->colors[high];
    EXPECT_GT(lo.g, lo.r);
    EXPECT_GT(lo.g, lo.b);
    EXPECT_LT(greenShare(hi) + 0.05f, greenShare(lo)) << "peaks as green as the valleys";
}

TEST(Terrain, FlatWithoutHills) {
    MeshDesc d = make(Shape::Terrain);
    d.size = {100, 1, 100};
    d.resolution = 4;
    d.base = 3;
    auto m = buildMesh(d);
    // Sixteen cells, two triangles each, three indices per triangle: 96.
    EXPECT_EQ(m->indices.size(), size_t(4 * 4 * 6));
    EXPECT_NEAR(m->bounds.min.y, 3, 1e-6f);
    EXPECT_NEAR(m->bounds.max.y, 3, 1e-6f);
    EXPECT_NEAR(terrainHeight(d, 12.5f, -40), 3, 1e-6f);
    EXPECT_NEAR(terrainHeight(d, 500, 500), 3, 1e-6f) << "outside the grid: clamped to its edge";
}

// ---- Runway ----

struct RunwayPaint {
    MeshDesc desc;
    std::shared_ptr<const MeshData> mesh;
    explicit RunwayPaint(Color paint) {
        desc = make(Shape::Runway);
        desc.size = {30, 0.5f, 800};
        // The paint must differ from the asphalt's colour, or painted() could not tell them apart.
        desc.markings = paint;
        mesh = buildMesh(desc);
    }
    // Colour of the top surface at (x, z).
    Color at(float x, float z) const {
        auto hit = surfaceBelow(*mesh, x, z);
        EXPECT_TRUE(hit);
        EXPECT_NEAR(hit->second, 0.25f, 1e-3f);
        // The first corner's colour stands for the whole triangle, so this reads correctly only
        // where a triangle's corners share one colour.
        return mesh->colors[mesh->indices[hit->first * 3]];
    }
    // The comparison is exact, so the paint must reach the vertex colours unchanged.
    bool painted(float x, float z) const { return at(x, z) == desc.markings; }
    // Share of a line along z at x that is painted.
    float paintedShare(float x) const {
        int n = 0, total = 400;
        // The 400 samples run from z = -399 to 399, 2 units apart, staying one unit inside each
        // end. They also cross the threshold markings, so a share includes those.
        for (int k = 0; k < total; ++k)
            if (painted(x, -399 + 798.0f * float(k) / float(total - 1))) ++n;
        return float(n) / float(total);
    }
};

TEST(Runway, TopIsOneFlatSurfaceWithoutGapsOrOverlaps) {
    RunwayPaint r(Color{1, 1, 1, 1});
    const MeshData& m = *r.mesh;
    double top = 0;
    for (size_t t = 0; t < m.indices.size() / 3; ++t) {
        Vec3 f = outwardFace(m, t);
        if (f.y > 0) {
            EXPECT_NEAR(tri(m, t, 0).y, 0.25f, 1e-5f);
            // Only upward triangles are summed, each at half its cross product's length. A gap
            // would leave the total under 30 · 800 = 24000 and an overlap would push it over.
            top += length(f) * 0.5;
        }
    }
    EXPECT_NEAR(top, 30.0 * 800.0, 1.0);
}

TEST(Runway, CarriesEdgeLinesThresholdsAndADashedCentreLine) {
    const Color paint{0.95f, 0.9f, 0.2f, 1};
    RunwayPaint r(paint);
    EXPECT_GT(r.paintedShare(0), 0.3f) << "no centre line";
    EXPECT_LT(r.paintedShare(0), 0.7f) << "the centre line is not dashed";
    EXPECT_GT(r.paintedShare(13.9f), 0.95f) << "no edge line";
    EXPECT_GT(r.paintedShare(-13.9f), 0.95f) << "no edge line";
    EXPECT_LT(r.paintedShare(6), 0.25f) << "asphalt between the lines";
    // Threshold bars across both ends, asphalt just past them.
    int barsNear = 0, barsFar = 0;
    // A step of 0.25 is exact in binary, so the loop reaches 13 and takes 105 samples across each
    // end, 8 units in from it.
    for (float x = -13; x <= 13; x += 0.25f) {
        barsNear += r.painted(x, -392);
        barsFar += r.painted(x, 392);
    }
    EXPECT_GT(barsNear, 20);
    EXPECT_GT(barsFar, 20);
    Color asphalt = r.at(6, 0);
    EXPECT_LT(asphalt.r + asphalt.g + asphalt.b, 1.2f) << "asphalt should be dark";
}

// ---- Names and lifetime ----

TEST(ShapeNames, RoundTripAndRejectUnknown) {
    for (Shape s : {Shape::None, Shape::Box, Shape::Sphere, Shape::Cylinder, Shape::Cone,
                    Shape::Capsule, Shape::Torus, Shape::Plane, Shape::Terrain, Shape::Runway,
                    Shape::Wedge}) {
        Shape back = Shape::None;
        // For None, back already holds the right answer, so only the returned true shows that the
        // name was recognised.
        ASSERT_TRUE(shapeFromName(shapeName(s), back)) << shapeName(s);
        EXPECT_EQ(back, s);
    }
    EXPECT_STREQ(shapeName(Shape::Box), "box");
    // Starts as something other than the default so that the last check can show a failed lookup
    // leaves the output alone. Names are case sensitive: "Box" is refused although "box" is known.
    Shape out = Shape::Torus;
    EXPECT_FALSE(shapeFromName("Box", out));
    EXPECT_FALSE(shapeFromName("", out));
    EXPECT_EQ(out, Shape::Torus);
}

TEST(MeshRelease, ReportsTheMeshBeforeItIsFreed) {
    std::vector<const MeshData*> released;
    // The hook is a plain function pointer, so the lambda can capture nothing; the list travels
    // through the user pointer instead.
    setMeshReleaseHook(
        [](const MeshData* m, void* user) {
            static_cast<std::vector<const MeshData*>*>(user)->push_back(m);
        },
        &released);
    auto a = buildMesh(make(Shape::Box));
    auto b = a;
    // Kept only to compare addresses; it must not be dereferenced once both owners have let go.
    const MeshData* p = a.get();
    a.reset();
    EXPECT_TRUE(released.empty()) << "still referenced";
    b.reset();
    EXPECT_EQ(released, std::vector<const MeshData*>{p});
    // The hook holds a pointer to a local vector, so it must be removed before the test returns.
    // The mesh freed afterwards shows that it is no longer called.
    setMeshReleaseHook(nullptr, nullptr);
    buildMesh(make(Shape::Box)).reset();
    EXPECT_EQ(released.size(), 1u);
}

}  // namespace

namespace {

TEST(MeshSharing, EqualDescriptionsShareOneMeshAnyDifferenceBuildsAnother) {
    MeshDesc base = make(Shape::Terrain);
    base.size = {100, 1, 100};
    base.resolution = 8;
    base.hills = {{0, 0, 10, 20}};
    auto a = buildMesh(base), again = buildMesh(base);
    EXPECT_EQ(a.get(), again.get()) << "built twice";
    struct Change {
        const char* what;
        void (*apply)(MeshDesc&);
    };
    const Change changes[] = {
        {"shape", [](MeshDesc& d) { d.shape = Shape::Plane; }},
        {"size", [](MeshDesc& d) { d.size.z = 101; }},
        {"resolution", [](MeshDesc& d) { d.resolution = 9; }},
        {"base", [](MeshDesc& d) { d.base = 0.5f; }},
        {"hill height", [](MeshDesc& d) { d.hills[0].height = 11; }},
        {"one more hill", [](MeshDesc& d) { d.hills.push_back({5, 5, 1, 1}); }},
        {"markings", [](MeshDesc& d) { d.markings.g = 0.5f; }},
        {"segments", [](MeshDesc& d) { d.segments = 17; }},
    };
    // The first mesh stays held throughout, so its address cannot be reused and a different
    // pointer really means a different mesh.
    for (const Change& c : changes) {
        MeshDesc d = base;
        c.apply(d);
        EXPECT_NE(buildMesh(d).get(), a.get()) << c.what;
    }
}

TEST(MeshSharing, AMeshNoOneHoldsIsBuiltAfreshAndReported) {
    std::vector<const MeshData*> released;
    setMeshReleaseHook(
        [](const MeshData* m, void* user) { static_cast<std::vector<const MeshData*>*>(user)->push_back(m); },
        &released);
    MeshDesc d = make(Shape::Box);
    d.size = {3, 1, 2};
    auto first = buildMesh(d);
    const MeshData* old = first.get();
    first.reset();
    EXPECT_EQ(released, std::vector<const MeshData*>{old});
    auto second = buildMesh(d);
    ASSERT_NE(second, nullptr);
    // The new mesh may land at the old address, so comparing pointers would prove nothing. Its
    // contents are checked instead: 6 faces with 4 corners each.
    EXPECT_EQ(second->positions.size(), 24u) << "a dead mesh handed out again";
    setMeshReleaseHook(nullptr, nullptr);
}

TEST(MeshSharing, RoundShapesCarryCoarserVersionsDownToThreeSegments) {
    for (Shape s : {Shape::Sphere, Shape::Cylinder, Shape::Cone, Shape::Capsule, Shape::Torus}) {
        MeshDesc d = make(s);
        d.segments = 32;
        auto m = buildMesh(d);
        std::vector<int> chain;
        for (const MeshData* k = m.get(); k; k = k->coarser.get()) {
            chain.push_back(k->segments);
            EXPECT_NEAR(k->bounds.max.x, m->bounds.max.x, 1e-4f) << shapeName(s) << " changes its size";
        }
        // Each version has half the segments of the one before. The chain ends at 4 because the
        // next half, 2, is below the minimum of three.
        EXPECT_EQ(chain, (std::vector<int>{32, 16, 8, 4})) << shapeName(s);
        MeshDesc fewer = d;
        fewer.segments = 16;
        // The fine mesh keeps its coarser one alive, so building that description separately must
        // return the very same object.
        EXPECT_EQ(m->coarser.get(), buildMesh(fewer).get()) << "the coarser one is the shared mesh";
    }
    EXPECT_EQ(buildMesh(make(Shape::Box))->coarser, nullptr);
}

// How far a point lies inside a round shape's true surface (negative outside it).
float insideBy(const MeshDesc& d, Vec3 p) {
    float radial = std::sqrt(p.x * p.x + p.z * p.z);
    switch (d.shape) {
        case Shape::Sphere: return d.radius - length(p);
        case Shape::Capsule: {
            float half = std::max(0.0f, d.height * 0.5f - d.radius);
            // Height within the straight part is ignored and only the excess counts, which leaves
            // the distance to a sphere's centre. With height 3 and radius 0.5 the half length is
            // 1, so y = 1.2 counts as 0.2.
            return d.radius - length(Vec3{p.x, std::max(0.0f, std::fabs(p.y) - half), p.z});
        }
        case Shape::Cylinder: return std::min(d.radius - radial, d.height * 0.5f - std::fabs(p.y));
        case Shape::Cone: {
            // The side's distance across it, inward; the caps are flat and exact.
            float t = p.y / d.height + 0.5f, r = d.radius + (d.radius2 - d.radius) * t;
            // Turns the horizontal gap to the side into the perpendicular one. For radius 1, no
            // top radius and height 2 the factor is 2 / √5, about 0.894.
            float slant = d.height / std::hypot(d.height, d.radius - d.radius2);
            return std::min((r - radial) * slant, d.height * 0.5f - std::fabs(p.y));
        }
        // In the plane through the axis and the point, the tube is a circle of radius2 centred at
        // distance radius from the axis.
        case Shape::Torus: return d.radius2 - std::hypot(radial - d.radius, p.y);
        default: return 0;
    }
}

// The renderer swaps in a coarser version while roundStray, on screen, stays under a third
// of a pixel: it must bound how far every facet lies inside the true surface (and not by
// far more, or the coarser versions would never be used).
TEST(MeshSharing, RoundStrayBoundsHowFarTheFacetsLieInside) {
    struct Case {
        Shape shape;
        float radius, radius2, height;
    };
    const Case cases[] = {{Shape::Sphere, 2, 0, 1},      {Shape::Capsule, 0.5f, 0, 3},
                          {Shape::Cylinder, 1, 0, 3},    {Shape::Cone, 1, 0, 2},
                          {Shape::Cone, 1.5f, 0.4f, 4.4f}, {Shape::Torus, 2, 0.5f, 1}};
    for (const Case& c : cases)
        for (int segments : {3, 4, 5, 7, 8, 10, 12, 16, 32}) {
            MeshDesc d = make(c.shape);
            d.radius = c.radius;
            d.radius2 = c.radius2;
            d.height = c.height;
            d.segments = segments;
            auto m = buildMesh(d);
            float deepest = 0;
            // Corners, edge middles and middles of every facet, and points between.
            for (size_t t = 0; t < m->indices.size() / 3; ++t)
                for (float u = 0; u <= 1.0f; u += 0.125f)
                    for (float v = 0; u + v <= 1.0f; v += 0.125f) {
                        Vec3 p = tri(*m, t, 0) * (1 - u - v) + tri(*m, t, 1) * u + tri(*m, t, 2) * v;
                        deepest = std::max(deepest, insideBy(d, p));
                    }
            // The small factor and offset allow for float rounding only. For a cylinder of radius
            // 1 with 4 segments the middle of a side lies 1 - cos 45°, about 0.293, inside, and
            // roundStray must be no less.
            EXPECT_LE(deepest, m->roundStray * 1.0001f + 1e-5f) << shapeName(c.shape) << " " << segments;
            // A torus adds up its two strays (around the ring, across the tube), which
            // meet at no single point when the ring has few segments.
            if (c.shape != Shape::Torus) {
                EXPECT_GE(deepest, m->roundStray * 0.5f) << shapeName(c.shape) << " " << segments;
            }
        }
}

}  // namespace
