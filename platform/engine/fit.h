// The part of a frame the game covers. While the frame's aspect (width over height) stays
// within the safe range the game covers all of it; a wider or taller frame gets the largest
// centred rectangle of the nearest safe aspect, and the rest is a quiet border. Within that
// range every button of every screen stays whole on screen, so a wide or tall window crops
// nothing a child must reach. Every host fits the same way through this one rule.
#pragma once

namespace engine {

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;   // pixels, origin top-left
    bool operator==(const FrameRect&) const = default;
};

constexpr float kMinSafeAspect = 1.45f;   // measured: every button whole down to 1.43
constexpr float kMaxSafeAspect = 1.8f;    // measured: every button whole up to 1.84

FrameRect safeFrame(int frameWidth, int frameHeight, float minAspect = kMinSafeAspect,
                    float maxAspect = kMaxSafeAspect);

// How dark the border around the game is drawn: its edge pixels stretched outwards, dimmed.
constexpr int kBorderShade = 128;   // of 255

// The frame picture (rgba, width by height) with the content drawn at `content`: every pixel
// outside it becomes the nearest edge pixel of the content, dimmed, so the border is quiet and
// follows the scene's own colours.
void fillBorder(unsigned char* rgba, int width, int height, const FrameRect& content);

// Closed, like every rectangle of the engine.
inline bool contains(const FrameRect& r, float x, float y) {
    return x >= float(r.x) && x <= float(r.x + r.width) && y >= float(r.y) && y <= float(r.y + r.height);
}

}  // namespace engine
