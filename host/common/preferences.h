// What a parent sets up in the desktop host and the host remembers between runs: window mode,
// child lock, cursor, loudness cap, play-time limit and window size. They live in the same
// settings file as the game's stored settings, whose keys are kept as they are.
#pragma once
#include <map>
#include <set>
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

// Defaults for schools and shared machines: a system-wide settings file read before the user's.
// Its `Locked=` key, a comma list of the host's key names, names the settings the user's file
// and the parents' panel cannot change: those keep the system's value (or the default when it
// gives none).
inline constexpr const char* kLockedKey = "Locked";
struct LayeredSettings {
    std::map<std::string, std::string> values;   // what the run uses ("Locked" itself left out)
    std::set<std::string> locked;                // key names
    std::vector<std::string> problems;           // one per name Locked= cannot use
};
LayeredSettings layerSettings(const std::map<std::string, std::string>& system,
                              const std::map<std::string, std::string>& user);
// What to write back to the user's settings: `values` without the locked keys.
std::map<std::string, std::string> userSettings(const std::map<std::string, std::string>& values,
                                                const std::set<std::string>& locked);

// The play-time limit's state, kept beside the preferences (in a file of its own, so the child's
// play never rewrites the parents' settings) so that a restart does not undo it: the play
// counted on `day`, and during the rest the wall-clock time it began.
struct PlayTime {
    std::string day;                // "2027-01-03", local time
    double seconds = 0;             // foreground play counted that day
    double restingSince = 0;        // seconds since 1970; 0: not resting
    bool operator==(const PlayTime&) const = default;
};
PlayTime readPlayTime(const std::map<std::string, std::string>& values, std::vector<std::string>& problems);
std::map<std::string, std::string> writePlayTime(const PlayTime& p);
// The local calendar day of a wall-clock time, "YYYY-MM-DD".
std::string localDay(double secondsSince1970);

}  // namespace hostcommon
