#include "parents_gate.h"

#include <algorithm>

namespace hostcommon {

int GateQuestion::largest() const {
    return int(std::max_element(numbers.begin(), numbers.end()) - numbers.begin());
}

GateQuestion makeQuestion(std::mt19937& random) {
    // Not std::uniform_int_distribution: its draws differ between standard libraries, and a
    // replay must meet the same questions on the desktop and in the browser.
    auto pick = [&random] { return 11 + int(random() % 89u); };
    GateQuestion q;
    for (size_t i = 0; i < q.numbers.size(); ++i) {
        int n;
        do n = pick();
        while (std::find(q.numbers.begin(), q.numbers.begin() + long(i), n) != q.numbers.begin() + long(i));
        q.numbers[i] = n;
    }
    return q;
}

void ParentsGate::touch(InputSink::Phase phase, int finger, float x, float y, const Box& corner, bool open) {
    using Phase = InputSink::Phase;
    if (phase == Phase::Began && holdFinger_ < 0 && open && corner.contains(x, y)) {
        holdFinger_ = finger;
        holdTime_ = 0;
    } else if (finger == holdFinger_ && (phase == Phase::Ended || !corner.contains(x, y))) {
        holdFinger_ = -1;
    }
}

void ParentsGate::cancel(int finger) {
    if (finger == holdFinger_) holdFinger_ = -1;
}

bool ParentsGate::held(double dt) {
    if (holdFinger_ < 0) return false;
    holdTime_ += dt;
    // A frame's rounding must not make a full hold fall short.
    return holdTime_ + 1e-6 >= kHoldSeconds;
}

double ParentsGate::holdProgress() const { return holdFinger_ < 0 ? 0 : std::min(1.0, holdTime_ / kHoldSeconds); }

const GateQuestion& ParentsGate::ask() {
    question_ = makeQuestion(random_);
    return question_;
}

ParentsGate::Answer ParentsGate::answer(float x, float y, const std::array<Box, 3>& numbers) const {
    for (int i = 0; i < 3; ++i)
        if (numbers[size_t(i)].contains(x, y)) return i == question_.largest() ? Answer::Right : Answer::Wrong;
    return Answer::None;
}

}  // namespace hostcommon
