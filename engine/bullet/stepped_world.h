// Bullet's dynamics world, refreshing only the bounds of objects that can move.
//
// Bullet walks every collision object each step to refresh the bounds of the awake ones.
// Static colliders (added as static and not kinematic) are put to sleep when placed and
// nothing wakes them, so that walk looks at a level's scenery for nothing. Here it looks
// only at the others, in Bullet's own order (bounds moved in another order could meet
// new pairs in another order, and the step would no longer come out the same).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace eng {

class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::DefaultFilter,
                            int mask = btBroadphaseProxy::AllFilter) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        const int flags = o->getCollisionFlags();
        if (!(flags & btCollisionObject::CF_STATIC_OBJECT) || (flags & btCollisionObject::CF_KINEMATIC_OBJECT)) {
            movers_.push_back(o);
            sorted_ = false;
        }
    }
    void removeCollisionObject(btCollisionObject* o) override {
        btDiscreteDynamicsWorld::removeCollisionObject(o);   // bodies go through removeRigidBody
        forget(o);
    }
    void removeRigidBody(btRigidBody* b) override {
        btDiscreteDynamicsWorld::removeRigidBody(b);
        forget(b);
    }

    void updateAabbs() override {
        if (m_forceUpdateAllAabbs) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        // Removals move the last object into the freed place: the order is looked at again.
        if (!sorted_) {
            std::sort(movers_.begin(), movers_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
                return a->getWorldArrayIndex() < b->getWorldArrayIndex();
            });
            sorted_ = true;
        }
        for (btCollisionObject* o : movers_)
            if (o->isActive()) updateSingleAabb(o);
    }

private:
    void forget(btCollisionObject* o) {
        auto it = std::find(movers_.begin(), movers_.end(), o);
        if (it == movers_.end()) return;
        movers_.erase(it);
        sorted_ = false;
    }

    std::vector<btCollisionObject*> movers_;
    bool sorted_ = true;
};

}  // namespace eng
