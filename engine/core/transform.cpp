#include "engine/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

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
    for (const Transform* t = this; t && !t->touched_; t = t->parent_) {
        t->touched_ = true;
        if (t->parent_) t->parent_->childTouched_ = true;
    }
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
    // Every child looked at since is marked here; afterwards none is, as each goes untouched.
    if (!childTouched_) return;
    childTouched_ = false;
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

void Transform::setPosition(Vec3 p, KeptInverse& kept) {
    localPos_ = kept.localPoint(*this, p);
    markDirty();
}

Vec3 KeptInverse::localPoint(const Transform& t, Vec3 p) {
    const Transform* parent = t.parent();
    if (!parent) return p;
    // A parent's version moves with any change of its pose or its ancestors'; the
    // hierarchy's count rules out another parent standing at the same address.
    const uint64_t version = parent->poseVersion();
    const uint64_t hierarchy = Transform::hierarchyVersion();
    if (parent != parent_ || version != parentVersion_ || hierarchy != hierarchy_) {
        inverse_ = inverseAffine(parent->localToWorld());
        parent_ = parent;
        parentVersion_ = version;
        hierarchy_ = hierarchy;
    }
    return inverse_.transformPoint(p);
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

int Transform::unrotatedDepth() const {
    int depth = 0;
    for (const Transform* p = parent_; p; p = p->parent_, ++depth)
        if (!isIdentityBits(p->localRot_)) return -1;
    return depth;
}

void Transform::rotate(Quat r, Space space) {
    if (space == Space::Self) {
        setLocalRotation(localRot_ * r);
        return;
    }
    if (parent_ && unrotatedDepth() > 0) {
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

void Transform::takeTurn(Quat q, bool asReadFirst) {
    if (asReadFirst) touch();
    localRot_ = q;
    markDirty();
}

// --- SteadySpin ---

namespace {
bool sameBits(const Quat& a, const Quat& b) {
    uint64_t x[2], y[2];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}
// A turn of 2 degrees repeats within 823 poses, 1 degree within 2,292.
constexpr size_t kSpinPoses = 4096;
constexpr size_t kSpinSlots = 8192;      // a power of two, twice the poses
size_t slotOf(const Quat& q) {
    uint32_t b[4];
    std::memcpy(b, &q, sizeof b);
    const uint32_t h = b[0] * 0x9E3779B1u ^ b[1] * 0x85EBCA77u ^ b[2] * 0xC2B2AE3Du ^ b[3] * 0x27D4EB2Fu;
    return (h ^ (h >> 15)) & (kSpinSlots - 1);
}
}  // namespace

// The poses one turn leads through, from the first recorded: shared by every spinner of
// this thread turning the same way (a level's fuel cans all start unturned), so one
// records and the others look up.
struct SteadySpin::Orbit {
    Key key;
    int depth;
    std::vector<Quat> poses;        // poses[i + 1] is the turn of poses[i]
    std::vector<uint16_t> slots;    // open hash of poses indices + 1, 0 empty
    size_t cycleStart = 0;          // the turn of the last pose, once closed
    bool closed = false;

    Orbit(const Key& k, int d, const Quat& start) : key(k), depth(d), slots(kSpinSlots, 0) {
        poses.reserve(kSpinPoses);
        add(start);
    }
    bool full() const { return poses.size() == kSpinPoses; }
    // Moves `at` to the pose after it, round a closed cycle; false at the end of an open record.
    bool advance(size_t& at) const {
        size_t next = at + 1;
        if (next == poses.size() && closed) next = cycleStart;
        if (next >= poses.size()) return false;
        at = next;
        return true;
    }
    long find(const Quat& q) const {
        for (size_t s = slotOf(q);; s = (s + 1) & (kSpinSlots - 1)) {
            const uint16_t held = slots[s];
            if (held == 0) return -1;
            if (sameBits(poses[held - 1u], q)) return long(held) - 1;
        }
    }
    void add(const Quat& q) {
        poses.push_back(q);
        for (size_t s = slotOf(q);; s = (s + 1) & (kSpinSlots - 1))
            if (slots[s] == 0) {
                slots[s] = uint16_t(poses.size());
                return;
            }
    }
};

namespace {
// Per thread: worlds on different threads never share one.
thread_local std::vector<std::weak_ptr<SteadySpin::Orbit>> gOrbits;
}  // namespace

void SteadySpin::turn(Transform& t, Vec3 axis, float degrees, Space space) {
    const Key k{std::bit_cast<uint32_t>(degrees), std::bit_cast<uint32_t>(axis.x), std::bit_cast<uint32_t>(axis.y),
                std::bit_cast<uint32_t>(axis.z), space == Space::World};
    if (orbit_ && k == key_ && sameBits(t.localRot_, orbit_->poses[at_])) {
        // Own axes, or the same parents as at the last turn with nothing above changed:
        // the next pose is the recorded one, when there is one.
        const Transform* p = t.parent_;
        if (!k.world || (p == parent_ && Transform::hierarchyVersion() == hierarchy_ &&
                         (!p || p->poseVersion() == parentVersion_))) {
            if (orbit_->advance(at_)) {
                // a world turn under parents reads the world rotation
                t.takeTurn(orbit_->poses[at_], orbit_->depth > 0);
                return;
            }
        }
    }
    turnAndRecord(t, k);
}

void SteadySpin::turnAndRecord(Transform& t, const Key& k) {
    const Space space = k.world ? Space::World : Space::Self;
    if (!known_ || !(k == key_)) {
        r_ = angleAxis(std::bit_cast<float>(k.degrees),
                       Vec3{std::bit_cast<float>(k.x), std::bit_cast<float>(k.y), std::bit_cast<float>(k.z)});
        key_ = k;
        known_ = true;
        orbit_.reset();
        hasLast_ = false;
        unrecorded_ = false;
    }
    if (unrecorded_) {
        t.rotate(r_, space);
        return;
    }
    // What a turn gives must depend on the pose and the turn alone: own axes, or world
    // axes at the top or under parents that are exactly unrotated (how many matters for
    // the rare general formula). Under rotated parents it is worked out each time.
    const int depth = k.world ? t.unrotatedDepth() : -2;
    if (depth == -1) {
        orbit_.reset();
        hasLast_ = false;
        t.rotate(r_, space);
        return;
    }
    if (k.world) {
        parent_ = t.parent_;
        parentVersion_ = parent_ ? parent_->poseVersion() : 0;
        hierarchy_ = Transform::hierarchyVersion();
    }
    const Quat from = t.localRot_;
    if (orbit_ && (orbit_->depth != depth || !sameBits(from, orbit_->poses[at_]))) orbit_.reset();
    if (!orbit_) {
        // Off any record: join one that holds this pose, or start one when the same turn
        // comes again from where the last left it.
        for (const std::weak_ptr<Orbit>& w : gOrbits)
            if (std::shared_ptr<Orbit> o = w.lock(); o && o->key == k && o->depth == depth) {
                const long at = o->find(from);
                if (at >= 0) {
                    orbit_ = std::move(o);
                    at_ = size_t(at);
                    break;
                }
            }
        if (!orbit_ && hasLast_ && lastDepth_ == depth && sameBits(from, last_)) {
            orbit_ = std::make_shared<Orbit>(k, depth, from);
            at_ = 0;
            bool put = false;
            for (std::weak_ptr<Orbit>& w : gOrbits)
                if (w.expired()) {
                    w = orbit_;
                    put = true;
                    break;
                }
            if (!put) gOrbits.push_back(orbit_);
        }
    }
    if (orbit_ && orbit_->advance(at_)) {
        t.takeTurn(orbit_->poses[at_], depth > 0);
        return;
    }
    t.rotate(r_, space);
    const Quat q = t.localRot_;
    last_ = q;
    lastDepth_ = depth;
    hasLast_ = true;
    if (!orbit_) return;
    // At the end of the record: the pose the turn gave comes next, and once it is one
    // already taken, the rest repeats.
    Orbit& o = *orbit_;
    const long seen = o.find(q);
    if (seen >= 0) {
        o.closed = true;
        o.cycleStart = size_t(seen);
        at_ = o.cycleStart;
    } else if (o.full()) {
        // No repeat in sight: this turn is worked out each time, until it changes.
        orbit_.reset();
        unrecorded_ = true;
    } else {
        o.add(q);
        at_ = o.poses.size() - 1;
    }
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
