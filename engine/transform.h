// Transform: position, rotation and scale of an object relative to its parent, and the
// hierarchy. Every object has exactly one, as its first component.
#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

enum class Space { Self, World };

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
    void markDirty();
    void invalidate(uint64_t version);
    // Marks this pose and every ancestor's as looked at.
    void touch() const;
    // Whether every ancestor's local rotation is exactly the identity.
    bool ancestorsUnrotated() const;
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
};

}  // namespace eng
