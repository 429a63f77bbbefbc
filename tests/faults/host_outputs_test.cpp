// The desktop host's own outputs are honest: a trace or a screenshot that cannot be written is
// an error (exit status 5) and not a quiet success; trace times are the game time at which
// things happen, on the clock replays wait on; every trace line is JSON whatever the bytes of
// the names in it; and replays with several fingers reach the game as several fingers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "capped.h"
#include "engine/printable.h"
#include "faults.h"

#ifdef LH_HOST_BINARY

namespace fs = std::filesystem;

namespace {

using faults::TempDir;

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

faults::Capped host(std::vector<std::string> args, const std::function<void()>& prepare = {}) {
    args.insert(args.begin(), {"--headless", "--assets", LH_ASSET_DIR});
    return faults::runHostCapped(LH_HOST_BINARY, args, 600, 60, prepare);
}

// The trace time of the first event named `ev` with `needle` in its line, -1 when none.
double timeOf(const std::vector<std::string>& trace, const std::string& ev, const std::string& needle = "") {
    for (const auto& l : trace)
        if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos && l.find(needle) != std::string::npos)
            return std::stod(l.substr(5));
    return -1;
}

}  // namespace

TEST(HostOutputs, ATraceOrScreenshotThatCannotBeWrittenExitsFive) {
    TempDir dir;
    const std::string script = (dir.path / "shot.replay").string();
    std::ofstream(script) << "wait 0.2\nscreenshot " << (dir.path / "no" / "shot.png").string() << "\nwait 0.2\n";
    // A full disk: the trace may take a few hundred bytes, then every write fails.
    auto fullDisk = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{300, 300};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    };
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        std::string named;
    } cases[] = {
        {"a trace on a full disk", {"--seconds", "2", "--trace", (dir.path / "t.jsonl").string()}, fullDisk, "t.jsonl"},
        {"a trace in no folder", {"--seconds", "1", "--trace", (dir.path / "no" / "t.jsonl").string()}, {}, "t.jsonl"},
        {"a screenshot in no folder", {"--seconds", "0.5", "--screenshot", (dir.path / "no" / "s.png").string()}, {},
         "s.png"},
        {"a screenshot on a full disk", {"--seconds", "0.5", "--screenshot", (dir.path / "s.png").string()}, fullDisk,
         "s.png"},
        {"a screenshot a replay asks for", {"--replay", script}, {}, "shot.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = host(c.args, c.prepare);
        ASSERT_TRUE(r.exited) << "memory " << r.overMemory << ", time " << r.overTime;
        EXPECT_EQ(r.code, 5) << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
    }
    if (fs::is_character_file("/dev/full")) {
        auto r = host({"--seconds", "1", "--trace", "/dev/full"});
        EXPECT_EQ(r.code, 5) << r.output;
        EXPECT_NE(r.output.find("cannot write the trace to \"/dev/full\""), std::string::npos) << r.output;
    }
}

// An event's time is the game time the frame's step reaches: the title's sound one second in
// shows at 1, and a tap a script makes after `wait 1` shows at 1 with what it starts.
TEST(HostOutputs, TraceTimesAreTheGameTimeOnTheReplayClock) {
    TempDir dir;
    const fs::path trace = dir.path / "t.jsonl", script = dir.path / "play.replay";
    std::ofstream(script) << "wait 1\ntap 512 260\nwait 2.5\n";
    auto r = host({"--replay", script.string(), "--trace", trace.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    const auto t = lines(trace);
    EXPECT_EQ(timeOf(t, "effect.play", "Lullabrook.ogg"), 1.0) << "a one-second timer";
    EXPECT_EQ(timeOf(t, "effect.play", "play button.ogg"), 1.0) << "the tap after wait 1";
    EXPECT_EQ(timeOf(t, "scene.replace", "LevelScreen"), 1.0);
}

// A texture name with bytes that are no UTF-8 (and terminal controls) made trace lines that no
// JSON reader takes, and reached the terminal raw.
TEST(HostOutputs, EveryTraceLineIsTextWhateverTheNamesInIt) {
    TempDir dir;
    for (const auto& entry : fs::directory_iterator(LH_ASSET_DIR))
        if (entry.path().filename() != "Bubbles.plist") fs::create_symlink(entry.path(), dir.path / entry.path().filename());
    std::ifstream in(fs::path(LH_ASSET_DIR) / "Bubbles.plist", std::ios::binary);
    std::string plist((std::istreambuf_iterator<char>(in)), {});
    const std::string hostile = "tex\xff\xfe\x1b[2J\x07\xc2\x9b.png";
    plist.replace(plist.find("fx_bubble.png"), 13, hostile);
    plist.replace(plist.find("gravity"), 7, "\x1b[2J\x07\x9b");
    std::ofstream(dir.path / "Bubbles.plist", std::ios::binary) << plist;

    const fs::path trace = dir.path / "t.jsonl";
    auto r = faults::runHostCapped(LH_HOST_BINARY,
                                   {"--headless", "--seconds", "2", "--assets", dir.path.string(), "--trace", trace.string()},
                                   600, 60);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(faults::hasTerminalControl(r.output));
    EXPECT_EQ(engine::printable(r.output, true), r.output) << "standard error is text";
    bool named = false;
    for (const auto& l : lines(trace)) {
        EXPECT_EQ(engine::printable(l), l) << "raw bytes or controls in a trace line";
        named = named || l.find("tex\\\\xff\\\\xfe") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the texture is named, escaped";
}

// Finger numbers on down, move and up: the play button is held by finger 0 while finger 1 comes
// and goes elsewhere, and still fires when finger 0 lifts. (With one finger the second down
// would have taken the button's touch away.) A pinch and a cancelled finger follow, as the
// monkey's two-finger gestures make them.
TEST(HostOutputs, ReplaysWithSeveralFingersReachTheGame) {
    TempDir dir;
    const fs::path trace = dir.path / "t.jsonl", script = dir.path / "fingers.replay";
    std::ofstream(script) << "wait 1\n"
                             "down 512 260 0\n"
                             "down 100 100 1\nwait 0.1\nmove 120 110 1\nup 120 110 1\n"
                             "wait 0.1\nup 512 260 0\n"
                             "wait 2\n"
                             "pinch 512 384 100 400 0.5 5\n"
                             "down 300 300 2\ndown 600 300 3\nmove 310 300 2\nmove 590 300 3\n"
                             "cancel 310 300 2\nup 590 300 3\nwait 1\n";
    auto r = host({"--replay", script.string(), "--trace", trace.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    const auto t = lines(trace);
    EXPECT_NEAR(timeOf(t, "scene.replace", "LevelScreen"), 1.2, 1e-3) << "the button fired on finger 0's lift";
    EXPECT_EQ(timeOf(t, "log", "assert"), -1);
}

#endif
