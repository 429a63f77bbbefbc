// The parents' layer on a recording host (no window): what the child lock ignores, that the gate
// opens only for one finger held alone, only for the number typed right, shuts after two
// failures and lets random taps through almost never, that the game is paused under
// the panel, and that the play-time limit counts foreground time only and lets only the gate out.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "parents.h"
#include "parents_text.h"
#include "parents_view.h"

namespace {

using hostcommon::HostKey;
using hostcommon::Parents;
using hostcommon::ParentsGate;
using Phase = hostcommon::InputSink::Phase;
constexpr double kFrame = 1.0 / 60;

struct FakeHost : hostcommon::ParentsHost {
    bool paused = false, quitted = false, full = false, locked = false, hidden = false;
    bool page = false;   // a web page: no quit, no lock
    float level = 1;
    int tunes = 0, saves = 0, backs = 0;
    std::vector<int> cancelled;
    std::vector<std::string> events, logs;
    hostcommon::Preferences saved;
    std::vector<hostcommon::PlayTime> playTimes;
    double now = 1.8e9;   // the wall clock

    void pauseGame(bool p) override { paused = p; }
    void cancelTouch(int finger) override { cancelled.push_back(finger); }
    void gameBack() override { ++backs; }
    void quit() override { quitted = true; }
    bool fullscreen() const override { return full; }
    void setFullscreen(bool on) override { full = on; }
    void applyLock(bool l, bool h) override { locked = l, hidden = h; }
    void setAudioLevel(float l) override { level = l; }
    void playRestTune() override { ++tunes; }
    void record(const char* ev, std::vector<std::pair<std::string, engine::TraceValue>> fields) override {
        std::string s = ev;
        for (auto& [k, v] : fields) {
            s += " " + k + "=";
            if (auto* t = std::get_if<std::string>(&v)) s += *t;
            else if (auto* d = std::get_if<double>(&v)) s += std::to_string(*d).substr(0, 4);
        }
        events.push_back(s);
    }
    void log(const std::string& line) override { logs.push_back(line); }
    void savePreferences(const hostcommon::Preferences& p) override { saved = p, ++saves; }
    bool canQuit() const override { return !page; }
    bool canLock() const override { return !page; }
    void savePlayTime(const hostcommon::PlayTime& p) override { playTimes.push_back(p); }
    double wallClock() const override { return now; }
    bool saw(const std::string& prefix) const {
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

struct Rig {
    FakeHost host;
    Parents parents;
    explicit Rig(hostcommon::Preferences p = {}, hostcommon::PlayTime played = {}, double now = 1.8e9,
                 bool page = false)
        : parents((host.page = page, host), p, 7, played) {
        host.now = now;
        parents.setFrameSize(960, 640);
        parents.start();
    }
    void run(double seconds, bool minimised = false) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) parents.update(kFrame, minimised);
    }
    bool touch(Phase ph, float x, float y, int finger = 0) { return parents.touch(ph, finger, x, y); }
    void tap(const hostcommon::Box& b) {
        touch(Phase::Began, b.x + b.w / 2, b.y + b.h / 2);
        touch(Phase::Ended, b.x + b.w / 2, b.y + b.h / 2);
    }
    void hold(double seconds) {
        touch(Phase::Began, 10, 10);
        run(seconds);
        touch(Phase::Ended, 10, 10);
    }
    void openPanel() {
        hold(Parents::kHoldSeconds);
        for (char digit : parents.question().answer()) tap(parents.layout().keys[size_t(parents.question().keyOf(digit - '0'))]);
        ASSERT_EQ(parents.screen(), Parents::Screen::Panel);
    }
};

TEST(ParentsLock, QuitKeysCloseAndF11AreIgnoredOnlyUnderTheLock) {
    struct Case { HostKey key; bool close; const char* name; bool quitsUnlocked; };
    const Case cases[] = {
        {HostKey::Other, true, "close", true},   {HostKey::AltF4, false, "alt+F4", true},
        {HostKey::CtrlQ, false, "ctrl+q", true}, {HostKey::Fullscreen, false, "F11", false},
        {HostKey::Super, false, "super", false},
    };
    for (const Case& c : cases) {
        Rig locked({.lock = true});
        EXPECT_TRUE(locked.host.full && locked.host.locked) << "the lock starts in full screen";
        for (int i = 0; i < 2; ++i) c.close ? locked.parents.closeRequest() : locked.parents.key(c.key);
        EXPECT_FALSE(locked.host.quitted) << c.name;
        EXPECT_TRUE(locked.host.full) << c.name;
        EXPECT_EQ(locked.host.events, std::vector<std::string>(2, std::string("host.lock ignored=") + c.name));
        EXPECT_EQ(locked.host.logs.size(), 1u) << c.name << ": logged once";

        Rig open;
        c.close ? open.parents.closeRequest() : open.parents.key(c.key);
        EXPECT_EQ(open.host.quitted, c.quitsUnlocked) << c.name;
        EXPECT_EQ(open.host.full, c.key == HostKey::Fullscreen) << c.name;
        EXPECT_EQ(open.host.saw("host.quit reason="), c.quitsUnlocked) << c.name;
    }
    // The back key stays the game's.
    Rig locked({.lock = true});
    locked.parents.key(HostKey::Back);
    EXPECT_EQ(locked.host.backs, 1);
}

TEST(ParentsGate, OpensOnlyForOneFingerHeldAloneInTheCorner) {
    // Each case: what the fingers do around a hold of the corner by finger 0.
    struct Case { const char* what; std::function<void(Rig&)> act; bool opens; };
    const double kHold = Parents::kHoldSeconds;
    const Case cases[] = {
        {"a hold just too short", [&](Rig& r) { r.touch(Phase::Began, 10, 10); r.run(kHold - 0.1); r.touch(Phase::Ended, 10, 10); r.run(1); }, false},
        {"sliding out of the corner", [&](Rig& r) { r.touch(Phase::Began, 10, 10); r.run(1); r.touch(Phase::Moved, 200, 200); r.run(kHold); }, false},
        {"a hold elsewhere", [&](Rig& r) { r.touch(Phase::Began, 480, 320); r.run(kHold + 1); }, false},
        {"a second finger in the corner (a palm)", [&](Rig& r) { r.touch(Phase::Began, 10, 10); r.run(0.5); r.touch(Phase::Began, 20, 20, 1); r.run(kHold); }, false},
        {"a tap elsewhere during the hold", [&](Rig& r) { r.touch(Phase::Began, 10, 10); r.run(1); r.touch(Phase::Began, 480, 320, 1); r.touch(Phase::Ended, 480, 320, 1); r.run(kHold); }, false},
        {"a finger already down elsewhere", [&](Rig& r) { r.touch(Phase::Began, 480, 320, 1); r.touch(Phase::Began, 10, 10); r.run(kHold + 1); }, false},
        {"a finger cancelled under the hold, then the hold", [&](Rig& r) { r.touch(Phase::Began, 480, 320, 1); r.parents.cancelTouch(1); r.touch(Phase::Began, 10, 10); r.run(kHold); }, true},
        {"one finger alone for the full hold", [&](Rig& r) { r.touch(Phase::Began, 10, 10); r.run(kHold); }, true},
    };
    for (const Case& c : cases) {
        Rig r;
        c.act(r);
        EXPECT_EQ(r.parents.screen() == Parents::Screen::Question, c.opens) << c.what;
        EXPECT_EQ(r.host.paused, c.opens) << c.what;
    }

    Rig r;
    EXPECT_TRUE(r.touch(Phase::Began, 10, 10, 3)) << "the game still gets the corner";
    r.run(Parents::kHoldSeconds);
    EXPECT_EQ(r.host.cancelled, std::vector<int>{3}) << "the game's touch is cancelled, not tapped";
    EXPECT_FALSE(r.touch(Phase::Ended, 10, 10, 3));
    EXPECT_FALSE(r.touch(Phase::Began, 480, 320)) << "the game gets nothing under the gate";
}

TEST(ParentsGate, TheNumberTypedOnItsKeysOpensThePanelAnythingElseClosesTheGate) {
    Rig r;
    r.openPanel();
    EXPECT_TRUE(r.host.paused);
    EXPECT_TRUE(r.host.saw("host.gate state=opened answer=" + r.parents.question().answer()));
    r.tap(r.parents.layout().quit);
    EXPECT_TRUE(r.host.quitted);
    EXPECT_TRUE(r.host.saw("host.quit reason=panel"));

    // Each failure after the first digit was right; the game comes back.
    struct Case { const char* why; std::function<void(Rig&)> act; };
    auto keyFor = [](Rig& g, int digitIndex) {
        return g.parents.layout().keys[size_t(g.parents.question().keyOf(g.parents.question().answer()[size_t(digitIndex)] - '0'))];
    };
    const Case cases[] = {
        {"wrong digit", [&](Rig& g) {
             int wrong = (g.parents.question().answer()[1] - '0' + 1) % 10;
             g.tap(g.parents.layout().keys[size_t(g.parents.question().keyOf(wrong))]);
         }},
        {"stray tap", [&](Rig& g) { g.tap({g.parents.layout().questionCard.x + 5, g.parents.layout().questionCard.y + 5, 1, 1}); }},
        {"stray tap", [&](Rig& g) { g.tap({950, 630, 1, 1}); }},   // off the card
        {"stray tap", [&](Rig& g) {                                    // between two keys
             const auto& k = g.parents.layout().keys;
             g.tap({k[0].x + k[0].w + 2, k[0].y + k[0].h / 2, 1, 1});
         }},
        {"second finger", [&](Rig& g) {
             const hostcommon::Box& b = keyFor(g, 1);
             g.touch(Phase::Began, b.x + 5, b.y + 5, 1);
             g.touch(Phase::Began, b.x + 9, b.y + 9, 2);
         }},
    };
    for (const Case& c : cases) {
        Rig g;
        g.hold(Parents::kHoldSeconds);
        g.tap(keyFor(g, 0));
        ASSERT_EQ(g.parents.typedDigits(), 1);
        c.act(g);
        EXPECT_EQ(g.parents.screen(), Parents::Screen::Play) << c.why;
        EXPECT_FALSE(g.host.paused) << c.why;
        EXPECT_TRUE(g.host.saw(std::string("host.gate state=failed why=") + c.why)) << c.why;
    }

    // The corner finger still down when the keys come is a second finger too.
    Rig held;
    held.touch(Phase::Began, 10, 10);
    held.run(Parents::kHoldSeconds);
    const hostcommon::Box& k = keyFor(held, 0);
    held.touch(Phase::Began, k.x + 5, k.y + 5, 1);
    EXPECT_TRUE(held.host.saw("host.gate state=failed why=second finger"));

    // The back key closes it without counting as a failure; each opening asks anew.
    Rig back;
    back.hold(Parents::kHoldSeconds);
    auto first = back.parents.question();
    back.parents.key(HostKey::Back);
    EXPECT_EQ(back.parents.screen(), Parents::Screen::Play);
    EXPECT_TRUE(back.host.saw("host.gate state=closed"));
    back.parents.key(HostKey::Parents);
    EXPECT_TRUE(first.number != back.parents.question().number || first.keys != back.parents.question().keys);
}

TEST(ParentsGate, TwoFailuresShutItForAMinuteHoldAndChordAlike) {
    Rig r;
    auto fail = [&] {
        r.hold(Parents::kHoldSeconds);
        ASSERT_EQ(r.parents.screen(), Parents::Screen::Question);
        r.tap({5, 600, 1, 1});
    };
    fail();
    r.run(1);
    // A pass in between starts the count again.
    r.openPanel();
    r.parents.key(HostKey::Back);
    fail();
    EXPECT_FALSE(r.host.saw("host.gate state=locked out"));
    fail();
    EXPECT_TRUE(r.host.saw("host.gate state=locked out seconds=60"));
    EXPECT_TRUE(r.parents.gateLockedOut());

    r.host.events.clear();
    r.run(10);
    r.touch(Phase::Began, 10, 10);
    r.run(Parents::kHoldSeconds);
    EXPECT_EQ(r.parents.holdProgress(), 0) << "no progress is shown while it is shut";
    r.touch(Phase::Ended, 10, 10);
    r.parents.key(HostKey::Parents);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Play);
    EXPECT_EQ(r.host.events, (std::vector<std::string>{"host.gate state=refused seconds=47.0", "host.gate state=refused seconds=47.0"}));
    r.run(ParentsGate::kLockoutSeconds - 13);
    r.openPanel();
}

TEST(ParentsGate, QuestionsAreThreeDigitNumbersOnKeysThatMoveEveryTime) {
    std::mt19937 random(1);
    std::array<std::array<int, 10>, 10> digitAtKey{};
    std::set<int> numbers;
    const int kQuestions = 20000;
    for (int i = 0; i < kQuestions; ++i) {
        auto q = hostcommon::makeQuestion(random);
        ASSERT_TRUE(q.number >= 100 && q.number <= 999) << q.number;
        ASSERT_EQ(q.answer().size(), 3u);
        numbers.insert(q.number);
        std::set<int> digits(q.keys.begin(), q.keys.end());
        ASSERT_EQ(digits.size(), 10u) << q.keyOrder();
        for (size_t k = 0; k < 10; ++k) {
            ++digitAtKey[k][size_t(q.keys[k])];
            EXPECT_EQ(q.keyOf(q.keys[k]), int(k));
        }
    }
    EXPECT_EQ(numbers.size(), 900u);
    // Every digit on every key about as often: a hand that keeps tapping one spot learns nothing.
    for (size_t k = 0; k < 10; ++k)
        for (size_t d = 0; d < 10; ++d) EXPECT_NEAR(digitAtKey[k][d], kQuestions / 10, 150) << "key " << k << " digit " << d;
}

TEST(ParentsGate, NumbersInWordsInEachLanguage) {
    struct Case { int n; const char* language; const char* words; };
    const Case cases[] = {
        {100, "en", "one hundred"}, {105, "en", "one hundred five"}, {472, "en", "four hundred seventy-two"},
        {913, "en", "nine hundred thirteen"}, {990, "en", "nine hundred ninety"}, {472, "xx", "four hundred seventy-two"},
        {100, "ru", "сто"}, {241, "ru", "двести сорок один"}, {512, "ru", "пятьсот двенадцать"},
        {999, "ru", "девятьсот девяносто девять"},
        {100, "es", "cien"}, {101, "es", "ciento uno"}, {522, "es", "quinientos veintidós"},
        {777, "es", "setecientos setenta y siete"}, {930, "es", "novecientos treinta"},
    };
    for (const Case& c : cases) EXPECT_EQ(hostcommon::numberInWords(c.n, c.language), c.words) << c.n << " " << c.language;
}

// The chance that random hands pass an opened gate, from the layout: each of the three taps
// must land on the one key of the right digit (a stray tap or a wrong digit closes it).
TEST(ParentsGate, RandomTapsPassFarLessThanOnceInAThousandOpenings) {
    for (auto [w, h] : {std::pair{1024, 768}, {960, 640}, {1920, 1080}, {800, 1280}}) {
        auto l = hostcommon::layoutParents(w, h);
        double keyArea = 0;
        for (size_t i = 0; i < l.keys.size(); ++i) {
            const auto& k = l.keys[i];
            keyArea += double(k.w) * k.h;
            EXPECT_TRUE(k.x >= l.questionCard.x && k.y >= l.questionCard.y && k.x + k.w <= l.questionCard.x + l.questionCard.w &&
                        k.y + k.h <= l.questionCard.y + l.questionCard.h) << "key " << i << " at " << w << "x" << h;
            for (size_t j = 0; j < i; ++j) {
                const auto& o = l.keys[j];
                EXPECT_TRUE(k.x >= o.x + o.w || o.x >= k.x + k.w || k.y >= o.y + o.h || o.y >= k.y + k.h) << i << " over " << j;
            }
        }
        double perTap = keyArea / 10 / (double(w) * h);   // the right key's share of the frame
        double perOpening = perTap * perTap * perTap;
        EXPECT_LT(perOpening, 1e-3 / 40) << w << "x" << h;
        if (w == 1024) {
            EXPECT_NEAR(1 / perOpening, 42700, 300) << "the figure in host/desktop/README.md";
        }
    }

    // The same through the layer: uniform taps over the frame, one opening after another.
    Rig r;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(0, 960), y(0, 640);
    int passes = 0;
    const int kOpenings = 200000;
    for (int i = 0; i < kOpenings; ++i) {
        r.parents.key(HostKey::Parents);
        ASSERT_EQ(r.parents.screen(), Parents::Screen::Question);
        while (r.parents.screen() == Parents::Screen::Question) r.tap({x(random), y(random), 0, 0});
        if (r.parents.screen() == Parents::Screen::Panel) {
            ++passes;
            r.parents.key(HostKey::Back);
        }
        if (r.parents.gateLockedOut()) r.parents.update(ParentsGate::kLockoutSeconds, false);
        r.host.events.clear();
    }
    // About 200000 * 1/60000 at this frame; ignoring stray taps would give some 200.
    EXPECT_LE(passes, 12);
}

// This suite runs natively and as wasm: both must meet the same questions for a seed, or a
// replay that answers them passes on one host only.
TEST(ParentsGate, ASeedAsksTheSameQuestionsWithEveryStandardLibrary) {
    std::mt19937 random(1);
    std::vector<std::pair<int, int>> asked;   // the number, and the digit on the first key
    for (int i = 0; i < 3; ++i) {
        auto q = hostcommon::makeQuestion(random);
        asked.push_back({q.number, q.keys[0]});
    }
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{545, 6}, {948, 3}, {250, 1}}));
}

TEST(ParentsPanel, ChoicesApplyAndAreSavedThenBackResumes) {
    Rig r;
    r.openPanel();
    const auto& l = r.parents.layout();
    r.tap(l.loudness[1]);
    EXPECT_FLOAT_EQ(r.host.level, 0.5f);
    EXPECT_TRUE(r.host.saw("audio.cap value=0.50"));
    r.tap(l.timeLimit[2]);
    r.tap(l.lock);
    EXPECT_TRUE(r.host.locked && r.host.full) << "the lock goes with full screen";
    EXPECT_EQ(r.host.saves, 3);
    EXPECT_EQ(r.host.saved.loudnessPercent, 50);
    EXPECT_EQ(r.host.saved.timeLimitMinutes, 30);
    EXPECT_TRUE(r.host.saved.lock && r.host.saved.fullscreen);
    // The lock means full screen: no window while it is on.
    r.tap(l.fullscreen);
    EXPECT_TRUE(r.host.full && r.parents.preferences().fullscreen);
    EXPECT_EQ(r.host.saves, 3);
    EXPECT_TRUE(r.host.saw("host.lock ignored=window"));
    r.tap(l.lock);
    r.tap(l.fullscreen);
    EXPECT_FALSE(r.host.full);
    EXPECT_FALSE(r.host.saved.lock || r.host.saved.fullscreen);
    r.parents.key(HostKey::Back);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Play);
    EXPECT_FALSE(r.host.paused);
}

// A page offers neither Quit nor the lock: their places do nothing, a stored lock is dropped.
TEST(ParentsPanel, AHostWithoutQuitOrLockIgnoresTheirPlaces) {
    Rig r({.lock = true}, {}, 1.8e9, /*page=*/true);
    EXPECT_FALSE(r.host.locked || r.host.full) << "no lock to start with";
    EXPECT_FALSE(r.parents.preferences().lock);
    r.openPanel();
    const auto& l = r.parents.layout();
    r.tap(l.lock);
    r.tap(l.quit);
    EXPECT_FALSE(r.host.locked || r.host.quitted);
    EXPECT_EQ(r.host.saves, 0) << "nothing changed";
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Panel);
    r.tap(l.loudness[0]);
    EXPECT_EQ(r.host.saves, 1) << "the rest of the panel works";
}

// The panel shows the limit in force: a stored one that is none of the choices is shown as it
// is, on the nearest choice, marked; never "Off" for a limit that counts.
TEST(ParentsPanel, APlayTimeThatIsNoChoiceIsShownAsItIs) {
    struct Case { double minutes; int marked; const char* label; };
    const Case cases[] = {
        {0, 0, "Off"}, {15, 1, "15 min"}, {30, 2, "30 min"}, {60, 3, "60 min"},
        {45, 2, "45 min"}, {0.05, 0, "0.05 min"}, {5, 0, "5 min"}, {1440, 3, "1440 min"}, {20, 1, "20 min"},
    };
    for (const Case& c : cases) {
        auto row = hostcommon::timeLimitRow(c.minutes, "en");
        EXPECT_EQ(row.marked, c.marked) << c.minutes;
        EXPECT_EQ(row.labels[size_t(c.marked)], c.label) << c.minutes;
        int offs = 0;
        for (auto& l : row.labels) offs += l == "Off";
        EXPECT_EQ(offs, c.minutes == 0 || row.marked != 0 ? 1 : 0) << c.minutes;
    }
}

TEST(ParentsTimeLimit, CountsForegroundTimeOnlyWaitsForTheTouchFadesAndRests) {
    Rig r({.timeLimitMinutes = 1});
    r.run(40);
    r.run(600, /*minimised=*/true);       // the background does not count
    r.openPanel();
    r.run(300);                            // nor does time under the panel
    r.parents.key(HostKey::Back);
    EXPECT_NEAR(r.parents.playedSeconds(), 40 + Parents::kHoldSeconds, 0.1) << "the hold itself is play";
    EXPECT_TRUE(r.touch(Phase::Began, 480, 320, 5));
    r.run(20.5);
    EXPECT_TRUE(r.host.saw("host.timeLimit state=reached"));
    EXPECT_EQ(r.parents.fade(), 0) << "the fade waits for the touch under way";
    EXPECT_TRUE(r.touch(Phase::Ended, 480, 320, 5));
    r.run(1);
    EXPECT_GT(r.parents.fade(), 0.3);
    EXPECT_NEAR(r.host.level, 1 - r.parents.fade(), 0.05) << "the sound fades with the picture";
    EXPECT_FALSE(r.touch(Phase::Began, 480, 320, 6)) << "no new touch starts in a fading game";
    r.touch(Phase::Ended, 480, 320, 6);
    r.run(1.1);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Rest);
    EXPECT_TRUE(r.host.paused);
    EXPECT_EQ(r.host.tunes, 1);

    // Nothing but the gate leaves the rest screen.
    r.parents.key(HostKey::Back);
    r.tap(r.parents.layout().back);
    r.run(600);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Rest);
    EXPECT_EQ(r.host.backs, 0);
    r.hold(Parents::kHoldSeconds);
    r.tap({5, 600, 1, 1});
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Rest) << "a stray tap goes back to rest";
    r.openPanel();
    r.parents.key(HostKey::Back);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Rest);
    r.openPanel();
    r.tap(r.parents.layout().back);        // "play 1 more minute"
    EXPECT_TRUE(r.host.saw("host.timeLimit state=extended"));
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Play);
    EXPECT_FALSE(r.host.paused);
    EXPECT_FLOAT_EQ(r.host.level, 1);
    r.run(59);
    EXPECT_EQ(r.parents.fade(), 0);
    r.run(1.1);
    EXPECT_GT(r.parents.fade(), 0) << "the same time again";
}

// A touch that never ends does not keep the game going for ever.
TEST(ParentsTimeLimit, AStuckTouchIsCutOffAfterAWhile) {
    Rig r({.timeLimitMinutes = 0.5});
    r.touch(Phase::Began, 480, 320, 4);
    r.run(30 + Parents::kLongestTouchSeconds - 0.5);
    EXPECT_EQ(r.parents.fade(), 0);
    r.run(1);
    EXPECT_GT(r.parents.fade(), 0);
    EXPECT_EQ(r.host.cancelled, std::vector<int>{4});
    EXPECT_FALSE(r.touch(Phase::Ended, 480, 320, 4)) << "the game already had it cancelled";
}

// Quitting during the rest is no way out of it: the state saved then brings the rest back at
// the next start, until a rest as long as the limit has passed on the wall clock.
TEST(ParentsTimeLimit, ARestartDuringTheRestRestsAgain) {
    const double kStart = 1.8e9;
    Rig first({.timeLimitMinutes = 1}, {}, kStart);
    first.run(45);
    first.host.now += 45;
    first.parents.key(HostKey::CtrlQ);
    ASSERT_FALSE(first.host.playTimes.empty());
    hostcommon::PlayTime partway = first.host.playTimes.back();
    EXPECT_NEAR(partway.seconds, 45, 0.1) << "the quit keeps the time used";
    EXPECT_EQ(partway.restingSince, 0);

    // Later the same day the count goes on; another day starts afresh.
    Rig sameDay({.timeLimitMinutes = 1}, partway, kStart + 600);
    EXPECT_NEAR(sameDay.parents.playedSeconds(), 45, 0.1);
    Rig nextDay({.timeLimitMinutes = 1}, partway, kStart + 86400);
    EXPECT_EQ(nextDay.parents.playedSeconds(), 0);
    sameDay.run(17.1);
    ASSERT_EQ(sameDay.parents.screen(), Parents::Screen::Rest);
    hostcommon::PlayTime resting = sameDay.host.playTimes.back();
    EXPECT_EQ(resting.restingSince, kStart + 600) << "the rest is saved as it begins";

    struct Case { double after; bool rests; };
    for (Case c : {Case{1, true}, {59, true}, {61, false}, {-5, true}}) {
        Rig again({.timeLimitMinutes = 1}, resting, resting.restingSince + c.after);
        EXPECT_EQ(again.parents.screen() == Parents::Screen::Rest, c.rests) << c.after << " s later";
        EXPECT_EQ(again.host.paused, c.rests) << c.after;
        EXPECT_EQ(again.host.saw("host.timeLimit state=resting"), c.rests) << c.after;
        if (c.rests) continue;
        EXPECT_EQ(again.parents.playedSeconds(), 0) << "a full rest is a new count";
        ASSERT_FALSE(again.host.playTimes.empty());
        EXPECT_EQ(again.host.playTimes.back().restingSince, 0);
    }

    // A parent ends it through the gate, and that is saved too.
    Rig again({.timeLimitMinutes = 1}, resting, resting.restingSince + 10);
    again.openPanel();
    again.tap(again.parents.layout().back);
    EXPECT_EQ(again.parents.screen(), Parents::Screen::Play);
    EXPECT_EQ(again.host.playTimes.back(), (hostcommon::PlayTime{resting.day, 0, 0}));

    // Without a limit nothing is restored and nothing written.
    Rig none({}, resting, resting.restingSince + 10);
    none.run(600);
    none.parents.key(HostKey::CtrlQ);
    EXPECT_EQ(none.parents.screen(), Parents::Screen::Play);
    EXPECT_TRUE(none.host.playTimes.empty());
}

TEST(ParentsPreferences, ThePlayTimeReadsBackAsWrittenAndBadValuesAreNamed) {
    hostcommon::PlayTime p{"2027-01-03", 754.5, 1799999999};
    std::vector<std::string> problems;
    EXPECT_EQ(hostcommon::readPlayTime(hostcommon::writePlayTime(p), problems), p);
    EXPECT_TRUE(problems.empty());
    auto back = hostcommon::readPlayTime({{"Day", "yesterday"}, {"PlayedSeconds", "-4"}, {"RestingSince", "12"}, {"X", "1"}}, problems);
    EXPECT_EQ(back, (hostcommon::PlayTime{"", 0, 12}));
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(hostcommon::localDay(hostcommon::PlayTime{}.restingSince + 1.8e9).size(), 10u);
}

TEST(ParentsPreferences, ASystemFileSetsDefaultsAndLocksWhatItNames) {
    const std::map<std::string, std::string> system = {
        {"LoudnessCap", "50"}, {"TimeLimitMinutes", "30"}, {"Locked", " LoudnessCap ,Lock,, LanguageTag,Colour"}};
    const std::map<std::string, std::string> user = {
        {"LoudnessCap", "100"}, {"TimeLimitMinutes", "60"}, {"Lock", "1"}, {"LanguageTag", "4"}, {"Locked", "TimeLimitMinutes"}};
    auto layered = hostcommon::layerSettings(system, user);
    EXPECT_EQ(layered.locked, (std::set<std::string>{"Lock", "LoudnessCap"}));
    // Locked: the system's value, or the default where it gives none. Unlocked: the user's. The
    // user's file locks nothing.
    EXPECT_EQ(layered.values, (std::map<std::string, std::string>{{"LoudnessCap", "50"}, {"TimeLimitMinutes", "60"}, {"LanguageTag", "4"}}));
    ASSERT_EQ(layered.problems.size(), 2u);
    EXPECT_NE(layered.problems[0].find("names LanguageTag"), std::string::npos) << layered.problems[0];
    EXPECT_NE(layered.problems[1].find("names Colour"), std::string::npos) << layered.problems[1];

    // What the panel writes back leaves the locked keys to the system's file.
    std::vector<std::string> problems;
    auto prefs = hostcommon::readPreferences(layered.values, problems);
    EXPECT_EQ(prefs.loudnessPercent, 50);
    EXPECT_FALSE(prefs.lock);
    auto written = hostcommon::userSettings(hostcommon::mergePreferences(layered.values, prefs), layered.locked);
    EXPECT_EQ(written.count("LoudnessCap") + written.count("Lock"), 0u);
    EXPECT_EQ(written.at("TimeLimitMinutes"), "60");

    // Without a system file nothing is locked and the user's values stand.
    auto alone = hostcommon::layerSettings({}, user);
    EXPECT_TRUE(alone.locked.empty());
    EXPECT_EQ(alone.values.at("LoudnessCap"), "100");
}

TEST(ParentsPanel, SettingsTheSystemLockedIgnoreTapsAndSayWhy) {
    Rig r({.loudnessPercent = 50, .timeLimitMinutes = 30});
    r.parents.lockSettings({"LoudnessCap", "Lock"});
    r.openPanel();
    const auto& l = r.parents.layout();
    r.host.events.clear();
    r.tap(l.loudness[3]);
    r.tap(l.lock);
    r.tap(l.timeLimit[1]);
    EXPECT_EQ(r.host.events, (std::vector<std::string>{"host.panel ignored=LoudnessCap why=locked by the system",
                                                       "host.panel ignored=Lock why=locked by the system"}));
    EXPECT_FLOAT_EQ(r.host.level, 0.5f);
    EXPECT_FALSE(r.host.locked);
    EXPECT_EQ(r.host.saves, 1) << "only the time limit was changed";
    EXPECT_EQ(r.host.saved.timeLimitMinutes, 15);
}

TEST(ParentsPreferences, ReadFromTheSettingsAndWrittenBackWhole) {
    std::vector<std::string> problems;
    auto p = hostcommon::readPreferences({{"Fullscreen", "1"}, {"Lock", "yes"}, {"HideCursor", "maybe"},
                                       {"LoudnessCap", "75"}, {"TimeLimitMinutes", "30"}, {"WindowSize", "1280x800"},
                                       {"LanguageTag", "4"}, {"Colour", "blue"}},
                                      problems);
    EXPECT_TRUE(p.fullscreen && p.lock && !p.hideCursor);
    EXPECT_EQ(p.loudnessPercent, 75);
    EXPECT_EQ(p.timeLimitMinutes, 30);
    EXPECT_EQ(p.windowWidth, 1280);
    EXPECT_EQ(p.windowHeight, 800);
    EXPECT_EQ(problems, (std::vector<std::string>{"unknown key Colour, ignored", "HideCursor=maybe is no usable value, ignored"}));

    for (const char* bad : {"0", "101", "50.5", "-3", "loud", "1e999"}) {
        problems.clear();
        EXPECT_EQ(hostcommon::readPreferences({{"LoudnessCap", bad}}, problems).loudnessPercent, 100) << bad;
        EXPECT_EQ(problems.size(), 1u) << bad;
    }
    for (const char* bad : {"-1", "1441", "nan", "30min"}) {
        problems.clear();
        EXPECT_EQ(hostcommon::readPreferences({{"TimeLimitMinutes", bad}}, problems).timeLimitMinutes, 0) << bad;
    }

    // The game's keys stay, the unknown one goes, and what is written reads back the same.
    auto merged = hostcommon::mergePreferences({{"LanguageTag", "4"}, {"Colour", "blue"}}, p);
    EXPECT_EQ(merged.at("LanguageTag"), "4");
    EXPECT_EQ(merged.count("Colour"), 0u);
    problems.clear();
    EXPECT_EQ(hostcommon::readPreferences(merged, problems), p);
    EXPECT_TRUE(problems.empty());
}

}  // namespace

// A row one text short would leave a null in the table; every language has every text.
TEST(ParentsText, EveryLanguageHasEveryText) {
    for (const char* language : {"en", "ru", "es"})
        for (int i = 0; i < int(hostcommon::ParentsText::Count); ++i) {
            EXPECT_FALSE(hostcommon::parentsText(hostcommon::ParentsText(i), language).empty()) << language << " " << i;
        }
}
