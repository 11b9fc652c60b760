/*
 * Walks a parsed scene or template document and fills a SceneDesc, throwing LoadError at the first
 * fault. Objects go into one flat list, parent before child, and are known by index; template
 * copies are spliced into the same list with their indices shifted. Paths in references are only
 * noted while reading, because they may name objects further down. After the last object,
 * checkComponents tests the rules between fields and resolve turns the noted paths into indices.
 * Code that appends an object must append to keys_ too, and must not use a reference into the list
 * after a call that can add objects.
 */
#include "engine/json/scene_builder.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/json/field_ranges.h"
#include "engine/json/field_values.h"
#include "engine/json/load_error.h"
#include "engine/json/scatter.h"
#include "engine/mesh.h"

namespace eng::json {

namespace {

// A target class every object satisfies.
bool anyObject(const std::string& cls) { return cls.empty() || cls == "Object" || cls == "Transform"; }

bool hasComponent(const ObjectDesc& o, const std::string& cls) {
    for (const ComponentDesc& c : o.components)
        if (c.cls->isA(cls)) return true;
    return false;
}

// Lists the class's own fields first, then those of its bases, following baseName until it is
// empty or names no known class. Used for the text of messages.
std::string fieldNames(const ClassInfo& cls) {
    std::string s;
    for (const ClassInfo* c = &cls; c; c = c->baseName.empty() ? nullptr : findClass(c->baseName))
        for (const FieldInfo& f : c->fields) {
            if (!s.empty()) s += ", ";
            s += f.name;
        }
    return s.empty() ? "none" : s;
}

std::string opNames(const ClassInfo& cls) {
    std::string s;
    for (const ClassInfo* c = &cls; c; c = c->baseName.empty() ? nullptr : findClass(c->baseName))
        for (const OpInfo& o : c->ops) {
            if (!s.empty()) s += ", ";
            s += o.name;
        }
    return s.empty() ? "none" : s;
}

// The article is part of the phrase, so it fits between "takes " and " argument": "takes an int
// argument".
const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Text: return "a text";
    }
    return "?";
}

// A negative index stands for no object in the list and must stay as it is. With base 12, index 3
// becomes 15 and -1 stays -1.
void shift(RefTarget& r, int base) {
    if (r.object >= 0) r.object += base;
}

// Template-internal references move with the copy.
void shiftRefs(ObjectDesc& o, int base) {
    // Covers the three shapes in which a value holds object indices: one reference, an array of
    // them, and bindings. A further shape would need a branch here and in write(), or its indices
    // would still count from the template's start after a copy.
    for (ComponentDesc& c : o.components)
        for (FieldValue& v : c.values) {
            if (auto* r = std::get_if<RefTarget>(&v.data)) shift(*r, base);
            else if (auto* rs = std::get_if<std::vector<RefTarget>>(&v.data))
                for (RefTarget& x : *rs) shift(x, base);
            else if (auto* bs = std::get_if<std::vector<BindingDesc>>(&v.data))
                for (BindingDesc& b : *bs) shift(b.target, base);
        }
}

// A zero scale flattens an object's colliders and bounds to nothing.
constexpr const char* kFlatScale = "a scale of zero flattens the object (its colliders and bounds)";

// These lists decide which keys checkObject lets through; readObjectKeys passes over a key it has
// no branch for. A key added here without code to read it would be accepted and ignored.
const std::initializer_list<std::string_view> kObjectKeys = {
    "name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale",
    "components", "children", "repeat", "scatter"};
const std::initializer_list<std::string_view> kCopyKeys = {
    "template", "overrides", "name", "tag", "layer", "active", "keepAcrossLoads", "position",
    "rotation", "scale", "components", "children", "repeat", "scatter"};

// A row stays a handful of objects in the file; this bounds what one typo can build.
constexpr int kMaxRepeat = 1000;
// "repeat" and "scatter" are left out of both root lists: a template has exactly one root, at
// index 0, and copyTemplate and readOverrides build on that.
const std::initializer_list<std::string_view> kTemplateRootKeys = {
    "name", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation", "scale",
    "components", "children", "lighting"};
const std::initializer_list<std::string_view> kTemplateRootCopyKeys = {
    "template", "overrides", "name", "tag", "layer", "active", "keepAcrossLoads", "position",
    "rotation", "scale", "components", "children", "lighting"};

// One Builder serves one document. The object list must be empty at the start, because keys_ grows
// alongside it and index i has to mean the same object in both.
class Builder {
public:
    Builder(const Document& doc, SceneDesc& out, bool isTemplate, TemplateSource& templates,
            std::vector<std::string>& chain)
        : doc_(doc), out_(out), objects_(out.objects), template_(isTemplate), templates_(templates),
          chain_(chain) {}

    // Checks and resolution wait until the whole file is read: a reference may point forward, and
    // an override may change a field that a rule compares with another. Both keys are optional, so
    // an empty object is a valid scene.
    void readScene(const std::function<void(size_t, size_t)>& rootRead = {}) {
        const Json& root = doc_.root;
        Where w = Where::start(out_.file);
        checkObject(root, {"lighting", "objects"}, w, doc_);
        if (auto it = root.find("lighting"); it != root.end()) readLighting(*it);
        if (auto it = root.find("objects"); it != root.end()) {
            if (!it->is_array()) w.key("objects").fail("expected an array of objects, got " + describe(*it));
            for (size_t i = 0; i < it->size(); ++i) {
                readObject((*it)[i], -1, "objects[" + std::to_string(i) + "]", false);
                if (rootRead) rootRead(i + 1, it->size());
            }
        }
        checkComponents();
        resolve();
    }

    void readTemplateRoot() {
        readObject(doc_.root, -1, "root", true);
        checkComponents();
        resolve();
    }

private:
    // Where a reference still to be resolved sits: objects_[object].components[component]
    // .values[value], entry `element` of an array or of the bindings (-1: the scalar).
    struct Pending {
        // Indices rather than pointers, since the vectors they lead into may grow and move before
        // resolve() runs.
        int object, component, value, element;
        bool binding;
        std::string path;
        std::string targetClass;
        // The location already written out: the Where steps it came from live on the stack and are
        // gone by the time the path is resolved.
        std::string where;
    };

    // --- objects ---------------------------------------------------------------------

    // An object with "repeat": {"count": N, "step": [x, y, z]} stands for a row of N equal
    // objects, the i-th moved by i steps from its own position.
    int readObject(const Json& j, int parent, const std::string& slotName, bool templateRoot) {
        // A value that is not an object, and a template root, go straight to readOne, which
        // reports the first and refuses these two keys in the second.
        auto rep = j.is_object() && !templateRoot ? j.find("repeat") : j.end();
        auto sca = j.is_object() && !templateRoot ? j.find("scatter") : j.end();
        if (rep == j.end() && sca == j.end()) return readOne(j, parent, slotName, templateRoot, {});
        const std::string prefix = parent >= 0 ? objects_[size_t(parent)].path + "/" : std::string();
        auto nameIt = j.find("name");
        // The name is only peeked at for messages here; readOne checks it properly for each copy.
        const bool named = nameIt != j.end() && nameIt->is_string() && !nameIt->get<std::string>().empty();
        std::string text = out_.file + ": object '" + prefix + (named ? nameIt->get<std::string>() : slotName) + "'";
        Where w = Where::start(text);
        if (rep != j.end() && sca != j.end()) w.fail("an object is a row (\"repeat\") or a scatter, not both");
        if (sca != j.end()) return readScattered(j, *sca, parent, slotName, w);
        Where wr = w.key("repeat");
        checkObject(*rep, {"count", "step"}, wr, doc_);
        auto count = rep->find("count");
        auto step = rep->find("step");
        if (count == rep->end()) wr.fail("missing \"count\"");
        if (step == rep->end()) wr.fail("missing \"step\"");
        Where wc = wr.key("count");
        const int n = readInt(*count, wc);
        if (n < 1 || n > kMaxRepeat) wc.fail("count " + std::to_string(n) + " is outside 1.." + std::to_string(kMaxRepeat));
        const Vec3 d = readVec3(*step, wr.key("step"));
        int index = -1;
        // Each round reads the same JSON again, children included. With count 3 and step [2, 0, 0]
        // the copies are moved by 0, 2 and 4 along x. They share a name and so a path, and a
        // reference to that path finds the first one. The index returned is the last copy's.
        for (int i = 0; i < n; ++i) index = readOne(j, parent, slotName, templateRoot, d * float(i));
        return index;
    }

    // "scatter": copies at seeded places of a ground rectangle, each moved there from its
    // own position; on a terrain, lifted by the ground's height under it.
    int readScattered(const Json& j, const Json& scatter, int parent, const std::string& slotName, const Where& w) {
        Where ws = w.key("scatter");
        const ScatterSpec s = readScatter(scatter, ws, doc_);
        // A copy: reading the copies grows the object list under any pointer into it.
        std::optional<MeshDesc> ground;
        Vec3 groundAt, parentAt;
        if (!s.onTerrain.empty()) {
            Where wt = ws.key("onTerrain");
            // The height is needed while the copies are being read, so the terrain must come
            // earlier in the file; unlike other references, this one cannot wait for resolve().
            const int t = findRead(s.onTerrain);
            if (t < 0) wt.fail("'" + s.onTerrain + "' names no object read before this one");
            if (const MeshDesc* m = terrainOf(objects_[size_t(t)])) ground = *m;
            else wt.fail("'" + s.onTerrain + "' has no MeshRenderer with a terrain mesh");
            // Heights are taken straight down: nothing between the roots and the copies may turn or stretch.
            if (!level(t, groundAt)) wt.fail("'" + s.onTerrain + "' or an object above it is turned or scaled");
            if (parent >= 0 && !level(parent, parentAt))
                wt.fail("the copies' parent or an object above it is turned or scaled");
        }
        int index = -1;
        // The points are worked out in full before the first copy is read, so a crowded area fails
        // without adding any copies.
        for (const ScatterPoint& p : scatterPoints(s, ws)) {
            Vec3 offset{p.x, 0, p.z};
            index = readOne(j, parent, slotName, false, offset);
            // Taken after readOne returns, because reading the copy and its children may have
            // moved the list. The index is that of the copy itself, not of a child.
            ObjectDesc& o = objects_[size_t(index)];
            if (ground) {
                const Vec3 at = parentAt + o.position;
                // `at` is the copy's place in the scene, and subtracting groundAt gives the
                // terrain's own coordinates. The height is then brought back into the parent's
                // space, on top of the copy's own y. With the ground at 2, a height of 3, the
                // parent at 1 and an own y of 0.5, the result is 4.5: in the scene 5.5, half a
                // unit above the surface at 5.
                o.position.y += groundAt.y + terrainHeight(*ground, at.x - groundAt.x, at.z - groundAt.z) - parentAt.y;
            }
            // Combined with the rotation from the file rather than replacing it; normalizing keeps
            // the product at unit length.
            if (s.randomYaw) o.rotation = normalize(fromEuler(0, p.yaw, 0) * o.rotation);
        }
        return index;
    }

    // The first object read so far with this path, as references write it; -1 when none.
    int findRead(std::string_view path) const {
        // The path is trimmed in the same way as in resolve(), and the first match wins in both,
        // so "onTerrain" and ordinary references agree on what a path means. In a scene
        // "/Yard/Gate" equals "Yard/Gate".
        if (template_) path = innerPath(path);
        else if (path.size() > 1 && path[0] == '/') path.remove_prefix(1);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == path) return int(i);
        return -1;
    }

    // The pointer leads into the object's values, so it is good only until the object list grows.
    // With several terrain meshes the first one found is used.
    static const MeshDesc* terrainOf(const ObjectDesc& o) {
        for (const ComponentDesc& c : o.components) {
            if (!c.cls->isA("MeshRenderer")) continue;
            for (const FieldValue& v : c.values)
                if (auto* m = std::get_if<MeshDesc>(&v.data); m && m->shape == MeshDesc::Shape::Terrain) return m;
        }
        return nullptr;
    }

    // The object's place in the scene when neither it nor anything above it is turned or
    // scaled; false otherwise.
    bool level(int index, Vec3& at) const {
        // Without turns and scales a place is the plain sum of positions up to the root: (1, 0, 2)
        // under (10, 0, 0) lies at (11, 0, 2). On a false return `at` holds a partial sum and must
        // not be used.
        at = {};
        for (int i = index; i >= 0; i = objects_[size_t(i)].parent) {
            const ObjectDesc& o = objects_[size_t(i)];
            if (!(o.rotation == Quat::identity()) || !(o.scale == Vec3{1, 1, 1})) return false;
            at += o.position;
        }
        return true;
    }

    // Reads one object and everything under it, and returns its index. The steps build on each
    // other: the name settles the path, a template copy brings in objects, the keys of this object
    // then replace the copied ones, overrides change copied components, and new components and
    // children come last.
    int readOne(const Json& j, int parent, const std::string& slotName, bool templateRoot, Vec3 offset) {
        const std::string prefix = parent >= 0 ? objects_[size_t(parent)].path + "/" : std::string();
        std::string slotText = out_.file + ": object '" + prefix + slotName + "'";
        Where ws = Where::start(slotText);
        if (!j.is_object()) ws.fail("expected an object, got " + describe(j));
        // The name first: messages name the object by its path when they can.
        std::string name;
        auto nameIt = j.find("name");
        if (nameIt != j.end()) {
            Where wn = ws.key("name");
            name = readText(*nameIt, wn);
            if (name.empty()) wn.fail("the name is empty");
            // The slash separates the names in a path, so a name containing one could not be told
            // from a parent and its child.
            if (name.find('/') != std::string::npos) wn.fail("a name may not contain '/'");
        }
        std::string namedText = name.empty() ? slotText : out_.file + ": object '" + prefix + name + "'";
        Where wf = Where::start(namedText);
        auto templIt = j.find("template");
        bool copy = templIt != j.end();
        // Asked before checkObject, which would otherwise report "overrides" as just another key
        // that is not allowed.
        if (!copy && j.contains("overrides")) wf.fail("\"overrides\" apply only to template copies");
        checkObject(j, templateRoot ? (copy ? kTemplateRootCopyKeys : kTemplateRootKeys)
                                    : (copy ? kCopyKeys : kObjectKeys),
                    wf, doc_);
        // A copy may go without a name, since it then takes the name of the template's root.
        if (nameIt == j.end() && !copy) wf.fail("missing name");

        int index;
        std::shared_ptr<const SceneDesc> source;
        if (copy) {
            std::string tname = readText(*templIt, wf.key("template"));
            // Kept until the end of the call, because readOverrides needs the template's own
            // object list to work out paths inside it.
            source = expansion(tname, wf);
            index = copyTemplate(*source, parent, name.empty() ? source->objects[0].name : name);
            // The template's root may carry the flag, but only root objects are kept across loads,
            // so a copy placed under a parent loses it.
            if (parent >= 0) objects_[size_t(index)].keepAcrossLoads = false;
        } else {
            // The new object's index is the list's size before it is added. Name, parent and path
            // are set at once because the children and the messages below depend on them.
            index = int(objects_.size());
            ObjectDesc& o = objects_.emplace_back();
            o.name = std::move(name);
            o.parent = parent;
            o.path = parent >= 0 ? objects_[size_t(parent)].path + "/" + o.name : o.name;
            keys_.push_back(keyFor(parent, o.name));
        }

        std::string text = out_.file + ": object '" + objects_[size_t(index)].path + "'";
        Where w = Where::start(text);
        readObjectKeys(j, index, w);
        // Added after the keys are read: "position" assigns the value and would wipe out an offset
        // applied earlier. In a copy without that key the offset goes on top of the template's
        // position.
        objects_[size_t(index)].position += offset;
        // Overrides run before "components", so they can reach the components that came with the
        // template but not the ones this object adds.
        if (copy)
            if (auto it = j.find("overrides"); it != j.end()) readOverrides(*it, index, *source, text);
        if (auto it = j.find("components"); it != j.end()) {
            Where wc = w.key("components");
            if (!it->is_array()) wc.fail("expected an array of components, got " + describe(*it));
            for (size_t i = 0; i < it->size(); ++i) readComponent((*it)[i], index, text, wc.at(i));
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) w.key("children").fail("expected an array of objects, got " + describe(*it));
            // Each child gets the parent's index, not a reference, as every child read may move
            // the list. The slot name, such as "children[0]", stands in for the name in messages
            // until one is known.
            for (size_t i = 0; i < it->size(); ++i)
                readObject((*it)[i], index, "children[" + std::to_string(i) + "]", false);
        }
        return index;
    }

    // The key references use: paths from the roots in a scene, from the root in a template.
    std::string keyFor(int parent, const std::string& name) const {
        // In a scene, "Gate" under the root "Yard" gets "Yard/Gate". In a template the root is "."
        // and drops out of what lies below it: the same child is "Gate", and a "Lock" under that
        // is "Gate/Lock". References inside a template therefore hold whatever name a copy's root
        // is given.
        if (parent < 0) return template_ ? std::string(".") : name;
        const std::string& pk = keys_[size_t(parent)];
        return pk == "." ? name : pk + "/" + name;
    }

    void readObjectKeys(const Json& j, int index, const Where& w) {
        ObjectDesc& o = objects_[size_t(index)];
        // Only the keys present are assigned, so in a template copy the others keep the template's
        // values. Keys without a branch, such as "children", are handled by the callers; unknown
        // ones were refused by checkObject.
        for (const auto& [k, v] : j.items()) {
            Where wk = w.key(k);
            if (k == "tag") {
                o.tag = readText(v, wk);
                if (o.tag.empty()) wk.fail("the tag is empty");
            } else if (k == "layer") {
                o.layer = readInt(v, wk);
                if (o.layer < 0 || o.layer > 31) wk.fail("layer " + std::to_string(o.layer) + " is outside 0..31");
            } else if (k == "active") {
                o.active = readBool(v, wk);
            } else if (k == "keepAcrossLoads") {
                o.keepAcrossLoads = readBool(v, wk);
                // Relies on `parent` having been set before this call. A child may still say
                // false.
                if (o.keepAcrossLoads && o.parent >= 0) wk.fail("only root objects are kept across loads");
            } else if (k == "position") {
                o.position = readVec3(v, wk);
            } else if (k == "rotation") {
                o.rotation = readRotation(v, wk);
            } else if (k == "scale") {
                if (v.is_number()) {
                    // A single number scales all axes alike: 2 means [2, 2, 2]. Negative values
                    // pass; only zero is refused.
                    float s = readFloat(v, wk);
                    if (s == 0) wk.fail(kFlatScale);
                    o.scale = {s, s, s};
                } else {
                    o.scale = readVec3(v, wk);
                    const float axes[] = {o.scale.x, o.scale.y, o.scale.z};
                    // Checked axis by axis so that the message points at the faulty element: a
                    // zero y is reported at "[1]".
                    for (size_t a = 0; a < 3; ++a)
                        if (axes[a] == 0) wk.at(a).fail(kFlatScale);
                }
            }
        }
    }

    void readLighting(const Json& j) {
        std::string text = out_.file + ": lighting";
        Where w = Where::start(text);
        checkObject(j, {"sunDirection", "sun", "ambient", "fog", "fogStart", "fogEnd", "skyTop", "skyHorizon"},
                    w, doc_);
        // Settings without a key keep the value they already have in the description.
        Lighting& l = out_.lighting;
        for (const auto& [k, v] : j.items()) {
            Where wk = w.key(k);
            if (k == "sunDirection") {
                Vec3 d = readVec3(v, wk);
                // A vector this short has no usable direction, and normalizing it would divide by
                // nearly zero.
                if (length(d) < 1e-6f) wk.fail("the sun direction is zero");
                l.sunDirection = normalize(d);
            } else if (k == "sun") l.sun = readColor(v, wk);
            else if (k == "ambient") l.ambient = readColor(v, wk);
            else if (k == "fog") l.fog = readColor(v, wk);
            else if (k == "fogStart") {
                l.fogStart = readFloat(v, wk);
                checkInRange(l.fogStart, atLeast(0), wk);
            } else if (k == "fogEnd") l.fogEnd = readFloat(v, wk);
            else if (k == "skyTop") l.skyTop = readColor(v, wk);
            else if (k == "skyHorizon") l.skyHorizon = readColor(v, wk);
        }
        // Fog that ends where it starts has no depth to fade over.
        if (!(l.fogEnd > l.fogStart))
            w.key(j.contains("fogEnd") ? "fogEnd" : "fogStart")
                .fail("fogEnd " + numberText(l.fogEnd) + " must lie beyond fogStart " + numberText(l.fogStart));
    }

    // Rules between the fields of each component, once every value (overrides included)
    // is known.
    void checkComponents() const {
        // Goes over copied objects as well: values that fit together in the template may no longer
        // do so once a copy overrides one of them.
        for (const ObjectDesc& o : objects_)
            for (const ComponentDesc& c : o.components) {
                // Skips classes without such rules before the location text is built for them.
                if (!hasValueRules(*c.cls)) continue;
                std::string text = out_.file + ": object '" + o.path + "', component '" + c.cls->name + "'";
                checkComponentValues(c, Where::start(text));
            }
    }

    // --- templates -------------------------------------------------------------------

    std::shared_ptr<const SceneDesc> expansion(const std::string& name, const Where& w) {
        // The chain holds the templates being read, outermost first. With A and B on it, a copy of
        // A inside B is reported as "A -> B -> A". The test must come before lookUp: a template
        // still being read is not in the cache yet, so asking for it would parse it again without
        // end.
        auto in = std::find(chain_.begin(), chain_.end(), name);
        if (in != chain_.end()) {
            std::string cycle;
            for (auto it = in; it != chain_.end(); ++it) cycle += *it + " -> ";
            w.key("template").fail("template cycle: " + cycle + name);
        }
        return lookUp(name, w.key("template"));
    }

    std::shared_ptr<const SceneDesc> lookUp(const std::string& name, const Where& w) {
        TemplateLookup t = templates_.findTemplate(name, chain_);
        if (!t.desc) {
            // A missing template is a fault of the place that names it, so the message starts
            // there. Otherwise the text comes from reading the template itself, and the place of
            // use is put behind it.
            if (t.missing) w.fail(t.error);
            fail(t.error + " (used by " + w.str() + ")");
        }
        // Callers use objects[0] without a further test.
        if (t.desc->objects.empty()) w.fail("template '" + name + "' has no objects");
        return t.desc;
    }

    // Appends the template's objects in their order, so object k lands at base + k. With base 5,
    // an object whose parent was 1 now has parent 6. This needs parents to stand before their
    // children, because each path is built from the parent's finished path. The template itself is
    // shared and is not changed.
    int copyTemplate(const SceneDesc& t, int parent, const std::string& rootName) {
        int base = int(objects_.size());
        for (size_t k = 0; k < t.objects.size(); ++k) {
            ObjectDesc& o = objects_.emplace_back(t.objects[k]);
            if (k == 0) {
                o.parent = parent;
                o.name = rootName;
            } else {
                o.parent += base;
            }
            o.path = o.parent >= 0 ? objects_[size_t(o.parent)].path + "/" + o.name : o.name;
            // References inside the template were resolved when it was read, so they only need
            // shifting and are not noted as pending again.
            shiftRefs(o, base);
            keys_.push_back(keyFor(o.parent, o.name));
        }
        return base;
    }

    // Walks three levels: path inside the template, class, field. Each path is matched against the
    // template's own objects, so objects that the copy adds under "children" cannot be addressed.
    void readOverrides(const Json& j, int base, const SceneDesc& t, const std::string& copyText) {
        Where copyAt = Where::start(copyText);
        Where w = copyAt.key("overrides");
        if (!j.is_object()) w.fail("expected an object of paths inside the template, got " + describe(j));
        checkRepeats(j, w, doc_);
        // Paths inside the template, as the template's own references write them.
        std::vector<std::string> inner(t.objects.size());
        for (size_t k = 0; k < t.objects.size(); ++k) {
            int p = t.objects[k].parent;
            // Builds the same keys as keyFor does for a template: a root with child A and
            // grandchild B gives ".", "A" and "A/B". A parent's entry is filled before its
            // children need it.
            inner[k] = k == 0 ? "." : inner[size_t(p)] == "." ? t.objects[k].name : inner[size_t(p)] + "/" + t.objects[k].name;
        }
        for (const auto& [path, classes] : j.items()) {
            std::string text = copyText + ", override '" + path + "'";
            Where wo = Where::start(text);
            std::string_view p = innerPath(path);
            auto it = std::find(inner.begin(), inner.end(), p);
            if (it == inner.end()) wo.fail("template '" + t.name + "' has no object '" + path + "'");
            // Copying kept the order, so the position within the template plus `base` is the
            // copied object.
            int target = base + int(it - inner.begin());
            if (!classes.is_object()) wo.fail("expected an object of classes, got " + describe(classes));
            checkRepeats(classes, wo, doc_);
            for (const auto& [cname, fields] : classes.items()) {
                const ClassInfo* cls = findClass(cname);
                if (!cls) wo.fail("unknown class '" + cname + "'");
                // This reference stays valid through the loop: setting a field may grow a
                // component's values, but adds no component or object.
                auto& comps = objects_[size_t(target)].components;
                // The first component that satisfies the class is taken; with two of the same
                // class the second cannot be reached.
                size_t ci = 0;
                while (ci < comps.size() && !comps[ci].cls->isA(cname)) ++ci;
                if (ci == comps.size())
                    wo.fail("object '" + objects_[size_t(target)].path + "' has no component of class '" + cname + "'");
                std::string ctext = text + ", component '" + cname + "'";
                Where wc = Where::start(ctext);
                if (!fields.is_object()) wc.fail("expected an object of fields, got " + describe(fields));
                checkRepeats(fields, wc, doc_);
                for (const auto& [fname, value] : fields.items()) {
                    // "enabled" belongs to the component itself and not to the fields of its
                    // class, so it is taken out before the field lookup, as in readComponent.
                    if (fname == "enabled") {
                        comps[ci].enabled = readBool(value, wc.key("enabled"));
                        continue;
                    }
                    // Looked up in the component's actual class, which may differ from the class
                    // named in the file.
                    const FieldInfo* f = comps[ci].cls->field(fname);
                    if (!f) wc.fail("unknown field '" + fname + "' (fields: " + fieldNames(*comps[ci].cls) + ")");
                    setField(target, int(ci), *f, value, wc.field(fname));
                }
            }
        }
    }

    // A path inside a template: "." is the root, "./A" is "A".
    static std::string_view innerPath(std::string_view p) {
        // The length test leaves "." and a bare "./" as they are. The result is a view into the
        // caller's string, which must outlive it.
        if (p.size() > 2 && p.substr(0, 2) == "./") p.remove_prefix(2);
        return p;
    }

    // --- components ------------------------------------------------------------------

    void readComponent(const Json& j, int index, const std::string& objectText, const Where& slot) {
        if (!j.is_object()) slot.fail("expected a component {\"class\": ...}, got " + describe(j));
        auto classIt = j.find("class");
        if (classIt == j.end()) slot.fail("a component needs a \"class\"");
        std::string cname = readText(*classIt, slot.key("class"));
        // Refused with a hint before the class lookup, because every object has its position,
        // rotation and scale as keys of its own.
        if (cname == "Transform") slot.fail("Transform is implicit; use position/rotation/scale");
        const ClassInfo* cls = findClass(cname);
        if (!cls) slot.fail("unknown class '" + cname + "'");
        std::string text = objectText + ", component '" + cname + "'";
        Where w = Where::start(text);
        // Only repeats are checked here: the permitted keys depend on the class, and the field
        // lookup below refuses unknown ones.
        checkRepeats(j, w, doc_);
        auto& comps = objects_[size_t(index)].components;
        // The component is addressed by index from here on, since setField and the pending
        // references need its number.
        int ci = int(comps.size());
        comps.emplace_back().cls = cls;
        for (const auto& [k, v] : j.items()) {
            if (k == "class") continue;
            if (k == "enabled") {
                objects_[size_t(index)].components[size_t(ci)].enabled = readBool(v, w.key("enabled"));
                continue;
            }
            const FieldInfo* f = cls->field(k);
            if (!f) w.fail("unknown field '" + k + "' (fields: " + fieldNames(*cls) + ")");
            setField(index, ci, *f, v, w.field(k));
        }
    }

    // Sets a field's value, replacing an earlier one (template values under overrides).
    void setField(int object, int comp, const FieldInfo& f, const Json& v, const Where& w) {
        auto& values = objects_[size_t(object)].components[size_t(comp)].values;
        size_t vi = 0;
        while (vi < values.size() && values[vi].field != &f) ++vi;
        // The position is fixed before reading, because a pending reference records it. For a new
        // field it equals the current size, which is where push_back puts the value; reading a
        // value must therefore not add others.
        FieldData data = readValue(f, v, w, {object, comp, int(vi), -1, false, {}, {}, {}});
        checkFieldValue(f, data, w);
        auto& slot = objects_[size_t(object)].components[size_t(comp)].values;
        if (vi == slot.size()) slot.push_back({&f, std::move(data)});
        else slot[vi].data = std::move(data);
    }

    FieldData readValue(const FieldInfo& f, const Json& v, const Where& w, Pending at) {
        switch (f.kind) {
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
                return readRef(f, v, w, at);
            case FieldKind::ObjectRefArray:
            case FieldKind::ComponentRefArray: {
                if (!v.is_array()) w.fail(std::string("expected ") + fieldKindName(f.kind) + ", got " + describe(v));
                // Sized in advance so that resolve() can write each target by its element index. A
                // null element keeps its empty target.
                std::vector<RefTarget> out(v.size());
                for (size_t i = 0; i < v.size(); ++i) {
                    at.element = int(i);
                    out[i] = readRef(f, v[i], w.at(i), at);
                }
                return out;
            }
            case FieldKind::Bindings:
                return readBindings(v, w, at);
            default:
                return readPlainValue(f.kind, v, w, doc_);
        }
    }

    // Accepts three forms. Null gives an empty target, a path gives an empty target that resolve()
    // fills in later, and {"template": NAME} gives the template's name at once.
    RefTarget readRef(const FieldInfo& f, const Json& v, const Where& w, Pending at) {
        // Without a reference description the target class is "Object", which anyObject accepts
        // for any object.
        std::string target = f.ref ? f.ref->targetClass() : std::string("Object");
        if (v.is_null()) return {};
        if (v.is_string()) {
            if (v.get_ref<const std::string&>().empty()) w.fail("empty path (null means none)");
            at.path = v.get<std::string>();
            at.targetClass = std::move(target);
            at.where = w.str();
            pending_.push_back(std::move(at));
            return {};
        }
        if (v.is_object() && v.contains("template")) {
            checkObject(v, {"template"}, w, doc_);
            Where wt = w.key("template");
            std::string name = readText(v["template"], wt);
            // A template may name itself (or one that is reading it) as a copy source.
            if (std::find(chain_.begin(), chain_.end(), name) == chain_.end()) {
                // Loading the template now brings its faults to light with this file. For a name
                // on the chain this is skipped: that template is not finished, so its root cannot
                // be examined, and loading it would start it over.
                auto t = lookUp(name, wt);
                if (!anyObject(target) && !hasComponent(t->objects[0], target))
                    wt.fail("the root of template '" + name + "' has no component of class '" + target + "'");
            }
            RefTarget r;
            r.templateName = std::move(name);
            return r;
        }
        w.fail("expected a path, null or {\"template\": NAME}, got " + describe(v));
    }

    // Reads class, operation and argument at once and leaves the target to resolve(), which also
    // checks that the object has a component of the named class.
    std::vector<BindingDesc> readBindings(const Json& v, const Where& w, Pending at) {
        if (!v.is_array()) w.fail("expected an array of bindings, got " + describe(v));
        std::vector<BindingDesc> out(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const Json& b = v[i];
            Where wb = w.at(i);
            checkObject(b, {"target", "call", "arg"}, wb, doc_);
            auto targetIt = b.find("target");
            if (targetIt == b.end()) wb.fail("a binding needs a \"target\" path");
            auto callIt = b.find("call");
            if (callIt == b.end()) wb.fail("a binding needs a \"call\": \"Class.Operation\"");
            Where wc = wb.key("call");
            std::string call = readText(*callIt, wc);
            // Splits at the last dot: "Menu.Open" gives class "Menu" and operation "Open". Text
            // without a dot, or with nothing on one side of it, is refused.
            size_t dot = call.rfind('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
                wc.fail("expected \"Class.Operation\", got " + describe(*callIt));
            BindingDesc& d = out[i];
            d.className = call.substr(0, dot);
            d.operation = call.substr(dot + 1);
            const ClassInfo* cls = findClass(d.className);
            if (!cls) wc.fail("unknown class '" + d.className + "'");
            const OpInfo* op = cls->op(d.operation);
            if (!op) wc.fail("class '" + d.className + "' has no operation '" + d.operation + "' (operations: " + opNames(*cls) + ")");
            d.argument = readArgument(b, *op, call, wb);

            Where wt = wb.key("target");
            at.path = readText(*targetIt, wt);
            if (at.path.empty()) wt.fail("empty path");
            at.element = int(i);
            at.binding = true;
            at.targetClass = d.className;
            at.where = wt.str();
            // Copied rather than moved, because the next binding reuses `at` for its object,
            // component and value numbers.
            pending_.push_back(at);
        }
        return out;
    }

    Value readArgument(const Json& b, const OpInfo& op, const std::string& call, const Where& wb) {
        auto it = b.find("arg");
        // An explicit null counts as no argument.
        bool none = it == b.end() || it->is_null();
        if (op.arg == ArgKind::None) {
            if (!none) wb.key("arg").fail("operation '" + call + "' takes no argument, got " + describe(*it));
            return {};
        }
        // A float operation bound to a slider gets the slider's value, so it may go without.
        if (none && op.arg == ArgKind::Float) return {};
        if (none) wb.fail("operation '" + call + "' takes " + argKindName(op.arg) + " argument; \"arg\" is missing");
        Where wa = wb.key("arg");
        // Throws through wa.fail, so the reads after each type test below run only on a value of
        // the right kind.
        auto wrong = [&] {
            wa.fail("operation '" + call + "' takes " + argKindName(op.arg) + " argument, got " + describe(*it));
        };
        switch (op.arg) {
            case ArgKind::Bool:
                if (!it->is_boolean()) wrong();
                return it->get<bool>();
            case ArgKind::Int:
                if (!it->is_number()) wrong();
                // The test above lets any number through; readInt then refuses one with a
                // fraction, such as 2.5.
                return readInt(*it, wa);
            case ArgKind::Float:
                if (!it->is_number()) wrong();
                return readFloat(*it, wa);
            case ArgKind::Text:
                if (!it->is_string()) wrong();
                return it->get<std::string>();
            case ArgKind::None: break;
        }
        return {};
    }

    // --- references ------------------------------------------------------------------

    void resolve() {
        // The map's keys are views into the strings of keys_, so no object may be added while it
        // is in use.
        std::unordered_map<std::string_view, int> byPath;
        byPath.reserve(keys_.size());
        for (size_t i = 0; i < keys_.size(); ++i) byPath.emplace(keys_[i], int(i));   // first wins
        // By now all objects and components exist, so a path may point forward and a component
        // required of the target may have been listed after the reference.
        for (const Pending& p : pending_) {
            std::string_view path = p.path;
            if (template_) path = innerPath(path);
            else if (path.size() > 1 && path[0] == '/') path.remove_prefix(1);
            auto it = byPath.find(path);
            if (it == byPath.end())
                fail(p.where + ": '" + p.path + "' names no object" +
                     (template_ ? " (paths in a template start below its root; \".\" is the root)" : ""));
            const ObjectDesc& target = objects_[size_t(it->second)];
            if (!anyObject(p.targetClass) && !hasComponent(target, p.targetClass))
                fail(p.where + ": '" + p.path + "' has no component of class '" + p.targetClass + "'");
            RefTarget r;
            r.object = it->second;
            write(p, r);
        }
    }

    // Puts a resolved target into the slot its reference came from. Indices and stored type are
    // tested first, and a slot that no longer matches is left alone.
    void write(const Pending& p, const RefTarget& r) {
        auto& values = objects_[size_t(p.object)].components[size_t(p.component)].values;
        if (size_t(p.value) >= values.size()) return;
        FieldData& data = values[size_t(p.value)].data;
        // A later override of the same field may have replaced the value.
        if (p.binding) {
            if (auto* b = std::get_if<std::vector<BindingDesc>>(&data); b && size_t(p.element) < b->size())
                (*b)[size_t(p.element)].target = r;
        } else if (p.element < 0) {
            if (auto* s = std::get_if<RefTarget>(&data)) *s = r;
        } else if (auto* a = std::get_if<std::vector<RefTarget>>(&data); a && size_t(p.element) < a->size()) {
            (*a)[size_t(p.element)] = r;
        }
    }

    const Document& doc_;
    SceneDesc& out_;
    std::vector<ObjectDesc>& objects_;
    bool template_;
    TemplateSource& templates_;
    // Shared with the code that reads templates, which adds and removes names; the builder only
    // searches it and passes it on.
    std::vector<std::string>& chain_;
    std::vector<std::string> keys_;   // per object: the path references use
    std::vector<Pending> pending_;
};

}  // namespace

// `out.file` must be set beforehand, as messages begin with it. When a fault is thrown, `out` may
// be partly filled and has to be discarded.
void buildScene(const Document& doc, SceneDesc& out, TemplateSource& templates, std::vector<std::string>& chain,
                const std::function<void(size_t, size_t)>& rootRead) {
    Builder(doc, out, false, templates, chain).readScene(rootRead);
}

// The template's own name must already be on `chain`, or a template that copies itself would not
// be recognised as a cycle.
void buildTemplate(const Document& doc, SceneDesc& out, TemplateSource& templates,
                   std::vector<std::string>& chain) {
    Builder(doc, out, true, templates, chain).readTemplateRoot();
}

}  // namespace eng::json
