/*
 * Turns finger events and frame time into a verdict on a corner hold, and key presses into a
 * verdict on the typed number. Touches and cancels keep the set of fingers down, and the frame
 * update runs the hold and the lockout. Asking sets the question that presses then check digit by
 * digit; failures add up across questions until they start the lockout.
 */
#include "parents_gate.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace hostcommon {

std::string GateQuestion::answer() const { return std::to_string(number); }

std::string GateQuestion::keyOrder() const {
    std::string s;
    for (int d : keys) s += (s.empty() ? "" : " ") + std::to_string(d);
    return s;
}

int GateQuestion::keyOf(int digit) const {
    return int(std::find(keys.begin(), keys.end(), digit) - keys.begin());
}

namespace {

// 0 to n-1, evenly, from the generator's own numbers: the standard distributions and
// std::shuffle differ between standard libraries, and the browser must ask what the desktop asks.
uint32_t below(std::mt19937& random, uint32_t n) {
    // The limit is a multiple of n, and draws from it up are thrown away, or the low results would
    // come up more often. For n = 900 it is 4294966500. n must not be 0.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    uint32_t v;
    do v = uint32_t(random());
    while (v >= limit);
    return v % n;
}

}  // namespace

GateQuestion makeQuestion(std::mt19937& random) {
    GateQuestion q;
    q.number = 100 + int(below(random, 900));
    std::iota(q.keys.begin(), q.keys.end(), 0);
    // Each key from the last down swaps with one at or before it, itself included, so every order
    // is equally likely. The number is drawn first: changing the order of draws changes what a
    // seed asks.
    for (uint32_t i = 9; i > 0; --i) std::swap(q.keys[i], q.keys[below(random, i + 1)]);
    return q;
}

void ParentsGate::touch(InputSink::Phase phase, int finger, float x, float y, const Box& corner, bool open) {
    using Phase = InputSink::Phase;
    if (phase == Phase::Began) {
        bool alone = down_.empty();
        down_.insert(finger);
        if (holdFinger_ >= 0) holdFinger_ = -1;   // a second finger, a palm: no hold
        else if (alone && open && corner.contains(x, y)) {
            holdFinger_ = finger;
            holdTime_ = 0;
        }
        return;
    }
    if (phase == Phase::Ended) down_.erase(finger);
    // Sliding back into the corner does not resume the hold; only a new press with no other finger
    // down starts one.
    if (finger == holdFinger_ && (phase == Phase::Ended || !corner.contains(x, y))) holdFinger_ = -1;
}

void ParentsGate::cancel(int finger) {
    down_.erase(finger);
    if (finger == holdFinger_) holdFinger_ = -1;
}

ParentsGate::Hold ParentsGate::update(double dt) {
    lockout_ = std::max(0.0, lockout_ - dt);
    if (holdFinger_ < 0) return Hold::None;
    holdTime_ += dt;
    // A frame's rounding must not make a full hold fall short.
    if (holdTime_ + 1e-6 < kHoldSeconds) return Hold::None;
    // Cleared so that one hold reports once, even if the finger stays down.
    holdFinger_ = -1;
    return lockedOut() ? Hold::Refused : Hold::Open;
}

double ParentsGate::holdProgress() const {
    return holdFinger_ < 0 || lockedOut() ? 0 : std::min(1.0, holdTime_ / kHoldSeconds);
}

const GateQuestion& ParentsGate::ask() {
    question_ = makeQuestion(random_);
    typed_ = 0;
    return question_;
}

ParentsGate::Press ParentsGate::press(int key) {
    const std::string answer = question_.answer();
    // With 472 asked and one digit typed, only the key showing 7 passes. The length check comes
    // before the answer is indexed, so a press after the last digit is wrong too.
    if (key < 0 || key >= 10 || typed_ >= int(answer.size()) || question_.keys[size_t(key)] != answer[size_t(typed_)] - '0')
        return Press::Wrong;
    if (++typed_ < int(answer.size())) return Press::Typed;
    failures_ = 0;
    return Press::Right;
}

bool ParentsGate::failed() {
    typed_ = 0;
    if (++failures_ < kFailuresBeforeLockout) return false;
    failures_ = 0;
    lockout_ = kLockoutSeconds;
    return true;
}

}  // namespace hostcommon
