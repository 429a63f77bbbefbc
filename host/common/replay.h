// Replay scripts: one command a line, '#' starts a comment, points in reference coordinates
// (1024 by 768, origin bottom-left), fingers numbered from 0. Parsing is a pure function so it
// can be tested and fuzzed; the player turns the commands into input at the right simulated
// time, step by step as they come due, so a script costs memory by its lines only.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hostcommon {

// Budgets of a script (the reasons are in docs/reliability.md).
constexpr size_t kMaxReplayBytes = 4u << 20;          // the file, checked before it is read
constexpr long kMaxReplaySteps = 1000000;             // finger and key steps, all lines together
constexpr int kMaxReplayScreenshots = 1000;
constexpr double kMaxReplaySeconds = 24 * 3600;       // simulated time, all lines together
constexpr double kMaxReplayCoordinate = 1e6;          // reference units, either side of the frame
constexpr int kMaxReplayFinger = 9;

struct ReplayCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Cancel, Drag, Pinch, Back, Background, Foreground, Screenshot, Quit,
                      Close, Key, Hold };
    Kind kind = Kind::Wait;
    int line = 0;                 // 1-based line of the script
    float x1 = 0, y1 = 0;         // tap, down, move, up, cancel; drag start; pinch centre
    float x2 = 0, y2 = 0;         // drag end; pinch distances between the fingers, start and end
    double seconds = 0;           // wait, drag, pinch, hold
    int steps = 10;               // drag and pinch moves
    int finger = 0;               // down, move, up, cancel
    std::string file;             // screenshot
    std::string key;              // key: the key's name as written ("alt+F4")
};

struct ReplayParse {
    std::vector<ReplayCommand> commands;
    int errorLine = 0;            // 0 when the script is good
    std::string error;            // "line 3: ..." naming the line and what is wrong with it
    bool ok() const { return errorLine == 0; }
};

ReplayParse parseReplay(std::string_view text);

// A finger step the host must deliver, in reference coordinates.
struct ReplayStep {
    enum class Kind { Down, Move, Up, Cancel, Back, Background, Foreground, Screenshot, Quit, Close, Key };
    Kind kind;
    float x = 0, y = 0;
    std::string file;             // screenshot; key: the key's name
    int line = 0;
    int finger = 0;
};

// Runs a parsed script against a clock: every call hands over the steps that are due by `now`
// (seconds since the script started). A drag becomes a down, its moves spread over its time,
// and an up; a tap is a down and an up in the same frame; a pinch is two fingers (0 and 1)
// moving apart or together on a level line.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const std::vector<ReplayCommand>& commands);
    void advance(double now, const std::function<void(const ReplayStep&)>& run);
    // Every step ran and the trailing waits have passed (or the script quit).
    bool finished(double now) const { return next_ >= commands_.size() && (quit_ || now + 1e-6 >= end_); }
    double duration() const { return end_; }
    // A screenshot not yet taken is due by `t`.
    bool screenshotDueBy(double t) const;
    // The script quits or runs out by `t`.
    bool endsBy(double t) const { return std::min(quitAt_, end_) <= t + 1e-6; }

    // How many steps a command makes (0 for a wait).
    static long stepsOf(const ReplayCommand& c);

private:
    // The k-th step of command i and the time it is due.
    ReplayStep stepOf(size_t i, long k, double& at) const;

    std::vector<ReplayCommand> commands_;
    std::vector<double> startAt_;  // when each command begins
    size_t next_ = 0;              // the command whose steps come next
    long sub_ = 0;                 // and which of them
    double end_ = 0;
    double quitAt_ = 1e300;
    bool quit_ = false;
};

}  // namespace hostcommon
