// Rays over the real levels' colliders, each answered twice: by the paths the game takes
// (still objects through a grid over the ground, the movers one by one, meshes walked
// without Bullet's world-level wrapper) and by the general ones they stand in for (Bullet's
// tree walk over every leaf, its world-level ray test of a mesh). The objects found and
// the hits must be the same to the bit.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/bullet/bullet_physics.h"
#include "engine/bullet/object_tree.h"
#include "engine/bullet/shape_rays.h"
#include "engine/log.h"
#include "engine/world.h"
#include "support/content_services.h"

using namespace eng;

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const btVector3& a, const btVector3& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}

// A level loaded and run for a moment, so its scripts have placed what they place.
struct Level {
    explicit Level(const std::string& scene) : world(testsupport::contentServices()) {
        debugLog().setEcho(nullptr);
        EXPECT_TRUE(world.loadSceneNow(scene)) << scene;
        for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
        physics = bulletOf(world);
    }
    // The solid objects rays may hit, with whether they belong to a body.
    std::vector<std::pair<const btCollisionObject*, bool>> solids() const {
        std::vector<std::pair<const btCollisionObject*, bool>> out;
        const auto& all = physics->dynamicsWorld().getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const Handle* h = handleOf(all[i]);
            if (h && !h->trigger && all[i]->getBroadphaseHandle()) out.emplace_back(all[i], h->body != nullptr);
        }
        return out;
    }
    World world;
    BulletPhysics* physics = nullptr;
};

// Segments over the level: straight down, nearly so, and any way; a wheel's length, a
// sensor's, "unlimited"; from anywhere over the level or from beside an object.
struct RayMaker {
    std::mt19937 random{12345};
    btVector3 lo, hi;   // where rays start
    std::vector<btVector3> near;   // centres of the objects' boxes

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }
    void make(btVector3& from, btVector3& to) {
        int kind = int(random() % 10);
        if (kind < 4 || near.empty()) {
            from.setValue(uniform(lo.x(), hi.x()), uniform(lo.y(), hi.y()), uniform(lo.z(), hi.z()));
        } else {
            const btVector3& c = near[random() % near.size()];
            from = c + btVector3(uniform(-30, 30), uniform(-5, 40), uniform(-30, 30));
        }
        btVector3 dir;
        int way = int(random() % 3);
        if (way == 0) dir.setValue(0, -1, 0);
        else if (way == 1) dir = btVector3(uniform(-0.1f, 0.1f), -1, uniform(-0.1f, 0.1f)).normalized();
        else dir = btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        const float lengths[] = {1.5f, 4, 40, 300, 10000};
        to = from + dir * lengths[random() % 5];
    }
};

// The ray as RayQuery::cast hands it to the walks.
struct WalkArgs {
    WalkArgs(const btVector3& from, const btVector3& to) {
        btVector3 d = to - from;
        length = d.length();
        d /= length;
        for (int i = 0; i < 3; ++i) {
            inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            signs[i] = inverse[i] < 0;
        }
    }
    btVector3 inverse;
    unsigned signs[3];
    float length;
};

// A stand-in for one of the level's objects: its box, which the test can move.
struct Proxy {
    btCollisionObject object;
    btBroadphaseProxy proxy;
    btDbvtNode* leaf = nullptr;      // in the tree under test
    btDbvtNode* general = nullptr;   // in the plain Bullet tree
    bool moves = false;
};

class LevelRays : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelRays, TheTreeFindsWhatBulletsTreeWalkFinds) {
    Level level(GetParam());
    auto solids = level.solids();
    ASSERT_GT(solids.size(), 3u);
    std::vector<std::unique_ptr<Proxy>> proxies;
    RayMaker rays;
    rays.lo.setValue(SIMD_INFINITY, SIMD_INFINITY, SIMD_INFINITY);
    rays.hi = -rays.lo;
    for (auto [o, moves] : solids) {
        auto p = std::make_unique<Proxy>();
        p->proxy.m_aabbMin = o->getBroadphaseHandle()->m_aabbMin;
        p->proxy.m_aabbMax = o->getBroadphaseHandle()->m_aabbMax;
        p->object.setBroadphaseHandle(&p->proxy);
        p->moves = moves;
        btVector3 size = p->proxy.m_aabbMax - p->proxy.m_aabbMin;
        if (size.x() < 400 && size.z() < 400) rays.near.push_back((p->proxy.m_aabbMin + p->proxy.m_aabbMax) * 0.5f);
        rays.lo.setMin(p->proxy.m_aabbMin);
        rays.hi.setMax(p->proxy.m_aabbMax);
        proxies.push_back(std::move(p));
    }
    rays.hi.setY(rays.hi.y() + 300);

    // The plain tree keeps its leaves as the tree under test promises to: a mover's leaf is
    // grown ahead of it once it leaves it, any other leaf is the object's box.
    ObjectTree tree;
    btDbvt general;
    auto put = [&](Proxy& p) {
        tree.put(p.object, p.leaf, p.moves);
        btDbvtVolume box = btDbvtVolume::FromMM(p.proxy.m_aabbMin, p.proxy.m_aabbMax);
        if (!p.general) {
            p.general = general.insert(box, &p.object);
        } else if (p.moves) {
            btVector3 ahead = (box.Center() - p.general->volume.Center()) * 2;
            if (!p.general->volume.Contain(box)) general.update(p.general, box, ahead, 0.1f);
        } else {
            general.update(p.general, box);
        }
    };
    for (auto& p : proxies) put(*p);
    tree.settle();

    btAlignedObjectArray<const btDbvtNode*> stack;
    std::vector<const btCollisionObject*> got, want;
    // Now and then a ray from far outside the level, or from nowhere at all (not a number).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const btVector3 odd[][2] = {
        {{nan, 10, 0}, {nan, -100, 0}},
        {{0, nan, 0}, {0, -100, 0}},
        {{1e7f, 50, 1e7f}, {1e7f, -9950, 1e7f}},
        {{-5e6f, 20, 30}, {5e6f, 20, 30}},
        {{rays.lo.x() - 5000, 10, rays.lo.z() - 5000}, {rays.hi.x() + 5000, -10, rays.hi.z() + 5000}},
    };
    auto compare = [&](int count, const char* stage) {
        for (int n = 0; n < count; ++n) {
            btVector3 from, to;
            rays.make(from, to);
            if (n % 1000 < 5) {
                from = odd[n % 1000][0];
                to = odd[n % 1000][1];
            }
            WalkArgs a(from, to);
            const float slack = 0.01f;
            got.clear();
            tree.walk(from, to, a.inverse, a.signs, a.length, slack, [&](const btCollisionObject& o, btScalar along) {
                got.push_back(&o);
                // Where the walk says the segment enters: no later than the object's bounds.
                const btBroadphaseProxy* p = o.getBroadphaseHandle();
                btScalar enter = 1;
                btVector3 unused;
                if (btRayAabb(from, to, p->m_aabbMin, p->m_aabbMax, enter, unused)) {
                    EXPECT_LE(along, enter * a.length + 1e-3f) << stage << ": ray " << n;
                }
            });
            struct Gather final : btDbvt::ICollide {
                std::vector<const btCollisionObject*>* out;
                void Process(const btDbvtNode* n) override { out->push_back(static_cast<const btCollisionObject*>(n->data)); }
            } gather;
            gather.out = &want;
            want.clear();
            btVector3 grow(slack, slack, slack);
            general.rayTestInternal(general.m_root, from, to, a.inverse, a.signs, a.length, -grow, grow, stack, gather);
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            ASSERT_EQ(got, want) << stage << ": ray " << n << " from (" << from.x() << ", " << from.y() << ", "
                                 << from.z() << ") to (" << to.x() << ", " << to.y() << ", " << to.z() << ")";
        }
    };
    compare(20000, "as loaded");

    // Some still objects move (from then on they are movers), then some go, some come back.
    for (size_t i = 0; i < proxies.size(); i += 3) {
        Proxy& p = *proxies[i];
        btVector3 shift(rays.uniform(-20, 20), rays.uniform(-2, 2), rays.uniform(-20, 20));
        p.proxy.m_aabbMin += shift;
        p.proxy.m_aabbMax += shift;
        put(p);
    }
    compare(5000, "after moves");
    for (size_t i = 1; i < proxies.size(); i += 4) {
        tree.drop(proxies[i]->leaf);
        general.remove(proxies[i]->general);
        proxies[i]->general = nullptr;
    }
    compare(5000, "after removals");
    for (size_t i = 1; i < proxies.size(); i += 8) put(*proxies[i]);
    tree.settle();
    compare(5000, "after some came back");
}

// Bullet's world-level ray test of one shape, the closest hit with its normal in world axes.
struct WorldLevelRay final : btCollisionWorld::RayResultCallback {
    WorldLevelRay() { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
    btVector3 normal{0, 1, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        EXPECT_TRUE(normalInWorldSpace);
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

TEST_P(LevelRays, MeshesAreHitAsBulletsWorldLevelRayTestHitsThem) {
    Level level(GetParam());
    struct Mesh {
        const btCollisionObject* object;
        const btBvhTriangleMeshShape* shape;
        btTransform pose;
        std::shared_ptr<const btCollisionShape> owner;   // the collider's, for the laid-out walk
    };
    std::vector<Mesh> meshes;
    for (auto [o, moves] : level.solids()) {
        const btCollisionShape* s = o->getCollisionShape();
        const Handle* h = handleOf(o);
        auto ownerOf = [&](int child) {
            const Collider::Impl* c = h->sys->colliderOf(*h, child);
            return c ? std::shared_ptr<const btCollisionShape>(c->shape) : nullptr;
        };
        if (s->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            meshes.push_back({o, static_cast<const btBvhTriangleMeshShape*>(s), o->getWorldTransform(), ownerOf(-1)});
        if (!s->isCompound()) continue;
        const auto* compound = static_cast<const btCompoundShape*>(s);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (compound->getChildShape(i)->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
                meshes.push_back({o, static_cast<const btBvhTriangleMeshShape*>(compound->getChildShape(i)),
                                  o->getWorldTransform() * compound->getChildTransform(i), ownerOf(i)});
    }
    for (const Mesh& m : meshes) ASSERT_EQ(m.owner.get(), m.shape) << "each mesh's collider owns its shape";
    ASSERT_FALSE(meshes.empty()) << "the level has mesh colliders";
    std::mt19937 random(777);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    // Each mesh also turned and moved, as on a body in flight.
    for (size_t i = 0, n = meshes.size(); i < n; ++i) {
        Mesh turned = meshes[i];
        btVector3 axis = btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized();
        turned.pose = btTransform(btQuaternion(axis, uniform(0.3f, 3)), btVector3(uniform(-9, 9), uniform(0, 9), uniform(-9, 9))) * turned.pose;
        meshes.push_back(turned);
    }
    // A corner of one of the mesh's triangles, or the middle of one of its edges, in world
    // axes: rays through them meet two or more triangles at once, where the winner of a tie
    // shows.
    auto onEdge = [&](const Mesh& m) {
        const unsigned char *vertices, *indices;
        int count, stride, indexStride, faces;
        PHY_ScalarType type, indexType;
        m.shape->getMeshInterface()->getLockedReadOnlyVertexIndexBase(&vertices, count, type, stride, &indices,
                                                                      indexStride, faces, indexType, 0);
        const int* tri = reinterpret_cast<const int*>(indices + int(random() % unsigned(faces)) * indexStride);
        auto corner = [&](int k) {
            const float* p = reinterpret_cast<const float*>(vertices + tri[k] * stride);
            return btVector3(p[0], p[1], p[2]) * m.shape->getMeshInterface()->getScaling();
        };
        int k = int(random() % 3);
        btVector3 local = random() % 2 ? corner(k) : (corner(k) + corner((k + 1) % 3)) * 0.5f;
        m.shape->getMeshInterface()->unLockReadOnlyVertexBase(0);
        return m.pose * local;
    };
    int hits = 0, rays = 0;
    for (const Mesh& m : meshes) {
        btVector3 mn, mx;
        m.shape->getAabb(m.pose, mn, mx);
        btVector3 size = mx - mn;
        for (int n = 0; n < 800; ++n, ++rays) {
            // From around the mesh at a point of its box, or along it.
            btVector3 target(uniform(mn.x(), mx.x()), uniform(mn.y(), mx.y()), uniform(mn.z(), mx.z()));
            if (n % 3 == 2) target = onEdge(m);
            btVector3 from = target + btVector3(uniform(-1, 1), uniform(-0.3f, 1), uniform(-1, 1)) * (size.length() + 2);
            if (n % 4 == 0) from = btVector3(target.x(), mx.y() + uniform(0.1f, 50), target.z());
            btVector3 to = from + (target - from) * uniform(0.5f, 3);
            switch (n % 8) {
                case 1:   // a downward sensor's: 10 km, barely off the vertical
                    from = btVector3(target.x(), mx.y() + uniform(0.1f, 20), target.z());
                    to = from + btVector3(uniform(-0.2f, 0.2f), -1, uniform(-0.2f, 0.2f)).normalized() * 10000;
                    break;
                case 3:   // level, along the top or through the mesh, from far off
                    from = btVector3(mn.x() - uniform(1, 200), n % 16 == 3 ? mx.y() : target.y(), target.z());
                    to = btVector3(mx.x() + uniform(1, 200), from.y(), target.z() + uniform(-1, 1));
                    break;
                case 5:   // short, from inside the bounds
                    from = target;
                    to = target + btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * 2;
                    break;
                default:
                    break;
            }
            ShapeHit direct;
            bool got = rayMesh(*m.shape, m.pose, from, to, direct);
            WorldLevelRay ray;
            btTransform a(btMatrix3x3::getIdentity(), from), b(btMatrix3x3::getIdentity(), to);
            btCollisionObjectWrapper wrap(nullptr, m.shape, m.object, m.pose, -1, -1);
            btCollisionWorld::rayTestSingleInternal(a, b, &wrap, ray);
            ShapeHit laid;
            bool gotLaid = rayMesh(*m.shape, m.owner, m.pose, from, to, laid);
            ASSERT_EQ(got, ray.hasHit()) << "ray " << n;
            ASSERT_EQ(gotLaid, ray.hasHit()) << "ray " << n << ", laid out";
            if (!got) continue;
            ++hits;
            ASSERT_TRUE(sameBits(direct.fraction, ray.m_closestHitFraction)) << direct.fraction << " " << ray.m_closestHitFraction;
            ASSERT_TRUE(sameBits(direct.normal, ray.normal)) << "ray " << n;
            ASSERT_TRUE(sameBits(laid.fraction, ray.m_closestHitFraction)) << laid.fraction << " " << ray.m_closestHitFraction;
            ASSERT_TRUE(sameBits(laid.normal, ray.normal)) << "ray " << n << ", laid out";
        }
    }
    EXPECT_GT(hits, rays / 10) << "rays that meet the meshes";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRays, ::testing::Values("Level_01", "Level_04", "Level_08"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
