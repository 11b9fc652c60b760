#include "engine/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/object.h"
#include "engine/world.h"

namespace eng {

namespace {
uint64_t nextVersion() {
    static uint64_t v = 1;
    return ++v;
}
uint64_t gHierarchyVersion = 1;
}  // namespace

uint64_t Transform::hierarchyVersion() { return gHierarchyVersion; }

void Transform::touch() const {
    for (const Transform* t = this; t && !t->touched_; t = t->parent_) t->touched_ = true;
}

void Transform::markDirty() {
    // Untouched: already dirty down to the leaves, and no version of it was read since it
    // last changed.
    if (touched_) invalidate(nextVersion());
}

void Transform::invalidate(uint64_t version) {
    dirty_ = true;
    rotDirty_ = true;
    posDirty_ = true;
    version_ = version;
    touched_ = false;
    for (Transform* c : children_)
        if (c->touched_) c->invalidate(version);
}


void Transform::setLocalPosition(Vec3 p) {
    localPos_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRot_ = normalize(q);
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (!touched_) touch();
    if (dirty_) {
        Mat4 local = Mat4::trs(localPos_, localRot_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    if (!parent_) return localPos_;
    if (!touched_) touch();
    if (!dirty_) return {world_.m[12], world_.m[13], world_.m[14]};
    if (posDirty_) {
        // The last column of parent * local, summed term by term as the matrix product
        // sums it (the local matrix's last column is the position and 1).
        const float* p = parent_->localToWorld().m;
        float t[4] = {localPos_.x, localPos_.y, localPos_.z, 1};
        float out[3];
        for (int row = 0; row < 3; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += p[k * 4 + row] * t[k];
            out[row] = s;
        }
        worldPos_ = {out[0], out[1], out[2]};
        posDirty_ = false;
    }
    return worldPos_;
}

Quat Transform::rotation() const {
    if (!parent_) return localRot_;
    if (!touched_) touch();
    if (rotDirty_) {
        // Composed as always, own turn first and then each parent's: the same to the last bit.
        Quat q = localRot_;
        for (const Transform* p = parent_; p; p = p->parent_) q = p->localRot_ * q;
        worldRot_ = q;
        rotDirty_ = false;
    }
    return worldRot_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = eng::scale(s, p->localScale_);
    return s;
}

void Transform::setPosition(Vec3 p) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markDirty();
}

void Transform::setRotation(Quat q) {
    localRot_ = parent_ ? normalize(inverse(parent_->rotation()) * q) : normalize(q);
    markDirty();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    if (parent_) {
        localPos_ = parent_->inverseTransformPoint(p);
        localRot_ = normalize(inverse(parent_->rotation()) * q);
    } else {
        localPos_ = p;
        localRot_ = normalize(q);
    }
    markDirty();
}

Vec3 Transform::transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return inverseAffine(localToWorld()).transformPoint(p);
}

void Transform::translate(Vec3 d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat r = fromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRot_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) { rotate(angleAxis(degrees, axis), space); }

namespace {
// Exactly (0, 0, 0, 1), positive zeros: composing with it, on either side and inverted or
// not, gives back the other factor's bits whenever those are plain (below).
bool isIdentityBits(Quat q) {
    return std::bit_cast<uint32_t>(q.x) == 0 && std::bit_cast<uint32_t>(q.y) == 0 &&
           std::bit_cast<uint32_t>(q.z) == 0 && q.w == 1.0f;
}
// Finite, and no component a negative zero: each component of identity * q is then the
// component plus or minus zero products, which leaves it as it was.
bool isPlain(float f) { return std::isfinite(f) && std::bit_cast<uint32_t>(f) != 0x80000000u; }
bool isPlain(Quat q) { return isPlain(q.x) && isPlain(q.y) && isPlain(q.z) && isPlain(q.w); }
}  // namespace

bool Transform::ancestorsUnrotated() const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (!isIdentityBits(p->localRot_)) return false;
    return true;
}

void Transform::rotate(Quat r, Space space) {
    if (space == Space::Self) {
        setLocalRotation(localRot_ * r);
        return;
    }
    if (parent_ && ancestorsUnrotated()) {
        // Under unrotated parents the world turn is the local one: composing through the
        // chain and undoing the parent's rotation would hand back these very bits.
        const Quat q = r * localRot_;
        if (isPlain(localRot_) && isPlain(q)) {
            touch();   // as reading the world rotation would
            localRot_ = normalize(q);
            markDirty();
            return;
        }
    }
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 point, Vec3 up) { setRotation(lookRotation(point - position(), up)); }

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    if (p == parent_ || (p && p->isChildOf(this))) return;
    ++gHierarchyVersion;
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& w = object().world();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    } else {
        auto& r = w.roots_;
        r.erase(std::remove(r.begin(), r.end(), &object()), r.end());
    }
    parent_ = p;
    if (p)
        p->children_.push_back(this);
    else if (!object().isPrototype())
        w.roots_.push_back(&object());
    if (worldPositionStays) {
        if (p) {
            localPos_ = p->inverseTransformPoint(wp);
            localRot_ = normalize(inverse(p->rotation()) * wr);
            Vec3 ps = p->lossyScale();
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    object().refreshActive(p ? p->object().activeInHierarchy() : !object().isPrototype());
}

void Transform::detachChildren() {
    // Copy: setParent edits the list.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->setParent(nullptr, true);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->object().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace eng
