#include "parents.h"

#include <algorithm>
#include <cstdio>

namespace hostcommon {
namespace {

using Phase = InputSink::Phase;
constexpr float kDesignW = 1024, kDesignH = 768;

}  // namespace

ParentsLayout layoutParents(int frameWidth, int frameHeight) {
    ParentsLayout l;
    float w = float(std::max(1, frameWidth)), h = float(std::max(1, frameHeight));
    l.scale = std::min(w / kDesignW, h / kDesignH);
    l.left = (w - kDesignW * l.scale) / 2;
    l.top = (h - kDesignH * l.scale) / 2;
    l.corner = {0, 0, 48 * l.scale, 48 * l.scale};
    l.questionCard = l.place(112, 134, 800, 500);
    for (int i = 0; i < 3; ++i) l.numbers[size_t(i)] = l.place(162 + 250 * i, 330, 200, 200);
    l.panelCard = l.place(40, 34, 944, 700);
    l.back = l.place(212, 130, 600, 100);
    for (int i = 0; i < 4; ++i) {
        l.loudness[size_t(i)] = l.place(370 + 150 * i, 262, 130, 90);
        l.timeLimit[size_t(i)] = l.place(370 + 150 * i, 384, 130, 90);
    }
    l.fullscreen = l.place(120, 510, 380, 90);
    l.lock = l.place(524, 510, 380, 90);
    l.quit = l.place(362, 626, 300, 80);
    return l;
}

Parents::Parents(ParentsHost& host, Preferences preferences, unsigned seed)
    : host_(host), prefs_(preferences), gate_(seed) {
    if (prefs_.lock) prefs_.fullscreen = true;
}

void Parents::start() {
    if (prefs_.lock && !host_.fullscreen()) host_.setFullscreen(true);
    host_.applyLock(prefs_.lock, prefs_.hideCursor);
    host_.setAudioLevel(cap());
    if (prefs_.loudnessPercent != 100) host_.record("audio.cap", {{"value", double(cap())}});
}

void Parents::setFrameSize(int width, int height) { layout_ = layoutParents(width, height); }

float Parents::fade() const {
    if (phase_ == Stage::Resting) return 1;
    if (phase_ != Stage::Fading) return 0;
    return float(std::clamp(fadeTime_ / kFadeSeconds, 0.0, 1.0));
}

bool Parents::touch(Phase phase, int finger, float x, float y) {
    // The corner hold, on whatever screen can be left through the gate.
    const Box& corner = gameCorner_.contains(x, y) ? gameCorner_ : layout_.corner;
    gate_.touch(phase, finger, x, y, corner, screen_ == Screen::Play || screen_ == Screen::Rest);

    if (screen_ == Screen::Play) {
        // While the game fades out no new touch starts in it.
        bool take = phase == Phase::Began ? phase_ == Stage::Counting || phase_ == Stage::Due : gameFingers_.count(finger) > 0;
        if (!take) return false;
        if (phase == Phase::Began) gameFingers_.insert(finger);
        if (phase == Phase::Ended) gameFingers_.erase(finger);
        return true;
    }
    // The overlay's buttons act when a finger that went down on the overlay comes up on one.
    if (phase == Phase::Began) pressAt_ = std::make_pair(x, y);
    if (phase == Phase::Ended && pressAt_) {
        pressAt_.reset();
        tapped(x, y);
    }
    return false;
}

bool Parents::cancelTouch(int finger) {
    gate_.cancel(finger);
    pressAt_.reset();
    return gameFingers_.erase(finger) > 0;
}

void Parents::tapped(float x, float y) {
    if (screen_ == Screen::Question) {
        switch (gate_.answer(x, y, layout_.numbers)) {
        case ParentsGate::Answer::Right:
            host_.record("host.gate", {{"state", std::string("passed")}});
            screen_ = Screen::Panel;
            break;
        case ParentsGate::Answer::Wrong:
            host_.record("host.gate", {{"state", std::string("failed")}});
            closeGate();
            break;
        case ParentsGate::Answer::None: break;
        }
    } else if (screen_ == Screen::Panel) {
        tappedPanel(x, y);
    }
}

void Parents::tappedPanel(float x, float y) {
    const ParentsLayout& l = layout_;
    if (l.back.contains(x, y)) {
        if (phase_ == Stage::Resting) {
            phase_ = Stage::Counting;
            played_ = 0;
            if (prefs_.timeLimitMinutes > 0)
                host_.record("host.timeLimit", {{"state", std::string("extended")}, {"minutes", prefs_.timeLimitMinutes}});
        }
        closeGate();
    } else if (l.quit.contains(x, y)) {
        host_.savePreferences(prefs_);
        quitFrom("panel");
    } else if (l.fullscreen.contains(x, y)) {
        // The lock means full screen: a window would have a title bar, a close button and an
        // outside to click, each a way out.
        if (prefs_.lock) return ignored("window");
        prefs_.fullscreen = !host_.fullscreen();
        host_.setFullscreen(prefs_.fullscreen);
        changed();
    } else if (l.lock.contains(x, y)) {
        prefs_.lock = !prefs_.lock;
        if (prefs_.lock && !host_.fullscreen()) host_.setFullscreen(true);
        if (prefs_.lock) prefs_.fullscreen = true;
        host_.applyLock(prefs_.lock, prefs_.hideCursor);
        changed();
    } else {
        for (size_t i = 0; i < 4; ++i) {
            if (l.loudness[i].contains(x, y) && prefs_.loudnessPercent != kLoudnessChoices[i]) {
                setCap(kLoudnessChoices[i]);
                changed();
            }
            if (l.timeLimit[i].contains(x, y)) {
                prefs_.timeLimitMinutes = kTimeLimitChoices[i];
                // A new limit counts from now; a fade under way stops.
                played_ = 0;
                if (phase_ != Stage::Resting) phase_ = Stage::Counting;
                changed();
            }
        }
    }
}

void Parents::setCap(int percent) {
    prefs_.loudnessPercent = percent;
    host_.setAudioLevel(cap());
    host_.record("audio.cap", {{"value", double(cap())}});
}

void Parents::changed() { host_.savePreferences(prefs_); }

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
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%d %d %d", q.numbers[0], q.numbers[1], q.numbers[2]);
    host_.record("host.gate", {{"state", std::string("opened")}, {"numbers", std::string(numbers)}});
}

void Parents::closeGate() {
    pressAt_.reset();
    if (phase_ == Stage::Resting) {
        screen_ = Screen::Rest;
        return;
    }
    screen_ = Screen::Play;
    host_.pauseGame(false);
}

void Parents::ignored(const char* what) {
    host_.record("host.lock", {{"ignored", std::string(what)}});
    if (loggedIgnores_.insert(what).second) host_.log(std::string("host: child lock: ") + what + " ignored");
}

void Parents::quitFrom(const char* reason) {
    if (quitting_) return;
    quitting_ = true;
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
        if (screen_ == Screen::Play || screen_ == Screen::Rest) openGate();
        break;
    case HostKey::Other: break;
    }
}

void Parents::closeRequest() {
    if (prefs_.lock) ignored("close");
    else quitFrom("close");
}

void Parents::update(double dt, bool minimised) {
    if ((screen_ == Screen::Play || screen_ == Screen::Rest) && gate_.held(dt)) openGate();
    if (screen_ != Screen::Play || minimised || prefs_.timeLimitMinutes <= 0) return;
    switch (phase_) {
    case Stage::Counting:
        played_ += dt;
        if (played_ + 1e-6 >= prefs_.timeLimitMinutes * 60) {
            phase_ = Stage::Due;
            dueTime_ = 0;
            host_.record("host.timeLimit", {{"state", std::string("reached")}, {"minutes", prefs_.timeLimitMinutes}});
        }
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
        host_.setAudioLevel(cap() * (1 - fade()));
        if (fadeTime_ + 1e-6 >= kFadeSeconds) {
            phase_ = Stage::Resting;
            screen_ = Screen::Rest;
            host_.pauseGame(true);
            host_.setAudioLevel(cap());
            host_.playRestTune();
        }
        break;
    case Stage::Resting: break;
    }
}

}  // namespace hostcommon
