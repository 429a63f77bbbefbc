// Affine maps of the scene graph: inversion and boxes of mapped rectangles.
#include "geometry.h"

#include <algorithm>

namespace engine {

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A collapsed map (scale 0) has no inverse; send everything to the origin rather than to
    // infinity so callers get finite numbers.
    if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
    float k = 1.0f / det;
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

Rect Affine::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x); x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y); y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
