// The ranges of the host classes' numeric fields: every field has one, the classes'
// own defaults lie inside, and the reader holds every file to them (just outside a bound
// is refused, a closed bound itself is taken).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/json/field_ranges.h"
#include "scene_files.h"

namespace {

using eng::FieldKind;
using eng::json::FieldRange;

// The kinds whose values are plain numbers, alone or in a vector or array. A kind added here also
// needs a branch in numbersOf and in sceneWith: numbersOf returns nothing for a kind it does not
// know, and then no default is checked.
bool numeric(FieldKind k) {
    return k == FieldKind::Int || k == FieldKind::Float || k == FieldKind::Vec2 || k == FieldKind::Vec3 ||
           k == FieldKind::IntArray || k == FieldKind::FloatArray;
}

// Int kinds must be written without a fraction, as the reader refuses a number such as 2.5 for
// them.
bool integral(FieldKind k) { return k == FieldKind::Int || k == FieldKind::IntArray; }

// Gives a pointer into the class's own field list, or null when no field has that name. The first
// test asserts that every range finds its field.
const eng::FieldInfo* ownField(const eng::ClassInfo& c, const std::string& name) {
    for (const auto& f : c.fields)
        if (f.name == name) return &f;
    return nullptr;
}

// The core classes register when the first world or reader asks for them.
struct HostFieldRanges : ::testing::Test {
    // gtest builds a new fixture for each test, so this runs before every body. The first test
    // needs it: it walks the classes without making a world or a reader.
    HostFieldRanges() { eng::registerCoreClasses(); }
};

// Checks both directions: each numeric host field has a range, and each range names a numeric
// field that a host class registers. A renamed field therefore fails twice, once for the missing
// range and once for the leftover one.
TEST_F(HostFieldRanges, EveryNumericFieldOfAHostClassHasOne) {
    int hostClasses = 0;
    for (const eng::ClassInfo* c : eng::allClasses()) {
        // Script classes are passed over; their numbers have no ranges.
        if (!c->builtIn) continue;
        ++hostClasses;
        for (const auto& f : c->fields) {
            if (numeric(f.kind)) {
                EXPECT_NE(eng::json::rangeOf(c->name, f.name), nullptr) << c->name << "." << f.name << " has no range";
            }
        }
    }
    // Guards against an empty pass: with few or no host classes registered, the loop above would
    // have nothing to complain about.
    EXPECT_GT(hostClasses, 10) << "the physics and widget classes are linked in";
    for (const FieldRange& r : eng::json::hostFieldRanges()) {
        const eng::ClassInfo* c = eng::findClass(r.className);
        // ASSERT, not EXPECT, because the next line dereferences the class.
        ASSERT_TRUE(c && c->builtIn) << r.className;
        const eng::FieldInfo* f = ownField(*c, r.field);
        ASSERT_TRUE(f) << r.className << " registers no field " << r.field;
        EXPECT_TRUE(numeric(f->kind)) << r.className << "." << r.field;
    }
}

// The numbers of field `f` of a default-made component.
std::vector<double> numbersOf(const eng::FieldInfo& f, eng::Component& c) {
    // An untyped address, so each cast below must match the type the field's kind stands for.
    void* p = f.address(&c);
    switch (f.kind) {
        case FieldKind::Int: return {double(*static_cast<int*>(p))};
        case FieldKind::Float: return {double(*static_cast<float*>(p))};
        case FieldKind::Vec2: {
            auto v = *static_cast<eng::Vec2*>(p);
            return {v.x, v.y};
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<eng::Vec3*>(p);
            return {v.x, v.y, v.z};
        }
        case FieldKind::IntArray: {
            auto& v = *static_cast<std::vector<int>*>(p);
            // Iterators do not convert to double, so the braces pick the iterator-pair
            // constructor, which widens every element. An empty array gives no numbers and so
            // passes any range.
            return {v.begin(), v.end()};
        }
        case FieldKind::FloatArray: {
            auto& v = *static_cast<std::vector<float>*>(p);
            return {v.begin(), v.end()};
        }
        default: return {};
    }
}

TEST_F(HostFieldRanges, TheClassesDefaultsLieInside) {
    for (const FieldRange& r : eng::json::hostFieldRanges()) {
        const eng::ClassInfo* c = eng::findClass(r.className);
        ASSERT_TRUE(c);
        auto made = c->make();
        for (double v : numbersOf(*ownField(*c, r.field), *made))
            EXPECT_TRUE(r.range.contains(v)) << r.className << "." << r.field << " defaults to " << v
                                             << ", outside: " << r.range.text();
    }
}

// A scene whose object 'A' carries one component of `cls` with `field` set to `v`
// (every element of a vector or a one-element array).
std::string sceneWith(const FieldRange& r, FieldKind kind, double v) {
    // A bound is held as a double; for int kinds it goes through long long so that the text has no
    // decimal point or exponent.
    std::string n = integral(kind) ? std::to_string(static_cast<long long>(v)) : eng::json::numberText(v);
    std::string value = kind == FieldKind::Vec2                                          ? "[" + n + ", " + n + "]"
                        : kind == FieldKind::Vec3                                        ? "[" + n + ", " + n + ", " + n + "]"
                        : kind == FieldKind::IntArray || kind == FieldKind::FloatArray ? "[" + n + "]"
                                                                                         : n;
    // For RigidBody, mass and 0 the text is {"objects": [{"name": "A", "components": [{"class":
    // "RigidBody", "mass": 0}]}]}.
    return std::string(R"({"objects": [{"name": "A", "components": [{"class": ")") + r.className + R"(", ")" +
           r.field + R"(": )" + value + "}]}]}";
}

TEST_F(HostFieldRanges, TheReaderRefusesJustOutsideABoundAndTakesAClosedOne) {
    ScratchContent content;
    auto reader = eng::createJsonSceneReader(content.root());
    int files = 0;
    auto read = [&](const std::string& text, std::string& error) {
        // A new name for each text, r0, r1 and so on, so a reader that remembers a file cannot
        // answer with an earlier one.
        std::string name = "r" + std::to_string(files++);
        content.write("scenes/" + name + ".json", text);
        return reader->readScene(name, error) != nullptr;
    };
    for (const FieldRange& r : eng::json::hostFieldRanges()) {
        FieldKind kind = ownField(*eng::findClass(r.className), r.field)->kind;
        const eng::json::Range& g = r.range;
        // Stops after the field's closing quote, so it also matches the message for an element,
        // such as field 'size'[1].
        std::string where = std::string("object 'A', component '") + r.className + "', field '" + r.field + "'";
        struct Bound {
            double at;
            bool open;
            double outward;
        };
        for (Bound b : {Bound{g.lo, g.openLo, -1}, Bound{g.hi, g.openHi, +1}}) {
            // An infinite bound has no outside to test.
            if (std::isinf(b.at)) continue;
            SCOPED_TRACE(std::string(r.className) + "." + r.field + " at " + eng::json::numberText(b.at));
            // An open bound is itself outside. A closed one is left by at least 1, which changes
            // an int too, or by its own size when that is larger, so the step is not lost in float
            // rounding: a lower bound of 0 gives -1, an upper bound of 1000 gives 2000.
            double outside = b.open ? b.at : b.at + b.outward * std::max(1.0, std::fabs(b.at));
            std::string error;
            EXPECT_FALSE(read(sceneWith(r, kind, outside), error));
            EXPECT_NE(error.find(where), std::string::npos) << error;
            EXPECT_NE(error.find("out of range"), std::string::npos) << error;
            if (!b.open) {
                EXPECT_TRUE(read(sceneWith(r, kind, b.at), error)) << error;
            }
        }
    }
}

// The values sit near the edges of their types: -3e38 is just inside the float range of about
// 3.4e38, and -2147483648 is the smallest 32-bit int.
TEST_F(HostFieldRanges, ScriptFieldsTakeAnyFiniteNumber) {
    ScratchContent content;
    content.write("scenes/case.json",
                  R"({"objects": [{"name": "A", "components": [{"class": "Everything", "speed": -3e38, "count": -2147483648, "target": [0, -1e30, 1e30]}]}]})");
    std::string error;
    auto desc = eng::createJsonSceneReader(content.root())->readScene("case", error);
    ASSERT_TRUE(desc) << error;
    EXPECT_FLOAT_EQ(get<float>(valueOf(componentOf(*desc, "A", "Everything"), "speed")), -3e38f);
}

}  // namespace
