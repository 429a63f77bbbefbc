// What a sound may cost before it is decoded whole: a header that claims 1 Hz or an hour of
// silence would cost gigabytes and seconds of the frame loop. Each backend reads the shape
// from the header with its own decoder and asks here, and asks again as it decodes.
#pragma once
#include <string>

namespace engine {

struct SoundBudget {
    int maxChannels = 8;
    long minRate = 8000, maxRate = 192000;   // Hz
    double maxSeconds = 60;                  // effects; music streams and has no such limit
    double maxDecodedBytes = 16u << 20;      // in the source format and at the device's
    double maxWholeMusicBytes = 64u << 20;   // music decoded whole (a browser that cannot stream it)
};

struct SoundShape {
    int channels = 0;
    long rate = 0;
    double frames = -1;   // per channel; -1 when unknown
};

// Empty when the shape keeps to the budget (the length only when `effect`), otherwise the
// reason in a few words ("claims 1 Hz", "lasts 3600 s, over the 60 s allowed", ...).
std::string checkSoundShape(const SoundShape& shape, bool effect, const SoundBudget& budget = {});

// Empty while the frames a decoder has given so far keep to the budget, otherwise why it stops
// ("goes on past the 60 s allowed", ...): a header's length is only a claim, so every decoder
// that holds a sound whole counts what it decodes.
std::string checkDecodedFrames(double frames, const SoundShape& shape, bool effect, const SoundBudget& budget = {});

}  // namespace engine
