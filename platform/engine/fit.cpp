// The safe frame: the aspect range the game covers whole, and the centred rectangle of any other
// frame; the border around it is filled from the game's own picture.
#include "fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameRect safeFrame(int frameWidth, int frameHeight, float minAspect, float maxAspect) {
    const int w = std::max(0, frameWidth), h = std::max(0, frameHeight);
    if (w == 0 || h == 0 || !(minAspect > 0) || !(maxAspect >= minAspect)) return {0, 0, w, h};
    const double aspect = double(w) / double(h);
    int cw = w, ch = h;
    if (aspect > maxAspect) cw = std::clamp(int(std::lround(h * double(maxAspect))), 1, w);
    else if (aspect < minAspect) ch = std::clamp(int(std::lround(w / double(minAspect))), 1, h);
    return {(w - cw) / 2, (h - ch) / 2, cw, ch};
}

void fillBorder(unsigned char* rgba, int width, int height, const FrameRect& c) {
    if (!rgba || width <= 0 || height <= 0 || c.width <= 0 || c.height <= 0) return;
    const int x0 = std::clamp(c.x, 0, width - 1), x1 = std::clamp(c.x + c.width - 1, 0, width - 1);
    const int y0 = std::clamp(c.y, 0, height - 1), y1 = std::clamp(c.y + c.height - 1, 0, height - 1);
    for (int y = 0; y < height; ++y) {
        const int sy = std::clamp(y, y0, y1);
        for (int x = 0; x < width; ++x) {
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) continue;
            const unsigned char* from = rgba + (size_t(sy) * width + std::clamp(x, x0, x1)) * 4;
            unsigned char* to = rgba + (size_t(y) * width + x) * 4;
            for (int k = 0; k < 3; ++k) to[k] = (unsigned char)(from[k] * kBorderShade / 255);
            to[3] = from[3];
        }
    }
}

}  // namespace engine
