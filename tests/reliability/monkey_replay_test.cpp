// The monkey's run as a replay script: every gesture it makes, two fingers and cancels
// included, is a script line the parser takes, and the script replays through the desktop host
// like any other.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "reliability.h"
#include "replay.h"

#ifndef LH_DESKTOP_EXE
#error "LH_DESKTOP_EXE must name the built program"
#endif

namespace {

TEST(MonkeyReplay, ARunReplaysThroughTheHostFingersAndAll) {
    hostcommon::MonkeyOptions o;
    o.seed = 11;
    o.seconds = 40;
    std::string script;
    // Lines arrive without a newline, so one is added to each to make the text parseReplay reads.
    o.script = [&](const std::string& line) { script += line + "\n"; };
    const hostcommon::MonkeyReport report = reliability::runMonkey(o);
    ASSERT_TRUE(report.clean());
    // The count comes first because at() throws for a gesture that was never made.
    ASSERT_GT(report.gestures.count("two-finger") ? report.gestures.at("two-finger") : 0, 0u)
        << "this seed made no two-finger gesture; pick one that does";

    const hostcommon::ReplayParse parsed = hostcommon::parseReplay(script);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    using Kind = hostcommon::ReplayCommand::Kind;
    // Each comparison adds 0 or 1. Finger 0 down, finger 1 down, one up and one cancel give downs
    // 2, ups 2 and secondFingers 1.
    unsigned long downs = 0, ups = 0, secondFingers = 0;
    for (const auto& c : parsed.commands) {
        downs += c.kind == Kind::Down;
        // A cancel ends a touch just as an up does, so both must be counted for the balance with
        // downs to hold.
        ups += c.kind == Kind::Up || c.kind == Kind::Cancel;
        secondFingers += c.kind == Kind::Down && c.finger > 0;
    }
    EXPECT_EQ(downs, ups) << "every finger that went down came up";
    EXPECT_GT(secondFingers, 0u);
    hostcommon::ReplayPlayer player(parsed.commands);
    EXPECT_NEAR(player.duration(), report.simulatedSeconds, 0.5);

    const std::string base = ::testing::TempDir() + "/lh_monkey_replay_" + std::to_string(::getpid());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program below opens it.
    std::ofstream(base + ".replay") << script;
    const std::string cmd = std::string(LH_DESKTOP_EXE) + " --headless --replay " + base + ".replay --trace " + base +
                            ".jsonl >/dev/null 2>" + base + ".err";
    const int status = std::system(cmd.c_str());
    std::ifstream trace(base + ".jsonl");
    std::string line;
    unsigned long scenes = 0;
    while (std::getline(trace, line)) {
        // The trace is read line by line, and a line with a failed assertion in it is printed
        // whole as the message.
        EXPECT_EQ(line.find("assert:"), std::string::npos) << line;
        scenes += line.find("\"ev\":\"scene.replace\"") != std::string::npos;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(scenes, 1u) << "the replayed taps led somewhere";
    // Reached only when the ASSERT on the exit above holds; otherwise the script, trace and error
    // output stay in the temporary directory.
    for (const char* ext : {".replay", ".jsonl", ".err"}) std::remove((base + ext).c_str());
}

}  // namespace
