// What ray casts walk: a Bullet bounding-volume tree over the solid collision objects
// only, each leaf at its object's broadphase bounds. The broadphase's own trees also hold
// every trigger (most of a level's objects: pickups, volumes) and grow lopsided as objects
// settle into the fixed one; rays skip triggers, so they need not walk past them.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace eng {

class RayTree {
public:
    RayTree() = default;
    RayTree(const RayTree&) = delete;
    RayTree& operator=(const RayTree&) = delete;

    // Puts the object in at its broadphase bounds, or moves its leaf there; an object out
    // of the broadphase is taken out.
    void put(const btCollisionObject& object, btDbvtNode*& leaf);
    void drop(btDbvtNode*& leaf);
    void clear() { tree_.clear(); }

    // Calls visit(object) for every object whose bounds, grown by `slack` on each side,
    // the segment from..to crosses. `inverse` and `signs` as Bullet's ray walks take them.
    template <class Visit>
    void walk(const btVector3& from, const btVector3& to, const btVector3& inverse, unsigned signs[3], float length,
              float slack, Visit&& visit) const {
        struct Policy final : btDbvt::ICollide {
            explicit Policy(Visit& v) : visit(v) {}
            Visit& visit;
            void Process(const btDbvtNode* n) override { visit(*static_cast<const btCollisionObject*>(n->data)); }
        } policy(visit);
        btVector3 grow(slack, slack, slack);
        tree_.rayTestInternal(tree_.m_root, from, to, inverse, signs, length, -grow, grow, stack_, policy);
    }

private:
    btDbvt tree_;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace eng
