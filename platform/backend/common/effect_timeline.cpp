// Effect lengths from the ogg files themselves, and the timeline that answers "still playing?".
#include "effect_timeline.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <limits>

#include "engine/files.h"

namespace engine {

double oggSeconds(const std::string& path) {
    // Opened by name below: a FIFO would block it for good.
    if (!checkReadableFile(path, kMaxSoundFileBytes).empty()) return 0;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return 0;
    const double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    return seconds > 0 ? seconds : 0;
}

void EffectTimeline::started(unsigned id, const std::string& file, bool loop) {
    if (!clock_ && !loop) return;
    if (loop) {
        ends_[id] = std::numeric_limits<double>::infinity();
        return;
    }
    auto it = lengths_.find(file);
    if (it == lengths_.end()) {
        const bool bare = !file.empty() && file[0] != '/' && !assetDir_.empty();
        it = lengths_.emplace(file, oggSeconds(bare ? assetDir_ + "/" + file : file)).first;
    }
    ends_[id] = clock_() + it->second;
}

bool EffectTimeline::playing(unsigned id) const {
    auto it = ends_.find(id);
    if (it == ends_.end()) return false;
    return std::isinf(it->second) || (clock_ && clock_() < it->second);
}

}  // namespace engine
