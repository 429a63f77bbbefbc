// Replay script parsing and playback.
#include "replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "host_keys.h"

namespace desktop {
namespace {

using Kind = ReplayCommand::Kind;

// One row of the command table. minArgs and maxArgs count the words after the command name, and
// usage is quoted in error messages. Screenshot and key lines have checks of their own in
// parseReplay, so for them a change to these counts has no effect.
struct Grammar { Kind kind; int minArgs, maxArgs; const char* usage; };

const std::map<std::string_view, Grammar>& grammar() {
    static const std::map<std::string_view, Grammar> g = {
        {"wait", {Kind::Wait, 1, 1, "wait SECONDS"}},
        {"tap", {Kind::Tap, 2, 2, "tap X Y"}},
        {"down", {Kind::Down, 2, 2, "down X Y"}},
        {"move", {Kind::Move, 2, 2, "move X Y"}},
        {"up", {Kind::Up, 2, 2, "up X Y"}},
        {"drag", {Kind::Drag, 5, 6, "drag X1 Y1 X2 Y2 SECONDS [N]"}},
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

// Splits on runs of spaces and tabs, so no word is ever empty. The views point into the caller's
// text and are valid only as long as it is.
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

// Strips a carriage return from the end only, which lets scripts with CRLF line ends parse like
// the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// True only if the whole word is one finite number: "12px" stops early and fails.
bool number(std::string_view w, double& out) {
    // from_chars takes a minus sign but no plus, so a leading plus is dropped here.
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // from_chars also reads "inf" and "nan", hence the isfinite test.
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// Long enough for any real session, short enough that a typo cannot stall a run for years.
constexpr double kMaxSeconds = 24 * 3600;
// Caps how many timeline entries one drag can create. The limit is also spelled out in the drag
// error message, so change both together.
constexpr int kMaxDragSteps = 10000;

}  // namespace

// Turns the script into commands, one per line that isn't blank or only a comment, and stops at
// the first bad line. Empty text gives no commands and no error.
ReplayParse parseReplay(std::string_view text) {
    ReplayParse result;
    auto fail = [&](int line, const std::string& what) {
        // A failed parse hands back no commands, so half a script is never played.
        result.commands.clear();
        result.errorLine = line;
        // The message quotes the script, which may hold bytes that would drive the terminal.
        std::string shown;
        // Unsigned, so bytes of 0x80 and above don't turn negative and pass the < 0x20 test; UTF-8
        // text is shown unchanged. An escape byte comes out as \x1b.
        for (unsigned char ch : what) {
            if (ch < 0x20 || ch == 0x7f) {
                // Backslash, x, two hex digits and the terminating zero make five.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", ch);
                shown += hex;
            } else {
                shown += char(ch);
            }
        }
        result.error = "line " + std::to_string(line) + ": " + shown;
        return result;
    };
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Without a newline, pos goes past text.size() and ends the loop. The loop test is <=
        // because text ending in a newline still has one last, empty line.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Checked before the comment is cut off, so a NUL inside a comment fails too.
        if (raw.find('\0') != std::string_view::npos) return fail(lineNo, "contains a NUL byte");
        // A '#' starts a comment anywhere in the line, even within a screenshot file name.
        std::string_view line = raw.substr(0, raw.find('#'));
        line = trim(line);
        if (line.empty()) continue;

        // The line is not empty and starts with no blank, so w[0] exists and sits at the very
        // start of line; the screenshot branch relies on that to cut the name off.
        auto w = words(line);
        auto it = grammar().find(w[0]);
        if (it == grammar().end()) return fail(lineNo, "unknown command \"" + std::string(w[0]) + "\"");
        const Grammar& g = it->second;
        ReplayCommand c;
        c.kind = g.kind;
        c.line = lineNo;

        if (g.kind == Kind::Screenshot) {
            // The rest of the line is the file name, spaces included.
            std::string_view file = trim(line.substr(w[0].size()));
            if (file.empty()) return fail(lineNo, "expected \"screenshot FILE\"");
            c.file = std::string(file);
            result.commands.push_back(std::move(c));
            continue;
        }
        if (g.kind == Kind::Key) {
            if (w.size() != 2 || !hostKeyFromName(w[1]))
                return fail(lineNo, "expected \"key NAME\" with a key such as Escape, F11, alt+F4 or ctrl+q");
            c.key = std::string(w[1]);
            result.commands.push_back(std::move(c));
            continue;
        }
        int args = int(w.size()) - 1;
        if (args < g.minArgs || args > g.maxArgs)
            return fail(lineNo, "expected \"" + std::string(g.usage) + "\", got " + std::to_string(args) +
                                    (args == 1 ? " argument" : " arguments"));
        // Six slots match the largest maxArgs in the table; the count check above keeps the loop
        // inside them. A command with more arguments needs a larger array.
        double v[6] = {};
        for (int i = 0; i < args; ++i)
            if (!number(w[size_t(i) + 1], v[i]))
                return fail(lineNo, "\"" + std::string(w[size_t(i) + 1]) + "\" is not a number (in \"" +
                                        std::string(g.usage) + "\")");
        switch (g.kind) {
        case Kind::Wait:
            // Refusing negative times keeps the player's timeline in time order. The 86400 in
            // these messages is kMaxSeconds written out.
            if (v[0] < 0 || v[0] > kMaxSeconds) return fail(lineNo, "wait needs 0 to 86400 seconds");
            c.seconds = v[0];
            break;
        case Kind::Tap: case Kind::Down: case Kind::Move: case Kind::Up:
            c.x1 = float(v[0]);
            c.y1 = float(v[1]);
            break;
        case Kind::Hold:
            c.x1 = float(v[0]);
            c.y1 = float(v[1]);
            if (v[2] < 0 || v[2] > kMaxSeconds) return fail(lineNo, "hold needs 0 to 86400 seconds");
            c.seconds = v[2];
            break;
        case Kind::Drag:
            c.x1 = float(v[0]); c.y1 = float(v[1]);
            c.x2 = float(v[2]); c.y2 = float(v[3]);
            if (v[4] < 0 || v[4] > kMaxSeconds) return fail(lineNo, "drag needs 0 to 86400 seconds");
            c.seconds = v[4];
            if (args == 6) {
                // Tested before the cast to int, and at least 1 because the player divides by the
                // step count.
                if (v[5] != std::floor(v[5]) || v[5] < 1 || v[5] > kMaxDragSteps)
                    return fail(lineNo, "drag needs a whole number of moves from 1 to 10000");
                // With five arguments, steps keeps the default from ReplayCommand.
                c.steps = int(v[5]);
            }
            break;
        default:
            break;
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

// Lays the commands out on one timeline, with t as the running script time. Only wait, drag and
// hold move t on; steps with equal times stay in script order.
ReplayPlayer::ReplayPlayer(const std::vector<ReplayCommand>& commands) {
    double t = 0;
    auto add = [&](ReplayStep::Kind k, float x, float y, int line, std::string file = {}) {
        timeline_.push_back({t, ReplayStep{k, x, y, std::move(file), line}});
    };
    using S = ReplayStep::Kind;
    for (const ReplayCommand& c : commands) {
        switch (c.kind) {
        case Kind::Wait: t += c.seconds; break;
        // Press and release share one time, and the order of the two calls puts the press first.
        case Kind::Tap: add(S::Down, c.x1, c.y1, c.line); add(S::Up, c.x1, c.y1, c.line); break;
        case Kind::Down: add(S::Down, c.x1, c.y1, c.line); break;
        case Kind::Move: add(S::Move, c.x1, c.y1, c.line); break;
        case Kind::Up: add(S::Up, c.x1, c.y1, c.line); break;
        case Kind::Drag: {
            add(S::Down, c.x1, c.y1, c.line);
            double start = t;
            for (int i = 1; i <= c.steps; ++i) {
                float f = float(i) / float(c.steps);
                // Worked out from start each time, so rounding errors don't add up. "drag 0 0 100
                // 0 2 4" from time 0 presses at 0, moves to x 25, 50, 75 and 100 at 0.5, 1, 1.5
                // and 2, then releases at 2.
                t = start + c.seconds * i / c.steps;
                add(S::Move, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f, c.line);
            }
            add(S::Up, c.x2, c.y2, c.line);
            break;
        }
        case Kind::Hold:
            add(S::Down, c.x1, c.y1, c.line);
            t += c.seconds;
            add(S::Up, c.x1, c.y1, c.line);
            break;
        case Kind::Close: add(S::Close, 0, 0, c.line); break;
        case Kind::Key: add(S::Key, 0, 0, c.line, c.key); break;
        case Kind::Back: add(S::Back, 0, 0, c.line); break;
        case Kind::Background: add(S::Background, 0, 0, c.line); break;
        case Kind::Foreground: add(S::Foreground, 0, 0, c.line); break;
        case Kind::Screenshot: add(S::Screenshot, 0, 0, c.line, c.file); break;
        case Kind::Quit:
            add(S::Quit, 0, 0, c.line);
            // Keeps the earliest time if the script has several quits.
            quitAt_ = std::min(quitAt_, t);
            break;
        }
    }
    // Includes a wait at the very end of the script, which adds no step of its own.
    end_ = t;
}

// Looks ahead from next_ without using up steps. Its tolerance must equal kSlack in advance, so
// both agree on what is due.
bool ReplayPlayer::screenshotDueBy(double t) const {
    for (size_t i = next_; i < timeline_.size() && timeline_[i].at <= t + 1e-6; ++i)
        if (timeline_[i].step.kind == ReplayStep::Kind::Screenshot) return true;
    return false;
}

// Runs each step due by now, in order; a large jump in time delivers all the steps it passed in
// one call.
void ReplayPlayer::advance(double now, const std::function<void(const ReplayStep&)>& run) {
    // Sums of waits and of frame steps round differently; a microsecond is far below a frame.
    constexpr double kSlack = 1e-6;
    while (next_ < timeline_.size() && timeline_[next_].at <= now + kSlack) {
        // next_ moves on before run is called, so no step is delivered twice.
        const ReplayStep& s = timeline_[next_++].step;
        run(s);
        if (s.kind == ReplayStep::Kind::Quit) {
            // Drops everything after the quit, including steps due at the same moment.
            next_ = timeline_.size();
            quit_ = true;
            return;
        }
    }
}

}  // namespace desktop
