/*
 * Turns the host's finger and lifecycle calls into touch dispatcher events and pause or resume
 * calls. A touch updates the finger's last point, passes the parents' layer if one is set, and
 * then reaches the dispatcher as a set of one. The hidden and held flags meet in one place, which
 * alone calls the pause and resume entry points.
 */
#include "game_input.h"

#include <vector>

#include "engine/director.h"
#include "platform/host/host_bridge.h"
#include "parents.h"

namespace hostcommon {
namespace {

engine::TouchDispatcher* touches() {
    auto* d = engine::Director::instance();
    return d ? &d->touches() : nullptr;
}

}  // namespace

void GameInput::touch(InputSink::Phase phase, int finger, engine::Vec2 at) {
    using Phase = InputSink::Phase;
    if (phase == Phase::Ended) fingerAt_.erase(finger);
    else fingerAt_[finger] = at;
    if (parents_ && !parents_->touch(phase, finger, at.x, at.y)) return;
    auto* t = touches();
    if (!t) return;
    std::vector<std::pair<int, engine::Vec2>> set{{finger, at}};
    switch (phase) {
    case Phase::Began: t->touchesBegan(set); break;
    case Phase::Moved: t->touchesMoved(set); break;
    case Phase::Ended: t->touchesEnded(set); break;
    }
}

void GameInput::cancel(int finger, engine::Vec2 at) {
    fingerAt_.erase(finger);
    if (parents_ && !parents_->cancelTouch(finger)) return;
    if (auto* t = touches()) t->touchesCancelled({{finger, at}});
}

void GameInput::cancelHeld(int finger) {
    auto it = fingerAt_.find(finger);
    engine::Vec2 at = it != fingerAt_.end() ? it->second : engine::Vec2{};
    if (it != fingerAt_.end()) fingerAt_.erase(it);
    // The layer is not asked here: the request comes from it.
    if (auto* t = touches()) t->touchesCancelled({{finger, at}});
}

void GameInput::setHidden(bool on) {
    hidden_ = on;
    sync();
}

void GameInput::setHeld(bool on) {
    held_ = on;
    sync();
}

void GameInput::sync() {
    bool want = hidden_ || held_;
    // Only a change goes out: hidden and then held pauses once, and resuming waits until both are
    // off.
    if (want == background_) return;
    background_ = want;
    if (want) host::onPause();
    else host::onResume();
}

}  // namespace hostcommon
