#include "engine/json/field_ranges.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>

namespace eng::json {

namespace {

// Bodies below the solver's floor or above what keeps a body's inertia finite at the
// largest extents a scene may have.
constexpr double kMinMass = 1e-7, kMaxMass = 1e9;
// The mixer plays no faster than this.
constexpr double kMaxPitch = 64;
// A glyph taller than the reference screen has no use.
constexpr double kMaxFontSize = 720;
// Pixels a side of the largest picture a scene may name.
constexpr double kMaxTextureSide = 65536;

const std::vector<FieldRange> kRanges = {
    {"RigidBody", "mass", within(kMinMass, kMaxMass)},
    {"RigidBody", "drag", atLeast(0)},
    {"RigidBody", "angularDrag", atLeast(0)},
    {"RigidBody", "centerOfMass", anyNumber()},
    {"RigidBody", "maxAngularVelocity", atLeast(0)},

    {"Collider", "center", anyNumber()},
    {"Collider", "friction", atLeast(0)},
    // Above 1 a bounce gives back more than it took.
    {"Collider", "bounciness", within(0, 1)},
    {"BoxCollider", "size", aboveUpTo(0, kMaxExtent)},
    {"SphereCollider", "radius", aboveUpTo(0, kMaxExtent)},
    {"CapsuleCollider", "radius", aboveUpTo(0, kMaxExtent)},
    {"CapsuleCollider", "height", within(0, kMaxExtent)},   // below 2 radii: a sphere
    {"CapsuleCollider", "direction", within(0, 2)},         // x, y, z

    {"WheelCollider", "center", anyNumber()},
    {"WheelCollider", "radius", aboveUpTo(0, kMaxExtent)},
    {"WheelCollider", "suspensionDistance", within(0, kMaxExtent)},
    {"WheelCollider", "spring", atLeast(0)},
    {"WheelCollider", "damper", atLeast(0)},
    {"WheelCollider", "forwardFriction", atLeast(0)},
    {"WheelCollider", "sidewaysFriction", atLeast(0)},
    {"WheelCollider", "motorTorque", anyNumber()},   // negative drives backwards
    {"WheelCollider", "brakeTorque", atLeast(0)},
    {"WheelCollider", "steerAngle", anyNumber()},    // degrees, either way

    {"CameraView", "fieldOfView", strictlyBetween(0, 180)},
    {"CameraView", "nearClip", above(0)},
    {"CameraView", "farClip", above(0)},   // and beyond nearClip
    {"CameraView", "depth", anyNumber()},
    {"CameraView", "viewportPosition", within(0, 1)},
    {"CameraView", "viewportSize", aboveUpTo(0, 1)},
    {"CameraView", "aspect", atLeast(0)},        // 0: the viewport's own shape
    {"CameraView", "border", within(0, 100)},

    {"AudioSource", "volume", within(0, 1)},
    {"AudioSource", "pitch", aboveUpTo(0, kMaxPitch)},

    {"Animator", "values", anyNumber()},
    {"Animator", "stateValues", anyNumber()},
    {"Animator", "eulerX", anyNumber()},
    {"Animator", "eulerY", anyNumber()},
    {"Animator", "eulerZ", anyNumber()},
    {"Animator", "speed", atLeast(0)},

    // Anchors and pivots outside 0..1 place a widget beyond its parent's edges; a
    // negative size delta shrinks a stretched widget.
    {"RectTransform", "anchorMin", anyNumber()},
    {"RectTransform", "anchorMax", anyNumber()},
    {"RectTransform", "pivot", anyNumber()},
    {"RectTransform", "anchoredPosition", anyNumber()},
    {"RectTransform", "sizeDelta", anyNumber()},
    {"Text", "fontSize", aboveUpTo(0, kMaxFontSize)},
    // Any bounds (an inverted range reads swapped); the value inside them.
    {"Slider", "minValue", anyNumber()},
    {"Slider", "maxValue", anyNumber()},
    {"Slider", "value", anyNumber()},
    {"Scrollbar", "value", within(0, 1)},
    {"Scrollbar", "size", within(0, 1)},
    {"Canvas", "sortOrder", anyNumber()},
    // Larger than any atlas a packer is asked for, so an oversized picture can be written.
    {"Texture", "width", within(1, kMaxTextureSide)},
    {"Texture", "height", within(1, kMaxTextureSide)},
};

// The table by field, made at the first check: every host class has registered by then
// (at start-up, or by the reader's construction). Fields of classes not linked into this
// program are left out.
const std::unordered_map<const FieldInfo*, Range>& rangesByField() {
    static const auto byField = [] {
        std::unordered_map<const FieldInfo*, Range> m;
        for (const FieldRange& r : kRanges)
            if (const ClassInfo* c = findClass(r.className))
                for (const FieldInfo& f : c->fields)
                    if (f.name == r.field) m.emplace(&f, r.range);
        return m;
    }();
    return byField;
}

// A float field's final value: the file's, else the class's default.
class FinalValues {
public:
    explicit FinalValues(const ComponentDesc& c) : c_(c) {}

    const FieldInfo* field(const char* name) const { return c_.cls->field(name); }
    bool isSet(const FieldInfo* f) const { return valueOf(f) != nullptr; }
    float value(const FieldInfo* f) {
        if (!f || f->kind != FieldKind::Float) return std::numeric_limits<float>::quiet_NaN();
        if (const FieldData* d = valueOf(f))
            if (const float* v = std::get_if<float>(d)) return *v;
        if (!defaults_) defaults_ = c_.cls->make();
        return *static_cast<const float*>(f->address(defaults_.get()));
    }

private:
    const FieldData* valueOf(const FieldInfo* f) const {
        for (const FieldValue& v : c_.values)
            if (v.field == f) return &v.data;
        return nullptr;
    }
    const ComponentDesc& c_;
    std::unique_ptr<Component> defaults_;
};

void checkCamera(const ComponentDesc& c, const Where& w) {
    FinalValues v(c);
    const FieldInfo* nearF = v.field("nearClip");
    const FieldInfo* farF = v.field("farClip");
    float nearClip = v.value(nearF), farClip = v.value(farF);
    if (farClip > nearClip) return;
    // Blame the plane the file moved.
    bool farMoved = v.isSet(farF);
    w.field(farMoved ? "farClip" : "nearClip")
        .fail("farClip " + numberText(farClip) + " must lie beyond nearClip " + numberText(nearClip));
}

void checkSlider(const ComponentDesc& c, const Where& w) {
    FinalValues v(c);
    const FieldInfo* valueF = v.field("value");
    // Left out, the value settles into the range; written out, it must lie inside.
    if (!v.isSet(valueF)) return;
    float lo = v.value(v.field("minValue")), hi = v.value(v.field("maxValue"));
    if (lo > hi) std::swap(lo, hi);
    float value = v.value(valueF);
    if (value >= lo && value <= hi) return;
    w.field("value").fail(numberText(value) + " is outside the slider's range " + numberText(lo) + ".." + numberText(hi));
}

}  // namespace

std::string numberText(double v) {
    // The fewest digits that read back as the same float (scene values are floats).
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (float(std::strtod(buf, nullptr)) == float(v)) break;
    }
    return buf;
}

bool Range::contains(double v) const {
    if (!std::isfinite(v)) return false;
    if (openLo ? !(v > lo) : !(v >= lo)) return false;
    if (openHi ? !(v < hi) : !(v <= hi)) return false;
    return true;
}

std::string Range::text() const {
    std::string low = std::isinf(lo)        ? ""
                      : openLo && lo == 0 ? "positive"
                                          : (openLo ? "more than " : "at least ") + numberText(lo);
    std::string high = std::isinf(hi) ? "" : (openHi ? "less than " : "at most ") + numberText(hi);
    if (low.empty() && high.empty()) return "any finite number";
    if (low.empty()) return high;
    if (high.empty()) return low;
    return low + " and " + high;
}

const std::vector<FieldRange>& hostFieldRanges() { return kRanges; }

const Range* rangeOf(std::string_view className, std::string_view field) {
    for (const FieldRange& r : kRanges)
        if (className == r.className && field == r.field) return &r.range;
    return nullptr;
}

void checkInRange(double v, const Range& r, const Where& w) {
    if (!r.contains(v)) w.fail(numberText(v) + " is out of range (it must be " + r.text() + ")");
}

void checkInRange(int v, const Range& r, const Where& w) {
    if (!r.contains(v)) w.fail(std::to_string(v) + " is out of range (it must be " + r.text() + ")");
}

void checkFieldValue(const FieldInfo& f, const FieldData& data, const Where& w) {
    const auto& byField = rangesByField();
    auto it = byField.find(&f);
    if (it == byField.end()) return;
    const Range* r = &it->second;
    if (const float* x = std::get_if<float>(&data)) {
        checkInRange(*x, *r, w);
    } else if (const int* i = std::get_if<int>(&data)) {
        checkInRange(*i, *r, w);
    } else if (const Vec2* v2 = std::get_if<Vec2>(&data)) {
        checkInRange(v2->x, *r, w.at(0));
        checkInRange(v2->y, *r, w.at(1));
    } else if (const Vec3* v3 = std::get_if<Vec3>(&data)) {
        checkInRange(v3->x, *r, w.at(0));
        checkInRange(v3->y, *r, w.at(1));
        checkInRange(v3->z, *r, w.at(2));
    } else if (const auto* fs = std::get_if<std::vector<float>>(&data)) {
        for (size_t k = 0; k < fs->size(); ++k) checkInRange((*fs)[k], *r, w.at(k));
    } else if (const auto* is = std::get_if<std::vector<int>>(&data)) {
        for (size_t k = 0; k < is->size(); ++k) checkInRange((*is)[k], *r, w.at(k));
    }
}

bool hasValueRules(const ClassInfo& cls) { return cls.builtIn && (cls.name == "CameraView" || cls.name == "Slider"); }

void checkComponentValues(const ComponentDesc& c, const Where& w) {
    if (!hasValueRules(*c.cls)) return;
    if (c.cls->name == "CameraView") checkCamera(c, w);
    else checkSlider(c, w);
}

}  // namespace eng::json
