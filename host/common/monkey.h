// The monkey: a seeded, repeatable stream of what children and machines do to the game (taps,
// drags, long presses and scrubs aimed mostly at buttons and thumbnails, two fingers, the back
// key, background and foreground, frame-size changes, a recreated graphics context), sent
// through the native entry points, with the scene graph's invariants checked after every frame.
// The desktop host runs it with --monkey SEED; tests run it on the scenario rig. Its parts, one
// a file: the planner (what next), the gestures, the input it sends, the invariants; this runner
// holds them and keeps the report.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input_sink.h"

namespace hostcommon {

// A host's own input path for the monkey (the parents' layer in front of the game), each part
// optional: what is not set goes straight to the game's entry points as before.
struct MonkeyHostPath {
    std::function<void(InputSink::Phase phase, int finger, float x, float y)> touch;   // frame pixels
    std::function<void(int finger, float x, float y)> cancel;
    std::function<void()> back;
    std::function<void(bool background)> lifecycle;            // minimised, restored
    std::function<void(int width, int height)> resized;
    // True while the host holds the game in the background (minimised, or under its layer).
    std::function<bool()> gameInBackground;
};

struct MonkeyOptions {
    unsigned seed = 1;
    double seconds = 60;               // simulated time to run
    double frameStep = 1.0 / 60;       // simulated seconds per frame
    // On one screen longer than this (seconds, varied per visit) it looks for the way onward.
    double dwellSeconds = 6;
    // Bounds of the per-frame checks.
    int maxNodes = 20000;
    int maxTimers = 5000;
    int maxRequestsInFlight = 32;
    // When set, receives the input sent as replay script lines (waits, fingers 0 to 9 in
    // reference units, the back key, background and foreground), so a run replays through the
    // host; resizes and recreated contexts, which scripts cannot express, come as comments.
    std::function<void(const std::string& line)> script;
    // When set, told the time each frame's step reaches just before the step (after the
    // frame's input), so a host's trace clock reads as a replay's does.
    std::function<void(double seconds)> stepping;
    // When set, the process's resident memory high-water mark in kilobytes (an operating
    // system's figure, so the host's to give); read every 120 frames and at the end.
    std::function<long()> peakMemoryKb;
    MonkeyHostPath host;
    // A small child's hands instead of the usual mix: long holds anywhere and on the corners,
    // palms (several fingers held together), two to five fingers mashing, a palm resting on a
    // corner while other fingers tap. No machine events and no back key: only the touch screen.
    bool toddler = false;
};

struct MonkeyReport {
    unsigned seed = 0;
    double simulatedSeconds = 0;
    unsigned long frames = 0;
    unsigned long events = 0;                        // every input or lifecycle call sent
    std::map<std::string, unsigned long> eventsByKind;   // down, move, up, back, resize, ...
    std::map<std::string, unsigned long> gestures;       // tap, drag, scrub, long-press, ...
    std::vector<std::string> screens;                // layer class names, in order of first visit
    std::map<std::string, unsigned long> arrivals;   // how often each screen was entered
    unsigned long screenChanges = 0;
    int peakNodes = 0, peakTimers = 0, peakActionNodes = 0, peakRequests = 0;
    long peakMemoryKb = 0;                           // resident set high-water mark of the process
    double slowestFrameMs = 0;                       // wall time of the slowest director step
    double slowestFrameAt = 0;                       // its simulated time
    std::string slowestFrameScreen;                  // the screen it ended on
    unsigned long softAssertions = 0;                // "assert:" lines in the log
    unsigned long violations = 0;
    std::vector<std::string> firstViolations;        // the first few, with time and frame
    uint64_t digest = 0;                             // of the input sent and the screens seen

    bool clean() const { return violations == 0 && softAssertions == 0; }
    // Human-readable lines, each starting "monkey: ".
    std::string summary() const;
};

class Monkey {
public:
    // Needs the director to exist (the host has called the renderer-ready entry point).
    explicit Monkey(MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // One frame: this frame's input, one director step, the checks. False once time is up.
    bool frame();
    // Leaves the game as a host would: fingers lifted, in the foreground; final figures.
    void finish();
    void run();                                      // frames until the time is up, then finish
    const MonkeyReport& report() const;

    // The invariants on the current director, one line per problem (empty when all hold).
    static std::vector<std::string> checkInvariants(const MonkeyOptions& limits);

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hostcommon
