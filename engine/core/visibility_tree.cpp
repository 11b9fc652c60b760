#include "engine/core/visibility_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Passes an item keeps its box before a rebuild takes it into the tree.
constexpr uint64_t kSettlePasses = 30;
// Items per leaf node.
constexpr int kLeafItems = 8;

// Boxes whose sums cannot overflow or turn NaN with a finite plane; others stay loose.
bool treeable(const Bounds& b) {
    constexpr float kFar = 1e18f;
    const float c[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
    for (float x : c)
        if (!(std::fabs(x) <= kFar)) return false;
    return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z;
}

bool finite(const Frustum& f) {
    for (const Frustum::Plane& p : f.planes)
        if (!std::isfinite(p.n.x) || !std::isfinite(p.n.y) || !std::isfinite(p.n.z) || !std::isfinite(p.d))
            return false;
    return true;
}

bool same(const Bounds& a, const Bounds& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
           a.max.y == b.max.y && a.max.z == b.max.z;
}

Bounds merged(const Bounds& a, const Bounds& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

}  // namespace

VisibilityTree::Box6 VisibilityTree::six(const Bounds& b) {
    return {{b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}};
}

int VisibilityTree::add(const Bounds& box, bool exact) {
    int i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = int(items_.size());
        items_.emplace_back();
        verdicts_.push_back(Verdict(kEdge));
        told_.push_back(Verdict(kAny));
    }
    Item& it = items_[size_t(i)];
    it = Item{};
    it.box = box;
    it.six = six(box);
    it.exact = exact;
    it.live = true;
    told_[size_t(i)] = Verdict(kUnknown);
    makeLoose(i);
    return i;
}

void VisibilityTree::remove(int item) {
    Item& it = items_[size_t(item)];
    if (it.inTree) {
        it.inTree = false;
        --inTree_;
    }
    if (it.looseAt >= 0) unloose(item);
    it.live = false;
    told_[size_t(item)] = Verdict(kAny);
    // The tree may still list it: its index waits for the next rebuild.
    (it.listed ? pendingFree_ : free_).push_back(item);
}

void VisibilityTree::update(int item, const Bounds& box, bool exact, uint64_t pass) {
    Item& it = items_[size_t(item)];
    if (it.exact == exact && same(it.box, box)) return;
    it.box = box;
    it.six = six(box);
    it.exact = exact;
    it.changedPass = pass;
    if (it.inTree) {
        it.inTree = false;
        --inTree_;
        makeLoose(item);
    }
}

void VisibilityTree::makeLoose(int item) {
    items_[size_t(item)].looseAt = int(loose_.size());
    loose_.push_back(item);
}

void VisibilityTree::unloose(int item) {
    Item& it = items_[size_t(item)];
    const int last = loose_.back();
    loose_[size_t(it.looseAt)] = last;
    items_[size_t(last)].looseAt = it.looseAt;
    loose_.pop_back();
    it.looseAt = -1;
}

bool VisibilityTree::settled(const Item& it, uint64_t pass) const {
    return (it.changedPass == 0 || pass - it.changedPass >= kSettlePasses) && treeable(it.box);
}

void VisibilityTree::rebuild(uint64_t pass) {
    ++rebuilds_;
    order_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        it.listed = false;
        if (!it.live || !(it.inTree || settled(it, pass))) continue;
        if (it.looseAt >= 0) unloose(int(i));
        if (!it.inTree) ++inTree_;
        it.inTree = it.listed = true;
        order_.push_back(int(i));
    }
    free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
    pendingFree_.clear();
    nodes_.clear();
    if (!order_.empty()) build(0, int(order_.size()));
}

int VisibilityTree::build(int first, int count) {
    const int at = int(nodes_.size());
    nodes_.emplace_back();
    Bounds box = items_[size_t(order_[size_t(first)])].box;
    Bounds centres{box.min + box.max, box.min + box.max};
    for (int k = first + 1; k < first + count; ++k) {
        const Bounds& b = items_[size_t(order_[size_t(k)])].box;
        box = merged(box, b);
        const Vec3 c = b.min + b.max;
        centres = merged(centres, Bounds{c, c});
    }
    nodes_[size_t(at)].box = six(box);
    nodes_[size_t(at)].first = first;
    nodes_[size_t(at)].count = count;
    nodes_[size_t(at)].end = at + 1;
    if (count <= kLeafItems) return at;
    // Halve at the median centre along the axis the centres spread most.
    const Vec3 spread = centres.max - centres.min;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    auto key = [&](int i) {
        const Bounds& b = items_[size_t(i)].box;
        return axis == 0 ? b.min.x + b.max.x : axis == 1 ? b.min.y + b.max.y : b.min.z + b.max.z;
    };
    auto begin = order_.begin() + first;
    const int half = count / 2;
    std::nth_element(begin, begin + half, begin + count, [&](int a, int b) {
        const float ka = key(a), kb = key(b);
        return ka < kb || (ka == kb && a < b);
    });
    build(first, half);
    const int right = build(first + half, count - half);
    nodes_[size_t(at)].right = right;
    nodes_[size_t(at)].end = int(nodes_.size());
    return at;
}

void VisibilityTree::cull(const std::vector<Frustum>& frusta, uint64_t pass) {
    int waiting = int(pendingFree_.size());
    for (int i : loose_)
        if (settled(items_[size_t(i)], pass)) ++waiting;
    if (waiting > 2 + inTree_ / 16) rebuild(pass);

    std::fill(verdicts_.begin(), verdicts_.end(), Verdict(kOut));
    edges_.clear();
    pass_ = pass;
    boxTests_ = 0;
    if (slots_.size() < frusta.size()) slots_.resize(frusta.size());
    for (size_t fi = 0; fi < frusta.size() && !nodes_.empty(); ++fi) {
        const Frustum& f = frusta[fi];
        Slot& slot = slots_[fi];
        if (!finite(f)) {
            slot.drift.forget();
            for (int i : order_) {
                verdicts_[size_t(i)] = Verdict(verdicts_[size_t(i)] | kEdge);
                edges_.push_back(i);
            }
            continue;
        }
        slot.drift.follow(f);
        if (slot.builtFor != rebuilds_) {
            slot.nodes.assign(nodes_.size(), NodeKept{});
            slot.items.assign(order_.size(), Kept{});
            slot.builtFor = rebuilds_;
        }
        slot_ = &slot;
        for (int k = 0; k < 8; ++k) {
            // The last two planes have every box far in front: they never decide, nor are
            // they the least of a box's sums.
            const Frustum::Plane p = k < 6 ? f.planes[k] : Frustum::Plane{{0, 0, 0}, 1e30f};
            planes_.maxX[k] = p.n.x >= 0 ? p.n.x : 0;
            planes_.minX[k] = p.n.x >= 0 ? 0 : p.n.x;
            planes_.maxY[k] = p.n.y >= 0 ? p.n.y : 0;
            planes_.minY[k] = p.n.y >= 0 ? 0 : p.n.y;
            planes_.maxZ[k] = p.n.z >= 0 ? p.n.z : 0;
            planes_.minZ[k] = p.n.z >= 0 ? 0 : p.n.z;
            planes_.d[k] = p.d;
        }
        cullNodes();
    }
    slot_ = nullptr;
    // What the tree holds for a loose item is out of date.
    for (int i : loose_) {
        verdicts_[size_t(i)] = Verdict(kEdge);
        edges_.push_back(i);
    }
}

bool VisibilityTree::allAsTold() const {
    // Without branches, on bytes, so it runs many items a step.
    const auto* told = reinterpret_cast<const unsigned char*>(told_.data());
    const auto* verdicts = reinterpret_cast<const unsigned char*>(verdicts_.data());
    unsigned char off = 0;
    const size_t n = told_.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char t = told[i], v = verdicts[i];
        const unsigned char in = v & kIn;
        const unsigned char said = in | (v & ~(in * 3));   // kIn wins over kEdge
        off |= (t != kAny) & (t != said);
    }
    return off == 0;
}

// Four planes a step: each lane sums exactly what the one-plane form sums, in its order
// (the compiler's vector extension: plain IEEE operations per lane).
namespace {

using Lanes = float __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

Lanes lanes(float x) { return Lanes{x, x, x, x}; }
Lanes load(const float* at) {
    Lanes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
bool any(LaneMask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

// The least of the eight sums, and its plane.
float least(const Lanes& lo, const Lanes& hi, uint8_t& plane) {
    float best = lo[0];
    plane = 0;
    for (int k = 1; k < 4; ++k)
        if (lo[k] < best) best = lo[k], plane = uint8_t(k);
    for (int k = 0; k < 4; ++k)
        if (hi[k] < best) best = hi[k], plane = uint8_t(4 + k);
    return best;
}

}  // namespace

// The planes' sums at the corner that takes `withMax` where a plane's normal is positive
// and `withMin` where it is negative (one of each pair of products is zero): the far corner
// with the box's max and min, the near one with them swapped. The sums are
// Frustum::intersects's.
VisibilityTree::Sums VisibilityTree::cornerSums(const float* withMax, const float* withMin) const {
    const Planes& p = planes_;
    const Lanes ax = lanes(withMax[0]), ay = lanes(withMax[1]), az = lanes(withMax[2]);
    const Lanes bx = lanes(withMin[0]), by = lanes(withMin[1]), bz = lanes(withMin[2]);
    Sums s;
    Lanes* out[2] = {&s.lo, &s.hi};
    for (int h = 0; h < 8; h += 4) {
        *out[h / 4] = (load(p.maxX + h) * ax + load(p.minX + h) * bx) +
                      (load(p.maxY + h) * ay + load(p.minY + h) * by) +
                      (load(p.maxZ + h) * az + load(p.minZ + h) * bz) + load(p.d + h);
    }
    return s;
}

VisibilityTree::Sums VisibilityTree::farSums(const Box6& box) const {
    return cornerSums(box.v + 3, box.v);
}

VisibilityTree::Sums VisibilityTree::nearSums(const Box6& box) const {
    return cornerSums(box.v, box.v + 3);
}

uint8_t VisibilityTree::test(const Box6& box, bool byFar, Kept& kept) {
    ++boxTests_;
    uint8_t plane = 0;
    const Sums far = farSums(box);
    if (any((far.lo < Lanes{}) | (far.hi < Lanes{}))) {
        const float sum = least(far.lo, far.hi, plane);
        kept = slot_->drift.keep(box.v, sum, plane);
        return kOut;
    }
    // Not behind any plane: in, for a box the item's own; otherwise in when in front of
    // every plane.
    const Sums s = byFar ? far : nearSums(box);
    const LaneMask lowOff = !(s.lo >= Lanes{}), highOff = !(s.hi >= Lanes{});
    const LaneMask across = lowOff | highOff;
    if (!byFar && any(across)) {
        kept = Kept{};
        return kEdge;
    }
    kept = slot_->drift.keep(box.v, least(s.lo, s.hi, plane), FrustumDrift::kEvery);
    return kIn;
}

uint8_t VisibilityTree::testNode(const Box6& box, NodeKept& kept) {
    ++boxTests_;
    uint8_t plane = 0;
    const Sums far = farSums(box);
    if (any((far.lo < Lanes{}) | (far.hi < Lanes{}))) {
        kept.first = slot_->drift.keep(box.v, least(far.lo, far.hi, plane), plane);
        return kept.verdict = kOut;
    }
    const Sums near = nearSums(box);
    const LaneMask lowOff = !(near.lo >= Lanes{}), highOff = !(near.hi >= Lanes{});
    if (!any(lowOff | highOff)) {
        kept.first = slot_->drift.keep(box.v, least(near.lo, near.hi, plane), FrustumDrift::kEvery);
        return kept.verdict = kIn;
    }
    kept.first = slot_->drift.keep(box.v, least(far.lo, far.hi, plane), FrustumDrift::kEvery);
    // The plane that cuts deepest; a NaN sum (not for the boxes filed) is kept by none.
    const float cut = least(near.lo, near.hi, plane);
    kept.second = cut < 0 ? slot_->drift.keep(box.v, cut, plane) : Kept{};
    return kept.verdict = kEdge;
}

void VisibilityTree::cullNodes() {
    const FrustumDrift& drift = slot_->drift;
    NodeKept* const kept = slot_->nodes.data();
    Kept* const items = slot_->items.data();
    const int count = int(nodes_.size());
    // Depth first: a node settled skips what it holds, one across goes on into its children.
    for (int i = 0; i < count;) {
        Node& n = nodes_[size_t(i)];
        if (n.inPass == pass_) {   // in already, by an earlier frustum
            i = n.end;
            continue;
        }
        NodeKept& k = kept[i];
        uint8_t v;
        if (drift.holds(k.first) && (k.verdict != kEdge || drift.holds(k.second)))
            v = k.verdict;
        else
            // A plane a node is in front of has everything it holds in front of it too, so
            // the planes are all tested again below without changing any answer.
            v = testNode(n.box, k);
        if (v == kIn) {
            for (int j = n.first; j < n.first + n.count; ++j) {
                Verdict& vj = verdicts_[size_t(order_[size_t(j)])];
                vj = Verdict(vj | kIn);
            }
            n.inPass = pass_;
        } else if (v == kEdge && n.right < 0) {
            for (int j = n.first; j < n.first + n.count; ++j) {
                const int item = order_[size_t(j)];
                Verdict& vj = verdicts_[size_t(item)];
                if (vj & kIn) continue;
                Kept& kj = items[j];
                uint8_t u;
                if (drift.holds(kj)) {
                    u = kj.plane == FrustumDrift::kEvery ? kIn : kOut;
                } else {
                    // An item's own box is in when no plane has it behind: Frustum::intersects's
                    // answer.
                    const Item& it = items_[size_t(item)];
                    u = test(it.six, it.exact, kj);
                }
                if (u == kOut) continue;
                vj = Verdict(vj | u);
                if (u == kEdge) edges_.push_back(item);
            }
        } else if (v == kEdge) {
            ++i;
            continue;
        }
        i = n.end;
    }
}

}  // namespace eng
