// Component: the base of every script and of the host's built-in parts (transform,
// bodies, colliders, widgets...). The host calls the virtual hooks at fixed moments.
#pragma once

#include <string>
#include <type_traits>

#include "engine/ref.h"

namespace eng {

class Object;
class Transform;
class World;
class Collider;
struct Collision;
struct ClassInfo;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    // Copies keep their own owner; only the enabled flag and the fields of derived
    // classes are copied (templates and object copies rely on this).
    Component(const Component& o) : enabled_(o.enabled_) {}
    Component& operator=(const Component& o) {
        enabled_ = o.enabled_;
        return *this;
    }

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const ClassInfo& classInfo() const { return *class_; }
    const std::string& className() const;

    // Enabling governs only per-step and per-frame work.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool activeAndEnabled() const;

    // --- lifecycle, overridden by scripts ---
    virtual void onCreate() {}     // the object becomes active for the first time
    virtual void onStart() {}      // once, before the first per-step or per-frame work
    virtual void onStep() {}       // every physics step (time step = fixed step)
    virtual void onFrame() {}      // every frame, after the frame's physics steps
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onVisible() {}
    virtual void onInvisible() {}
    virtual void onQuit() {}

    // --- host-side hooks for built-in components ---
    virtual void onActivated() {}     // object became active in the hierarchy
    virtual void onDeactivated() {}   // object became inactive (or is being destroyed)
    virtual void onDestroyed() {}     // just before the component is freed
    // After a copy: fix up internal state that must not be shared with the original.
    virtual void onCopied() {}

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    int stepIndex_ = -1;    // position in the host's per-step list, -1 when not listed
    int frameIndex_ = -1;
};

template <class T>
const Object* refOwnerOf(const T* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return &p->object();
    else
        return p;
}

}  // namespace eng
