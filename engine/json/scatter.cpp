/*
 * Turns a "scatter" object into a checked specification and then into points on the ground.
 * readScatter validates keys and ranges, and scatterPoints relies on that: a count of 1 to 1000,
 * rectangles with positive sides and a spacing of zero or more. Candidates come from a seeded
 * generator and those that fit are kept, so the result depends on the number and order of draws as
 * much as on the seed. Adding, dropping or reordering a draw moves the copies in existing scenes.
 */
#include "engine/json/scatter.h"

#include <random>

#include "engine/json/field_ranges.h"
#include "engine/json/field_values.h"

namespace eng::json {

namespace {

// A scatter is a patch of scenery; this bounds what one typo can build (as rows do).
constexpr int kMaxScatter = 1000;
// Draws per copy before the area counts as too crowded.
constexpr int kTriesPerCopy = 40;
// A keep-clear or area corner past this is a typo, not a place.
constexpr float kMaxCoordinate = 100000;

// The corners are read as Vec2, whose y here holds the ground's z.
GroundRect readRect(const Json& v, const Where& w) {
    if (!v.is_array() || v.size() != 2)
        w.fail("expected a rectangle [[x0, z0], [x1, z1]], got " + describe(v));
    Vec2 a = readVec2(v[0], w.at(0)), b = readVec2(v[1], w.at(1));
    const float corners[] = {a.x, a.y, b.x, b.y};
    for (float c : corners)
        if (c < -kMaxCoordinate || c > kMaxCoordinate)
            w.fail("a corner lies beyond " + numberText(kMaxCoordinate) + " units");
    // Strict on both axes, so a rectangle has a width and a depth above zero.
    if (!(a.x < b.x) || !(a.y < b.y))
        w.fail("the first corner must lie below the second on both x and z, got [" + numberText(a.x) + ", " +
               numberText(a.y) + "] and [" + numberText(b.x) + ", " + numberText(b.y) + "]");
    return {a.x, a.y, b.x, b.y};
}

// Platform-independent draws: the standard fixes mt19937's sequence, not the
// distributions', so the mapping to [0, 1) is ours.
struct Draws {
    std::mt19937 gen;
    explicit Draws(int seed) : gen(uint32_t(seed)) {}
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24: 0x80000000 gives
    // 0.5 and the largest draw 16777215/16777216. Converting all 32 bits could round up to 1.
    float unit() { return float(gen() >> 8) * (1.0f / 16777216.0f); }
};

}  // namespace

ScatterSpec readScatter(const Json& j, const Where& w, const Document& doc) {
    checkObject(j, {"count", "area", "seed", "minSpacing", "keepClear", "onTerrain", "randomYaw"}, w, doc);
    ScatterSpec s;
    // Tested before the lookups below, since operator[] on a const object requires the key to
    // exist.
    for (const char* required : {"count", "area", "seed"})
        if (!j.contains(required)) w.fail(std::string("missing \"") + required + "\"");
    Where wc = w.key("count");
    s.count = readInt(j["count"], wc);
    if (s.count < 1 || s.count > kMaxScatter)
        wc.fail("count " + std::to_string(s.count) + " is outside 1.." + std::to_string(kMaxScatter));
    s.area = readRect(j["area"], w.key("area"));
    s.seed = readInt(j["seed"], w.key("seed"));
    if (auto it = j.find("minSpacing"); it != j.end()) {
        Where ws = w.key("minSpacing");
        s.minSpacing = readFloat(*it, ws);
        if (s.minSpacing < 0) ws.fail("minSpacing " + numberText(s.minSpacing) + " is negative");
    }
    if (auto it = j.find("keepClear"); it != j.end()) {
        Where wk = w.key("keepClear");
        if (!it->is_array()) wk.fail("expected an array of rectangles [[x0, z0], [x1, z1]], got " + describe(*it));
        for (size_t i = 0; i < it->size(); ++i) s.keepClear.push_back(readRect((*it)[i], wk.at(i)));
    }
    if (auto it = j.find("onTerrain"); it != j.end()) {
        Where wt = w.key("onTerrain");
        s.onTerrain = readText(*it, wt);
        if (s.onTerrain.empty()) wt.fail("empty path (leave the key out to keep the copies level)");
    }
    if (auto it = j.find("randomYaw"); it != j.end()) s.randomYaw = readBool(*it, w.key("randomYaw"));
    return s;
}

std::vector<ScatterPoint> scatterPoints(const ScatterSpec& s, const Where& w) {
    std::vector<ScatterPoint> out;
    out.reserve(size_t(s.count));
    Draws draws(s.seed);
    const float w_ = s.area.x1 - s.area.x0, d = s.area.z1 - s.area.z0;
    const float spacing2 = s.minSpacing * s.minSpacing;
    // Bounds the loop when the area is crowded: a count of 10 allows 400 candidates.
    const long tries = long(s.count) * kTriesPerCopy;
    for (long t = 0; t < tries && int(out.size()) < s.count; ++t) {
        // Braces fix the order: x takes the first draw and z the second. Between function
        // arguments the order would be left to the compiler.
        ScatterPoint p{s.area.x0 + draws.unit() * w_, s.area.z0 + draws.unit() * d, 0};
        const float yawDraw = draws.unit();   // drawn always: the places do not hang on randomYaw
        if (s.randomYaw) p.yaw = yawDraw * 360.0f;
        bool clear = true;
        for (const GroundRect& k : s.keepClear) clear = clear && !k.contains(p.x, p.z);
        for (size_t i = 0; clear && i < out.size(); ++i) {
            const float dx = out[i].x - p.x, dz = out[i].z - p.z;
            // Squares are compared to spare a root: with minSpacing 2, a dx of 1 and a dz of 1.5
            // give 3.25, below 4, so the candidate is dropped. A spacing of zero lets any distance
            // pass.
            clear = dx * dx + dz * dz >= spacing2;
        }
        if (clear) out.push_back(p);
    }
    if (int(out.size()) < s.count)
        w.fail("room for only " + std::to_string(out.size()) + " of " + std::to_string(s.count) +
               " copies (the area is too small for the count, minSpacing and keepClear)");
    return out;
}

}  // namespace eng::json
