// When effects would sound on audio that plays nothing (no device, a muted run, the null
// backend): from their start for their file's length, loops until stopped.
#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

// The seconds an ogg file plays, 0 when it cannot be read.
double oggSeconds(const std::string& path);

// The clock is in seconds; bare file names are read from the asset folder. Each file's length is
// read once. Without a clock only loops count as playing.
class EffectTimeline {
public:
    EffectTimeline(std::function<double()> clock, std::string assetDir)
        : clock_(std::move(clock)), assetDir_(std::move(assetDir)) {}
    void started(unsigned id, const std::string& file, bool loop);
    void stopped(unsigned id) { ends_.erase(id); }
    void clear() { ends_.clear(); }
    bool playing(unsigned id) const;

private:
    std::function<double()> clock_;
    std::string assetDir_;
    std::map<std::string, double> lengths_;
    std::map<unsigned, double> ends_;          // infinity for a loop
};

}  // namespace engine
