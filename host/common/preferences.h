// What a parent sets up in the desktop host and the host remembers between runs: window mode,
// child lock, cursor, loudness cap, play-time limit and window size. They live in the same
// settings file as the game's stored settings, whose keys are kept as they are.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hostcommon {

struct Preferences {
    bool fullscreen = false;
    bool lock = false;              // fullscreen, keyboard grabbed, quit keys ignored, no cursor
    bool hideCursor = false;
    int loudnessPercent = 100;      // the cap on everything the game plays, 1 to 100
    double timeLimitMinutes = 0;    // foreground play time before the rest screen; 0: none
    int windowWidth = 0, windowHeight = 0;   // 0: not stored
    bool operator==(const Preferences&) const = default;
};

// The choices the parents' panel offers.
inline constexpr int kLoudnessChoices[] = {25, 50, 75, 100};
inline constexpr int kTimeLimitChoices[] = {0, 15, 30, 60};

// One rule for a window or headless frame size, from a flag or the settings file alike: what
// real displays offer, each side 320 to 8192 pixels and neither more than 4 times the other.
inline constexpr int kMinSizeSide = 320, kMaxSizeSide = 8192, kMaxSizeRatio = 4;
// "WIDTHxHEIGHT" (or "X"), digits only; false for anything else or outside the rule.
bool parseWindowSize(std::string_view text, int& width, int& height);

// The host's keys read from the settings; a value that cannot be used keeps the default and
// adds a problem naming the key, and so does a key neither the host nor the game knows.
Preferences readPreferences(const std::map<std::string, std::string>& settings, std::vector<std::string>& problems);
// The settings to write back: the game's keys as they were, the host's from `p`; unknown keys
// are dropped, so a damaged file is rewritten whole.
std::map<std::string, std::string> mergePreferences(const std::map<std::string, std::string>& settings,
                                                    const Preferences& p);

}  // namespace hostcommon
