/*
 * Delivers the monkey's actions to the game, through the callbacks in options.host where they are
 * set and otherwise through the native entry points or the touch dispatcher. Each action is
 * counted and, if a script is wanted, written out before it is delivered, with waits that keep its
 * timing. Actions that could blur what a press did also interrupt the planner's open press. The
 * set of held fingers and the background flag record what the game has been told, and change just
 * before the call that tells it.
 */
#include "monkey_input.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/host_bridge.h"
#include "monkey_planner.h"

namespace hostcommon::monkey {

Input::Input(State& state, Planner& planner)
    : state_(state), planner_(planner), digest(state.digest), options(state.options), frame(state.frame) {}

// With murky set, presses in the next 0.3 s teach nothing either, even if no press was open.
void Input::interrupt(bool murky) { planner_.interrupt(murky); }

// Puts a wait before the first line of a later frame; lines of one frame follow each other
// directly. From frame 100 to 130 at a frameStep of 1/60 it writes "wait 0.5".
void Input::scriptLine(const std::string& text) {
    if (!options.script) return;
    if (frame > scriptFrame_) {
        char wait[48];
        std::snprintf(wait, sizeof wait, "wait %.9g", double(frame - scriptFrame_) * options.frameStep);
        options.script(wait);
        scriptFrame_ = frame;
    }
    options.script(text);
}

void Input::scriptTouch(const char* command, int id, Vec2 window, engine::Size win, bool begins, bool ends) {
    // Written as !(x > 0) so that a NaN size is refused along with zero, before the division
    // below.
    if (!options.script || !(win.width > 0) || !(win.height > 0)) return;
    auto it = scriptFingers_.find(id);
    if (it == scriptFingers_.end()) {
        // A move or lift of a finger the script has no number for, such as one that went down when
        // all ten were taken, is left out.
        if (!begins) return;
        // The lowest number no finger holds, as a touch screen numbers them.
        int number = 0;
        auto taken = [&](int n) {
            return std::any_of(scriptFingers_.begin(), scriptFingers_.end(), [&](auto& e) { return e.second == n; });
        };
        while (number <= 9 && taken(number)) ++number;
        if (number > 9) return;
        it = scriptFingers_.emplace(id, number).first;
    }
    char line[96];
    // Script points are scaled to 1024x768: x 1000 in a window 2048 wide becomes 500.
    std::snprintf(line, sizeof line, "%s %.3f %.3f %d", command, double(window.x * 1024.0f / win.width),
                  double(window.y * 768.0f / win.height), it->second);
    scriptLine(line);
    // Freed only after the line is written, since the line needs the number; the next finger down
    // may get it.
    if (ends) scriptFingers_.erase(it);
}

void Input::send(const FingerStep& s) {
    // Without a director the step is dropped entirely: not counted, and held_ stays as it was.
    engine::Director* d = director();
    if (!d) return;
    // The game gets view points, while the digest and the script keep window points.
    std::vector<std::pair<int, Vec2>> view;
    for (auto& [id, w] : s.touches) {
        view.emplace_back(id, d->windowToView(w));
        digest.add(uint64_t(id));
        digest.add(w);
    }
    auto& t = d->touches();
    const engine::Size win = d->windowSize();
    for (auto& [id, w] : s.touches) {
        const char* command = s.op == Op::Down ? "down" : s.op == Op::Move ? "move" : s.op == Op::Up ? "up" : "cancel";
        scriptTouch(command, id, w, win, s.op == Op::Down, s.op == Op::Up || s.op == Op::Cancel);
    }
    const MonkeyHostPath& host = options.host;
    // The host callback takes one finger per call; the dispatcher takes all the fingers of a step
    // at once.
    auto toHost = [&](InputSink::Phase phase) {
        for (auto& [id, v] : view) host.touch(phase, id, v.x, v.y);
    };
    switch (s.op) {
    case Op::Down:
        count("down");
        for (auto& [id, w] : s.touches) held_.insert(id);
        if (host.touch) toHost(InputSink::Phase::Began);
        else t.touchesBegan(view);
        break;
    case Op::Move:
        count("move");
        if (host.touch) toHost(InputSink::Phase::Moved);
        else t.touchesMoved(view);
        break;
    case Op::Up:
    case Op::Cancel:
        count(s.op == Op::Up ? "up" : "cancel");
        // A button fires on the lift: whatever happens next is this gesture's doing too.
        if (!s.teaching) interrupt(true);
        for (auto& [id, w] : s.touches) held_.erase(id);
        // A cancel has its own callback. If that is not set it goes to the dispatcher, even when
        // host.touch is set.
        if (s.op == Op::Up && host.touch) toHost(InputSink::Phase::Ended);
        else if (s.op == Op::Up) t.touchesEnded(view);
        else if (host.cancel)
            for (auto& [id, v] : view) host.cancel(id, v.x, v.y);
        else t.touchesCancelled(view);
        break;
    }
}

// The planner has to hear of the key before the game does, because it notes the current screen and
// state as the place the press was made. Its pressed also closes any earlier press, so no
// interrupt is needed here.
void Input::backKey() {
    count("back");
    scriptLine("back");
    // Learned like a button: from a room it leads onward, from room selection backward.
    planner_.pressed(Planner::backKeyOf(planner_.screen()));
    if (options.host.back) options.host.back();
    else host::onBackKey();
}

// A repeated call does nothing, so the game gets pauses and resumes strictly in turn.
void Input::toBackground() {
    if (background_) return;
    interrupt();   // time stands still in the background: a press's effect comes late
    count("background");
    scriptLine("background");
    background_ = true;
    if (options.host.lifecycle) options.host.lifecycle(true);
    else host::onPause();
}

void Input::toForeground() {
    if (!background_) return;
    count("foreground");
    scriptLine("foreground");
    background_ = false;
    if (options.host.lifecycle) options.host.lifecycle(false);
    else host::onResume();
}

void Input::resize(int width, int height) {
    count("resize");
    scriptLine("# resize " + std::to_string(width) + "x" + std::to_string(height) + " (scripts cannot resize)");
    interrupt();
    // Packs both sizes into one number, width in the upper 32 bits, so 1024x768 and 768x1024
    // digest differently.
    digest.add(uint64_t(width) << 32 | uint64_t(height));
    if (options.host.resized) options.host.resized(width, height);
    else host::onSurfaceResized(width, height);
}

// Reports a ready renderer again with the unchanged frame size and the director's existing
// services. There is no host callback for this, and nothing happens without a director.
void Input::recreateContext() {
    engine::Director* d = director();
    if (!d) return;
    count("context");
    scriptLine("# graphics context recreated (scripts cannot do this)");
    interrupt();
    engine::Size f = d->frameSize();
    host::onRendererReady(int(f.width), int(f.height), d->services());
}

}  // namespace hostcommon::monkey
