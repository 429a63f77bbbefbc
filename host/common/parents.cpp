/*
 * Stands between the window's input and the game: it decides which touches and keys reach the
 * game, opens a question gate to a settings panel, and enforces a play-time limit. Two states run
 * side by side: the screen shown (play, question, panel, rest) and the stage of the limit
 * (counting, due, fading, resting). Touches and keys move the first, update() moves the second,
 * and closeGate() brings them together by letting the stage pick the screen to return to. Effects
 * go out through the host, so start() has to run before the settings take hold, and setFrameSize()
 * before touches can be matched to buttons.
 */
#include "parents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hostcommon {
namespace {

using Phase = InputSink::Phase;
constexpr float kDesignW = 1024, kDesignH = 768;

}  // namespace

// Fits the 1024x768 design into the frame by the smaller ratio and centres it. A 1920x1080 frame
// gives min(1.875, 1.40625) = 1.40625, so left is (1920 - 1440) / 2 = 240 and top is 0.
ParentsLayout layoutParents(int frameWidth, int frameHeight) {
    ParentsLayout l;
    // A frame of zero size counts as one pixel, which keeps the scale above zero.
    float w = float(std::max(1, frameWidth)), h = float(std::max(1, frameHeight));
    l.scale = std::min(w / kDesignW, h / kDesignH);
    l.left = (w - kDesignW * l.scale) / 2;
    l.top = (h - kDesignH * l.scale) / 2;
    // Sits in the frame's own corner, not the centred design's, so it stays at the edge when there
    // are side bars.
    l.corner = {0, 0, 48 * l.scale, 48 * l.scale};
    l.questionCard = l.place(62, 40, 900, 688);
    for (size_t i = 0; i < l.slots.size(); ++i) l.slots[i] = l.place(357 + 110 * float(i), 250, 90, 90);
    // Five keys to a row; i / 5 is a whole-number division. Key 7 is in column 2 of row 1, at 89 +
    // 348 = 437 across and 380 + 174 = 554 down.
    for (size_t i = 0; i < l.keys.size(); ++i) l.keys[i] = l.place(89 + 174 * float(i % 5), 380 + 174 * float(i / 5), 150, 150);
    l.panelCard = l.place(40, 34, 944, 700);
    l.back = l.place(212, 130, 600, 100);
    for (int i = 0; i < 4; ++i) {
        l.loudness[size_t(i)] = l.place(370 + 150 * i, 262, 130, 90);
        l.timeLimit[size_t(i)] = l.place(370 + 150 * i, 384, 130, 90);
    }
    l.fullscreen = l.place(120, 510, 380, 90);
    l.lock = l.place(524, 510, 380, 90);
    l.quit = l.place(362, 626, 300, 80);
    l.pinHint = l.place(120, 626, 784, 80);   // between the card's corner stars
    return l;
}

// Gives -1 in the gaps between keys too, which pressedOnQuestion() counts as a stray tap.
int ParentsLayout::keyAt(float x, float y) const {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].contains(x, y)) return int(i);
    return -1;
}

Parents::Parents(ParentsHost& host, Preferences preferences, unsigned seed, PlayTime playTime)
    : host_(host), prefs_(preferences), gate_(seed), restored_(std::move(playTime)) {
    // Comes before the full screen rule below, so a saved lock that this host can't apply doesn't
    // force full screen either.
    if (!host_.canLock()) prefs_.lock = false;
    if (prefs_.lock) prefs_.fullscreen = true;
}

void Parents::start() {
    if (prefs_.lock && !host_.fullscreen()) host_.setFullscreen(true);
    host_.applyLock(prefs_.lock, prefs_.hideCursor);
    host_.setAudioLevel(cap());
    if (prefs_.loudnessPercent != 100) host_.record("audio.cap", {{"value", double(cap())}});
    if (prefs_.timeLimitMinutes > 0) restorePlayTime();
}

// Takes up the count or the rest of an earlier run. With a limit of 30 minutes, a rest begun 20
// minutes ago (1200 < 1800 seconds) goes on from its first start, so restarting neither shortens
// nor lengthens it.
void Parents::restorePlayTime() {
    // Has to be set before savePlayTime() below, which writes nothing without it.
    limitSeen_ = true;
    const double now = host_.wallClock();
    if (restored_.restingSince > 0) {
        if (now - restored_.restingSince < prefs_.timeLimitMinutes * 60) {
            // Quitting is no way out of the rest.
            phase_ = Stage::Resting;
            screen_ = Screen::Rest;
            restingSince_ = restored_.restingSince;
            host_.pauseGame(true);
            host_.record("host.timeLimit", {{"state", std::string("resting")}, {"minutes", prefs_.timeLimitMinutes}});
            return;
        }
        savePlayTime();   // a rest as long as the limit is over: a new count
        return;
    }
    // A count from another day is dropped, and play starts afresh.
    if (restored_.day == localDay(now)) played_ = restored_.seconds;
}

// Writes nothing until a limit has been in force during this run. A resting start of 0 means no
// rest is under way, which is how restorePlayTime() reads it.
void Parents::savePlayTime() {
    if (!limitSeen_) return;
    unsaved_ = 0;
    const double now = host_.wallClock();
    host_.savePlayTime({localDay(now), played_, phase_ == Stage::Resting ? restingSince_ : 0});
}

void Parents::setFrameSize(int width, int height) {
    layout_ = layoutParents(width, height);
    // Without the lock beside it, full screen takes the middle of its row.
    if (!host_.canLock()) layout_.fullscreen = layout_.place(322, 510, 380, 90);
}

float Parents::fade() const {
    if (phase_ == Stage::Resting) return 1;
    if (phase_ != Stage::Fading) return 0;
    return float(std::clamp(fadeTime_ / kFadeSeconds, 0.0, 1.0));
}

// Returns true when the touch belongs to the game.
bool Parents::touch(Phase phase, int finger, float x, float y) {
    // The corner hold, on whatever screen can be left through the gate.
    const Box& corner = gameCorner_.contains(x, y) ? gameCorner_ : layout_.corner;
    // The gate gets the touch before any return below, on each screen, because pressedOnQuestion()
    // relies on its count of fingers down.
    gate_.touch(phase, finger, x, y, corner, screen_ == Screen::Play || screen_ == Screen::Rest);

    if (screen_ == Screen::Question) {
        if (phase == Phase::Began) pressedOnQuestion(x, y);
        return false;
    }
    if (screen_ == Screen::Play) {
        // While the game fades out no new touch starts in it.
        bool take = phase == Phase::Began ? phase_ == Stage::Counting || phase_ == Stage::Due : gameFingers_.count(finger) > 0;
        // Moves and lifts pass only for a finger whose start was passed. One that openGate()
        // cancelled, or that came down during the fade, stays out of the game until it is lifted
        // and put down again.
        if (!take) return false;
        if (phase == Phase::Began) gameFingers_.insert(finger);
        if (phase == Phase::Ended) gameFingers_.erase(finger);
        return true;
    }
    // The overlay's buttons act when a finger that went down on the overlay comes up on one.
    if (phase == Phase::Began) pressAt_ = std::make_pair(x, y);
    // A finger that typed the last digit went down on the question, which returns earlier and sets
    // no press. Its lift over the new panel therefore taps nothing.
    if (phase == Phase::Ended && pressAt_) {
        pressAt_.reset();
        tapped(x, y);
    }
    return false;
}

// The result tells whether the game had this finger and so has to hear of the cancel.
bool Parents::cancelTouch(int finger) {
    gate_.cancel(finger);
    pressAt_.reset();
    return gameFingers_.erase(finger) > 0;
}

// A key acts as the finger goes down; any touch but one finger alone on a key closes the gate.
void Parents::pressedOnQuestion(float x, float y) {
    if (gate_.fingersDown() > 1) return failGate("second finger");
    int key = layout_.keyAt(x, y);
    if (key < 0) return failGate("stray tap");
    switch (gate_.press(key)) {
    case ParentsGate::Press::Typed: break;
    case ParentsGate::Press::Right:
        host_.record("host.gate", {{"state", std::string("passed")}});
        screen_ = Screen::Panel;
        break;
    case ParentsGate::Press::Wrong: failGate("wrong digit"); break;
    }
}

// Each failure is reported to the gate through failed(), whose answer tells whether the lockout
// starts now. Either way the question closes.
void Parents::failGate(const char* why) {
    host_.record("host.gate", {{"state", std::string("failed")}, {"why", std::string(why)}});
    if (gate_.failed())
        host_.record("host.gate", {{"state", std::string("locked out")}, {"seconds", ParentsGate::kLockoutSeconds}});
    closeGate();
}

void Parents::tapped(float x, float y) {
    if (screen_ == Screen::Panel) tappedPanel(x, y);
}

void Parents::tappedPanel(float x, float y) {
    const ParentsLayout& l = layout_;
    if (l.back.contains(x, y)) {
        if (phase_ == Stage::Resting) {
            // The parent ends the rest here. The stage has to change before savePlayTime(), which
            // would otherwise store the rest as still running, and before closeGate(), which would
            // return to the rest screen with the game paused.
            phase_ = Stage::Counting;
            played_ = 0;
            if (prefs_.timeLimitMinutes > 0)
                host_.record("host.timeLimit", {{"state", std::string("extended")}, {"minutes", prefs_.timeLimitMinutes}});
            savePlayTime();
        }
        closeGate();
    } else if (l.quit.contains(x, y) && host_.canQuit()) {
        host_.savePreferences(prefs_);
        quitFrom("panel");
    } else if (l.fullscreen.contains(x, y)) {
        if (lockedByTheSystem("Fullscreen")) return;
        // The lock means full screen: a window would have a title bar, a close button and an
        // outside to click, each a way out.
        if (prefs_.lock) return ignored("window");
        // Flips what the window is now, not the saved wish: F11 changes the window without
        // touching the preferences, so the two can differ.
        prefs_.fullscreen = !host_.fullscreen();
        host_.setFullscreen(prefs_.fullscreen);
        changed();
    } else if (l.lock.contains(x, y) && host_.canLock()) {
        if (lockedByTheSystem("Lock")) return;
        prefs_.lock = !prefs_.lock;
        if (prefs_.lock && !host_.fullscreen()) host_.setFullscreen(true);
        if (prefs_.lock) prefs_.fullscreen = true;
        host_.applyLock(prefs_.lock, prefs_.hideCursor);
        changed();
    } else {
        for (size_t i = 0; i < 4; ++i) {
            if (l.loudness[i].contains(x, y) && !lockedByTheSystem("LoudnessCap") &&
                prefs_.loudnessPercent != kLoudnessChoices[i]) {
                setCap(kLoudnessChoices[i]);
                changed();
            }
            if (l.timeLimit[i].contains(x, y) && !lockedByTheSystem("TimeLimitMinutes")) {
                prefs_.timeLimitMinutes = kTimeLimitChoices[i];
                // A new limit counts from now; a fade under way stops.
                played_ = 0;
                // Choosing a limit during a rest doesn't end it; the panel's back button does.
                // Tapping the limit already chosen still restarts the count, unlike the loudness
                // row.
                if (phase_ != Stage::Resting) phase_ = Stage::Counting;
                // Stays true once set, so switching the limit off still stores the cleared count.
                limitSeen_ = limitSeen_ || prefs_.timeLimitMinutes > 0;
                changed();
                savePlayTime();
            }
        }
    }
}

bool Parents::lockedByTheSystem(const char* key) {
    if (!settingLocked(key)) return false;
    host_.record("host.panel", {{"ignored", std::string(key)}, {"why", std::string("locked by the system")}});
    return true;
}

void Parents::setCap(int percent) {
    prefs_.loudnessPercent = percent;
    host_.setAudioLevel(cap());
    host_.record("audio.cap", {{"value", double(cap())}});
}

void Parents::changed() { host_.savePreferences(prefs_); }

// Fingers in the game are cancelled and forgotten first, so the game isn't paused with a touch
// half done and their later moves are held back. From the rest screen the game is already paused.
void Parents::openGate() {
    for (int f : gameFingers_) host_.cancelTouch(f);
    gameFingers_.clear();
    gate_.forgetHold();
    pressAt_.reset();
    if (screen_ == Screen::Play) host_.pauseGame(true);
    // A fade under way stands still under the gate and goes on after it; its sound comes back.
    host_.setAudioLevel(cap());
    const GateQuestion& q = gate_.ask();
    screen_ = Screen::Question;
    // What to type and where each digit is, so a replay can answer.
    host_.record("host.gate", {{"state", std::string("opened")}, {"answer", q.answer()}, {"keys", q.keyOrder()}});
}

void Parents::refuseGate() {
    // Rounds up to whole seconds: 29.2 is told as 30, while the small slack keeps 30.0000001 from
    // becoming 31.
    host_.record("host.gate", {{"state", std::string("refused")}, {"seconds", std::ceil(gate_.lockoutLeft() - 1e-6)}});
}

// The stage, not the screen the gate was opened from, decides where to go. During a rest the game
// stays paused.
void Parents::closeGate() {
    pressAt_.reset();
    if (phase_ == Stage::Resting) {
        screen_ = Screen::Rest;
        return;
    }
    screen_ = Screen::Play;
    host_.pauseGame(false);
}

// Each ignored try is recorded, but the log gets one line per kind.
void Parents::ignored(const char* what) {
    host_.record("host.lock", {{"ignored", std::string(what)}});
    if (loggedIgnores_.insert(what).second) host_.log(std::string("host: child lock: ") + what + " ignored");
}

// A second request while quitting does nothing. The play time is stored before the host is told to
// quit.
void Parents::quitFrom(const char* reason) {
    if (quitting_) return;
    quitting_ = true;
    savePlayTime();
    host_.record("host.quit", {{"reason", std::string(reason)}});
    host_.quit();
}

void Parents::key(HostKey key) {
    switch (key) {
    case HostKey::Back:
        if (screen_ == Screen::Question) {
            host_.record("host.gate", {{"state", std::string("closed")}});
            closeGate();
        } else if (screen_ == Screen::Panel) {
            closeGate();
        } else if (screen_ == Screen::Play) {
            host_.gameBack();
        }
        break;
    case HostKey::Fullscreen:
        if (prefs_.lock) ignored("F11");
        else host_.setFullscreen(!host_.fullscreen());
        break;
    case HostKey::AltF4:
        if (prefs_.lock) ignored("alt+F4");
        else quitFrom("alt+F4");
        break;
    case HostKey::CtrlQ:
        if (prefs_.lock) ignored("ctrl+q");
        else quitFrom("ctrl+q");
        break;
    case HostKey::Super:
        if (prefs_.lock) ignored("super");
        break;
    case HostKey::Parents:
        // With the question or the panel already open the key does nothing, so it can't swap in a
        // new question.
        if (screen_ != Screen::Play && screen_ != Screen::Rest) break;
        if (gate_.lockedOut()) refuseGate();
        else openGate();
        break;
    case HostKey::Other: break;
    }
}

void Parents::closeRequest() {
    if (prefs_.lock) ignored("close");
    else quitFrom("close");
}

void Parents::update(double dt, bool minimised) {
    switch (gate_.update(dt)) {
    case ParentsGate::Hold::Open: openGate(); break;
    case ParentsGate::Hold::Refused: refuseGate(); break;
    case ParentsGate::Hold::None: break;
    }
    // Time counts only while the game is on screen. The gate was updated first, so a hold that has
    // just opened it stops the clock in this same frame.
    if (screen_ != Screen::Play || minimised || prefs_.timeLimitMinutes <= 0) return;
    switch (phase_) {
    case Stage::Counting:
        played_ += dt;
        if ((unsaved_ += dt) >= kPlayTimeSaveSeconds) savePlayTime();
        // The slack absorbs rounding in the summed frame times, so a 30 minute limit isn't a frame
        // late at 1799.9999999 seconds.
        if (played_ + 1e-6 >= prefs_.timeLimitMinutes * 60) {
            phase_ = Stage::Due;
            dueTime_ = 0;
            host_.record("host.timeLimit", {{"state", std::string("reached")}, {"minutes", prefs_.timeLimitMinutes}});
        }
        // With no finger in the game, the fade starts in the same frame the limit is reached.
        [[fallthrough]];
    case Stage::Due:
        // The touch under way ends first: no gesture is cut in half. A finger that never comes
        // up (a stuck touch, a child who found the trick) is cut off after a while all the same.
        if (phase_ != Stage::Due) break;
        dueTime_ += dt;
        if (!gameFingers_.empty() && dueTime_ + 1e-6 < kLongestTouchSeconds) break;
        for (int f : gameFingers_) host_.cancelTouch(f);
        gameFingers_.clear();
        phase_ = Stage::Fading;
        fadeTime_ = 0;
        break;
    case Stage::Fading:
        fadeTime_ += dt;
        // Halfway through the fade, fade() is 0.5 and the sound is at half the cap.
        host_.setAudioLevel(cap() * (1 - fade()));
        if (fadeTime_ + 1e-6 >= kFadeSeconds) {
            // Stage and start time are set before savePlayTime(), so the rest is stored and
            // outlives a restart. The fade has brought the sound to 0, so the cap returns before
            // the tune, once the game is paused.
            phase_ = Stage::Resting;
            screen_ = Screen::Rest;
            restingSince_ = host_.wallClock();
            savePlayTime();
            host_.pauseGame(true);
            host_.setAudioLevel(cap());
            host_.playRestTune();
        }
        break;
    case Stage::Resting: break;
    }
}

}  // namespace hostcommon
