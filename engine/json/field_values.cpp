/*
 * Turns parsed JSON into typed field values. readPlainValue picks a reader by FieldKind, and the
 * composite readers (vectors, arrays, colours, meshes) are built from the scalar ones. Each reader
 * gets a Where naming its place in the file and narrows it with at() or key() before going deeper,
 * so a fault names the exact element. Where::fail does not return, so code after a check relies on
 * what was checked. Ranges are applied here only to mesh values, colours and pixel rectangles;
 * those of other host fields are in field_ranges.
 */
#include "engine/json/field_values.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/json/field_ranges.h"
#include "engine/ui.h"

namespace eng::json {

namespace {

std::string listOf(std::initializer_list<std::string_view> names) {
    std::string s;
    for (std::string_view n : names) {
        if (!s.empty()) s += ", ";
        s += n;
    }
    return s;
}

// `out` must have room for n floats. The length is checked before the first write, so an array
// that is too short or too long is refused whole.
void expectNumbers(const Json& v, size_t n, const Where& w, const char* expected, float* out) {
    if (!v.is_array() || v.size() != n) w.fail(std::string("expected ") + expected + ", got " + describe(v));
    for (size_t i = 0; i < n; ++i) out[i] = readFloat(v[i], w.at(i));
}

// `read` is called with an element and its place, so a scalar or vector reader can be passed as it
// is. An empty array gives an empty vector.
template <class T, class Read>
std::vector<T> readArray(const Json& v, const Where& w, FieldKind kind, Read read) {
    if (!v.is_array()) w.fail(std::string("expected ") + fieldKindName(kind) + ", got " + describe(v));
    std::vector<T> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) out.push_back(read(v[i], w.at(i)));
    return out;
}

// Returns -1 for a character that is no hex digit; readColor tests for that.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// --- meshes ----------------------------------------------------------------------------

enum MeshKey : unsigned {
    // One bit a key, so that the keys a shape takes fit in one mask and a single key can still be
    // a switch case.
    kSize = 1u << 0, kRadius = 1u << 1, kRadius2 = 1u << 2, kHeight = 1u << 3,
    kSegments = 1u << 4, kResolution = 1u << 5, kBase = 1u << 6, kHills = 1u << 7,
    kMarkings = 1u << 8,
};

struct MeshKeyName {
    const char* name;
    MeshKey key;
};
// A key missing here is refused as unknown, so a new one needs an entry as well as its bit, its
// shapes in keysOf and a case in readMesh. Messages list the keys in this order.
constexpr MeshKeyName kMeshKeys[] = {
    {"size", kSize},         {"radius", kRadius},         {"radius2", kRadius2},
    {"height", kHeight},     {"segments", kSegments},     {"resolution", kResolution},
    {"base", kBase},         {"hills", kHills},           {"markings", kMarkings},
};

// The keys each shape reads (engine/mesh.h).
unsigned keysOf(MeshDesc::Shape s) {
    using S = MeshDesc::Shape;
    switch (s) {
        case S::None: return 0;
        case S::Box: case S::Wedge: case S::Plane: return kSize;
        case S::Sphere: return kRadius | kSegments;
        case S::Cylinder: case S::Capsule: return kRadius | kHeight | kSegments;
        case S::Cone: return kRadius | kRadius2 | kHeight | kSegments;
        case S::Torus: return kRadius | kRadius2 | kSegments;
        case S::Terrain: return kSize | kResolution | kBase | kHills;
        case S::Runway: return kSize | kMarkings;
    }
    return 0;
}

// Lists the keys of a mask for messages: kRadius | kSegments gives "radius, segments", ~0u gives
// the whole table.
std::string keyNames(unsigned mask) {
    std::string s;
    for (const auto& k : kMeshKeys)
        if (mask & k.key) {
            if (!s.empty()) s += ", ";
            s += k.name;
        }
    return s.empty() ? "no other keys" : s;
}

// Bounds on the mesh sizes a file may ask for: a sphere of 256 segments is already finer
// than anything drawn, and a bigger count would build a mesh that does not fit in memory.
// Fewer than 3 segments (or no terrain cell) is no solid at all.
constexpr Range kSegmentsRange = within(3, 256);
constexpr Range kResolutionRange = within(1, 512);
// Radii and heights of round shapes; a cone may end in a point, and a torus without a
// tube radius takes a quarter of its ring's.
constexpr Range kLength = aboveUpTo(0, kMaxExtent);
constexpr Range kLengthOrZero = within(0, kMaxExtent);
// Positions and heights inside a terrain.
constexpr Range kOffset = within(-kMaxExtent, kMaxExtent);

// A count must be a whole number before its range is looked at: 2.5 segments fail in readInt, 2
// segments fail against 3..256.
int readCount(const Json& v, const Where& w, const Range& r) {
    int n = readInt(v, w);
    checkInRange(n, r, w);
    return n;
}

// The range is tested on the rounded float, which is the value that gets stored.
float readLength(const Json& v, const Where& w, const Range& r) {
    float f = readFloat(v, w);
    checkInRange(f, r, w);
    return f;
}

// Boxes and wedges are solid along every axis; planes, terrains and runways need an area
// (a runway may be a flat strip, and the others ignore y).
Vec3 readMeshSize(const Json& v, const Where& w, MeshDesc::Shape shape) {
    // With y = 0, [10, 0, 10] passes for a plane but fails at element 1 for a box.
    Vec3 s = readVec3(v, w);
    bool solid = shape == MeshDesc::Shape::Box || shape == MeshDesc::Shape::Wedge;
    checkInRange(s.x, kLength, w.at(0));
    checkInRange(s.y, solid ? kLength : kLengthOrZero, w.at(1));
    checkInRange(s.z, kLength, w.at(2));
    return s;
}

// Keys may come in any order, and those left out keep Hill's defaults.
Hill readHill(const Json& v, const Where& w, const Document& doc) {
    checkObject(v, {"x", "z", "height", "radius"}, w, doc);
    Hill h;
    for (const auto& [k, val] : v.items()) {
        Where kw = w.key(k);
        // x, z and height may be negative, down to -kMaxExtent; a radius must be above 0.
        float f = readLength(val, kw, k == "radius" ? kLength : kOffset);
        if (k == "x") h.x = f;
        else if (k == "z") h.z = f;
        else if (k == "height") h.height = f;
        else h.radius = f;
    }
    return h;
}

}  // namespace

std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number " + v.dump();
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) {
                // s[cut] is the first byte dropped. While it is a UTF-8 continuation byte
                // (10xxxxxx) the cut moves back, so no character is split: with a two-byte
                // character at 36 and 37, cut goes from 37 to 36 and the whole character is left
                // out. With the dots the text is at most 40 bytes.
                size_t cut = 37;
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
                s = s.substr(0, cut) + "...";
            }
            // dump adds quotes and escapes. The replace handler matters for invalid UTF-8, on
            // which the default one throws and would hide the fault being reported.
            return "text " + Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::array:
            return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

void checkRepeats(const Json& v, const Where& w, const Document& doc) {
    // A parsed object holds one value per key, so a repeat cannot be seen in `v` itself; the
    // Document is asked instead.
    if (const std::string* k = doc.repeatedKey(v)) w.fail("key '" + *k + "' appears twice");
}

// Refuses keys outside `allowed`, but does not require any of them: a caller that needs a key must
// look for it. `what` is the word for a key in the message.
void checkObject(const Json& v, std::initializer_list<std::string_view> allowed, const Where& w,
                 const Document& doc, const char* what) {
    if (!v.is_object()) w.fail("expected an object, got " + describe(v));
    checkRepeats(v, w, doc);
    for (const auto& [k, val] : v.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == k;
        if (!known) w.fail(std::string("unknown ") + what + " '" + k + "' (allowed: " + listOf(allowed) + ")");
    }
}

// Numbers are not converted: 0 or 1 fails here.
bool readBool(const Json& v, const Where& w) {
    if (!v.is_boolean()) w.fail("expected bool, got " + describe(v));
    return v.get<bool>();
}

int readInt(const Json& v, const Where& w) {
    // Unsigned comes first because is_number_integer is true for unsigned numbers too. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range test below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > uint64_t(INT_MAX)) w.fail(describe(v) + " is out of the int range");
        return int(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) w.fail(describe(v) + " is out of the int range");
        return int(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole numbers written as floats are accepted: 1e3 gives 1000, while 2.5 falls through to
        // the failure. The bounds are tested before the cast, since casting a double outside int's
        // range is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= double(INT_MIN) && d <= double(INT_MAX)) return int(d);
    }
    w.fail("expected int (a whole number), got " + describe(v));
}

float readFloat(const Json& v, const Where& w) {
    if (!v.is_number()) w.fail("expected float, got " + describe(v));
    // Narrowed before the test, so that a number finite as a double but too large for a float,
    // such as 1e39, is caught as infinity.
    float f = float(v.get<double>());
    if (!std::isfinite(f)) w.fail(describe(v) + " is out of the float range");
    return f;
}

std::string readText(const Json& v, const Where& w) {
    if (!v.is_string()) w.fail("expected text, got " + describe(v));
    return v.get<std::string>();
}

Vec2 readVec2(const Json& v, const Where& w) {
    float f[2];
    expectNumbers(v, 2, w, "2D vector [x, y]", f);
    return {f[0], f[1]};
}

Vec3 readVec3(const Json& v, const Where& w) {
    float f[3];
    expectNumbers(v, 3, w, "3D vector [x, y, z]", f);
    return {f[0], f[1], f[2]};
}

// [x, y, width, height] in whole pixels, the size not negative.
PixelRect readPixelRect(const Json& v, const Where& w) {
    if (!v.is_array() || v.size() != 4) w.fail("expected a pixel rectangle [x, y, width, height], got " + describe(v));
    int n[4];
    for (size_t i = 0; i < 4; ++i) n[i] = readInt(v[i], w.at(i));
    // x and y may be negative, and a size of 0 passes.
    if (n[2] < 0 || n[3] < 0) w.fail("a pixel rectangle's width and height are at least 0");
    return {n[0], n[1], n[2], n[3]};
}

// Takes three angles, not a quaternion's four components; fromEuler makes the quaternion.
Quat readRotation(const Json& v, const Where& w) {
    float f[3];
    expectNumbers(v, 3, w, "rotation [x, y, z] in degrees", f);
    return fromEuler(Vec3{f[0], f[1], f[2]});
}

Color readColor(const Json& v, const Where& w) {
    static const char* expected = "expected colour [r, g, b], [r, g, b, a] or \"#rrggbb\" / \"#rrggbbaa\", got ";
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The length test leaves three or four whole pairs after '#', so s[i + 1] below stays
        // inside the text.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 1; ok && i < s.size(); i += 2) {
            int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            ok = hi >= 0 && lo >= 0;
            // "#ff8000" gives 255/255 = 1 at i = 1, 128/255 = 0.502 at i = 3 and 0 at i = 5; alpha
            // keeps its 1.
            if (ok) c[(i - 1) / 2] = float(hi * 16 + lo) / 255.f;
        }
        if (!ok) w.fail(expected + describe(v));
        return {c[0], c[1], c[2], c[3]};
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) w.fail(expected + describe(v));
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        c[i] = readFloat(v[i], w.at(i));
        // Array components are fractions and are not rescaled: 255 is refused, not read as full.
        if (c[i] < 0 || c[i] > 1) w.at(i).fail("colour component " + v[i].dump() + " is outside 0..1");
    }
    return {c[0], c[1], c[2], c[3]};
}

// Null gives a default MeshDesc, and keys left out keep its defaults.
MeshDesc readMesh(const Json& v, const Where& w, const Document& doc) {
    MeshDesc m;
    if (v.is_null()) return m;
    if (!v.is_object()) w.fail("expected mesh {\"shape\": ...}, got " + describe(v));
    checkRepeats(v, w, doc);
    // The shape is read ahead of the loop, wherever it stands in the object, because it decides
    // which keys are allowed and how a size is checked.
    auto shapeIt = v.find("shape");
    if (shapeIt == v.end()) w.fail("a mesh needs a \"shape\"");
    std::string shape = readText(*shapeIt, w.key("shape"));
    if (!shapeFromName(shape, m.shape))
        w.key("shape").fail("unknown mesh shape '" + shape +
                            "' (shapes: box, sphere, cylinder, cone, capsule, torus, plane, terrain, runway, wedge)");
    unsigned takes = keysOf(m.shape);
    for (const auto& [k, val] : v.items()) {
        if (k == "shape") continue;
        // 0 is no key's bit, so it marks a name not found in the table.
        unsigned key = 0;
        for (const auto& e : kMeshKeys)
            if (k == e.name) key = e.key;
        if (!key) w.fail("unknown mesh key '" + k + "' (mesh keys: shape, " + keyNames(~0u) + ")");
        // A known key on the wrong shape gets its own message: "height" on a sphere is 8 against a
        // mask of 2 | 16, which share no bit.
        if (!(takes & key))
            w.fail("mesh key '" + k + "' does not apply to shape '" + shape + "' (it takes: " + keyNames(takes) + ")");
        Where kw = w.key(k);
        switch (key) {
            case kSize: m.size = readMeshSize(val, kw, m.shape); break;
            case kRadius: m.radius = readLength(val, kw, kLength); break;
            case kRadius2: m.radius2 = readLength(val, kw, kLengthOrZero); break;
            case kHeight: m.height = readLength(val, kw, kLength); break;
            case kSegments: m.segments = readCount(val, kw, kSegmentsRange); break;
            case kResolution: m.resolution = readCount(val, kw, kResolutionRange); break;
            case kBase: m.base = readLength(val, kw, kOffset); break;
            case kMarkings: m.markings = readColor(val, kw); break;
            case kHills:
                if (!val.is_array()) kw.fail("expected an array of hills, got " + describe(val));
                for (size_t i = 0; i < val.size(); ++i) m.hills.push_back(readHill(val[i], kw.at(i), doc));
                break;
            default: break;
        }
    }
    return m;
}

// Returns the name, not the flag's value; the lookup only proves that it names a known bool. Empty
// text passes without a lookup.
std::string readSharedFlag(const Json& v, const Where& w) {
    std::string key = readText(v, w);
    if (key.empty()) return key;
    SharedFlagLookup found = findSharedFlag(key);
    if (!found.known) w.fail("unknown class-wide value '" + key + "' (write it \"Class.value\")");
    if (!found.flag) w.fail("class-wide value '" + key + "' is not a bool");
    return key;
}

FieldData readPlainValue(FieldKind kind, const Json& v, const Where& w, const Document& doc) {
    switch (kind) {
        case FieldKind::Bool: return readBool(v, w);
        case FieldKind::Int: return readInt(v, w);
        case FieldKind::Float: return readFloat(v, w);
        case FieldKind::Text: return readText(v, w);
        case FieldKind::OptText:
            // Null becomes monostate, which keeps "no text" distinct from empty text.
            if (v.is_null()) return std::monostate{};
            if (!v.is_string()) w.fail("expected text or null, got " + describe(v));
            return v.get<std::string>();
        case FieldKind::Vec2: return readVec2(v, w);
        case FieldKind::Vec3: return readVec3(v, w);
        case FieldKind::Color: return readColor(v, w);
        case FieldKind::Quat: return readRotation(v, w);
        case FieldKind::BoolArray: return readArray<bool>(v, w, kind, readBool);
        case FieldKind::IntArray: return readArray<int>(v, w, kind, readInt);
        case FieldKind::FloatArray: return readArray<float>(v, w, kind, readFloat);
        case FieldKind::TextArray: return readArray<std::string>(v, w, kind, readText);
        case FieldKind::Vec3Array: return readArray<Vec3>(v, w, kind, readVec3);
        case FieldKind::PixelRectArray: return readArray<PixelRect>(v, w, kind, readPixelRect);
        case FieldKind::Mesh: return readMesh(v, w, doc);
        // This yields a string, as Text does, so only the field's kind tells the two apart.
        case FieldKind::SharedFlag: return readSharedFlag(v, w);
        default: break;
    }
    // Kinds without a case above end here, so a new plain kind needs its own case.
    w.fail(std::string("a ") + fieldKindName(kind) + " is not a plain value");
}

}  // namespace eng::json
