// What a sound may cost before the mixer decodes and converts it. SDL_mixer decodes a whole
// effect into memory and resamples it to the device's rate on first play, so a header that
// claims 1 Hz or an hour of silence costs gigabytes and seconds of the frame loop, and so does
// a stream that goes on for hours past what its last page claims. The header is read here first
// (Ogg Vorbis through libvorbisfile, WAV through SDL), and an Ogg Vorbis effect is decoded here
// under the budget, so the mixer only ever gets PCM of a bounded length.
#pragma once
#include <string>

#include "engine/sound_budget.h"

namespace sdl {

using SoundBudget = engine::SoundBudget;

// Empty when the sound in `bytes` keeps to the budget (the length only when `effect`),
// otherwise the reason in a few words ("claims 1 Hz", "lasts 3600 s, over 60 s", ...). An Ogg
// Vorbis effect's `bytes` become the WAV of what it decoded to, for the mixer to load as it is.
std::string checkSound(std::string& bytes, bool effect, const SoundBudget& budget = {});

}  // namespace sdl
