#include "engine/bullet/object_tree.h"

namespace eng {

namespace {
// How far a loose leaf reaches beyond its object's bounds, and how many of its last moves
// ahead it reaches.
constexpr btScalar kLooseMargin = 0.1f;
constexpr btScalar kLooseAhead = 2;
}  // namespace

void ObjectTree::put(const btCollisionObject& object, btDbvtNode*& leaf, bool loose) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) {
        drop(leaf);
        return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    if (!leaf) {
        leaf = tree_.insert(box, const_cast<btCollisionObject*>(&object));
        changed_ = true;
        return;
    }
    if (loose) {
        if (leaf->volume.Contain(box)) return;
        btVector3 ahead = (box.Center() - leaf->volume.Center()) * kLooseAhead;
        tree_.update(leaf, box, ahead, kLooseMargin);
        return;
    }
    if (leaf->volume.Mins() == box.Mins() && leaf->volume.Maxs() == box.Maxs()) return;
    tree_.update(leaf, box);
}

void ObjectTree::drop(btDbvtNode*& leaf) {
    if (!leaf) return;
    tree_.remove(leaf);
    leaf = nullptr;
    changed_ = true;
}

void ObjectTree::settle() {
    if (!changed_) return;
    changed_ = false;
    tree_.optimizeTopDown(2);
}

}  // namespace eng
