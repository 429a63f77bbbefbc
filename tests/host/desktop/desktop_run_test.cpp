// The little-hooves program itself, headless: a screenshot is a real picture, the trace is
// JSON Lines, a bad replay line stops the run naming file and line, no display means exit 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/texture.h"
#include "test_server.h"

#ifndef LH_DESKTOP_EXE
#error "LH_DESKTOP_EXE must name the built program"
#endif

namespace {

struct Outcome { int code; std::string err; };

Outcome run(const std::string& args, const std::string& env = "") {
    // CTest runs the cases as parallel processes: every file name carries the process id.
    static int runs = 0;
    std::string errFile = ::testing::TempDir() + "/lh_run_stderr_" + std::to_string(::getpid()) + "_" +
                          std::to_string(runs++) + ".txt";
    std::string cmd = env + " " LH_DESKTOP_EXE " " + args + " >/dev/null 2>" + errFile;
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    std::remove(errFile.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

// Files the cases write, removed when the program ends.
struct Scratch {
    std::vector<std::string> files;
    ~Scratch() {
        for (const auto& f : files) std::remove(f.c_str());
    }
};

std::string tmp(const std::string& name) {
    static Scratch scratch;
    scratch.files.push_back(::testing::TempDir() + "/" + std::to_string(::getpid()) + "_" + name);
    return scratch.files.back();
}

TEST(DesktopRun, HeadlessScreenshotIsARealPictureAndTheTraceIsJsonLines) {
    std::string shot = tmp("lh_shot.png"), trace = tmp("lh_trace.jsonl"), script = tmp("lh_ok.replay");
    std::ofstream(script) << "# tap the middle, then stop\nwait 0.5\ntap 512 384\nwait 0.5\nscreenshot " << shot
                          << "\nquit\n";
    std::remove(shot.c_str());
    Outcome r = run("--headless --size 720x480 --replay " + script + " --trace " + trace);
    ASSERT_EQ(r.code, 0) << r.err;

    // The same from the last frame of a timed run (headless runs draw only the frames read).
    std::string last = tmp("lh_last.png");
    Outcome timed = run("--headless --size 720x480 --seconds 0.5 --screenshot " + last);
    ASSERT_EQ(timed.code, 0) << timed.err;
    for (const std::string& file : {shot, last}) {
        engine::Image img;
        ASSERT_TRUE(engine::decodePngFile(file, img)) << file;
        EXPECT_EQ(img.width, 720);
        EXPECT_EQ(img.height, 480);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7)
            colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
        EXPECT_GT(colours.size(), 50u) << file << ": the frame is nearly one colour";
    }

    std::ifstream in(trace);
    std::string line;
    int lines = 0;
    bool music = false;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
        EXPECT_NE(line.find("\"ev\":\""), std::string::npos) << line;
        EXPECT_EQ(line.back(), '}') << line;
        music = music || line.find("\"music.play\"") != std::string::npos;
    }
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(music) << "the title theme should start";
}

// Each replay command reaches the game at its simulated time, taps through the window's fit.
TEST(DesktopRun, ReplayCommandsReachTheGameOnTime) {
    std::string script = tmp("lh_life.replay"), trace = tmp("lh_life.jsonl");
    std::ofstream(script) << "wait 0.25\nbackground\nwait 0.25\nforeground\nwait 0.25\nback\n"
                             "wait 0.25\ntap 512 260   # play\nwait 1.5\n";
    Outcome r = run("--headless --size 1136x640 --replay " + script + " --trace " + trace);
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(trace);
    std::string line, seen;
    while (std::getline(in, line)) {
        for (const char* ev : {"music.pause", "music.resume", "getInstance", "hideMore", "LevelScreen"})
            if (line.find(ev) != std::string::npos && line.find("\"ev\":\"log\"") == std::string::npos)
                seen += std::string(ev) + "@" + line.substr(5, line.find(',') - 5) + " ";
    }
    // The title resumes the theme as it is set up; then one event per command, on the host's
    // clock (which runs on in the background, as a phone's does).
    EXPECT_EQ(seen, "music.resume@0.0000 music.pause@0.2500 music.resume@0.5000 getInstance@0.7500 "
                    "hideMore@1.0000 LevelScreen@1.0000 ");
}

// Simulated time runs far ahead of the network; the run still waits for the answers.
TEST(DesktopRun, HeadlessRunWaitsForAnswersFromTheAnalyticsServer) {
    testsupport::TestServer server(testsupport::TestServer::Mode::Ok);
    std::string trace = tmp("lh_http.jsonl");
    Outcome r = run("--headless --seconds 0.2 --trace " + trace + " --analytics-endpoint " + server.url("/collect"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_GE(server.requestLines().size(), 1u);
    std::ifstream in(trace);
    std::string line;
    int requests = 0, answers = 0;
    while (std::getline(in, line)) {
        requests += line.find("\"ev\":\"http.request\"") != std::string::npos;
        answers += line.find("\"ev\":\"http.response\"") != std::string::npos &&
                   line.find("\"code\":200") != std::string::npos;
    }
    EXPECT_GE(requests, 1);
    EXPECT_EQ(answers, requests);
}

// Headless runs draw only the frames a screenshot reads; drawing every frame must not change
// what the game did nor what the screenshot shows, through the fade into room selection and
// the fade back (a screenshot in the middle of each).
TEST(DesktopRun, SkippedFramesChangeNeitherTheTraceNorTheScreenshots) {
    std::string script = tmp("lh_fades.replay");
    std::string shots[2][2] = {{tmp("lh_fade_a0.png"), tmp("lh_fade_a1.png")}, {tmp("lh_fade_b0.png"), tmp("lh_fade_b1.png")}};
    std::string traces[2] = {tmp("lh_fades_a.jsonl"), tmp("lh_fades_b.jsonl")};
    auto slurp = [](const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (int every = 0; every < 2; ++every) {
        std::ofstream(script) << "wait 1\ntap 512 260\nwait 0.4\nscreenshot " << shots[every][0]
                              << "\nwait 2\nback\nwait 0.3\nscreenshot " << shots[every][1] << "\nwait 1\n";
        Outcome r = run(std::string("--headless --mute --replay ") + script + " --trace " + traces[every] +
                        (every ? " --draw-every-frame" : ""));
        ASSERT_EQ(r.code, 0) << r.err;
    }
    EXPECT_NE(slurp(traces[0]).find("LevelScreen"), std::string::npos) << "the tap reached room selection";
    EXPECT_EQ(slurp(traces[0]), slurp(traces[1]));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(slurp(shots[0][i]).empty()) << i;
        EXPECT_EQ(slurp(shots[0][i]), slurp(shots[1][i])) << "screenshot " << i;
    }
}

TEST(DesktopRun, BadReplayLineNamesFileAndLine) {
    std::string script = tmp("lh_bad.replay");
    std::ofstream(script) << "wait 1\n# fine so far\ntap 1 two\n";
    Outcome r = run("--headless --replay " + script);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(script + ":3: "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 3"), std::string::npos) << "the line is named once: " << r.err;
    EXPECT_NE(r.err.find("\"two\""), std::string::npos) << r.err;
}

TEST(DesktopRun, UnknownFlagAndNoDisplay) {
    Outcome flag = run("--sparkle");
    EXPECT_NE(flag.code, 0);
    EXPECT_NE(flag.err.find("--sparkle"), std::string::npos) << flag.err;

    Outcome window = run("--seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(window.code, 2) << window.err;
    EXPECT_NE(window.err.find("--headless"), std::string::npos) << window.err;
}

}  // namespace
