// The stress scene every renderer benchmark draws: N copies of one 32 by 32 checker sprite on a
// 480 by 320 design window fitted to a 960 by 640 frame, each moving, scaling, fading and
// turning in a loop with a staggered start. The engine runs it as actions; the raw SDL and
// SFML programs evaluate the same loop here, so all three draw the same quads.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace stress {

constexpr int kFrameWidth = 960, kFrameHeight = 640;
constexpr float kDesignWidth = 480, kDesignHeight = 320;
constexpr float kFit = kFrameWidth / kDesignWidth;   // 2
constexpr int kTextureSide = 32;
constexpr float kStep = 1.0f / 60;

// One loop: wait, move out, grow, fade, move back, shrink, fade back in; the turn runs beside.
constexpr float kMove = 0.5f, kScale = 0.4f, kFade = 0.3f;
constexpr float kMoveX = 20, kMoveY = 10, kBigScale = 1.3f, kFadedAlpha = 120;
constexpr float kTurnSeconds = 2, kTurnDegrees = 360;

inline float startDelay(int i) { return 0.001f * float(i % 100); }
inline float baseX(int i) { return float(i * 37 % 480); }
inline float baseY(int i) { return float(i * 53 % 320); }

// RGBA pixels of the checker (white and magenta squares of 8).
inline std::vector<uint8_t> checker() {
    std::vector<uint8_t> px(kTextureSide * kTextureSide * 4, 255);
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x)
            if ((x / 8 + y / 8) % 2) px[(y * kTextureSide + x) * 4 + 1] = 80;
    return px;
}

struct Pose {
    float x, y;          // design units, y up
    float scale;
    float degrees;       // clockwise
    float alpha;         // 0..255
};

// Sprite i after t seconds, as the engine's action loop places it.
inline Pose poseAt(int i, float t) {
    const float d = startDelay(i);
    const float cycle = d + 2 * (kMove + kScale + kFade);
    float u = std::fmod(t, cycle) - d;
    Pose p{baseX(i), baseY(i), 1, std::fmod(t / kTurnSeconds, 1.0f) * kTurnDegrees, 255};
    if (u < 0) return p;
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    float out = 0;
    if (u < kMove) out = u / kMove;
    else if (u < kMove + kScale + kFade + kMove) out = 1 - std::fmax(0.0f, (u - (kMove + kScale + kFade)) / kMove);
    p.x += kMoveX * out;
    p.y += kMoveY * out;
    const float grow0 = kMove, fade0 = grow0 + kScale, back0 = fade0 + kFade, shrink0 = back0 + kMove,
                unfade0 = shrink0 + kScale;
    if (u >= grow0 && u < fade0) p.scale = lerp(1, kBigScale, (u - grow0) / kScale);
    else if (u >= fade0 && u < shrink0) p.scale = kBigScale;
    else if (u >= shrink0 && u < unfade0) p.scale = lerp(kBigScale, 1, (u - shrink0) / kScale);
    if (u >= fade0 && u < back0) p.alpha = lerp(255, kFadedAlpha, (u - fade0) / kFade);
    else if (u >= back0 && u < unfade0) p.alpha = kFadedAlpha;
    else if (u >= unfade0) p.alpha = lerp(kFadedAlpha, 255, (u - unfade0) / kFade);
    return p;
}

// Corners of sprite i in frame pixels (y down): top-left, top-right, bottom-right, bottom-left.
inline void corners(const Pose& p, float out[8]) {
    const float h = kTextureSide / 2.0f * p.scale * kFit;
    const float r = p.degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    const float cx = p.x * kFit, cy = kFrameHeight - p.y * kFit;
    const float dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h};
    for (int k = 0; k < 4; ++k) {
        // Clockwise on screen (y down).
        out[2 * k] = cx + dx[k] * c - dy[k] * s;
        out[2 * k + 1] = cy + dx[k] * s + dy[k] * c;
    }
}

}  // namespace stress

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace stress {

// Wall and processor time of the frames between start() and report(); processor time counts
// every thread of the process (the GL driver's rasterizer threads too), which keeps figures
// comparable on a machine shared with other work.
class Clock {
public:
    void start() {
        wall_ = std::chrono::steady_clock::now();
        cpu_ = cpuMs();
    }
    void report(int frames) const {
        double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count();
        std::printf("wall_ms %.4f cpu_ms %.4f\n", wall / frames, (cpuMs() - cpu_) / frames);
    }

private:
    static double cpuMs() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_ = 0;
};

}  // namespace stress
