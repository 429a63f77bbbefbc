// The parents' layer on a recording host (no window): what the child lock ignores, that the gate
// opens only after the full hold and only for the right answer, that the game is paused under
// the panel, and that the play-time limit counts foreground time only and lets only the gate out.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "parents.h"
#include "parents_view.h"

namespace {

using hostcommon::HostKey;
using hostcommon::Parents;
using Phase = hostcommon::InputSink::Phase;
constexpr double kFrame = 1.0 / 60;

struct FakeHost : hostcommon::ParentsHost {
    bool paused = false, quitted = false, full = false, locked = false, hidden = false;
    float level = 1;
    int tunes = 0, saves = 0, backs = 0;
    std::vector<int> cancelled;
    std::vector<std::string> events, logs;
    hostcommon::Preferences saved;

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
    bool saw(const std::string& prefix) const {
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

struct Rig {
    FakeHost host;
    Parents parents;
    explicit Rig(hostcommon::Preferences p = {}) : parents(host, p, 7) {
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
        tap(parents.layout().numbers[size_t(parents.question().largest())]);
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

TEST(ParentsGate, OpensOnlyAfterTheFullHoldInTheCorner) {
    Rig r;
    EXPECT_TRUE(r.touch(Phase::Began, 10, 10)) << "the game still gets the corner";
    r.run(Parents::kHoldSeconds - 0.1);
    r.touch(Phase::Ended, 10, 10);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Play);

    // Sliding out of the corner ends the hold; a hold elsewhere is no hold.
    r.touch(Phase::Began, 10, 10);
    r.run(1);
    r.touch(Phase::Moved, 200, 200);
    r.run(Parents::kHoldSeconds);
    r.touch(Phase::Ended, 200, 200);
    r.touch(Phase::Began, 480, 320);
    r.run(Parents::kHoldSeconds + 1);
    r.touch(Phase::Ended, 480, 320);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Play);
    EXPECT_FALSE(r.host.paused);

    r.touch(Phase::Began, 10, 10, 3);
    r.run(Parents::kHoldSeconds);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Question);
    EXPECT_TRUE(r.host.paused);
    EXPECT_EQ(r.host.cancelled, std::vector<int>{3}) << "the game's touch is cancelled, not tapped";
    EXPECT_FALSE(r.touch(Phase::Ended, 10, 10, 3));
    EXPECT_FALSE(r.touch(Phase::Began, 480, 320)) << "the game gets nothing under the gate";
}

TEST(ParentsGate, WrongAnswerClosesRightAnswerOpensThePanelQuitQuits) {
    Rig r;
    r.hold(Parents::kHoldSeconds);
    int wrong = (r.parents.question().largest() + 1) % 3;
    r.tap(r.parents.layout().numbers[size_t(wrong)]);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Play);
    EXPECT_FALSE(r.host.paused) << "the game comes back";
    EXPECT_TRUE(r.host.saw("host.gate state=failed"));

    // The keyboard chord asks the same question; new numbers each time.
    auto first = r.parents.question().numbers;
    r.parents.key(HostKey::Parents);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Question);
    EXPECT_NE(r.parents.question().numbers, first);
    r.tap(r.parents.layout().numbers[size_t(r.parents.question().largest())]);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Panel);
    EXPECT_TRUE(r.host.paused);
    EXPECT_TRUE(r.host.saw("host.gate state=passed"));

    r.tap(r.parents.layout().quit);
    EXPECT_TRUE(r.host.quitted);
    EXPECT_TRUE(r.host.saw("host.quit reason=panel"));
}

TEST(ParentsGate, QuestionsAreThreeDifferentTwoDigitNumbersWithTheLargestAnywhere) {
    std::mt19937 random(1);
    std::set<int> where;
    for (int i = 0; i < 200; ++i) {
        auto q = hostcommon::makeQuestion(random);
        std::set<int> distinct(q.numbers.begin(), q.numbers.end());
        EXPECT_EQ(distinct.size(), 3u);
        for (int n : q.numbers) EXPECT_TRUE(n >= 10 && n <= 99) << n;
        EXPECT_EQ(q.numbers[size_t(q.largest())], *distinct.rbegin());
        where.insert(q.largest());
    }
    EXPECT_EQ(where.size(), 3u);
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
    int wrong = (r.parents.question().largest() + 1) % 3;
    r.tap(r.parents.layout().numbers[size_t(wrong)]);
    EXPECT_EQ(r.parents.screen(), Parents::Screen::Rest) << "a wrong answer goes back to rest";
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
