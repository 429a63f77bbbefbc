// The analytics sender through the desktop host itself (--analytics-endpoint, real libcurl),
// against servers on 127.0.0.1 that the test starts: whatever the server does, the run ends
// normally, the title's hit is logged at most once, and nothing the server sent reaches the
// terminal raw (no ESC, BEL or C1 control byte on standard output or error).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "test_server.h"

#ifndef LH_DESKTOP_EXE
#error "LH_DESKTOP_EXE must name the built program"
#endif

using testsupport::TestServer;

namespace {

struct Result { int code; std::string out, err; };

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Result run(const std::string& args) {
    const std::string base = ::testing::TempDir() + "/lh_analytics_" + std::to_string(::getpid());
    const std::string cmd = LH_DESKTOP_EXE " " + args + " >" + base + ".out 2>" + base + ".err";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(base + ".out"), slurp(base + ".err")};
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// ESC, BEL and the one-byte and UTF-8 forms of CSI: what makes a terminal obey.
bool rawControl(const std::string& s) {
    return s.find('\x1b') != std::string::npos || s.find('\x07') != std::string::npos ||
           s.find('\x9b') != std::string::npos;
}

TEST(AnalyticsThroughTheHost, EveryServerFaultEndsQuietlyAndIsLoggedOnce) {
    const struct {
        const char* name;
        std::optional<TestServer::Mode> mode;   // none: a port nobody listens on
        const char* outcome;                     // in the log, once; "" when it may never come
        bool dumped;                             // the answer's body printed
    } cases[] = {
        {"refused", std::nullopt, "response failed", false},
        {"never answers", TestServer::Mode::Stall, "", false},
        {"slow large body", TestServer::Mode::SlowLarge, "", false},
        {"garbage", TestServer::Mode::Garbage, "response failed", false},
        {"closes mid-answer", TestServer::Mode::CloseMidAnswer, "response failed", false},
        {"hostile body", TestServer::Mode::HostileBody, "Success. Thank You", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TestServer> server;
        std::string url = "http://127.0.0.1:" + std::to_string(TestServer::refusedPort());
        if (c.mode) {
            server = std::make_unique<TestServer>(*c.mode);
            url = server->url();
        }
        const Result r = run("--headless --seconds 2 --analytics-endpoint " + url);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_LE(count(r.err, "POST test1 completed"), 1) << r.err;
        if (*c.outcome) {
            EXPECT_EQ(count(r.err, c.outcome), 1) << r.err;
        }
        EXPECT_EQ(count(r.out, "Http Test, dump data: "), c.dumped ? 1 : 0) << r.out;
        EXPECT_FALSE(rawControl(r.out)) << r.out;
        EXPECT_FALSE(rawControl(r.err)) << r.err;
    }
}

TEST(AnalyticsThroughTheHost, WithoutAnEndpointNothingIsSent) {
    const Result r = run("--headless --seconds 2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(count(r.err, "not sent"), 1) << r.err;
    EXPECT_EQ(count(r.err, "POST test1 completed"), 0) << r.err;
}

}  // namespace
