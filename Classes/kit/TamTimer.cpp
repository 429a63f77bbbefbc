// Timers keyed by the selector's name, on the node that runs them.
#include "kit/TamTimer.h"

namespace {
// Forwards scheduling calls to the node's own timers, wrapping the selector's callable in a thunk
// and passing its name as the key. Each call does nothing on a null node. Starting and cancelling
// are tied only by that name, never by the callable.
engine::Node::Callback timerThunk(engine::Node* node, const TamSelector& selector) {
    return [node, fn = selector.fn](float dt) {
        // The node that runs the timer arrives as the sender. A selector without a callable still
        // takes up its name but does nothing when it fires.
        if (fn) fn(node, dt, nullptr);
    };
}
}  // namespace

void TamTimer::TamSchedule(engine::Node* node, const TamSelector& selector) { TamSchedule(node, selector, 0); }
void TamTimer::TamSchedule(engine::Node* node, const TamSelector& selector, float interval) {
    if (node) node->schedule(selector.name, timerThunk(node, selector), interval);
}
void TamTimer::TamSchedule(engine::Node* node, const TamSelector& selector, float interval, unsigned repeat,
                           float delay) {
    if (node) node->schedule(selector.name, timerThunk(node, selector), interval, repeat, delay);
}
void TamTimer::TamScheduleOnce(engine::Node* node, const TamSelector& selector, float delay) {
    if (node) node->scheduleOnce(selector.name, timerThunk(node, selector), delay);
}
// Only the name is used, so a freshly built selector cancels a timer started with another one.
void TamTimer::TamUnschedule(engine::Node* node, const TamSelector& selector) { TamUnschedule(node, selector.name); }
void TamTimer::TamUnschedule(engine::Node* node, const std::string& name) {
    if (node) node->unschedule(name);
}
void TamTimer::TamUnscheduleAllSelectors(engine::Node* node) {
    if (node) node->unscheduleAllCallbacks();
}
void TamTimer::TamPauseSchedulerAndActions(engine::Node* node) {
    if (node) node->pauseSchedulerAndActions();
}
void TamTimer::TamResumeSchedulerAndActions(engine::Node* node) {
    if (node) node->resumeSchedulerAndActions();
}
void TamTimer::TamScheduleUpdate(engine::Node* node) {
    if (node) node->scheduleUpdate();
}
void TamTimer::TamUnscheduleUpdate(engine::Node* node) {
    if (node) node->unscheduleUpdate();
}
void TamTimer::TamUpdate(engine::Node* node, float dt) {
    if (node) node->update(dt);
}
