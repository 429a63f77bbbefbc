// The monkey's gestures as finger steps planned over frames: a tap (perhaps held a moment, now
// and then cancelled), a long press with a finger that is never quite still, a drag, a scrub
// (to a target, then rubbing around it), two fingers pinching, and a small child's holds,
// palms and mashing. Points are in window units.
#pragma once
#include <deque>
#include <optional>

#include "monkey_state.h"

namespace hostcommon::monkey {

class Gestures {
public:
    explicit Gestures(State& state);

    // A press that teaches (aimed at a button) always lifts; any other tap may be cancelled.
    void tap(Vec2 p, bool teaching = false);
    void longPress(Vec2 p);
    void drag(Vec2 a, Vec2 b, double seconds);
    // To the target, then rubbing around it: how a child washes, combs and creams.
    void scrub(Vec2 a, Vec2 target);
    void twoFingers(Vec2 a, Vec2 b);

    // A small child's hands, one of these at a time: a tap or a quick run of taps, a long hold
    // (anywhere or near a corner), a palm (several fingers held together), two to five fingers
    // mashing, a palm resting on a corner while other fingers tap, now and then a drag.
    void toddler(engine::Size win);
    void hold(Vec2 p, double seconds);
    void palm(Vec2 centre, int fingers, double seconds);
    void mash(Vec2 centre, int fingers);
    void palmOnCorner(engine::Size win);
    // A point near one of the window's corners (the top-left more often).
    Vec2 nearCorner(engine::Size win);

    // A point well inside a box, and one anywhere in the window (now and then beyond it).
    Vec2 inside(const engine::Rect& box);
    Vec2 anywhere(engine::Size win);

    bool idle() const { return plan_.empty(); }
    // The next step due by this frame, in the order planned.
    std::optional<FingerStep> takeDue();
    void clear() { plan_.clear(); }

private:
    int finger();
    void add(unsigned long at, Op op, std::vector<std::pair<int, Vec2>> touches);
    Op lift();
    // Fingers held at `at` from `start` for `frames`, never quite still, lifted one by one.
    void placePalm(Vec2 centre, int fingers, double seconds);
    void holdFingers(const std::vector<std::pair<int, Vec2>>& fingers, unsigned long start, unsigned long frames);

    // The shared state under the names the plans use.
    Rng& rng;
    MonkeyReport& report;
    const MonkeyOptions& options;
    const unsigned long& frame;
    State& state_;
    unsigned long framesFor(double seconds) const { return state_.framesFor(seconds); }

    std::deque<FingerStep> plan_;
    int nextFinger_ = 1;
};

}  // namespace hostcommon::monkey
