/*
 * Ties each object to a slot in ObjectTable for its whole life and passes changes of name, tag,
 * active state and components on to the World. A change of activeSelf_ runs down the transform
 * tree through refreshActive, which derives activeInHierarchy_ from the parent's result.
 * Components belong to their object and reach the world and transform through it.
 */
#include "engine/object.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

Object::Object(World& w) : world_(&w) {
    slot_ = ObjectTable::acquire(this);
    generation_ = ObjectTable::slots()[slot_].generation;
}

Object::~Object() { ObjectTable::release(slot_); }

void Object::setName(std::string name) {
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (!prototype_) world_->indexName(*this, old);
}

void Object::setTag(std::string tag) {
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (!prototype_) world_->indexTag(*this, old);
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_->parent();
    refreshActive(p ? p->object().activeInHierarchy() : true);
}

void Object::refreshActive(bool parentActive) {
    // A prototype, or an object refreshed while the world is building, counts as inactive whatever
    // activeSelf_ says, so it gets no activation call.
    bool now = parentActive && activeSelf_ && !prototype_ && !world_->building_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (now)
            world_->objectActivated(*this);
        else
            world_->objectDeactivated(*this);
    }
    // Runs even when this object's state did not change, and after the world has heard of the
    // parent.
    for (Transform* c : transform_->children()) c->object().refreshActive(activeInHierarchy_);
}

std::string Object::path() const {
    std::string p = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
    return p;
}

Component* Object::getByClass(std::string_view className) const {
    for (const auto& c : components_)
        if (c->classInfo().isA(className)) return c.get();
    return nullptr;
}

Component& Object::addComponent(const ClassInfo& cls) {
    std::unique_ptr<Component> c = cls.make();
    // Both links must be set before componentAdded, since className() and activeAndEnabled()
    // follow them.
    c->object_ = this;
    c->class_ = &cls;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (activeInHierarchy_) world_->componentAdded(ref);
    return ref;
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::className() const { return class_->name; }

bool Component::activeAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->world().componentEnabledChanged(*this);
}

}  // namespace eng
