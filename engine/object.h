// Object: a named thing in a scene, with a tag, a layer, an active flag, a transform and
// components. Owned by the World; scripts hold Ref<Object> or plain pointers for a frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

namespace eng {

struct ClassInfo;

class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    // Destroyed objects stay readable until the end of the frame.
    bool destroyed() const { return destroyed_; }
    // Template storage: never active, never found, only copied.
    bool isPrototype() const { return prototype_; }
    // Slash-separated names from the root, e.g. "Avião/Sensores/Baixo".
    std::string path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> T* getInParent() const;
    template <class T> void getAll(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // First component whose class is `className` or derives from it.
    Component* getByClass(std::string_view className) const;
    // Adds a component of a registered class (created hooks run if the object is active).
    Component& addComponent(const ClassInfo& cls);
    template <class T> T& add();

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    friend class World;
    friend class Transform;
    friend class TagIndex;
    explicit Object(World& w);
    void refreshActive(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;   // set by the world when placed in the scene
    bool destroyed_ = false;
    bool prototype_ = false;
    bool keepAcrossLoads_ = false;
    bool everActive_ = false;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint64_t serial_ = 0;   // creation order
    // Its place in the world's chain of objects with its tag (see TagIndex).
    Object** tagHead_ = nullptr;
    Object* tagPrev_ = nullptr;
    Object* tagNext_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Object::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !prototype_) return nullptr;
    if (auto* t = get<T>()) return t;
    for (Transform* c : transform_->children())
        if (auto* t = c->object().getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* Object::getInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->object().get<T>()) return c;
    return nullptr;
}

}  // namespace eng
