// Transform: position, rotation and scale of an object relative to its parent, and the
// hierarchy. Every object has exactly one, as its first component.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

enum class Space { Self, World };

class Transform;

// The inverse of a parent's world matrix, kept while the parent's pose and the hierarchy
// stand: a script that places its object in world space every frame under a still parent
// inverts that parent once. Held by the script, one per transform it places.
class KeptInverse {
public:
    // What t.setPosition(p) stores as t's local position, to the bit.
    Vec3 localPoint(const Transform& t, Vec3 p);

private:
    const Transform* parent_ = nullptr;
    uint64_t parentVersion_ = 0;
    uint64_t hierarchy_ = 0;
    Mat4 inverse_;
};

// A spinner's turn, by the same rotation every time (fuel cans, coins, medals). Float
// turns come round to a pose already taken within a few hundred turns (a 2 degree spin
// after 823, 1 degree after 2,292); the poses are recorded once as they come, shared by
// the spinners turning alike, and each turn on the record is looked up: the same bits,
// versions and notifications as t.rotate gives. A pose set elsewhere, another turn, or a
// parent turned leaves the record, until a record holds the pose or the same turn comes
// again.
class SteadySpin {
public:
    // As t.rotate(angleAxis(degrees, axis), space).
    void turn(Transform& t, Vec3 axis, float degrees, Space space);

    struct Orbit;   // a record of poses; shared, so named outside

private:
    struct Key {
        uint32_t degrees, x, y, z;   // bits
        bool world;
        bool operator==(const Key&) const = default;
    };
    void turnAndRecord(Transform& t, const Key& k);
    Key key_{};
    Quat r_{};                       // angleAxis of key_
    bool known_ = false;
    const Transform* parent_ = nullptr;   // for world axes: the parent, as it stood
    uint64_t parentVersion_ = 0;
    uint64_t hierarchy_ = 0;
    std::shared_ptr<Orbit> orbit_;   // the record the transform stands on, at at_
    size_t at_ = 0;
    Quat last_{};                    // the pose the last turn worked out gave
    int lastDepth_ = 0;
    bool hasLast_ = false;
    bool unrecorded_ = false;        // the record filled up without a repeat
};

class Transform final : public Component {
public:
    // --- local pose (relative to the parent) ---
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return toEuler(localRot_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(fromEuler(e)); }

    // --- world pose ---
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    // The same, with the parent's inverse kept between calls.
    void setPosition(Vec3 p, KeptInverse& kept);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(fromEuler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }

    // Directions ignore scale; points include it.
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return inverse(rotation()) * d; }
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    const Mat4& localToWorld() const;

    void translate(Vec3 d, Space space = Space::Self);
    // Turns by Euler angles (degrees, z then x then y) about own or world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns by a rotation, about own axes (applied after the current one) or world axes.
    void rotate(Quat r, Space space = Space::Self);
    void lookAt(Vec3 point, Vec3 up = Vec3::up());

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // Keeps the world pose unless worldPositionStays is false.
    void setParent(Transform* p, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int i) const { return children_[size_t(i)]; }
    // A descendant by relative path "A/B" (inactive ones included); null when absent.
    Transform* find(std::string_view path) const;
    void detachChildren();
    bool isChildOf(const Transform* ancestor) const;
    Transform& root();

    // Changes whenever this transform's world pose may have changed (own or an ancestor's
    // change); bodies use it to notice poses set by scripts.
    uint64_t poseVersion() const {
        if (!touched_) touch();
        return version_;
    }
    // Bumped whenever any transform changes parent: what hangs under what may be new.
    static uint64_t hierarchyVersion();

private:
    friend class Object;
    friend class World;
    friend class SteadySpin;
    void markDirty();
    void invalidate(uint64_t version);
    // Marks this pose and every ancestor's as looked at.
    void touch() const;
    // How many ancestors there are when every one's local rotation is exactly the
    // identity, else -1.
    int unrotatedDepth() const;
    // A turn's result known beforehand, with the turn's side effects.
    void takeTurn(Quat q, bool asReadFirst);
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_;
    mutable bool dirty_ = true;
    // World rotation and position as last worked out; marked dirty with the matrix. The
    // position alone skips building the matrix, which many readers never ask for.
    mutable Quat worldRot_;
    mutable bool rotDirty_ = true;
    mutable Vec3 worldPos_;
    mutable bool posDirty_ = true;
    uint64_t version_ = 1;
    // Whether anything read this pose's derived state or version since it last changed.
    // One that nobody looked at is wholly dirty, and so is everything under it (reading a
    // pose touches its ancestors too), so a change stops there: a spinning prop's parts
    // that nobody reads headless cost it nothing.
    mutable bool touched_ = false;
    // Whether a child may have been touched since this last changed: a prop whose parts
    // nobody reads skips looking at each of them.
    mutable bool childTouched_ = false;
};

}  // namespace eng
