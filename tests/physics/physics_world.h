// A world with Bullet physics, helpers that build small scenes in code, and a component
// that records the contact and trigger notifications reaching its object.
#pragma once

#include <string>
#include <vector>

#include "engine/core/physics_system.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace physics_test {

// The world is handed a factory rather than a finished system, because the Bullet system is built
// around a reference to the world it serves.
inline eng::WorldServices bulletServices() {
    eng::WorldServices s;
    s.physics = [](eng::World& w) { return eng::createBulletPhysics(w); };
    return s;
}

// Entries are appended in the order the callbacks arrive, so first() gives the earliest match and
// count() the total since the component was added.
class ContactLog : public eng::Component {
public:
    struct Entry {
        std::string what;    // "collisionEnter", "triggerStay", ...
        std::string other;   // the other collider's object
        eng::Vec3 relativeVelocity;
        std::vector<eng::ContactPoint> contacts;
        long long step;
    };
    std::vector<Entry> entries;

    int count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what;
        return n;
    }
    // Null when nothing matched. The pointer goes into the entries vector, so a later notification
    // may reallocate it away: read it before stepping again.
    const Entry* first(const std::string& what) const {
        for (const Entry& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }
    void onCollisionEnter(const eng::Collision& c) override { add("collisionEnter", c); }
    void onCollisionExit(const eng::Collision& c) override { add("collisionExit", c); }
    void onTriggerEnter(eng::Collider& c) override { add("triggerEnter", c); }
    void onTriggerStay(eng::Collider& c) override { add("triggerStay", c); }
    void onTriggerExit(eng::Collider& c) override { add("triggerExit", c); }

private:
    void add(const char* what, const eng::Collision& c) {
        entries.push_back({what, c.collider->object().name(), c.relativeVelocity, c.contacts,
                           world().stepCount()});
    }
    void add(const char* what, eng::Collider& c) {
        // A trigger callback carries only the collider, so the velocity is value-initialised and
        // the contact list stays empty.
        entries.push_back({what, c.object().name(), {}, {}, world().stepCount()});
    }
};

struct PhysicsWorld {
    // Members are initialised before this body runs, so the world already exists when the echo is
    // switched off.
    PhysicsWorld() { eng::debugLog().setEcho(nullptr); }
    eng::World world{bulletServices()};

    float dt() const { return world.fixedDeltaTime(); }
    // One frame per physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(double(world.fixedDeltaTime()));
    }
    eng::Object& object(const std::string& name, eng::Vec3 position, eng::Transform* parent = nullptr) {
        // Callers give a child's position in world coordinates, not relative to the parent.
        eng::Object& o = world.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    eng::BoxCollider& box(eng::Object& o, eng::Vec3 size) {
        auto& b = o.add<eng::BoxCollider>();
        b.setSize(size);
        return b;
    }
    // A static slab whose top face is at y = top.
    eng::Object& ground(float top = 0, const std::string& name = "Ground") {
        // The box is 1 unit thick, so its centre lies half a unit below the top: top = 1.5 puts
        // the centre at y = 1 and the slab from 0.5 to 1.5.
        eng::Object& o = object(name, {0, top - 0.5f, 0});
        box(o, {200, 1, 200});
        return o;
    }
    eng::RigidBody& body(eng::Object& o, float mass = 1) {
        auto& rb = o.add<eng::RigidBody>();
        rb.setMass(mass);
        return rb;
    }
};

}  // namespace physics_test
