/*
 * Turns a scene description into text built from nothing else, so equal descriptions give equal
 * text. printSceneTree writes the lighting, then walks objects, components and field values in
 * stored order, sorting nothing. Each field value goes through data, which picks a format by the
 * type held and passes nested parts to vec, mesh, value and pathOf. The description travels with
 * the value because a reference holds just an index, whose path must be looked up among the
 * objects.
 */
#include "scene_tree.h"

#include <cstdio>
#include <sstream>

namespace {

// %a writes the binary value in hex, so nothing is rounded away: 0.5 comes out as 0x1p-1 with
// glibc. Widening a float to double is exact, and the longest result fits well within 32 bytes.
std::string num(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", double(f));
    return b;
}

// The opening bracket already makes the size 1, so a larger size means a number came before and a
// space is due: {1, 2} gives [0x1p+0 0x1p+1].
std::string vec(std::initializer_list<float> v) {
    std::string s = "[";
    for (float f : v) s += (s.size() > 1 ? " " : "") + num(f);
    return s + "]";
}

// A template name wins over the index, and a negative index means no target. Any other index must
// be a valid one into d.objects. The number is printed beside the path because two objects can
// share a path.
std::string pathOf(const eng::SceneDesc& d, const eng::RefTarget& r) {
    if (!r.templateName.empty()) return "{template " + r.templateName + "}";
    if (r.object < 0) return "null";
    return "#" + std::to_string(r.object) + " " + d.objects[size_t(r.object)].path;
}

std::string value(const eng::Value& v) {
    // The last branch quotes its string, so the text "none" can't be mistaken for a value that
    // holds nothing.
    return std::visit([](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "none";
        else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, int>) return std::to_string(x);
        else if constexpr (std::is_same_v<T, float>) return num(x);
        else return "\"" + x + "\"";
    }, v);
}

std::string mesh(const eng::MeshDesc& m) {
    // Radii, height and hills are written whatever the shape, so a difference shows even where the
    // shape may not use it. The shape is its enum number: reordering the enum changes the text.
    std::string s = "mesh shape " + std::to_string(int(m.shape)) + " size " + vec({m.size.x, m.size.y, m.size.z}) +
                    " radius " + num(m.radius) + " radius2 " + num(m.radius2) + " height " + num(m.height) +
                    " segments " + std::to_string(m.segments) + " resolution " + std::to_string(m.resolution) +
                    " base " + num(m.base) + " markings " +
                    vec({m.markings.r, m.markings.g, m.markings.b, m.markings.a}) + " hills";
    for (const eng::Hill& h : m.hills) s += " " + vec({h.x, h.z, h.height, h.radius});
    return s;
}

std::string data(const eng::SceneDesc& d, const eng::FieldData& v) {
    return std::visit([&](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return "absent";
        else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, int>) return std::to_string(x);
        else if constexpr (std::is_same_v<T, float>) return num(x);
        else if constexpr (std::is_same_v<T, std::string>) return "\"" + x + "\"";
        else if constexpr (std::is_same_v<T, eng::Vec2>) return vec({x.x, x.y});
        else if constexpr (std::is_same_v<T, eng::Vec3>) return vec({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<T, eng::Color>) return vec({x.r, x.g, x.b, x.a});
        else if constexpr (std::is_same_v<T, eng::Quat>) return vec({x.x, x.y, x.z, x.w});
        else if constexpr (std::is_same_v<T, eng::RefTarget>) return pathOf(d, x);
        else if constexpr (std::is_same_v<T, eng::MeshDesc>) return mesh(x);
        else if constexpr (std::is_same_v<T, std::vector<eng::BindingDesc>>) {
            std::string s = "bindings";
            for (const eng::BindingDesc& b : x)
                s += " {" + pathOf(d, b.target) + " " + b.className + "." + b.operation + " " + value(b.argument) + "}";
            return s;
        } else {
            std::string s = "[";
            for (const auto& e : x) {
                using E = std::decay_t<decltype(e)>;
                // Stays empty for an element type with no branch below, so a new list type needs
                // its own branch here to show its values.
                std::string one;
                if constexpr (std::is_same_v<E, bool>) one = e ? "true" : "false";
                else if constexpr (std::is_same_v<E, int>) one = std::to_string(e);
                else if constexpr (std::is_same_v<E, float>) one = num(e);
                else if constexpr (std::is_same_v<E, std::string>) one = "\"" + e + "\"";
                else if constexpr (std::is_same_v<E, eng::Vec3>) one = vec({e.x, e.y, e.z});
                else if constexpr (std::is_same_v<E, eng::PixelRect>)
                    one = "(" + std::to_string(e.x) + " " + std::to_string(e.y) + " " + std::to_string(e.width) + " " +
                          std::to_string(e.height) + ")";
                else if constexpr (std::is_same_v<E, eng::RefTarget>) one = pathOf(d, e);
                s += (s.size() > 1 ? ", " : "") + one;
            }
            return s + "]";
        }
    }, v);
}

}  // namespace

std::string printSceneTree(const eng::SceneDesc& d) {
    std::ostringstream out;
    const eng::Lighting& l = d.lighting;
    out << "lighting sun " << vec({l.sunDirection.x, l.sunDirection.y, l.sunDirection.z}) << " "
        << vec({l.sun.r, l.sun.g, l.sun.b, l.sun.a}) << " ambient " << vec({l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a})
        << " fog " << vec({l.fog.r, l.fog.g, l.fog.b, l.fog.a}) << " " << num(l.fogStart) << " " << num(l.fogEnd)
        << " sky " << vec({l.skyTop.r, l.skyTop.g, l.skyTop.b, l.skyTop.a}) << " "
        << vec({l.skyHorizon.r, l.skyHorizon.g, l.skyHorizon.b, l.skyHorizon.a}) << "\n";
    // The index printed here is the one pathOf prints, so a reference can be matched to its
    // object's line.
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const eng::ObjectDesc& o = d.objects[i];
        out << "#" << i << " " << o.path << " parent " << o.parent << " tag " << o.tag << " layer " << o.layer
            << (o.active ? "" : " inactive") << (o.keepAcrossLoads ? " kept" : "") << " at "
            << vec({o.position.x, o.position.y, o.position.z}) << " turned "
            << vec({o.rotation.x, o.rotation.y, o.rotation.z, o.rotation.w}) << " scaled "
            << vec({o.scale.x, o.scale.y, o.scale.z}) << "\n";
        for (const eng::ComponentDesc& c : o.components) {
            out << "  " << c.cls->name << (c.enabled ? "" : " disabled") << "\n";
            for (const eng::FieldValue& v : c.values) out << "    " << v.field->name << " " << data(d, v.data) << "\n";
        }
    }
    return out.str();
}
