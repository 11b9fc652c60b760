// Bullet's dynamics world, refreshing only the bounds of objects that can move, numbering
// only them into islands, and saving the motion of kinematic bodies without a walk over
// the scenery.
//
// Bullet walks every collision object each step to refresh the bounds of the awake ones.
// Static colliders (added as static and not kinematic) are put to sleep when placed and
// nothing wakes them, so that walk looks at a level's scenery for nothing. Here it looks
// only at the others, in Bullet's own order (bounds moved in another order could meet
// new pairs in another order, and the step would no longer come out the same).
//
// The island pass walks every object twice a step too: it numbers the ones that are
// neither static nor kinematic in the world's order and marks the rest as out of every
// island (island tag -1, companion -2, hit fraction 1). A static collider keeps those
// marks from one step to the next (nothing else writes them), so once they are set the
// pass walks the movers only, numbering them the same, in the same order.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <new>
#include <vector>

namespace eng {

class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        // The world owns its island manager and frees it through its virtual destructor.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(MoverIslands), 16)) MoverIslands(*this);
    }

    void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::DefaultFilter,
                            int mask = btBroadphaseProxy::AllFilter) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        const int flags = o->getCollisionFlags();
        if (!(flags & btCollisionObject::CF_STATIC_OBJECT) || (flags & btCollisionObject::CF_KINEMATIC_OBJECT)) {
            movers_.push_back(o);
            sorted_ = false;
        } else {
            staticsMarked_ = false;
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
        sortMovers();
        for (btCollisionObject* o : movers_)
            if (o->isActive()) updateSingleAabb(o);
    }

    // Bullet walks every collision object to find the awake kinematic bodies; they are all
    // movers. Each body's state is its own, so the order it is saved in does not matter.
    void saveKinematicState(btScalar timeStep) override {
        for (btCollisionObject* o : movers_) {
            btRigidBody* body = btRigidBody::upcast(o);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }

private:
    class MoverIslands final : public btSimulationIslandManager {
    public:
        explicit MoverIslands(SteppedWorld& world) : world_(world) {}

        void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
            if (!world_.staticsMarked_) {
                btSimulationIslandManager::updateActivationState(colWorld, dispatcher);
                return;
            }
            world_.sortMovers();
            int index = 0;
            for (btCollisionObject* o : world_.movers_) {
                if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
                o->setCompanionId(-1);
                o->setHitFraction(btScalar(1.));
            }
            initUnionFind(index);
            findUnions(dispatcher, colWorld);
        }

        void storeIslandActivationState(btCollisionWorld* colWorld) override {
            if (!world_.staticsMarked_) {
                btSimulationIslandManager::storeIslandActivationState(colWorld);
                world_.staticsMarked_ = true;
                return;
            }
            int index = 0;
            for (btCollisionObject* o : world_.movers_) {
                if (!o->isStaticOrKinematicObject()) {
                    o->setIslandTag(getUnionFind().find(index));
                    getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                    o->setCompanionId(-1);
                    ++index;
                } else {
                    o->setIslandTag(-1);
                    o->setCompanionId(-2);
                }
            }
        }

    private:
        SteppedWorld& world_;
    };

    // Removals move the last object into the freed place: the order is looked at again.
    void sortMovers() {
        if (sorted_) return;
        std::sort(movers_.begin(), movers_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        sorted_ = true;
    }

    void forget(btCollisionObject* o) {
        auto it = std::find(movers_.begin(), movers_.end(), o);
        if (it == movers_.end()) return;
        movers_.erase(it);
        sorted_ = false;
    }

    std::vector<btCollisionObject*> movers_;
    bool sorted_ = true;
    bool staticsMarked_ = false;   // every static object carries the island pass's marks
};

}  // namespace eng
