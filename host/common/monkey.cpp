// The monkey's runner: each frame the machines' events (lifecycle, frame sizes, the graphics
// context, the back key), the gesture steps due, a new gesture when the planner wants one, one
// director step, then what the screen became and the checks; and the report of it all.
#include "monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "engine/trace.h"
#include "platform/host/host_bridge.h"
#include "monkey_gestures.h"
#include "monkey_input.h"
#include "monkey_invariants.h"
#include "monkey_planner.h"
#include "monkey_state.h"

namespace hostcommon {
namespace monkey {

// The generator is seeded from the member, not from the parameter, which has just been moved from;
// so options must stay declared before rng in State.
State::State(MonkeyOptions o) : options(std::move(o)), rng(options.seed) {
    report.seed = options.seed;
    // Written as a negation so that NaN fails too, along with zero and negative steps; infinity
    // needs the second test. Time is the frame count times this step, so a zero step would never
    // reach the end of the run.
    if (!(options.frameStep > 0) || !std::isfinite(options.frameStep)) options.frameStep = 1.0 / 60;
}

// Every violation is counted, but only the first 20 keep their text, since a broken invariant can
// repeat on each later frame and would fill the report.
void State::violation(const std::string& what) {
    ++report.violations;
    if (report.firstViolations.size() < 20) {
        char head[64];
        std::snprintf(head, sizeof head, "t=%.2f frame %lu: ", time, frame);
        report.firstViolations.push_back(head + what);
    }
}

// The kind goes into the digest as well as the counts, so two runs can be compared by what they
// sent.
void State::count(const char* kind) {
    ++report.events;
    ++report.eventsByKind[kind];
    digest.add(std::string(kind));
}

// A screen is known by the type name of the presented scene's first child. No scene, or one
// without children, gives the empty string.
std::string screenOf(engine::Director& d) {
    engine::Scene* s = d.presentedScene();
    if (!s || s->children().empty()) return "";
    return s->children().front()->typeName();
}

namespace {
// Frame sizes a phone, a desktop window and a broken window manager can produce. The odd ones
// (portrait crops the buttons at the sides away) last a few seconds. A huge frame stays at the
// size of a big monitor: the renderer's pictures grow with the frame (16384 square would need
// gigabytes).
struct FrameSize { int w, h; bool odd; };
// The ordinary sizes must all come before the odd ones, because restoreSize counts the ordinary
// entries and uses that count as an index bound from the start of the table.
constexpr FrameSize kFrameSizes[] = {
    {960, 640, false}, {1024, 768, false}, {2048, 1536, false}, {1280, 720, false}, {800, 480, false},
    {480, 320, false}, {2732, 2048, false}, {1920, 1080, false},
    {640, 960, true},  {1, 1, true},       {8000, 40, true},    {40, 8000, true},   {0, 0, true},
    {5120, 2880, true},
};

}  // namespace
}  // namespace monkey

using monkey::director;
using monkey::FingerStep;
using monkey::Op;
using monkey::Vec2;

// Ties the parts together around one State. The members are built in declaration order, and the
// others take a reference to state, so it must stay first, and planner must stay before input.
struct Monkey::Impl {
    explicit Impl(MonkeyOptions o) : state(std::move(o)), planner(state), gestures(state), input(state, planner) {}

    monkey::State state;
    monkey::Planner planner;
    monkey::Gestures gestures;
    monkey::Input input;
    // The shared state under the names the machines use.
    monkey::Rng& rng = state.rng;
    const unsigned long& frame = state.frame;
    unsigned long framesFor(double seconds) const { return state.framesFor(seconds); }
    double perFrame(double ratePerSecond) const { return state.perFrame(ratePerSecond); }

    unsigned long foregroundAt = 0;     // while in the background
    unsigned long restoreSizeAt = 0;    // after an odd frame size
    int stormLeft = 0;                  // lifecycle toggles still to send, one a frame
    bool transitionSeen = false;
    unsigned long transitionActAt = 0;
    int transitionAct = -1;
    std::shared_ptr<unsigned long> softAssertions = std::make_shared<unsigned long>(0);

    // ---- Machines: the back key, lifecycle, frame sizes, the graphics context --------------

    void restoreSize() {
        int n = 0;
        for (const monkey::FrameSize& f : monkey::kFrameSizes) n += !f.odd;
        // With 8 ordinary sizes the index falls in 0 to 7, so an odd size cannot be picked here.
        const monkey::FrameSize& f = monkey::kFrameSizes[rng.below(n)];
        input.resize(f.w, f.h);
    }

    void pickSize() {
        const monkey::FrameSize& f = monkey::kFrameSizes[rng.below(int(std::size(monkey::kFrameSizes)))];
        input.resize(f.w, f.h);
        // An ordinary pick leaves an earlier restore time armed, so the size may change once more
        // when that time comes.
        if (f.odd) restoreSizeAt = frame + framesFor(rng.range(0.3, 3));
    }

    // Doubling keeps the number of toggles even, from 6 to 40, so a finished storm leaves the game
    // in the state it started from.
    void startStorm() { stormLeft = 2 * (3 + rng.below(18)); }

    void machines(engine::Director& d) {
        // During a storm the toggles decide the state, so the timed return waits until none are
        // left.
        if (input.background() && frame >= foregroundAt && stormLeft == 0) input.toForeground();
        if (restoreSizeAt && frame >= restoreSizeAt) {
            restoreSizeAt = 0;
            restoreSize();
        }
        if (stormLeft > 0) {
            // Many at once, or one a frame.
            int now = rng.chance(0.5) ? stormLeft : 1;
            // The count is fixed before the loop because stormLeft falls with each toggle.
            for (int i = 0; i < now; ++i, --stormLeft) input.background() ? input.toForeground() : input.toBackground();
        }

        // Something happens during every third transition or so: that is where lifecycle bugs hide.
        bool inTransition = d.inTransition();
        if (inTransition && !transitionSeen) {
            // Latched until the transition ends, so the dice are thrown once per transition and
            // not on each of its frames.
            transitionSeen = true;
            if (rng.chance(0.35)) {
                transitionAct = rng.below(5);
                // The delay spreads the event over the first 0.8 seconds; the added 1 lets the
                // last frame be drawn and keeps the bound above zero.
                transitionActAt = frame + (unsigned long)rng.below(int(framesFor(0.8)) + 1);
            }
        }
        if (!inTransition) transitionSeen = false;
        // If the transition ended before the chosen frame, the event is dropped, not carried over
        // to the next one.
        if (transitionAct >= 0 && frame >= transitionActAt) {
            if (inTransition) {
                switch (transitionAct) {
                case 0: input.backKey(); break;
                case 1: startStorm(); break;
                case 2: input.recreateContext(); break;
                case 3: pickSize(); break;
                default: input.toBackground(); foregroundAt = frame + framesFor(rng.range(0.05, 0.5)); break;
                }
            }
            transitionAct = -1;
        }

        // The storm and the timed return sit above this line because they must go on running in
        // the background; the random events below start only from the foreground.
        if (input.background()) return;
        // Rates are per simulated second, whatever the frame step: 0.05 means about one back key
        // every 20 seconds.
        if (!planner.quiet() && rng.chance(perFrame(0.05))) input.backKey();
        if (rng.chance(perFrame(0.03))) {
            input.toBackground();
            foregroundAt = frame + framesFor(rng.range(0.05, 2.0));
        }
        if (rng.chance(perFrame(0.008))) startStorm();
        if (rng.chance(perFrame(0.03))) pickSize();
        if (rng.chance(perFrame(0.015))) input.recreateContext();
    }

    // ---- After the step ----------------------------------------------------------------------

    void observe(engine::Director& d) {
        planner.observe(monkey::screenOf(d));
        MonkeyReport& report = state.report;
        monkey::Census c = monkey::Invariants::census(state.options);
        for (const std::string& p : c.problems) state.violation(p);
        report.peakNodes = std::max(report.peakNodes, c.nodes);
        report.peakTimers = std::max(report.peakTimers, c.timers);
        report.peakActionNodes = std::max(report.peakActionNodes, c.actionNodes);
        report.peakRequests = std::max(report.peakRequests, c.requests);
        const MonkeyHostPath& host = state.options.host;
        // The host's answer wins when it gives one, since its layer can hold the game stopped
        // while the monkey's own input still counts as in the foreground.
        bool background = host.gameInBackground ? host.gameInBackground() : input.background();
        for (const std::string& p : monkey::Invariants::input(d, input.held().size(), background))
            state.violation(p);
        if (frame % 120 == 0) notePeakMemory();
    }

    void notePeakMemory() {
        if (state.options.peakMemoryKb)
            state.report.peakMemoryKb = std::max(state.report.peakMemoryKb, state.options.peakMemoryKb());
    }
};

// The options are copied into Impl, so the parameter is still usable for the seed below. Without a
// director the constructor stops early, and the first frame then records the violation.
Monkey::Monkey(MonkeyOptions options) : impl_(std::make_unique<Impl>(options)) {
    engine::Director* d = director();
    if (!d) return;
    // The game's own randomness (the food room's wish) follows the seed too.
    d->setRandomSeed(options.seed);
    impl_->planner.begin(monkey::screenOf(*d));
    if (engine::Recorder* rec = d->recorder()) {
        // The listener may outlive the monkey; it only holds the counter.
        std::shared_ptr<unsigned long> n = impl_->softAssertions;
        rec->addListener([n](const engine::TraceEvent& e) {
            if (e.ev == "log" && e.text("text").rfind("assert:", 0) == 0) ++*n;
        });
    }
}

Monkey::~Monkey() = default;

// Sends the input that is due, steps the game, then checks it. The order matters: the checks must
// see the result of this frame's input, and the report is brought up to date on each frame so it
// can be read between calls.
bool Monkey::frame() {
    Impl& m = *impl_;
    monkey::State& s = m.state;
    // The small margin absorbs rounding: 60 seconds at 1/60 should end after 3600 frames even if
    // the product lands a hair below 60.
    if (s.time + 1e-9 >= s.options.seconds) return false;
    engine::Director* d = director();
    if (!d) {
        s.violation("the director is gone");
        return false;
    }
    if (!s.options.toddler) m.machines(*d);
    // Several steps may fall on one frame, so this drains until nothing more is due. Steps queued
    // by a gesture begun below go out on the next frame at the earliest.
    while (!m.gestures.idle()) {
        std::optional<FingerStep> step = m.gestures.takeDue();
        if (!step) break;
        m.input.send(*step);
    }
    if (s.options.toddler) {
        if (m.gestures.idle() && s.rng.chance(s.perFrame(3))) m.gestures.toddler(d->windowSize());
    } else if (m.gestures.idle() && !m.input.background() && !m.planner.quiet() && s.rng.chance(s.perFrame(4))) {
        m.planner.startGesture(*d, m.gestures, m.input);
    }

    if (s.options.stepping) s.options.stepping(double(s.frame + 1) * s.options.frameStep);
    auto start = std::chrono::steady_clock::now();
    host::onFrame(float(s.options.frameStep));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    ++s.frame;
    // Computed from the frame count, not summed, so rounding errors do not build up over a long
    // run.
    s.time = double(s.frame) * s.options.frameStep;
    // Fetched again because the step may have ended the director; a following frame then reports
    // it gone.
    if ((d = director())) m.observe(*d);
    MonkeyReport& report = s.report;
    if (ms > report.slowestFrameMs) {
        report.slowestFrameMs = ms;
        report.slowestFrameAt = s.time;
        report.slowestFrameScreen = m.planner.screen();
    }
    report.frames = s.frame;
    report.simulatedSeconds = s.time;
    report.softAssertions = *m.softAssertions;
    report.digest = s.digest.h;
    return s.time + 1e-9 < s.options.seconds;
}

void Monkey::run() {
    while (frame()) {
    }
    finish();
}

// Without a director the input is skipped, but the final figures are still written.
void Monkey::finish() {
    Impl& m = *impl_;
    if (director()) {
        const std::set<int>& held = m.input.held();
        // The ids are copied first because held is a reference to the input's own set, which may
        // change as fingers are lifted.
        for (int id : std::vector<int>(held.begin(), held.end())) m.input.send({m.frame, Op::Up, {{id, Vec2{0, 0}}}});
        m.gestures.clear();
        m.stormLeft = 0;
        m.input.toForeground();
    }
    m.notePeakMemory();
    // Read again because the lifts and the return to the foreground came after the last frame's
    // figures.
    m.state.report.softAssertions = *m.softAssertions;
    m.state.report.digest = m.state.digest.h;
}

const MonkeyReport& Monkey::report() const { return impl_->state.report; }

// Runs the census alone; the touch checks need a running monkey's held fingers.
std::vector<std::string> Monkey::checkInvariants(const MonkeyOptions& limits) {
    return monkey::Invariants::census(limits).problems;
}

std::string MonkeyReport::summary() const {
    std::ostringstream out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "monkey: seed %u, %.1f simulated seconds, %lu frames, digest %016llx\n", seed,
                  simulatedSeconds, frames, (unsigned long long)digest);
    out << buf;
    out << "monkey: screens visited " << screens.size() << ":";
    // The count test keeps at() from throwing for a screen without an arrivals entry, which prints
    // as 0.
    for (const auto& s : screens) out << " " << s << " (" << (arrivals.count(s) ? arrivals.at(s) : 0) << ")";
    out << "\nmonkey: events " << events << ":";
    for (const auto& [k, n] : eventsByKind) out << " " << k << " " << n;
    out << "\nmonkey: gestures:";
    for (const auto& [k, n] : gestures) out << " " << k << " " << n;
    out << "\n";
    std::snprintf(buf, sizeof buf,
                  "monkey: peak nodes %d, timers %d, nodes with actions %d, requests in flight %d\n", peakNodes,
                  peakTimers, peakActionNodes, peakRequests);
    out << buf;
    std::snprintf(buf, sizeof buf, "monkey: peak memory %.1f MB, slowest frame %.2f ms (at %.1f s, %s)\n",
                  double(peakMemoryKb) / 1024.0, slowestFrameMs, slowestFrameAt, slowestFrameScreen.c_str());
    out << buf;
    out << "monkey: soft assertions " << softAssertions << ", invariant violations " << violations << "\n";
    for (const auto& v : firstViolations) out << "monkey: violation: " << v << "\n";
    return out.str();
}

}  // namespace hostcommon
