/*
 * Keeps the process-wide table of classes, found by name or by C++ type, and answers questions
 * about their fields, operations and ancestry. Classes enter through addClass; a base is stored
 * only as a name, so the member lookups climb the chain by calling findClass at each level. The
 * two functions at the end turn field kinds and values into text.
 */
#include "engine/registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace eng {

namespace {
struct Registry {
    // Owns the infos; std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName;
    // Borrows pointers from byName, so an entry is good only while its info stays there.
    std::unordered_map<std::type_index, ClassInfo*> byType;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void addClass(std::unique_ptr<ClassInfo> info) {
    auto& r = registry();
    // Must come before the move below, which leaves info null.
    r.byType[info->type] = info.get();
    std::string name = info->name;
    r.byName[name] = std::move(info);
}

const ClassInfo* findClass(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ClassInfo* findClass(std::type_index type) {
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> allClasses() {
    std::vector<const ClassInfo*> out;
    // The map is ordered, so the result is sorted by class name.
    for (auto& [n, c] : registry().byName) out.push_back(c.get());
    return out;
}

// Searches this class first and then each base, so a field declared here hides one of the same
// name higher up. The climb ends at an empty baseName or at a base that is not registered, and
// both give null.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const ClassInfo* c = this; c;) {
        for (const auto& f : c->fields)
            if (f.name == n) return &f;
        c = c->baseName.empty() ? nullptr : findClass(c->baseName);
    }
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const ClassInfo* c = this; c;) {
        for (const auto& o : c->ops)
            if (o.name == n) return &o;
        c = c->baseName.empty() ? nullptr : findClass(c->baseName);
    }
    return nullptr;
}

// True for the class itself as well as for its ancestors, compared by name.
bool ClassInfo::isA(std::string_view className) const {
    for (const ClassInfo* c = this; c;) {
        if (c->name == className) return true;
        c = c->baseName.empty() ? nullptr : findClass(c->baseName);
    }
    return false;
}

const char* fieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::Text: return "text";
        case FieldKind::OptText: return "text or null";
        case FieldKind::Vec2: return "2D vector";
        case FieldKind::Vec3: return "3D vector";
        case FieldKind::Color: return "colour";
        case FieldKind::Quat: return "rotation";
        case FieldKind::ObjectRef: return "object reference";
        case FieldKind::ComponentRef: return "component reference";
        case FieldKind::BoolArray: return "array of bool";
        case FieldKind::IntArray: return "array of int";
        case FieldKind::FloatArray: return "array of float";
        case FieldKind::TextArray: return "array of text";
        case FieldKind::Vec3Array: return "array of 3D vectors";
        case FieldKind::PixelRectArray: return "array of pixel rectangles";
        case FieldKind::ObjectRefArray: return "array of object references";
        case FieldKind::ComponentRefArray: return "array of component references";
        case FieldKind::Mesh: return "mesh";
        case FieldKind::Bindings: return "event bindings";
        case FieldKind::SharedFlag: return "name of a bool class-wide value";
    }
    // Reached only by a value that is none of the kinds above.
    return "?";
}

std::string valueToString(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // std::to_string writes six decimals, so 0.5 becomes "0.500000" and very small values show
        // as zero.
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, v);
}

}  // namespace eng
