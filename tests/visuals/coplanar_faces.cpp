#include "coplanar_faces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/world.h"

namespace {

using eng::Vec3;

struct Face {
    Vec3 p[3];
    Vec3 n;
    float d = 0;
    int owner = 0;
    Vec3 lo, hi;
};

constexpr float kSmallest = 0.05f;   // square units of a face worth checking

bool flatShape(eng::MeshDesc::Shape s) {
    using S = eng::MeshDesc::Shape;
    return s == S::Box || s == S::Plane || s == S::Runway || s == S::Wedge || s == S::Cylinder ||
           s == S::Cone;
}

// Two triangles of one plane overlap when no edge direction separates them by more than
// -tolerance (they must cut into each other by more than it).
bool overlap(const Face& a, const Face& b, float tol) {
    const Face* fs[2] = {&a, &b};
    for (const Face* f : fs)
        for (int e = 0; e < 3; ++e) {
            Vec3 edge = f->p[(e + 1) % 3] - f->p[e];
            Vec3 axis = eng::cross(a.n, edge);
            float len = eng::length(axis);
            if (len < 1e-9f) continue;
            axis = axis / len;
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (const Vec3& p : a.p) {
                amin = std::min(amin, eng::dot(p, axis));
                amax = std::max(amax, eng::dot(p, axis));
            }
            for (const Vec3& p : b.p) {
                bmin = std::min(bmin, eng::dot(p, axis));
                bmax = std::max(bmax, eng::dot(p, axis));
            }
            if (std::min(amax, bmax) - std::max(amin, bmin) <= tol) return false;
        }
    return true;
}

}  // namespace

std::vector<CoplanarPair> findCoplanarFaces(eng::World& world, float tolerance) {
    std::vector<eng::Object*> all;
    world.allObjects(all);
    std::vector<const eng::MeshRenderer*> renderers;
    std::vector<const eng::MeshRenderer*> terrains;
    std::vector<Face> faces;
    for (eng::Object* o : all) {
        auto* r = o->get<eng::MeshRenderer>();
        if (!r || !r->activeAndEnabled()) continue;
        if (r->mesh().shape == eng::MeshDesc::Shape::Terrain) {
            terrains.push_back(r);
            continue;
        }
        if (!flatShape(r->mesh().shape)) continue;
        const int owner = int(renderers.size());
        renderers.push_back(r);
        auto data = eng::buildMesh(r->mesh());
        const eng::Transform& t = r->transform();
        for (size_t i = 0; i + 2 < data->indices.size(); i += 3) {
            Face f;
            for (int k = 0; k < 3; ++k) f.p[k] = t.transformPoint(data->positions[data->indices[i + k]]);
            Vec3 n = eng::cross(f.p[1] - f.p[0], f.p[2] - f.p[0]);
            // Slivers (a propeller tip's end) flicker over a pixel or two at most.
            if (0.5f * eng::length(n) < kSmallest) continue;
            f.n = eng::normalize(n);
            // Which side is out: the mesh's own normals say, whatever the winding.
            const Vec3 out = t.transformDirection(data->normals[data->indices[i]]);
            if (eng::dot(f.n, out) < 0) f.n = -f.n;
            f.d = eng::dot(f.n, f.p[0]);
            f.owner = owner;
            f.lo = f.hi = f.p[0];
            for (const Vec3& p : f.p) {
                f.lo = {std::min(f.lo.x, p.x), std::min(f.lo.y, p.y), std::min(f.lo.z, p.z)};
                f.hi = {std::max(f.hi.x, p.x), std::max(f.hi.y, p.y), std::max(f.hi.z, p.z)};
            }
            faces.push_back(f);
        }
    }
    // A face looking down from the ground's level or below it is buried: never seen.
    // Past a terrain's edge its lowest point stands for the ground.
    std::vector<float> lowestOf;
    for (const eng::MeshRenderer* t : terrains)
        lowestOf.push_back(t->transform().position().y + eng::terrainBounds(t->mesh()).min.y);
    auto buried = [&](const Face& f) {
        if (f.n.y > -0.99f) return false;
        for (size_t k = 0; k < terrains.size(); ++k) {
            const eng::MeshRenderer* t = terrains[k];
            const Vec3 o = t->transform().position();
            const float lowest = lowestOf[k];
            bool under = true;
            for (const Vec3& p : f.p) {
                const bool over = std::fabs(p.x - o.x) < 0.5f * t->mesh().size.x &&
                                  std::fabs(p.z - o.z) < 0.5f * t->mesh().size.z;
                const float ground = over ? o.y + eng::terrainHeight(t->mesh(), p.x - o.x, p.z - o.z) : lowest;
                under = under && p.y <= ground + tolerance;
            }
            if (under) return true;
        }
        return false;
    };
    faces.erase(std::remove_if(faces.begin(), faces.end(), buried), faces.end());
    // Faces by direction and plane, so only neighbours in one bucket are compared.
    using Key = std::tuple<long, long, long, long>;
    auto keyOf = [&](const Face& f, long shift) {
        return Key{std::lround(f.n.x * 500), std::lround(f.n.y * 500), std::lround(f.n.z * 500),
                   long(std::floor(f.d / tolerance)) + shift};
    };
    std::map<Key, std::vector<int>> buckets;
    for (int i = 0; i < int(faces.size()); ++i) buckets[keyOf(faces[size_t(i)], 0)].push_back(i);
    std::map<std::pair<int, int>, Face> found;
    auto lowOn = [](const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    for (auto& [key, list] : buckets) {
        std::vector<int> near = list;
        auto next = buckets.find(Key{std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key) + 1});
        if (next != buckets.end()) near.insert(near.end(), next->second.begin(), next->second.end());
        // A city's walls share a few planes by the hundred: sweep them along an axis that
        // lies in the plane, so only faces whose extents meet on it are compared.
        const Vec3 n = faces[size_t(list.front())].n;
        const int axis = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z) ? 0
                         : std::fabs(n.y) <= std::fabs(n.z)                                  ? 1
                                                                                             : 2;
        std::sort(near.begin(), near.end(), [&](int i, int j) {
            return lowOn(faces[size_t(i)].lo, axis) < lowOn(faces[size_t(j)].lo, axis);
        });
        for (size_t ia = 0; ia < near.size(); ++ia) {
            const Face& a = faces[size_t(near[ia])];
            for (size_t ib = ia + 1; ib < near.size(); ++ib) {
                const Face& b = faces[size_t(near[ib])];
                if (lowOn(b.lo, axis) > lowOn(a.hi, axis)) break;
                if (a.owner == b.owner) continue;
                auto pair = std::minmax(a.owner, b.owner);
                if (found.count(pair)) continue;
                if (eng::dot(a.n, b.n) < 0.9999f) continue;
                // One plane: each face's corners on the other's (far from the origin a
                // hair of difference in the normals would tell nothing from the distances).
                bool onePlane = true;
                for (const Vec3& p : b.p) onePlane = onePlane && std::fabs(eng::dot(a.n, p) - a.d) <= tolerance;
                for (const Vec3& p : a.p) onePlane = onePlane && std::fabs(eng::dot(b.n, p) - b.d) <= tolerance;
                if (!onePlane) continue;
                if (a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.y < b.lo.y || b.hi.y < a.lo.y ||
                    a.hi.z < b.lo.z || b.hi.z < a.lo.z)
                    continue;
                if (overlap(a, b, tolerance)) found.emplace(pair, pair.first == a.owner ? a : b);
            }
        }
    }
    std::vector<CoplanarPair> out;
    for (const auto& [pair, f] : found)
        out.push_back({renderers[size_t(pair.first)]->object().path(), renderers[size_t(pair.second)]->object().path(),
                       {f.n.x, f.n.y, f.n.z}, f.d});
    // Upward faces lying on a terrain: the terrain is a height field moved, never turned.
    for (const eng::MeshRenderer* t : terrains) {
        const Vec3 origin = t->transform().position();
        std::set<int> onIt;
        for (const Face& f : faces) {
            if (f.n.y < 0.9999f || onIt.count(f.owner)) continue;
            bool lying = true;
            const Vec3 centre = (f.p[0] + f.p[1] + f.p[2]) / 3.f;
            for (const Vec3& p : {f.p[0], f.p[1], f.p[2], centre}) {
                const float ground = origin.y + eng::terrainHeight(t->mesh(), p.x - origin.x, p.z - origin.z);
                const float half = 0.5f * t->mesh().size.x, halfZ = 0.5f * t->mesh().size.z;
                const bool inside = std::fabs(p.x - origin.x) < half && std::fabs(p.z - origin.z) < halfZ;
                if (!inside || std::fabs(p.y - ground) > tolerance) lying = false;
            }
            if (lying) {
                onIt.insert(f.owner);
                out.push_back({renderers[size_t(f.owner)]->object().path(), t->object().path(), {f.n.x, f.n.y, f.n.z},
                               f.d});
            }
        }
    }
    return out;
}
