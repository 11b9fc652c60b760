// The values the numeric scene fields of the host's own classes may take. A component
// takes whatever it is given, and a zero mass, a negative drag or a far plane before the
// near one ends a flight in NaN or far off; the reader refuses such a file instead.
// Script fields (tuning values) have no ranges here: any finite number is theirs.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_desc.h"
#include "engine/json/load_error.h"

namespace eng::json {

// Lengths past 100 km (a level is a few km) leave the range where bodies, the terrain's
// noise and the runway's markings can be computed.
constexpr double kMaxExtent = 100000;

struct Range {
    double lo, hi;              // ±infinity where unbounded
    bool openLo, openHi;        // the bound itself is excluded

    bool contains(double v) const;
    // "positive and at most 1e+09", "at least 0", "any finite number".
    std::string text() const;
};

constexpr double kUnbounded = std::numeric_limits<double>::infinity();
constexpr Range anyNumber() { return {-kUnbounded, kUnbounded, false, false}; }
constexpr Range atLeast(double lo) { return {lo, kUnbounded, false, false}; }
constexpr Range above(double lo) { return {lo, kUnbounded, true, false}; }
constexpr Range within(double lo, double hi) { return {lo, hi, false, false}; }
constexpr Range aboveUpTo(double lo, double hi) { return {lo, hi, true, false}; }
constexpr Range strictlyBetween(double lo, double hi) { return {lo, hi, true, true}; }

// A number as messages write it: 0.3, 3000, 1e+09.
std::string numberText(double v);

// One numeric field (int, float, vector, array of numbers) of a host class, named by the
// class that registers it (friction belongs to "Collider", not "BoxCollider").
struct FieldRange {
    const char* className;
    const char* field;
    Range range;
};

// Every numeric field of every host class, each with its decided range (a field without
// a physical bound is listed as any finite number).
const std::vector<FieldRange>& hostFieldRanges();
const Range* rangeOf(std::string_view className, std::string_view field);

// `v` in `r`, or a fault at `w`: "-1 is out of range (it must be at least 0)".
void checkInRange(double v, const Range& r, const Where& w);
void checkInRange(int v, const Range& r, const Where& w);

// A value just read for field `f` (of a host class or a script); vectors and arrays are
// checked element by element (`w.at(i)`). Fields of script classes pass.
void checkFieldValue(const FieldInfo& f, const FieldData& data, const Where& w);

// Rules between the fields of one component, on its final values (the class's defaults
// for fields the file leaves out): a camera's far plane beyond its near plane, a
// slider's value inside its range. `w` names the object and the component.
void checkComponentValues(const ComponentDesc& c, const Where& w);
// Whether checkComponentValues has anything to check for this class.
bool hasValueRules(const ClassInfo& cls);

}  // namespace eng::json
