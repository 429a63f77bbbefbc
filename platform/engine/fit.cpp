// The safe frame: the aspect range the game covers whole, and the centred rectangle of any other
// frame; the calm border around it, from the game's own picture.
#include "fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameRect safeFrame(int frameWidth, int frameHeight, float minAspect, float maxAspect) {
    const int w = std::max(0, frameWidth), h = std::max(0, frameHeight);
    // The negated comparisons also catch NaN limits; the whole frame comes back, negative sides as
    // 0.
    if (w == 0 || h == 0 || !(minAspect > 0) || !(maxAspect >= minAspect)) return {0, 0, w, h};
    const double aspect = double(w) / double(h);
    int cw = w, ch = h;
    // With the default limits, 2000 by 1000 has aspect 2, so the width becomes 1800 and x 100.
    if (aspect > maxAspect) cw = std::clamp(int(std::lround(h * double(maxAspect))), 1, w);
    else if (aspect < minAspect) ch = std::clamp(int(std::lround(w / double(minAspect))), 1, h);
    return {(w - cw) / 2, (h - ch) / 2, cw, ch};
}

std::vector<PassSize> borderPasses(int width, int height) {
    std::vector<PassSize> passes;
    PassSize at{std::max(1, width), std::max(1, height)};
    while (std::max(at.width, at.height) > kBorderDetail) {
        at = {std::max(1, at.width / 2), std::max(1, at.height / 2)};
        passes.push_back(at);
    }
    return passes;
}

Backdrop borderBackdrop(int frameWidth, int frameHeight, const FrameRect& c) {
    const float cw = float(std::max(1, c.width)), ch = float(std::max(1, c.height));
    const float s = std::max(float(std::max(1, frameWidth)) / cw, float(std::max(1, frameHeight)) / ch);
    const float w = cw * s, h = ch * s;
    return {(float(frameWidth) - w) / 2, (float(frameHeight) - h) / 2, w, h};
}

namespace {
// Straight RGBA bytes (rows `stride` pixels apart), read as a GPU's linear filter with clamped
// edges reads them; or a pass of another picture that is not kept, each texel worked out when
// it is read. The frame itself is the first picture, so no copy of the game's picture is made.
struct Picture {
    const unsigned char* rgba = nullptr;
    int width = 0, height = 0, stride = 0;
    const Picture* from = nullptr;

    void texel(int x, int y, unsigned char* out) const {
        if (!from) {
            std::copy_n(rgba + (size_t(y) * stride + x) * 4, 4, out);
            return;
        }
        from->sample((float(x) + 0.5f) * float(from->width) / float(width) - 0.5f,
                     (float(y) + 0.5f) * float(from->height) / float(height) - 0.5f, out);
    }

    void sample(float sx, float sy, unsigned char* out) const {
        sx = std::clamp(sx, 0.0f, float(width - 1));
        sy = std::clamp(sy, 0.0f, float(height - 1));
        const int x0 = int(sx), y0 = int(sy);
        const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
        const float fx = sx - float(x0), fy = sy - float(y0);
        unsigned char a[4], b[4], c[4], d[4];
        texel(x0, y0, a);
        texel(x1, y0, b);
        texel(x0, y1, c);
        texel(x1, y1, d);
        for (int k = 0; k < 4; ++k) {
            const float top = a[k] + (b[k] - a[k]) * fx, bottom = c[k] + (d[k] - c[k]) * fx;
            out[k] = (unsigned char)std::lround(top + (bottom - top) * fy);
        }
    }

    // The w by h pass of this picture, kept.
    void resizeInto(int w, int h, std::vector<unsigned char>& out) const {
        out.resize(size_t(w) * h * 4);
        const Picture pass{nullptr, w, h, w, this};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pass.texel(x, y, &out[(size_t(y) * w + x) * 4]);
    }
};
}  // namespace

void fillBorder(unsigned char* rgba, int width, int height, const FrameRect& content) {
    if (!rgba || width <= 0 || height <= 0 || content.width <= 0 || content.height <= 0) return;
    const int x0 = std::clamp(content.x, 0, width - 1), x1 = std::clamp(content.x + content.width, x0 + 1, width);
    const int y0 = std::clamp(content.y, 0, height - 1), y1 = std::clamp(content.y + content.height, y0 + 1, height);
    const FrameRect c{x0, y0, x1 - x0, y1 - y0};
    const Picture game{rgba + (size_t(y0) * width + x0) * 4, c.width, c.height, width};
    // Passes of many texels are worked out when read, not kept: a 8K frame's read-back already
    // holds most of the memory a run may have.
    constexpr size_t kKeptTexels = 1 << 16;
    std::vector<Picture> lazy;
    std::vector<unsigned char> kept[2];
    const std::vector<PassSize> sizes = borderPasses(c.width, c.height);
    lazy.reserve(sizes.size());
    Picture small = game;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const PassSize& p = sizes[k];
        if (k == 0 || size_t(p.width) * p.height > kKeptTexels) {
            lazy.push_back(small);
            small = Picture{nullptr, p.width, p.height, 0, &lazy.back()};
            continue;
        }
        std::vector<unsigned char>& into = kept[k % 2];
        small.resizeInto(p.width, p.height, into);
        small = Picture{into.data(), p.width, p.height, p.width};
    }

    const Backdrop b = borderBackdrop(width, height, c);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            unsigned char* to = rgba + (size_t(y) * width + x) * 4;
            small.sample((float(x) + 0.5f - b.x) / b.width * float(small.width) - 0.5f,
                         (float(y) + 0.5f - b.y) / b.height * float(small.height) - 0.5f, to);
            for (int k = 0; k < 3; ++k) to[k] = (unsigned char)std::lround(to[k] * (kBorderShade / 255.0f));
            to[3] = 255;
        }
}

}  // namespace engine
