/*
 * Plans touch gestures ahead as finger steps, each with the frame it is due, and leaves the
 * sending to others. A gesture method picks finger ids, queues down, move and lift steps through
 * add, and the public ones count themselves in the shared report. The caller then draws the due
 * steps out with takeDue as the shared frame counter advances. The queue is in planning order, not
 * time order, but within a gesture the steps of one finger are queued in time order, so its down
 * comes out before its moves and its lift.
 */
#include "monkey_gestures.h"

#include <algorithm>
#include <cmath>

namespace hostcommon::monkey {

// The references follow the shared State, so frame is the current one at each call; the State has
// to outlive this object.
Gestures::Gestures(State& state)
    : rng(state.rng), report(state.report), options(state.options), frame(state.frame), state_(state) {}

// Gives one step per call, so a caller repeats it until it gets nothing. The whole queue is
// scanned because its frames can go back: with steps for frames 10, 14 and 12, calls at frame 12
// give the 10, then the 12, and leave the 14.
std::optional<FingerStep> Gestures::takeDue() {
    // Steps are planned in order per gesture; a later gesture never starts before one ends.
    auto due = std::find_if(plan_.begin(), plan_.end(), [&](const FingerStep& s) { return s.frame <= frame; });
    if (due == plan_.end()) return std::nullopt;
    FingerStep s = *due;
    plan_.erase(due);
    return s;
}

// Id 0 is shared between gestures; the counter starts at 1, so a fresh id never equals it.
// Gestures with several fingers take ids straight from the counter, since fingers down together
// need different ones.
int Gestures::finger() { return rng.chance(0.6) ? 0 : nextFinger_++; }

void Gestures::add(unsigned long at, Op op, std::vector<std::pair<int, Vec2>> touches) {
    plan_.push_back({at, op, std::move(touches)});
}
Op Gestures::lift() { return rng.chance(0.03) ? Op::Cancel : Op::Up; }

// With minX 100 and width 80, x falls between 120 and 160.
Vec2 Gestures::inside(const engine::Rect& box) {
    // The middle of the box: the edges of a picture are often transparent.
    return {float(box.minX() + box.size.width * rng.range(0.25, 0.75)),
            float(box.minY() + box.size.height * rng.range(0.25, 0.75))};
}

Vec2 Gestures::anywhere(engine::Size win) {
    // In a window 1000 wide, x then runs from -100 to 1100.
    if (rng.chance(0.04))   // now and then beyond the edges, as a dragged mouse reports
        return {float(rng.range(-0.1, 1.1) * win.width), float(rng.range(-0.1, 1.1) * win.height)};
    return {float(rng.uniform() * win.width), float(rng.uniform() * win.height)};
}

// A press that teaches (aimed at a button) always lifts; any other tap may be cancelled.
void Gestures::tap(Vec2 p, bool teaching) {
    int id = finger();
    // With no hold, down and lift are due on the same frame and the queue order keeps the down
    // first. The + 1 lets the longest hold be drawn and keeps the argument above zero.
    unsigned long hold = rng.chance(0.5) ? 0 : (unsigned long)rng.below(int(framesFor(0.12)) + 1);
    add(frame, Op::Down, {{id, p}});
    add(frame + hold, teaching ? Op::Up : lift(), {{id, p}});
    // The last step queued is the lift just added. Input::send reads the flag there and leaves the
    // planner's open press alone, so its effect can still be learned.
    plan_.back().teaching = teaching;
    ++report.gestures["tap"];
}

void Gestures::longPress(Vec2 p) {
    int id = finger();
    unsigned long len = framesFor(rng.range(0.6, 2.5));
    add(frame, Op::Down, {{id, p}});
    // A child's finger is never quite still.
    for (unsigned long f = 1; f < len; f += framesFor(0.2))
        add(frame + f, Op::Move, {{id, {p.x + float(rng.range(-1, 1)), p.y + float(rng.range(-1, 1))}}});
    add(frame + len, lift(), {{id, p}});
    ++report.gestures["long-press"];
}

void Gestures::drag(Vec2 a, Vec2 b, double seconds) {
    int id = finger();
    unsigned long len = framesFor(seconds);
    int moves = 1 + rng.below(40);
    add(frame, Op::Down, {{id, a}});
    for (int i = 1; i <= moves; ++i) {
        float f = float(i) / float(moves);
        Vec2 p{a.x + (b.x - a.x) * f + float(rng.range(-3, 3)), a.y + (b.y - a.y) * f + float(rng.range(-3, 3))};
        // Spreads the moves over len in whole frames: len 10 with 4 moves gives offsets 2, 5, 7
        // and 10. With more moves than frames, several share a frame.
        add(frame + len * unsigned(i) / unsigned(moves), Op::Move, {{id, p}});
    }
    // One frame after the last move, and exactly on b, without the jitter.
    add(frame + len + 1, lift(), {{id, b}});
    ++report.gestures["drag"];
}

// To the target, then rubbing around it: how a child washes, combs and creams.
void Gestures::scrub(Vec2 a, Vec2 target) {
    int id = finger();
    unsigned long reach = framesFor(rng.range(0.15, 0.6));
    unsigned long rub = framesFor(rng.range(0.8, 4.0));
    float radius = float(rng.range(5, 45));
    add(frame, Op::Down, {{id, a}});
    for (unsigned long f = 1; f <= reach; ++f) {
        float k = float(f) / float(reach);
        add(frame + f, Op::Move, {{id, {a.x + (target.x - a.x) * k, a.y + (target.y - a.y) * k}}});
    }
    double phase = rng.range(0, 6.283), speed = rng.range(6, 20);
    Vec2 last = target;
    for (unsigned long f = 1; f <= rub; f += 1 + unsigned(rng.below(2))) {
        // The angle comes from elapsed time, not from the number of moves, so skipped frames do
        // not slow the rubbing. At speed 10 and a frameStep of 1/60, six frames turn it by 1
        // radian.
        double angle = phase + speed * double(f) * options.frameStep;
        // The sine runs 1.7 times as fast as the cosine, so the path keeps crossing itself instead
        // of tracing one ellipse.
        last = {target.x + radius * float(std::cos(angle)), target.y + radius * 0.6f * float(std::sin(angle * 1.7))};
        add(frame + reach + f, Op::Move, {{id, last}});
    }
    add(frame + reach + rub + 1, lift(), {{id, last}});
    ++report.gestures["scrub"];
}

void Gestures::twoFingers(Vec2 a, Vec2 b) {
    int i = nextFinger_++, j = nextFinger_++;
    unsigned long len = framesFor(rng.range(0.2, 1.5));
    unsigned long stagger = rng.chance(0.5) ? 0 : (unsigned long)rng.below(int(framesFor(0.15)) + 1);
    // Without a stagger both fingers travel in one step and reach the receiver as one event.
    if (stagger == 0) {
        add(frame, Op::Down, {{i, a}, {j, b}});
    } else {
        add(frame, Op::Down, {{i, a}});
        add(frame + stagger, Op::Down, {{j, b}});
    }
    Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // The share of the way to the middle each finger goes; negative moves them apart. With x at
    // 100 and 300, 0.5 ends at 150 and 250, and -0.5 at 50 and 350. Below 1, the fingers never
    // cross.
    float pinch = float(rng.range(-0.6, 0.6));
    Vec2 ea{a.x + (mid.x - a.x) * pinch, a.y + (mid.y - a.y) * pinch};
    Vec2 eb{b.x + (mid.x - b.x) * pinch, b.y + (mid.y - b.y) * pinch};
    int moves = 2 + rng.below(12);
    for (int k = 1; k <= moves; ++k) {
        float f = float(k) / float(moves);
        Vec2 pa{a.x + (ea.x - a.x) * f, a.y + (ea.y - a.y) * f}, pb{b.x + (eb.x - b.x) * f, b.y + (eb.y - b.y) * f};
        // Counted from the stagger, so that no move names the second finger before it is down.
        add(frame + stagger + len * unsigned(k) / unsigned(moves), Op::Move, {{i, pa}, {j, pb}});
    }
    unsigned long end = frame + stagger + len + 1;
    if (rng.chance(0.5)) {
        add(end, lift(), {{i, ea}, {j, eb}});
    } else {
        // Each lift is drawn separately, so one finger may end and the other be cancelled.
        add(end, lift(), {{j, eb}});
        add(end + framesFor(rng.range(0.02, 0.3)), lift(), {{i, ea}});
    }
    ++report.gestures["two-finger"];
}

// ---- A small child ---------------------------------------------------------------------------

Vec2 Gestures::nearCorner(engine::Size win) {
    // Two in five at the top left, where the parents' gate is.
    int corner = rng.chance(0.4) ? 0 : rng.below(4);
    float dx = float(rng.range(0, 70)), dy = float(rng.range(0, 70));
    // Even corners are on the left, and 0 and 1 are at the top. Corner 1 in a 1024x768 window with
    // dx 20 and dy 30 gives (1004, 738).
    float x = corner % 2 == 0 ? dx : float(win.width) - dx;
    float y = corner < 2 ? float(win.height) - dy : dy;   // window units: y grows upwards
    return {x, y};
}

// Expects the fingers to be down already by start. Each move jitters around the original point,
// not the previous one, so a held finger does not drift.
void Gestures::holdFingers(const std::vector<std::pair<int, Vec2>>& fingers, unsigned long start, unsigned long frames) {
    for (unsigned long f = framesFor(rng.range(0.15, 0.5)); f < frames; f += framesFor(rng.range(0.15, 0.5))) {
        std::vector<std::pair<int, Vec2>> moved;
        for (auto& [id, p] : fingers) moved.push_back({id, {p.x + float(rng.range(-2, 2)), p.y + float(rng.range(-2, 2))}});
        add(start + f, Op::Move, moved);
    }
    unsigned long end = start + frames;
    // The lift frame only grows from finger to finger, and the first lift comes after the last
    // move.
    for (auto& [id, p] : fingers) {
        add(end, lift(), {{id, p}});
        end += (unsigned long)rng.below(int(framesFor(0.2)) + 1);
    }
}

void Gestures::hold(Vec2 p, double seconds) {
    int id = nextFinger_++;
    add(frame, Op::Down, {{id, p}});
    holdFingers({{id, p}}, frame, framesFor(seconds));
    ++report.gestures["hold"];
}

void Gestures::palm(Vec2 centre, int fingers, double seconds) {
    placePalm(centre, fingers, seconds);
    ++report.gestures["palm"];
}

// Kept apart from palm so that palmOnCorner can use it without counting a palm as well.
void Gestures::placePalm(Vec2 centre, int fingers, double seconds) {
    std::vector<std::pair<int, Vec2>> down;
    unsigned long at = frame;
    for (int i = 0; i < fingers; ++i) {
        double angle = rng.range(0, 6.283), r = rng.range(10, 60);
        Vec2 p{centre.x + float(r * std::cos(angle)), centre.y + float(r * std::sin(angle))};
        down.push_back({nextFinger_++, p});
        // The fingers of a hand land within a moment of each other.
        add(at, Op::Down, {down.back()});
        at += (unsigned long)rng.below(int(framesFor(0.08)) + 1);
    }
    // By now at is no earlier than the last down, so no move or lift can come before a finger has
    // landed.
    holdFingers(down, at, framesFor(seconds));
}

// Each finger gets its own timeline, queued whole before the next finger's, so the queue jumps
// back in time between fingers; takeDue's scan copes with that. One id serves all taps of a
// finger, as each lift is planned before the next down.
void Gestures::mash(Vec2 centre, int fingers) {
    for (int i = 0; i < fingers; ++i) {
        int id = nextFinger_++;
        unsigned long at = frame + (unsigned long)rng.below(int(framesFor(0.2)) + 1);
        for (int taps = 1 + rng.below(8); taps > 0; --taps) {
            Vec2 p{centre.x + float(rng.range(-220, 220)), centre.y + float(rng.range(-160, 160))};
            add(at, Op::Down, {{id, p}});
            at += framesFor(rng.range(0.03, 0.25));
            add(at, lift(), {{id, p}});
            at += framesFor(rng.range(0.02, 0.3));
        }
    }
    ++report.gestures["mash"];
}

void Gestures::palmOnCorner(engine::Size win) {
    unsigned long start = frame;
    int fingers = 1 + rng.below(4);
    double seconds = rng.range(3, 12);
    placePalm(nearCorner(win), fingers, seconds);
    // The other hand taps meanwhile, anywhere.
    for (int taps = 2 + rng.below(9); taps > 0; --taps) {
        int id = nextFinger_++;
        // The tap goes down no later than the palm begins to lift, though its own lift may come
        // after that.
        unsigned long at = start + framesFor(rng.range(0.1, seconds));
        Vec2 p = anywhere(win);
        add(at, Op::Down, {{id, p}});
        add(at + framesFor(rng.range(0.03, 0.3)), lift(), {{id, p}});
    }
    ++report.gestures["palm-on-corner"];
}

void Gestures::toddler(engine::Size win) {
    // One draw picks the gesture by cumulative limits: taps 20%, hold 22%, palm 14%, mash 20%,
    // palm on a corner 16%, drag 8%.
    double k = rng.uniform();
    if (k < 0.2) {
        Vec2 p = anywhere(win);
        for (int n = rng.chance(0.5) ? 1 : 2 + rng.below(5); n > 0; --n) {
            int id = nextFinger_++;
            // Within a run the last step queued is the previous tap's lift, so the taps follow one
            // another: a lift at frame 130 and a gap of 12 put the next down at 142.
            unsigned long at = plan_.empty() ? frame : plan_.back().frame + framesFor(rng.range(0.05, 0.4));
            add(at, Op::Down, {{id, p}});
            add(at + framesFor(rng.range(0.03, 0.3)), lift(), {{id, p}});
            p = {p.x + float(rng.range(-80, 80)), p.y + float(rng.range(-80, 80))};
        }
        ++report.gestures["tap"];
    } else if (k < 0.42) {
        hold(rng.chance(0.5) ? nearCorner(win) : anywhere(win), rng.range(1, 9));
    } else if (k < 0.56) {
        palm(rng.chance(0.5) ? nearCorner(win) : anywhere(win), 2 + rng.below(4), rng.range(0.5, 6));
    } else if (k < 0.76) {
        mash(anywhere(win), 2 + rng.below(4));
    } else if (k < 0.92) {
        palmOnCorner(win);
    } else {
        drag(anywhere(win), anywhere(win), rng.range(0.2, 1.5));
    }
}

}  // namespace hostcommon::monkey
