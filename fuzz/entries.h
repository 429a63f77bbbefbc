// What each fuzz target hands to the code under test. The regression suite replays saved
// crashers through these same functions, so a fix is checked on exactly the path that broke.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "engine/particles.h"
#include "replay.h"

namespace fuzzentry {

inline void particles(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig cfg;
    std::string error;
    engine::ParticleSystem::parse(text, cfg, error);
}

// The bytes as the picture inside a property list: gzipped and base64-encoded here, so the
// mutations land on the PNG decoder instead of breaking the gzip check on the way in.
inline void particleTexture(const uint8_t* data, size_t size) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    std::vector<uint8_t> packed(deflateBound(&z, uLong(size)) + 32);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    int rc = deflate(&z, Z_FINISH);
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return;

    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "<plist><dict><key>textureData</key><string>";
    for (size_t i = 0; i < packed.size(); i += 3) {
        uint32_t n = uint32_t(packed[i]) << 16;
        if (i + 1 < packed.size()) n |= uint32_t(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) n |= packed[i + 2];
        text += kDigits[(n >> 18) & 63];
        text += kDigits[(n >> 12) & 63];
        text += i + 1 < packed.size() ? kDigits[(n >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? kDigits[n & 63] : '=';
    }
    text += "</string></dict></plist>";
    engine::ParticleConfig cfg;
    std::string error;
    engine::ParticleSystem::parse(text, cfg, error);
}

// Plays the parsed script to its end as well: drag expansion and the timeline are where sizes
// from the script turn into allocations.
inline void replay(const uint8_t* data, size_t size) {
    auto parsed = hostcommon::parseReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok()) return;
    hostcommon::ReplayPlayer player(parsed.commands);
    long steps = 0;
    player.screenshotDueBy(player.duration());
    // What a script may hand the host: a bounded number of steps, finite points near the
    // frame, fingers a hand has.
    player.advance(player.duration(), [&](const hostcommon::ReplayStep& s) {
        ++steps;
        if (!(std::fabs(s.x) <= hostcommon::kMaxReplayCoordinate * 2 && std::fabs(s.y) <= hostcommon::kMaxReplayCoordinate * 2) ||
            s.finger < 0 || s.finger > hostcommon::kMaxReplayFinger || steps > hostcommon::kMaxReplaySteps)
            __builtin_trap();
    });
    (void)player.finished(player.duration());
}

}  // namespace fuzzentry
