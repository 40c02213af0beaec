/*
 * Plain value types and free functions for 2D work, holding no shared state. Binary operators
 * return new values, while the compound ones change the left side in place. Equality compares
 * floats exactly; mathf::Approximately is the tolerant test for scalars. The Lerp functions leave
 * t unclamped, whereas SmoothStep clamps it first.
 */
#pragma once
// Small value types of the 2D engine: vectors, colours, rectangles and scalar helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tapfall::engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // {3, 4} has length 5 and gives {0.6, 0.8}. A length of 1e-6 or less gives the zero vector
    // instead of dividing by almost nothing, so the result is not guaranteed to have length 1.
    Vec2 Normalized() const { float l = Length(); return l > 1e-6f ? *this / l : Vec2{}; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // A t outside 0..1 extrapolates: from x = 0 to x = 10, t = 1.5 gives 15.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point on the plane
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const { float l = Length(); return l > 1e-6f ? *this / l : Vec3{}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Vec2Int {
    int x = 0, y = 0;
    constexpr Vec2Int() = default;
    constexpr Vec2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vec2Int operator+(Vec2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2Int operator-(Vec2Int o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2Int operator*(int s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2Int&) const = default;
};

// Linear RGBA colour, each channel 0..1.
struct Color {
    // The default is opaque white, which leaves another colour unchanged when multiplied with it.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // From "#rrggbb" or "#rrggbbaa"; returns false on anything else.
    static bool FromHex(const char* text, Color& out);
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the minimum corner
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is contained in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons: rectangles that only touch do not overlap. With x = 0, width = 2 and
        // x = 2, width = 1 the test 2 < 0 + 2 fails.
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

namespace mathf {
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.f;
inline constexpr float Rad2Deg = 180.f / Pi;
// A NaN fails both comparisons and passes through unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Returns the target itself once it is within maxDelta, so repeated steps never overshoot: from 0
// to 10 by 3 goes 3, 6, 9, 10. maxDelta is expected to be zero or more.
inline float MoveTowards(float cur, float target, float maxDelta) {
    return std::abs(target - cur) <= maxDelta ? target : cur + (target > cur ? maxDelta : -maxDelta);
}
// Difference b - a wrapped into (-180, 180].
inline float DeltaAngle(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
    // correction is enough. From 350 to 10, d is -340 and becomes 20. From 190 to 10, d is -180
    // and becomes 180, which keeps the half turn positive.
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Eases in and out with zero slope at both ends: t = 0.25 becomes 0.0625 * 2.5 = 0.15625.
    t = t * t * (3.f - 2.f * t);
    return from + (to - from) * t;
}
// The tolerance is absolute up to magnitude 1 and grows with the larger value beyond it: near 1000
// it is about 0.01.
inline bool Approximately(float a, float b) { return std::abs(a - b) < 1e-5f * std::max({1.f, std::abs(a), std::abs(b)}); }
}  // namespace mathf

}  // namespace tapfall::engine
