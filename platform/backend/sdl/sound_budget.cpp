// Reading a sound's shape (channels, rate, length) from its header without decoding it.
#include "sound_budget.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace sdl {
namespace {

using Shape = engine::SoundShape;

// libvorbisfile reads from the bytes in memory.
struct Memory {
    // Held by reference, so the string must outlive this reader.
    const std::string& bytes;
    // Stays between 0 and the string's size; readMemory's subtraction would wrap round otherwise.
    size_t at = 0;
};
// Follows fread: returns whole items, not bytes. With 100 bytes left, a request for 8500 items of
// size 1 copies 100 and returns 100; at the end it returns 0.
size_t readMemory(void* into, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    size_t n = std::min(size * count, m->bytes.size() - m->at);
    std::memcpy(into, m->bytes.data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}
// Landing exactly on the end is allowed; any target outside the bytes returns -1 and leaves the
// position alone.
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
    // No close callback: the bytes belong to the caller, so ov_clear has nothing to close.
    ov_callbacks io{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&m, &vf, nullptr, 0, io) != 0) {
        why = "not a readable Ogg Vorbis stream";
        return false;
    }
    // Every chained stream counts: the mixer plays them all.
    for (int link = 0; link < ov_streams(&vf); ++link) {
        vorbis_info* info = ov_info(&vf, link);
        if (!info) continue;
        shape.channels = std::max(shape.channels, info->channels);
        // Keeps the costliest mix: links of 2 channels at 44100 and 1 channel at 8000 give 2
        // channels at 8000.
        if (shape.rate == 0 || info->rate < shape.rate) shape.rate = info->rate;
    }
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // -1 marks a length the library could not tell.
    shape.frames = total < 0 ? -1 : double(total);
    ov_clear(&vf);
    return true;
}

bool wavShape(const std::string& bytes, Shape& shape, std::string& why) {
    // SDL reads the header and the PCM as it is (at most the file's size), converting nothing.
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the RWops itself, on failure too.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &data, &length)) {
        why = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return false;
    }
    SDL_FreeWAV(data);
    shape.channels = spec.channels;
    shape.rate = spec.freq;
    // 16-bit stereo has 2 * 2 = 4 bytes a frame, so 176400 bytes are 44100 frames.
    const int frameBytes = spec.channels * int(SDL_AUDIO_BITSIZE(spec.format) / 8);
    shape.frames = frameBytes > 0 ? double(length) / frameBytes : -1;
    return true;
}

}  // namespace

// The first four bytes choose the reader, and a reader's failure text is returned unchanged.
std::string checkSound(const std::string& bytes, bool effect, const SoundBudget& budget) {
    Shape shape;
    std::string why;
    bool read = false;
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) read = oggShape(bytes, shape, why);
    else if (bytes.size() >= 4 && bytes.compare(0, 4, "RIFF") == 0) read = wavShape(bytes, shape, why);
    else why = "not an Ogg Vorbis or WAV sound";
    if (!read) return why;
    return engine::checkSoundShape(shape, effect, budget);
}

}  // namespace sdl
