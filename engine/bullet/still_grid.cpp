/*
 * Sorts the leaves of a bounding-box tree into square cells over x and z, so that StillGrid::walk
 * can go straight to the leaves near a ray. The build gathers the leaves, sets the wide ones
 * aside, settles on a cell size and packs the cells' leaf indices into one array, counting first
 * and placing second. Height plays no part in the cells; the box test made during a walk settles
 * it.
 */
#include "engine/bullet/still_grid.h"

#include <cmath>

namespace eng {

namespace {
// Bounds this long across the ground (a terrain, a long runway) keep a leaf out of the cells.
constexpr btScalar kWideExtent = 400;
// Cells are about the size that gives one per leaf, never smaller than this.
constexpr btScalar kSmallestCell = 8;

struct Collect final : btDbvt::ICollide {
    explicit Collect(std::vector<const btDbvtNode*>& o) : out(o) {}
    std::vector<const btDbvtNode*>& out;
    void Process(const btDbvtNode* n) override { out.push_back(n); }
};
}  // namespace

void StillGrid::build(const btDbvt& tree, btScalar pad) {
    pad_ = pad;
    leaves_.clear();
    wide_.clear();
    cells_.clear();
    listed_.clear();
    nx_ = nz_ = 0;
    Collect collect(leaves_);
    if (tree.m_root) btDbvt::enumLeaves(tree.m_root, collect);
    std::erase_if(leaves_, [&](const btDbvtNode* leaf) {
        btVector3 size = leaf->volume.Lengths();
        // Negated so that a size that is not a number also lands in the wide list and stays out of
        // the cell arithmetic.
        if (!(size.x() <= kWideExtent && size.z() <= kWideExtent)) {
            wide_.push_back(leaf);
            return true;
        }
        return false;
    });
    seen_.assign(leaves_.size(), 0u);
    stamp_ = 0;
    // With cells_ left empty, a walk tests the wide leaves alone.
    if (leaves_.empty()) return;

    btScalar lox = SIMD_INFINITY, loz = SIMD_INFINITY, hix = -SIMD_INFINITY, hiz = -SIMD_INFINITY;
    for (const btDbvtNode* leaf : leaves_) {
        lox = std::min(lox, leaf->volume.Mins().x() - pad);
        loz = std::min(loz, leaf->volume.Mins().z() - pad);
        hix = std::max(hix, leaf->volume.Maxs().x() + pad);
        hiz = std::max(hiz, leaf->volume.Maxs().z() + pad);
    }
    x0_ = lox;
    z0_ = loz;
    const btScalar width = hix - lox, depth = hiz - loz;
    // Caps the cell count for long thin layouts. Two leaves 2000 apart with almost no depth start
    // at cell 8 and 251 cells; the limit is 72, so six growths bring the cell to about 30.5 and
    // the count to 66.
    const size_t most = 4 * leaves_.size() + 64;
    btScalar cell = std::max(kSmallestCell, std::sqrt(width * depth / btScalar(leaves_.size())));
    for (;;) {
        inverseCell_ = 1 / cell;
        nx_ = int(width * inverseCell_) + 1;
        nz_ = int(depth * inverseCell_) + 1;
        if (size_t(nx_) * size_t(nz_) <= most) break;
        cell *= 1.25f;
    }

    // Each leaf in the cells of its padded bounds: counted, then placed.
    const size_t count = size_t(nx_) * size_t(nz_);
    // Counts go one place late so that the running sum turns them into starts: counts 2, 0, 3 are
    // stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    cells_.assign(count + 1, 0u);
    auto span = [&](const btDbvtNode* leaf, int& i0, int& i1, int& j0, int& j1) {
        i0 = first(leaf->volume.Mins().x() - pad, x0_, nx_);
        i1 = last(leaf->volume.Maxs().x() + pad, x0_, nx_);
        j0 = first(leaf->volume.Mins().z() - pad, z0_, nz_);
        j1 = last(leaf->volume.Maxs().z() + pad, z0_, nz_);
    };
    for (const btDbvtNode* leaf : leaves_) {
        int i0, i1, j0, j1;
        span(leaf, i0, i1, j0, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) ++cells_[size_t(j) * size_t(nx_) + size_t(i) + 1];
    }
    for (size_t c = 0; c < count; ++c) cells_[c + 1] += cells_[c];
    listed_.resize(cells_[count]);
    std::vector<uint32_t>& fill = seen_;   // the next free place of each cell, for now
    fill.assign(cells_.begin(), cells_.end() - 1);
    for (uint32_t item = 0; item < uint32_t(leaves_.size()); ++item) {
        int i0, i1, j0, j1;
        span(leaves_[item], i0, i1, j0, j1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) listed_[fill[size_t(j) * size_t(nx_) + size_t(i)]++] = item;
    }
    // Back to one zero per leaf: a walk raises stamp_ before comparing, so zero reads as not yet
    // tested.
    seen_.assign(leaves_.size(), 0u);
}

}  // namespace eng
