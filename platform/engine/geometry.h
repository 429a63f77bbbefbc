// Points, sizes, rectangles, colours and 2D affine transforms of the scene graph.
// Rectangles are closed: contains() and intersects() include the edges, so a zero-size box
// still meets a box that covers its point.
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
};

struct Color3 { uint8_t r = 255, g = 255, b = 255; };
struct Color4 { uint8_t r = 255, g = 255, b = 255, a = 255; };

// Row-major 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine then(const Affine& o) const {      // this first, then outer
        return {o.a * a + o.c * b,          o.b * a + o.d * b,
                o.a * c + o.c * d,          o.b * c + o.d * d,
                o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
    Affine inverse() const;
    Rect applyToRect(const Rect& r) const;    // axis-aligned box of the mapped corners
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
};

}  // namespace engine
