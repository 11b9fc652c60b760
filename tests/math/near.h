// Tolerant comparisons of math types, with readable failure messages.
#pragma once

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/math.h"

namespace eng {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Quat& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace eng

namespace mt {

using namespace eng;

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-5f) {
    // The tolerance holds per axis, not for the distance: with tol 1, an offset of (0.9, 0.9, 0.9)
    // passes although it is about 1.56 long. With a finite tol, a NaN or infinite b fails too,
    // since no comparison with the difference holds.
    if (finite(a) && std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
        std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << " is not within "
                                         << tol << " of " << ::testing::PrintToString(b);
}

// Same rotation (q and -q included), within tolDeg degrees.
inline ::testing::AssertionResult sameRotation(Quat a, Quat b, float tolDeg = 1e-3f) {
    float d = angleBetween(a, b);
    // Checking a separately makes a non-finite result fail whatever angle came back for it.
    if (finite(a) && d <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << " is " << d
                                         << " degrees from " << ::testing::PrintToString(b);
}

// Difference of two angles in degrees, modulo 360.
inline float angleDiff(float a, float b) {
    // Drops whole turns, leaving a value from 0 up to but not including 360.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    // Takes the shorter way round, at most 180: 350 and 10 differ by 340, which gives 20. NaN
    // passes through, so a less-than check on it fails.
    return d > 180 ? 360 - d : d;
}

}  // namespace mt
