// The parents' gate on its own: one finger held alone in the top-left corner for a few seconds
// opens it, then a three-digit number written in words is typed on a keypad whose keys are
// shuffled every time. A stray tap, a wrong digit or a second finger closes it, and two failures
// shut it for a minute, so random hands pass at most once in a thousand openings. It says what
// happened; the parents' layer decides what that means (screens, pausing the game, the trace).
#pragma once
#include <array>
#include <random>
#include <set>
#include <string>

#include "input_sink.h"

namespace hostcommon {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;   // frame pixels, origin top-left
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct GateQuestion {
    static constexpr int kDigits = 3;
    int number = 0;                      // 100 to 999, shown in words
    std::array<int, 10> keys{};          // the digit on each key of the keypad, in layout order
    std::string answer() const;          // the digits to type: "472"
    std::string keyOrder() const;        // the keys' digits in layout order: "3 9 0 ..."
    int keyOf(int digit) const;          // the key that shows `digit`
};
// A number from 100 to 999 and the ten digits in a new order: wherever a hand taps, each key
// is any digit with the same chance.
GateQuestion makeQuestion(std::mt19937& random);

class ParentsGate {
public:
    static constexpr double kHoldSeconds = 3;
    static constexpr double kLockoutSeconds = 60;
    static constexpr int kFailuresBeforeLockout = 2;
    enum class Hold { None, Open, Refused };         // what the hold did this frame
    enum class Press { Typed, Right, Wrong };

    explicit ParentsGate(unsigned seed) : random_(seed) {}

    // Every finger on the frame. While the gate can be reached (`open`), one that goes down in
    // the corner with no other finger down starts the hold; any other finger going down, the
    // finger lifting or leaving the corner ends it.
    void touch(InputSink::Phase phase, int finger, float x, float y, const Box& corner, bool open);
    void cancel(int finger);
    void forgetHold() { holdFinger_ = -1; }
    size_t fingersDown() const { return down_.size(); }
    // The frame's time: the hold's and the lockout's.
    Hold update(double dt);
    double holdProgress() const;                   // 0..1 of a hold in the corner
    bool lockedOut() const { return lockout_ > 0; }
    double lockoutLeft() const { return lockout_; }

    // A new question for the gate that opens now.
    const GateQuestion& ask();
    // The key pressed (its index in layout order) on the question under way.
    Press press(int key);
    int typed() const { return typed_; }
    // The question closed unanswered: true when this failure shuts the gate for a while.
    bool failed();
    const GateQuestion& question() const { return question_; }

private:
    std::mt19937 random_;
    GateQuestion question_;
    std::set<int> down_;
    int holdFinger_ = -1;
    double holdTime_ = 0;
    int typed_ = 0, failures_ = 0;
    double lockout_ = 0;
};

}  // namespace hostcommon
