// Ogg Vorbis decoded by libvorbisfile inside the module, for browsers whose Web Audio cannot
// decode it. The file's budget (channels, rate, length of an effect) is checked from the
// header before anything is decoded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound_budget.h"

namespace web {

struct DecodedSound {
    int channels = 0;
    long rate = 0;
    size_t frames = 0;
    std::vector<float> samples;   // planar: all of channel 0, then all of channel 1, ...
};

// Empty when `bytes` decoded into `out`, otherwise why not in a few words.
std::string decodeOgg(const uint8_t* bytes, size_t length, bool effect, DecodedSound& out,
                      const engine::SoundBudget& budget = {});

}  // namespace web
