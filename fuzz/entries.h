// What each fuzz target hands to the code under test. The regression suite replays saved
// crashers through these same functions, so a fix is checked on exactly the path that broke.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/particles.h"
#include "replay.h"

namespace fuzzentry {

inline void particles(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig cfg;
    std::string error;
    engine::ParticleSystem::parse(text, cfg, error);
}

// Plays the parsed script to its end as well: drag expansion and the timeline are where sizes
// from the script turn into allocations.
inline void replay(const uint8_t* data, size_t size) {
    auto parsed = desktop::parseReplay(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok()) return;
    desktop::ReplayPlayer player(parsed.commands);
    size_t steps = 0;
    player.screenshotDueBy(player.duration());
    player.advance(player.duration(), [&](const desktop::ReplayStep&) { ++steps; });
    (void)player.finished(player.duration());
}

}  // namespace fuzzentry
