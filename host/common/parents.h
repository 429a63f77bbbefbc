// The parents' layer of the desktop host: the child lock, the touch-only gate (hold the top-left
// corner with one finger, then type a number written in words), the parents' panel, and the play-time
// limit that fades the game out into a rest screen. It decides; the host around it (ParentsHost)
// does the window, audio and lifecycle work, so all of it runs in tests without a window.
#pragma once
#include <array>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/trace.h"
#include "preferences.h"
#include "input_sink.h"
#include "parents_gate.h"

namespace hostcommon {

// Where everything is, in frame pixels: a 1024 by 768 design box fitted inside the frame and
// centred; the gate's corner is the frame's own top-left corner.
struct ParentsLayout {
    float scale = 1, left = 0, top = 0;      // design units to pixels
    Box corner;                               // 48 by 48 design units
    Box questionCard;
    std::array<Box, 10> keys;                 // the keypad, two rows of five, in layout order
    std::array<Box, GateQuestion::kDigits> slots;   // the digits typed so far
    int keyAt(float x, float y) const;        // the key under a point, -1 for none
    Box panelCard, back, fullscreen, lock, quit;
    Box pinHint;                              // a page's line in place of the lock and Quit
    std::array<Box, 4> loudness, timeLimit;
    Box place(float x, float y, float w, float h) const { return {left + x * scale, top + y * scale, w * scale, h * scale}; }
};
ParentsLayout layoutParents(int frameWidth, int frameHeight);

// What the layer asks of the host around it.
class ParentsHost {
public:
    virtual ~ParentsHost() = default;
    // The game to the background (and back) exactly as when the window is minimised.
    virtual void pauseGame(bool paused) = 0;
    virtual void cancelTouch(int finger) = 0;          // a game touch that will not end normally
    virtual void gameBack() = 0;
    virtual void quit() = 0;
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual void applyLock(bool locked, bool hideCursor) = 0;   // keyboard grab, cursor
    virtual void setAudioLevel(float level) = 0;       // the mixer's master level, 0..1
    virtual void playRestTune() = 0;
    virtual void record(const char* event, std::vector<std::pair<std::string, engine::TraceValue>> fields) = 0;
    virtual void log(const std::string& line) = 0;
    virtual void savePreferences(const Preferences& p) = 0;
    // A web page can neither end itself nor lock the device: its panel offers no Quit and says
    // how to pin the app instead of a lock.
    virtual bool canQuit() const { return true; }
    virtual bool canLock() const { return true; }
    // The play-time limit's state, written whole whenever it matters (the rest begins or ends,
    // a quit, every few minutes of play); only while a limit is or was set this run.
    virtual void savePlayTime(const PlayTime&) {}
    virtual double wallClock() const {   // seconds since 1970
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
};

class Parents {
public:
    enum class Screen { Play, Question, Panel, Rest };
    static constexpr double kHoldSeconds = ParentsGate::kHoldSeconds;
    static constexpr double kFadeSeconds = 2;
    static constexpr double kLongestTouchSeconds = 10;   // the rest waits this long for a touch to end

    static constexpr double kPlayTimeSaveSeconds = 300;   // counted play between saves

    // `playTime`: the state a previous run saved; a rest it was in goes on after a restart
    // until a parent ends it or a rest as long as the limit has passed on the wall clock.
    Parents(ParentsHost& host, Preferences preferences, unsigned seed, PlayTime playTime = {});
    void start();                                       // lock, cursor and cap as set; the rest restored
    // Settings a system file locked (key names): the panel shows them dimmed and ignores taps on them.
    void lockSettings(std::set<std::string> keys) { lockedKeys_ = std::move(keys); }
    bool settingLocked(const std::string& key) const { return lockedKeys_.count(key) > 0; }
    void setFrameSize(int width, int height);
    // The top-left corner of the game's own picture in frame pixels (where a replay's corner
    // hold lands): a hold there opens the gate too. It is the frame's corner while the frame's
    // shape is a safe one, and moves (or leaves the frame) with the border or the crop outside it.
    void setGameCorner(const Box& corner) { gameCorner_ = corner; }

    // A finger in frame pixels; true when the game should get it as well.
    bool touch(InputSink::Phase phase, int finger, float x, float y);
    // A finger that went away without coming up (no tap); true when the game should hear it.
    bool cancelTouch(int finger);
    void key(HostKey key);
    void closeRequest();                                // the window manager's close
    // The host may end without a quit (a page hidden, then closed): the play time is kept now.
    void keepPlayTime() { savePlayTime(); }
    // Once a frame, before the game's step: hold, time limit, fade.
    void update(double dt, bool minimised);

    Screen screen() const { return screen_; }
    bool resting() const { return phase_ == Stage::Resting; }
    float fade() const;                                 // 0 while playing, to 1 over the fade
    double holdProgress() const { return gate_.holdProgress(); }   // 0..1 of a hold in the corner
    bool gateLockedOut() const { return gate_.lockedOut(); }
    int typedDigits() const { return gate_.typed(); }
    double playedSeconds() const { return played_; }
    const GateQuestion& question() const { return gate_.question(); }
    const Preferences& preferences() const { return prefs_; }
    const ParentsLayout& layout() const { return layout_; }
    bool offersQuit() const { return host_.canQuit(); }
    bool offersLock() const { return host_.canLock(); }

private:
    enum class Stage { Counting, Due, Fading, Resting };
    void openGate();
    void refuseGate();
    void closeGate();
    void failGate(const char* why);
    void pressedOnQuestion(float x, float y);
    void tapped(float x, float y);
    void tappedPanel(float x, float y);
    bool lockedByTheSystem(const char* key);
    void ignored(const char* what);
    void quitFrom(const char* reason);
    void changed();
    void restorePlayTime();
    void savePlayTime();
    void setCap(int percent);
    float cap() const { return prefs_.loudnessPercent / 100.0f; }

    ParentsHost& host_;
    Preferences prefs_;
    ParentsLayout layout_;
    Screen screen_ = Screen::Play;
    Stage phase_ = Stage::Counting;
    ParentsGate gate_;
    double played_ = 0, fadeTime_ = 0, dueTime_ = 0;
    PlayTime restored_;
    double restingSince_ = 0, unsaved_ = 0;            // wall clock; counted play not yet saved
    bool limitSeen_ = false;                           // a limit was set at some time this run
    std::set<int> gameFingers_;                        // down in the game and not yet up
    std::optional<std::pair<float, float>> pressAt_;   // where a finger went down on the overlay
    Box gameCorner_;                                   // empty: the frame's corner alone
    std::set<std::string> loggedIgnores_;
    std::set<std::string> lockedKeys_;
    bool quitting_ = false;                            // a quit is asked for once
};

}  // namespace hostcommon
