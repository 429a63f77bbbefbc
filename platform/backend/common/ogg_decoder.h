// Ogg Vorbis decoded whole by libvorbisfile, under the sound budget: for the desktop's effects
// before the mixer gets them, and for browsers whose Web Audio cannot decode Ogg Vorbis. The
// header is checked before anything is decoded, and the decoding itself stops and refuses at
// the budget, since the length in the last page is only a claim.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound_budget.h"

namespace engine {

struct DecodedSound {
    int channels = 0;
    long rate = 0;
    size_t frames = 0;
    std::vector<float> samples;   // planar: all of channel 0, then all of channel 1, ...
};

// Empty when `bytes` decoded into `out`, otherwise why not in a few words.
std::string decodeOgg(const uint8_t* bytes, size_t length, bool effect, DecodedSound& out,
                      const SoundBudget& budget = {});

}  // namespace engine
