// A flat grid over the ground holding the leaves of a tree of objects that stand still,
// each listed in every cell its bounds reach. A ray opens about two tree nodes for every
// level of a tree, found or not; a short or upright ray (a wheel's, a downward sensor's)
// looks in a cell or two here instead. Leaves spanning much of the level (a terrain) are
// kept out of the cells and tested by every ray. Each leaf the grid offers passes the very
// box test Bullet's tree walk makes, so a ray finds the same objects either way.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng {

// A ray as Bullet's tree walk takes it (the unit direction's inverse and signs, the length
// along it), how far boxes are grown for it, and the box around the segment, grown by
// that and by a margin far above the rounding of the walk's box test.
struct RaySpan {
    RaySpan(const btVector3& f, const btVector3& t, const btVector3& inv, const unsigned s[3], btScalar len, btScalar slack)
        : from(f), to(t), inverse(inv), signs(s), length(len), grow(slack, slack, slack) {
        btScalar m = slack + btScalar(0.05) + len * btScalar(1e-5);
        btVector3 margin(m, m, m);
        lo = f;
        lo.setMin(t);
        hi = f;
        hi.setMax(t);
        lo -= margin;
        hi += margin;
        lo4 = _mm_loadu_ps(&lo.x());
        hi4 = _mm_loadu_ps(&hi.x());
        from4 = _mm_setr_ps(f.x(), f.y(), f.z(), 0);
        grow4 = _mm_setr_ps(slack, slack, slack, 0);
    }
    // Whether the segment starts strictly inside the box grown by the slack (its bounds
    // worked out as the walk's box test works them out). Then that test finds it: every
    // slab's entry is behind the start and its exit ahead of it (a difference of unequal
    // floats is never 0, and no inverse is below 1), so the latest entry is at most 0,
    // before the segment's end, and the earliest exit past its start.
    bool startsIn(const btVector3& mn, const btVector3& mx) const {
        const __m128 least = _mm_sub_ps(_mm_loadu_ps(&mn.x()), grow4);
        const __m128 greatest = _mm_sub_ps(_mm_loadu_ps(&mx.x()), _mm_sub_ps(_mm_setzero_ps(), grow4));
        const __m128 in = _mm_and_ps(_mm_cmpgt_ps(from4, least), _mm_cmplt_ps(from4, greatest));
        return (_mm_movemask_ps(in) & 7) == 7;
    }
    // Whether the box lies clear of the segment's box on some axis: one compare of all three.
    bool clearOf(const btVector3& mn, const btVector3& mx) const {
        __m128 out = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(&mn.x()), hi4), _mm_cmplt_ps(_mm_loadu_ps(&mx.x()), lo4));
        return (_mm_movemask_ps(out) & 7) != 0;
    }
    const btVector3& from;
    const btVector3& to;
    const btVector3& inverse;
    const unsigned* signs;
    btScalar length;
    btVector3 grow;
    btVector3 lo, hi;
    __m128 lo4, hi4, from4, grow4;
};

class StillGrid {
public:
    // Lists the leaves of `tree` (kept by it: build again once it changes); each reaches
    // `pad` beyond its bounds, the most a walk may grow them by.
    void build(const btDbvt& tree, btScalar pad);

    // Calls visit(leaf, along) for every leaf whose box, grown by `grow` (at most the pad),
    // the ray crosses (`along`: where it enters that box, as a distance along the ray): the
    // arguments as Bullet's tree walk takes them. False, having visited
    // nothing, when the segment reaches over too many cells: walk the tree instead.
    template <class Visit> bool walk(const RaySpan& ray, Visit&& visit) const {
        const btVector3 &from = ray.from, &to = ray.to, &grow = ray.grow;
        if (!(grow.x() <= pad_ && grow.z() <= pad_)) return false;
        const btScalar lox = std::min(from.x(), to.x()) - grow.x(), hix = std::max(from.x(), to.x()) + grow.x();
        const btScalar loz = std::min(from.z(), to.z()) - grow.z(), hiz = std::max(from.z(), to.z()) + grow.z();
        if (!(lox <= hix && loz <= hiz)) return false;
        int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
        if (!cells_.empty()) {
            i0 = first(lox, x0_, nx_);
            i1 = last(hix, x0_, nx_);
            j0 = first(loz, z0_, nz_);
            j1 = last(hiz, z0_, nz_);
            if (i0 <= i1 && j0 <= j1 && (i1 - i0 + 1) * (j1 - j0 + 1) > kMostCells) return false;
        }
        auto test = [&](const btDbvtNode* leaf) { rayTest(leaf, ray, visit); };
        // A wide leaf (the terrain) mostly holds the segment's start: it is found, entered at
        // the start, without its box test.
        for (const btDbvtNode* leaf : wide_) {
            if (ray.startsIn(leaf->volume.Mins(), leaf->volume.Maxs())) visit(leaf, btScalar(0));
            else test(leaf);
        }
        if (i0 > i1 || j0 > j1) return true;
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0u);
            stamp_ = 1;
        }
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                size_t c = size_t(j) * size_t(nx_) + size_t(i);
                for (uint32_t k = cells_[c]; k < cells_[c + 1]; ++k) {
                    uint32_t item = listed_[k];
                    if (seen_[item] == stamp_) continue;
                    seen_[item] = stamp_;
                    test(leaves_[item]);
                }
            }
        return true;
    }

    // Visits the leaf (with where the ray enters its grown box) if the ray crosses its box
    // grown by `grow`, tested as btDbvt's ray walk tests a node. A tree node holds its leaves' boxes, so a leaf this finds, the walk finds.
    // A box clear of the segment's box is passed over first: the test could not take it.
    template <class Visit> static void rayTest(const btDbvtNode* leaf, const RaySpan& ray, Visit& visit) {
        const btVector3 &mn = leaf->volume.Mins(), &mx = leaf->volume.Maxs();
        if (ray.clearOf(mn, mx)) return;
        btVector3 bounds[2];
        bounds[0] = mn - ray.grow;
        bounds[1] = mx - -ray.grow;
        btScalar tmin = 1.f;
        if (btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0.f, ray.length)) visit(leaf, tmin);
    }

private:
    static constexpr int kMostCells = 24;
    // The cells holding a coordinate range's ends, clamped to the grid (an end past the
    // grid's far side, or not a number, gives an empty range).
    int first(btScalar lo, btScalar origin, int n) const {
        btScalar g = (lo - origin) * inverseCell_;
        return !(g > 0) ? 0 : g >= btScalar(n) ? n : int(g);
    }
    int last(btScalar hi, btScalar origin, int n) const {
        btScalar g = (hi - origin) * inverseCell_;
        return !(g >= 0) ? -1 : g >= btScalar(n) ? n - 1 : int(g);
    }

    btScalar pad_ = 0;
    btScalar x0_ = 0, z0_ = 0, inverseCell_ = 1;
    int nx_ = 0, nz_ = 0;
    std::vector<const btDbvtNode*> leaves_;   // in the cells
    std::vector<const btDbvtNode*> wide_;     // tested by every ray
    std::vector<uint32_t> cells_;             // per cell, where its run in `listed_` starts; one more at the end
    std::vector<uint32_t> listed_;            // indices into `leaves_`, cell by cell
    mutable std::vector<uint32_t> seen_;      // per leaf, the last walk that tested it
    mutable uint32_t stamp_ = 0;
};

}  // namespace eng
