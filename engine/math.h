// Vectors, rotations and colours as the game's scripts use them.
// World y is up, the course runs along +z; angles are degrees unless named *Rad.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float length(Vec3 v) { return std::sqrt(dot(v, v)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
// Unit vector along v; zero when v is (nearly) zero.
Vec3 normalize(Vec3 v);

// Unit quaternion; identity by default.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    constexpr bool operator==(const Quat&) const = default;
};

// Composition, b first: (a*b) v = a (b v). Inline: poses compose a few hundred a frame.
inline Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q: v + w t + u x t with t = 2 u x v, q v q* without building a matrix.
inline Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}
// Inline, as the product above: every pose set in world space goes through them.
inline Quat inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }   // conjugate of a unit quaternion
inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Quat normalize(Quat q) {
    float len = std::sqrt(dot(q, q));
    if (!(len > 1e-12f)) return Quat::identity();
    float k = 1.0f / len;
    return {q.x * k, q.y * k, q.z * k, q.w * k};
}
Quat angleAxis(float degrees, Vec3 axis);
// angleAxis of the last angle and axis asked for, kept until either changes (compared by
// their bits): a prop that turns by the same step every frame pays for it once.
class SteadyTurn {
public:
    Quat about(Vec3 axis, float degrees) {
        const Key k{std::bit_cast<uint32_t>(degrees), std::bit_cast<uint32_t>(axis.x),
                    std::bit_cast<uint32_t>(axis.y), std::bit_cast<uint32_t>(axis.z)};
        if (!known_ || !(k == key_)) {
            key_ = k;
            turn_ = angleAxis(degrees, axis);
            known_ = true;
        }
        return turn_;
    }

private:
    struct Key {
        uint32_t degrees, x, y, z;
        bool operator==(const Key&) const = default;
    };
    Key key_{};
    Quat turn_{};
    bool known_ = false;
};
// Turns z degrees about Z, then x about X, then y about Y.
Quat fromEuler(Vec3 degrees);
inline Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3{x, y, z}); }
// Euler angles of q in the order above, each in [0, 360).
Vec3 toEuler(Quat q);
// Parts of toEuler(q), to the last bit, without working out the angles not asked for:
// x and z (y left 0), or y alone.
Vec3 toEulerXZ(Quat q);
float toEulerY(Quat q);
// Forward (+z) along dir, up as close as possible to `up`; identity for a zero dir.
Quat lookRotation(Vec3 dir, Vec3 up = Vec3::up());
// Spherical interpolation of rotations, t clamped to [0, 1], shortest path.
Quat slerp(Quat a, Quat b, float t);
// Degrees between two rotations.
float angleBetween(Quat a, Quat b);

// Vectors as arrows from the origin: the direction turns by t of the angle, the length
// blends linearly; t clamped to [0, 1].
Vec3 slerp(Vec3 a, Vec3 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);      // t clamped
Vec2 lerp(Vec2 a, Vec2 b, float t);      // t clamped
// Moves a straight towards b by at most maxDelta, never past b.
Vec3 moveTowards(Vec3 a, Vec3 b, float maxDelta);
float moveTowards(float a, float b, float maxDelta);
// Rises 0..L while t goes 0..L, falls back to 0 at 2L, repeats.
float pingPong(float t, float length);
float clamp01(float t);
float lerp(float a, float b, float t);   // t clamped

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }   // pure yellow
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
Color lerp(Color a, Color b, float t);   // t clamped

// Column-major 4x4 matrix for poses, bounds and cameras.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // OpenGL clip space from an eye space looking down -z (what lookAtView gives).
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // View matrix of a camera pose; the camera looks along its local +z, which the view
    // turns into OpenGL's eye -z (z negated, so the left-handed world is not mirrored).
    static Mat4 lookAtView(Vec3 eye, Quat rotation);
    Vec3 transformPoint(Vec3 p) const;   // affine: no division by w
    Vec3 transformDir(Vec3 d) const;
};
Mat4 operator*(const Mat4& a, const Mat4& b);
Mat4 inverseAffine(const Mat4& m);

// Axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    // The box around this one transformed by m.
    Bounds transformed(const Mat4& m) const;
};

// View frustum as six planes (normal pointing inwards, distance).
struct Frustum {
    struct Plane { Vec3 n; float d; };
    Plane planes[6];
    static Frustum fromViewProjection(const Mat4& viewProj);
    bool intersects(const Bounds& b) const;
};

}  // namespace eng
