// Ogg Vorbis through libvorbisfile in the module: the header checked against the budget, then
// the whole sound decoded to planar float samples.
#include "ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <memory>

namespace engine {

std::string decodeOgg(const uint8_t* bytes, size_t length, bool effect, DecodedSound& out,
                      const SoundBudget& budget) {
    out = {};
    if (!bytes || length == 0) return "no bytes";
    // The bytes stay where they are: a read-only stream over them.
    FILE* stream = fmemopen(const_cast<uint8_t*>(bytes), length, "rb");
    if (!stream) return "cannot open the bytes";
    OggVorbis_File vf;
    if (ov_open_callbacks(stream, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(stream);
        return "not a readable Ogg Vorbis stream";
    }
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> closer(&vf, ov_clear);   // closes the stream too

    // One buffer has one shape: chained streams must agree.
    SoundShape shape;
    for (int link = 0; link < ov_streams(&vf); ++link) {
        const vorbis_info* info = ov_info(&vf, link);
        if (!info) return "a stream without a header";
        if (link > 0 && (info->channels != shape.channels || info->rate != shape.rate))
            return "its chained streams change channels or rate";
        shape.channels = info->channels;
        shape.rate = info->rate;
    }
    const ogg_int64_t claimed = ov_pcm_total(&vf, -1);
    shape.frames = claimed < 0 ? -1 : double(claimed);
    std::string why = checkSoundShape(shape, effect, budget);
    if (!why.empty()) return why;

    // The claim only refuses early; what is held is what the packets decode to, counted as it
    // comes (nothing is reserved by the claim either).
    std::vector<std::vector<float>> planes(size_t(shape.channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;   // a gap in the data: decoding goes on after it
        if (n < 0) return "broken Ogg Vorbis data";
        why = checkDecodedFrames(double(planes[0].size() + size_t(n)), shape, effect, budget);
        if (!why.empty()) return why;
        for (int c = 0; c < shape.channels; ++c) planes[size_t(c)].insert(planes[size_t(c)].end(), pcm[c], pcm[c] + n);
    }
    out.channels = shape.channels;
    out.rate = shape.rate;
    out.frames = planes[0].size();
    out.samples.reserve(out.frames * size_t(shape.channels));
    for (auto& p : planes) out.samples.insert(out.samples.end(), p.begin(), p.end());
    return "";
}

}  // namespace engine
