// What a sound may cost before it is decoded whole: a header that claims 1 Hz or an hour of
// silence would cost gigabytes and seconds of the frame loop. Each backend reads the shape
// from the header with its own decoder and asks here.
#pragma once
#include <string>

namespace engine {

struct SoundBudget {
    int maxChannels = 8;
    long minRate = 8000, maxRate = 192000;   // Hz
    double maxSeconds = 60;                  // effects; music streams and has no such limit
    double maxDecodedBytes = 16u << 20;      // in the source format and at the device's
};

struct SoundShape {
    int channels = 0;
    long rate = 0;
    double frames = -1;   // per channel; -1 when unknown
};

// Empty when the shape keeps to the budget (the length only when `effect`), otherwise the
// reason in a few words ("claims 1 Hz", "lasts 3600 s, over the 60 s allowed", ...).
std::string checkSoundShape(const SoundShape& shape, bool effect, const SoundBudget& budget = {});

}  // namespace engine
