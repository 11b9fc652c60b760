// Template parts of the registry that need complete Object and Transform types.
#pragma once

#include "engine/object.h"

namespace eng {

// Points a reference at an object, or at that object's component of the target type. A null object
// clears the reference and counts as success. When the object lacks the component, the reference
// ends up null rather than keeping its old target, and the result is false.
template <class C>
template <class Target>
bool ClassBuilder<C>::assign(Ref<Target>& r, Object* o) {
    if (!o) {
        r.reset();
        return true;
    }
    if constexpr (std::is_same_v<Target, Object>) {
        r.reset(o);
        return true;
    } else if constexpr (std::is_same_v<Target, Transform>) {
        r.reset(&o->transform());
        return true;
    } else {
        Target* t = o->get<Target>();
        r.reset(t);
        return t != nullptr;
    }
}

// The name comes from the registry by C++ type, and is empty while the target class is not
// registered.
template <class Target>
std::string refTargetClassName() {
    if constexpr (std::is_same_v<Target, Object>) {
        return "Object";
    } else {
        const ClassInfo* ci = findClass(std::type_index(typeid(Target)));
        return ci ? ci->name : std::string();
    }
}

// Skips the liveness check, so the pointer comes back as it was set. For a component the owner is
// read through that pointer, so the component must still be in memory.
template <class Target>
Object* refObject(const Ref<Target>& r) {
    Target* p = r.unchecked();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<Target, Object>)
        return p;
    else
        return &p->object();
}

template <class C>
template <class Target, class M>
std::shared_ptr<RefAccess> ClassBuilder<C>::makeScalarRef(M C::*member) {
    auto a = std::make_shared<RefAccess>();
    // Resolved lazily: the target class may register after this one.
    a->size = [](Component*) -> size_t { return 1; };
    a->resize = [](Component*, size_t) {};
    a->getObject = [member](Component* c, size_t) { return refObject(static_cast<C*>(c)->*member); };
    a->set = [member](Component* c, size_t, Object* o) { return assign(static_cast<C*>(c)->*member, o); };
    a->targetClass = [] { return refTargetClassName<Target>(); };
    return a;
}

template <class C>
template <class Target, class M>
std::shared_ptr<RefAccess> ClassBuilder<C>::makeArrayRef(M C::*member) {
    auto a = std::make_shared<RefAccess>();
    a->targetClass = [] { return refTargetClassName<Target>(); };
    a->size = [member](Component* c) { return (static_cast<C*>(c)->*member).size(); };
    a->resize = [member](Component* c, size_t n) { (static_cast<C*>(c)->*member).resize(n); };
    a->getObject = [member](Component* c, size_t i) {
        auto& v = static_cast<C*>(c)->*member;
        // An index past the end reads as null, just like an unset entry.
        return i < v.size() ? refObject(v[i]) : nullptr;
    };
    a->set = [member](Component* c, size_t i, Object* o) {
        auto& v = static_cast<C*>(c)->*member;
        // Grows the array to reach the entry: setting index 3 in an array of one makes it four
        // long, with 1 and 2 null. The growth stays even when assign then returns false.
        if (i >= v.size()) v.resize(i + 1);
        return assign(v[i], o);
    };
    return a;
}

}  // namespace eng

namespace eng {

// T must be registered before this call, because the lookup result is dereferenced directly.
template <class T>
T& Object::add() {
    const ClassInfo* ci = findClass(std::type_index(typeid(T)));
    return static_cast<T&>(addComponent(*ci));
}

}  // namespace eng
