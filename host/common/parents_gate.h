// The parents' gate on its own: a finger held in the top-left corner for a few seconds opens it,
// then a question a small child cannot answer (the largest of three numbers) lets a grown-up on
// to the panel. It says what happened; the parents' layer decides what that means (screens,
// pausing the game, the trace).
#pragma once
#include <array>
#include <random>

#include "input_sink.h"

namespace hostcommon {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;   // frame pixels, origin top-left
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct GateQuestion {
    std::array<int, 3> numbers{};            // left to right, all different
    int largest() const;                      // the index of the right answer
};
// Three different two-digit numbers: no help from how many digits a number has.
GateQuestion makeQuestion(std::mt19937& random);

class ParentsGate {
public:
    static constexpr double kHoldSeconds = 3;
    enum class Answer { None, Right, Wrong };

    explicit ParentsGate(unsigned seed) : random_(seed) {}

    // A finger on the frame while the gate can be reached (`open`): one that goes down in the
    // corner starts the hold, lifting it or leaving the corner ends it.
    void touch(InputSink::Phase phase, int finger, float x, float y, const Box& corner, bool open);
    void cancel(int finger);
    void forgetHold() { holdFinger_ = -1; }
    // The hold's time goes on; true once it is long enough to open the gate.
    bool held(double dt);
    double holdProgress() const;                   // 0..1 of a hold in the corner

    // A new question for the gate that opens now.
    const GateQuestion& ask();
    // A tap at (x, y) on the question's numbers.
    Answer answer(float x, float y, const std::array<Box, 3>& numbers) const;
    const GateQuestion& question() const { return question_; }

private:
    std::mt19937 random_;
    GateQuestion question_;
    int holdFinger_ = -1;
    double holdTime_ = 0;
};

}  // namespace hostcommon
