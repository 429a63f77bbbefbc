/*
 * Turns stored key and value strings into the host's settings and play-time state, and back into
 * strings. layerSettings first lays the user's values over the system's and collects the locked
 * names, and readPreferences then parses the merged map into a Preferences. On the way out,
 * mergePreferences builds the full map and userSettings takes the locked keys off it. Play time
 * has its own pair of reader and writer. Nothing here touches a file or keeps state between calls:
 * a bad value adds a line to the problems and leaves the field at its default.
 */
#include "preferences.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace hostcommon {
namespace {

// The game's own keys: read by the game through the host activity, never written by the host.
constexpr const char* kGameKeys[] = {"IsSeTLanguageManually", "LanguageTag"};
// The host's own keys, the ones a system file can lock.
constexpr const char* kHostKeys[] = {"Fullscreen", "Lock", "HideCursor", "LoudnessCap", "TimeLimitMinutes", "WindowSize"};

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Only these exact lower-case spellings count. `out` is written only on a match, so
// readPreferences can pass a field directly and keep its default on failure.
bool parseBool(const std::string& v, bool& out) {
    if (v == "1" || v == "true" || v == "yes" || v == "on") return out = true, true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return out = false, true;
    return false;
}

// Plain decimals as from_chars reads them (no sign, no hex, no words). strtod: the browser
// build's C++ library has no floating-point from_chars, and no locale is ever set.
bool parseNumber(const std::string& v, double lo, double hi, double& out) {
    if (v.empty() || v.front() == '+' || v.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.2.3" ends early and is refused
    // here. ERANGE catches "1e999", and `out` stays untouched on any failure.
    if (end != v.c_str() + v.size() || errno == ERANGE || !std::isfinite(d) || d < lo || d > hi) return false;
    out = d;
    return true;
}

// %g drops trailing zeros and keeps six significant digits: 30 gives "30" and 22.5 gives "22.5".
std::string number(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

}  // namespace

bool parseWindowSize(std::string_view text, int& width, int& height) {
    // Digits by hand: a side that overflows an int must be refused, not wrapped.
    auto side = [&](std::string_view digits, int& out) {
        // Five digits reach 99999 at most, so the sum below cannot overflow. Leading zeros count
        // too: "000640" is refused.
        if (digits.empty() || digits.size() > 5) return false;
        int v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        return v >= kMinSizeSide && v <= kMaxSizeSide;
    };
    // The first x splits the text. A second one lands in the height's digits and fails there, as
    // does an empty side.
    size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string_view::npos || !side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    // Multiplying avoids integer division's rounding: 1280x320 passes, while 1281x320 fails
    // because 4 * 320 is 1280.
    if (w > kMaxSizeRatio * h || h > kMaxSizeRatio * w) return false;
    width = w;
    height = h;
    return true;
}

Preferences readPreferences(const std::map<std::string, std::string>& settings, std::vector<std::string>& problems) {
    Preferences p;
    for (const auto& [key, value] : settings) {
        bool ok = true;
        double d = 0;
        if (key == "Fullscreen") ok = parseBool(value, p.fullscreen);
        else if (key == "Lock") ok = parseBool(value, p.lock);
        else if (key == "HideCursor") ok = parseBool(value, p.hideCursor);
        else if (key == "LoudnessCap") {
            // The cap must be a whole percent: "50" is taken, "50.5" is reported and the default
            // stays.
            ok = parseNumber(value, 1, 100, d) && d == std::floor(d);
            if (ok) p.loudnessPercent = int(d);
        } else if (key == "TimeLimitMinutes") {
            ok = parseNumber(value, 0, 24 * 60, d);
            if (ok) p.timeLimitMinutes = d;
        } else if (key == "WindowSize") ok = parseWindowSize(value, p.windowWidth, p.windowHeight);
        else if (key != kGameKeys[0] && key != kGameKeys[1]) {
            problems.push_back("unknown key " + key + ", ignored");
            continue;
        }
        if (!ok) problems.push_back(key + "=" + value + " is no usable value, ignored");
    }
    return p;
}

std::map<std::string, std::string> mergePreferences(const std::map<std::string, std::string>& settings,
                                                    const Preferences& p) {
    std::map<std::string, std::string> out;
    for (const char* k : kGameKeys)
        if (auto it = settings.find(k); it != settings.end()) out[k] = it->second;
    out["Fullscreen"] = p.fullscreen ? "1" : "0";
    out["Lock"] = p.lock ? "1" : "0";
    out["HideCursor"] = p.hideCursor ? "1" : "0";
    out["LoudnessCap"] = std::to_string(p.loudnessPercent);
    out["TimeLimitMinutes"] = number(p.timeLimitMinutes);
    // An unset size is left out, because "0x0" would be refused as a problem on the next read.
    if (p.windowWidth > 0 && p.windowHeight > 0)
        out["WindowSize"] = std::to_string(p.windowWidth) + "x" + std::to_string(p.windowHeight);
    return out;
}

LayeredSettings layerSettings(const std::map<std::string, std::string>& system,
                              const std::map<std::string, std::string>& user) {
    LayeredSettings out;
    if (auto it = system.find(kLockedKey); it != system.end()) {
        std::string list = it->second;
        // For "Lock, Fullscreen" the first comma is at 4, so start becomes 5. No further comma is
        // found, min gives the length 16, and start becomes 17, which ends the loop.
        for (size_t start = 0; start <= list.size();) {
            size_t comma = std::min(list.find(',', start), list.size());
            std::string name = trimmed(list.substr(start, comma - start));
            start = comma + 1;
            if (name.empty()) continue;
            bool host = std::find(std::begin(kHostKeys), std::end(kHostKeys), name) != std::end(kHostKeys);
            if (host) out.locked.insert(name);
            else out.problems.push_back("Locked=" + list + " names " + name + ", which is no setting of the host's; ignored");
        }
    }
    for (const auto& [k, v] : system)
        if (k != kLockedKey) out.values[k] = v;
    // Runs after the system's values so that the user's replace them. A locked key is skipped even
    // when the system gives no value, which leaves it to the default in readPreferences.
    for (const auto& [k, v] : user)
        if (k != kLockedKey && !out.locked.count(k)) out.values[k] = v;
    return out;
}

std::map<std::string, std::string> userSettings(const std::map<std::string, std::string>& values,
                                                const std::set<std::string>& locked) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : values)
        if (!locked.count(k)) out[k] = v;
    return out;
}

PlayTime readPlayTime(const std::map<std::string, std::string>& values, std::vector<std::string>& problems) {
    PlayTime p;
    for (const auto& [key, value] : values) {
        bool ok = true;
        double d = 0;
        if (key == "Day") {
            int y = 0, m = 0, dd = 0;
            char rest = 0;
            // The trailing %c must find nothing: "2027-01-03" converts three fields, while
            // "2027-01-03x" converts four and is refused.
            ok = std::sscanf(value.c_str(), "%4d-%2d-%2d%c", &y, &m, &dd, &rest) == 3;
            if (ok) p.day = value;
        } else if (key == "PlayedSeconds") {
            ok = parseNumber(value, 0, 24 * 3600, d);
            if (ok) p.seconds = d;
        } else if (key == "RestingSince") {
            ok = parseNumber(value, 0, 1e11, d);
            if (ok) p.restingSince = d;
        } else {
            problems.push_back("unknown key " + key + ", ignored");
            continue;
        }
        if (!ok) problems.push_back(key + "=" + value + " is no usable value, ignored");
    }
    return p;
}

std::map<std::string, std::string> writePlayTime(const PlayTime& p) {
    char played[32], since[32];
    std::snprintf(played, sizeof played, "%.1f", p.seconds);
    // Written in full to the whole second, since %g would cut a time since 1970 to six digits.
    std::snprintf(since, sizeof since, "%.0f", p.restingSince);
    std::map<std::string, std::string> out{{"PlayedSeconds", played}, {"RestingSince", since}};
    // An empty day is left out, since readPlayTime would report it as unusable.
    if (!p.day.empty()) out["Day"] = p.day;
    return out;
}

std::string localDay(double secondsSince1970) {
    std::time_t t = std::time_t(secondsSince1970);
    std::tm local{};
    localtime_r(&t, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

}  // namespace hostcommon
