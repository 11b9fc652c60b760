#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <emmintrin.h>

#include <vector>

#include "engine/bullet/shape_rays.h"

namespace eng {

namespace {

// The closest triangle hit, its normal turned into world axes.
struct Closest final : btTriangleRaycastCallback {
    Closest(const btVector3& a, const btVector3& b, const btMatrix3x3& m)
        : btTriangleRaycastCallback(a, b, kF_UseGjkConvexCastRaytest), basis(m) {}
    const btMatrix3x3& basis;
    bool found = false;
    btScalar closest = 1;
    btVector3 normal{0, 1, 0};
    btScalar reportHit(const btVector3& n, btScalar f, int, int) override {
        if (f >= closest) return closest;
        closest = f;
        found = true;
        normal = basis * n;
        return f;
    }
};

// The protected parts of Bullet's tree that its own walk reads.
struct TreeParts : btQuantizedBvh {
    static int nodeCount(const btQuantizedBvh& tree) { return tree.*(&TreeParts::m_curNodeIndex); }
};

// A mesh's quantized tree and triangles laid out for rays: each node's box as Bullet's walk
// unpacks it (the same floats), each triangle's corners as its callback reads them (scaled,
// the same floats), so a ray opens the same nodes and tests the same triangles in the same
// order, without unpacking a box or looking a triangle up through the mesh interface.
struct Laid {
    std::weak_ptr<const btCollisionShape> owner;
    const btBvhTriangleMeshShape* shape = nullptr;
    const btOptimizedBvh* tree = nullptr;
    int nodes = 0;
    std::vector<btVector3> boxes;     // per node, its least and greatest corner
    std::vector<btVector3> corners;   // per triangle, its three corners
};

// Whether the mesh's data is of the kinds laid out here (one part, float corners, int or
// short indices, a quantized tree); others take Bullet's own walk.
bool layOut(const btBvhTriangleMeshShape& mesh, Laid& out) {
    auto& shape = const_cast<btBvhTriangleMeshShape&>(mesh);
    btOptimizedBvh* tree = shape.getOptimizedBvh();
    const btStridingMeshInterface* triangles = mesh.getMeshInterface();
    if (!tree || !tree->isQuantized() || !triangles || triangles->getNumSubParts() != 1) return false;
    const unsigned char* vertexBase;
    const unsigned char* indexBase;
    int vertexCount, vertexStride, indexStride, faces;
    PHY_ScalarType type, indexType;
    triangles->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, type, vertexStride, &indexBase, indexStride,
                                                faces, indexType, 0);
    bool usable = type == PHY_FLOAT && (indexType == PHY_INTEGER || indexType == PHY_SHORT);
    if (usable) {
        const btVector3& scaling = triangles->getScaling();
        out.corners.resize(size_t(faces) * 3);
        for (int t = 0; t < faces; ++t) {
            const auto* index = reinterpret_cast<const unsigned int*>(indexBase + t * indexStride);
            for (int j = 2; j >= 0; --j) {
                int v = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(index)[j] : int(index[j]);
                const auto* p = reinterpret_cast<const float*>(vertexBase + v * vertexStride);
                out.corners[size_t(t) * 3 + size_t(j)] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
            }
        }
        out.nodes = TreeParts::nodeCount(*tree);
        const btQuantizedBvhNode* node = &tree->getQuantizedNodeArray()[0];
        out.boxes.resize(size_t(out.nodes) * 2);
        for (int n = 0; n < out.nodes; ++n) {
            out.boxes[size_t(n) * 2] = tree->unQuantize(node[n].m_quantizedAabbMin);
            out.boxes[size_t(n) * 2 + 1] = tree->unQuantize(node[n].m_quantizedAabbMax);
        }
        for (int n = 0; n < out.nodes && usable; ++n)
            usable = !node[n].isLeafNode() || (node[n].getPartId() == 0 && node[n].getTriangleIndex() < faces);
    }
    triangles->unLockReadOnlyVertexBase(0);
    out.shape = &mesh;
    out.tree = tree;
    return usable;
}

// Bullet's test of a node's quantized box against the segment's (each bound within the
// other's), all six compares at once: a <= b for unsigned lanes when a - b saturates to 0.
struct QuantizedBox {
    QuantizedBox(const unsigned short lo[3], const unsigned short hi[3])
        : low(_mm_setr_epi16(0, 0, 0, short(lo[0]), short(lo[1]), short(lo[2]), 0, 0)),
          high(_mm_setr_epi16(short(hi[0]), short(hi[1]), short(hi[2]), 0, 0, 0, -1, -1)) {}
    bool overlaps(const btQuantizedBvhNode& node) const {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&node));
        const __m128i a = _mm_or_si128(_mm_and_si128(n, _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0)), low);
        const __m128i b = _mm_or_si128(_mm_and_si128(n, _mm_setr_epi16(0, 0, 0, -1, -1, -1, 0, 0)), high);
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(a, b), _mm_setzero_si128())) == 0xffff;
    }
    __m128i low, high;
};

// btRayAabb2 on all three axes at once: where the segment enters and leaves each slab, then
// whether the latest entry comes no later than the earliest exit, before the segment's end
// and after its start. Without a number that is not one among them these are exactly the
// scalar test's compares (an entry never exceeds its own exit); with one, the scalar test
// itself decides.
struct SlabRay {
    SlabRay(const btVector3& f, const btVector3& inverse, const unsigned s[3], btScalar lambda)
        : from(f), inv(inverse), sign{s[0], s[1], s[2]}, lambdaMax(lambda),
          from4(_mm_setr_ps(f.x(), f.y(), f.z(), 0)), inv4(_mm_setr_ps(inverse.x(), inverse.y(), inverse.z(), 0)),
          flip(_mm_castsi128_ps(_mm_setr_epi32(s[0] ? -1 : 0, s[1] ? -1 : 0, s[2] ? -1 : 0, 0))),
          lambda4(_mm_set_ss(lambda)) {}
    bool crosses(const btVector3 bounds[2]) const {
        // The fourth lanes are never looked at.
        const __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&bounds[0].x()), from4), inv4);
        const __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&bounds[1].x()), from4), inv4);
        const __m128 in = _mm_or_ps(_mm_and_ps(flip, hi), _mm_andnot_ps(flip, lo));
        const __m128 out = _mm_or_ps(_mm_and_ps(flip, lo), _mm_andnot_ps(flip, hi));
        if (_mm_movemask_ps(_mm_cmpunord_ps(in, out)) & 7) {
            btScalar param = 1;
            return btRayAabb2(from, inv, sign, bounds, param, 0, lambdaMax);
        }
        const __m128 enter = _mm_max_ss(_mm_max_ss(in, _mm_shuffle_ps(in, in, 1)), _mm_shuffle_ps(in, in, 2));
        const __m128 leave = _mm_min_ss(_mm_min_ss(out, _mm_shuffle_ps(out, out, 1)), _mm_shuffle_ps(out, out, 2));
        return _mm_comile_ss(enter, leave) && _mm_comilt_ss(enter, lambda4) && _mm_comigt_ss(leave, _mm_setzero_ps());
    }
    const btVector3& from;
    const btVector3& inv;
    unsigned sign[3];
    btScalar lambdaMax;
    __m128 from4, inv4, flip, lambda4;
};

// Bullet's walk of a quantized tree against a ray (btQuantizedBvh's stackless walk, with no
// box cast extents), node by node: a node's quantized box against the segment's, then the
// segment against its box; a leaf that passes both has its triangle tested, an inner node
// that fails is skipped with its subtree.
void walk(const Laid& laid, const btVector3& from, const btVector3& to, Closest& ray) {
    const btOptimizedBvh& tree = *laid.tree;
    btVector3 direction = to - from;
    direction.normalize();
    const btScalar lambdaMax = direction.dot(to - from);
    for (int i = 0; i < 3; ++i) direction[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    const unsigned sign[3] = {direction[0] < 0, direction[1] < 0, direction[2] < 0};
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 none(0, 0, 0);
    lo += none;
    hi += none;
    unsigned short qlo[3], qhi[3];
    tree.quantizeWithClamp(qlo, lo, 0);
    tree.quantizeWithClamp(qhi, hi, 1);
    const QuantizedBox segment(qlo, qhi);
    const SlabRay slabs(from, direction, sign, lambdaMax);

    const btQuantizedBvhNode* node = &const_cast<btOptimizedBvh&>(tree).getQuantizedNodeArray()[0];
    const btVector3* box = laid.boxes.data();
    for (int n = 0; n < laid.nodes;) {
        const btQuantizedBvhNode& at = node[n];
        const bool crossed = segment.overlaps(at) && slabs.crosses(box + size_t(n) * 2);
        const bool leaf = at.isLeafNode();
        if (leaf && crossed) {
            btVector3 corners[3];
            const btVector3* c = &laid.corners[size_t(at.getTriangleIndex()) * 3];
            corners[0] = c[0];
            corners[1] = c[1];
            corners[2] = c[2];
            ray.processTriangle(corners, 0, at.getTriangleIndex());
        }
        n += crossed || leaf ? 1 : at.getEscapeIndex();
    }
}

// The laid-out meshes this thread's rays met, each kept while its shape lives.
thread_local std::vector<Laid> laidOut;

const Laid* laidFor(const btBvhTriangleMeshShape& mesh, const std::shared_ptr<const btCollisionShape>& owner) {
    std::vector<Laid>& all = laidOut;
    for (Laid& l : all) {
        if (l.shape != &mesh) continue;
        if (!l.owner.expired() && l.tree == const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh()) return l.boxes.empty() ? nullptr : &l;
        l.shape = nullptr;   // another shape at a freed one's address, or a rebuilt tree
    }
    std::erase_if(all, [](const Laid& l) { return !l.shape || l.owner.expired(); });
    Laid made;
    made.owner = owner;
    if (!layOut(mesh, made)) made.boxes.clear();
    all.push_back(std::move(made));
    return all.back().boxes.empty() ? nullptr : &all.back();
}

bool finish(const Closest& ray, ShapeHit& out) {
    if (!ray.found) return false;
    out.fraction = ray.closest;
    out.normal = ray.normal;
    return true;
}

}  // namespace

bool rayMesh(const btBvhTriangleMeshShape& mesh, const btTransform& pose, const btVector3& from, const btVector3& to,
             ShapeHit& out) {
    btTransform toMesh = pose.inverse();
    btVector3 a = toMesh * from, b = toMesh * to;
    Closest ray(a, b, pose.getBasis());
    const_cast<btBvhTriangleMeshShape&>(mesh).performRaycast(&ray, a, b);
    return finish(ray, out);
}

bool rayMesh(const btBvhTriangleMeshShape& mesh, const std::shared_ptr<const btCollisionShape>& owner,
             const btTransform& pose, const btVector3& from, const btVector3& to, ShapeHit& out) {
    const Laid* laid = owner.get() == &mesh ? laidFor(mesh, owner) : nullptr;
    if (!laid) return rayMesh(mesh, pose, from, to, out);
    btTransform toMesh = pose.inverse();
    btVector3 a = toMesh * from, b = toMesh * to;
    Closest ray(a, b, pose.getBasis());
    walk(*laid, a, b, ray);
    return finish(ray, out);
}

}  // namespace eng
