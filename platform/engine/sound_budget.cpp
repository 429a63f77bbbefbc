// The sound budget's check: a sound's shape (channels, rate, length) against what it may cost.
#include "sound_budget.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kDeviceRate = 44100, kDeviceFrameBytes = 4;   // a 16-bit stereo device
constexpr double kDecodedSampleBytes = 4;                      // decoders may give floats

// An effect is held in the source format and again at the device's; music decoded whole only
// in the source format.
double decodedBytes(double frames, const SoundShape& shape, bool effect) {
    const double source = frames * shape.channels * kDecodedSampleBytes;
    if (!effect) return source;
    return std::max(source, frames / double(shape.rate) * kDeviceRate * kDeviceFrameBytes);
}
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
    const double decoded = decodedBytes(shape.frames, shape, effect);
    if (decoded > budget.maxDecodedBytes)
        return "decodes to " + std::to_string(long(decoded)) + " bytes, over the " +
               std::to_string(long(budget.maxDecodedBytes)) + " allowed";
    return "";
}

std::string checkDecodedFrames(double frames, const SoundShape& shape, bool effect, const SoundBudget& budget) {
    if (shape.rate <= 0) return "claims " + std::to_string(shape.rate) + " Hz";
    if (effect && frames / double(shape.rate) > budget.maxSeconds)
        return "goes on past the " + std::to_string(long(budget.maxSeconds)) + " s allowed";
    const double most = effect ? budget.maxDecodedBytes : budget.maxWholeMusicBytes;
    if (decodedBytes(frames, shape, effect) > most)
        return "decodes to over the " + std::to_string(long(most)) + " bytes allowed";
    return "";
}

}  // namespace engine
