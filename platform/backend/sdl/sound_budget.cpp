// Reading a sound's shape (channels, rate, length) from its header, and decoding an Ogg Vorbis
// effect under the budget into the 16-bit WAV the mixer loads.
#include "sound_budget.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/common/ogg_decoder.h"

namespace sdl {
namespace {

using Shape = engine::SoundShape;

// libvorbisfile reads from the bytes in memory.
struct Memory {
    // Held by reference, so the string must outlive the stream and stay unchanged while it is
    // being read.
    const std::string& bytes;
    size_t at = 0;
};
// Works like fread: copies what is left when less than asked, and returns whole items, so 0 tells
// the library the data has ended. The subtraction can't wrap because seekMemory keeps the position
// within the size.
size_t readMemory(void* into, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    size_t n = std::min(size * count, m->bytes.size() - m->at);
    std::memcpy(into, m->bytes.data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}
// A refused seek leaves the position alone. With 10 bytes, SEEK_END and -4 lands on 6, and +0 on
// 10 is still allowed, but +1 gives 11 and returns -1.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->at) : ogg_int64_t(m->bytes.size());
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(m->bytes.size())) return -1;
    m->at = size_t(to);
    return 0;
}
long tellMemory(void* source) { return long(static_cast<Memory*>(source)->at); }

bool oggShape(const std::string& bytes, Shape& shape, std::string& why) {
    Memory m{bytes};
    OggVorbis_File vf;
    // The close callback is null because the bytes belong to the caller, so ov_clear frees only
    // the decoder's own state.
    ov_callbacks io{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&m, &vf, nullptr, 0, io) != 0) {
        why = "not a readable Ogg Vorbis stream";
        return false;
    }
    // Every chained stream counts: the mixer streams them all.
    for (int link = 0; link < ov_streams(&vf); ++link) {
        vorbis_info* info = ov_info(&vf, link);
        if (!info) continue;
        // Keeps the extremes across links: the most channels and the lowest rate. Links at 44100
        // and 8000 Hz report 8000.
        shape.channels = std::max(shape.channels, info->channels);
        if (shape.rate == 0 || info->rate < shape.rate) shape.rate = info->rate;
    }
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // A negative total is an error code, passed on as -1 rather than as a length.
    shape.frames = total < 0 ? -1 : double(total);
    ov_clear(&vf);
    return true;
}

bool wavShape(const std::string& bytes, Shape& shape, std::string& why) {
    // SDL reads the header and the PCM as it is (at most the file's size), converting nothing.
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the RWops itself, even when loading fails.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &data, &length)) {
        why = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return false;
    }
    SDL_FreeWAV(data);
    shape.channels = spec.channels;
    shape.rate = spec.freq;
    const int frameBytes = spec.channels * int(SDL_AUDIO_BITSIZE(spec.format) / 8);
    // For 16-bit stereo a frame is 4 bytes, so 176400 bytes make 44100 frames.
    shape.frames = frameBytes > 0 ? double(length) / frameBytes : -1;
    return true;
}

// Appends the low bytes first, as RIFF requires, whatever the machine's byte order.
void put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
}

// Planar floats to an interleaved 16-bit WAV.
std::string wavOf(const engine::DecodedSound& sound) {
    const uint32_t dataBytes = uint32_t(sound.frames * size_t(sound.channels) * 2);
    std::string wav = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36.
    put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);   // PCM
    put(wav, uint32_t(sound.channels), 2);
    put(wav, uint32_t(sound.rate), 4);
    put(wav, uint32_t(sound.rate) * uint32_t(sound.channels) * 2, 4);
    put(wav, uint32_t(sound.channels) * 2, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, dataBytes, 4);
    wav.reserve(wav.size() + dataBytes);
    for (size_t f = 0; f < sound.frames; ++f)
        for (int c = 0; c < sound.channels; ++c) {
            const float v = sound.samples[size_t(c) * sound.frames + f];
            // clamp lets NaN through and lround has no defined result for it, so non-finite
            // samples become silence. Full scale maps to 32767 and -32767.
            const long s = std::isfinite(v) ? std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f) : 0;
            put(wav, uint32_t(uint16_t(int16_t(s))), 2);
        }
    return wav;
}

}  // namespace

// The first four bytes choose the path, not a file name. Only an Ogg effect is decoded and
// rewritten; other sounds keep their bytes and have just their shape checked.
std::string checkSound(std::string& bytes, bool effect, const SoundBudget& budget) {
    const bool ogg = bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
    if (ogg && effect) {
        engine::DecodedSound sound;
        std::string why =
            engine::decodeOgg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, sound, budget);
        // Replaced only after decoding succeeds, since the decoder reads from this same string; on
        // failure the caller's bytes are untouched.
        if (why.empty()) bytes = wavOf(sound);
        return why;
    }
    Shape shape;
    std::string why;
    bool read = false;
    if (ogg) read = oggShape(bytes, shape, why);
    else if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0) read = wavShape(bytes, shape, why);
    else why = "not an Ogg Vorbis or WAV sound";
    if (!read) return why;
    return engine::checkSoundShape(shape, effect, budget);
}

}  // namespace sdl
