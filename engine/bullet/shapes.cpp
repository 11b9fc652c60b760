// Collision shapes of the collider components, built at the collider's world scale.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/bullet/bullet_physics.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/transform.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTiny = 1e-4f;

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
float axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

float aabbVolume(const btCollisionShape& s) {
    btVector3 mn, mx;
    s.getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 e = mx - mn;
    return std::max(0.f, e.x()) * std::max(0.f, e.y()) * std::max(0.f, e.z());
}

// Volume enclosed by a closed triangle mesh; 0 when it is open or inside out.
float meshVolume(const std::vector<btScalar>& v, const std::vector<int>& idx) {
    double sum = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const btScalar* a = &v[size_t(idx[t]) * 3];
        const btScalar* b = &v[size_t(idx[t + 1]) * 3];
        const btScalar* c = &v[size_t(idx[t + 2]) * 3];
        sum += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
               double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
               double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return float(std::max(0.0, sum / 6.0));
}

// A concave mesh collider's shape with its tree and inner-edge data. Equal descriptions
// share one MeshData (see buildMesh), so colliders with the same mesh at the same scale
// share one of these: the same triangles give the same tree and edges, and Bullet lets
// many objects use one static triangle-mesh shape.
struct ConcaveMesh {
    std::shared_ptr<const MeshData> data;   // keeps the cache key's address in use
    Vec3 scale;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    btTriangleInfoMap edges;
    btBvhTriangleMeshShape shape;
    std::once_flag edgesMade;
    float volume = 0;

    ConcaveMesh(std::shared_ptr<const MeshData> d, Vec3 s, std::vector<btScalar> v, std::vector<int> i)
        : data(std::move(d)), scale(s), vertices(std::move(v)), indices(std::move(i)),
          array(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)), int(vertices.size() / 3),
                vertices.data(), int(3 * sizeof(btScalar))),
          shape(&array, true, true) {
        volume = aabbVolume(shape);
        shape.setUserPointer(this);
    }

    // Smooth contacts across the inner edges of the mesh (see the contact callback). Most
    // meshes (far runways, rings flown through) are never touched, so the map is made
    // when the first contact asks for it: the same triangles give the same map then.
    void makeEdges() {
        std::call_once(edgesMade, [this] { btGenerateInternalEdgeInfo(&shape, &edges); });
    }
};

std::shared_ptr<ConcaveMesh> concaveMesh(std::shared_ptr<const MeshData> data, Vec3 scale,
                                         const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
    // Colliders of any world (a loading worker's included) may ask at once.
    static std::mutex mutex;
    static std::vector<std::weak_ptr<ConcaveMesh>> made;
    std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(made, [](const std::weak_ptr<ConcaveMesh>& w) { return w.expired(); });
    for (const auto& w : made)
        if (auto m = w.lock(); m && m->data == data && m->scale == scale) return m;
    auto m = std::make_shared<ConcaveMesh>(std::move(data), scale, vertices, indices);
    made.push_back(m);
    return m;
}

void buildMeshShape(Collider::Impl& c, const MeshDesc& desc, bool concave, Vec3 scale) {
    std::shared_ptr<const MeshData> data = buildMesh(desc);
    if (!data || data->indices.size() < 3 || data->positions.empty()) return;
    c.vertices.clear();
    c.vertices.reserve(data->positions.size() * 3);
    for (Vec3 p : data->positions) {
        Vec3 s = eng::scale(p, scale);
        c.vertices.push_back(s.x);
        c.vertices.push_back(s.y);
        c.vertices.push_back(s.z);
    }
    c.indices.assign(data->indices.begin(), data->indices.end() - data->indices.size() % 3);
    int vertexCount = int(data->positions.size());
    for (int& i : c.indices) i = std::clamp(i, 0, vertexCount - 1);

    if (!concave) {
        auto hull = std::make_unique<btConvexHullShape>(c.vertices.data(), vertexCount,
                                                        int(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        c.volume = meshVolume(c.vertices, c.indices);
        if (c.volume <= 0) c.volume = aabbVolume(*hull);
        c.shape = std::move(hull);
        c.vertices.clear();
        c.indices.clear();
        return;
    }
    std::shared_ptr<ConcaveMesh> shared = concaveMesh(std::move(data), scale, c.vertices, c.indices);
    c.vertices.clear();
    c.indices.clear();
    c.volume = shared->volume;
    c.shape = std::shared_ptr<btCollisionShape>(shared, &shared->shape);
    c.triangles = std::move(shared);
}

// A terrain as a height field over its own grid: the drawn triangles (same vertices, same
// alternating diagonals and winding), with no tree to build, so it is ready at load.
// False when the terrain cannot be one (a mirrored or flat-squashed scale, no extent).
bool buildTerrainShape(Collider::Impl& c, const MeshDesc& desc, Vec3 scale) {
    if (!(scale.x > 0 && scale.y > 0 && scale.z > 0 && desc.size.x > 0 && desc.size.z > 0)) return false;
    int n = std::max(1, desc.resolution);
    // The drawn mesh's own heights, summed once for both (and held for the field, which
    // points into them).
    std::shared_ptr<const TerrainGrid> grid = terrainGrid(desc);
    const float lo = grid->lowest, hi = grid->highest;
    auto field = std::make_unique<TerrainField>(n, grid->heights.data(), lo, hi);
    field->setUseDiamondSubdivision(true);   // cells with i + j even split 00-11, as drawn
    field->setFlipTriangleWinding(true);     // the mesh's own triangle order
    field->setLocalScaling(btVector3(desc.size.x / float(n) * scale.x, scale.y, desc.size.z / float(n) * scale.z));
    // Bullet centres the field on its height range.
    c.offset.setOrigin(c.offset.getOrigin() + btVector3(0, 0.5f * (lo + hi) * scale.y, 0));
    c.volume = aabbVolume(*field);
    c.shape = std::move(field);
    c.triangles = std::move(grid);
    return true;
}

}  // namespace

void makeInnerEdges(const btCollisionObject& meshObject) {
    const btCollisionShape* shape = meshObject.getCollisionShape();
    // Bullet smooths the edges of a triangle mesh that is its object's own shape only.
    if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || !shape->getUserPointer()) return;
    static_cast<ConcaveMesh*>(shape->getUserPointer())->makeEdges();
}

bool isMeshCollider(const Collider& c) {
    return dynamic_cast<const MeshCollider*>(&c) || dynamic_cast<const TerrainCollider*>(&c);
}

const MeshDesc* colliderMesh(const Collider& c) {
    const MeshDesc* own = nullptr;
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) own = &m->mesh();
    else if (auto* t = dynamic_cast<const TerrainCollider*>(&c)) own = &t->mesh();
    if (!own) return nullptr;
    if (own->shape != MeshDesc::Shape::None) return own;
    if (auto* r = c.object().get<MeshRenderer>()) return &r->mesh();
    return own;
}

void buildShape(Collider::Impl& c, bool concave, Vec3 scale) {
    c.shape.reset();
    c.triangles.reset();
    c.vertices.clear();
    c.indices.clear();
    c.concave = false;
    c.shapeDirty = false;
    c.builtScale = scale;
    c.volume = 0;
    const Collider& comp = *c.comp;
    Vec3 s = absScale(scale);
    c.offset = btTransform(btQuaternion::getIdentity(), toBt(eng::scale(comp.center(), scale)));

    if (auto* box = dynamic_cast<const BoxCollider*>(&comp)) {
        Vec3 h = eng::scale(absScale(box->size()), s) * 0.5f;
        btVector3 half(std::max(h.x, kTiny), std::max(h.y, kTiny), std::max(h.z, kTiny));
        auto shape = std::make_unique<btBoxShape>(half);
        // Bullet keeps the margin inside a box; thin boxes need a thinner one.
        shape->setMargin(std::min(0.04f, 0.25f * half[half.minAxis()]));
        c.volume = 8 * half.x() * half.y() * half.z();
        c.shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&comp)) {
        float r = std::max(std::fabs(sphere->radius()) * std::max({s.x, s.y, s.z}), kTiny);
        c.shape = std::make_unique<btSphereShape>(r);
        c.volume = 4.f / 3.f * kPi * r * r * r;
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&comp)) {
        int dir = std::clamp(cap->direction(), 0, 2);
        float across = std::max(axis(s, (dir + 1) % 3), axis(s, (dir + 2) % 3));
        float r = std::max(std::fabs(cap->radius()) * across, kTiny);
        float h = std::fabs(cap->height()) * axis(s, dir);
        float straight = h - 2 * r;
        if (straight <= kTiny) {
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.f / 3.f * kPi * r * r * r;
        } else {
            if (dir == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, straight);
            else if (dir == 1) c.shape = std::make_unique<btCapsuleShape>(r, straight);
            else c.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            c.volume = kPi * r * r * straight + 4.f / 3.f * kPi * r * r * r;
        }
    } else if (isMeshCollider(comp)) {
        if (const MeshDesc* desc = colliderMesh(comp)) {
            bool field = concave && desc->shape == MeshDesc::Shape::Terrain && buildTerrainShape(c, *desc, scale);
            if (!field) buildMeshShape(c, *desc, concave, scale);
        }
        c.concave = concave && c.shape != nullptr;
    }
}

}  // namespace eng
