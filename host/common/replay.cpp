// Replay script parsing and playback.
#include "replay.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/printable.h"
#include "host_keys.h"

namespace hostcommon {
namespace {

using Kind = ReplayCommand::Kind;

struct Grammar { Kind kind; int minArgs, maxArgs; const char* usage; };

const std::map<std::string_view, Grammar>& grammar() {
    static const std::map<std::string_view, Grammar> g = {
        {"wait", {Kind::Wait, 1, 1, "wait SECONDS"}},
        {"tap", {Kind::Tap, 2, 2, "tap X Y"}},
        {"down", {Kind::Down, 2, 3, "down X Y [FINGER]"}},
        {"move", {Kind::Move, 2, 3, "move X Y [FINGER]"}},
        {"up", {Kind::Up, 2, 3, "up X Y [FINGER]"}},
        {"cancel", {Kind::Cancel, 2, 3, "cancel X Y [FINGER]"}},
        {"drag", {Kind::Drag, 5, 6, "drag X1 Y1 X2 Y2 SECONDS [N]"}},
        {"pinch", {Kind::Pinch, 5, 6, "pinch X Y FROM TO SECONDS [N]"}},
        {"back", {Kind::Back, 0, 0, "back"}},
        {"background", {Kind::Background, 0, 0, "background"}},
        {"foreground", {Kind::Foreground, 0, 0, "foreground"}},
        {"screenshot", {Kind::Screenshot, 1, 1, "screenshot FILE"}},
        {"quit", {Kind::Quit, 0, 0, "quit"}},
        {"close", {Kind::Close, 0, 0, "close"}},
        {"key", {Kind::Key, 1, 1, "key NAME"}},
        {"hold", {Kind::Hold, 3, 3, "hold X Y SECONDS"}},
    };
    return g;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Plain decimals only (no hex, no inf or nan words). strtod rather than from_chars: the
// browser build's C++ library has no floating-point from_chars, and the program never sets a
// locale, so the decimal point is always '.'. Every value ends as a float somewhere: one that
// is finite only as a double (1e308) is none.
bool number(std::string_view w, double& out) {
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    if (w.empty() || w.front() == '+' || w.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    std::string s(w);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && std::fabs(out) <= FLT_MAX;
}

bool coordinate(double v) { return std::fabs(v) <= kMaxReplayCoordinate; }

// Long enough for any real session, short enough that a typo cannot stall a run for years.
constexpr double kMaxSeconds = 24 * 3600;
constexpr int kMaxDragSteps = 10000;

// The numbers of a command that takes numbers, into `c`; what is wrong with them, or "".
std::string readArguments(const Grammar& g, const std::vector<std::string_view>& w, ReplayCommand& c) {
    int args = int(w.size()) - 1;
    if (args < g.minArgs || args > g.maxArgs)
        return "expected \"" + std::string(g.usage) + "\", got " + std::to_string(args) +
               (args == 1 ? " argument" : " arguments");
    double v[6] = {};
    for (int i = 0; i < args; ++i)
        if (!number(w[size_t(i) + 1], v[i]))
            return engine::quoted(w[size_t(i) + 1]) + " is not a number (in \"" + std::string(g.usage) + "\")";
    switch (g.kind) {
    case Kind::Wait:
        if (v[0] < 0 || v[0] > kMaxSeconds) return "wait needs 0 to 86400 seconds";
        c.seconds = v[0];
        break;
    case Kind::Tap: case Kind::Down: case Kind::Move: case Kind::Up: case Kind::Cancel:
        if (!coordinate(v[0]) || !coordinate(v[1])) return "points must lie within 1000000 units of the frame";
        c.x1 = float(v[0]);
        c.y1 = float(v[1]);
        if (args == 3) {
            if (v[2] != std::floor(v[2]) || v[2] < 0 || v[2] > kMaxReplayFinger)
                return "fingers are numbered 0 to 9";
            c.finger = int(v[2]);
        }
        break;
    case Kind::Hold:
        if (!coordinate(v[0]) || !coordinate(v[1])) return "points lie within 1000000 of the frame";
        c.x1 = float(v[0]);
        c.y1 = float(v[1]);
        if (v[2] < 0 || v[2] > kMaxSeconds) return "hold needs 0 to 86400 seconds";
        c.seconds = v[2];
        break;
    case Kind::Drag: case Kind::Pinch: {
        if (!coordinate(v[0]) || !coordinate(v[1]) || !coordinate(v[2]) || !coordinate(v[3]))
            return "points and distances must lie within 1000000 units of the frame";
        c.x1 = float(v[0]); c.y1 = float(v[1]);
        c.x2 = float(v[2]); c.y2 = float(v[3]);
        const std::string name(w[0]);
        if (v[4] < 0 || v[4] > kMaxSeconds) return name + " needs 0 to 86400 seconds";
        c.seconds = v[4];
        if (args == 6) {
            if (v[5] != std::floor(v[5]) || v[5] < 1 || v[5] > kMaxDragSteps)
                return name + " needs a whole number of moves from 1 to 10000";
            c.steps = int(v[5]);
        }
        break;
    }
    default:
        break;
    }
    return "";
}

}  // namespace

ReplayParse parseReplay(std::string_view text) {
    ReplayParse result;
    auto fail = [&](int line, const std::string& what) {
        result.commands.clear();
        result.errorLine = line;
        // The message quotes the script, which may hold bytes that would drive the terminal.
        result.error = "line " + std::to_string(line) + ": " + engine::printable(what);
        return result;
    };
    long steps = 0;
    double seconds = 0;
    int screenshots = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (raw.find('\0') != std::string_view::npos) return fail(lineNo, "contains a NUL byte");
        std::string_view line = raw.substr(0, raw.find('#'));
        line = trim(line);
        if (line.empty()) continue;

        auto w = words(line);
        auto it = grammar().find(w[0]);
        if (it == grammar().end()) return fail(lineNo, "unknown command " + engine::quoted(w[0]));
        const Grammar& g = it->second;
        ReplayCommand c;
        c.kind = g.kind;
        c.line = lineNo;

        if (g.kind == Kind::Screenshot) {
            // The rest of the line is the file name, spaces included.
            std::string_view file = trim(line.substr(w[0].size()));
            if (file.empty()) return fail(lineNo, "expected \"screenshot FILE\"");
            c.file = std::string(file);
            // Each is a picture on disk, and a frame takes every one that is due in it.
            if (++screenshots > kMaxReplayScreenshots)
                return fail(lineNo, "the script takes more than " + std::to_string(kMaxReplayScreenshots) +
                                        " screenshots by this line");
        } else if (g.kind == Kind::Key) {
            if (w.size() != 2 || !hostKeyFromName(w[1]))
                return fail(lineNo, "expected \"key NAME\" with a key such as Escape, F11, alt+F4 or ctrl+q");
            c.key = std::string(w[1]);
        } else if (std::string why = readArguments(g, w, c); !why.empty()) {
            return fail(lineNo, why);
        }
        // Steps are made as they come due, but a frame runs every step that is due in it: the
        // whole script stays within a budget, whatever its size on disk. Its simulated time
        // is bounded too, or a run of waits could hold a headless run for minutes.
        steps += std::max(1L, ReplayPlayer::stepsOf(c));
        if (steps > kMaxReplaySteps)
            return fail(lineNo, "the script makes more than " + std::to_string(kMaxReplaySteps) +
                                    " steps by this line (drags and pinches make one a move)");
        seconds += c.seconds;
        if (seconds > kMaxReplaySeconds)
            return fail(lineNo, "the script lasts more than " + std::to_string(long(kMaxReplaySeconds)) +
                                    " seconds of simulated time by this line");
        result.commands.push_back(std::move(c));
    }
    return result;
}

long ReplayPlayer::stepsOf(const ReplayCommand& c) {
    switch (c.kind) {
    case Kind::Wait: return 0;
    case Kind::Tap: case Kind::Hold: return 2;
    case Kind::Drag: return long(c.steps) + 2;
    case Kind::Pinch: return 2 * (long(c.steps) + 2);
    default: return 1;
    }
}

ReplayPlayer::ReplayPlayer(const std::vector<ReplayCommand>& commands) : commands_(commands) {
    double t = 0;
    startAt_.reserve(commands_.size());
    for (const ReplayCommand& c : commands_) {
        startAt_.push_back(t);
        if (c.kind == Kind::Wait || c.kind == Kind::Drag || c.kind == Kind::Pinch || c.kind == Kind::Hold)
            t += c.seconds;
        if (c.kind == Kind::Quit) quitAt_ = std::min(quitAt_, t);
    }
    end_ = t;
}

ReplayStep ReplayPlayer::stepOf(size_t i, long k, double& at) const {
    using S = ReplayStep::Kind;
    const ReplayCommand& c = commands_[i];
    at = startAt_[i];
    ReplayStep s{S::Down, c.x1, c.y1, {}, c.line, c.finger};
    switch (c.kind) {
    case Kind::Wait: break;
    case Kind::Tap: s.kind = k == 0 ? S::Down : S::Up; break;
    case Kind::Down: break;
    case Kind::Move: s.kind = S::Move; break;
    case Kind::Up: s.kind = S::Up; break;
    case Kind::Cancel: s.kind = S::Cancel; break;
    case Kind::Drag: {
        const long n = c.steps;
        s.finger = 0;
        if (k == 0) break;
        const long m = std::min(k, n);
        const float f = float(m) / float(n);
        at += c.seconds * double(m) / double(n);
        s.kind = k <= n ? S::Move : S::Up;
        s.x = k <= n ? c.x1 + (c.x2 - c.x1) * f : c.x2;
        s.y = k <= n ? c.y1 + (c.y2 - c.y1) * f : c.y2;
        break;
    }
    case Kind::Pinch: {
        // Fingers 0 and 1 take turns: both down, each move of both, both up.
        const long n = c.steps, m = std::clamp(k / 2, 0L, n);
        s.finger = int(k % 2);
        s.kind = k < 2 ? S::Down : k < 2 * n + 2 ? S::Move : S::Up;
        at += c.seconds * double(m) / double(n);
        const float half = (c.x2 + (c.y2 - c.x2) * float(m) / float(n)) / 2;
        s.x = c.x1 + (s.finger == 0 ? -half : half);
        s.y = c.y1;
        break;
    }
    case Kind::Hold:
        // Down where it starts, up at the same point its seconds later.
        s.finger = 0;
        if (k == 1) {
            s.kind = S::Up;
            at += c.seconds;
        }
        break;
    case Kind::Close: s.kind = S::Close; break;
    case Kind::Key: s.kind = S::Key; s.file = c.key; break;
    case Kind::Back: s.kind = S::Back; break;
    case Kind::Background: s.kind = S::Background; break;
    case Kind::Foreground: s.kind = S::Foreground; break;
    case Kind::Screenshot: s.kind = S::Screenshot; s.file = c.file; break;
    case Kind::Quit: s.kind = S::Quit; break;
    }
    if (s.kind != S::Down && s.kind != S::Move && s.kind != S::Up && s.kind != S::Cancel) s.x = s.y = 0;
    return s;
}

bool ReplayPlayer::screenshotDueBy(double t) const {
    for (size_t i = next_; i < commands_.size() && startAt_[i] <= t + 1e-6; ++i)
        if (commands_[i].kind == Kind::Screenshot) return true;
    return false;
}

void ReplayPlayer::advance(double now, const std::function<void(const ReplayStep&)>& run) {
    // Sums of waits and of frame steps round differently; a microsecond is far below a frame.
    constexpr double kSlack = 1e-6;
    while (next_ < commands_.size()) {
        if (sub_ >= stepsOf(commands_[next_])) {
            ++next_;
            sub_ = 0;
            continue;
        }
        double at = 0;
        const ReplayStep s = stepOf(next_, sub_, at);
        if (at > now + kSlack) return;
        ++sub_;
        run(s);
        if (s.kind == ReplayStep::Kind::Quit) {
            next_ = commands_.size();
            quit_ = true;
            return;
        }
    }
}

}  // namespace hostcommon
