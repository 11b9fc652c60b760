// Axes: x right, y up, z forward (left-handed). The quaternion formulas are the usual
// Hamilton ones; with these axes +90 about X turns forward to down (positive pitch is
// nose-down), +90 about Y turns forward to right, +90 about Z turns up to left.
#include "engine/math.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace eng {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Sine and cosine of an angle in degrees; exact at multiples of 90 so that the
// common authored angles (0, 90, 180, 270) give exact quaternions.
void sinCosDeg(double deg, double& s, double& c) {
    // fmod is exact and leaves anything below one turn as it is: skip it then.
    double r = std::fabs(deg) < 360.0 ? deg : std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0.0) { s = 0; c = 1; return; }
    if (r == 90.0) { s = 1; c = 0; return; }
    if (r == 180.0) { s = 0; c = -1; return; }
    if (r == 270.0) { s = -1; c = 0; return; }
    s = std::sin(r * kDegToRad);
    c = std::cos(r * kDegToRad);
}

// Degrees folded into [0, 360); guards against the float rounding up to 360.
float wrap360(double deg) {
    double r = std::fabs(deg) < 360.0 ? deg : std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r) + 0.0f;   // + 0 turns -0 into 0
    return f >= 360.0f ? 0.0f : f;
}

// Some unit vector perpendicular to unit v: crossed with the world axis least aligned with it.
Vec3 anyPerpendicular(Vec3 v) {
    float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    Vec3 axis = (ax <= ay && ax <= az) ? Vec3::right() : (ay <= az ? Vec3::up() : Vec3::forward());
    return normalize(cross(axis, v));
}

// Rotation whose local x, y, z axes are the given orthonormal columns.
Quat fromBasis(Vec3 x, Vec3 y, Vec3 z) {
    float trace = x.x + y.y + z.z;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    } else if (x.x > y.y && x.x > z.z) {
        float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return normalize(q);
}

}  // namespace

Vec3 normalize(Vec3 v) {
    float len = length(v);
    return len > 1e-5f ? v / len : Vec3::zero();
}

// ---- Quaternions ----

namespace {
// Turns asked for, remembered by their exact bits in slots picked by those bits: spinning
// props ask for the same angle about the same axis every step, and the sine and cosine
// are the costly part. A level has a few dozen such turns at most.
struct TurnMemo {
    struct Entry {
        uint32_t degrees = 0, axis[3] = {};
        Quat q;
        bool used = false;
    };
    static constexpr unsigned kSlots = 64;
    Entry entries[kSlots];
};
thread_local TurnMemo turnMemo;

Quat turnAbout(float degrees, Vec3 axis);
}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
    uint32_t d = std::bit_cast<uint32_t>(degrees);
    uint32_t a[3] = {std::bit_cast<uint32_t>(axis.x), std::bit_cast<uint32_t>(axis.y), std::bit_cast<uint32_t>(axis.z)};
    uint32_t h = d * 0x9E3779B1u ^ a[0] * 0x85EBCA77u ^ a[1] * 0xC2B2AE3Du ^ a[2] * 0x27D4EB2Fu;
    TurnMemo::Entry& e = turnMemo.entries[(h ^ (h >> 15)) % TurnMemo::kSlots];
    if (e.used && e.degrees == d && e.axis[0] == a[0] && e.axis[1] == a[1] && e.axis[2] == a[2]) return e.q;
    e = {d, {a[0], a[1], a[2]}, turnAbout(degrees, axis), true};
    return e.q;
}

namespace {
Quat turnAbout(float degrees, Vec3 axis) {
    Vec3 n = normalize(axis);
    if (n == Vec3::zero()) return Quat::identity();
    double s, c;
    sinCosDeg(0.5 * degrees, s, c);
    float fs = static_cast<float>(s);
    return {n.x * fs, n.y * fs, n.z * fs, static_cast<float>(c)};
}
}  // namespace

Quat fromEuler(Vec3 degrees) {
    double sx, cx, sy, cy, sz, cz;
    sinCosDeg(0.5 * degrees.x, sx, cx);
    sinCosDeg(0.5 * degrees.y, sy, cy);
    sinCosDeg(0.5 * degrees.z, sz, cz);
    // qY * qX * qZ multiplied out in double.
    double x = cy * sx * cz + sy * cx * sz;
    double y = sy * cx * cz - cy * sx * sz;
    double z = cy * cx * sz - sy * sx * cz;
    double w = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
            static_cast<float>(w)};
}

namespace {
enum EulerPart : unsigned { kEulerX = 1, kEulerY = 2, kEulerZ = 4 };

// toEuler, working out only the angles in `parts` (the others stay 0).
Vec3 eulerParts(Quat qf, unsigned parts) {
    // In double: near x = ±90 the split between y and z is ill-conditioned.
    double x = qf.x, y = qf.y, z = qf.z, w = qf.w;
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(n > 1e-12)) return Vec3::zero();
    x /= n; y /= n; z /= n; w /= n;
    // The rotation matrix entries that R = Ry(b) Rx(a) Rz(c) needs.
    double r00 = 1 - 2 * (y * y + z * z);
    double r02 = 2 * (x * z + w * y);
    double r10 = 2 * (x * y + w * z);
    double r11 = 1 - 2 * (x * x + z * z);
    double r12 = 2 * (y * z - w * x);   // -sin(a)
    double r20 = 2 * (x * z - w * y);
    double r22 = 1 - 2 * (x * x + y * y);
    double cosA = std::sqrt(r10 * r10 + r11 * r11);
    Vec3 out;
    if (parts & kEulerX) out.x = wrap360(std::atan2(-r12, cosA) * kRadToDeg);
    if (cosA > 1e-6) {
        if (parts & kEulerY) out.y = wrap360(std::atan2(r02, r22) * kRadToDeg);
        if (parts & kEulerZ) out.z = wrap360(std::atan2(r10, r11) * kRadToDeg);
    } else {
        // Gimbal lock: only y - z (nose down) or y + z (nose up) is defined; put it all in y.
        if (parts & kEulerY) out.y = wrap360(std::atan2(-r20, r00) * kRadToDeg);
        if (parts & kEulerZ) out.z = wrap360(0.0);
    }
    return out;
}
}  // namespace

Vec3 toEuler(Quat q) { return eulerParts(q, kEulerX | kEulerY | kEulerZ); }
Vec3 toEulerXZ(Quat q) { return eulerParts(q, kEulerX | kEulerZ); }
float toEulerY(Quat q) { return eulerParts(q, kEulerY).y; }

Quat lookRotation(Vec3 dir, Vec3 up) {
    Vec3 f = normalize(dir);
    if (f == Vec3::zero()) return Quat::identity();
    Vec3 r = cross(normalize(up), f);
    if (length(r) > 1e-4f) {
        r = normalize(r - f * dot(r, f));   // rounding of a short cross leaves it skewed
    } else {
        // Looking along up (or no up at all): keep world right as the right axis if we can,
        // which makes looking straight up a pure nose-up pitch.
        Vec3 side = Vec3::right();
        if (std::fabs(dot(side, f)) > 0.9f) side = Vec3::back();
        r = normalize(side - f * dot(side, f));
    }
    Vec3 u = cross(f, r);
    return fromBasis(r, u, f);
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) {   // shortest path: q and -q are the same rotation
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float ka, kb;
    if (d > 0.9995f) {
        ka = 1 - t;
        kb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        ka = std::sin((1 - t) * theta) / s;
        kb = std::sin(t * theta) / s;
    }
    return normalize(Quat{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb,
                          a.w * ka + b.w * kb});
}

float angleBetween(Quat a, Quat b) {
    // Angle of a^-1 b from its half-angle sine and cosine (acos loses small angles).
    Quat d = inverse(a) * b;
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return static_cast<float>(2.0 * std::atan2(s, std::fabs(d.w)) * kRadToDeg);
}

// ---- Blends ----

float clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }

Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float la = length(a), lb = length(b);
    float len = la + (lb - la) * t;
    // A zero vector has no direction: take the other one's.
    if (!(la > 1e-6f)) return lb > 1e-6f ? b * (len / lb) : Vec3::zero();
    if (!(lb > 1e-6f)) return a * (len / la);
    Vec3 ua = a / la, ub = b / lb;
    float d = dot(ua, ub);
    // Part of ub at right angles to ua: the plane of the turn.
    Vec3 perp = ub - ua * d;
    float pl = length(perp);
    if (pl < 1e-5f) {
        if (d > 0) return ua * len;   // same direction
        perp = anyPerpendicular(ua);   // opposite: any plane will do
    } else {
        perp = perp / pl;
    }
    float theta = std::atan2(pl, d) * t;
    return (ua * std::cos(theta) + perp * std::sin(theta)) * len;
}

Vec3 moveTowards(Vec3 a, Vec3 b, float maxDelta) {
    Vec3 d = b - a;
    float dist = length(d);
    if (dist <= maxDelta || dist == 0.0f) return b;
    return a + d * (maxDelta / dist);   // a negative maxDelta moves away from b
}

float moveTowards(float a, float b, float maxDelta) {
    if (std::fabs(b - a) <= maxDelta) return b;
    return a + (b > a ? maxDelta : -maxDelta);
}

float pingPong(float t, float length) {
    if (!(length > 0)) return 0;
    float period = 2 * length;
    float r = t - std::floor(t / period) * period;   // [0, 2L), negative t included
    r = std::clamp(r, 0.0f, period);
    return length - std::fabs(r - length);
}

// ---- Matrices (column-major: m[col * 4 + row]) ----

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Vec3 x = r * Vec3(s.x, 0, 0);
    Vec3 y = r * Vec3(0, s.y, 0);
    Vec3 z = r * Vec3(0, 0, s.z);
    Mat4 m;
    m.m[0] = x.x; m.m[1] = x.y; m.m[2] = x.z; m.m[3] = 0;
    m.m[4] = y.x; m.m[5] = y.y; m.m[6] = y.z; m.m[7] = 0;
    m.m[8] = z.x; m.m[9] = z.y; m.m[10] = z.z; m.m[11] = 0;
    m.m[12] = t.x; m.m[13] = t.y; m.m[14] = t.z; m.m[15] = 1;
    return m;
}

// Standard OpenGL projection of a right-handed eye space looking down -z: depth
// -zNear..-zFar maps to NDC -1..1. lookAtView provides that eye space.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    double s, c;
    sinCosDeg(0.5 * fovYDegrees, s, c);
    float f = static_cast<float>(c / s);
    Mat4 m;
    for (float& v : m.m) v = 0;
    m.m[0] = f / aspect;
    m.m[5] = f;
    m.m[10] = (zFar + zNear) / (zNear - zFar);
    m.m[11] = -1;
    m.m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

// World to eye space for a camera at eye turned by rotation. The camera looks along its
// local +z (the game's forward); the eye space is OpenGL's (x right, y up, looking down
// -z), so local z is negated. Flipping one axis also turns our left-handed axes into
// OpenGL's right-handed ones, so the picture is not mirrored.
Mat4 Mat4::lookAtView(Vec3 eye, Quat rotation) {
    Vec3 r = rotation * Vec3::right();
    Vec3 u = rotation * Vec3::up();
    Vec3 f = rotation * Vec3::forward();
    Mat4 m;
    m.m[0] = r.x;  m.m[4] = r.y;  m.m[8] = r.z;   m.m[12] = -dot(r, eye);
    m.m[1] = u.x;  m.m[5] = u.y;  m.m[9] = u.z;   m.m[13] = -dot(u, eye);
    m.m[2] = -f.x; m.m[6] = -f.y; m.m[10] = -f.z; m.m[14] = dot(f, eye);
    m.m[3] = 0;    m.m[7] = 0;    m.m[11] = 0;    m.m[15] = 1;
    return m;
}

// Affine: no division by w.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::transformDir(Vec3 d) const {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z,
            m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

Mat4 inverseAffine(const Mat4& a) {
    const float* m = a.m;
    // Cofactors of the upper 3x3 (scale may be non-uniform, so not just a transpose).
    float c00 = m[5] * m[10] - m[9] * m[6];
    float c01 = m[8] * m[6] - m[4] * m[10];
    float c02 = m[4] * m[9] - m[8] * m[5];
    float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (!(std::fabs(det) > 1e-20f)) return Mat4{};   // zero scale: nothing sensible to undo
    float k = 1.0f / det;
    Mat4 r;
    r.m[0] = c00 * k;
    r.m[4] = c01 * k;
    r.m[8] = c02 * k;
    r.m[1] = (m[9] * m[2] - m[1] * m[10]) * k;
    r.m[5] = (m[0] * m[10] - m[8] * m[2]) * k;
    r.m[9] = (m[8] * m[1] - m[0] * m[9]) * k;
    r.m[2] = (m[1] * m[6] - m[5] * m[2]) * k;
    r.m[6] = (m[4] * m[2] - m[0] * m[6]) * k;
    r.m[10] = (m[0] * m[5] - m[4] * m[1]) * k;
    r.m[3] = r.m[7] = r.m[11] = 0;
    Vec3 t = r.transformDir(Vec3{m[12], m[13], m[14]});
    r.m[12] = -t.x;
    r.m[13] = -t.y;
    r.m[14] = -t.z;
    r.m[15] = 1;
    return r;
}

// ---- Bounds and frustum ----

Bounds Bounds::transformed(const Mat4& m) const {
    Vec3 c = m.transformPoint(center());
    Vec3 e = extents();
    Vec3 ne{std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
            std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
            std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
    return {c - ne, c + ne};
}

Frustum Frustum::fromViewProjection(const Mat4& vp) {
    // Planes from the rows of the clip matrix: -w <= x, y, z <= w.
    auto row = [&](int i) {
        return Plane{Vec3{vp.m[i], vp.m[4 + i], vp.m[8 + i]}, vp.m[12 + i]};
    };
    Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane a, Plane b, float sign) {
        return Plane{a.n + b.n * sign, a.d + b.d * sign};
    };
    Frustum f;
    f.planes[0] = add(r3, r0, 1);    // left
    f.planes[1] = add(r3, r0, -1);   // right
    f.planes[2] = add(r3, r1, 1);    // bottom
    f.planes[3] = add(r3, r1, -1);   // top
    f.planes[4] = add(r3, r2, 1);    // near
    f.planes[5] = add(r3, r2, -1);   // far
    for (Plane& p : f.planes) {
        float len = length(p.n);
        if (len > 0) {
            p.n = p.n / len;
            p.d /= len;
        }
    }
    return f;
}

bool Frustum::intersects(const Bounds& b) const {
    // A box is out only if its corner farthest along a plane's inward normal is behind it.
    // Boxes near a frustum corner may pass although outside: conservative, never misses.
    for (const Plane& p : planes) {
        Vec3 v{p.n.x >= 0 ? b.max.x : b.min.x, p.n.y >= 0 ? b.max.y : b.min.y,
               p.n.z >= 0 ? b.max.z : b.min.z};
        if (dot(p.n, v) + p.d < 0) return false;
    }
    return true;
}

}  // namespace eng
