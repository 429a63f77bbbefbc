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

}  // namespace engine
