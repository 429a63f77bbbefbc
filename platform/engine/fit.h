// The part of a frame the game covers. While the frame's aspect (width over height) stays
// within the safe range the game covers all of it; a wider or taller frame gets the largest
// centred rectangle of the nearest safe aspect, and the rest is a quiet border. Within that
// range every button of every screen stays whole on screen, so a wide or tall window crops
// nothing a child must reach. Every host fits the same way through this one rule.
#pragma once
#include <vector>

namespace engine {

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;   // pixels, origin top-left
    bool operator==(const FrameRect&) const = default;
};

constexpr float kMinSafeAspect = 1.45f;   // measured: every button whole down to 1.43
constexpr float kMaxSafeAspect = 1.8f;    // measured: every button whole up to 1.84

FrameRect safeFrame(int frameWidth, int frameHeight, float minAspect = kMinSafeAspect,
                    float maxAspect = kMaxSafeAspect);

// The border around the game: a calm backdrop of the scene's own colours. The game's picture is
// shrunk by halves (each texel the mean of the two by two under it, as a GPU's linear filter
// reads it) until no side is over kBorderDetail texels, then stretched with linear filtering to
// cover the whole frame at the game's aspect, centred, and dimmed: a heavy blur that follows the
// scene without streaks. Every renderer draws the same passes; fillBorder is the same on the CPU.
constexpr int kBorderShade = 128;    // of 255
constexpr int kBorderDetail = 16;    // texels on the longer side of the last pass, at most

struct PassSize {
    int width = 1, height = 1;
    bool operator==(const PassSize&) const = default;
};
// The sizes of the shrinking passes for a picture of width by height (none when it is small).
std::vector<PassSize> borderPasses(int width, int height);

// Where the stretched backdrop lies on the frame (pixels, origin top-left; it may reach past the
// frame's edges).
struct Backdrop { float x = 0, y = 0, width = 0, height = 0; };
Backdrop borderBackdrop(int frameWidth, int frameHeight, const FrameRect& content);

// The frame picture (rgba, width by height) with the content drawn at `content`: every pixel
// outside it becomes the backdrop's.
void fillBorder(unsigned char* rgba, int width, int height, const FrameRect& content);

// Closed, like every rectangle of the engine.
inline bool contains(const FrameRect& r, float x, float y) {
    return x >= float(r.x) && x <= float(r.x + r.width) && y >= float(r.y) && y <= float(r.y + r.height);
}

}  // namespace engine
