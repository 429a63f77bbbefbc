// The parents' layer in the little-hooves program, run headless through replay scripts: the lock
// in the trace, the gate and the panel through touches alone, the game paused exactly under the
// panel, the play-time limit on the host's clock, the cap leaving the game's trace alone, the
// settings file, and a second launch that starts no second game.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/fit.h"
#include "engine/texture.h"
#include "parents.h"
#include "single_instance.h"

#ifndef LH_DESKTOP_EXE
#error "LH_DESKTOP_EXE must name the built program"
#endif

namespace {

namespace fs = std::filesystem;

struct Outcome { int code; std::string out, err; };

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every run gets its own folder, which is also its config home (the real settings stay untouched).
class Session {
public:
    Session() {
        static int n = 0;
        dir_ = fs::path(::testing::TempDir()) / ("lh-parents-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~Session() { fs::remove_all(dir_); }
    fs::path file(const std::string& name) const { return dir_ / name; }
    fs::path settings() const { return dir_ / "little-hooves/settings.ini"; }
    // `windowed`: without --headless (a window on whatever SDL_VIDEODRIVER names in `env`).
    Outcome operator()(const std::string& script, const std::string& flags = "", const std::string& env = "",
                       bool windowed = false) {
        std::ofstream(file("s.replay")) << script;
        return run(env, std::string(windowed ? "" : "--headless ") + "--replay " + file("s.replay").string() + " " + flags);
    }
    // The monkey as a small child's hands for `seconds` of simulated time.
    Outcome toddler(unsigned seed, double seconds) {
        return run("", "--headless --monkey " + std::to_string(seed) + " --toddler --seconds " + std::to_string(seconds));
    }
    // The trace's lines without the log lines (they go to standard error as well).
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        std::istringstream in(slurp(file("t.jsonl")));
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"log\"") == std::string::npos) out.push_back(line);
        return out;
    }
    std::vector<std::string> events(const std::string& ev) const {
        std::vector<std::string> out;
        for (auto& l : events())
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

private:
    Outcome run(const std::string& env, const std::string& flags) {
        std::string cmd = "XDG_CONFIG_HOME=" + dir_.string() + " " + env + " " LH_DESKTOP_EXE " " + flags + " --trace " +
                          file("t.jsonl").string() + " >" + file("out").string() + " 2>" + file("err").string();
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(file("out")), slurp(file("err"))};
    }
    fs::path dir_;
};

double timeOf(const std::string& line) { return std::stod(line.substr(5)); }

// The middle of a box of the layout in replay coordinates (1024 by 768, origin bottom-left) at
// the default 960 by 640 frame.
std::string at(const hostcommon::Box& b) {
    float px = b.x + b.w / 2, py = b.y + b.h / 2;
    std::ostringstream s;
    s << px * 1024 / 960 << " " << 768 - py * 768 / 640;
    return s.str();
}
const hostcommon::ParentsLayout kLayout = hostcommon::layoutParents(960, 640);
const std::string kHold = "hold 20 750 3\n";

// Headless runs ask the same first question every time: the number and keys of a first opening.
hostcommon::GateQuestion firstQuestion() {
    static std::optional<hostcommon::GateQuestion> q;
    if (!q) {
        Session r;
        r("wait 0.2\n" + kHold + "wait 0.1\n");
        auto opened = r.events("host.gate");
        EXPECT_EQ(opened.size(), 1u);
        hostcommon::GateQuestion g;
        auto field = [&](const std::string& name) {
            size_t p = opened.at(0).find("\"" + name + "\":\"") + name.size() + 4;
            return opened.at(0).substr(p, opened.at(0).find('"', p) - p);
        };
        g.number = std::stoi(field("answer"));
        std::istringstream keys(field("keys"));
        for (int& k : g.keys) keys >> k;
        q = g;
    }
    return *q;
}
// The answer typed on the keys.
std::string right() {
    std::string taps;
    for (char d : firstQuestion().answer()) taps += "tap " + at(kLayout.keys[size_t(firstQuestion().keyOf(d - '0'))]) + "\n";
    return taps;
}
// The first digit right, the second wrong.
std::string wrong() {
    const std::string a = firstQuestion().answer();
    int bad = (a[1] - '0' + 1) % 10;
    return "tap " + at(kLayout.keys[size_t(firstQuestion().keyOf(a[0] - '0'))]) + "\ntap " +
           at(kLayout.keys[size_t(firstQuestion().keyOf(bad))]) + "\n";
}

TEST(ParentsRun, TheLockIgnoresCloseQuitKeysAndF11) {
    const std::string keys = "wait 0.5\nclose\nkey alt+F4\nkey ctrl+q\nkey F11\nkey super\nwait 0.5\nscreenshot ";
    Session locked;
    Outcome r = locked(keys + locked.file("after.png").string() + "\n", "--lock");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(locked.file("after.png"))) << "the run went on";
    std::string ignored;
    for (auto& l : locked.events("host.lock")) ignored += l.substr(l.find("\"ignored\"")) + " ";
    EXPECT_EQ(ignored, "\"ignored\":\"close\"} \"ignored\":\"alt+F4\"} \"ignored\":\"ctrl+q\"} \"ignored\":\"F11\"} "
                       "\"ignored\":\"super\"} ");
    EXPECT_TRUE(locked.events("host.quit").empty());
    EXPECT_EQ(r.err.find("host: windowed"), std::string::npos) << "full screen was not left";

    // Without the lock each of them quits (F11 only toggles).
    for (const char* quitter : {"close", "key alt+F4", "key ctrl+q"}) {
        Session open;
        Outcome o = open(std::string("wait 0.5\nkey F11\n") + quitter + "\nwait 0.5\nscreenshot " +
                         open.file("after.png").string() + "\n");
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_FALSE(fs::exists(open.file("after.png"))) << quitter;
        EXPECT_EQ(open.events("host.quit").size(), 1u) << quitter;
        EXPECT_NE(o.err.find("host: full screen"), std::string::npos) << quitter;
    }
}

TEST(ParentsRun, GateThroughTouchesAloneWrongAnswerClosesRightAnswerQuitExitsZero) {
    Session wrongRun;
    ASSERT_EQ(wrongRun("wait 0.5\nhold 20 750 2.9\nwait 0.2\n" + kHold + wrong() + "wait 0.5\n").code, 0);
    auto gate = wrongRun.events("host.gate");
    ASSERT_EQ(gate.size(), 2u) << "the short hold opened nothing";
    EXPECT_NE(gate[0].find("opened"), std::string::npos);
    EXPECT_NEAR(timeOf(gate[0]), 0.5 + 2.9 + 0.2 + 3, 0.02);
    EXPECT_NE(gate[1].find("failed"), std::string::npos);
    EXPECT_GT(timeOf(wrongRun.events("music.resume").back()), timeOf(gate[1]) - 1e-6) << "the game came back";

    Session rightRun;
    Outcome r = rightRun("wait 0.5\n" + kHold + right() + "wait 0.5\ntap " + at(kLayout.quit) + "\nwait 2\nscreenshot " +
                         rightRun.file("late.png").string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    gate = rightRun.events("host.gate");
    ASSERT_EQ(gate.size(), 2u);
    EXPECT_NE(gate[1].find("passed"), std::string::npos);
    auto quit = rightRun.events("host.quit");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_NE(quit[0].find("\"reason\":\"panel\""), std::string::npos);
    EXPECT_FALSE(fs::exists(rightRun.file("late.png")));
    EXPECT_TRUE(fs::exists(rightRun.settings())) << "Quit keeps what the panel shows";
}

// The replay's corner is the gate's corner at every shape of frame, the thin and wide ones too.
TEST(ParentsRun, TheReplaysCornerHoldOpensTheGateAtEveryShape) {
    for (const char* size : {"960x640", "1024x768", "800x1280", "2560x1080", "320x1280", "1280x320"}) {
        Session r;
        ASSERT_EQ(r("wait 0.5\n" + kHold + "wait 0.1\n", std::string("--size ") + size).code, 0) << size;
        EXPECT_EQ(r.events("host.gate").size(), 1u) << size;
    }
}

// The hold's progress square shows in the frame's own corner, over the border of a frame too wide
// or too tall for the game's picture as well.
TEST(ParentsRun, TheHoldsProgressShowsInTheFramesCornerAtEveryShape) {
    for (auto [w, h] : {std::pair{960, 640}, std::pair{2560, 1080}, std::pair{844, 390}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        auto shot = [&](const std::string& hands, engine::Image& img) {
            Session r;
            Outcome o = r(hands + "wait 1.5\nscreenshot " + r.file("shot.png").string() + "\n", "--size " + size);
            return o.code == 0 && engine::decodePngFile(r.file("shot.png").string(), img);
        };
        engine::Image held, plain;
        ASSERT_TRUE(shot("down 20 750\n", held)) << size;
        ASSERT_TRUE(shot("", plain)) << size;
        ASSERT_EQ(held.width, w) << size;
        // Half the hold: the square covers half the corner from the frame's top-left.
        const hostcommon::Box c = hostcommon::layoutParents(w, h).corner;
        // Its white at 140 of 255 over what the frame shows there without it.
        long whiter = 0, total = 0;
        for (int y = 1; y < int(c.h * 0.4f); ++y)
            for (int x = 1; x < int(c.w * 0.4f); ++x, ++total) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
                bool on = true;
                for (size_t k = 0; k < 3; ++k)
                    on = on && std::abs(held.rgba[i + k] - (plain.rgba[i + k] + (255 - plain.rgba[i + k]) * 140 / 255)) < 6;
                whiter += on;
            }
        EXPECT_GT(whiter, total * 9 / 10) << size << ": the square shows in " << whiter << " of " << total;
    }
}

TEST(ParentsRun, TheGameIsPausedUnderThePanelAndResumesExactly) {
    // The keyboard chord opens the gate without a touch reaching the game, so the game's input
    // is the same as in a run without the panel, and only its time could differ.
    Session paused, plain;
    ASSERT_EQ(paused("wait 0.5\nkey ctrl+alt+p\nwait 2\n" + right() + "tap " + at(kLayout.back) + "\nwait 1.5\nscreenshot " +
                     paused.file("shot.png").string() + "\n").code, 0);
    ASSERT_EQ(plain("wait 2\nscreenshot " + plain.file("shot.png").string() + "\n").code, 0);
    engine::Image a, b;
    ASSERT_TRUE(engine::decodePngFile(paused.file("shot.png").string(), a));
    ASSERT_TRUE(engine::decodePngFile(plain.file("shot.png").string(), b));
    EXPECT_TRUE(a.rgba == b.rgba) << "two seconds under the panel moved the game on";
    EXPECT_EQ(paused.events("music.pause").size(), 1u);
}

TEST(ParentsRun, TimeLimitCountsForegroundTimeRestsAndOnlyTheGateLeads) {
    Session r;
    // Three minutes of play at 0.05 minutes; five seconds in the background do not count.
    Outcome o = r("wait 1\nbackground\nwait 5\nforeground\nwait 4.5\nscreenshot " + r.file("rest.png").string() +
                  "\ntap 512 260\nback\nwait 1\n" + kHold + right() + "tap " + at(kLayout.back) + "\nwait 0.5\n",
                  "--time-limit 0.05");
    ASSERT_EQ(o.code, 0) << o.err;
    auto limit = r.events("host.timeLimit");
    ASSERT_EQ(limit.size(), 2u);
    EXPECT_NE(limit[0].find("reached"), std::string::npos);
    EXPECT_NEAR(timeOf(limit[0]), 8.0, 0.05);
    EXPECT_NE(limit[1].find("extended"), std::string::npos);
    // At rest the game hears nothing: the tap on its play button and the back key went nowhere.
    for (auto& l : r.events()) {
        if (timeOf(l) > 10.05 && timeOf(l) < timeOf(limit[1])) {
            EXPECT_NE(l.find("host.gate"), std::string::npos) << l;
        }
    }
    EXPECT_GT(timeOf(r.events("music.resume").back()), timeOf(limit[1]) - 1e-6);
}

TEST(ParentsRun, QuittingDuringTheRestAndStartingAgainRestsAgain) {
    Session r;
    const fs::path state = r.settings().parent_path() / "playtime.ini";
    // Half a minute of play, then the rest; the run ends in it.
    ASSERT_EQ(r("wait 35\n", "--time-limit 0.5").code, 0);
    ASSERT_EQ(r.events("host.timeLimit").size(), 1u);
    std::string saved = slurp(state);
    EXPECT_NE(saved.find("RestingSince="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("RestingSince=0\n"), std::string::npos) << saved;

    // Started again within the limit's time: the rest from the first frame, the game paused
    // under it, and only the gate leads out.
    ASSERT_EQ(r("wait 1\ntap 512 260\nwait 1\n", "--time-limit 0.5").code, 0);
    auto limit = r.events("host.timeLimit");
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_NE(limit[0].find("\"resting\""), std::string::npos) << limit[0];
    EXPECT_NEAR(timeOf(limit[0]), 0, 1e-6);
    EXPECT_EQ(r.events("music.pause").size(), 1u);
    ASSERT_EQ(r("wait 0.5\n" + kHold + right() + "tap " + at(kLayout.back) + "\nwait 1\n", "--time-limit 0.5").code, 0);
    EXPECT_NE(r.events("host.timeLimit").back().find("extended"), std::string::npos);
    EXPECT_NE(slurp(state).find("RestingSince=0\n"), std::string::npos) << slurp(state);

    // A rest as long as the limit that passed on the wall clock ends it too.
    ASSERT_EQ(r("wait 35\n", "--time-limit 0.5").code, 0);
    std::string text = slurp(state);
    size_t at = text.find("RestingSince=") + 13;
    long since = std::stol(text.substr(at));
    std::ofstream(state, std::ios::trunc) << text.substr(0, at) << since - 31 << text.substr(text.find('\n', at));
    ASSERT_EQ(r("wait 1\n", "--time-limit 0.5").code, 0);
    EXPECT_TRUE(r.events("host.timeLimit").empty());
    EXPECT_TRUE(r.events("music.pause").empty());
}

// The rest screen keeps to the game's safe frame: at any frame shape the part the game covers
// shows what a frame of exactly that part's size shows (picture, moon, pony and hint whole), and
// the border around it is the game's quiet border.
TEST(ParentsRun, TheRestScreenKeepsToTheSafeFrameAtEveryShape) {
    auto rest = [](int w, int h, engine::Image& img) {
        Session r;
        const fs::path shot = r.file("rest.png");
        Outcome o = r("wait 7\nscreenshot " + shot.string() + "\n",
                      "--time-limit 0.05 --size " + std::to_string(w) + "x" + std::to_string(h));
        return o.code == 0 && engine::decodePngFile(shot.string(), img);
    };
    const std::pair<int, int> sizes[] = {{1024, 768}, {500, 770}, {800, 1280}, {2560, 1080}};
    for (auto [w, h] : sizes) {
        const engine::FrameRect c = engine::safeFrame(w, h);
        engine::Image whole, part;
        ASSERT_TRUE(rest(w, h, whole)) << w << "x" << h;
        ASSERT_TRUE(rest(c.width, c.height, part)) << c.width << "x" << c.height;
        long off = 0, total = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    int a = whole.rgba[(size_t(y + c.y) * size_t(w) + size_t(x + c.x)) * 4 + size_t(k)];
                    int b = part.rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + size_t(k)];
                    off += std::abs(a - b) > 24;
                    ++total;
                }
        EXPECT_LT(double(off) / double(total), 0.0005) << w << "x" << h << ": the safe frame's part differs in "
                                                       << off << " of " << total;
        // The picture covers the whole part (nothing of the night colour under it shows), and the
        // hint's white letters are over its sky at the top left.
        long night = 0, letters = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* px = &part.rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
                night += std::abs(px[0] - 38) < 4 && std::abs(px[1] - 34) < 4 && std::abs(px[2] - 74) < 4;
                letters += y < c.height / 8 && x < c.width * 2 / 3 && px[0] > 180 && px[1] > 180 && px[2] > 180;
            }
        EXPECT_LT(night, long(c.width) * c.height / 1000) << w << "x" << h << ": the night shows through";
        EXPECT_GT(letters, 20) << w << "x" << h << ": no hint";   // a narrow frame shrinks the line
    }
}

TEST(ParentsRun, TheCapLeavesTheGamesTraceAsItWas) {
    const std::string script = "wait 0.5\ntap 512 260\nwait 2\ntap 512 384\nwait 1\n";
    Session capped, full;
    ASSERT_EQ(capped(script, "--loudness 50").code, 0);
    ASSERT_EQ(full(script).code, 0);
    auto cap = capped.events("audio.cap");
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_EQ(cap[0], "{\"t\":0.0000,\"ev\":\"audio.cap\",\"value\":0.5}");
    auto game = capped.events();
    game.erase(std::remove(game.begin(), game.end(), cap[0]), game.end());
    EXPECT_EQ(game, full.events());
    EXPECT_TRUE(full.events("audio.cap").empty());
}

TEST(ParentsRun, SettingsSurviveGarbageAndAByteOrderMarkAndAreRewrittenWhole) {
    Session r;
    fs::create_directories(r.settings().parent_path());
    std::ofstream(r.settings(), std::ios::binary) << "\xEF\xBB\xBFLoudnessCap=75\nthis is junk\nColour=blue\nLanguageTag=4\n";
    Outcome o = r("wait 0.5\n" + kHold + right() + "tap " + at(kLayout.timeLimit[1]) + "\nwait 0.5\n");
    ASSERT_EQ(o.code, 0) << o.err;
    auto cap = r.events("audio.cap");
    ASSERT_EQ(cap.size(), 1u) << "the first key survives the byte order mark";
    EXPECT_NE(cap[0].find("0.75"), std::string::npos);
    EXPECT_NE(o.err.find("line 2 is not key=value"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("unknown key Colour"), std::string::npos) << o.err;
    std::string text = slurp(r.settings());
    for (const char* kept : {"LanguageTag=4\n", "LoudnessCap=75\n", "TimeLimitMinutes=15\n", "Lock=0\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    for (const char* gone : {"junk", "Colour"}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    for (auto& e : fs::directory_iterator(r.settings().parent_path()))
        EXPECT_TRUE(e.path().filename() == "settings.ini" || e.path().filename() == "playtime.ini")
            << "no temporary file is left beside it: " << e.path();
}

// A school's machine: defaults for everyone in a system folder of XDG_CONFIG_DIRS, the loudness
// locked; the user's file and the panel change the rest.
TEST(ParentsRun, ASystemFileSetsDefaultsAndLocksAKey) {
    Session r;
    fs::create_directories(r.file("school/little-hooves"));
    std::ofstream(r.file("school/little-hooves/settings.ini")) << "LoudnessCap=25\nTimeLimitMinutes=30\nLocked=LoudnessCap\n";
    fs::create_directories(r.settings().parent_path());
    std::ofstream(r.settings()) << "LoudnessCap=100\nTimeLimitMinutes=60\n";
    const std::string dirs = "XDG_CONFIG_DIRS=" + r.file("none").string() + ":" + r.file("school").string();
    Outcome o = r("wait 0.5\n" + kHold + right() + "tap " + at(kLayout.loudness[3]) + "\ntap " + at(kLayout.timeLimit[1]) +
                  "\nwait 0.5\n", "", dirs);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("system defaults from " + r.file("school/little-hooves/settings.ini").string() + ", locked: LoudnessCap"),
              std::string::npos) << o.err;
    auto cap = r.events("audio.cap");
    ASSERT_EQ(cap.size(), 1u) << "the tap on 100 % changed nothing";
    EXPECT_NE(cap[0].find("0.25"), std::string::npos);
    auto ignored = r.events("host.panel");
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_NE(ignored[0].find("\"ignored\":\"LoudnessCap\""), std::string::npos);
    std::string text = slurp(r.settings());
    EXPECT_NE(text.find("TimeLimitMinutes=15\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("LoudnessCap"), std::string::npos) << "the locked key is the system's: " << text;
}

// Started in the background (the command is exec'd, so the pid is the program's): for signals.
pid_t spawn(const std::string& command) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The exit status, or -1 after a signal or 30 seconds of waiting (the run is killed then).
int waitFor(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 3000; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// Signals come from the system or a parent at a terminal, never from the child: they end the
// game cleanly, locked or not, in a window or headless, and the settings stay.
TEST(ParentsRun, SignalsEndTheGameCleanlyEvenUnderTheLock) {
    struct Case { int signal; const char* flags; };
    const Case cases[] = {{SIGTERM, ""}, {SIGINT, ""}, {SIGTERM, "--headless"}, {SIGINT, "--headless --monkey 3"}};
    for (const Case& c : cases) {
        Session r;
        fs::create_directories(r.settings().parent_path());
        std::ofstream(r.settings()) << "LanguageTag=4\nLock=1\n";
        // A window's display drivers, loaded and let go by SDL, leave allocations a sanitized
        // build's leak check cannot name; the headless runs keep the check.
        const bool windowed = std::string(c.flags).find("--headless") == std::string::npos;
        std::string cmd = std::string("env ") +
                          (windowed ? "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " : "") +
                          "XDG_CONFIG_HOME=" + r.file("").string() + " XDG_RUNTIME_DIR=" + r.file("").string() +
                          " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " LH_DESKTOP_EXE
                          " --mute --seconds 100000 " + c.flags + " --trace " + r.file("t.jsonl").string() +
                          " >/dev/null 2>" + r.file("err").string();
        pid_t pid = spawn(cmd);
        for (int i = 0; i < 1000 && slurp(r.file("t.jsonl")).find("mainScreenTrue") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, c.signal);
        EXPECT_EQ(waitFor(pid), 0) << strsignal(c.signal) << " " << c.flags << "\n" << slurp(r.file("err"));
        std::string err = slurp(r.file("err"));
        EXPECT_EQ(err.find("close ignored"), std::string::npos) << err;
        auto quit = r.events("host.quit");
        ASSERT_EQ(quit.size(), 1u) << err;
        EXPECT_NE(quit[0].find("\"reason\":\"signal\""), std::string::npos) << quit[0];
        EXPECT_EQ(slurp(r.settings()), "LanguageTag=4\nLock=1\n");
    }
}

// Under a file-size limit a save fails like any other: the game goes on, no temporary file stays.
TEST(ParentsRun, AFileSizeLimitFailsTheSaveAndNothingElse) {
    Session r;
    std::ofstream(r.file("s.replay")) << "wait 0.5\n" + kHold + right() + "tap " + at(kLayout.timeLimit[1]) +
                                             "\nwait 0.5\nquit\n";
    std::string cmd = "ulimit -f 0; XDG_CONFIG_HOME=" + r.file("").string() + " " LH_DESKTOP_EXE
                      " --headless --mute --replay " + r.file("s.replay").string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("settings.ini (File too large)"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_empty(r.settings().parent_path())) << "nothing left behind";
}

TEST(ParentsRun, ASecondLaunchStartsNoSecondGame) {
    Session r;
    fs::permissions(r.file(""), fs::perms::owner_all, fs::perm_options::replace);   // as a runtime folder is
    desktop::SingleInstance running(r.file("").string());
    ASSERT_EQ(running.role(), desktop::SingleInstance::Role::First);
    Outcome o = r("wait 5\n", "", "XDG_RUNTIME_DIR=" + r.file("").string() + " SDL_VIDEODRIVER=offscreen", true);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("already running"), std::string::npos) << o.out;
    EXPECT_TRUE(r.events("host.call").empty()) << "no game started";
    EXPECT_TRUE(running.raiseRequested());
}

// Six hours of a small child's hands on a machine a parent set up (the child lock and a play-time
// limit in the settings file): the gate opens now and then, and is never passed, nothing quits
// and the settings file stays as it was to the byte. The parent, after it, passes in seconds.
TEST(ParentsRun, HoursOfToddlerHandsNeverPassTheGate) {
    Session r;
    fs::create_directories(r.settings().parent_path());
    const std::string settings = "# set up by a parent\nLock=1\nLoudnessCap=75\nTimeLimitMinutes=15\nLanguageTag=4\n";
    std::ofstream(r.settings(), std::ios::binary) << settings;
    int opened = 0, lockouts = 0, rests = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        fs::remove(r.settings().parent_path() / "playtime.ini");   // each seed a child's new day
        Outcome o = r.toddler(seed, 30 * 60);
        ASSERT_EQ(o.code, 0) << "seed " << seed << "\n" << o.out << o.err;
        EXPECT_NE(o.out.find("invariant violations 0"), std::string::npos) << o.out;
        for (const std::string& e : r.events("host.gate")) {
            EXPECT_EQ(e.find("passed"), std::string::npos) << "seed " << seed << ": " << e;
            opened += e.find("\"opened\"") != std::string::npos;
            lockouts += e.find("\"locked out\"") != std::string::npos;
        }
        EXPECT_TRUE(r.events("host.quit").empty()) << "seed " << seed;
        auto limit = r.events("host.timeLimit");
        EXPECT_EQ(limit.size(), 1u) << "seed " << seed << ": the rest came once and was never extended";
        rests += int(limit.size());
        EXPECT_EQ(slurp(r.settings()), settings) << "seed " << seed;
    }
    // The hands did reach the question, and shut the gate by failing it.
    EXPECT_GT(opened, 5);
    EXPECT_GT(lockouts, 0);
    EXPECT_EQ(rests, 12);

    // The same machine, a parent: hold, type the number, play time off, Quit.
    Outcome o = r("wait 0.5\n" + kHold + right() + "tap " + at(kLayout.timeLimit[0]) + "\ntap " + at(kLayout.quit) + "\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(r.events("host.gate").back().find("passed"), std::string::npos);
    EXPECT_EQ(r.events("host.quit").size(), 1u);
    std::string text = slurp(r.settings());
    for (const char* kept : {"Lock=1\n", "LoudnessCap=75\n", "TimeLimitMinutes=0\n", "LanguageTag=4\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
}

}  // namespace
