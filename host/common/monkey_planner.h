// What the monkey does next: it learns where buttons lead (a button is named by its screen and
// picture, a state of a screen by the buttons it shows; only clean presses teach), values the
// screens it has seen least and the ways to them, and once it has been on a screen long enough
// takes the shortest known way onward. Otherwise it aims at buttons and sprites, or anywhere.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "monkey_state.h"

namespace hostcommon::monkey {

class Gestures;
class Input;

class Planner {
public:
    explicit Planner(State& shared);

    // The screen the run starts on.
    void begin(const std::string& firstScreen);
    // One gesture (or the back key) on what the director shows now.
    void startGesture(engine::Director& d, Gestures& gestures, Input& input);
    // After the frame's step: what the screen is now, and what the last press did to it.
    void observe(const std::string& now);

    // Input or a machine event while a press is open leaves its effect unclear.
    void interrupt(bool murky = false);
    // A press of `key` (a button, or the back key of a screen) whose effect is to be learned.
    void pressed(const std::string& key);
    static std::string backKeyOf(const std::string& screen) { return screen + "|<back>"; }

    const std::string& screen() const { return screen_; }
    // No new gesture before this frame (a press is given time to work).
    bool quiet() const { return frame < quietUntil; }
    void quietFor(unsigned long until) { quietUntil = until; }

private:
    // Where things lead. A button is named by its screen and picture; a state of a screen is
    // the set of buttons it shows (a page of the room selection, a settings panel open).
    // Only clean presses teach: those with no other input before their effect could show.
    struct ItemStats {
        unsigned taps = 0;
        unsigned stays = 0;                        // clean presses after which the screen stayed
        unsigned changes = 0, nothing = 0;         // presses that changed what it shows, or not
        std::map<std::string, unsigned> leadsTo;   // screens clean presses changed to
        unsigned led() const {
            unsigned n = 0;
            for (auto& [dest, k] : leadsTo) n += k;
            return n;
        }
        // One press of a button disabled for the moment proves nothing.
        bool staysOnScreen() const { return stays >= 2 && stays >= 2 * led(); }
    };
    std::map<std::string, ItemStats> items;
    std::map<std::string, std::map<std::string, std::string>> moves;   // state -> button -> state
    std::map<std::string, std::map<std::string, unsigned>> futile;     // presses that changed nothing
    std::map<std::string, std::vector<std::string>> stateKeys;          // the buttons of a state
    std::map<std::string, size_t> buttons;                              // most buttons a screen showed
    static constexpr size_t kMaxStates = 4000;      // rooms with strips have many; enough to plan
    static constexpr double kEffectSeconds = 1.25;  // a room opens a second after its picture
    struct Press { std::string key, screen, state; unsigned long until = 0; bool valid = false; };
    Press last;                         // the latest aimed press, for what it did to the screen
    Press waiting;                      // a press whose effect on the screen is still open
    unsigned long murkyUntil = 0;       // presses before this frame teach nothing
    unsigned long quietUntil = 0;       // no new gesture before this frame
    std::string state;                  // the screen and the buttons it shows
    std::string screen_;
    double screenSince = 0;
    double dwell = 1e9;
    bool dwellSet = false;              // set at the first gesture on a screen

    double nextDwell(size_t targets);
    bool leaving() const { return time - screenSince > dwell; }
    std::map<std::string, double> screenValues() const;
    double value(const std::string& key, const std::map<std::string, double>& screens, double hope = 0.7) const;
    std::pair<double, double> elsewhere(const std::string& key) const;
    double doorShare(const std::string& name) const;
    static bool keepsScreen(const ItemStats& s);
    static bool provenInert(const ItemStats& s);
    unsigned futileCount(const std::string& st, const std::string& key) const;
    std::string wayOnward() const;
    const Target& pickAmong(const std::vector<Target>& targets);
    void look(const std::vector<Target>& targets);

    // The shared state under the names the plans use.
    Rng& rng;
    Digest& digest;
    MonkeyReport& report;
    const MonkeyOptions& options;
    const unsigned long& frame;
    const double& time;
    State& shared_;
    unsigned long framesFor(double seconds) const { return shared_.framesFor(seconds); }
};

}  // namespace hostcommon::monkey
