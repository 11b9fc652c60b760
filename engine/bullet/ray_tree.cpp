/*
 * Inserts, moves and removes leaves through the caller's pointer, null meaning not in the tree.
 */
#include "engine/bullet/ray_tree.h"

namespace eng {

void RayTree::put(const btCollisionObject& object, btDbvtNode*& leaf) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) {
        drop(leaf);
        return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    if (!leaf) {
        leaf = tree_.insert(box, const_cast<btCollisionObject*>(&object));
        return;
    }
    // Exactly equal bounds skip the update, which would remove and reinsert the leaf.
    if (leaf->volume.Mins() == box.Mins() && leaf->volume.Maxs() == box.Maxs()) return;
    tree_.update(leaf, box);
}

void RayTree::drop(btDbvtNode*& leaf) {
    if (!leaf) return;
    tree_.remove(leaf);
    // So a later put inserts afresh.
    leaf = nullptr;
}

}  // namespace eng
