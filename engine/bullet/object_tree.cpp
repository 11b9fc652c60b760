#include "engine/bullet/object_tree.h"

#include <atomic>

namespace eng {

namespace {
// How far a loose leaf reaches beyond its object's bounds, and how many of its last moves
// ahead it reaches.
constexpr btScalar kLooseMargin = 0.1f;
constexpr btScalar kLooseAhead = 2;
}  // namespace

void ObjectTree::changedLeaves() {
    // One count over every tree, so a tree made where another was never takes its stamps.
    static std::atomic<uint64_t> stamps{0};
    stamp_ = ++stamps;
}

btDbvt& ObjectTree::holder(const btDbvtNode* leaf) {
    while (leaf->parent) leaf = leaf->parent;
    return leaf == still_.m_root ? still_ : tree_;
}

void ObjectTree::listMovers() const {
    struct Collect final : btDbvt::ICollide {
        explicit Collect(std::vector<const btDbvtNode*>& o) : out(o) {}
        std::vector<const btDbvtNode*>& out;
        void Process(const btDbvtNode* n) override { out.push_back(n); }
    } collect(movers_);
    movers_.clear();
    if (tree_.m_root) btDbvt::enumLeaves(tree_.m_root, collect);
    moversStale_ = false;
}

void ObjectTree::put(const btCollisionObject& object, btDbvtNode*& leaf, bool loose) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) {
        drop(leaf);
        return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    auto* data = const_cast<btCollisionObject*>(&object);
    if (!leaf) {
        // A moving object comes in among the movers, any other as a still one.
        leaf = (loose ? tree_ : still_).insert(box, data);
        changed_ = true;
        changedLeaves();
        gridStale_ = gridStale_ || !loose;
        moversStale_ = moversStale_ || loose;
        return;
    }
    if (loose && leaf->volume.Contain(box)) return;
    if (!loose && leaf->volume.Mins() == box.Mins() && leaf->volume.Maxs() == box.Maxs()) return;
    if (&holder(leaf) == &still_) {
        // It moved: from now on it is one of the movers.
        still_.remove(leaf);
        gridStale_ = moversStale_ = true;
        leaf = tree_.insert(box, data);
        changed_ = true;
        changedLeaves();
        return;
    }
    changedLeaves();
    if (loose) {
        btVector3 ahead = (box.Center() - leaf->volume.Center()) * kLooseAhead;
        tree_.update(leaf, box, ahead, kLooseMargin);
        return;
    }
    tree_.update(leaf, box);
}

void ObjectTree::drop(btDbvtNode*& leaf) {
    if (!leaf) return;
    btDbvt& home = holder(leaf);
    gridStale_ = gridStale_ || &home == &still_;
    moversStale_ = moversStale_ || &home == &tree_;
    home.remove(leaf);
    leaf = nullptr;
    changed_ = true;
    changedLeaves();
}

void ObjectTree::settle() {
    if (!changed_) return;
    changed_ = false;
    tree_.optimizeTopDown(2);
    still_.optimizeTopDown(2);
}

}  // namespace eng
