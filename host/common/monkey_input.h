// What the monkey sends, through the native entry points and the director's touch dispatcher
// as a host does: finger steps, the back key, background and foreground, frame sizes, a
// recreated graphics context. Each is counted, digested and (when asked) written as a replay
// script line; each tells the planner that the screen's next change is not clearly a press's.
#pragma once
#include <map>
#include <set>
#include <string>

#include "monkey_state.h"

namespace hostcommon::monkey {

class Planner;

class Input {
public:
    Input(State& state, Planner& planner);

    void send(const FingerStep& s);
    void backKey();
    void toBackground();
    void toForeground();
    void resize(int width, int height);
    void recreateContext();

    bool background() const { return background_; }
    const std::set<int>& held() const { return held_; }   // fingers down as the game was told

private:
    void scriptLine(const std::string& text);
    void scriptTouch(const char* command, int id, Vec2 window, engine::Size win, bool begins, bool ends);
    void count(const char* kind) { state_.count(kind); }
    void interrupt(bool murky = false);

    State& state_;
    Planner& planner_;
    // The shared state under the names the steps use.
    Digest& digest;
    const MonkeyOptions& options;
    const unsigned long& frame;

    std::set<int> held_;
    bool background_ = false;
    unsigned long scriptFrame_ = 0;
    std::map<int, int> scriptFingers_;   // the monkey's finger ids to the script's 0 to 9
};

}  // namespace hostcommon::monkey
