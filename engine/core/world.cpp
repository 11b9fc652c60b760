/*
 * Runs a tree of objects with components: makes and copies them, finds them by name or tag, steps
 * them, tells listeners what the cameras see, and frees them. frame() drives it in a fixed order:
 * posted work, input, due destructions, fixed steps, per-frame work, visibility, the sweep of
 * destroyed objects, then a scene change. Destroying an object only flags and queues it; the sweep
 * frees it, so pointers held by running work stay usable until then. Scenes and copies are built
 * whole under building_ and activated afterwards. The step and frame lists get holes while they
 * may be walked and are compacted at the frame's end.
 */
#include "engine/world.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/core/audio_device.h"
#include "engine/core/physics_system.h"
#include "engine/core/render_frame.h"
#include "engine/core/scene_desc.h"
#include "engine/core/visibility_tree.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/renderer.h"
#include "engine/ui.h"

namespace eng {

namespace {

// Answers for a world made without a physics service: rays hit nothing and gravity still points
// down, so callers of physics() need no check of their own.
class NullPhysics final : public Physics {
public:
    bool raycast(Vec3, Vec3, RaycastHit& hit, float, uint32_t) override {
        hit.clear();
        return false;
    }
    Vec3 gravity() const override { return {0, -9.81f, 0}; }
};

// Used when the world is given no reader: every read returns null and fills in the error, which
// the loaders log before they give up, leaving the running scene as it is.
class NoSceneReader final : public SceneReader {
public:
    std::shared_ptr<const SceneDesc> readScene(const std::string& name, std::string& error) override {
        error = "no scene reader for scene '" + name + "'";
        return nullptr;
    }
    std::shared_ptr<const SceneDesc> readSceneFile(const std::string& path, std::string& error) override {
        error = "no scene reader for '" + path + "'";
        return nullptr;
    }
    std::shared_ptr<const SceneDesc> readTemplate(const std::string& name, std::string& error) override {
        error = "no scene reader for template '" + name + "'";
        return nullptr;
    }
    const std::string& contentRoot() const override { return root_; }

private:
    std::string root_;
};

// Walks the key's entries only up to `o` (libstdc++ keeps the newest first): equal_range
// walks all of them, and a scene's thousand "Untagged" objects made loading quadratic.
void eraseOne(NameIndex& m, const std::string& key, Object* o) {
    for (auto it = m.find(key); it != m.end() && it->first == key; ++it)
        if (it->second == o) {
            m.erase(it);
            return;
        }
}

}  // namespace


// Work handed in through post(). The mutex lets other threads add to it while the world's own
// thread runs a frame.
struct World::PostQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

WorldServices::WorldServices() = default;
WorldServices::~WorldServices() = default;
WorldServices::WorldServices(WorldServices&&) noexcept = default;
WorldServices& WorldServices::operator=(WorldServices&&) noexcept = default;

// Each service not supplied gets a plain replacement, so the rest of the class uses them without
// null checks; physics_ alone may stay null. Classes are registered first because createObject
// looks up "Transform". The physics factory is called last, when the world it receives has its
// other services in place.
World::World(WorldServices s)
    : posted_(std::make_unique<PostQueue>()), scenes_(*this), visTree_(std::make_unique<VisibilityTree>()) {
    registerCoreClasses();
    reader_ = s.scenes ? std::move(s.scenes) : std::make_unique<NoSceneReader>();
    store_ = s.store ? std::move(s.store) : openMemoryStore();
    audio_ = s.audio ? std::move(s.audio) : openSilentAudioDevice();
    ads_ = s.ads ? std::move(s.ads) : std::make_unique<AdsService>();
    ads_->setScriptQueue([this](std::function<void()> work) { post(std::move(work)); });
    platform_ = s.platform ? std::move(s.platform) : std::make_unique<Platform>();
    ui_ = std::make_unique<UiSystem>(*this);
    lighting_ = std::make_unique<Lighting>();
    debugLines_ = std::make_unique<std::vector<DebugLine>>();
    if (s.physics) physics_ = s.physics(*this);
}

// Flags every object as destroyed before the first callback runs, so find() and destroy() pass
// over them while the world is taken apart. All deactivations come before any onDestroyed, and
// physics_ goes last because those callbacks may still use it.
World::~World() {
    // Free everything while the services still exist.
    for (auto& o : objects_)
        if (o) o->destroyed_ = true;
    // Renderers that leave from here on are only noted, not searched for and erased one by one,
    // which would cost quadratic time over a whole world.
    unlistingMany_ = true;
    for (auto& o : objects_)
        if (o && o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            for (auto& c : o->components_) c->onDeactivated();
        }
    unlistingMany_ = false;
    // Must run before objects_ is cleared: it reads the renderers that the lists still point to.
    compactRendererLists();
    for (auto& o : objects_)
        if (o)
            for (auto& c : o->components_) c->onDestroyed();
    objects_.clear();
    for (auto& o : prototypeStore_)
        for (auto& c : o->components_) c->onDestroyed();
    prototypeStore_.clear();
    physics_.reset();
}

Physics& World::physics() {
    static NullPhysics none;
    if (physics_) return *physics_;
    return none;
}

// --- finding -------------------------------------------------------------------------

Object* World::find(std::string_view nameOrPath) const {
    // Looks up the last segment in byName_, then checks the earlier ones against the candidate's
    // ancestors, nearest first. For "A/B/C" the candidates are the objects named "C" and rest
    // starts as "A/B", so the parent must be named "B" and its parent "A". Whatever stands above
    // "A" is not looked at. Inactive and destroyed objects are passed over.
    size_t slash = nameOrPath.rfind('/');
    std::string_view last = slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1);
    auto [b, e] = byName_.equal_range(last);
    Object* best = nullptr;
    for (auto it = b; it != e; ++it) {
        Object* o = it->second;
        if (!o->activeInHierarchy_ || o->destroyed_) continue;
        if (slash != std::string_view::npos) {
            // Each earlier segment must name the next ancestor up.
            std::string_view rest = nameOrPath.substr(0, slash);
            const Transform* t = o->transform().parent();
            bool ok = true;
            while (!rest.empty()) {
                size_t s = rest.rfind('/');
                std::string_view seg = s == std::string_view::npos ? rest : rest.substr(s + 1);
                if (seg.empty()) {   // leading '/': the rest must be a root
                    ok = t == nullptr;
                    break;
                }
                if (!t || t->object().name() != seg) {
                    ok = false;
                    break;
                }
                t = t->parent();
                rest = s == std::string_view::npos ? std::string_view() : rest.substr(0, s);
            }
            if (!ok) continue;
        }
        // Duplicates: the earliest created, as scene references resolve.
        if (!best || o->serial_ < best->serial_) best = o;
    }
    return best;
}

Object* World::find(std::string_view nameOrPath, KeptFind& kept) const {
    // Reparenting is counted world-wide by the transforms; both counts only grow, so
    // their sum changes whenever either does.
    const uint64_t epoch = findEpoch_ + Transform::hierarchyVersion();
    // The kept answer holds only for the same world, the same text and an unchanged epoch.
    // Whatever can change a result has to raise findEpoch_ or the hierarchy version: renaming,
    // activation, deactivation and destruction do it in this class. A null result is kept just
    // like a found object, so a repeated miss costs no search either.
    if (kept.epoch != epoch || kept.world != this || kept.name != nameOrPath) {
        kept.name.assign(nameOrPath);
        kept.found = find(nameOrPath);
        kept.world = this;
        kept.epoch = epoch;
    }
    return kept.found;
}

Object* World::findWithTag(std::string_view tag) const {
    // Returns the first usable object in the index's own order; unlike find(), it does not compare
    // serials to pick the earliest created.
    for (Object* o = byTag_.first(tag); o; o = TagIndex::next(*o))
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
    out.clear();
    for (Object* o = byTag_.first(tag); o; o = TagIndex::next(*o))
        if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
}

void World::indexName(Object& o, const std::string& oldName) {
    // Prototypes are in neither index, so renaming one must not put it there. For other objects
    // name_ already holds the new name, and the entry under oldName has to go or the object would
    // be found by both.
    if (o.prototype_) return;
    ++findEpoch_;
    eraseOne(byName_, oldName, &o);
    byName_.emplace(o.name_, &o);
}

void World::indexTag(Object& o, const std::string&) {
    if (o.prototype_) return;
    byTag_.add(o);
}

void World::allObjects(std::vector<Object*>& out) const {
    out.clear();
    for (const auto& o : objects_)
        if (o && !o->destroyed_) out.push_back(o.get());
}

// --- creation ------------------------------------------------------------------------

Object& World::createObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<Object>(new Object(*this));
    Object* o = owned.get();
    // Serials only grow, which lets find() settle duplicate names in favour of the earliest
    // created object.
    o->serial_ = nextSerial_++;
    objects_.push_back(std::move(owned));
    o->name_ = std::move(name);
    byName_.emplace(o->name_, o);
    byTag_.add(*o);
    static const ClassInfo* transformClass = findClass("Transform");
    auto t = transformClass->make();
    t->object_ = o;
    t->class_ = transformClass;
    o->transform_ = static_cast<Transform*>(t.get());
    // The transform is always components_[0]. copyHierarchy and buildObjects rely on that when
    // they start counting the other components at 1.
    o->components_.push_back(std::move(t));
    if (parent) {
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_);
    } else {
        roots_.push_back(o);
    }
    // Comes last, once the object is indexed and linked to its parent or to roots_, since
    // activation can run component code that looks for it there.
    o->refreshActive(parent ? parent->object().activeInHierarchy() : true);
    return *o;
}

void World::objectActivated(Object& o) {
    ++findEpoch_;   // before the created work, which may look names up
    o.everActive_ = true;
    // Host parts first (bodies exist before scripts' created work), then scripts.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        c.onActivated();
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // created_ makes onCreate run once in a component's life, however often its object is
        // switched off and on, or if componentAdded got to it first.
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
            if (!o.activeInHierarchy_) return;   // the created work deactivated it
        }
        listComponent(c);
    }
}

// Does for one late component what objectActivated does for a whole object, in the same order:
// activation, one-time creation, listing. The renderers beside a new visibility listener are
// watched before its onCreate runs.
void World::componentAdded(Component& c) {
    c.onActivated();
    // A visibility listener joining an object that already draws something.
    if (c.class_ && c.class_->watchesVisibility)
        for (const auto& k : c.object_->components_)
            if (auto* r = dynamic_cast<MeshRenderer*>(k.get())) watchRenderer(*r);
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        if (!c.object_->activeInHierarchy_) return;
    }
    listComponent(c);
}

void World::objectDeactivated(Object& o) {
    ++findEpoch_;
    // Unlisted before its callback, so a component that has been told it is inactive is no longer
    // in the step or frame list.
    for (auto& c : o.components_) {
        unlistComponent(*c);
        c->onDeactivated();
    }
}

void World::componentEnabledChanged(Component& c) {
    // On an inactive object the flag alone is enough: objectActivated lists its components later,
    // and listComponent reads enabled_ then.
    if (!c.object_->activeInHierarchy_) return;
    if (c.enabled_)
        listComponent(c);
    else
        unlistComponent(c);
}

void World::listComponent(Component& c) {
    // Safe to call repeatedly: an index of 0 or more means the component is already in that list,
    // so it never gets two places. Components join at the end, so they run in the order they were
    // listed.
    if (!c.enabled_ || !c.object_->activeInHierarchy_) return;
    if (c.class_->steps && c.stepIndex_ < 0) {
        c.stepIndex_ = int(stepList_.size());
        stepList_.push_back(&c);
    }
    if (c.class_->frames && c.frameIndex_ < 0) {
        c.frameIndex_ = int(frameList_.size());
        frameList_.push_back(&c);
    }
    // The same component can be queued twice if it is switched off and on before its first frame.
    // runStarts copes, because started_ is set before onStart is called and the second entry is
    // skipped.
    if (!c.started_) startQueue_.push_back(&c);
}

void World::unlistComponent(Component& c) {
    // Leaves a null in the place instead of erasing it. runStep or runFrameWork may be walking the
    // list at this moment, and erasing would shift the others away from their stored indexes.
    // frame() closes the holes when listsDirty_ is set.
    if (c.stepIndex_ >= 0) {
        stepList_[size_t(c.stepIndex_)] = nullptr;
        c.stepIndex_ = -1;
        listsDirty_ = true;
    }
    if (c.frameIndex_ >= 0) {
        frameList_[size_t(c.frameIndex_)] = nullptr;
        c.frameIndex_ = -1;
        listsDirty_ = true;
    }
}

// --- copies --------------------------------------------------------------------------

Object* World::copyHierarchy(const Object& original, Transform* parent) {
    // Copies are built inactive, fixed up, then activated by the caller.
    bool wasBuilding = building_;
    // Saved and restored, not simply cleared, so that a copy made in the middle of another build
    // does not end that build early.
    building_ = true;
    std::vector<std::pair<const Object*, Object*>> map;   // in copy order
    std::unordered_map<const Object*, Object*> copyOf;
    std::vector<std::pair<const Object*, Transform*>> todo{{&original, parent}};
    Object* root = nullptr;
    // A stack instead of recursion, so deep hierarchies do not use up the call stack. With
    // children A and B, B is pushed first and A popped first; A's whole branch is copied before B,
    // and both join the new parent in their original order.
    while (!todo.empty()) {
        auto [src, par] = todo.back();
        todo.pop_back();
        Object& dst = createObject(src->name_, par);
        if (!root) root = &dst;
        dst.setTag(src->tag_);
        dst.layer_ = src->layer_;
        dst.activeSelf_ = src->activeSelf_;
        dst.keepAcrossLoads_ = false;
        Transform& st = src->transform();
        dst.transform_->localPos_ = st.localPos_;
        dst.transform_->localRot_ = st.localRot_;
        dst.transform_->localScale_ = st.localScale_;
        dst.transform_->markDirty();
        // Starts at 1 because createObject has already made the transform, whose local values are
        // copied above.
        for (size_t i = 1; i < src->components_.size(); ++i) {
            const Component& sc = *src->components_[i];
            auto cc = sc.class_->copy(sc);
            cc->object_ = &dst;
            cc->class_ = sc.class_;
            cc->onCopied();
            dst.components_.push_back(std::move(cc));
        }
        map.emplace_back(src, &dst);
        copyOf.emplace(src, &dst);
        // Children in reverse so they pop in order.
        const auto& kids = st.children();
        for (size_t k = kids.size(); k-- > 0;) todo.emplace_back(&kids[k]->object(), dst.transform_);
    }
    // Point references into the copied hierarchy at the copies.
    auto lookup = [&](const Object* o) -> Object* {
        // Null for anything outside the copied hierarchy; the callers then leave the reference as
        // it was copied, still naming the outside object. With a root holding an arm, a reference
        // to the arm moves to the copied arm while one to a lamp elsewhere stays on that lamp.
        // This needs the finished map, as a reference may point to an object copied later.
        auto it = copyOf.find(o);
        return it == copyOf.end() ? nullptr : it->second;
    };
    for (auto& [src, dst] : map)
        for (auto& c : dst->components_)
            for (const ClassInfo* ci = c->class_; ci;
                 ci = ci->baseName.empty() ? nullptr : findClass(ci->baseName))
                for (const FieldInfo& f : ci->fields) {
                    if (f.kind == FieldKind::Bindings) {
                        for (Binding& b : *static_cast<Bindings*>(f.address(c.get())))
                            if (Object* t = lookup(b.target.unchecked())) b.target.reset(t);
                        continue;
                    }
                    if (!f.ref) continue;
                    size_t n = f.ref->size(c.get());
                    // Lists of references are mended element by element; their size stays as
                    // copied, and elements with no counterpart in the copy are not written.
                    for (size_t i = 0; i < n; ++i)
                        if (Object* t = lookup(f.ref->getObject(c.get(), i))) f.ref->set(c.get(), i, t);
                }
    building_ = wasBuilding;
    return root;
}

Object* World::instantiate(const Object& original, Transform* parent) {
    // The copy gets its parent from the start, so its active state follows both its own flag and
    // the parent's when it is refreshed here.
    Object* root = copyHierarchy(original, parent);
    if (!root) return nullptr;
    if (original.prototype_ || original.keepAcrossLoads_) root->activeSelf_ = original.activeSelf_;
    Transform* p = root->transform().parent();
    root->refreshActive(p ? p->object().activeInHierarchy() : true);
    return root;
}

Object* World::instantiate(const Object& original, Vec3 position, Quat rotation) {
    // No parent is given, so the local pose set here is also the world pose. It is set before
    // activation, so that the created work already sees the object where it belongs.
    Object* root = copyHierarchy(original, nullptr);
    if (!root) return nullptr;
    root->transform_->localPos_ = position;
    root->transform_->localRot_ = normalize(rotation);
    root->transform_->markDirty();
    root->refreshActive(true);
    return root;
}

Object* World::templatePrototype(const std::string& name) {
    auto it = prototypes_.find(name);
    // The map also holds null for a template that could not be read, so a missing one is read and
    // logged once, not at every spawn. unloadScene clears the map, after which it is tried again.
    if (it != prototypes_.end()) return it->second;
    std::string error;
    auto desc = reader_->readTemplate(name, error);
    if (!desc) {
        logLine(error);
        prototypes_[name] = nullptr;
        return nullptr;
    }
    std::vector<Object*> made;
    buildObjects(*desc, true, made);
    Object* root = made.empty() ? nullptr : made[0];
    prototypes_[name] = root;
    return root;
}

Object* World::instantiateTemplate(const std::string& name, Vec3 position, Quat rotation) {
    Object* proto = templatePrototype(name);
    return proto ? instantiate(*proto, position, rotation) : nullptr;
}

// --- destruction ---------------------------------------------------------------------

void World::destroy(Object* o, float delay) {
    if (!o || o->destroyed_ || o->prototype_) return;
    // Held by Ref, not by plain pointer, because the object may be gone before its time. The due
    // time is in game time: asked at time_ 10 with a delay of 2.5, it falls due in the first frame
    // whose time_ reaches 12.5. The object counts as alive until then.
    if (delay > 0) {
        delayed_.push_back({Ref<Object>(o), time_ + double(delay)});
        return;
    }
    // Flagged before going down to the children, and the check at the top returns for flagged
    // objects, so no object is queued twice. Parents come before their children in the queue.
    o->destroyed_ = true;
    ++findEpoch_;
    destroyQueue_.push_back(o);
    for (Transform* c : o->transform().children()) destroy(&c->object(), 0);
}

void World::keepAcrossLoads(Object* o) {
    if (!o) return;
    // The flag is put on the root because unloadScene looks only there: keeping a child keeps its
    // whole hierarchy.
    Object& r = o->transform().root().object();
    r.keepAcrossLoads_ = true;
}

// Runs the farewell callbacks and takes the object out of the indexes, but does not delete it;
// sweepDestroyed does that later. When `bulk` is set, the caller must rebuild byName_, byTag_,
// roots_ and the child lists itself.
void World::freeObject(Object* o, bool bulk) {
    if (o->activeInHierarchy_) {
        o->activeInHierarchy_ = false;
        objectDeactivated(*o);
    }
    for (auto& c : o->components_) {
        unlistComponent(*c);
        c->onDestroyed();
    }
    Transform& t = o->transform();
    if (!bulk) {
        eraseOne(byName_, o->name_, o);
        byTag_.remove(*o);
        if (!t.parent_) {
            // A root is taken out of roots_ and a child out of its parent's list, unless the
            // parent is destroyed too: that list disappears with it, so editing it would be wasted
            // work.
            roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
        } else if (!t.parent_->object().destroyed_) {
            auto& k = t.parent_->children_;
            k.erase(std::remove(k.begin(), k.end(), &t), k.end());
        }
    }
}

void World::sweepDestroyed() {
    if (destroyQueue_.empty()) return;
    // Children were queued with their parents; everything is freed in one pass, then
    // the owners are dropped. Memory stays valid until the end of the sweep.
    std::vector<Object*> queue;
    // Swapped into a local queue, so that callbacks run by freeObject cannot disturb the loop by
    // adding to the one being walked.
    queue.swap(destroyQueue_);
    // Done before anything is deleted, as the queue holds plain pointers that the next runStarts
    // would follow.
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](Component* c) { return c->object().destroyed_; }),
                      startQueue_.end());
    // Many at once (a scene unload): rebuild the indexes instead of editing them.
    const bool bulk = queue.size() > 64;
    unlistingMany_ = bulk;
    for (Object* o : queue) freeObject(o, bulk);
    unlistingMany_ = false;
    // Has to come before the objects are dropped below, since it reads the renderers behind the
    // list entries.
    compactRendererLists();
    if (bulk) {
        byName_.clear();
        byTag_.clear();
        roots_.clear();
        // objects_ is in creation order, so the rebuilt indexes and roots_ are filled in that
        // order.
        for (auto& o : objects_) {
            if (o->destroyed_) continue;
            byName_.emplace(o->name_, o.get());
            byTag_.add(*o);
            auto& kids = o->transform_->children_;
            kids.erase(std::remove_if(kids.begin(), kids.end(),
                                      [](Transform* k) { return k->object().destroyed_; }),
                       kids.end());
            if (!o->transform_->parent_) roots_.push_back(o.get());
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<Object>& o) { return o->destroyed_; }),
                   objects_.end());
}

// --- the frame -----------------------------------------------------------------------

void World::runStarts() {
    // In queue order; first-frame work may queue more, which runs in this same pass. The
    // queue keeps its capacity, so a component switched on for the first time mid-game
    // allocates nothing.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // An entry that is switched off by now is passed over and lost when the queue is cleared.
        // Nothing is missed: started_ is still false, so listComponent queues it again when it is
        // switched on.
        if (c->started_ || !c->activeAndEnabled()) continue;
        c->started_ = true;
        c->onStart();
    }
    startQueue_.clear();
}

void World::runStep() {
    inStep_ = true;
    // Starts run first, so a listed component has had its onStart before its first onStep. Physics
    // then moves with what the steps have set, and its events are delivered within the same step.
    runStarts();
    ++iterating_;
    // The count is taken before the loop, so components listed by an onStep wait for the next
    // step. Null places belong to components unlisted since the last compaction.
    size_t n = stepList_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = stepList_[i]) c->onStep();
    --iterating_;
    if (physics_) {
        physics_->step(fixedDeltaTime());
        physics_->deliverEvents();
    }
    ++steps_;
    inStep_ = false;
}

void World::runFrameWork() {
    runStarts();
    ++iterating_;
    size_t n = frameList_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = frameList_[i]) c->onFrame();
    --iterating_;
}

void World::post(std::function<void()> work) {
    // Only the push happens under the lock. The work runs on the thread that calls frame(), at the
    // start of the next frame.
    std::lock_guard<std::mutex> lock(posted_->mutex);
    posted_->work.push_back(std::move(work));
}

bool World::quitRequested() const { return quitRequested_ || platform_->quitRequested(); }

void World::frame(double elapsedSeconds) {
    inFrame_ = true;
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(posted_->mutex);
            // Taken out under the lock but run after it is released. Work that calls post()
            // therefore does not deadlock, and what it posts waits for the next frame, so the loop
            // below always ends.
            work.swap(posted_->work);
        }
        for (auto& w : work) w();
    }
    debugLines_->clear();
    input_.beginFrame();
    ui_->processInput(input_);
    // The clock turns elapsed time into a number of fixed steps, which may be none or several;
    // per-frame work runs once regardless. unscaledTime_ follows the caller's time and time_ the
    // clock's.
    int steps = clock_.advance(elapsedSeconds);
    unscaledDelta_ = float(elapsedSeconds);
    unscaledTime_ += elapsedSeconds;
    frameDelta_ = clock_.frameGameTime();
    time_ += double(frameDelta_);
    ++frames_;

    // Delayed destruction that fell due.
    if (!delayed_.empty()) {
        // destroy() with no delay only flags and queues, so it does not touch delayed_ during this
        // walk. The erase below also drops entries whose object has gone in the meantime.
        for (auto& d : delayed_)
            if (d.at <= time_)
                if (Object* o = d.object.get()) destroy(o, 0);
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                      [this](const Delayed& d) { return d.at <= time_ || !d.object; }),
                       delayed_.end());
    }

    for (int i = 0; i < steps; ++i) runStep();
    runFrameWork();
    if (afterFrame) afterFrame();
    // Looks after all scripts have moved things this frame, and before the sweep, so the renderer
    // pointers it follows are still alive.
    updateVisibility();
    sweepDestroyed();
    if (listsDirty_) {
        // Closes the holes and renumbers in one pass, keeping the order: [A, null, B] becomes [A,
        // B], and B's index goes from 2 to 1. It waits until here because no list is being walked
        // now.
        auto compact = [](std::vector<Component*>& list, bool step) {
            size_t w = 0;
            for (size_t r = 0; r < list.size(); ++r)
                if (Component* c = list[r]) {
                    (step ? c->stepIndex_ : c->frameIndex_) = int(w);
                    list[w++] = c;
                }
            list.resize(w);
        };
        compact(stepList_, true);
        compact(frameList_, false);
        listsDirty_ = false;
    }
    applySceneChange();
    input_.endFrame();
    inFrame_ = false;
}

// Whether the renderer is in some camera's view, from the tree's verdict where that still holds
// and from the exact test otherwise. Until a listener has been told something in this pass,
// nothing can have moved, so the version checks are skipped.
inline bool World::seenThisPass(const Watched& w, bool notified) {
    MeshRenderer& r = *w.r;
    if (r.visItem_ >= 0 && r.unfiledPass_ != visibilityPasses_) {
        const uint8_t v = visTree_->verdict(r.visItem_);
        // A listener may have moved it, or given it another mesh, since it was filed.
        const bool filed = !notified || (w.t->poseVersion() == w.poseVersion && r.meshVersion_ == w.mesh);
        if (filed && v != VisibilityTree::kEdge) return (v & VisibilityTree::kIn) != 0;
    }
    return r.meets(frusta_);
}

void World::updateVisibility() {
    // Frusta of the enabled cameras; no allocation once the vector has grown.
    frusta_.clear();
    for (Camera* c : cameras_)
        if (c->activeAndEnabled()) frusta_.push_back(Frustum::fromViewProjection(c->viewProjection(viewAspect_)));
    const uint64_t pass = ++visibilityPasses_;
    // File each watched renderer's box as its pose stands; most never move, and a pickup
    // spinning in place keeps the box of its ball.
    for (Watched& w : watched_) {
        MeshRenderer* r = w.r;
        if (!w.object->activeInHierarchy()) {
            // The tree may hold an old box for an inactive renderer, so its verdict must not be
            // used this pass. If a listener activates the object further down, seenThisPass sees
            // this mark and runs the exact test.
            r->unfiledPass_ = pass;
            continue;
        }
        const Transform& t = *w.t;
        const uint64_t v = t.poseVersion();
        if (r->meshVersion_ == w.mesh) {
            if (v == w.poseVersion) continue;   // a pose never filed is not version 0
            // Turned in place, under a parent that kept its pose: the same ball holds it. The
            // same bits make the same ball (cheaper to compare than the floats' values).
            if (w.ball && std::memcmp(&t.localPos_, &w.localPos, sizeof(Vec3)) == 0 &&
                std::memcmp(&t.localScale_, &w.localScale, sizeof(Vec3)) == 0 && t.parent_ == w.parent &&
                (!t.parent_ || t.parent_->poseVersion() == w.parentVersion)) {
                // Only the version is brought up to date, so the next pass can stop at the cheap
                // check above. The tree is not told, and the item is not made loose for a turn
                // that leaves its box the same.
                w.poseVersion = v;
                continue;
            }
        }
        Bounds b;
        const bool exact = r->passBox(b);
        // Remembers what the box was computed from. A box that is not exact is the one around the
        // ball, which turning does not change; an exact box does change with rotation and is filed
        // again each time.
        w.ball = !exact;
        w.localPos = t.localPos_;
        w.localScale = t.localScale_;
        w.parent = t.parent_;
        w.parentVersion = t.parent_ ? t.parent_->poseVersion() : 0;
        // Joins the tree when first filed, not when first watched. visItems_ leads from the tree's
        // index back to the renderer, and grows to fit the index it was given.
        if (r->visItem_ < 0) {
            r->visItem_ = visTree_->add(b, exact);
            if (visItems_.size() <= size_t(r->visItem_)) visItems_.resize(size_t(r->visItem_) + 1);
            visItems_[size_t(r->visItem_)] = r;
            // The bool converts straight to the tree's values: false is kOut (0) and true is kIn
            // (1).
            visTree_->setTold(r->visItem_, r->visibilityKnown_ ? uint8_t(r->visible_) : VisibilityTree::kUnknown);
        } else
            visTree_->update(r->visItem_, b, exact, pass);
        w.poseVersion = v;
        w.mesh = r->meshVersion_;
    }
    visTree_->cull(frusta_, pass);
    // What the boxes cannot settle, the exact test does now: nothing has run since the
    // poses were read, so it says what it would say in turn below.
    for (int i : visTree_->edges()) {
        MeshRenderer* r = visItems_[size_t(i)];
        // The list can name an item twice; after the first settle() its verdict is no longer
        // kEdge, so the costly test is not repeated.
        if (visTree_->verdict(i) == VisibilityTree::kEdge && r && r->unfiledPass_ != pass)
            visTree_->settle(i, r->meets(frusta_));
    }
    // Most passes can end here, but only because the edges were settled first: an open kEdge (2)
    // never equals a told 0 or 1.
    if (visTree_->allAsTold()) return;
    // Told in registration order, each renderer looked at in turn as before: what an
    // earlier one's listeners did is seen by the later ones.
    bool notified = false;
    size_t n = watched_.size();
    // Both bounds are needed: listeners may unregister renderers and shrink the list, or add some
    // and grow it. The entry `w` is not used after notify(), which may move the vector's contents.
    for (size_t i = 0; i < n && i < watched_.size(); ++i) {
        const Watched& w = watched_[i];
        MeshRenderer* r = w.r;
        if (!r->object().activeInHierarchy()) continue;
        bool vis = seenThisPass(w, notified);
        if (r->visibilityKnown_ && vis == r->visible_) continue;
        // Recorded before the listeners are called, so code they run that reads this state sees
        // the new value.
        r->visibilityKnown_ = true;
        r->visible_ = vis;
        // The tree keeps what each was last told, for the next pass to compare.
        if (r->visItem_ >= 0) visTree_->setTold(r->visItem_, uint8_t(vis));
        notified = true;
        Object& o = r->object();
        if (vis)
            notify(o, [](Component& c) { c.onVisible(); });
        else
            notify(o, [](Component& c) { c.onInvisible(); });
    }
}

bool World::seenAtLastPass(const Bounds& b) const {
    // Uses the frusta left by the last updateVisibility, not the cameras' present poses; with no
    // enabled camera then, nothing was seen.
    for (const Frustum& f : frusta_)
        if (f.intersects(b)) return true;
    return false;
}

void World::watchRenderer(MeshRenderer& r) {
    if (r.watched_ || r.serial_ == 0) return;   // watched already, or not registered
    compactRendererLists();                      // the list is searched by serial below
    r.watched_ = true;
    // A listener that arrives after passes have looked at the renderer finds its state as
    // those passes left it, so it hears only changes from now on, as listeners always have.
    if (visibilityPasses_ > r.registeredPass_) {
        r.visibilityKnown_ = true;
        r.visible_ = !frusta_.empty() && seenAtLastPass(r.worldBounds());
        if (r.visItem_ >= 0) visTree_->setTold(r.visItem_, uint8_t(r.visible_));
    }
    // Keeps watched_ sorted by serial, which is registration order and so the order of telling. A
    // renderer with serial 5 goes between 3 and 7 even if its listener arrived after 7 was
    // watched.
    auto at = std::upper_bound(watched_.begin(), watched_.end(), r.serial_,
                               [](uint64_t s, const Watched& w) { return s < w.r->serial_; });
    watched_.insert(at, Watched{&r, &r.object(), &r.object().transform()});
}

void World::registerRenderer(MeshRenderer* r, bool add) {
    // listedRenderers_ answers whether the renderer is in without searching the vector, and makes
    // repeated calls with the same `add` harmless.
    const bool listed = listedRenderers_.count(r) != 0;
    if (add && !listed) {
        compactRendererLists();   // one that left in this batch may come back
        renderers_.push_back(r);
        listedRenderers_.insert(r);
        r->serial_ = nextRendererSerial_++;
        // Lets watchRenderer see whether a pass has run since. Registered at pass 7 and watched
        // while the count is still 7, its state stays unknown and the next pass tells the listener
        // either way; watched at 9, it takes the state of the last pass.
        r->registeredPass_ = visibilityPasses_;
        r->visibilityKnown_ = false;
        r->visible_ = false;
        for (const auto& c : r->object().components_)
            if (c->class_ && c->class_->watchesVisibility) {
                watchRenderer(*r);
                break;
            }
    }
    if (!add && listed) {
        if (unlistingMany_) {
            unlistedSome_ = true;   // its entries go at the end of the batch
        } else {
            renderers_.erase(std::find(renderers_.begin(), renderers_.end(), r));
            if (r->watched_)
                watched_.erase(std::find_if(watched_.begin(), watched_.end(),
                                            [r](const Watched& w) { return w.r == r; }));
        }
        listedRenderers_.erase(r);
        r->watched_ = false;
        if (r->visItem_ >= 0) {
            // The tree may hand this index to another renderer later, so both links to it are cut:
            // the entry in visItems_ and the renderer's own number.
            visTree_->remove(r->visItem_);
            visItems_[size_t(r->visItem_)] = nullptr;
            r->visItem_ = -1;
        }
        r->serial_ = 0;
        r->visibilityKnown_ = false;
        r->visible_ = false;
    }
}

// Drops the entries of renderers that left while many did: they carry no serial and are
// no longer watched. The order of the others stands.
void World::compactRendererLists() {
    // Cheap when nothing has left in a batch, so callers use it freely before relying on the
    // lists. The renderers must still be alive, as their own fields decide what goes.
    if (!unlistedSome_) return;
    unlistedSome_ = false;
    renderers_.erase(std::remove_if(renderers_.begin(), renderers_.end(),
                                    [](const MeshRenderer* r) { return r->serial_ == 0; }),
                     renderers_.end());
    watched_.erase(std::remove_if(watched_.begin(), watched_.end(),
                                  [](const Watched& w) { return !w.r->watched_; }),
                   watched_.end());
}

void World::registerCamera(Camera* c, bool add) {
    // Adding a camera twice or removing an unknown one does nothing. The order kept here is the
    // order of the frusta, and decides between cameras of equal depth when drawing.
    auto it = std::find(cameras_.begin(), cameras_.end(), c);
    if (add && it == cameras_.end()) cameras_.push_back(c);
    if (!add && it != cameras_.end()) cameras_.erase(it);
}

void World::debugLine(Vec3 from, Vec3 to, Color c) { debugLines_->push_back({from, to, c}); }

const Lighting& World::lighting() const { return *lighting_; }

void World::buildRenderFrame(RenderFrame& out) const {
    // Cleared, not replaced, so the caller can pass the same frame each time and its vectors keep
    // their capacity.
    out.items.clear();
    out.cameras.clear();
    out.lighting = *lighting_;
    out.debugLines.assign(debugLines_->begin(), debugLines_->end());
    for (Camera* c : cameras_) {
        if (!c->activeAndEnabled()) continue;
        CameraView v;
        v.position = c->transform().position();
        v.rotation = c->transform().rotation();
        v.fovY = c->fieldOfView;
        v.zNear = c->nearClip;
        v.zFar = c->farClip;
        Camera::Viewport port = c->viewportIn(viewAspect_);
        v.viewport[0] = port.position.x;
        v.viewport[1] = port.position.y;
        v.viewport[2] = port.size.x;
        v.viewport[3] = port.size.y;
        v.border = c->border;
        v.borderColor = c->borderColor;
        v.background = c->background;
        v.depth = c->depth;
        v.clearSky = c->clearSky;
        // Kept in depth order as they come (after any of equal depth): stable, and no
        // scratch buffer as std::stable_sort would allocate every frame.
        auto at = std::upper_bound(out.cameras.begin(), out.cameras.end(), v.depth,
                                   [](int depth, const CameraView& c) { return depth < c.depth; });
        out.cameras.insert(at, v);
    }
    for (MeshRenderer* r : renderers_) {
        // Disabled renderers and those with no mesh or no indices are left out here, so each item
        // handed to the drawing side has something to draw. Items follow registration order.
        if (!r->activeAndEnabled()) continue;
        auto data = r->meshData();
        if (!data || data->indices.empty()) continue;
        DrawItem d;
        d.mesh = data.get();
        d.world = r->transform().localToWorld();
        d.color = r->color();
        d.unlit = r->unlit();
        d.id = r->drawId();
        out.items.push_back(d);
    }
}

// --- scenes --------------------------------------------------------------------------

void World::buildObjects(const SceneDesc& desc, bool prototype, std::vector<Object*>& made) {
    // Saved and restored because this function can re-enter itself: resolving a reference to a
    // template calls templatePrototype, which may build that template in the middle of this one.
    bool wasBuilding = building_;
    building_ = true;
    made.clear();
    made.reserve(desc.objects.size());
    for (const ObjectDesc& od : desc.objects) {
        // A parent is looked up among the objects already made, so the description must list
        // parents before their children: object 3 may name 0 to 2. A negative number means a root.
        Transform* parent = od.parent >= 0 ? &made[size_t(od.parent)]->transform() : nullptr;
        Object& o = createObject(od.name, parent);
        if (prototype) {
            // Prototypes live outside the scene: not found, not rooted, never active.
            eraseOne(byName_, o.name_, &o);
            byTag_.remove(o);
            if (!parent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
            o.prototype_ = true;
            o.tag_ = od.tag;
            prototypeStore_.push_back(std::move(objects_.back()));   // just made by createObject
            objects_.pop_back();
        } else {
            o.setTag(od.tag);
        }
        o.layer_ = od.layer;
        o.activeSelf_ = od.active;
        o.keepAcrossLoads_ = od.keepAcrossLoads;
        o.transform_->localPos_ = od.position;
        o.transform_->localRot_ = od.rotation;
        o.transform_->localScale_ = od.scale;
        o.transform_->markDirty();
        for (const ComponentDesc& cd : od.components) {
            Component* c;
            if (cd.cls->name == "Transform") {
                c = o.transform_;
            } else {
                auto owned = cd.cls->make();
                owned->object_ = &o;
                owned->class_ = cd.cls;
                c = owned.get();
                o.components_.push_back(std::move(owned));
            }
            c->enabled_ = cd.enabled;
        }
        made.push_back(&o);
    }
    // A template may name itself as a copy source: known before its fields resolve.
    if (prototype && !made.empty()) prototypes_[desc.name] = made[0];
    // Field values, references resolved to the objects just made.
    for (size_t i = 0; i < desc.objects.size(); ++i) {
        const ObjectDesc& od = desc.objects[i];
        Object& o = *made[i];
        // Counts through the components made above, in the same order. A Transform in the
        // description uses up no place, being components_[0] already: for Transform, X, Y, X is at
        // 1 and Y at 2.
        size_t compIndex = 1;
        for (const ComponentDesc& cd : od.components) {
            Component* c = cd.cls->name == "Transform" ? o.transform_ : o.components_[compIndex++].get();
            auto resolve = [&](const RefTarget& t) -> Object* {
                if (t.object >= 0) return made[size_t(t.object)];
                if (!t.templateName.empty()) return templatePrototype(t.templateName);
                return nullptr;
            };
            for (const FieldValue& fv : cd.values) {
                const FieldInfo& f = *fv.field;
                void* addr = f.address ? f.address(c) : nullptr;
                // The type stored in the value picks the way to write it. References go through
                // f.ref, and the rest are written at `addr`. The plain cast in the last branch
                // needs the description's type to match the field's own, and text may go to a
                // string or an optional one, so f.kind tells them apart.
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, std::monostate>) {
                            if (f.kind == FieldKind::OptText) *static_cast<std::optional<std::string>*>(addr) = std::nullopt;
                        } else if constexpr (std::is_same_v<T, RefTarget>) {
                            f.ref->set(c, 0, resolve(v));
                        } else if constexpr (std::is_same_v<T, std::vector<RefTarget>>) {
                            // Resized before it is filled, so the list ends up as long as the
                            // description's, and a target that resolves to nothing still keeps its
                            // place as null.
                            f.ref->resize(c, v.size());
                            for (size_t k = 0; k < v.size(); ++k) f.ref->set(c, k, resolve(v[k]));
                        } else if constexpr (std::is_same_v<T, std::vector<BindingDesc>>) {
                            auto& out = *static_cast<Bindings*>(addr);
                            out.clear();
                            for (const BindingDesc& b : v)
                                out.push_back(Binding{Ref<Object>(resolve(b.target)), b.className, b.operation, b.argument});
                        } else if constexpr (std::is_same_v<T, std::string>) {
                            if (f.kind == FieldKind::OptText)
                                *static_cast<std::optional<std::string>*>(addr) = v;
                            else
                                *static_cast<std::string*>(addr) = v;
                        } else {
                            *static_cast<T*>(addr) = v;
                        }
                    },
                    fv.data);
            }
        }
    }
    building_ = wasBuilding;
}

bool World::buildScene(const SceneDesc& desc) {
    *lighting_ = desc.lighting;
    std::vector<Object*> made;
    // With prototype false the objects enter the scene's indexes and roots_, but are left for the
    // loop below to activate. Physics hears that the scene is built only after that loop, when the
    // created work has run.
    buildObjects(desc, false, made);
    // Activate root by root, in file order: created work runs after everything exists.
    for (size_t i = 0; i < desc.objects.size(); ++i)
        if (desc.objects[i].parent < 0) made[i]->refreshActive(true);
    if (physics_) physics_->sceneBuilt();
    return true;
}

void World::unloadScene() {
    // Flags objects directly instead of calling destroy(), since the loop visits children anyway.
    // An object stays if its root is marked as kept. The sweep follows at once, so the pointers to
    // the old scene's objects end here and not at the end of the frame.
    for (auto& o : objects_)
        if (o && !o->destroyed_ && !o->transform().root().object().keepAcrossLoads_) {
            o->destroyed_ = true;
            ++findEpoch_;
            destroyQueue_.push_back(o.get());
        }
    sweepDestroyed();
    delayed_.clear();
    // Prototypes belong to the scene that loaded them (their references point into it).
    for (auto& p : prototypeStore_)
        for (auto& c : p->components_) c->onDestroyed();
    prototypeStore_.clear();
    prototypes_.clear();
}

bool World::startSceneChange(const std::string& name, std::shared_ptr<const SceneDesc> desc) {
    unloadScene();
    // The description is held for as long as the scene is active. The name is set before building,
    // because the created work run by buildScene may ask which scene is active.
    activeDesc_ = desc;
    scenes_.active_ = name;
    buildScene(*desc);
    return true;
}

bool World::loadSceneNow(const std::string& name) {
    if (Scenes::buildIndexOf(name) < 0) {
        logLine("Scene '" + name + "' is not in the build and cannot be loaded");
        return false;
    }
    std::string error;
    // Read before anything is unloaded, so when the scene is unknown or cannot be read the running
    // one stays untouched and false is returned.
    auto desc = reader_->readScene(name, error);
    if (!desc) {
        logLine(error);
        return false;
    }
    return startSceneChange(name, desc);
}

bool World::loadSceneFileNow(const std::string& path) {
    std::string error;
    // Loads by path without asking for a place in the build list; the scene then goes by the name
    // inside its description.
    auto desc = reader_->readSceneFile(path, error);
    if (!desc) {
        logLine(error);
        return false;
    }
    return startSceneChange(desc->name, desc);
}

void World::quit() {
    // Runs once, however often it is called, even if an onQuit calls it again.
    if (quitDone_) return;
    quitDone_ = true;
    // Works on a copy of the list, so objects created by an onQuit do not disturb the walk; they
    // are not told themselves. The store is flushed last, so what the callbacks saved is included.
    std::vector<Object*> live;
    allObjects(live);
    for (Object* o : live)
        if (o->activeInHierarchy())
            for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->onQuit();
    store_->flush();
}

}  // namespace eng
