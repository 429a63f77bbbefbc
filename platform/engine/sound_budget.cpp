// The sound budget's check: a sound's shape (channels, rate, length) against what it may cost.
#include "sound_budget.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kDeviceRate = 44100, kDeviceFrameBytes = 4;   // a 16-bit stereo device
constexpr double kDecodedSampleBytes = 4;                      // decoders may give floats
}  // namespace

std::string checkSoundShape(const SoundShape& shape, bool effect, const SoundBudget& budget) {
    if (shape.channels < 1 || shape.channels > budget.maxChannels)
        return "claims " + std::to_string(shape.channels) + " channels, allowed 1 to " +
               std::to_string(budget.maxChannels);
    if (shape.rate < budget.minRate || shape.rate > budget.maxRate)
        return "claims " + std::to_string(shape.rate) + " Hz, allowed " + std::to_string(budget.minRate) + " to " +
               std::to_string(budget.maxRate);
    if (!effect) return "";
    if (shape.frames < 0) return "its length cannot be read";
    const double seconds = shape.frames / double(shape.rate);
    if (seconds > budget.maxSeconds)
        return "lasts " + std::to_string(long(seconds)) + " s, over the " + std::to_string(long(budget.maxSeconds)) +
               " s allowed";
    const double decoded = std::max(shape.frames * shape.channels * kDecodedSampleBytes,
                                    seconds * kDeviceRate * kDeviceFrameBytes);
    if (decoded > budget.maxDecodedBytes)
        return "decodes to " + std::to_string(long(decoded)) + " bytes, over the " +
               std::to_string(long(budget.maxDecodedBytes)) + " allowed";
    return "";
}

}  // namespace engine
