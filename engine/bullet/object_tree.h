// A Bullet bounding-volume tree over some of the world's collision objects, each leaf at
// its object's broadphase bounds: one of the solid objects, which rays walk, and one of
// the triggers, which sweeps look in. The broadphase's own trees hold both kinds together
// (triggers are most of a level's objects: pickups, volumes) and grow lopsided as objects
// settle into the fixed one; a ray skips every trigger, and a sweep looks for nothing else.
// Objects that never moved since they came in (the scenery) are kept apart from those that
// move, and rays find them through a grid over the ground (see StillGrid).
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>

#include "engine/bullet/still_grid.h"

namespace eng {

class ObjectTree {
public:
    ObjectTree() { changedLeaves(); }
    ObjectTree(const ObjectTree&) = delete;
    ObjectTree& operator=(const ObjectTree&) = delete;

    // Puts the object in at its broadphase bounds, or moves its leaf there; an object out
    // of the broadphase is taken out. A moving object's leaf may be kept larger than its
    // bounds (`loose`), so that it is moved only once it leaves them.
    void put(const btCollisionObject& object, btDbvtNode*& leaf, bool loose = false);
    void drop(btDbvtNode*& leaf);
    void clear() {
        tree_.clear();
        still_.clear();
        gridStale_ = moversStale_ = true;
        changedLeaves();
    }
    // Restructured for walks once objects came or went.
    void settle();
    // Changes whenever an object comes, goes or its leaf moves; never the same in two
    // trees. Equal stamps: the same walk finds the same objects (whose own bounds may have
    // moved inside their loose leaves).
    uint64_t stamp() const { return stamp_; }

    // Calls visit(object, along) for every object whose leaf, grown by `slack` on each side,
    // the segment from..to crosses. `inverse` and `signs` as Bullet's ray walks take them.
    // `along`: where the segment enters the grown leaf, as a distance along it from `from`
    // (no later than it enters the object's own bounds), or 0 when the walk does not say.
    template <class Visit>
    void walk(const btVector3& from, const btVector3& to, const btVector3& inverse, unsigned signs[3], float length,
              float slack, Visit&& visit) const {
        Policy<Visit> policy(visit);
        btVector3 grow(slack, slack, slack);
        auto visitLeaf = [&](const btDbvtNode* n, btScalar along) { visit(*static_cast<const btCollisionObject*>(n->data), along); };
        const RaySpan ray(from, to, inverse, signs, length, slack);
        // The few movers are each given the test a tree walk gives its nodes: a walk would
        // open about as many nodes as there are movers.
        if (tree_.m_leaves <= kFewMovers) {
            if (moversStale_) listMovers();
            for (const btDbvtNode* leaf : movers_) StillGrid::rayTest(leaf, ray, visitLeaf);
        } else {
            tree_.rayTestInternal(tree_.m_root, from, to, inverse, signs, length, -grow, grow, stack_, policy);
        }
        if (gridStale_) {
            grid_.build(still_, kGridPad);
            gridStale_ = false;
        }
        if (!grid_.walk(ray, visitLeaf))
            still_.rayTestInternal(still_.m_root, from, to, inverse, signs, length, -grow, grow, stack_, policy);
    }
    // Whether any object whose leaf overlaps the box is one that `accept` takes.
    template <class Accept> bool any(const btVector3& mn, const btVector3& mx, Accept&& accept) const {
        struct Find final : btDbvt::ICollide {
            explicit Find(Accept& a) : accept(a) {}
            Accept& accept;
            bool found = false;
            void Process(const btDbvtNode* n) override {
                found = found || accept(*static_cast<const btCollisionObject*>(n->data));
            }
        } find(accept);
        btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
        tree_.collideTV(tree_.m_root, box, find);
        if (!find.found) still_.collideTV(still_.m_root, box, find);
        return find.found;
    }

private:
    template <class Visit> struct Policy final : btDbvt::ICollide {
        explicit Policy(Visit& v) : visit(v) {}
        Visit& visit;
        void Process(const btDbvtNode* n) override { visit(*static_cast<const btCollisionObject*>(n->data), btScalar(0)); }
    };
    // How far beyond its bounds the grid lists a leaf: more than any walk grows them.
    static constexpr btScalar kGridPad = 0.5f;
    static constexpr int kFewMovers = 24;
    // The tree holding a leaf: the one whose root it hangs from.
    btDbvt& holder(const btDbvtNode* leaf);
    void listMovers() const;
    btDbvt tree_;    // what moves, or has moved
    btDbvt still_;   // what has not moved since it came in
    mutable StillGrid grid_;
    mutable bool gridStale_ = true;
    mutable std::vector<const btDbvtNode*> movers_;   // the leaves of `tree_`
    mutable bool moversStale_ = true;
    mutable btAlignedObjectArray<const btDbvtNode*> stack_;
    bool changed_ = false;
    void changedLeaves();
    uint64_t stamp_ = 0;
};

}  // namespace eng
